/*
 * Checks which folder the open and save dialogs show, first with no initial folder set and then
 * with one. The helper runs the real modal dialog, reads its folder from inside the event loop and
 * rejects it, so that execute() returns. The same two dialog objects serve both rounds, which
 * shows that setInitialDir works on a dialog already used.
 */
#include "platform/qt/QtDialogs.h"
#include "platform/ui/FileDialogs.h"
#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace kvadron::testing {
namespace {

// The folder the real dialog shows when it opens; it is then cancelled.
QString folderShownBy(ui::FileDialog& dialog) {
    QString shown;
    whenLoopRuns([&shown] {
        auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // When no file dialog is the active modal widget, the text stays empty and the caller's
        // comparison fails.
        if (open != nullptr) {
            shown = open->directory().absolutePath();
            open->reject();
        }
    });
    EXPECT_FALSE(dialog.execute());
    return shown;
}

TEST(SavedGamesFolderTest, TheDialogsOpenInTheirInitialFolderElseInTheWorkingFolder) {
    WorkingFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    std::filesystem::create_directory(home);
    ui::QtDialogs dialogs;
    ui::OpenDialog open(dialogs, "Файлы квадрона|*.kvd", ui::ofHideReadOnly);
    ui::SaveDialog save(dialogs, "Файлы квадрона|*.kvd", ui::ofHideReadOnly);
    const QString working = QDir::current().absolutePath();
    EXPECT_EQ(folderShownBy(open), working);
    EXPECT_EQ(folderShownBy(save), working);

    open.setInitialDir(home.string());
    save.setInitialDir(home.string());
    // Going through QDir gives the path the same form as the one read from the dialog.
    const QString expected = QDir(QString::fromStdString(home.string())).absolutePath();
    EXPECT_EQ(folderShownBy(open), expected);
    EXPECT_EQ(folderShownBy(save), expected);
}

} // namespace
} // namespace kvadron::testing
