#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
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

// The entry for a name (in cp1251) and a score. A line break in the name would split the entry
// over two lines of the file, so CR and LF become spaces.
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

// Reads the file; InOutError if it is missing or unreadable.
RecordsTable readRecords(const std::filesystem::path& file);

// Rewrites the file through a temporary file and a rename, so a failure keeps the old table.
void writeRecords(const std::filesystem::path& file, const RecordsTable& table);

// Reads the file, inserts the entry and rewrites it; the file must already exist.
void insertIntoRecordsFile(const std::filesystem::path& file, const std::string& entry);

} // namespace kvadron
