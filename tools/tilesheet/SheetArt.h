#pragma once

#include "Picture.h"

namespace kvadron::tilesheet {

// The colours of the sheet: a warm sand window with amber blocks, which sit well with the
// olive lettering (85, 85, 32) and the purple "Game Over" (128, 0, 128).
struct Palette {
    Rgb Window{226, 214, 178};
    Rgb EmptyCell{208, 195, 156};
    Rgb EmptyShadow{196, 182, 142};
    Rgb GridLine{182, 167, 126};
    // Never drawn on screen: the falling piece's image treats it as transparent. Close to the
    // empty cell, so that even a missing transparency would hardly show.
    Rgb Background{208, 195, 157};
    Rgb BlockOutline{116, 54, 22};
    Rgb BlockLight{252, 206, 140};
    Rgb BlockLightInner{240, 178, 102};
    Rgb BlockDark{166, 80, 30};
    Rgb BlockDarkInner{188, 98, 40};
    Rgb BlockFaceTop{230, 146, 66};
    Rgb BlockFaceBottom{204, 114, 46};
    Rgb BlockGlint{246, 192, 120};
};

// Draws the whole sheet: filled, empty and background tiles side by side.
Picture drawTileSheet(const Palette& palette = {});

// One bevelled block filling `place`. `unit` is the width in pixels of one line of the
// outline and the bevel: 1 on the sheet, more for bigger pictures such as the icons.
void drawBlock(Picture& picture, const Rect& place, const Palette& palette, int unit = 1);

// One empty cell sunk into the window, filling `place`; `unit` as for drawBlock.
void drawEmptyCell(Picture& picture, const Rect& place, const Palette& palette, int unit = 1);

} // namespace kvadron::tilesheet
