#pragma once

#include "game/datafolder/ProgramEnvironment.h"

#include <span>
#include <string>
#include <string_view>

namespace kvadron {

// True when the arguments ask for the usage text: --help or -h anywhere.
bool asksForHelp(std::span<const std::string_view> arguments);

// What `kvadron --help` prints: the command line and where the game plays and keeps its
// records, with the folders this environment gives.
std::string usageText(const ProgramEnvironment& environment);

// The line for an argument the game does not know.
std::string unknownArgumentMessage(std::string_view argument);

} // namespace kvadron
