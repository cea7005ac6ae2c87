#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kvadron {

// What a ".kvd" file holds: the visible field and eight numbers of the game state.
struct SavedGame {
    std::array<std::uint8_t, 200>
        Cells{}; // line order: cell (column c, row r) at index 20*(c-1)+(r-1)
    std::int32_t Score = 0, PieceX = 0, PieceY = 0, PieceKind = 0, PieceTurn = 0, NextKind = 0,
                 SpareValue = 0, FallDelay = 0;
    friend bool operator==(const SavedGame&, const SavedGame&) = default;
};

inline constexpr std::size_t SavedGameLineCount = 208;

// The 208 lines of the file: 200 cells ("0" or "1"), then Score, PieceX, PieceY, PieceKind,
// PieceTurn, NextKind, SpareValue and FallDelay as decimal integers.
std::vector<std::string> formatSavedGame(const SavedGame& game);

// Checks all 208 lines before anything is returned, so that a caller that assigns the result
// changes either everything or nothing. A short file raises InOutError; a cell that is not "0"
// or "1", a number line that is not a plain 32-bit decimal integer, or a number outside what
// the rules assume raises ConversionError. Messages name fileName and the line. Lines after
// 208 are ignored.
SavedGame parseSavedGame(const std::vector<std::string>& lines, const std::string& fileName);

// Writes the file through a temporary file and a rename, so the old file survives a failure.
void writeSavedGame(const std::filesystem::path& file, const SavedGame& game);

// Reads and checks the file; see parseSavedGame. Reading stops after line 208. A file that
// stops inside line 208, without its line end, is cut and refused with InOutError as a short
// one is; so is one with a line far longer than any that a saved game holds, where reading
// stops at once.
SavedGame readSavedGame(const std::filesystem::path& file);

// The name the save command writes under: the chosen name unchanged when its fourth character
// from the end is ".", otherwise the name followed by ".kvd". Characters, not bytes, are
// counted (names are UTF-8); a name of fewer than four characters always gets ".kvd".
std::string savedGameFileName(const std::string& chosen);

} // namespace kvadron
