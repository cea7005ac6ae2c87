#include "game/Rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvadron {
namespace {

GameState freshGame() {
    GameState state;
    state.Well.initialise();
    state.Well.clearPlayingArea();
    return state;
}

// Rows of the visible field as text, "X" filled and "." empty, the first string row 1.
void fillRows(Well& well, int firstRow, const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int column = 1; column <= 10; ++column) {
            well.setCell(column, firstRow + static_cast<int>(i),
                         rows[i][static_cast<std::size_t>(column - 1)] == 'X' ? 1 : 0);
        }
    }
}

std::string rowText(const Well& well, int row) {
    std::string text;
    for (int column = 1; column <= 10; ++column) {
        text += well.cell(column, row) != 0 ? 'X' : '.';
    }
    return text;
}

TEST(Collision, WallsAndFilledCellsBlockAndFreeCellsDoNot) {
    const GameState state = freshGame();
    EXPECT_TRUE(collides(state.Well, 0, 5, 1, 2)); // horizontal bar reaches column 0
    EXPECT_FALSE(collides(state.Well, 1, 5, 1, 2));
    EXPECT_FALSE(collides(state.Well, 0, 5, 1, 1)); // vertical bar in box column 2
    EXPECT_TRUE(collides(state.Well, 10, 5, 1, 1));
    EXPECT_FALSE(collides(state.Well, 9, 5, 1, 1));
    EXPECT_FALSE(collides(state.Well, 5, 17, 1, 1)); // rows 17..20
    EXPECT_TRUE(collides(state.Well, 5, 18, 1, 1));  // floor
    GameState blocked = freshGame();
    blocked.Well.setCell(6, 1, 1);
    EXPECT_TRUE(collides(blocked.Well, 5, -2, 1, 1));
    EXPECT_FALSE(collides(blocked.Well, 5, -2, 7, 1)); // kind 7 has no cell in row 1 there
}

TEST(Lock, WritesThePieceCellsIncludingHiddenRowsAndTheTopRow) {
    GameState state = freshGame();
    state.PieceX = 5;
    state.PieceY = -2;
    state.PieceKind = 1;
    state.PieceTurn = 1;
    lockPiece(state);
    for (int row = -2; row <= 1; ++row) {
        EXPECT_EQ(state.Well.cell(6, row), 1);
    }
    EXPECT_TRUE(topRowFilled(state.Well));
    GameState kind7 = freshGame();
    kind7.PieceKind = 7;
    kind7.PieceY = -2;
    lockPiece(kind7);
    EXPECT_EQ(kind7.Well.cell(6, -2), 1);
    EXPECT_EQ(kind7.Well.cell(5, -1) + kind7.Well.cell(6, -1) + kind7.Well.cell(7, -1), 3);
    EXPECT_FALSE(topRowFilled(kind7.Well));
}

TEST(FullRows, TheLowestIsFoundFirstAndHiddenRowsAreNeverExamined) {
    GameState state = freshGame();
    EXPECT_EQ(lowestFullRow(state.Well), -1);
    for (int column = 1; column <= 10; ++column) {
        state.Well.setCell(column, 0, 1);
        state.Well.setCell(column, -2, 1);
    }
    EXPECT_EQ(lowestFullRow(state.Well), -1);
    fillRows(state.Well, 5, {"XXXXXXXXXX", "XXXXXXXXX.", "XXXXXXXXXX"});
    EXPECT_EQ(lowestFullRow(state.Well), 7);
}

// Removes rows the way the tick does: lowest first, until none is full.
int removeAll(GameState& state) {
    int removed = 0;
    for (int row = lowestFullRow(state.Well); row != -1; row = lowestFullRow(state.Well)) {
        removeRow(state, row);
        speedUp(state);
        ++removed;
    }
    return removed;
}

TEST(RowRemoval, TwoAdjacentRowsGive200PointsAndSixMillisecondsFaster) {
    GameState state = freshGame();
    fillRows(state.Well, 17, {"X.........", ".X........", "XXXXXXXXXX", "XXXXXXXXXX"});
    EXPECT_EQ(removeAll(state), 2);
    EXPECT_EQ(state.Score, 200);
    EXPECT_EQ(state.FallDelay, 494);
    EXPECT_EQ(rowText(state.Well, 19), "X.........");
    EXPECT_EQ(rowText(state.Well, 20), ".X........");
    EXPECT_EQ(rowText(state.Well, 1), "..........");
}

TEST(RowRemoval, RowsEighteenAndTwentyFullAreBothRemovedLowestFirst) {
    GameState state = freshGame();
    fillRows(state.Well, 1, {"X........X"});
    fillRows(state.Well, 17, {"..X.......", "XXXXXXXXXX", "XXXX.XXXXX", "XXXXXXXXXX"});
    removeRow(state, 20);
    EXPECT_EQ(rowText(state.Well, 20), "XXXX.XXXXX");
    EXPECT_EQ(rowText(state.Well, 19), "XXXXXXXXXX");
    EXPECT_EQ(rowText(state.Well, 2), "X........X");
    EXPECT_EQ(rowText(state.Well, 1), "..........");
    EXPECT_EQ(lowestFullRow(state.Well), 19);
    removeRow(state, 19);
    EXPECT_EQ(rowText(state.Well, 20), "XXXX.XXXXX");
    EXPECT_EQ(rowText(state.Well, 19), "..X.......");
    EXPECT_EQ(rowText(state.Well, 3), "X........X");
    EXPECT_EQ(state.Score, 200);
}

TEST(RowRemoval, HiddenRowsNeverMoveIntoTheField) {
    GameState state = freshGame();
    for (int column = 1; column <= 10; ++column) {
        state.Well.setCell(column, 0, column % 2);
        state.Well.setCell(column, 20, 1);
    }
    removeRow(state, 20);
    EXPECT_EQ(rowText(state.Well, 1), "..........");
    EXPECT_EQ(state.Well.cell(1, 0), 1);
    EXPECT_EQ(state.Well.cell(0, 20), 1); // walls untouched
}

TEST(Speed, FallDelayNeverDropsBelowOne) {
    struct Case {
        std::int32_t Before;
        std::int32_t After;
    };
    for (const Case c : {Case{500, 497}, Case{4, 1}, Case{3, 1}, Case{2, 1}, Case{1, 1}}) {
        GameState state;
        state.FallDelay = c.Before;
        speedUp(state);
        EXPECT_EQ(state.FallDelay, c.After) << c.Before;
    }
}

TEST(Turns, FourIsFollowedByOne) {
    EXPECT_EQ(nextTurn(1), 2);
    EXPECT_EQ(nextTurn(3), 4);
    EXPECT_EQ(nextTurn(4), 1);
}

TEST(Spawn, TheNextKindIsBornAtTheTopInTurnOneWithoutATest) {
    GameState state = freshGame();
    state.NextKind = 3;
    state.PieceX = 2;
    state.PieceY = 10;
    state.PieceTurn = 4;
    state.Well.setCell(6, 0, 1);
    spawn(state, 6);
    EXPECT_EQ(state.PieceKind, 3);
    EXPECT_EQ(state.NextKind, 6);
    EXPECT_EQ(state.PieceX, 5);
    EXPECT_EQ(state.PieceY, -2);
    EXPECT_EQ(state.PieceTurn, 1);
}

TEST(Moves, AreRefusedAtWallsAndFilledCellsAndAllowedOtherwise) {
    GameState state = freshGame();
    state.PieceKind = 1;
    state.PieceTurn = 2; // horizontal bar, box row 2
    state.PieceX = 1;
    state.PieceY = 5;
    EXPECT_FALSE(moveLeft(state));
    EXPECT_EQ(state.PieceX, 1);
    EXPECT_TRUE(moveRight(state));
    EXPECT_EQ(state.PieceX, 2);
    state.Well.setCell(3, 7, 1); // blocks the vertical bar of turn 3 (column 3, rows 5..8)
    EXPECT_FALSE(turn(state));
    EXPECT_EQ(state.PieceTurn, 2);
    state.Well.setCell(3, 7, 0);
    EXPECT_TRUE(turn(state));
    EXPECT_EQ(state.PieceTurn, 3);

    GameState square = freshGame();
    square.PieceKind = 2;
    square.PieceTurn = 4;
    EXPECT_TRUE(turn(square));
    EXPECT_EQ(square.PieceTurn, 1);
}

TEST(Fall, APieceBlockedAtItsSpawnLocksIntoTheHiddenRowsWithoutEndingTheGame) {
    GameState state = freshGame();
    state.PieceKind = 7; // ".X.. / XXX. / .... / ....": rows -2 and -1 at the spawn place
    state.PieceX = SpawnX;
    state.PieceY = SpawnY;
    state.Well.setCell(5, 0, 1);
    EXPECT_FALSE(fall(state));
    lockPiece(state);
    EXPECT_FALSE(topRowFilled(state.Well));
    EXPECT_EQ(state.Well.cell(6, -2), 1);
    EXPECT_EQ(state.Well.cell(7, -1), 1);
    spawn(state, 1);
    state.PieceKind = 2; // the square's cells at rows -1..0 now meet the locked ones
    EXPECT_TRUE(collides(state.Well, state.PieceX, state.PieceY, 2, 1));
}

TEST(Fall, StopsOnTheFloorAndOnFilledCells) {
    GameState state = freshGame();
    state.PieceKind = 2; // square in box rows 2..3
    state.PieceX = 4;
    state.PieceY = 17;
    EXPECT_TRUE(fall(state));
    EXPECT_EQ(state.PieceY, 18);
    EXPECT_FALSE(fall(state));
    EXPECT_EQ(state.PieceY, 18);
    state.PieceY = 5;
    state.Well.setCell(6, 8, 1);
    EXPECT_FALSE(fall(state));
}

} // namespace
} // namespace kvadron
