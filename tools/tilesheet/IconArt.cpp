#include "IconArt.h"

#include "SheetLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace kvadron::tilesheet {
namespace {

constexpr int IconCells = 4;

// '#' a block, '.' an empty cell: a T piece above the gap it fits into.
constexpr std::array<std::string_view, IconCells> IconCellsPicture{
    ".###",
    "..#.",
    "#..#",
    "##.#",
};

} // namespace

Picture drawIcon(int size, const Palette& palette) {
    size = std::clamp(size, SmallestIconSize, BiggestIconSize);
    // A margin of a sixteenth on each side; what the cells leave over widens it evenly.
    const int margin = std::max(1, size / 16);
    const int cell = (size - 2 * margin) / IconCells;
    const int left = (size - IconCells * cell) / 2;
    const int top = left;
    // The sheet's block is 17 pixels wide with one-pixel lines; keep that proportion.
    const int tileWidth = FilledTile.Right - FilledTile.Left;
    const int unit =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) / tileWidth)));

    Picture icon(size, size, palette.Window);
    // A thin edge in the grid's colour, so that the sand square stands out on a light desktop.
    for (int i = 0; i < size; ++i) {
        for (int edge = 0; edge < unit; ++edge) {
            icon.at(i, edge) = palette.GridLine;
            icon.at(i, size - 1 - edge) = palette.GridLine;
            icon.at(edge, i) = palette.GridLine;
            icon.at(size - 1 - edge, i) = palette.GridLine;
        }
    }
    for (int row = 0; row < IconCells; ++row) {
        for (int column = 0; column < IconCells; ++column) {
            const Rect place{left + column * cell, top + row * cell, left + (column + 1) * cell,
                             top + (row + 1) * cell};
            if (IconCellsPicture[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] ==
                '#') {
                drawBlock(icon, place, palette, unit);
            } else {
                drawEmptyCell(icon, place, palette, unit);
            }
        }
    }
    return icon;
}

} // namespace kvadron::tilesheet
