// The real save and open dialogs open wide enough for every column of their file list to show
// whole, headings and texts, in the toolkit's own words and in the game's Russian.
#include "platform/qt/QtDialogs.h"
#include "platform/qt/ToolkitTranslation.h"
#include "platform/ui/FileDialogs.h"
#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QTreeView>
#include <memory>
#include <optional>

namespace kvadron::testing {
namespace {

struct ColumnsCase {
    const char* Name;
    bool Save;
    bool Russian;
};

// What the file list of the dialog showed, once its folder was read.
struct ShownColumns {
    int DialogWidth = 0;
    int ScreenWidth = 0;
    int ListWidth = 0;
    std::vector<int> Right;      // where each column ends in the list
    std::vector<int> Width;      // each column's width
    std::vector<int> Heading;    // what its heading needs
    std::vector<int> Texts;      // what its texts need
    std::vector<QString> Titles; // the headings
};

ShownColumns columnsOf(QFileDialog& dialog) {
    ShownColumns shown;
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr) {
        return shown;
    }
    // The texts are there once the folder has been read, on a thread of the model's.
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    if (model != nullptr && model->rowCount(list->rootIndex()) == 0) {
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        loaded.wait();
    }
    shown.DialogWidth = dialog.width();
    shown.ScreenWidth = dialog.screen()->availableGeometry().width();
    shown.ListWidth = list->viewport()->width();
    const QHeaderView& header = *list->header();
    for (int column = 0; column < header.count(); ++column) {
        shown.Right.push_back(header.sectionViewportPosition(column) + header.sectionSize(column));
        shown.Width.push_back(header.sectionSize(column));
        shown.Heading.push_back(header.sectionSizeHint(column));
        // The tree keeps its own override out of sight; the view's is the same, in public.
        const QAbstractItemView& view = *list;
        shown.Texts.push_back(view.sizeHintForColumn(column));
        shown.Titles.push_back(
            model != nullptr ? model->headerData(column, Qt::Horizontal).toString() : QString());
    }
    return shown;
}

TEST(FileDialogColumnsTest, TheFileListShowsTheNameSizeTypeAndDateOfEachFileWhole) {
    qtApp();
    const std::vector<ColumnsCase> cases = {
        {"the open dialog, in the toolkit's words", false, false},
        {"the save dialog, in the game's Russian", true, true},
    };
    for (const ColumnsCase& test : cases) {
        SCOPED_TRACE(test.Name);
        WorkingFolder folder;
        writeBytes("Игра до обеда.kvd", "saved\r\n");
        std::optional<ui::ToolkitTranslation> russian;
        if (test.Russian) {
            russian.emplace();
        }
        ShownColumns shown;
        whenLoopRuns([&shown] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr) {
                shown = columnsOf(*dialog);
                dialog->reject();
            }
        });
        ui::QtDialogs dialogs;
        const ui::FileDialogSettings settings{.Filter = "Файлы квадрона|*.kvd",
                                              .Options = ui::ofEnableSizing,
                                              .InitialDir = folder.path().string()};
        if (test.Save) {
            EXPECT_FALSE(dialogs.saveFileName(settings));
        } else {
            EXPECT_FALSE(dialogs.openFileName(settings));
        }
        ASSERT_EQ(shown.Width.size(), 4u) << "name, size, type and date";
        if (test.Russian) {
            EXPECT_EQ(shown.Titles[3].toStdString(), "Дата изменения");
        }
        EXPECT_LE(shown.DialogWidth, shown.ScreenWidth);
        for (std::size_t column = 0; column < shown.Width.size(); ++column) {
            SCOPED_TRACE(shown.Titles[column].toStdString());
            EXPECT_LE(shown.Right[column], shown.ListWidth);
            EXPECT_GE(shown.Width[column], shown.Heading[column]);
            EXPECT_GE(shown.Width[column], shown.Texts[column]);
        }
    }
}

} // namespace
} // namespace kvadron::testing
