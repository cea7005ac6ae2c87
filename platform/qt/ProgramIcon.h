#pragma once

#include <QIcon>
#include <QString>

namespace kvadron::ui {

// Where the program's own icons are built in (assets/icons), in the theme's layout
// ("48x48/apps/kvadron.png").
inline const QString BuiltInIconFolder = QStringLiteral(":/kvadron/icons");

// The icon named `name` in the desktop's icon theme, as an install puts it into the hicolor
// theme; else every size of the same name built into the program under `builtInFolder`.
QIcon programIcon(const QString& name, const QString& builtInFolder = BuiltInIconFolder);

} // namespace kvadron::ui
