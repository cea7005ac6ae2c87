// The program's icon: the installed sizes come out square, framed, and with the blocks where the
// picture has them.
#include "tools/tilesheet/IconArt.h"

#include <gtest/gtest.h>

namespace kvadron::tilesheet {
namespace {

// The T piece above its gap, as the icon shows it: '#' a block, '.' an empty cell.
constexpr const char* Cells[4] = {".###", "..#.", "#..#", "##.#"};

TEST(IconArt, DrawsTheBlocksOfThePictureAtEveryInstalledSize) {
    const Palette palette;
    for (const int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        const Picture icon = drawIcon(size, palette);
        ASSERT_EQ(icon.width(), size);
        ASSERT_EQ(icon.height(), size);
        EXPECT_EQ(icon.at(0, 0), palette.GridLine);
        EXPECT_EQ(icon.at(size - 1, size - 1), palette.GridLine);

        // The cells fill the icon but for a margin of about a sixteenth on each side.
        const int cell = (size - 2 * (size / 16)) / 4;
        const int left = (size - 4 * cell) / 2;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // The middle of a block is its shaded face; of an empty cell, the cell's colour.
                const Rgb middle =
                    icon.at(left + column * cell + cell / 2, left + row * cell + cell / 2);
                const bool isBlock = Cells[row][column] == '#';
                EXPECT_EQ(middle == palette.EmptyCell, !isBlock) << column << ", " << row;
                // The outline closes each block at its right and bottom.
                const Rgb corner =
                    icon.at(left + (column + 1) * cell - 1, left + (row + 1) * cell - 1);
                EXPECT_EQ(corner == palette.BlockOutline, isBlock) << column << ", " << row;
            }
        }
    }
}

TEST(IconArt, KeepsSizesWithinWhatItCanDraw) {
    EXPECT_EQ(drawIcon(1).width(), SmallestIconSize);
    EXPECT_EQ(drawIcon(100000).width(), BiggestIconSize);
}

} // namespace
} // namespace kvadron::tilesheet
