#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhatest {

// A one-member archive around a packed stream made by hand: level-0 header with the given
// sizes and CRC, then the stream.
std::vector<std::uint8_t> archiveOfStream(std::span<const std::uint8_t> stream,
                                          std::uint32_t originalSize, std::uint16_t crc);

// Files this process has open (to see that every path out of Unpack closes its file).
std::size_t openFileCount();

} // namespace kvadron::lhatest
