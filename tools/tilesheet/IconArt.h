#pragma once

#include "Picture.h"
#include "SheetArt.h"

namespace kvadron::tilesheet {

// The sizes an icon can be drawn in, in pixels per side: below the smallest a block is too
// small for its bevel and glint, above the biggest no desktop asks for more.
inline constexpr int SmallestIconSize = 32;
inline constexpr int BiggestIconSize = 1024;

// The program's icon, `size` x `size`: a corner of the well, 4 x 4 cells of the game's sand
// colour, with a piece coming down into the gap of two half-filled rows, drawn with the
// sheet's bevelled blocks. `size` is within the sizes above.
Picture drawIcon(int size, const Palette& palette = {});

} // namespace kvadron::tilesheet
