// The letters of the records table are drawn whole: the accents over capitals on the first line,
// which the picture's top edge could cut, and the descenders of a line with another below it,
// whose background could cover them.
#include "platform/text/Cp1251.h"
#include "scores/Unit2.h"
#include "tests/support/PixelShape.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kvadron::testing {
namespace {

const QRgb Ink = qRgb(85, 85, 32);
constexpr int LineLeft = 10;
constexpr int LineStep = 16;

using Shape = PixelShape;

// The ink's pixels in columns [left, right) and rows [top, bottom) of the picture, as a shape.
Shape inkShape(const QImage& picture, int left, int right, int top = 0, int bottom = INT_MAX) {
    return pixelShape(picture, Ink, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

// Letters `first` to `first + count` of a line of the table.
struct Letters {
    int Line;
    int First;
    int Count;
};

struct LettersCase {
    std::vector<std::string> Lines; // the table's first lines; the rest read as -1
    std::vector<Letters> Checked;
};

std::ostream& operator<<(std::ostream& out, const LettersCase& c) {
    for (const std::string& line : c.Lines) {
        out << "[" << line << "]";
    }
    return out;
}

class RecordsLetters : public ::testing::TestWithParam<LettersCase> {};

TEST_P(RecordsLetters, AreDrawnAsTheFontDrawsThemWithRoomAround) {
    qtApp();
    WorkingFolder folder;
    ScriptedDialogs dialogs;
    ui::Form mainWindow(dialogs, "main", 50, 50);
    TForm2 form2(dialogs, mainWindow);
    const LettersCase& c = GetParam();
    std::string table;
    for (std::size_t i = 0; i < 20; ++i) {
        table += (i < c.Lines.size() ? toCp1251(c.Lines[i]) : "..................-1") + "\r\n";
    }
    writeBytes("res.res", table);
    form2.showe();
    const QImage& drawn = form2.Image1.picture()->image();
    const QFont font = ui::toQFont(form2.Image1.picture()->font(), false);
    const QFontMetrics metrics(font);

    for (const Letters& letters : c.Checked) {
        const QString line =
            QString::fromStdString(c.Lines[static_cast<std::size_t>(letters.Line)]);
        const int from = metrics.horizontalAdvance(line.left(letters.First));
        const int to = metrics.horizontalAdvance(line.left(letters.First + letters.Count));
        // The same line alone, with room above and below it.
        QImage alone(LineLeft + metrics.horizontalAdvance(line), 4 * LineStep,
                     QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter painter(&alone);
            painter.setFont(font);
            painter.setPen(QColor(Ink));
            painter.drawText(LineLeft, 2 * LineStep, line);
        }
        const Shape expected = inkShape(alone, LineLeft + from, LineLeft + to);
        ASSERT_FALSE(expected.empty());
        const int lineTop = LineStep * letters.Line;
        EXPECT_EQ(inkShape(drawn, LineLeft + from, LineLeft + to, lineTop - LineStep,
                           lineTop + 2 * LineStep),
                  expected)
            << "line " << letters.Line << ", letters " << letters.First << " to "
            << letters.First + letters.Count - 1;
    }
}

// Spaces keep the other lines' letters out of the checked columns.
INSTANTIATE_TEST_SUITE_P(
    Tables, RecordsLetters,
    ::testing::Values(LettersCase{{"ЁЙ              1200"}, {{0, 0, 2}}},
                      LettersCase{{"щуДр            1200", "    ЁЙ          1100"},
                                  {{0, 0, 4}, {1, 4, 2}}},
                      LettersCase{{"..................-1", "Йод.............1000"}, {{1, 0, 1}}}));

} // namespace
} // namespace kvadron::testing
