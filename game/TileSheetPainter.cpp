#include "game/TileSheetPainter.h"

namespace kvadron {

ui::Rect TileSheetPainter::sourceOf(Tile tile) {
    switch (tile) {
    case Tile::Filled:
        return ui::Rect{0, 0, 17, 18};
    case Tile::Empty:
        return ui::Rect{17, 0, 35, 18};
    case Tile::Background:
        break;
    }
    return ui::Rect{35, 0, 51, 18};
}

void TileSheetPainter::putTile(Tile tile, int column, int row) {
    const ui::Rect cell{CellSize * (column - 1), CellSize * (row - 1), CellSize * column,
                        CellSize * row};
    Image.canvas().copyRect(cell, Sheet.canvas(), sourceOf(tile));
}

} // namespace kvadron
