// A canvas made for a screen with more device pixels to a pixel draws at that screen's
// resolution: text as the font draws it there, and the one-pixel edge lines of the tiles one
// device pixel thin, equally in every cell.
#include "platform/qt/Canvas.h"
#include "tests/support/PixelShape.h"
#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <climits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kvadron::ui {
namespace {

const Colour Ink{85, 85, 32};

using Shape = kvadron::testing::PixelShape;
using kvadron::testing::pixelShape;

// The pixels of a colour, as a shape.
Shape shapeOf(const QImage& picture, Colour colour) {
    return pixelShape(picture, qRgb(colour.Red, colour.Green, colour.Blue));
}

class TextAtDeviceRatio : public ::testing::TestWithParam<double> {};

TEST_P(TextAtDeviceRatio, IsDrawnAsTheFontDrawsItAtThatResolution) {
    testing::qtApp();
    const double ratio = GetParam();
    const std::string text = "Ёжик Йод щуп.....1200";
    Canvas canvas(200, 40, White, ratio);
    canvas.font() = Font{"Lucida Console", 15, false, Ink};
    canvas.textOut(10, 16, text);
    EXPECT_EQ(canvas.deviceRatio(), ratio);
    EXPECT_EQ(canvas.deviceImage().devicePixelRatio(), ratio);

    QImage direct(canvas.deviceImage().size(), QImage::Format_RGB32);
    direct.setDevicePixelRatio(ratio);
    direct.fill(Qt::white);
    {
        QPainter painter(&direct);
        painter.setFont(toQFont(canvas.font(), false));
        painter.setPen(QColor(Ink.Red, Ink.Green, Ink.Blue));
        painter.drawText(QRectF(10, 16, 190, 24), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(text));
    }
    const Shape drawn = shapeOf(canvas.deviceImage(), Ink);
    EXPECT_EQ(drawn, shapeOf(direct, Ink));
    // Not the layout's picture blown up, whose letters are blocks of device pixels.
    const QImage blownUp = canvas.image().scaled(canvas.deviceImage().size(), Qt::IgnoreAspectRatio,
                                                 Qt::FastTransformation);
    EXPECT_NE(drawn, shapeOf(blownUp, Ink));
}

// Widths of the runs of each colour along one row of a picture.
std::map<QRgb, std::vector<int>> runsAlongRow(const QImage& picture, int y) {
    std::map<QRgb, std::vector<int>> runs;
    for (int x = 0; x < picture.width();) {
        const QRgb colour = picture.pixel(x, y);
        int end = x;
        while (end < picture.width() && picture.pixel(end, y) == colour) {
            ++end;
        }
        runs[colour].push_back(end - x);
        x = end;
    }
    return runs;
}

class TilesAtDeviceRatio : public ::testing::TestWithParam<double> {};

TEST_P(TilesAtDeviceRatio, KeepTheirEdgeLinesOneDevicePixelThinInEveryCell) {
    testing::qtApp();
    const double ratio = GetParam();
    // An empty cell as the sheet draws it, 18 x 18: a grid line on its left, a shadow beside it,
    // the window's colour along its right.
    const Colour grid{182, 167, 126};
    const Colour shadow{150, 140, 100};
    const Colour inside{230, 220, 190};
    const Colour window{200, 190, 160};
    Canvas sheet(18, 18, inside);
    for (int i = 0; i < 18; ++i) {
        sheet.setPixel(0, i, grid);
        sheet.setPixel(1, i, shadow);
        sheet.setPixel(16, i, window);
        sheet.setPixel(17, i, window);
    }
    Canvas row(170, 17, White, ratio);
    for (int cell = 0; cell < 10; ++cell) {
        row.copyRect(Rect{17 * cell, 0, 17 * cell + 17, 17}, sheet, Rect{0, 0, 18, 18});
    }
    const QImage& picture = row.deviceImage();
    const auto runs = runsAlongRow(picture, picture.height() / 2);
    const auto widths = [&](Colour colour) {
        return runs.at(qRgb(colour.Red, colour.Green, colour.Blue));
    };
    EXPECT_EQ(widths(grid), std::vector<int>(10, 1));
    EXPECT_EQ(widths(window), std::vector<int>(10, 1));
    const std::vector<int> shadows = widths(shadow);
    ASSERT_EQ(shadows.size(), 10u);
    EXPECT_EQ(std::set<int>(shadows.begin(), shadows.end()).size(), 1u) << "uneven shadows";
    // The layout's own picture is as before: the sheet's pixels one to one, its last dropped.
    EXPECT_EQ(row.pixel(0, 8), grid);
    EXPECT_EQ(row.pixel(1, 8), shadow);
    EXPECT_EQ(row.pixel(16, 8), window);
    EXPECT_EQ(row.pixel(17, 8), grid);
}

INSTANTIATE_TEST_SUITE_P(Ratios, TextAtDeviceRatio, ::testing::Values(1.25, 1.5, 2.0, 3.0));
INSTANTIATE_TEST_SUITE_P(Ratios, TilesAtDeviceRatio, ::testing::Values(1.0, 1.25, 1.5, 2.0, 3.0));

} // namespace
} // namespace kvadron::ui
