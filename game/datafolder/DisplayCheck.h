#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kvadron {

// What the toolkit's choice of a window system depends on, gathered once so that the check
// below runs on made-up values.
struct DisplayEnvironment {
    std::string Display;        // $DISPLAY, the X11 display; empty when unset
    std::string WaylandDisplay; // $WAYLAND_DISPLAY; empty when unset
    std::string QtPlatform;     // $QT_QPA_PLATFORM, a platform chosen by name; empty when unset
};

// The display variables of this process.
DisplayEnvironment currentDisplayEnvironment();

// The line to end with when there is plainly no display to open a window on (over ssh, on a
// console): neither variable names one and no platform was chosen, by QT_QPA_PLATFORM or by
// Qt's -platform option among the arguments. Empty when the toolkit should try.
std::optional<std::string> noDisplayMessage(const DisplayEnvironment& environment,
                                            std::span<const std::string_view> arguments);

} // namespace kvadron
