#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron {

inline constexpr std::size_t AllLines = std::numeric_limits<std::size_t>::max();

// Splits text into lines: CR LF ends a line, and so does a bare LF; a last line without an end
// counts, an empty text has no lines. A CR that is not followed by LF stays in its line. Stops
// after maxLines lines.
std::vector<std::string> splitTextLines(std::string_view text, std::size_t maxLines = AllLines);

// Reads a text file as stored (bytes, no code page conversion), split as splitTextLines does;
// stops reading once maxLines lines are complete. Only regular files are read, so that a device
// or a pipe chosen by mistake cannot block or exhaust the game. Throws InOutError naming the file
// when it cannot be opened or read.
std::vector<std::string> readTextLines(const std::filesystem::path& file,
                                       std::size_t maxLines = AllLines);

// How far readTextFile goes past the lines it keeps.
enum class LineCounting {
    KeptLines, // stops once the kept lines are complete
    WholeFile, // reads on to the end, counting every line without keeping it
};

// The first lines of a text file, with what the reader saw of the rest.
struct TextFileLines {
    std::vector<std::string> Lines;
    // The last of Lines was followed by a line end; false when the file stops inside it, which
    // is how a cut file ends.
    bool LastLineEnded = true;
    // The lines of the whole file with LineCounting::WholeFile; else only those kept.
    std::size_t LineCount = 0;
};

// readTextLines with the ends of the file looked at; the same errors.
TextFileLines readTextFile(const std::filesystem::path& file, std::size_t keepLines,
                           LineCounting counting = LineCounting::KeptLines);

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
