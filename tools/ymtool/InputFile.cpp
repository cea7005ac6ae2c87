#include "tools/ymtool/InputFile.h"

#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/FileReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kvadron::ymtool {

namespace {

constexpr std::size_t ReadStep = std::size_t{1} << 16;

} // namespace

InputFile::InputFile(std::string_view name) : Name(displayName(name, false)) {
    if (name == "-") {
        Fd = STDIN_FILENO;
    } else {
        Owned = Descriptor(::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (!Owned.isOpen()) {
            throw CommandError(Name + ": " + fileReason(errno));
        }
        Fd = Owned.get();
    }
    struct stat info {};
    if (::fstat(Fd, &info) != 0) {
        throw CommandError(Name + ": " + fileReason(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        throw CommandError(Name + ": " + fileReason(EISDIR));
    }
    // No song is kept on a device, and some never end (/dev/zero, a terminal): refused before
    // anything is read. A pipe is read, up to MaxBytes.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        throw CommandError(Name + ": is a device, not a file");
    }
    if (S_ISREG(info.st_mode)) {
        Identity = FileIdentity{info.st_dev, info.st_ino};
        SizeHint = static_cast<std::uint64_t>(info.st_size);
    }
}

std::vector<std::uint8_t> InputFile::readAll() {
    if (SizeHint > MaxBytes) {
        throw CommandError(Name + ": too large (2 GiB or more), which no song or archive is");
    }
    std::vector<std::uint8_t> bytes;
    // One byte more than a regular file holds, so that the read that finds its end needs no
    // larger block.
    bytes.reserve(static_cast<std::size_t>(SizeHint) + 1);
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(bytes.capacity() > had ? bytes.capacity() : had + ReadStep);
        const ssize_t got = ::read(Fd, bytes.data() + had, bytes.size() - had);
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0) {
            throw CommandError(Name + ": " + fileReason(errno));
        }
        bytes.resize(had + static_cast<std::size_t>(got));
        if (got == 0) {
            return bytes;
        }
        if (bytes.size() > MaxBytes) {
            throw CommandError(Name + ": too large (2 GiB or more), which no song or archive is");
        }
    }
}

} // namespace kvadron::ymtool
