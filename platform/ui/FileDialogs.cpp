#include "platform/ui/FileDialogs.h"

namespace kvadron::ui {

FileDialog::FileDialog(Dialogs& dialogs, std::string filter, unsigned options)
    : Boxes(dialogs), Settings{std::move(filter), options, {}, {}} {}

bool FileDialog::execute() {
    std::optional<std::string> chosen = run(Boxes);
    if (!chosen) {
        return false;
    }
    FileName = std::move(*chosen);
    return true;
}

std::optional<std::string> OpenDialog::run(Dialogs& dialogs) const {
    return dialogs.openFileName(settings());
}

std::optional<std::string> SaveDialog::run(Dialogs& dialogs) const {
    return dialogs.saveFileName(settings());
}

} // namespace kvadron::ui
