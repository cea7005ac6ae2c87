#include "game/datafolder/DisplayCheck.h"

#include <algorithm>
#include <cstdlib>

namespace kvadron {
namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Qt takes its options with one dash or two.
bool choosesPlatform(std::span<const std::string_view> arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
        return argument == "-platform" || argument == "--platform";
    });
}

} // namespace

DisplayEnvironment currentDisplayEnvironment() {
    return DisplayEnvironment{variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                              variable("QT_QPA_PLATFORM")};
}

std::optional<std::string> noDisplayMessage(const DisplayEnvironment& environment,
                                            std::span<const std::string_view> arguments) {
    if (!environment.Display.empty() || !environment.WaylandDisplay.empty() ||
        !environment.QtPlatform.empty() || choosesPlatform(arguments)) {
        return std::nullopt;
    }
    return "kvadron: no X11 or Wayland display: DISPLAY and WAYLAND_DISPLAY are unset\n";
}

} // namespace kvadron
