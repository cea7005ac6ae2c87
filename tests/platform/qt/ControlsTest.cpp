/*
 * Drives forms and their controls through Qt and checks what a user would see or be told. Key
 * presses and clicks are sent to real widgets, looks are read from a grabbed picture of the form,
 * and errors thrown by handlers are collected by ScriptedDialogs instead of opening a message box.
 * Widget tests need qtApp first, and the dialogs are declared before the form that refers to them.
 */
#include "platform/qt/Bitmap.h"
#include "platform/qt/FlatButton.h"
#include "platform/qt/Form.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtKeys.h"
#include "platform/text/FileErrors.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

namespace kvadron::ui {
namespace {

class KeyForm final : public Form {
public:
    using Form::Form;
    std::vector<std::string> Keys;

protected:
    void FormKeyDown(int key) override {
        // Recorded before the throw, so the failing key still appears in Keys.
        Keys.push_back("down " + std::to_string(key));
        if (key == 27) {
            throw std::runtime_error("handler failed");
        }
    }
    void FormKeyUp(int key) override { Keys.push_back("up " + std::to_string(key)); }
};

TEST(Form, SeesKeysAsVirtualKeyCodesAndReportsHandlerErrors) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    KeyForm form(dialogs, "keys", 100, 80);
    FlatButton button(form, 0, 0, 50, 20, "Кнопка", Font{}, [] {});
    form.show();
    // A button that took the focus would receive the arrow keys in place of the form.
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(&form, Qt::Key_Left);
    QTest::keyClick(&form, Qt::Key_F1);
    QTest::keyPress(&form, Qt::Key_Down);
    QTest::keyRelease(&form, Qt::Key_Down);
    QTest::keyClick(&form, Qt::Key_Escape);
    // The "up 27" at the end shows that the form goes on handling keys after a handler has thrown.
    EXPECT_EQ(form.Keys, (std::vector<std::string>{"down 37", "up 37", "down 112", "up 112",
                                                   "down 40", "up 40", "down 27", "up 27"}));
    EXPECT_EQ(dialogs.Errors, (std::vector<std::string>{"handler failed"}));
    EXPECT_EQ(form.size(), QSize(100, 80));
}

TEST(VirtualKeys, MapTheKeysTheGameReads) {
    EXPECT_EQ(virtualKeyOf(Qt::Key_Left), 37);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Up), 38);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Right), 39);
    EXPECT_EQ(virtualKeyOf(Qt::Key_Down), 40);
    EXPECT_EQ(virtualKeyOf(Qt::Key_F1), 112);
    EXPECT_EQ(virtualKeyOf(Qt::Key_A), 65);
    // A key without a mapping gives 0.
    EXPECT_EQ(virtualKeyOf(Qt::Key_Shift), 0);
}

TEST(FlatButton, RunsItsClickAsAHandlerOfItsWindow) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    Form form(dialogs, "buttons", 100, 80);
    int clicks = 0;
    FlatButton button(form, 10, 10, 50, 20, "Да", Font{}, [&] {
        ++clicks;
        // The form must catch this and pass it to its dialogs; it must not escape through Qt's
        // signal delivery.
        throw std::runtime_error("click failed");
    });
    button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dialogs.Errors, (std::vector<std::string>{"click failed"}));
    button.setCaption("Нет");
    EXPECT_EQ(button.caption(), "Нет");
}

TEST(Image, ShowsNothingUntilDrawnThenLeavesOutItsBottomLeftColourWhenTransparent) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    Form form(dialogs, "images", 60, 60);
    form.setColor(Colour{1, 2, 3});
    Image image(&form, 10, 10, 20, 20);
    form.show();
    // The form's own colour shows through, since nothing has been drawn on the image yet.
    EXPECT_EQ(QColor(form.grab().toImage().pixel(15, 15)), QColor(1, 2, 3));
    image.canvas().setPixel(5, 5, Colour{200, 0, 0});
    EXPECT_EQ(QColor(form.grab().toImage().pixel(15, 15)), QColor(200, 0, 0));
    // The first use of the canvas makes the whole image visible, white where nothing was drawn.
    // The image starts at (10, 10), so its pixel (5, 5) is the form's (15, 15).
    EXPECT_EQ(QColor(form.grab().toImage().pixel(12, 12)), QColor(255, 255, 255));
    // The bottom-left pixel is white, so white becomes see-through and the red pixel stays.
    image.setTransparent(true);
    EXPECT_EQ(QColor(form.grab().toImage().pixel(12, 12)), QColor(1, 2, 3));
    EXPECT_EQ(QColor(form.grab().toImage().pixel(15, 15)), QColor(200, 0, 0));
    image.setTop(-4);
    image.setLeft(30);
    EXPECT_EQ(image.pos(), QPoint(30, -4));
    // The red pixel moves along: 30 + 5 = 35 and -4 + 5 = 1.
    EXPECT_EQ(QColor(form.grab().toImage().pixel(35, 1)), QColor(200, 0, 0));
}

TEST(Label, SizesItselfToItsCaption) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    Form form(dialogs, "labels", 100, 80);
    Label label(&form, 5, 6, "0", Font{"Lucida Console", 15, true, Colour{89, 89, 38}});
    const int oneDigit = label.width();
    label.setCaption("1200");
    // Holds because the font is monospaced and the label adds no margin of its own.
    EXPECT_EQ(label.width(), 4 * oneDigit);
    EXPECT_EQ(label.pos(), QPoint(5, 6));
    EXPECT_FALSE(label.autoFillBackground());
}

TEST(Form, ShowingAModalWindowAgainIsRefused) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    Form form(dialogs, "modal", 100, 80);
    std::string refusal;
    // Queued before showModal, which blocks in its own event loop; the second call therefore comes
    // while the window is already open.
    testing::whenLoopRuns([&] {
        try {
            form.showModal();
        } catch (const std::exception& error) {
            refusal = error.what();
        }
        // Ends the outer showModal, which would otherwise never return.
        form.close();
    });
    form.showModal();
    EXPECT_EQ(refusal, "Не удалось показать окно «modal»: оно уже открыто");
    EXPECT_FALSE(form.modal());
    EXPECT_FALSE(form.isVisible());
}

TEST(Bitmap, AMissingFileRaisesTheInputOutputErrorNamingIt) {
    testing::qtApp();
    testing::WorkingFolder folder;
    try {
        Bitmap::loadFromFile("img.bmp");
        FAIL();
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(), "Не удалось открыть файл «img.bmp»: файл или папка не найдены");
    }
    // Starts like a bitmap but can't be decoded, so the file opens and the reading fails, which
    // has its own message.
    testing::writeBytes("img.bmp", "BM, but no picture");
    try {
        Bitmap::loadFromFile("img.bmp");
        FAIL();
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(),
                     "Не удалось прочитать файл «img.bmp»: в файле нет рисунка, который можно "
                     "прочитать");
    }
    testing::writeTileSheet("img.bmp");
    const auto sheet = Bitmap::loadFromFile("img.bmp");
    EXPECT_EQ(sheet->canvas().width(), 51);
    EXPECT_EQ(sheet->canvas().pixel(33, 16), (Colour{90, 100, 110}));
}

TEST(QtDialogs, TurnTheFilterIntoQtNameFilters) {
    EXPECT_EQ(toQtNameFilters("Файлы квадрона|*.kvd").toStdString(), "Файлы квадрона (*.kvd)");
    // Captions and patterns alternate between the bars; a semicolon within a pattern becomes a
    // space, and the pairs are joined by two semicolons.
    EXPECT_EQ(toQtNameFilters("A|*.a|B|*.b;*.c").toStdString(), "A (*.a);;B (*.b *.c)");
}

} // namespace
} // namespace kvadron::ui
