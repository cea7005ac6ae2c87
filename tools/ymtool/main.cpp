// ymtool COMMAND ARGS...: the project's archive and song tool.
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"

#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using kvadron::ymtool::Command;

constexpr std::array commands{
    Command{"unpack", "ARCHIVE OUTPUT", "unpack the first member of an -lh5- archive",
            kvadron::ymtool::runUnpack},
    Command{"pack", "INPUT ARCHIVE", "pack a file into a one-member -lh5- archive",
            kvadron::ymtool::runPack},
    Command{"info", "SONG", "show what the player reads from a song", kvadron::ymtool::runInfo},
    Command{"render", "SONG OUTPUT.wav [options]",
            "play a song into a WAV file (--seconds N --loop --mono --8bit --no-oversampling)",
            kvadron::ymtool::runRender},
    Command{"play", "SONG [--loop]",
            "play a song on the sound card until it ends or Ctrl+C stops it",
            kvadron::ymtool::runPlay},
};

void printHelp(std::FILE* to) {
    std::fputs("usage: ymtool COMMAND ARGUMENTS...\n\ncommands:\n", to);
    for (const Command& command : commands) {
        const std::string head = std::string(command.name) + " " + std::string(command.arguments);
        std::fprintf(to, "  %-28s %.*s\n", head.c_str(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp(stderr);
        return 1;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(stdout);
        return 0;
    }
    for (const Command& command : commands) {
        if (command.name != args[0]) {
            continue;
        }
        try {
            return command.run(std::span(args).subspan(1));
        } catch (const kvadron::ymtool::CommandError& error) {
            std::fprintf(stderr, "ymtool %s: %s\n", argv[1], error.what());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "ymtool %s: %s\n", argv[1], error.what());
        }
        return 1;
    }
    std::fprintf(stderr, "ymtool: unknown command '%s' (see ymtool --help)\n", argv[1]);
    return 1;
}
