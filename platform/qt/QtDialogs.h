#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>

namespace kvadron::ui {

// The real boxes and dialogs on Qt Widgets; captions default to the application name.
class QtDialogs final : public Dialogs {
public:
    void showMessage(const std::string& text) override;
    void showInformation(const std::string& caption, const std::string& text) override;
    void showError(const std::string& text) override;
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultText, std::size_t maxLength) override;
    std::optional<std::string> openFileName(const FileDialogSettings& settings) override;
    std::optional<std::string> saveFileName(const FileDialogSettings& settings) override;
};

// "description|pattern[|description|pattern...]" as a Qt name filter list.
QString toQtNameFilters(const std::string& filter);

} // namespace kvadron::ui
