/*
 * Holds the rules of the game as free functions on the well and the game state, with no drawing
 * and no timer. Moves, turns and the fall work alike: the new place is tested with collides and
 * the state changes only if it is free. When fall returns false, the caller locks the piece,
 * spawns the next one and removes full rows one at a time.
 */
#include "game/Rules.h"

#include "game/ShapeTable.h"

namespace kvadron {

bool collides(const Well& well, std::int32_t x, std::int32_t y, std::int32_t kind,
              std::int32_t turn) {
    for (int i = 1; i <= BoxSize; ++i) {
        for (int j = 1; j <= BoxSize; ++j) {
            // Box cell (1, 1) lies on (x, y). The well is read just for cells the shape fills, so
            // an empty box edge may hang over a wall.
            if (shapeCell(turn, kind, j, i) == 1 && well.cell(x + i - 1, y + j - 1) == 1) {
                return true;
            }
        }
    }
    return false;
}

void lockPiece(GameState& state) {
    for (int i = 1; i <= BoxSize; ++i) {
        for (int j = 1; j <= BoxSize; ++j) {
            if (shapeCell(state.PieceTurn, state.PieceKind, j, i) == 1) {
                state.Well.setCell(state.PieceX + i - 1, state.PieceY + j - 1, 1);
            }
        }
    }
}

std::int32_t lowestFullRow(const Well& well) {
    std::int32_t found = -1;
    for (int row = 1; row <= Well::FieldRows; ++row) {
        bool full = true;
        for (int column = 1; column <= Well::FieldColumns; ++column) {
            full = full && well.cell(column, row) != 0;
        }
        if (full) {
            // The scan runs downwards, so a later full row replaces an earlier one.
            found = row;
        }
    }
    return found;
}

void removeRow(GameState& state, std::int32_t row) {
    state.Score += PointsPerRow;
    // Copies from the bottom up, so that each row is read before it is overwritten.
    for (int r = row; r >= 2; --r) {
        for (int column = 1; column <= Well::FieldColumns; ++column) {
            state.Well.setCell(column, r, state.Well.cell(column, r - 1));
        }
    }
    for (int column = 1; column <= Well::FieldColumns; ++column) {
        state.Well.setCell(column, 1, 0);
    }
}

void speedUp(GameState& state) {
    state.FallDelay -= SpeedUpPerRow;
    // A delay of 2 would become -1 and is raised to 1.
    if (state.FallDelay <= 0) {
        state.FallDelay = 1;
    }
}

std::int32_t nextTurn(std::int32_t turn) {
    return turn == TurnCount ? 1 : turn + 1;
}

void spawn(GameState& state, std::int32_t newNextKind) {
    state.PieceX = SpawnX;
    // NextKind must be taken before it is overwritten below.
    state.PieceKind = state.NextKind;
    state.PieceY = SpawnY;
    state.PieceTurn = 1;
    state.NextKind = newNextKind;
}

bool topRowFilled(const Well& well) {
    for (int column = 1; column <= Well::FieldColumns; ++column) {
        if (well.cell(column, 1) == 1) {
            return true;
        }
    }
    return false;
}

namespace {

bool shift(GameState& state, std::int32_t dx) {
    if (collides(state.Well, state.PieceX + dx, state.PieceY, state.PieceKind, state.PieceTurn)) {
        return false;
    }
    state.PieceX += dx;
    return true;
}

} // namespace

bool moveLeft(GameState& state) {
    return shift(state, -1);
}

bool moveRight(GameState& state) {
    return shift(state, 1);
}

bool turn(GameState& state) {
    const std::int32_t next = nextTurn(state.PieceTurn);
    // The turned shape is tried at the same place; it is not pushed aside to fit.
    if (collides(state.Well, state.PieceX, state.PieceY, state.PieceKind, next)) {
        return false;
    }
    state.PieceTurn = next;
    return true;
}

bool fall(GameState& state) {
    if (collides(state.Well, state.PieceX, state.PieceY + 1, state.PieceKind, state.PieceTurn)) {
        return false;
    }
    state.PieceY += 1;
    return true;
}

} // namespace kvadron
