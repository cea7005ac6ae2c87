// The keyboard in the records window while it is shown: the keys that close a dialog close it.
#include "scores/Unit2.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QTest>

#include <ostream>

namespace kvadron::testing {
namespace {

struct KeyCase {
    Qt::Key Key;
    bool Closes;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << QKeySequence(c.Key).toString().toStdString();
}

class RecordsWindowKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RecordsWindowKeys, CloseTheWindowAsADialogsKeysDo) {
    qtApp();
    WorkingFolder folder;
    ScriptedDialogs dialogs;
    ui::Form mainWindow(dialogs, "main", 50, 50);
    TForm2 form2(dialogs, mainWindow);
    bool closedByKey = false;
    whenLoopRuns([&] {
        // Where the keyboard's keys go: the window's focus, once it is the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form2));
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, &form2);
        QTest::keyClick(focus != nullptr ? focus : &form2, GetParam().Key);
        closedByKey = !form2.isVisible();
        if (!closedByKey) {
            form2.SpeedButton1.click();
        }
    });
    form2.showModal();
    EXPECT_EQ(closedByKey, GetParam().Closes);
    EXPECT_FALSE(form2.modal());
    EXPECT_TRUE(dialogs.Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, RecordsWindowKeys,
                         ::testing::Values(KeyCase{Qt::Key_Escape, true},
                                           KeyCase{Qt::Key_Return, true},
                                           KeyCase{Qt::Key_Enter, true}, // the keypad's
                                           KeyCase{Qt::Key_Space, true}, KeyCase{Qt::Key_A, false},
                                           KeyCase{Qt::Key_Up, false}, KeyCase{Qt::Key_Down, false},
                                           KeyCase{Qt::Key_F1, false},
                                           KeyCase{Qt::Key_Tab, false}));

} // namespace
} // namespace kvadron::testing
