#pragma once

#include <QString>
#include <QTranslator>

namespace kvadron::ui {

// Qt's own texts (the buttons and labels of file dialogs and message boxes) in Russian, like the
// game's, whatever the locale: the translation is installed on the application while the object
// lives. Without the translation file the texts stay English and nothing else changes.
class ToolkitTranslation {
public:
    // From the system's Qt translations folder.
    ToolkitTranslation();
    explicit ToolkitTranslation(const QString& folder);
    ToolkitTranslation(const ToolkitTranslation&) = delete;
    ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;
    ~ToolkitTranslation();

    bool installed() const { return Installed; }

    // The system's Qt translations folder, and the file of the toolkit's Russian texts in it.
    static QString systemFolder();
    static QString fileIn(const QString& folder);

private:
    QTranslator Translator;
    bool Installed = false;
};

} // namespace kvadron::ui
