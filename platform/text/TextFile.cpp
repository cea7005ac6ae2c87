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
constexpr std::size_t ChunkBytes = 64 * 1024;

// Splits the bytes of a file, given piece by piece, into lines within the limits, and counts
// the lines after the kept ones. Holds no more than one line beyond the kept ones.
class LineCollector {
public:
    explicit LineCollector(const TextLimits& limits) : Limits(limits) {}

    // Takes the next bytes; false once it wants no more.
    bool take(std::string_view bytes) {
        while (!bytes.empty()) {
            if (keeping()) {
                if (!keep(bytes)) {
                    return false;
                }
                continue;
            }
            if (Counted == Limits.CountBytes) {
                Read.MoreFollows = true;
                return false;
            }
            const std::string_view part = bytes.substr(0, Limits.CountBytes - Counted);
            for (const char c : part) {
                CountedLineEnds += c == '\n' ? 1 : 0;
            }
            CountedLineOpen = part.back() != '\n';
            Counted += part.size();
            bytes.remove_prefix(part.size());
        }
        return true;
    }

    // What was read, once the file has ended or the collector wanted no more.
    TextFileLines finish() {
        if (Read.LongLine == 0 && !Line.empty()) {
            // The file ends inside a kept line; a CR there is no line end and stays.
            if (Line.size() > Limits.LineBytes) {
                Read.LongLine = Read.Lines.size() + 1;
            } else {
                Read.Lines.push_back(std::move(Line));
                Read.LastLineEnded = false;
            }
        }
        Read.LineCount = Read.Lines.size() + CountedLineEnds + (CountedLineOpen ? 1 : 0);
        return std::move(Read);
    }

private:
    bool keeping() const { return Read.Lines.size() < Limits.KeepLines; }

    // Adds the bytes up to the next line feed to the kept line, and ends it there; false when
    // the line is too long. Removes what it took from `bytes`.
    bool keep(std::string_view& bytes) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // One byte more than the limit is taken: it may be the CR of the line's end.
        const std::size_t room =
            Limits.LineBytes == AnyLength ? AnyLength : Limits.LineBytes + 1 - Line.size();
        if (piece.size() > room) {
            return tooLong();
        }
        Line += piece;
        if (end == std::string_view::npos) {
            bytes = {};
            return true;
        }
        bytes.remove_prefix(end + 1);
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        if (Line.size() > Limits.LineBytes) {
            return tooLong();
        }
        Read.Lines.push_back(std::move(Line));
        Line.clear();
        return true;
    }

    bool tooLong() {
        Read.LongLine = Read.Lines.size() + 1;
        Line.clear();
        Line.shrink_to_fit();
        return false;
    }

    const TextLimits& Limits;
    TextFileLines Read;
    std::string Line; // the kept line read so far
    std::size_t Counted = 0;
    std::size_t CountedLineEnds = 0;
    bool CountedLineOpen = false; // the last byte counted is not a line feed
};

TextFileLines scanFile(const std::filesystem::path& file, const TextLimits& limits) {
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
    LineCollector lines(limits);
    std::string chunk(ChunkBytes, '\0');
    for (bool wanted = true; wanted;) {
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
        wanted = lines.take(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    return lines.finish();
}

} // namespace

std::vector<std::string> splitTextLines(std::string_view text, std::size_t maxLines) {
    const TextLimits limits{.KeepLines = maxLines};
    LineCollector lines(limits);
    lines.take(text);
    return lines.finish().Lines;
}

TextFileLines readTextFile(const std::filesystem::path& file, const TextLimits& limits) {
    return scanFile(file, limits);
}

std::vector<std::string> readTextLines(const std::filesystem::path& file, std::size_t maxLines,
                                       std::size_t maxLineBytes) {
    TextFileLines read =
        readTextFile(file, TextLimits{.KeepLines = maxLines, .LineBytes = maxLineBytes});
    if (read.LongLine != 0) {
        throw longLineError(file, read.LongLine, maxLineBytes);
    }
    return std::move(read.Lines);
}

InOutError longLineError(const std::filesystem::path& file, std::size_t line,
                         std::size_t maxLineBytes) {
    // One byte is one character in the files' code page.
    return readError(file, "строка " + std::to_string(line) + " длиннее " +
                               std::to_string(maxLineBytes) + " символов");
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
