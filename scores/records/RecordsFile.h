#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron {

// The records file's name in the data folder, for the game that finds the folder and for the
// records window that reads it.
inline constexpr std::string_view RecordsFileName = "res.res";

// The table of the twenty best results. Entries are Windows-1251 byte strings, one byte per
// character, so lengths count characters: the name, dots up to 20 characters, the score.
inline constexpr int RecordCount = 20;
inline constexpr std::size_t ScoreEnd = 20; // the score is read from the first 20 characters
using RecordsTable = std::array<std::string, RecordCount>;

// The longest name that leaves at least one "." before `score`. A longer one would run into its
// score, which is read from the characters that end at character 20: a long name would lose its
// score, and a name ending in digits would lend them to it.
constexpr std::size_t maxNameLength(std::int32_t score) {
    std::size_t width = score < 0 ? 2 : 1;
    for (std::int64_t rest = score < 0 ? -std::int64_t{score} : score; rest >= 10; rest /= 10) {
        width += 1;
    }
    return ScoreEnd - width - 1;
}
static_assert(maxNameLength(0) == 18 && maxNameLength(1200) == 15);
static_assert(maxNameLength(std::numeric_limits<std::int32_t>::min()) == 8);

// The longest line the records file is read with. An entry made here has ScoreEnd characters;
// games before the name's limit wrote a name of any length before the score, so the bound is
// four entries whose name fills ScoreEnd characters before the longest score: room for any
// table that a player kept, and a line that is read and drawn at once.
inline constexpr std::size_t LongestScoreText =
    ScoreEnd - 1 - maxNameLength(std::numeric_limits<std::int32_t>::min());
inline constexpr std::size_t RecordLineLimit = 4 * (ScoreEnd + LongestScoreText);
static_assert(LongestScoreText == std::string_view("-2147483648").size());
// How far past its 20 lines the file is read to count the lines that an insertion drops: as
// much again as a table of the longest lines.
inline constexpr std::size_t RecordsCountedBytes = RecordCount * (RecordLineLimit + 2);

// The entry for a name (in cp1251) and a score. The name is cut to maxNameLength(score)
// characters.
// Control characters (line breaks, tabs, escapes, the bell) would split the entry over two lines
// of the file or reach whatever shows it, so they become spaces.
std::string makeRecordEntry(std::string_view name, std::int32_t score);

// The score of an entry: the run of digits and "-" that ends at character 20, read as a
// decimal number, negated when the run holds a "-". An entry shorter than 20 characters reads
// as 0. Arithmetic wraps like 32-bit integers.
std::int32_t recordScore(std::string_view entry);

// The table after inserting the entry: 21 entries in order of falling score, older entries
// first among equal scores, the last one dropped.
RecordsTable insertEntry(const RecordsTable& table, const std::string& entry);

// The table from the first 20 lines; missing lines are empty entries.
RecordsTable recordsFromLines(const std::vector<std::string>& lines);

// Reads the file; InOutError if it is missing or unreadable, or if one of its 20 lines is
// longer than RecordLineLimit.
RecordsTable readRecords(const std::filesystem::path& file);

// Rewrites the file through a temporary file and a rename, so a failure keeps the old table.
void writeRecords(const std::filesystem::path& file, const RecordsTable& table);

// How long a game waits for another one to finish its own entry.
inline constexpr std::chrono::milliseconds RecordsLockPatience{5000};

// How many lines a records file had before an insertion rewrote it.
struct RecordsLineCount {
    std::size_t Lines = 0;
    // The file went on past the RecordsCountedBytes read after its 20 lines: it had more.
    bool AtLeast = false;
    friend bool operator==(const RecordsLineCount&, const RecordsLineCount&) = default;
};

// Reads the file, inserts the entry and rewrites it; the file must already exist. Holds the
// file's lock from the reading to the renaming, so that games ending together take turns and
// each inserts into the table that the one before wrote. Returns how many lines the file had:
// missing lines were empty entries and lines past 20 are gone. InOutError when the file cannot
// be read (readRecords' refusals included) or written or stays locked for `patience`; the file
// is then as it was.
RecordsLineCount insertIntoRecordsFile(const std::filesystem::path& file, const std::string& entry,
                                       std::chrono::milliseconds patience = RecordsLockPatience);

} // namespace kvadron
