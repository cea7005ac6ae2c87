// ymtool pack INPUT ARCHIVE [--name NAME]: packs a file into a one-member "-lh5-" archive.
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/OutputFile.h"

#include "formats/LhaHeader.h"
#include "player/UnpackRefusal.h"
#include "tools/lhapack/LhaPack.h"

#include <sys/stat.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace kvadron::ymtool {

namespace {

constexpr std::array Options{OptionSpec{"--name", true}};

// A member packed from standard input into standard output has no file to be named after.
constexpr std::string_view StreamMemberName = "stdin";

// A time as an MS-DOS date and time (local time, two-second steps); nothing outside the years
// 1980 to 2107 that the format counts.
std::optional<std::uint32_t> dosTimeOf(std::time_t seconds) {
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80 || local.tm_year > 207) {
        return std::nullopt;
    }
    const auto date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) |
                                                 ((local.tm_mon + 1) << 5) | local.tm_mday);
    const auto time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                                 (local.tm_sec / 2));
    return (date << 16) | time;
}

// The input file's modification time, or now for standard input.
std::uint32_t memberTime(std::string_view input) {
    std::time_t seconds = std::time(nullptr);
    if (input != "-") {
        struct stat status {};
        if (::stat(std::string(input).c_str(), &status) != 0) {
            return lhapack::PackOptions{}.DosTime;
        }
        seconds = status.st_mtime;
    }
    return dosTimeOf(seconds).value_or(lhapack::PackOptions{}.DosTime);
}

// Refuses an input that unpacks to more than the unpacker takes, so that no archive is made
// that the player would refuse.
void checkUnpackedSize(const InputFile& input, std::uint64_t size) {
    if (size > MaxUnpackedBytes) {
        throw CommandError(input.name() + ": " + overCapText());
    }
}

std::string memberName(const Arguments& arguments) {
    if (arguments.has("--name")) {
        return arguments.Options.find("--name")->second;
    }
    const std::string& input = arguments.Positionals[0];
    const std::string& archive = arguments.Positionals[1];
    const std::string& named = input != "-" ? input : archive;
    if (named == "-") {
        return std::string(StreamMemberName);
    }
    return std::filesystem::path(named).filename().string();
}

} // namespace

int runPack(std::span<const std::string_view> args) {
    const Arguments arguments = parseArguments(args, Options);
    expectPositionals(arguments, {"INPUT", "ARCHIVE"});
    const std::string name = memberName(arguments);
    if (name.empty()) {
        throw UsageError("the member needs a name (give --name)");
    }
    if (name.size() > MaxLevel01NameSize) {
        const std::string tooLong = "longer than " + std::to_string(MaxLevel01NameSize) +
                                    " bytes, which a member header cannot hold";
        if (arguments.has("--name")) {
            throw UsageError("--name: " + tooLong);
        }
        throw CommandError(arguments.Positionals[0] + ": its name is " + tooLong +
                           " (give a shorter --name)");
    }
    InputFile input(arguments.Positionals[0]);
    if (input.identity()) {
        // A regular file is refused by its size, before it is read or any output is made.
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(arguments.Positionals[0], unknown);
        if (!unknown) {
            checkUnpackedSize(input, size);
        }
    }
    const std::array inputs{&input};
    OutputFile archive(arguments.Positionals[1], std::span<const InputFile* const>(inputs));
    const std::vector<std::uint8_t> data = input.readAll();
    // A pipe tells its size only once read: the output prepared for it goes unwritten.
    checkUnpackedSize(input, data.size());
    lhapack::PackOptions options;
    options.DosTime = memberTime(arguments.Positionals[0]);
    std::vector<std::uint8_t> packed;
    try {
        packed = lhapack::packLh5Archive(data, name, options);
    } catch (const std::length_error& error) {
        throw CommandError(input.name() + ": " + error.what());
    }
    archive.write(packed);
    archive.commit();
    return 0;
}

} // namespace kvadron::ymtool
