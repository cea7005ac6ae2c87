#include "scores/records/RecordsFile.h"

#include <algorithm>
#include <utility>

namespace kvadron {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isScoreCharacter(char c) {
    return isDigit(c) || c == '-';
}

// The control characters of the code page: C0, DEL, and 0x98, which stands for the C1 control
// U+0098.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0x98;
}

} // namespace

std::string makeRecordEntry(std::string_view name, std::int32_t score) {
    std::string entry(name.substr(0, maxNameLength(score)));
    std::replace_if(entry.begin(), entry.end(), isControl, ' ');
    const std::string scoreText = std::to_string(score);
    // The cut name leaves room for at least one dot before any score.
    entry.append(ScoreEnd - entry.size() - scoreText.size(), '.');
    return entry + scoreText;
}

std::int32_t recordScore(std::string_view entry) {
    if (entry.size() < ScoreEnd || !isScoreCharacter(entry[ScoreEnd - 1])) {
        return 0;
    }
    std::size_t first = ScoreEnd - 1;
    while (first > 0 && isScoreCharacter(entry[first - 1])) {
        --first;
    }
    // Unsigned arithmetic wraps modulo 2^32 exactly as the game's 32-bit integers did.
    std::uint32_t value = 0;
    bool negative = false;
    for (std::size_t i = first; i < ScoreEnd; ++i) {
        if (entry[i] == '-') {
            negative = true;
        } else {
            value = value * 10u + static_cast<std::uint32_t>(entry[i] - '0');
        }
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

RecordsTable insertEntry(const RecordsTable& table, const std::string& entry) {
    std::array<std::string, RecordCount + 1> places;
    std::copy(table.begin(), table.end(), places.begin());
    places[RecordCount] = entry;
    // Twenty passes of neighbour swaps: a stable sort by falling score, as the file always had.
    for (int pass = 0; pass < RecordCount; ++pass) {
        // A forward pass lifts the new entry at most one place, so the way from index 20 to the
        // top takes all twenty passes. The strict comparison never swaps equal scores, which
        // leaves the new entry below older ones.
        for (std::size_t k = 0; k < RecordCount; ++k) {
            if (recordScore(places[k]) < recordScore(places[k + 1])) {
                std::swap(places[k], places[k + 1]);
            }
        }
    }
    RecordsTable result;
    std::move(places.begin(), places.begin() + RecordCount, result.begin());
    return result;
}

} // namespace kvadron
