/*
 * Gives the archive tests their surroundings: a temporary folder that goes away with its object,
 * binary file helpers that throw std::runtime_error, a hand-built archive and a count of open
 * files.
 */
#include "tests/lha/LhaTestSupport.h"

#include "tools/lhapack/HeaderWriter.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kvadron::lhatest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvadron-lha-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    root_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::path(std::string_view name) const {
    return (root_ / name).string();
}

std::string TempDir::write(std::string_view name, std::span<const std::uint8_t> bytes) const {
    const std::string file = path(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed, so this check covers that case too.
    if (!out) {
        throw std::runtime_error("cannot write " + file);
    }
    return file;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> archiveOfStream(std::span<const std::uint8_t> stream,
                                          std::uint32_t originalSize, std::uint16_t crc) {
    // originalSize and crc go in unchecked, so a caller can pass values that do not match the
    // stream.
    std::vector<std::uint8_t> archive = lhapack::level0Header(
        {"hand.bin", static_cast<std::uint32_t>(stream.size()), originalSize, crc, 0x00210000});
    archive.insert(archive.end(), stream.begin(), stream.end());
    // A zero where the next header's size would stand ends the archive.
    archive.push_back(0);
    return archive;
}

// The iterator's own descriptor is counted too, so only the difference between two calls means
// anything.
std::size_t openFileCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

} // namespace kvadron::lhatest
