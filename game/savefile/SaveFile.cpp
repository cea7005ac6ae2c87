#include "game/savefile/SaveFile.h"

#include "game/GameState.h"
#include "game/ShapeTable.h"
#include "game/savefile/SavedGameNumbers.h"
#include "platform/text/FileErrors.h"
#include "platform/text/TextFile.h"

#include <limits>
#include <string_view>

namespace kvadron {
namespace {

constexpr std::size_t CellLineCount = std::size_t{Well::FieldColumns} * Well::FieldRows;
constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();

// The eight number lines in file order, with the values the rules can cope with: a piece's box
// from the wall's column to the last but one, from the row pieces appear in to the last row, a
// kind and a turn of the shape table.
struct NumberLine {
    std::int32_t SavedGame::*Field;
    std::int32_t Lowest;
    std::int32_t Highest;
};

constexpr std::array<NumberLine, 8> NumberLines{{
    {&SavedGame::Score, Lowest, Highest},
    {&SavedGame::PieceX, 0, Well::FieldColumns - 1},
    {&SavedGame::PieceY, SpawnY, Well::FieldRows - 1},
    {&SavedGame::PieceKind, 1, KindCount},
    {&SavedGame::PieceTurn, 1, TurnCount},
    {&SavedGame::NextKind, 1, KindCount},
    {&SavedGame::SpareValue, Lowest, Highest},
    {&SavedGame::FallDelay, 1, Highest},
}};

static_assert(CellLineCount + NumberLines.size() == SavedGameLineCount);

// The longest line a saved game is read with: four times the longest number ("-2147483648"),
// room for spellings with leading zeros, and a file of 208 such lines stays a few kilobytes.
constexpr std::size_t LongestNumberText = std::numeric_limits<std::int32_t>::digits10 + 2;
constexpr std::size_t SavedGameLineLimit = 4 * LongestNumberText;
static_assert(LongestNumberText == std::string_view("-2147483648").size());

std::string wherePrefix(const std::string& fileName, std::size_t lineNumber) {
    return "Файл «" + fileName + "», строка " + std::to_string(lineNumber) + ": ";
}

std::string expectedNumber(const NumberLine& line) {
    if (line.Lowest == Lowest && line.Highest == Highest) {
        return "ожидалось целое число";
    }
    if (line.Highest == Highest) {
        return "ожидалось целое число не меньше " + std::to_string(line.Lowest);
    }
    return "ожидалось целое число от " + std::to_string(line.Lowest) + " до " +
           std::to_string(line.Highest);
}

} // namespace

std::vector<std::string> formatSavedGame(const SavedGame& game) {
    std::vector<std::string> lines;
    lines.reserve(SavedGameLineCount);
    for (const std::uint8_t cell : game.Cells) {
        // The rules only ever hold 0 and 1; anything non-zero is a filled cell.
        lines.emplace_back(cell == 0 ? "0" : "1");
    }
    for (const auto& number : NumberLines) {
        lines.push_back(std::to_string(game.*number.Field));
    }
    return lines;
}

SavedGame parseSavedGame(const std::vector<std::string>& lines, const std::string& fileName) {
    if (lines.size() < SavedGameLineCount) {
        throw InOutError(wherePrefix(fileName, lines.size() + 1) +
                         "файл кончился раньше времени, в сохранённой игре " +
                         std::to_string(SavedGameLineCount) + " строк");
    }
    SavedGame game;
    for (std::size_t i = 0; i < CellLineCount; ++i) {
        const std::string& line = lines[i];
        if (line != "0" && line != "1") {
            throw ConversionError(wherePrefix(fileName, i + 1) + "ожидался символ «0» или «1»");
        }
        game.Cells[i] = static_cast<std::uint8_t>(line[0] - '0');
    }
    for (std::size_t i = 0; i < NumberLines.size(); ++i) {
        const NumberLine& number = NumberLines[i];
        const std::size_t index = CellLineCount + i;
        const auto value = parsePlainInteger(lines[index]);
        if (!value || *value < number.Lowest || *value > number.Highest) {
            throw ConversionError(wherePrefix(fileName, index + 1) + expectedNumber(number));
        }
        game.*number.Field = *value;
    }
    return game;
}

void writeSavedGame(const std::filesystem::path& file, const SavedGame& game) {
    replaceTextFile(file, formatSavedGame(game));
}

SavedGame readSavedGame(const std::filesystem::path& file) {
    const TextFileLines read = readTextFile(
        file, TextLimits{.KeepLines = SavedGameLineCount, .LineBytes = SavedGameLineLimit});
    if (read.LongLine != 0) {
        throw InOutError(wherePrefix(file.string(), read.LongLine) + "строка длиннее " +
                         std::to_string(SavedGameLineLimit) +
                         " символов, в сохранённой игре таких не бывает");
    }
    // A last line without its end may have lost digits ("5" of "500"): the file was cut.
    if (read.Lines.size() == SavedGameLineCount && !read.LastLineEnded) {
        throw InOutError(wherePrefix(file.string(), SavedGameLineCount) +
                         "файл кончился посреди строки, в сохранённой игре " +
                         std::to_string(SavedGameLineCount) + " полных строк");
    }
    return parseSavedGame(read.Lines, file.string());
}

std::string savedGameFileName(const std::string& chosen) {
    // Walk back over four characters; a UTF-8 character starts at any byte that is not a
    // continuation byte.
    std::size_t charactersSeen = 0;
    std::size_t pos = chosen.size();
    while (pos > 0 && charactersSeen < 4) {
        --pos;
        if ((static_cast<unsigned char>(chosen[pos]) & 0xC0) != 0x80) {
            ++charactersSeen;
        }
    }
    if (charactersSeen == 4 && chosen[pos] == '.') {
        return chosen;
    }
    return chosen + ".kvd";
}

} // namespace kvadron
