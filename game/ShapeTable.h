#pragma once

#include <cstdint>

namespace kvadron {

inline constexpr int KindCount = 7;
inline constexpr int TurnCount = 4;
inline constexpr int BoxSize = 4;

// The shapes of the pieces, indexed [turn-1][kind-1][box row-1][box column-1]; 1 where the
// piece has a cell. Each turn is the previous one turned a quarter clockwise.
extern const std::uint8_t ShapeTable[TurnCount][KindCount][BoxSize][BoxSize];

// One byte of the table with the 1-based indices the rules use.
inline std::uint8_t shapeCell(int turn, int kind, int boxRow, int boxColumn) {
    return ShapeTable[turn - 1][kind - 1][boxRow - 1][boxColumn - 1];
}

} // namespace kvadron
