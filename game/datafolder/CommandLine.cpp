#include "game/datafolder/CommandLine.h"

#include "game/datafolder/Usage.h"

#include <algorithm>
#include <array>

namespace kvadron {
namespace {

constexpr std::string_view DataOption = "--data";

// The options that Qt's application objects take out of the arguments on Linux, with a value
// or alone; each may also be spelt with two dashes, and those with a value as -name=value.
constexpr std::array<std::string_view, 15> ToolkitOptionsWithValue{
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "qmljsdebugger", "name",    "title"};
constexpr std::array<std::string_view, 5> ToolkitFlags{"reverse", "widgetcount", "nograb", "dograb",
                                                       "sync"};

template <std::size_t Size>
bool among(const std::array<std::string_view, Size>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// How many arguments a toolkit option at the front takes up: 0 when it is not one.
std::size_t toolkitOptionLength(std::span<const std::string_view> arguments) {
    std::string_view name = arguments.front();
    if (!name.starts_with('-')) {
        return 0;
    }
    name.remove_prefix(name.starts_with("--") ? 2 : 1);
    if (among(ToolkitFlags, name)) {
        return 1;
    }
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
        return among(ToolkitOptionsWithValue, name.substr(0, equals)) ? 1 : 0;
    }
    if (among(ToolkitOptionsWithValue, name)) {
        return std::min<std::size_t>(2, arguments.size());
    }
    return 0;
}

std::string missingValueMessage(std::string_view option) {
    return "kvadron: " + std::string(option) + " needs a folder (see kvadron --help)\n";
}

} // namespace

GameOptions gameOptionsOf(std::span<const std::string_view> arguments, ToolkitOptions toolkit) {
    GameOptions options;
    while (!arguments.empty() && options.UsageError.empty()) {
        const std::string_view argument = arguments.front();
        std::size_t used = 1;
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            // Answered before the game starts.
        } else if (argument == DataOption) {
            if (arguments.size() < 2 || arguments[1].empty()) {
                options.UsageError = missingValueMessage(DataOption);
            } else {
                options.DataFolder = arguments[1];
                used = 2;
            }
        } else if (argument.starts_with(std::string(DataOption) + "=")) {
            const std::string_view folder = argument.substr(DataOption.size() + 1);
            if (folder.empty()) {
                options.UsageError = missingValueMessage(DataOption);
            }
            options.DataFolder = folder;
        } else if (toolkit == ToolkitOptions::Present && toolkitOptionLength(arguments) > 0) {
            used = toolkitOptionLength(arguments);
        } else {
            options.UsageError = unknownArgumentMessage(argument);
        }
        arguments = arguments.subspan(used);
    }
    return options;
}

} // namespace kvadron
