#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

namespace kvadron::ui {

// One message that the toolkit gave while it started.
struct StartMessage {
    QtMsgType Type;
    std::string Category; // empty when it named none
    QString Text;
};

// Why the toolkit could not open a window, in one line, from what it said on the way: the
// first platform it tried and its own words about what went wrong (such as "could not connect
// to display :9"), not the toolkit's "even though it was found"; for a Wayland platform that is
// not installed, the package that brings it. `waylandDisplay` is the display the Wayland
// platform was to connect to, which its own words do not name. Without a platform's words, the
// first of the platform layer's messages, else the first line of the fatal message.
QString startFailureReason(const std::vector<StartMessage>& messages, const QString& fatal,
                           const QString& waylandDisplay);

} // namespace kvadron::ui
