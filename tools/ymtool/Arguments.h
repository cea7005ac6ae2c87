#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::ymtool {

// An option a command knows: a flag, or one that takes the next argument as its value.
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
};

// Throws UsageError for an option not in `known`, or one that lacks its value.
Arguments parseArguments(std::span<const std::string_view> args, std::span<const OptionSpec> known);

// Throws UsageError unless there are exactly `count` positionals.
void expectPositionals(const Arguments& arguments, std::size_t count);

// Whether the user asked for the command's help: "--help" or "-h" before any "--".
bool asksForHelp(std::span<const std::string_view> args);

} // namespace kvadron::ymtool
