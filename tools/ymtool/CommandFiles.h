#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvadron::ymtool {

// A failure that ends a command; its text is one line saying what is wrong with which file.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Throws CommandError unless args has exactly `count` entries.
void expectArguments(std::span<const std::string_view> args, std::size_t count,
                     std::string_view usage);

// Keeps `arg` as a positional argument, or refuses it as an option the command does not know
// ("-" alone names standard input or output).
void keepPositional(std::vector<std::string_view>& positional, std::string_view arg,
                    std::string_view usage);

} // namespace kvadron::ymtool
