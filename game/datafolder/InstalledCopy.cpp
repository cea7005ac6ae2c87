#include "game/datafolder/InstalledCopy.h"

#include "game/datafolder/DataFolderMessages.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kvadron {
namespace {

// Owns an open file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : Fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (Fd_ >= 0) {
            ::close(Fd_);
        }
    }
    int get() const { return Fd_; }
    // Closes now and reports the result, since a failed close can mean lost data.
    int close() { return ::close(std::exchange(Fd_, -1)); }

private:
    int Fd_;
};

// The whole file, or the errno of the failure.
struct FileBytes {
    std::string Bytes;
    int Error = 0;
};

FileBytes readBytes(const std::filesystem::path& file) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return {{}, errno};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {{}, errno};
    }
    // Only a regular file: a device or a pipe in its place must not hang the start.
    if (!S_ISREG(info.st_mode)) {
        return {{}, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
    }
    FileBytes result;
    std::string chunk(64 * 1024, '\0');
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {{}, errno};
        }
        if (got == 0) {
            return result;
        }
        result.Bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

std::string installedBytes(const std::filesystem::path& installed) {
    FileBytes read = readBytes(installed);
    if (read.Error != 0) {
        throw DataFolderError(cannotReadMessage(installed, read.Error));
    }
    return std::move(read.Bytes);
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A hidden file next to the target, named after it; removed again unless it was published.
class TemporaryCopy {
public:
    explicit TemporaryCopy(const std::filesystem::path& target) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + string.
        std::string stem(".");
        stem.append(target.filename().string())
            .append(".tmp-")
            .append(std::to_string(::getpid()))
            .append("-");
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            std::filesystem::path candidate =
                target.parent_path() / (stem + std::to_string(attempt));
            // 0666 so that the umask decides, as for any file the player makes.
            Fd_ =
                ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (Fd_ >= 0) {
                Path_ = std::move(candidate);
                return;
            }
            error = errno;
        }
        throw DataFolderError(cannotWriteMessage(target, error));
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy() {
        if (Fd_ >= 0) {
            ::close(Fd_);
        }
        if (!Path_.empty()) {
            ::unlink(Path_.c_str());
        }
    }

    // Writes the bytes and flushes them to disk; 0 or the errno of the failure.
    int write(std::string_view bytes) {
        if (const int error = writeAll(Fd_, bytes); error != 0) {
            return error;
        }
        if (::fsync(Fd_) != 0) {
            return errno;
        }
        return ::close(std::exchange(Fd_, -1)) == 0 ? 0 : errno;
    }
    const std::filesystem::path& path() const { return Path_; }
    // Once it carries the target's name there is nothing left to remove.
    void published() { Path_.clear(); }

private:
    int Fd_ = -1;
    std::filesystem::path Path_;
};

void syncFolder(const std::filesystem::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        // Makes the new name durable; the data is safe already, so a failure is not fatal.
        ::fsync(fd.get());
    }
}

enum class Publish { Replacing, KeepingExisting };

void writeCopy(const std::filesystem::path& copy, std::string_view bytes, Publish how) {
    TemporaryCopy temporary(copy);
    if (const int error = temporary.write(bytes); error != 0) {
        throw DataFolderError(cannotWriteMessage(copy, error));
    }
    if (how == Publish::Replacing) {
        if (::rename(temporary.path().c_str(), copy.c_str()) != 0) {
            throw DataFolderError(cannotWriteMessage(copy, errno));
        }
        temporary.published();
    } else if (::link(temporary.path().c_str(), copy.c_str()) != 0 && errno != EEXIST) {
        // A hard link fails rather than replace; a file system without links gets the rename,
        // with only the moment since the check in which another start could have written.
        struct stat existing {};
        if (::lstat(copy.c_str(), &existing) != 0) {
            if (::rename(temporary.path().c_str(), copy.c_str()) != 0) {
                throw DataFolderError(cannotWriteMessage(copy, errno));
            }
            temporary.published();
        }
    }
    syncFolder(copy.parent_path());
}

} // namespace

void refreshCopy(const std::filesystem::path& installed, const std::filesystem::path& copy) {
    const std::string bytes = installedBytes(installed);
    const FileBytes current = readBytes(copy);
    if (current.Error == 0 && current.Bytes == bytes) {
        return;
    }
    writeCopy(copy, bytes, Publish::Replacing);
}

void copyIfMissing(const std::filesystem::path& installed, const std::filesystem::path& copy) {
    struct stat existing {};
    if (::lstat(copy.c_str(), &existing) == 0) {
        return;
    }
    writeCopy(copy, installedBytes(installed), Publish::KeepingExisting);
}

} // namespace kvadron
