#pragma once

#include "platform/qt/FlatButton.h"
#include "platform/qt/Form.h"
#include "platform/qt/Image.h"
#include "scores/records/RecordsFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kvadron {

// The records window: the table of the twenty best results from the records file, shown
// modally. The table lives only in the file; every call reads it anew.
class TForm2 : public ui::Form {
public:
    // mainWindow gives its colour whenever this window becomes active.
    TForm2(ui::Dialogs& dialogs, const ui::Form& mainWindow,
           std::filesystem::path recordsFile = RecordsFileName);

    // The entry for a name (UTF-8) and a score, in the file's code page: makeRecordEntry.
    std::string compact(const std::string& name, std::int32_t score) const;
    // The score of an entry in the file's code page: recordScore.
    std::int32_t getc(const std::string& entry) const;
    // Inserts the entry into the records file and rewrites it: insertIntoRecordsFile. A file
    // that did not have its 20 lines is told about in a box once it has them again.
    void sort(const std::string& entry);
    // Draws the table onto Image1, each line on a cleared place, so that a shorter entry
    // leaves nothing of a longer one that was drawn there before.
    void showe();

    void SpeedButton1Click();
    // Escape, Enter and Space close the window, as they close a dialog.
    void FormKeyDown(int key) override;

    ui::Image Image1;
    ui::FlatButton SpeedButton1;

protected:
    void FormActivate() override;

private:
    void FormCreate();
    // The records file with its full path, as the messages name it.
    std::filesystem::path recordsPath() const;

    const ui::Form& MainWindow;
    std::filesystem::path RecordsFile;
};

} // namespace kvadron
