#include "platform/text/TextFile.h"

#include "platform/text/FileErrors.h"
#include "platform/text/SystemErrorText.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kvadron {
namespace {

constexpr std::string_view LineEnd = "\r\n";

// Owns an open file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now and reports the result, since a failed close can mean lost data.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

std::size_t countLineEnds(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

[[noreturn]] void throwReadError(const std::filesystem::path& file, int errorNumber) {
    throw InOutError(fileErrorMessage("Не удалось прочитать файл", file, errorNumber));
}

std::string readFileBytes(const std::filesystem::path& file, std::size_t maxLines) {
    // Non-blocking so that opening a pipe cannot hang; regular files are unaffected.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        throw InOutError(fileErrorMessage("Не удалось открыть файл", file, errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        throwReadError(file, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        throw InOutError(fileErrorMessage("Не удалось открыть файл", file, EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        throw InOutError("Не удалось открыть файл " + quotedFileName(file) +
                         ": это не обычный файл");
    }
    std::string bytes;
    std::size_t lineEnds = 0;
    std::string chunk(64 * 1024, '\0');
    while (lineEnds < maxLines) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwReadError(file, errno);
        }
        if (got == 0) {
            break;
        }
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
        bytes += piece;
        lineEnds += countLineEnds(piece);
    }
    return bytes;
}

// A temporary file next to the target; removed again unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        const auto folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        // Hidden, and named after the target, so a leftover from a power cut is recognisable.
        std::string stem(".");
        stem.append(target.filename().string()).append(".tmp-").append(std::to_string(::getpid()));
        const auto clock = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = folder / (stem + "-" + std::to_string((clock + attempt) & 0xFFFFFF));
            // 0666 so that the umask decides, as for any newly created file.
            const int fd =
                ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd >= 0) {
                fd_ = fd;
                path_ = std::move(candidate);
                return;
            }
            if (errno != EEXIST) {
                error_ = errno;
                return;
            }
        }
        error_ = EEXIST;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    bool isOpen() const { return fd_ >= 0; }
    int creationError() const { return error_; }
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    int close() { return ::close(std::exchange(fd_, -1)); }
    // After a successful rename there is nothing left to remove.
    void release() { path_.clear(); }

private:
    int fd_ = -1;
    int error_ = 0;
    std::filesystem::path path_;
};

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The file that actually gets replaced: the target of a symbolic link, so the link survives.
std::filesystem::path resolvedTarget(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
        auto real = std::filesystem::canonical(file, error);
        if (!error) {
            return real;
        }
    }
    return file;
}

void syncFolder(const std::filesystem::path& target) {
    const auto folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        // Makes the rename itself durable; the data is already safe, so a failure here is
        // not worth refusing the save for.
        ::fsync(fd.get());
    }
}

} // namespace

std::vector<std::string> splitTextLines(std::string_view text, std::size_t maxLines) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < maxLines) {
        const auto end = text.find('\n');
        auto line = text.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

std::vector<std::string> readTextLines(const std::filesystem::path& file, std::size_t maxLines) {
    return splitTextLines(readFileBytes(file, maxLines), maxLines);
}

void replaceTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    const auto target = resolvedTarget(file);
    const auto fail = [&file](int errorNumber) {
        throw InOutError(fileErrorMessage("Не удалось записать файл", file, errorNumber));
    };

    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += LineEnd;
    }

    TemporaryFile temporary(target);
    if (!temporary.isOpen()) {
        fail(temporary.creationError());
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        // Ownership can only be kept by a privileged user; permissions always.
        [[maybe_unused]] const int owned = ::fchown(temporary.fd(), old.st_uid, old.st_gid);
        if (::fchmod(temporary.fd(), old.st_mode & 07777) != 0) {
            fail(errno);
        }
    }
    if (const int error = writeAll(temporary.fd(), content); error != 0) {
        fail(error);
    }
    if (::fsync(temporary.fd()) != 0) {
        fail(errno);
    }
    if (temporary.close() != 0) {
        fail(errno);
    }
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        fail(errno);
    }
    temporary.release();
    syncFolder(target);
}

} // namespace kvadron
