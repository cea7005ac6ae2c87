#include "platform/text/WriteTarget.h"

#include "platform/text/SystemErrorText.h"
#include "platform/text/TextFileErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kvadron {
namespace {

// As many as the system itself follows while resolving one path.
constexpr int MaxLinkHops = 40;

// Where a symbolic link points, relative to the folder that holds the link.
std::filesystem::path linkDestination(const std::filesystem::path& file,
                                      const std::filesystem::path& link, std::size_t sizeHint) {
    std::string text(sizeHint + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        if (length < 0) {
            throw writeError(file, errno);
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            break;
        }
        // The link changed since it was looked at, or its size is not reported: try larger.
        text.assign(text.size() * 2, '\0');
    }
    const std::filesystem::path destination(text);
    if (destination.is_absolute() || !link.has_parent_path()) {
        return destination;
    }
    return link.parent_path() / destination;
}

void checkWritable(const std::filesystem::path& file, const std::filesystem::path& target,
                   const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        throw writeError(file, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        // Renaming over a device or a pipe would replace it with a plain file.
        throw writeError(file, NotARegularFile);
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        throw writeError(file, ReadOnlyFile);
    }
    // The rename needs only the folder to be writable, so the file's own access is asked
    // for here; root may write anything, so for root the mode bits above are the whole test.
    if (::geteuid() != 0 && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        throw writeError(file, errno);
    }
}

} // namespace

WriteTarget findWriteTarget(const std::filesystem::path& file) {
    std::filesystem::path current = file;
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT && hops == 0) {
                return WriteTarget{current}; // a new file
            }
            if (error == ENOENT) {
                throw writeError(file, "символическая ссылка ведёт к несуществующему файлу " +
                                           quotedFileName(current));
            }
            throw writeError(file, error);
        }
        if (!S_ISLNK(info.st_mode)) {
            checkWritable(file, current, info);
            return WriteTarget{current, true, info.st_mode & 07777, info.st_uid, info.st_gid};
        }
        if (hops == MaxLinkHops) {
            throw writeError(file, "слишком длинная цепочка символических ссылок");
        }
        current = linkDestination(file, current, static_cast<std::size_t>(info.st_size));
    }
}

} // namespace kvadron
