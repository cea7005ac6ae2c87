#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kvadron::ui {

// Options of the open and save dialogs, named as the windows name them.
enum DialogOption : unsigned {
    ofHideReadOnly = 1u << 0,     // no read-only check box
    ofNoChangeDir = 1u << 1,      // the working directory is kept
    ofEnableSizing = 1u << 2,     // the dialog can be resized
    ofNoReadOnlyReturn = 1u << 3, // a read-only file cannot be chosen
};

// The name a chosen file name is really written under.
using WrittenNameRule = std::function<std::string(const std::string& chosen)>;

struct FileDialogSettings {
    std::string Filter;     // "description|pattern"
    unsigned Options = 0;   // DialogOption bits
    std::string InitialDir; // the folder the dialog opens in; empty: the working directory
    // A save dialog asks before a file would be replaced, and refuses a read-only one, by the
    // name that this gives for the chosen one; none: by the chosen name itself.
    WrittenNameRule WrittenName = {};
};

// The modal boxes and file dialogs the game opens. Texts are UTF-8. Each runs a nested event
// loop, so timers keep ticking beneath it.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message with the application title as caption.
    virtual void showMessage(const std::string& text) = 0;
    // An information box with its own caption.
    virtual void showInformation(const std::string& caption, const std::string& text) = 0;
    // The box that reports an error that ended an event handler.
    virtual void showError(const std::string& text) = 0;
    // Asks for a line of text of at most maxLength characters; cancelling gives the default
    // text.
    virtual std::string inputBox(const std::string& caption, const std::string& prompt,
                                 const std::string& defaultText, std::size_t maxLength) = 0;
    // The chosen file with its full path, or nothing when cancelled. When the file it would
    // write exists, the save dialog asks whether to replace it; "no" keeps the dialog open for
    // another name.
    virtual std::optional<std::string> openFileName(const FileDialogSettings& settings) = 0;
    virtual std::optional<std::string> saveFileName(const FileDialogSettings& settings) = 0;
};

} // namespace kvadron::ui
