#pragma once

#include "platform/ui/Dialogs.h"

#include <string>
#include <utility>

namespace kvadron::ui {

// The open and save dialog components of a window: a filter, options, the folder they open in
// and, after execute(), the chosen file name with its full path.
class FileDialog {
public:
    FileDialog(Dialogs& dialogs, std::string filter, unsigned options);
    virtual ~FileDialog() = default;

    // Runs the dialog; false when the player cancelled it.
    bool execute();
    const std::string& fileName() const { return FileName; }
    const FileDialogSettings& settings() const { return Settings; }
    // Every later execute() opens in this folder; empty gives the working directory.
    void setInitialDir(std::string folder) { Settings.InitialDir = std::move(folder); }
    // The name the caller will write under for a chosen one, which a save dialog asks about.
    void setWrittenName(WrittenNameRule rule) { Settings.WrittenName = std::move(rule); }

protected:
    virtual std::optional<std::string> run(Dialogs& dialogs) const = 0;

private:
    Dialogs& Boxes;
    FileDialogSettings Settings;
    std::string FileName;
};

class OpenDialog final : public FileDialog {
public:
    using FileDialog::FileDialog;

protected:
    std::optional<std::string> run(Dialogs& dialogs) const override;
};

class SaveDialog final : public FileDialog {
public:
    using FileDialog::FileDialog;

protected:
    std::optional<std::string> run(Dialogs& dialogs) const override;
};

} // namespace kvadron::ui
