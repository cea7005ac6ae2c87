#include "SheetArt.h"

#include "SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvadron::tilesheet {
namespace {

Rgb mix(const Rgb& from, const Rgb& to, double amount) {
    const auto channel = [amount](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * amount));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

void fill(Picture& sheet, const Rect& tile, const Rgb& colour) {
    for (int y = tile.top; y < tile.bottom; ++y) {
        for (int x = tile.left; x < tile.right; ++x) {
            sheet.at(x, y) = colour;
        }
    }
}

} // namespace

// A bevelled block: a dark outline on the right and bottom (so two neighbouring blocks are
// parted by one line), a two-line bevel lit from the top left, a gently shaded face and a
// small glint. The sheet's tile is 17 x 18 and shown 17 x 17, so nothing depends on one
// middle row. Distances are counted in lines of `unit` pixels, so a big block keeps the look.
void drawBlock(Picture& picture, const Rect& place, const Palette& palette, int unit) {
    unit = std::max(unit, 1);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb colour;
            const int toLight = std::min(x, y) / unit;
            const int toEdge = std::min(width - 1 - x, height - 1 - y) / unit;
            const int toDark = toEdge - 1;
            if (toEdge == 0) {
                colour = palette.blockOutline;
            } else if (toDark < 2 && toDark < toLight) {
                colour = toDark == 0 ? palette.blockDark : palette.blockDarkInner;
            } else if (toLight < 2) {
                colour = toLight == 0 ? palette.blockLight : palette.blockLightInner;
            } else {
                const double along = static_cast<double>(x + y - 4 * unit) /
                                     static_cast<double>(width + height - 10 * unit);
                colour =
                    mix(palette.blockFaceTop, palette.blockFaceBottom, std::clamp(along, 0.0, 1.0));
            }
            picture.at(place.left + x, place.top + y) = colour;
        }
    }
    // The glint: a short bright corner just inside the bevel (left out of a tiny block).
    const auto line = [&](int column, int row, const Rgb& colour) {
        for (int y = row * unit; y < std::min((row + 1) * unit, height); ++y) {
            for (int x = column * unit; x < std::min((column + 1) * unit, width); ++x) {
                picture.at(place.left + x, place.top + y) = colour;
            }
        }
    };
    for (const auto& [column, row] :
         {std::pair{3, 3}, std::pair{4, 3}, std::pair{5, 3}, std::pair{3, 4}, std::pair{3, 5}}) {
        line(column, row, palette.blockGlint);
    }
    line(4, 4, mix(palette.blockGlint, palette.blockFaceTop, 0.5));
}

// An empty cell sunk into the window: a faint grid line on the top and left, a soft shadow
// under it, the window colour along the right and bottom (where the window colour is taken).
void drawEmptyCell(Picture& picture, const Rect& place, const Palette& palette, int unit) {
    unit = std::max(unit, 1);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fromStart = std::min(x, y) / unit;
            const int toEnd = std::min(width - 1 - x, height - 1 - y) / unit;
            Rgb colour = palette.emptyCell;
            if (toEnd < 2) {
                colour = palette.window;
            } else if (fromStart == 0) {
                colour = palette.gridLine;
            } else if (fromStart == 1) {
                colour = palette.emptyShadow;
            }
            picture.at(place.left + x, place.top + y) = colour;
        }
    }
}

Picture drawTileSheet(const Palette& palette) {
    Picture sheet(SheetWidth, SheetHeight, palette.window);
    drawBlock(sheet, FilledTile, palette, 1);
    drawEmptyCell(sheet, EmptyTile, palette, 1);
    fill(sheet, BackgroundTile, palette.background);
    return sheet;
}

} // namespace kvadron::tilesheet
