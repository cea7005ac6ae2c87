#pragma once

#include <span>
#include <string_view>

namespace kvadron::ymtool {

// Every command takes the arguments after its name and returns the exit status. A failure is
// thrown as CommandError, a command line it cannot take as UsageError (see CommandFiles.h);
// main prints either as one line.
using CommandFunction = int (*)(std::span<const std::string_view> args);

struct Command {
    std::string_view Name;
    std::string_view Arguments; // as the usage line shows them
    std::string_view Summary;   // one line for the list of commands
    std::string_view Details;   // what `ymtool NAME --help` adds: what it does, its options
    CommandFunction Run;
};

// The commands, in the order the help lists them.
std::span<const Command> commands();

int runUnpack(std::span<const std::string_view> args);
int runPack(std::span<const std::string_view> args);
int runInfo(std::span<const std::string_view> args);
int runRender(std::span<const std::string_view> args);
int runPlay(std::span<const std::string_view> args);

} // namespace kvadron::ymtool
