#include "game/SavedGameTransfer.h"

namespace kvadron {

namespace {

std::size_t lineOf(int column, int row) {
    return static_cast<std::size_t>(Well::FieldRows * (column - 1) + (row - 1));
}

} // namespace

SavedGame toSavedGame(const GameState& state) {
    SavedGame saved;
    for (int column = 1; column <= Well::FieldColumns; ++column) {
        for (int row = 1; row <= Well::FieldRows; ++row) {
            saved.Cells[lineOf(column, row)] = state.Well.cell(column, row);
        }
    }
    saved.Score = state.Score;
    saved.PieceX = state.PieceX;
    saved.PieceY = state.PieceY;
    saved.PieceKind = state.PieceKind;
    saved.PieceTurn = state.PieceTurn;
    saved.NextKind = state.NextKind;
    saved.SpareValue = state.SpareValue;
    saved.FallDelay = state.FallDelay;
    return saved;
}

void applySavedGame(GameState& state, const SavedGame& saved) {
    for (int column = 1; column <= Well::FieldColumns; ++column) {
        for (int row = 1; row <= Well::FieldRows; ++row) {
            state.Well.setCell(column, row, saved.Cells[lineOf(column, row)]);
        }
    }
    state.Score = saved.Score;
    state.PieceX = saved.PieceX;
    state.PieceY = saved.PieceY;
    state.PieceKind = saved.PieceKind;
    state.PieceTurn = saved.PieceTurn;
    state.NextKind = saved.NextKind;
    state.SpareValue = saved.SpareValue;
    state.FallDelay = saved.FallDelay;
}

} // namespace kvadron
