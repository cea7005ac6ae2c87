// ymtool COMMAND ARGS...: the project's archive and song tool. Exit status 0 when done, 1 when
// a command fails, 2 for a command line it cannot take.
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/FileReason.h"

#include <kvadron/Version.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using kvadron::ymtool::Command;

constexpr int Failed = 1;
constexpr int UsageRefused = 2;

constexpr std::string_view Conventions =
    "A FILE of - is standard input where it is read and standard output where it is\n"
    "written. Exit status: 0 done, 1 failed, 2 wrong command line.\n";

void print(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
}

// Help and version text that did not reach standard output (a full disk, a closed pipe) is a
// failed output like any other: one line, and status 1 instead of 0.
int afterPrinting(const std::string& prefix) {
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    print(stderr, prefix + kvadron::ymtool::displayName("-", true) + ": " +
                      kvadron::ymtool::fileReason(errno != 0 ? errno : EIO) + "\n");
    return Failed;
}

std::string usageLine(const Command& command) {
    return "usage: ymtool " + std::string(command.Name) + " " + std::string(command.Arguments) +
           "\n";
}

void printHelp(std::FILE* to) {
    print(to, "usage: ymtool COMMAND ARGUMENTS...\n"
              "       ymtool COMMAND --help, or ymtool help COMMAND\n"
              "       ymtool --version\n\ncommands:\n");
    for (const Command& command : kvadron::ymtool::commands()) {
        const std::string head = std::string(command.Name) + " " + std::string(command.Arguments);
        std::fprintf(to, "  %-34s %.*s\n", head.c_str(), static_cast<int>(command.Summary.size()),
                     command.Summary.data());
    }
    print(to, "\n");
    print(to, Conventions);
}

void printCommandHelp(const Command& command) {
    print(stdout, usageLine(command));
    print(stdout, "\n");
    print(stdout, command.Details);
    print(stdout, "\n");
    print(stdout, Conventions);
}

int runCommand(const Command& command, std::span<const std::string_view> args) {
    const std::string prefix = "ymtool " + std::string(command.Name) + ": ";
    if (kvadron::ymtool::asksForHelp(args)) {
        printCommandHelp(command);
        return afterPrinting(prefix);
    }
    try {
        return command.Run(args);
    } catch (const kvadron::ymtool::UsageError& error) {
        print(stderr, prefix + error.what() + "\n" + usageLine(command) + "(see ymtool " +
                          std::string(command.Name) + " --help)\n");
        return UsageRefused;
    } catch (const std::exception& error) {
        print(stderr, prefix + error.what() + "\n");
    }
    return Failed;
}

const Command* findCommand(std::string_view name) {
    for (const Command& command : kvadron::ymtool::commands()) {
        if (command.Name == name) {
            return &command;
        }
    }
    return nullptr;
}

int refuse(const std::string& what) {
    print(stderr, "ymtool: " + what + "\n(see ymtool --help for the commands)\n");
    return UsageRefused;
}

// "ymtool help" alone lists the commands; "ymtool help COMMAND" is "ymtool COMMAND --help".
int runHelp(std::span<const std::string_view> args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        printHelp(stdout);
        return afterPrinting("ymtool: ");
    }
    if (args.size() > 1) {
        return refuse("too many arguments ('" + std::string(args[1]) +
                      "' is one more than help takes)");
    }
    const Command* command = findCommand(args[0]);
    if (command == nullptr) {
        return refuse("unknown command '" + std::string(args[0]) + "'");
    }
    printCommandHelp(*command);
    return afterPrinting("ymtool " + std::string(command->Name) + ": ");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        printHelp(stderr);
        return UsageRefused;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printHelp(stdout);
        return afterPrinting("ymtool: ");
    }
    if (args[0] == "help") {
        return runHelp(std::span(args).subspan(1));
    }
    if (args[0] == "--version") {
        print(stdout, "ymtool " + std::string(kvadron::Version) + "\n");
        return afterPrinting("ymtool: ");
    }
    if (const Command* command = findCommand(args[0])) {
        return runCommand(*command, std::span(args).subspan(1));
    }
    // An option before any command is a mistyped one (--verison), not a command.
    if (kvadron::ymtool::isOption(args[0])) {
        return refuse("unknown option '" + std::string(args[0]) + "'");
    }
    return refuse("unknown command '" + std::string(args[0]) + "'");
}
