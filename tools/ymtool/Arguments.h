#pragma once

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::ymtool {

// An option a command knows: a flag, or one that takes a value, as the next argument or after
// an equals sign ("--seconds 3" or "--seconds=3").
struct OptionSpec {
    std::string_view Name;
    bool TakesValue = false;
};

// A command's arguments sorted out: options (the last value of each wins) and positionals in
// their order. "-" alone is a positional (standard input or output); after "--" everything is.
struct Arguments {
    std::map<std::string, std::string, std::less<>> Options;
    std::vector<std::string> Positionals;

    bool has(std::string_view name) const { return Options.contains(name); }
    // The value of an option that was given.
    const std::string& value(std::string_view name) const { return Options.find(name)->second; }
};

// Whether an argument is written as an option: a dash and something after it.
bool isOption(std::string_view arg);

// Throws UsageError for an option not in `known`, one that lacks its value, and a flag given
// a value.
Arguments parseArguments(std::span<const std::string_view> args, std::span<const OptionSpec> known);

// Throws UsageError unless there is one positional for each of `names` (as the usage line
// shows them), saying which are missing or which one is too many.
void expectPositionals(const Arguments& arguments, std::initializer_list<std::string_view> names);

// Whether the user asked for the command's help: "--help" or "-h" before any "--".
bool asksForHelp(std::span<const std::string_view> args);

} // namespace kvadron::ymtool
