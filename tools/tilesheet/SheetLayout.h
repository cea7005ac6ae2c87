#pragma once

#include "Picture.h"

namespace kvadron::tilesheet {

// Where the game takes its tiles from, right and bottom exclusive.
inline constexpr Rect FilledTile{0, 0, 17, 18};
inline constexpr Rect EmptyTile{17, 0, 35, 18};
inline constexpr Rect BackgroundTile{35, 0, 51, 18};
inline constexpr int SheetWidth = 51;
inline constexpr int SheetHeight = 18;

// The pixel whose colour the game's windows take.
inline constexpr int WindowColourX = 33;
inline constexpr int WindowColourY = 16;

} // namespace kvadron::tilesheet
