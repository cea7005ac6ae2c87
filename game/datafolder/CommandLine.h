#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kvadron {

// The exit status of a command line the game does not understand.
inline constexpr int UsageErrorStatus = 2;

// Whether the toolkit's own options (-platform NAME, -style NAME, -reverse...) are still among
// the arguments: they are before the application object has taken them out.
enum class ToolkitOptions { Present, TakenOut };

// What the command line asks of the game besides --help and --version.
struct GameOptions {
    std::filesystem::path DataFolder; // --data FOLDER (or --data=FOLDER); empty when not given
    std::string UsageError;           // the line to end with, status 2; empty when all is known
};

// Reads the game's own options. An argument that is neither the game's nor, when they are
// present, the toolkit's is a usage error, found before any window is tried, so that a mistyped
// option is told as one even where there is no display.
GameOptions gameOptionsOf(std::span<const std::string_view> arguments, ToolkitOptions toolkit);

} // namespace kvadron
