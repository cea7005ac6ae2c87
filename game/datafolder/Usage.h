#pragma once

#include "game/datafolder/ProgramEnvironment.h"

#include <span>
#include <string>
#include <string_view>

namespace kvadron {

// What the command line asks for before any window: the first of --help (or -h) and --version
// decides, wherever it stands; anything else is left to the toolkit and then to the game.
enum class CommandLineRequest { Play, Help, Version };
CommandLineRequest requestOf(std::span<const std::string_view> arguments);

// What `kvadron --help` prints: the command line and where the game plays and keeps its
// records, with the folders this environment gives.
std::string usageText(const ProgramEnvironment& environment);

// What `kvadron --version` prints: "kvadron VERSION" and a newline.
std::string versionText();

// The line for an argument the game does not know.
std::string unknownArgumentMessage(std::string_view argument);

// The line for help or version text that did not reach standard output (errno's reason).
std::string standardOutputFailureMessage(int errorNumber);

} // namespace kvadron
