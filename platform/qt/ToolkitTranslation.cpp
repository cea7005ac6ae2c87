#include "platform/qt/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace kvadron::ui {

namespace {

// Qt's base module holds every text the game's windows show (qt_ru.qm only gathers modules).
const QString TranslationName = QStringLiteral("qtbase_ru.qm");

} // namespace

ToolkitTranslation::ToolkitTranslation() : ToolkitTranslation(systemFolder()) {}

ToolkitTranslation::ToolkitTranslation(const QString& folder) {
    Installed = Translator.load(fileIn(folder)) && QCoreApplication::installTranslator(&Translator);
}

ToolkitTranslation::~ToolkitTranslation() {
    if (Installed) {
        QCoreApplication::removeTranslator(&Translator);
    }
}

QString ToolkitTranslation::systemFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString ToolkitTranslation::fileIn(const QString& folder) {
    return QDir(folder).filePath(TranslationName);
}

} // namespace kvadron::ui
