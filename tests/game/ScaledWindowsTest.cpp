// The main window and the records window on the screen the test runs on, which ctest also sets
// to 1.5 and 2 device pixels to a pixel: the records' letters and the well's grid at the
// screen's resolution, and "Game Over" in the stand-in font within the well's frame.
#include "platform/text/Cp1251.h"
#include "tests/game/MainWindowFixture.h"
#include "tests/support/PixelShape.h"

#include <QFontMetrics>
#include <QPainter>

#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace kvadron::testing {
namespace {

const QColor RecordsColour(85, 85, 32);
const QColor GridColour(182, 167, 126);
const QColor ShadowColour(150, 140, 100);

using Shape = PixelShape;

// The pixels of a colour within an area, as a shape.
Shape shapeOf(const QImage& picture, const QRect& area, const QColor& colour) {
    return pixelShape(picture, colour.rgb(), area);
}

// A window rectangle in the device pixels of a picture of that ratio.
QRect inDevicePixels(const QRect& area, double ratio) {
    const auto device = [ratio](int coordinate) {
        return static_cast<int>(std::lrint(coordinate * ratio));
    };
    return QRect(QPoint(device(area.left()), device(area.top())),
                 QPoint(device(area.right() + 1) - 1, device(area.bottom() + 1) - 1));
}

// Widths of the runs of a colour along a line of pixels.
std::vector<int> runsOf(const QImage& picture, QPoint from, QPoint step, int length,
                        const QColor& colour) {
    std::vector<int> runs;
    int run = 0;
    for (int i = 0; i <= length; ++i) {
        const QPoint at = from + i * step;
        if (i < length && picture.pixel(at) == colour.rgb()) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

// A tile sheet whose empty cell has a one-pixel grid line along its top and left, and a shadow
// beside it, as the game's own sheet has.
void writeGridTileSheet(const std::filesystem::path& file) {
    QImage sheet(51, 18, QImage::Format_RGB32);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 51; ++x) {
            QColor colour = x < 17 ? FilledColour : x < 35 ? EmptyColour : BackgroundColour;
            if (x >= 17 && x < 35) {
                const int edge = std::min(x - 17, y);
                colour = edge == 0 ? GridColour : edge == 1 ? ShadowColour : colour;
            }
            sheet.setPixelColor(x, y, colour);
        }
    }
    sheet.setPixelColor(33, 16, WindowColour);
    sheet.save(QString::fromStdString(file.string()), "BMP");
}

using ScaledWindowsTest = MainWindowTest;

TEST_F(ScaledWindowsTest, RecordsAreDrawnAsTheFontDrawsThemAtTheScreensResolution) {
    const std::vector<std::string> lines{"Ёжик Йод........1200", "щуп..............900"};
    std::string table;
    for (std::size_t i = 0; i < 20; ++i) {
        table += (i < lines.size() ? toCp1251(lines[i]) : "..................-1") + "\r\n";
    }
    writeBytes("res.res", table);
    create();
    Form2->showe();
    const QImage shot = Form2->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    EXPECT_EQ(ratio, Form2->devicePixelRatioF());

    QImage direct(shot.size(), QImage::Format_RGB32);
    direct.setDevicePixelRatio(ratio);
    direct.fill(Qt::white);
    {
        QPainter painter(&direct);
        painter.setFont(ui::toQFont(Form2->Image1.picture()->font(), false));
        painter.setPen(RecordsColour);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            painter.drawText(QRectF(16 + 10, 16 + 16 * static_cast<int>(i), 193, 40),
                             Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(lines[i]));
        }
    }
    const QRect tableArea = inDevicePixels(Form2->Image1.geometry().adjusted(0, -8, 0, 0), ratio);
    const Shape drawn = shapeOf(shot, tableArea, RecordsColour);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, shapeOf(direct, tableArea, RecordsColour));
}

TEST_F(ScaledWindowsTest, TheWellsGridLinesAreOneDevicePixelThin) {
    writeGridTileSheet("img.bmp");
    create();
    const QImage shot = Form1->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    const QRect well = inDevicePixels(Form1->Image1.geometry(), ratio);
    // Through the middle of the first row of cells, and of the first column.
    const auto middle = [ratio](double coordinate) {
        return static_cast<int>(std::floor(coordinate * ratio));
    };
    const QPoint acrossFrom(well.left(), middle(16 + 8.5));
    const QPoint downFrom(middle(16 + 8.5), well.top());
    EXPECT_EQ(runsOf(shot, acrossFrom, QPoint(1, 0), well.width(), GridColour),
              std::vector<int>(10, 1));
    EXPECT_EQ(runsOf(shot, downFrom, QPoint(0, 1), well.height(), GridColour),
              std::vector<int>(20, 1));
    // The shadow beside each line is equally wide in every cell.
    const std::vector<int> shadows =
        runsOf(shot, acrossFrom, QPoint(1, 0), well.width(), ShadowColour);
    ASSERT_EQ(shadows.size(), 10u);
    EXPECT_EQ(std::set<int>(shadows.begin(), shadows.end()).size(), 1u);
}

TEST_F(ScaledWindowsTest, GameOverInTheStandInFontIsDrawnWithinTheWellsFrame) {
    create();
    const QRect inside = Form1->Bevel1.inside();
    // The stand-in font draws the caption wider than the frame holds.
    ASSERT_GT(QFontMetrics(Form1->Label2.font()).boundingRect("Game Over").width(), inside.width());

    Form1->Label2.setVisible(true);
    const QImage shown = Form1->grab().toImage();
    Form1->Label2.setVisible(false);
    const QImage hidden = Form1->grab().toImage();
    QRect letters;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != hidden.pixel(x, y)) {
                letters |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(letters.isEmpty());
    const double ratio = shown.devicePixelRatio();
    const QRectF insideOnScreen(inside.x() * ratio, inside.y() * ratio, inside.width() * ratio,
                                inside.height() * ratio);
    EXPECT_TRUE(insideOnScreen.contains(QRectF(letters)))
        << "letters " << letters.left() << ".." << letters.right() << " of device pixels "
        << insideOnScreen.left() << " to " << insideOnScreen.right();
}

} // namespace
} // namespace kvadron::testing
