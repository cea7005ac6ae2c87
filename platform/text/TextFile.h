#pragma once

#include "platform/text/FileErrors.h"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron {

inline constexpr std::size_t AllLines = std::numeric_limits<std::size_t>::max();
inline constexpr std::size_t AnyLength = std::numeric_limits<std::size_t>::max();

// Splits text into lines: CR LF ends a line, and so does a bare LF; a last line without an end
// counts, an empty text has no lines. A CR that is not followed by LF stays in its line. Stops
// after maxLines lines.
std::vector<std::string> splitTextLines(std::string_view text, std::size_t maxLines = AllLines);

// How much of a text file a reader takes, so that a huge file costs no more than the format it
// stands for can hold.
struct TextLimits {
    // Lines kept, split as splitTextLines does; the reading stops once they are complete.
    std::size_t KeepLines = AllLines;
    // The longest line kept, in bytes without its line end. A longer one stops the reading
    // there; it is reported, not kept.
    std::size_t LineBytes = AnyLength;
    // How many bytes after the kept lines are read to count the lines that follow; AnyLength
    // counts to the end of the file.
    std::size_t CountBytes = 0;
};

// The first lines of a text file, with what the reader saw of the rest.
struct TextFileLines {
    std::vector<std::string> Lines;
    // The last of Lines was followed by a line end; false when the file stops inside it, which
    // is how a cut file ends.
    bool LastLineEnded = true;
    // The kept lines and the lines counted after them.
    std::size_t LineCount = 0;
    // Bytes follow those kept and counted: the file has more than LineCount lines.
    bool MoreFollows = false;
    // The number (from 1) of the first line longer than LineBytes, where the reading stopped;
    // 0 when there is none. Lines holds the lines before it.
    std::size_t LongLine = 0;
};

// Reads a text file as stored (bytes, no code page conversion) within the limits. Only regular
// files are read, so that a device or a pipe chosen by mistake cannot block or exhaust the
// game. Throws InOutError naming the file when it cannot be opened or read.
TextFileLines readTextFile(const std::filesystem::path& file, const TextLimits& limits);

// The first maxLines lines of a text file; readTextFile's errors, and longLineError for a line
// longer than maxLineBytes.
std::vector<std::string> readTextLines(const std::filesystem::path& file,
                                       std::size_t maxLines = AllLines,
                                       std::size_t maxLineBytes = AnyLength);

// The input/output error of a file whose line `line` (from 1) is longer than the maxLineBytes
// that its reader takes.
InOutError longLineError(const std::filesystem::path& file, std::size_t line,
                         std::size_t maxLineBytes);

// Replaces the file with the lines, each followed by CR LF. The text goes into a temporary file
// in the same folder, which is flushed to disk and then renamed over the target, so that a
// crash, a kill or a full disk leaves either the old file or the new one, never a torn one.
// A symbolic link stays: the file at the end of its chain is replaced, in its own folder. A file
// that its owner may not write, or that is not a regular file, is refused and left as it is, and
// so is a link that leads nowhere. The target keeps its permissions. Temporaries of the same
// target left by a writer that was killed are removed. On failure the temporary file is removed
// and InOutError, naming the file, is thrown.
void replaceTextFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

} // namespace kvadron
