#pragma once

#include "game/GameState.h"

#include <cstdint>

namespace kvadron {

// The three tiles of the tile sheet.
enum class Tile { Filled, Empty, Background };

inline constexpr int CellSize = 17;

// Where the drawing goes: a grid of 17 x 17 cells, counted from 1.
class TilePainter {
public:
    virtual ~TilePainter() = default;
    virtual void putTile(Tile tile, int column, int row) = 0;
};

// The visible field, column by column, filled or empty tile for every cell.
void drawField(const Well& well, TilePainter& painter);

// The kind in turn 1 on a 4 x 4 grid of filled and empty tiles.
void drawPreview(std::int32_t kind, TilePainter& painter);

// The box of the falling piece: its cells that lie on the visible field as filled tiles, every
// other box cell as background.
void drawPiece(const GameState& state, TilePainter& painter);

// The box cells (1..4) that lie on the visible field, as inclusive bounds.
struct BoxPart {
    int FirstColumn;
    int LastColumn;
    int FirstRow;
    int LastRow;
};
BoxPart visibleBoxPart(std::int32_t pieceX, std::int32_t pieceY);

// Window client position of the falling piece's image, so that its box cells cover the field
// cells beneath them.
struct ImagePosition {
    int Left;
    int Top;
};
ImagePosition pieceImagePosition(std::int32_t pieceX, std::int32_t pieceY);

} // namespace kvadron
