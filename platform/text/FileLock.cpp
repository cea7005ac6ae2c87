#include "platform/text/FileLock.h"

#include "platform/text/TextFileErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace kvadron {
namespace {

// How often a held lock is tried again: short against the few milliseconds another game holds
// it for.
constexpr std::chrono::milliseconds RetryStep{5};

constexpr std::string_view HeldElsewhere = "файл занят другой запущенной игрой";

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool locksUnsupported(int errorNumber) {
    // ENOTSUP is the same number on Linux. NFS locks only files open for writing (EBADF): one
    // that cannot be opened so cannot be written either, and its writer then says why.
    return errorNumber == ENOLCK || errorNumber == EOPNOTSUPP || errorNumber == EBADF;
}

// Open for writing where it may be, which some file systems want for a lock; the file itself
// is not changed. A read-only file is opened for reading, and refused later by its writer.
Descriptor openToLock(const std::filesystem::path& file) {
    constexpr int Flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    Descriptor fd(::open(file.c_str(), O_RDWR | Flags));
    if (!fd.isOpen() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        fd = Descriptor(::open(file.c_str(), O_RDONLY | Flags));
    }
    return fd;
}

enum class Attempt { Locked, Held, Unsupported };

// Locks the open file without waiting.
Attempt tryLock(const std::filesystem::path& file, const Descriptor& fd) {
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            return Attempt::Locked;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            return Attempt::Held;
        }
        if (locksUnsupported(errno)) {
            return Attempt::Unsupported;
        }
        throw writeError(file, errno);
    }
}

// Whether the name still leads to the open file: a rename since it was opened replaced it.
bool stillNamed(const std::filesystem::path& file, const Descriptor& fd) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd.get(), &opened) != 0) {
        throw readError(file, errno);
    }
    if (::stat(file.c_str(), &named) != 0) {
        // Gone or renamed away: what the name holds now is opened again, or reported missing.
        return false;
    }
    return sameFile(opened, named);
}

} // namespace

FileLock::FileLock(const std::filesystem::path& file, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        Descriptor fd = openToLock(file);
        if (!fd.isOpen()) {
            throw openError(file, errno);
        }
        Attempt attempt = tryLock(file, fd);
        while (attempt == Attempt::Held) {
            if (std::chrono::steady_clock::now() >= deadline) {
                throw writeError(file, HeldElsewhere);
            }
            std::this_thread::sleep_for(RetryStep);
            attempt = tryLock(file, fd);
        }
        if (attempt == Attempt::Unsupported || stillNamed(file, fd)) {
            Locked = std::move(fd);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw writeError(file, HeldElsewhere);
        }
    }
}

} // namespace kvadron
