/*
 * Computes a PNG's two checksums: the CRC with one lookup a byte in a table built at compile time,
 * Adler-32 with two running sums.
 */
#include "PngChecksums.h"

#include <array>

namespace kvadron::tilesheet {
namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t value = n;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1U) != 0 ? 0xEDB88320U ^ (value >> 1) : value >> 1;
        }
        table[n] = value;
    }
    return table;
}

constexpr auto CrcTable = makeCrcTable();

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // Undoes the complement of the previous result, so that a CRC can continue; the default 0
    // becomes all ones.
    crc = ~crc;
    for (const std::uint8_t byte : bytes) {
        crc = CrcTable[(crc ^ byte) & 0xFFU] ^ (crc >> 8);
    }
    return ~crc;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t Modulus = 65521;
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (const std::uint8_t byte : bytes) {
        // Reducing at each byte keeps both sums below 65521, so neither addition overflows. A
        // single byte 1 gives low 2 and high 2, hence 0x00020002.
        low = (low + byte) % Modulus;
        high = (high + low) % Modulus;
    }
    return (high << 16) | low;
}

} // namespace kvadron::tilesheet
