#include "platform/qt/ProgramIcon.h"

#include <QDirIterator>

namespace kvadron::ui {

namespace {

QIcon builtInIcon(const QString& name, const QString& folder) {
    QIcon icon;
    QDirIterator sizes(folder, {name + QStringLiteral(".png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon;
}

} // namespace

QIcon programIcon(const QString& name, const QString& builtInFolder) {
    // A platform without an icon theme of its own (offscreen, a bare X server) still has the
    // theme every other one falls back to, where installs put their icons.
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    return QIcon::fromTheme(name, builtInIcon(name, builtInFolder));
}

} // namespace kvadron::ui
