#include "game/datafolder/InstalledCopy.h"

#include "game/datafolder/DataFolderMessages.h"
#include "platform/text/Descriptor.h"
#include "platform/text/DurableWrite.h"
#include "platform/text/TemporarySibling.h"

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

enum class Publish { Replacing, KeepingExisting };

void writeCopy(const std::filesystem::path& copy, std::string_view bytes, Publish how) {
    removeStaleTemporaries(copy);
    TemporarySibling temporary(copy);
    if (!temporary.isOpen()) {
        throw DataFolderError(cannotWriteMessage(copy, temporary.creationError()));
    }
    if (const int error = writeDurably(temporary, bytes); error != 0) {
        throw DataFolderError(cannotWriteMessage(copy, error));
    }
    if (how == Publish::Replacing) {
        if (::rename(temporary.path().c_str(), copy.c_str()) != 0) {
            throw DataFolderError(cannotWriteMessage(copy, errno));
        }
        temporary.release();
    } else if (::link(temporary.path().c_str(), copy.c_str()) != 0 && errno != EEXIST) {
        // A hard link fails rather than replace; a file system without links gets the rename,
        // with only the moment since the check in which another start could have written.
        struct stat existing {};
        if (::lstat(copy.c_str(), &existing) != 0) {
            if (::rename(temporary.path().c_str(), copy.c_str()) != 0) {
                throw DataFolderError(cannotWriteMessage(copy, errno));
            }
            temporary.release();
        }
    }
    syncFolderOf(copy);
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
