/*
 * Copies a game between the running state and the record that is written to a file. Both
 * directions share one cell order and one table of numbers, so they can't drift apart. No value is
 * checked on the way.
 */
#include "game/SavedGameTransfer.h"

#include <array>

namespace kvadron {

namespace {

// The index runs down column 1, then column 2, and so on: (1, 1) is 0 and (2, 1) is FieldRows.
std::size_t lineOf(int column, int row) {
    return static_cast<std::size_t>(Well::FieldRows * (column - 1) + (row - 1));
}

// The eight numbers a saved game keeps, each with its place in the game state.
struct NumberPlace {
    std::int32_t GameState::*InState;
    std::int32_t SavedGame::*InFile;
};
// A number added here is both saved and restored; the array size must grow with it.
constexpr std::array<NumberPlace, 8> Numbers{{
    {&GameState::Score, &SavedGame::Score},
    {&GameState::PieceX, &SavedGame::PieceX},
    {&GameState::PieceY, &SavedGame::PieceY},
    {&GameState::PieceKind, &SavedGame::PieceKind},
    {&GameState::PieceTurn, &SavedGame::PieceTurn},
    {&GameState::NextKind, &SavedGame::NextKind},
    {&GameState::SpareValue, &SavedGame::SpareValue},
    {&GameState::FallDelay, &SavedGame::FallDelay},
}};

// Calls visit(column, row, line) for every cell of the visible field.
template <typename Visit> void forEachFieldCell(Visit visit) {
    for (int column = 1; column <= Well::FieldColumns; ++column) {
        for (int row = 1; row <= Well::FieldRows; ++row) {
            visit(column, row, lineOf(column, row));
        }
    }
}

} // namespace

SavedGame toSavedGame(const GameState& state) {
    SavedGame saved;
    forEachFieldCell([&](int column, int row, std::size_t line) {
        saved.Cells[line] = state.Well.cell(column, row);
    });
    for (const NumberPlace& number : Numbers) {
        saved.*number.InFile = state.*number.InState;
    }
    return saved;
}

// The kind must already be 1 to 7 and the turn 1 to 4, because shapeCell uses them as table
// indices.
void applySavedGame(GameState& state, const SavedGame& saved) {
    forEachFieldCell([&](int column, int row, std::size_t line) {
        state.Well.setCell(column, row, saved.Cells[line]);
    });
    for (const NumberPlace& number : Numbers) {
        state.*number.InState = saved.*number.InFile;
    }
}

} // namespace kvadron
