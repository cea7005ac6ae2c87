/*
 * Draws on small canvases and reads single pixels back to check scaling, clipping and text. Source
 * pixels that must be told apart carry their own coordinates as red and green, so a copied pixel
 * shows where it came from. The canvas tests call qtApp before they make a canvas.
 */
#include "platform/qt/Canvas.h"
#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

namespace kvadron::ui {
namespace {

TEST(Canvas, CopyRectStretchesByNearestPixelAndCopiesPlainly) {
    testing::qtApp();
    Canvas source(51, 18, White);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 51; ++x) {
            source.setPixel(x, y,
                            Colour{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
        }
    }
    Canvas target(40, 40, White);
    // Right and bottom edges are exclusive. Target offset 16 maps to 16 * 18 / 17 = 16.9, cut to
    // 16, so column 33 shows source column 17 + 16 = 33 and source column 34 is never read.
    target.copyRect(Rect{17, 17, 34, 34}, source, Rect{17, 0, 35, 18}); // 18 x 18 onto 17 x 17
    EXPECT_EQ(target.pixel(17, 17), (Colour{17, 0, 7}));
    EXPECT_EQ(target.pixel(33, 33), (Colour{33, 16, 7})); // last source column and row dropped
    EXPECT_EQ(target.pixel(16, 16), White);
    EXPECT_EQ(target.pixel(34, 34), White);

    Canvas wide(17, 17, White);
    // Stretching repeats a column instead: offset 16 maps to 16 * 16 / 17 = 15, which is source
    // column 50.
    wide.copyRect(Rect{0, 0, 17, 17}, source, Rect{35, 0, 51, 18}); // 16 wide onto 17
    EXPECT_EQ(wide.pixel(0, 0), (Colour{35, 0, 7}));
    EXPECT_EQ(wide.pixel(16, 16), (Colour{50, 16, 7}));
}

TEST(Canvas, CopiesAreClippedToBothCanvases) {
    testing::qtApp();
    Canvas source(4, 4, Colour{1, 2, 3});
    Canvas target(5, 5, White);
    // Only columns 3 and 4 and rows 0 and 1 of this rectangle lie on the 5 x 5 target.
    target.copyRect(Rect{3, -2, 7, 2}, source, Rect{0, 0, 4, 4});
    EXPECT_EQ(target.pixel(3, 0), (Colour{1, 2, 3}));
    EXPECT_EQ(target.pixel(4, 1), (Colour{1, 2, 3}));
    EXPECT_EQ(target.pixel(2, 0), White);
    EXPECT_EQ(target.pixel(4, 2), White);
    // Reading outside the canvas gives White.
    EXPECT_EQ(target.pixel(-1, 0), White);
}

TEST(Canvas, TextIsDrawnInTheFontColourOnAnOpaqueWhiteBackground) {
    testing::qtApp();
    Canvas canvas(100, 30, Colour{0, 0, 0});
    canvas.font() = Font{"Lucida Console", 15, false, Colour{85, 85, 32}};
    canvas.textOut(10, 5, "Жук");
    int text = 0;
    int white = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            const Colour pixel = canvas.pixel(x, y);
            text += pixel == Colour{85, 85, 32} ? 1 : 0;
            white += pixel == White ? 1 : 0;
            if (x < 10 || y < 5) {
                EXPECT_EQ(pixel, (Colour{0, 0, 0}));
            } else {
                EXPECT_TRUE(pixel == White || pixel == (Colour{85, 85, 32}) ||
                            pixel == (Colour{0, 0, 0}));
            }
        }
    }
    EXPECT_GT(text, 20);
    EXPECT_GT(white, 100);
}

TEST(Font, WindowsFamiliesAreReplacedByInstalledOnes) {
    EXPECT_EQ(installedFamily("Lucida Console"), "DejaVu Sans Mono");
    EXPECT_EQ(installedFamily("MS Sans Serif"), "DejaVu Sans");
    EXPECT_EQ(installedFamily("Arial"), "Arial");
    // Points become pixels at 96 per inch, rounded: 11 * 96 / 72 = 14.7 gives 15, and 8 gives
    // 10.7, so 11.
    EXPECT_EQ(Font::heightFromPoints(11), 15);
    EXPECT_EQ(Font::heightFromPoints(8), 11);
}

} // namespace
} // namespace kvadron::ui
