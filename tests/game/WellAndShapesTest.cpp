#include "game/ShapeTable.h"
#include "game/Well.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kvadron {
namespace {

TEST(Well, StartsWithWallsFloorAndTopRowFilledAndAnEmptyField) {
    Well well;
    well.initialise();
    for (int row = Well::FirstRow; row <= Well::LastRow; ++row) {
        for (int column = Well::FirstColumn; column <= Well::LastColumn; ++column) {
            const bool playing = column >= 1 && column <= 10 && row >= -1 && row <= 20;
            EXPECT_EQ(well.cell(column, row), playing ? 0 : 1) << column << "," << row;
        }
    }
}

TEST(Well, ClearingEmptiesThePlayingAreaAndTheTopRowButKeepsItsWallCells) {
    Well well;
    well.initialise();
    for (int column = 1; column <= 10; ++column) {
        for (int row = -2; row <= 20; ++row) {
            well.setCell(column, row, 1);
        }
    }
    well.clearPlayingArea();
    for (int column = 1; column <= 10; ++column) {
        for (int row = -2; row <= 20; ++row) {
            EXPECT_EQ(well.cell(column, row), 0);
        }
    }
    for (int column : {-1, 0, 11, 12}) {
        EXPECT_EQ(well.cell(column, -2), 1);
        EXPECT_EQ(well.cell(column, 20), 1);
    }
    EXPECT_EQ(well.cell(5, 21), 1);
}

TEST(Well, IsStoredColumnByColumnFromTheTopRow) {
    Well well;
    well.setCell(-1, -2, 7);
    well.setCell(-1, -1, 8);
    well.setCell(0, -2, 9);
    EXPECT_EQ(well.cells()[0], 7);
    EXPECT_EQ(well.cells()[1], 8);
    EXPECT_EQ(well.cells()[Well::Rows], 9);
    EXPECT_EQ(well.cells().size(), 14u * 28u);
}

// Turn t+1 is turn t turned a quarter clockwise, up to where the picture sits in its box: the
// cells of both, each shifted to the box's top-left corner, must match.
std::vector<std::pair<int, int>> normalisedCells(int turn, int kind, bool rotate) {
    std::vector<std::pair<int, int>> cells;
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            if (shapeCell(turn, kind, row, column) != 0) {
                cells.emplace_back(rotate ? column : row, rotate ? 5 - row : column);
            }
        }
    }
    int top = 9;
    int left = 9;
    for (auto [row, column] : cells) {
        top = std::min(top, row);
        left = std::min(left, column);
    }
    for (auto& [row, column] : cells) {
        row -= top;
        column -= left;
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

TEST(ShapeTable, HasFourCellsPerShapeEachTurnAQuarterClockwiseAndAnEmptyBottomLeftCell) {
    for (int kind = 1; kind <= 7; ++kind) {
        for (int turn = 1; turn <= 4; ++turn) {
            int cells = 0;
            bool leftHalf = false;
            bool rightHalf = false;
            bool lowRows = false;
            for (int row = 1; row <= 4; ++row) {
                for (int column = 1; column <= 4; ++column) {
                    if (shapeCell(turn, kind, row, column) != 0) {
                        ++cells;
                        leftHalf = leftHalf || column <= 2;
                        rightHalf = rightHalf || column >= 2;
                        lowRows = lowRows || row >= 2;
                    }
                }
            }
            EXPECT_EQ(cells, 4) << kind << "/" << turn;
            EXPECT_TRUE(leftHalf && rightHalf && lowRows) << kind << "/" << turn;
            EXPECT_EQ(shapeCell(turn, kind, 4, 1), 0) << kind << "/" << turn;
            const int next = turn % 4 + 1;
            EXPECT_EQ(normalisedCells(turn, kind, true), normalisedCells(next, kind, false))
                << kind << "/" << turn;
        }
    }
}

TEST(ShapeTable, PlacesThePicturesInTheirBoxesAsDrawn) {
    // Spot checks of where the pictures sit: kind 1 turn 1 in box column 2, turn 2 in box row 2;
    // kind 5 turn 4 ".XX. / .X.. / .X.. / ....", kind 7 turn 1 ".X.. / XXX. / .... / ....".
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(shapeCell(1, 1, row, 2), 1);
        EXPECT_EQ(shapeCell(2, 1, 2, row), 1);
    }
    EXPECT_EQ(shapeCell(4, 5, 1, 2), 1);
    EXPECT_EQ(shapeCell(4, 5, 1, 3), 1);
    EXPECT_EQ(shapeCell(4, 5, 2, 2), 1);
    EXPECT_EQ(shapeCell(4, 5, 3, 2), 1);
    EXPECT_EQ(shapeCell(1, 7, 1, 2), 1);
    EXPECT_EQ(shapeCell(1, 7, 2, 1), 1);
    EXPECT_EQ(shapeCell(1, 7, 2, 3), 1);
    EXPECT_EQ(shapeCell(1, 7, 2, 2), 1);
}

} // namespace
} // namespace kvadron
