#include "platform/text/WriteTarget.h"

#include "platform/text/SystemErrorText.h"
#include "platform/text/TextFileErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kvadron {
namespace {

// As many as the system itself follows while resolving one path.
constexpr int MaxLinkHops = 40;

// Where a symbolic link points, relative to the folder that holds the link; nothing, with
// errno set, when it cannot be read.
std::optional<std::filesystem::path> linkDestination(const std::filesystem::path& link,
                                                     std::size_t sizeHint) {
    std::string text(sizeHint + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
        if (length < 0) {
            return std::nullopt;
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

WriteRefusal writability(const std::filesystem::path& target, const struct stat& info,
                         int& errorNumber) {
    if (S_ISDIR(info.st_mode)) {
        return WriteRefusal::Directory;
    }
    if (!S_ISREG(info.st_mode)) {
        return WriteRefusal::NotRegular;
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        return WriteRefusal::ReadOnly;
    }
    // The rename needs only the folder to be writable, so the file's own access is asked
    // for here; root may write anything, so for root the mode bits above are the whole test.
    if (::geteuid() != 0 && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        errorNumber = errno;
        return WriteRefusal::ReadOnly;
    }
    return WriteRefusal::None;
}

} // namespace

WriteTargetCheck checkWriteTarget(const std::filesystem::path& file) {
    WriteTargetCheck check;
    std::filesystem::path current = file;
    for (int hops = 0;; ++hops) {
        check.Target.Path = current;
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            check.ErrorNumber = errno;
            if (check.ErrorNumber == ENOENT && hops == 0) {
                check.ErrorNumber = 0;
                return check; // a new file
            }
            check.Refusal = check.ErrorNumber == ENOENT ? WriteRefusal::DanglingLink
                                                        : WriteRefusal::SystemError;
            return check;
        }
        if (!S_ISLNK(info.st_mode)) {
            check.Target = {current, true, info.st_mode & 07777, info.st_uid, info.st_gid};
            check.Refusal = writability(current, info, check.ErrorNumber);
            return check;
        }
        if (hops == MaxLinkHops) {
            check.Refusal = WriteRefusal::LinkChainTooLong;
            return check;
        }
        const auto destination = linkDestination(current, static_cast<std::size_t>(info.st_size));
        if (!destination) {
            check.ErrorNumber = errno;
            check.Refusal = WriteRefusal::SystemError;
            return check;
        }
        current = *destination;
    }
}

WriteTarget findWriteTarget(const std::filesystem::path& file) {
    const WriteTargetCheck check = checkWriteTarget(file);
    switch (check.Refusal) {
    case WriteRefusal::None:
        return check.Target;
    case WriteRefusal::SystemError:
        throw writeError(file, check.ErrorNumber);
    case WriteRefusal::Directory:
        throw writeError(file, EISDIR);
    case WriteRefusal::NotRegular:
        throw writeError(file, NotARegularFile);
    case WriteRefusal::ReadOnly:
        throw check.ErrorNumber != 0 ? writeError(file, check.ErrorNumber)
                                     : writeError(file, ReadOnlyFile);
    case WriteRefusal::DanglingLink:
        throw writeError(file, "символическая ссылка ведёт к несуществующему файлу " +
                                   quotedFileName(check.Target.Path));
    case WriteRefusal::LinkChainTooLong:
        throw writeError(file, "слишком длинная цепочка символических ссылок");
    }
    throw writeError(file, EINVAL);
}

} // namespace kvadron
