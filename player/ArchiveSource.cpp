#include "player/ArchiveSource.h"

#include "platform/text/FileErrors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace kvadron {

namespace {

// The library reads songs on its callers' threads: the GNU strerror_r, which may return a
// static text instead of filling ours.
std::string systemReason(int errorNumber) {
    char text[128] = "";
    return strerror_r(errorNumber, text, sizeof text);
}

// The first block for data of unknown length.
constexpr std::size_t FirstGuess = std::size_t{64} << 10;

// Bytes read at a time from a file that grew after it told its size.
constexpr std::size_t ReadStep = std::size_t{64} << 10;

// Up to out.size() bytes at the offset; fewer only at the end of the file. -1 with errno set
// when the read fails.
std::int64_t readFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t got = 0;
    while (got < out.size()) {
        const std::uint64_t at = offset + got;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            break; // where no file reaches, there is nothing to read
        }
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(got);
}

} // namespace

std::string RegularFile::reason() const {
    return Error == NotRegularFile ? "not a regular file" : systemReason(Error);
}

RegularFile openRegularFile(const std::string& fileName) {
    RegularFile opened;
    // Without waiting: opening a FIFO for reading would wait for a writer, for ever.
    opened.File =
        Descriptor(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!opened.File.isOpen() || ::fstat(opened.File.get(), &info) != 0) {
        opened.Error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        opened.Error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        opened.Error = RegularFile::NotRegularFile;
    } else {
        // A regular file reads alike either way; its reads are plain blocking ones again.
        const int flags = ::fcntl(opened.File.get(), F_GETFL);
        if (flags < 0 || ::fcntl(opened.File.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
            opened.Error = errno;
        }
        opened.Size = static_cast<std::uint64_t>(info.st_size);
    }
    if (opened.Error != 0) {
        opened.File = Descriptor();
    }
    return opened;
}

std::string readRegularFile(const std::string& fileName, std::uint64_t most,
                            std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const RegularFile file = openRegularFile(fileName);
    if (file.Error != 0) {
        return file.reason();
    }
    if (file.Size > most) {
        return systemReason(EFBIG);
    }
    // The size it has, and a byte more to find its end in the same read; then whatever it grew
    // by since, step by step, up to one byte past the limit.
    auto wanted = static_cast<std::size_t>(file.Size + 1);
    for (;;) {
        const std::size_t had = bytes.size();
        bytes.resize(had + wanted);
        const std::int64_t got = readFileAt(file.File.get(), had, {bytes.data() + had, wanted});
        if (got < 0) {
            const int failure = errno;
            bytes.clear();
            return systemReason(failure);
        }
        bytes.resize(had + static_cast<std::size_t>(got));
        if (bytes.size() > most) {
            bytes.clear();
            return systemReason(EFBIG);
        }
        if (static_cast<std::size_t>(got) < wanted) {
            return {};
        }
        wanted = ReadStep;
    }
}

ArchiveBytes ArchiveSource::bytesAt(std::uint64_t offset, std::size_t most) {
    const auto length = size();
    if (length) {
        const std::size_t there =
            *length > offset
                ? static_cast<std::size_t>(std::min<std::uint64_t>(most, *length - offset))
                : 0;
        auto block = std::make_unique_for_overwrite<std::uint8_t[]>(there);
        const std::size_t got = readAt(offset, {block.get(), there});
        return ArchiveBytes(std::move(block), got);
    }
    // Where the length is not known, the block grows by doubling until the data end.
    std::size_t capacity = std::min(most, FirstGuess);
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t got = readAt(offset, {block.get(), capacity});
    while (got == capacity && capacity < most) {
        const std::size_t grown = std::min(most, capacity * 2);
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
        std::memcpy(larger.get(), block.get(), got);
        block = std::move(larger);
        capacity = grown;
        got += readAt(offset + got, {block.get() + got, capacity - got});
    }
    return ArchiveBytes(std::move(block), got);
}

FileArchiveSource::FileArchiveSource(const std::string& fileName)
    : FileName(fileName), Opened(openRegularFile(fileName)) {
    if (Opened.Error != 0) {
        throw InOutError("Cannot open \"" + fileName + "\": " + Opened.reason());
    }
}

std::size_t FileArchiveSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    const std::int64_t got = readFileAt(Opened.File.get(), offset, out);
    if (got < 0) {
        const int failure = errno;
        throw InOutError("Cannot read \"" + FileName + "\": " + systemReason(failure));
    }
    return static_cast<std::size_t>(got);
}

std::optional<std::uint64_t> FileArchiveSource::size() const {
    return Opened.Size;
}

ArchiveBytes MemoryArchiveSource::bytesAt(std::uint64_t offset, std::size_t most) {
    if (offset >= Bytes.size()) {
        return ArchiveBytes(std::span<const std::uint8_t>());
    }
    return ArchiveBytes(
        Bytes.subspan(static_cast<std::size_t>(offset))
            .first(std::min(most, Bytes.size() - static_cast<std::size_t>(offset))));
}

std::size_t MemoryArchiveSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= Bytes.size()) {
        return 0;
    }
    const auto from = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(out.size(), Bytes.size() - from);
    std::memcpy(out.data(), Bytes.data() + from, n);
    return n;
}

} // namespace kvadron
