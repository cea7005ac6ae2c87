#include "SheetArt.h"

#include "SheetLayout.h"

#include <algorithm>
#include <cmath>

namespace kvadron::tilesheet {
namespace {

Rgb mix(const Rgb& from, const Rgb& to, double amount) {
    const auto channel = [amount](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * amount));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

// A bevelled block: a dark outline on the right and bottom (so two neighbouring blocks are
// parted by one line), a two-pixel bevel lit from the top left, a gently shaded face and a
// small glint. The tile is 17 x 18 and shown 17 x 17, so nothing depends on one middle row.
void drawFilled(Picture& sheet, const Palette& palette) {
    const Rect tile = FilledTile;
    const int width = tile.right - tile.left;
    const int height = tile.bottom - tile.top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb colour;
            const int toLight = std::min(x, y);
            const int toDark = std::min(width - 2 - x, height - 2 - y);
            if (x == width - 1 || y == height - 1) {
                colour = palette.blockOutline;
            } else if (toDark < 2 && toDark < toLight) {
                colour = toDark == 0 ? palette.blockDark : palette.blockDarkInner;
            } else if (toLight < 2) {
                colour = toLight == 0 ? palette.blockLight : palette.blockLightInner;
            } else {
                const double along = static_cast<double>(x + y - 4) / (width + height - 10);
                colour = mix(palette.blockFaceTop, palette.blockFaceBottom, along);
            }
            sheet.at(tile.left + x, tile.top + y) = colour;
        }
    }
    // The glint: a short bright corner just inside the bevel.
    for (const auto& [x, y] :
         {std::pair{3, 3}, std::pair{4, 3}, std::pair{5, 3}, std::pair{3, 4}, std::pair{3, 5}}) {
        sheet.at(tile.left + x, tile.top + y) = palette.blockGlint;
    }
    sheet.at(tile.left + 4, tile.top + 4) = mix(palette.blockGlint, palette.blockFaceTop, 0.5);
}

// An empty cell sunk into the window: a faint grid line on the top and left, a soft shadow
// under it, the window colour along the right and bottom (where the window colour is taken).
void drawEmpty(Picture& sheet, const Palette& palette) {
    const Rect tile = EmptyTile;
    const int width = tile.right - tile.left;
    const int height = tile.bottom - tile.top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb colour = palette.emptyCell;
            if (x >= width - 2 || y >= height - 2) {
                colour = palette.window;
            } else if (x == 0 || y == 0) {
                colour = palette.gridLine;
            } else if (x == 1 || y == 1) {
                colour = palette.emptyShadow;
            }
            sheet.at(tile.left + x, tile.top + y) = colour;
        }
    }
}

void fill(Picture& sheet, const Rect& tile, const Rgb& colour) {
    for (int y = tile.top; y < tile.bottom; ++y) {
        for (int x = tile.left; x < tile.right; ++x) {
            sheet.at(x, y) = colour;
        }
    }
}

} // namespace

Picture drawTileSheet(const Palette& palette) {
    Picture sheet(SheetWidth, SheetHeight, palette.window);
    drawFilled(sheet, palette);
    drawEmpty(sheet, palette);
    fill(sheet, BackgroundTile, palette.background);
    return sheet;
}

} // namespace kvadron::tilesheet
