#pragma once

#include <cstdint>
#include <span>

namespace kvadron::tilesheet {

// CRC-32 as PNG chunks carry it (reflected polynomial 0xEDB88320). Pass the previous result
// as `crc` to continue over more bytes.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Adler-32 as the zlib stream inside a PNG ends with it.
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

} // namespace kvadron::tilesheet
