#include "platform/qt/StartFailureReason.h"

#include <QRegularExpression>

namespace kvadron::ui {

namespace {

// The toolkit's line after each platform it tried and could not start: "Could not find the Qt
// platform plugin "NAME" in ..." or "Could not load the Qt platform plugin "NAME" in ... even
// though it was found."
struct PlatformAttempt {
    bool Found = false;
    QString Platform;
};

bool attemptOf(const StartMessage& message, PlatformAttempt& attempt) {
    static const QRegularExpression line(
        QLatin1String(R"re(^Could not (find|load) the Qt platform plugin "([^"]*)")re"));
    if (message.Category != "qt.qpa.plugin") {
        return false;
    }
    const QRegularExpressionMatch match = line.match(message.Text);
    if (!match.hasMatch()) {
        return false;
    }
    attempt = {match.captured(1) == QLatin1String("load"), match.captured(2)};
    return true;
}

bool isWayland(const QString& platform) {
    return platform.startsWith(QLatin1String("wayland"));
}

// A warning or worse from a platform (which may name no category): what it says when it gives
// up, not its chatter nor the messages of other parts of the toolkit.
bool isPlatformComplaint(const StartMessage& message) {
    return (message.Type == QtWarningMsg || message.Type == QtCriticalMsg) &&
           (message.Category.empty() || message.Category == "default" ||
            message.Category.starts_with("qt.qpa"));
}

QString reasonOf(const PlatformAttempt& attempt, const QString& toolkitLine, const QString& words,
                 const QString& waylandDisplay) {
    if (!attempt.Found) {
        if (isWayland(attempt.Platform)) {
            // Debian keeps the Wayland platform in a package of its own, which X11 desktops
            // need not have.
            return QStringLiteral("Qt's Wayland platform plugin \"%1\" is not installed: "
                                  "install the package qt6-wayland")
                .arg(attempt.Platform);
        }
        return toolkitLine;
    }
    if (words.isEmpty()) {
        return toolkitLine;
    }
    if (isWayland(attempt.Platform) && !waylandDisplay.isEmpty()) {
        return QStringLiteral("Wayland display \"%1\": %2").arg(waylandDisplay, words);
    }
    return words;
}

} // namespace

QString startFailureReason(const std::vector<StartMessage>& messages, const QString& fatal,
                           const QString& waylandDisplay) {
    // The platform tried first is the one the desktop asked for; its last complaint before
    // the toolkit gave it up is the nearest to the cause.
    QString words;
    for (const StartMessage& message : messages) {
        PlatformAttempt attempt;
        if (attemptOf(message, attempt)) {
            return reasonOf(attempt, message.Text, words, waylandDisplay);
        }
        if (isPlatformComplaint(message)) {
            words = message.Text.section(QLatin1Char('\n'), 0, 0);
        }
    }
    for (const StartMessage& message : messages) {
        if (message.Category.starts_with("qt.qpa")) {
            return message.Text.section(QLatin1Char('\n'), 0, 0);
        }
    }
    return fatal.section(QLatin1Char('\n'), 0, 0);
}

} // namespace kvadron::ui
