#include "tools/ymtool/Arguments.h"

#include "tools/ymtool/CommandFiles.h"

#include <algorithm>

namespace kvadron::ymtool {

namespace {

constexpr std::string_view EndOfOptions = "--";
constexpr std::string_view LongPrefix = "--";

// "a", "a and b", "a, b and c"
std::string listed(std::span<const std::string_view> names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 < names.size() ? ", " : " and ";
        }
        text += names[i];
    }
    return text;
}

} // namespace

bool isOption(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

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
        // "--name=value": the value joined on, as GNU tools take it.
        const std::size_t equals =
            arg.starts_with(LongPrefix) ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const auto spec = std::find_if(known.begin(), known.end(),
                                       [name](const OptionSpec& s) { return s.Name == name; });
        if (spec == known.end()) {
            throw UsageError("unknown option '" + std::string(name) + "'");
        }
        std::string value;
        if (equals != std::string_view::npos) {
            if (!spec->TakesValue) {
                throw UsageError(std::string(name) + " takes no value");
            }
            value = arg.substr(equals + 1);
        } else if (spec->TakesValue) {
            if (i + 1 == args.size()) {
                throw UsageError(std::string(name) + " needs a value");
            }
            value = args[++i];
        }
        parsed.Options[std::string(name)] = std::move(value);
    }
    return parsed;
}

void expectPositionals(const Arguments& arguments, std::initializer_list<std::string_view> names) {
    const std::size_t given = arguments.Positionals.size();
    const std::span<const std::string_view> all(names.begin(), names.size());
    if (given < all.size()) {
        throw UsageError("missing " + listed(all.subspan(given)));
    }
    if (given > all.size()) {
        throw UsageError("too many arguments ('" + arguments.Positionals[all.size()] +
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
