#include "game/SavedGameTransfer.h"

#include <gtest/gtest.h>

namespace kvadron {
namespace {

TEST(SavedGameTransfer, CarriesTheVisibleFieldAndTheEightNumbersOnly) {
    GameState state;
    state.Well.initialise();
    state.Well.setCell(1, 1, 1);
    state.Well.setCell(2, 20, 1);
    state.Well.setCell(10, 20, 1);
    state.Score = 1200;
    state.PieceX = 3;
    state.PieceY = -2;
    state.PieceKind = 4;
    state.PieceTurn = 2;
    state.NextKind = 7;
    state.SpareValue = 42;
    state.FallDelay = 470;
    const SavedGame saved = toSavedGame(state);
    EXPECT_EQ(saved.Cells[0], 1);
    EXPECT_EQ(saved.Cells[20 + 19], 1);
    EXPECT_EQ(saved.Cells[199], 1);
    int filled = 0;
    for (auto cell : saved.Cells) {
        filled += cell;
    }
    EXPECT_EQ(filled, 3);

    GameState loaded;
    loaded.Well.initialise();
    loaded.Well.setCell(4, 0, 1); // hidden rows keep what the game had
    loaded.GameInProgress = true;
    applySavedGame(loaded, saved);
    EXPECT_EQ(toSavedGame(loaded).Cells, saved.Cells);
    EXPECT_EQ(loaded.Well.cell(4, 0), 1);
    EXPECT_EQ(loaded.Well.cell(0, 5), 1);
    EXPECT_TRUE(loaded.GameInProgress);
    EXPECT_EQ(loaded.Score, 1200);
    EXPECT_EQ(loaded.PieceX, 3);
    EXPECT_EQ(loaded.PieceY, -2);
    EXPECT_EQ(loaded.PieceKind, 4);
    EXPECT_EQ(loaded.PieceTurn, 2);
    EXPECT_EQ(loaded.NextKind, 7);
    EXPECT_EQ(loaded.SpareValue, 42);
    EXPECT_EQ(loaded.FallDelay, 470);
}

} // namespace
} // namespace kvadron
