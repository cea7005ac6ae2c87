/*
 * Checks that a ToolkitTranslation object turns the buttons of the save dialog into Russian when
 * its folder holds the Qt translation, and that they are English otherwise. The button texts are
 * read from a real dialog while its event loop runs, and the dialog is then rejected. Since the
 * translation lasts as long as its object, the order of building the object and opening the dialog
 * matters. Where the system has no translation, the Russian checks are skipped.
 */
#include "platform/qt/ToolkitTranslation.h"
#include "platform/qt/QtDialogs.h"
#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>

#include <vector>

namespace kvadron::testing {
namespace {

// Both texts stay empty when the dialog or its button box is not found, so the comparisons fail.
struct DialogButtons {
    QString Accept;
    QString Cancel;
};

QString shownText(const QAbstractButton* button) {
    // Qt marks a button's shortcut letter with '&'; text() returns a copy, so removing the mark
    // leaves the button itself unchanged.
    return button != nullptr ? button->text().remove(QLatin1Char('&')) : QString();
}

// The buttons of the game's real save dialog as it shows them; the dialog is then cancelled.
DialogButtons saveDialogButtons() {
    DialogButtons buttons;
    // The callback is handed over before saveFileName, which does not return until the dialog is
    // closed.
    whenLoopRuns([&buttons] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        if (const auto* box = dialog->findChild<QDialogButtonBox*>()) {
            buttons = {shownText(box->button(QDialogButtonBox::Save)),
                       shownText(box->button(QDialogButtonBox::Cancel))};
        }
        dialog->reject();
    });
    WorkingFolder folder;
    ui::QtDialogs dialogs;
    EXPECT_FALSE(dialogs.saveFileName({"Файлы квадрона|*.kvd", 0, {}}));
    return buttons;
}

TEST(ToolkitTranslationTest, TheSaveDialogSpeaksRussianWhereTheTranslationIsElseEnglish) {
    const TempFolder noTranslations;
    const QString systemFolder = ui::ToolkitTranslation::systemFolder();
    const bool systemHasIt = QFile::exists(ui::ToolkitTranslation::fileIn(systemFolder));
    struct Case {
        QString Folder;
        bool Installed;
        DialogButtons Expected;
    };
    // An empty folder stands for a missing translation, so the English case runs on every machine.
    std::vector<Case> cases = {
        {QString::fromStdString(noTranslations.path().string()), false, {"Save", "Cancel"}}};
    if (systemHasIt) {
        cases.push_back({systemFolder, true, {"Сохранить", "Отмена"}});
    }
    for (const Case& test : cases) {
        // The object lives to the end of the loop body: it is in force while the dialog is built
        // and gone before the next case starts.
        const ui::ToolkitTranslation translation(test.Folder);
        EXPECT_EQ(translation.installed(), test.Installed) << test.Folder.toStdString();
        const DialogButtons buttons = saveDialogButtons();
        EXPECT_EQ(buttons.Accept, test.Expected.Accept) << test.Folder.toStdString();
        EXPECT_EQ(buttons.Cancel, test.Expected.Cancel) << test.Folder.toStdString();
    }
    // The skip comes last so that the English case has been checked by then.
    if (!systemHasIt) {
        GTEST_SKIP() << "no " << ui::ToolkitTranslation::fileIn(systemFolder).toStdString()
                     << " (Debian's qt6-translations-l10n): the Russian texts are not checked";
    }
}

TEST(ToolkitTranslationTest, TheTranslationGoesWithTheObject) {
    const QString folder = ui::ToolkitTranslation::systemFolder();
    if (!QFile::exists(ui::ToolkitTranslation::fileIn(folder))) {
        GTEST_SKIP() << "no Qt translation in " << folder.toStdString();
    }
    { const ui::ToolkitTranslation translation(folder); }
    // The translation's block has ended by now, so a dialog built here must be back to English.
    EXPECT_EQ(saveDialogButtons().Cancel, QStringLiteral("Cancel"));
}

} // namespace
} // namespace kvadron::testing
