// A label laid on a frame keeps its letters within the frame's lines, and one that fits is drawn
// as it would be anywhere else.
#include "platform/qt/Bevel.h"
#include "platform/qt/Form.h"
#include "platform/qt/Label.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <ostream>
#include <string>

namespace kvadron::ui {
namespace {

struct LabelCase {
    std::string Caption;
    int Left;
    int Top;
    Font LabelFont;
};

std::ostream& operator<<(std::ostream& out, const LabelCase& c) {
    return out << c.Caption << " " << c.LabelFont.Height;
}

// A window as the game's: a frame round the well, a label over it.
struct FramedLabel {
    FramedLabel(const LabelCase& c, bool framed)
        : Window(Dialogs, "frame", 291, 378),
          Caption(&Window, c.Left, c.Top, c.Caption, c.LabelFont) {
        if (framed) {
            Frame.emplace(&Window, 8, 8, 185, 353);
            Frame->stackUnder(&Caption);
        }
    }

    // The pixels that the label's letters change, in window pixels.
    QRect letters() {
        Caption.setVisible(true);
        const QImage shown = Window.grab().toImage();
        Caption.setVisible(false);
        const QImage hidden = Window.grab().toImage();
        QRect changed;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != hidden.pixel(x, y)) {
                    changed |= QRect(x, y, 1, 1);
                }
            }
        }
        return changed;
    }

    testing::ScriptedDialogs Dialogs;
    Form Window;
    Label Caption;
    std::optional<Bevel> Frame;
};

class LabelOnFrame : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelOnFrame, KeepsItsLettersWithinTheFramesLines) {
    testing::qtApp();
    FramedLabel framed(GetParam(), true);
    FramedLabel alone(GetParam(), false);
    const QRect inside = framed.Frame->inside();
    const QRect letters = framed.letters();
    ASSERT_FALSE(letters.isEmpty());
    EXPECT_TRUE(inside.contains(letters)) << "letters " << letters.left() << ".." << letters.right()
                                          << ", inside " << inside.left() << ".." << inside.right();
    const QRect lettersAlone = alone.letters();
    if (inside.contains(lettersAlone)) {
        EXPECT_EQ(letters, lettersAlone) << "a caption that fits is moved or narrowed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captions, LabelOnFrame,
    ::testing::Values(
        // The game's "Game Over", wider in the stand-in font than the frame holds.
        LabelCase{"Game Over", 8, 112, Font{"Lucida Console", 35, false, Colour{128, 0, 128}}},
        LabelCase{"Game Over", 8, 112, Font{"Lucida Console", 35, true, Colour{128, 0, 128}}},
        LabelCase{"Игра окончена", 30, 200, Font{"Lucida Console", 15, true, Colour{0, 0, 0}}},
        LabelCase{"Очки:", 20, 40, Font{"Lucida Console", 15, true, Colour{85, 85, 32}}}));

} // namespace
} // namespace kvadron::ui
