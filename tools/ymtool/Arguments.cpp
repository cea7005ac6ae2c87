#include "tools/ymtool/Arguments.h"

#include "tools/ymtool/CommandFiles.h"

#include <algorithm>

namespace kvadron::ymtool {

namespace {

constexpr std::string_view EndOfOptions = "--";

bool isOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

} // namespace

Arguments parseArguments(std::span<const std::string_view> args,
                         std::span<const OptionSpec> known) {
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !isOption(arg)) {
            parsed.Positionals.emplace_back(arg);
            continue;
        }
        if (arg == EndOfOptions) {
            optionsEnded = true;
            continue;
        }
        const auto spec = std::find_if(known.begin(), known.end(),
                                       [arg](const OptionSpec& s) { return s.Name == arg; });
        if (spec == known.end()) {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
        std::string value;
        if (spec->TakesValue) {
            if (i + 1 == args.size()) {
                throw UsageError(std::string(arg) + " needs a value");
            }
            value = args[++i];
        }
        parsed.Options[std::string(arg)] = std::move(value);
    }
    return parsed;
}

void expectPositionals(const Arguments& arguments, std::size_t count) {
    const std::size_t given = arguments.Positionals.size();
    if (given < count) {
        throw UsageError(given == 0 ? "missing arguments" : "too few arguments");
    }
    if (given > count) {
        throw UsageError("too many arguments ('" + arguments.Positionals[count] +
                         "' is one more than the command takes)");
    }
}

bool asksForHelp(std::span<const std::string_view> args) {
    for (const std::string_view arg : args) {
        if (arg == EndOfOptions) {
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

} // namespace kvadron::ymtool
