/*
 * Turns the well and the pieces into tile calls on a TilePainter, without knowing where the tiles
 * end up. The field and the preview paint filled or empty tiles, while the falling piece gets its
 * own 4 x 4 drawing that is then placed over the field. Nothing here changes the game state.
 */
#include "game/BoardDrawing.h"

#include "game/ShapeTable.h"

namespace kvadron {

void drawField(const Well& well, TilePainter& painter) {
    for (int column = 1; column <= Well::FieldColumns; ++column) {
        for (int row = 1; row <= Well::FieldRows; ++row) {
            painter.putTile(well.cell(column, row) != 0 ? Tile::Filled : Tile::Empty, column, row);
        }
    }
}

void drawPreview(std::int32_t kind, TilePainter& painter) {
    for (int i = 1; i <= BoxSize; ++i) {
        for (int j = 1; j <= BoxSize; ++j) {
            painter.putTile(shapeCell(1, kind, j, i) != 0 ? Tile::Filled : Tile::Empty, i, j);
        }
    }
}

// Box column c lies on field column pieceX + c - 1, and rows likewise. At the spawn row -2 the
// first visible box row is 2 + 2 = 4.
BoxPart visibleBoxPart(std::int32_t pieceX, std::int32_t pieceY) {
    return BoxPart{
        pieceX < 1 ? 2 - pieceX : 1,
        pieceX > Well::FieldColumns - BoxSize + 1 ? Well::FieldColumns + 1 - pieceX : BoxSize,
        pieceY < 1 ? 2 - pieceY : 1,
        pieceY > Well::FieldRows - BoxSize + 1 ? Well::FieldRows + 1 - pieceY : BoxSize,
    };
}

void drawPiece(const GameState& state, TilePainter& painter) {
    const BoxPart part = visibleBoxPart(state.PieceX, state.PieceY);
    for (int i = 1; i <= BoxSize; ++i) {
        for (int j = 1; j <= BoxSize; ++j) {
            const bool visible = i >= part.FirstColumn && i <= part.LastColumn &&
                                 j >= part.FirstRow && j <= part.LastRow;
            const bool filled = shapeCell(state.PieceTurn, state.PieceKind, j, i) != 0;
            painter.putTile(filled && visible ? Tile::Filled : Tile::Background, i, j);
        }
    }
}

// Column 5 gives 17 * 5 - 1 = 84.
ImagePosition pieceImagePosition(std::int32_t pieceX, std::int32_t pieceY) {
    return ImagePosition{CellSize * pieceX - 1, CellSize * pieceY - 1};
}

} // namespace kvadron
