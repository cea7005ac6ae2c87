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
    return {channel(from.Red, to.Red), channel(from.Green, to.Green), channel(from.Blue, to.Blue)};
}

void fill(Picture& sheet, const Rect& tile, const Rgb& colour) {
    for (int y = tile.Top; y < tile.Bottom; ++y) {
        for (int x = tile.Left; x < tile.Right; ++x) {
            sheet.at(x, y) = colour;
        }
    }
}

// Paints every pixel of `place` with colourAt(distance from the top-left edges, distance from the
// bottom-right edges, x, y), the distances counted in lines of `unit` pixels: both tiles are
// drawn as rings around their edges.
template <typename ColourAt>
void paintByEdges(Picture& picture, const Rect& place, int unit, ColourAt colourAt) {
    const int width = place.Right - place.Left;
    const int height = place.Bottom - place.Top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fromStart = std::min(x, y) / unit;
            const int toEnd = std::min(width - 1 - x, height - 1 - y) / unit;
            picture.at(place.Left + x, place.Top + y) = colourAt(fromStart, toEnd, x, y);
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
    const int width = place.Right - place.Left;
    const int height = place.Bottom - place.Top;
    paintByEdges(picture, place, unit, [&](int toLight, int toEdge, int x, int y) {
        const int toDark = toEdge - 1;
        if (toEdge == 0) {
            return palette.BlockOutline;
        }
        if (toDark < 2 && toDark < toLight) {
            return toDark == 0 ? palette.BlockDark : palette.BlockDarkInner;
        }
        if (toLight < 2) {
            return toLight == 0 ? palette.BlockLight : palette.BlockLightInner;
        }
        const double along =
            static_cast<double>(x + y - 4 * unit) / static_cast<double>(width + height - 10 * unit);
        return mix(palette.BlockFaceTop, palette.BlockFaceBottom, std::clamp(along, 0.0, 1.0));
    });
    // The glint: a short bright corner just inside the bevel (left out of a tiny block).
    const auto line = [&](int column, int row, const Rgb& colour) {
        for (int y = row * unit; y < std::min((row + 1) * unit, height); ++y) {
            for (int x = column * unit; x < std::min((column + 1) * unit, width); ++x) {
                picture.at(place.Left + x, place.Top + y) = colour;
            }
        }
    };
    for (const auto& [column, row] :
         {std::pair{3, 3}, std::pair{4, 3}, std::pair{5, 3}, std::pair{3, 4}, std::pair{3, 5}}) {
        line(column, row, palette.BlockGlint);
    }
    line(4, 4, mix(palette.BlockGlint, palette.BlockFaceTop, 0.5));
}

// An empty cell sunk into the window: a faint grid line on the top and left, a soft shadow
// under it, the window colour along the right and bottom (where the window colour is taken).
void drawEmptyCell(Picture& picture, const Rect& place, const Palette& palette, int unit) {
    paintByEdges(picture, place, std::max(unit, 1), [&](int fromStart, int toEnd, int, int) {
        if (toEnd < 2) {
            return palette.Window;
        }
        if (fromStart == 0) {
            return palette.GridLine;
        }
        return fromStart == 1 ? palette.EmptyShadow : palette.EmptyCell;
    });
}

Picture drawTileSheet(const Palette& palette) {
    Picture sheet(SheetWidth, SheetHeight, palette.Window);
    drawBlock(sheet, FilledTile, palette, 1);
    drawEmptyCell(sheet, EmptyTile, palette, 1);
    fill(sheet, BackgroundTile, palette.Background);
    return sheet;
}

} // namespace kvadron::tilesheet
