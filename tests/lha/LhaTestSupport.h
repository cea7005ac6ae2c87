#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::lhatest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(std::string_view name) const;
    // Writes bytes to a file of the folder and returns its path.
    std::string write(std::string_view name, std::span<const std::uint8_t> bytes) const;

private:
    std::filesystem::path root_;
};

std::vector<std::uint8_t> readFile(const std::string& path);

// A one-member archive around a packed stream made by hand: level-0 header with the given
// sizes and CRC, then the stream.
std::vector<std::uint8_t> archiveOfStream(std::span<const std::uint8_t> stream,
                                          std::uint32_t originalSize, std::uint16_t crc);

// Files this process has open (to see that every path out of Unpack closes its file).
std::size_t openFileCount();

} // namespace kvadron::lhatest
