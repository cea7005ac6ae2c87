// ymtool pack INPUT ARCHIVE: packs a file into a one-member "-lh5-" archive named after it.
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"

#include "tools/lhapack/LhaPack.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace kvadron::ymtool {

namespace {

// The file's modification time as an MS-DOS date and time (local time, two-second steps).
std::uint32_t dosTimeOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return lhapack::PackOptions{}.dosTime;
    }
    const std::time_t seconds = status.st_mtime;
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80 || local.tm_year > 207) {
        return lhapack::PackOptions{}.dosTime;
    }
    const auto date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) |
                                                 ((local.tm_mon + 1) << 5) | local.tm_mday);
    const auto time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                                 (local.tm_sec / 2));
    return (date << 16) | time;
}

} // namespace

int runPack(std::span<const std::string_view> args) {
    expectArguments(args, 2, "pack INPUT ARCHIVE");
    const std::string input(args[0]);
    const std::string archive(args[1]);
    const std::vector<std::uint8_t> data = readWholeFile(input);
    const std::string name = std::filesystem::path(input).filename().string();
    lhapack::PackOptions options;
    options.dosTime = dosTimeOf(input);
    std::vector<std::uint8_t> packed;
    try {
        packed = lhapack::packLh5Archive(data, name, options);
    } catch (const std::length_error& error) {
        throw CommandError(input + ": " + error.what());
    }
    writeWholeFile(archive, packed);
    return 0;
}

} // namespace kvadron::ymtool
