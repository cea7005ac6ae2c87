#include "platform/qt/StartFailureReason.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvadron::ui {
namespace {

struct ReasonCase {
    const char* Name;
    std::vector<StartMessage> Messages;
    const char* WaylandDisplay;
    const char* Reason;
};

// What Qt 6 says on the way to its fatal message, in its order.
const QString NoPlatform = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized.\n\n"
    "Available platform plugins are: offscreen, xcb.");

StartMessage couldNotFind(const char* platform) {
    return {QtWarningMsg, "qt.qpa.plugin",
            QStringLiteral("Could not find the Qt platform plugin \"%1\" in \"\"")
                .arg(QLatin1String(platform))};
}

StartMessage couldNotLoad(const char* platform) {
    return {QtInfoMsg, "qt.qpa.plugin",
            QStringLiteral("Could not load the Qt platform plugin \"%1\" in \"\" even though it "
                           "was found.")
                .arg(QLatin1String(platform))};
}

TEST(StartFailureReasonTest, TheFirstPlatformTriedGivesTheReasonInItsOwnWords) {
    const StartMessage noX11{QtWarningMsg, "qt.qpa.xcb", "could not connect to display "};
    const StartMessage noSocket{QtCriticalMsg, "",
                                "Failed to create wl_display (No such file or directory)"};
    const std::vector<ReasonCase> cases = {
        {"Wayland only, its plugin not installed",
         {couldNotFind("wayland"), noX11, couldNotLoad("xcb")},
         "wayland-0",
         "Qt's Wayland platform plugin \"wayland\" is not installed: install the package "
         "qt6-wayland"},
        {"a Wayland plugin chosen by name, not installed",
         {couldNotFind("wayland-egl")},
         "",
         "Qt's Wayland platform plugin \"wayland-egl\" is not installed: install the package "
         "qt6-wayland"},
        {"a Wayland socket that is not there",
         {noSocket, couldNotLoad("wayland"), noX11, couldNotLoad("xcb")},
         "wrong-socket",
         "Wayland display \"wrong-socket\": Failed to create wl_display (No such file or "
         "directory)"},
        {"an X11 display that does not answer",
         {{QtWarningMsg, "qt.qpa.xcb", "could not connect to display :9"}, couldNotLoad("xcb")},
         "",
         "could not connect to display :9"},
        {"chatter and other parts of the toolkit are passed over",
         {{QtDebugMsg, "qt.qpa.plugin", "Attempting to load Qt platform plugin \"xcb\""},
          {QtWarningMsg, "qt.core.plugin.loader", "some plugin of no interest"},
          {QtWarningMsg, "qt.qpa.xcb", "could not connect to display :9"},
          {QtInfoMsg, "qt.qpa.xcb", "a note after the failure"},
          couldNotLoad("xcb")},
         "",
         "could not connect to display :9"},
        {"a platform that is not there at all",
         {couldNotFind("nosuch")},
         "",
         "Could not find the Qt platform plugin \"nosuch\" in \"\""},
        {"a platform that gave up without a word",
         {couldNotLoad("eglfs")},
         "",
         "Could not load the Qt platform plugin \"eglfs\" in \"\" even though it was found."},
        {"no platform tried",
         {},
         "",
         "This application failed to start because no Qt platform plugin could be "
         "initialized."},
    };
    for (const ReasonCase& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(
            startFailureReason(test.Messages, NoPlatform, QString::fromUtf8(test.WaylandDisplay))
                .toStdString(),
            test.Reason);
    }
}

} // namespace
} // namespace kvadron::ui
