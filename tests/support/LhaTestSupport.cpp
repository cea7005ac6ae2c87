#include "tests/support/LhaTestSupport.h"

#include "tools/lhapack/HeaderWriter.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kvadron::lhatest {

std::vector<std::uint8_t> archiveOfStream(std::span<const std::uint8_t> stream,
                                          std::uint32_t originalSize, std::uint16_t crc) {
    std::vector<std::uint8_t> archive = lhapack::level0Header(
        {"hand.bin", static_cast<std::uint32_t>(stream.size()), originalSize, crc, 0x00210000});
    archive.insert(archive.end(), stream.begin(), stream.end());
    archive.push_back(0);
    return archive;
}

void singleSymbolBlock(lhapack::BitWriter& out, std::uint32_t count, std::uint32_t charSymbol,
                       std::uint32_t positionSymbol) {
    out.write(count, 16);
    out.write(0, 5); // pre-code: no lengths,
    out.write(0, 5); // its one symbol
    out.write(0, 9); // character/length code: no lengths,
    out.write(charSymbol, 9);
    out.write(0, 4); // position code: no lengths,
    out.write(positionSymbol, 4);
}

std::size_t openFileCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

bool haveLhasa() {
    return std::filesystem::exists("/usr/bin/lhasa");
}

int lhasa(std::initializer_list<std::string_view> args) {
    std::string command = "lhasa";
    for (const std::string_view arg : args) {
        command += " '";
        command += arg;
        command += '\'';
    }
    command += " >/dev/null 2>&1";
    return std::system(command.c_str());
}

} // namespace kvadron::lhatest
