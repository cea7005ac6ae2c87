/*
 * Runs the drawing functions against a painter that records tiles instead of painting them, then
 * checks which cells were put, in what order and with which tile. The field, the preview and the
 * falling piece share that recorder. The bounds of the piece's visible part and the pixel position
 * of its image are computed without a painter and checked as plain numbers.
 */
#include "game/BoardDrawing.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace kvadron {
namespace {

// Calls keeps the order and any repeats, while Last keeps the latest tile of each cell. The count
// therefore goes by cells: one cell drawn twice counts once, under its final tile.
struct RecordingPainter final : TilePainter {
    std::vector<std::tuple<Tile, int, int>> Calls;
    std::map<std::pair<int, int>, Tile> Last;
    void putTile(Tile tile, int column, int row) override {
        Calls.emplace_back(tile, column, row);
        Last[{column, row}] = tile;
    }
    int count(Tile tile) const {
        int n = 0;
        for (const auto& [cell, drawn] : Last) {
            n += drawn == tile ? 1 : 0;
        }
        return n;
    }
};

TEST(FieldDrawing, DrawsAllTwoHundredCellsColumnByColumn) {
    GameState state;
    state.Well.initialise();
    state.Well.setCell(3, 20, 1);
    state.Well.setCell(1, 0, 1); // hidden row: never drawn
    RecordingPainter painter;
    drawField(state.Well, painter);
    ASSERT_EQ(painter.Calls.size(), 200u);
    EXPECT_EQ(painter.Calls[0], std::make_tuple(Tile::Empty, 1, 1));
    EXPECT_EQ(painter.Calls[1], std::make_tuple(Tile::Empty, 1, 2));
    // Twenty rows of column 1 come first, so index 20 = 20 * (2 - 1) + (1 - 1) is the top of
    // column 2.
    EXPECT_EQ(painter.Calls[20], std::make_tuple(Tile::Empty, 2, 1));
    EXPECT_EQ(painter.count(Tile::Filled), 1);
    EXPECT_EQ((painter.Last[{3, 20}]), Tile::Filled);
}

TEST(PreviewDrawing, ShowsTurnOneOfTheKind) {
    RecordingPainter painter;
    drawPreview(1, painter);
    ASSERT_EQ(painter.Calls.size(), 16u);
    // The upright bar stands in box column 2, which leaves 12 of the 16 cells empty.
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ((painter.Last[{2, row}]), Tile::Filled);
    }
    EXPECT_EQ(painter.count(Tile::Filled), 4);
    EXPECT_EQ(painter.count(Tile::Empty), 12);
}

struct PieceCase {
    // Box cell (c, r) lies on field cell (X + c - 1, Y + r - 1), and counts as visible on columns
    // 1..10 and rows 1..20.
    std::int32_t Kind, Turn, X, Y;
    int VisibleCells;
};

class PieceDrawing : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceDrawing, ShowsOnlyTheCellsOnTheVisibleField) {
    const PieceCase c = GetParam();
    GameState state;
    state.PieceKind = c.Kind;
    state.PieceTurn = c.Turn;
    state.PieceX = c.X;
    state.PieceY = c.Y;
    RecordingPainter painter;
    drawPiece(state, painter);
    // Sixteen tiles are put even when part of the box is off the field.
    EXPECT_EQ(painter.Calls.size(), 16u);
    EXPECT_EQ(painter.count(Tile::Filled), c.VisibleCells);
    // None of the shapes used below fills this corner of the box.
    EXPECT_EQ((painter.Last[{1, 4}]), Tile::Background);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PieceDrawing,
    ::testing::Values(PieceCase{1, 1, 5, -2, 1}, // spawn: only box row 4 lies on row 1
                      PieceCase{1, 3, 5, -2, 1}, PieceCase{1, 2, 5, -2, 0},
                      PieceCase{7, 1, 5, -2, 0}, PieceCase{1, 1, 0, 5, 4},
                      PieceCase{1, 2, 0, 5, 3},    // box column 1 lies over the left wall
                      PieceCase{1, 2, 8, 5, 3},    // box column 4 lies over the right wall
                      PieceCase{1, 1, 5, 17, 4},   // lowest cell on row 20
                      PieceCase{2, 1, 5, 18, 4},   // square on rows 19..20
                      PieceCase{5, 1, 7, 19, 3})); // box row 3 below the field

TEST(PieceDrawing, VisiblePartBoundsFollowThePosition) {
    // With Y at -2, box row 4 lands on -2 + 3 = 1, the top row. Columns 5..8 all fit.
    const BoxPart spawn = visibleBoxPart(5, -2);
    EXPECT_EQ(spawn.FirstRow, 4);
    EXPECT_EQ(spawn.LastRow, 4);
    EXPECT_EQ(spawn.FirstColumn, 1);
    EXPECT_EQ(spawn.LastColumn, 4);
    // Box column 1 would land on field column 0 and box row 3 on row 21, so the part starts at
    // column 2 and ends at row 2.
    const BoxPart corner = visibleBoxPart(0, 19);
    EXPECT_EQ(corner.FirstColumn, 2);
    EXPECT_EQ(corner.LastRow, 2);
    EXPECT_EQ(visibleBoxPart(9, 1).LastColumn, 2);
}

TEST(PieceDrawing, TheImageCoversTheFieldCellsBeneathIt) {
    const ImagePosition spawn = pieceImagePosition(5, -2);
    // 17 * 5 - 1 = 84 and 17 * -2 - 1 = -35, so a new piece's image begins above the field.
    EXPECT_EQ(spawn.Left, 84);
    EXPECT_EQ(spawn.Top, -35);
    // Box cell (1, 1) at (PieceX, PieceY) = field cell (c, r) whose window pixel is 17c-1, 17r-1.
    const ImagePosition somewhere = pieceImagePosition(3, 7);
    EXPECT_EQ(somewhere.Left, 17 * 3 - 1);
    EXPECT_EQ(somewhere.Top, 17 * 7 - 1);
}

} // namespace
} // namespace kvadron
