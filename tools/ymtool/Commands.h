#pragma once

#include <span>
#include <string_view>

namespace kvadron::ymtool {

// Every command takes the arguments after its name and returns the exit status. A failure is
// thrown as CommandError (see CommandFiles.h); main prints it as one line.
using CommandFunction = int (*)(std::span<const std::string_view> args);

struct Command {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    CommandFunction run;
};

int runUnpack(std::span<const std::string_view> args);
int runPack(std::span<const std::string_view> args);
int runInfo(std::span<const std::string_view> args);
int runRender(std::span<const std::string_view> args);
int runPlay(std::span<const std::string_view> args);

} // namespace kvadron::ymtool
