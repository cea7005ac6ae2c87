#include "platform/text/TextFile.h"

#include "platform/text/Descriptor.h"
#include "platform/text/DurableWrite.h"
#include "platform/text/TemporarySibling.h"
#include "platform/text/TextFileErrors.h"
#include "platform/text/WriteTarget.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kvadron {
namespace {

constexpr std::string_view LineEnd = "\r\n";

std::size_t countLineEnds(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

// The bytes of the file up to the end of its first keepLines lines (or a little further), with
// every line end of the file counted when the whole file is read.
struct FileScan {
    std::string Bytes;
    std::size_t LineEnds = 0;
    bool EndsWithLineEnd = true; // the last byte read is a line feed, or nothing was read
};

FileScan scanFile(const std::filesystem::path& file, std::size_t keepLines, LineCounting counting) {
    // Non-blocking so that opening a pipe cannot hang; regular files are unaffected.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        throw openError(file, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        throw readError(file, errno);
    }
    requireRegularFile(file, info.st_mode);
    FileScan scan;
    std::string chunk(64 * 1024, '\0');
    while (counting == LineCounting::WholeFile || scan.LineEnds < keepLines) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw readError(file, errno);
        }
        if (got == 0) {
            break;
        }
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
        if (scan.LineEnds < keepLines) {
            scan.Bytes += piece;
        }
        scan.LineEnds += countLineEnds(piece);
        scan.EndsWithLineEnd = piece.back() == '\n';
    }
    return scan;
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
    return readTextFile(file, maxLines).Lines;
}

TextFileLines readTextFile(const std::filesystem::path& file, std::size_t keepLines,
                           LineCounting counting) {
    const FileScan scan = scanFile(file, keepLines, counting);
    TextFileLines read;
    read.Lines = splitTextLines(scan.Bytes, keepLines);
    // Every line that ended took one line feed; the kept bytes may go on past the last line kept.
    read.LastLineEnded = countLineEnds(scan.Bytes) >= read.Lines.size();
    read.LineCount = counting == LineCounting::WholeFile
                         ? scan.LineEnds + (scan.EndsWithLineEnd ? 0 : 1)
                         : read.Lines.size();
    return read;
}

void replaceTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    const WriteTarget target = findWriteTarget(file);
    const auto fail = [&file](int errorNumber) { throw writeError(file, errorNumber); };

    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += LineEnd;
    }

    removeStaleTemporaries(target.Path);
    TemporarySibling temporary(target.Path);
    if (!temporary.isOpen()) {
        fail(temporary.creationError());
    }
    if (target.Exists) {
        // Ownership can only be kept by a privileged user; permissions always.
        [[maybe_unused]] const int owned = ::fchown(temporary.fd(), target.Owner, target.Group);
        if (::fchmod(temporary.fd(), target.Permissions) != 0) {
            fail(errno);
        }
    }
    if (const int error = writeDurably(temporary, content); error != 0) {
        fail(error);
    }
    if (::rename(temporary.path().c_str(), target.Path.c_str()) != 0) {
        fail(errno);
    }
    temporary.release();
    syncFolderOf(target.Path);
}

} // namespace kvadron
