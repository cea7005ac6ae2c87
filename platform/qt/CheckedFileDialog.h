#pragma once

#include "platform/ui/Dialogs.h"

#include <QFileDialog>
#include <QString>

namespace kvadron::ui {

// The toolkit's file dialog with the checks that the game's dialogs make before they close: a
// read-only file refused where the options say so and, when saving, a question before a file
// is replaced. Both look at the name that will really be written, which the settings' rule
// makes from the chosen one (an extension added), not at the chosen name. A refusal or a "no"
// leaves the dialog open with the typed name, as the desktop's own dialogs do.
class CheckedFileDialog final : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const FileDialogSettings& settings);

    void accept() override;

protected:
    // Opens wide enough for the name, size, type and date of the files to show.
    void showEvent(QShowEvent* event) override;

private:
    bool mayClose(const QString& chosen);

    const FileDialogSettings& Settings;
};

// The question before a file is replaced, naming it as the desktop's own dialogs do.
QString replaceQuestion(const QString& fileName);

} // namespace kvadron::ui
