#include "formats/ArchiveCrc.h"

#include <array>
#include <cstddef>

namespace kvadron {

namespace {

// Sixteen bytes per step through sixteen tables: table k gives the CRC of a byte followed by k
// zero bytes, so the bytes of a step are looked up independently and only the first two wait
// for the CRC so far. A byte at a time would cost more than decoding the member.
constexpr std::size_t StepBytes = 16;

constexpr auto Tables = [] {
    std::array<std::array<std::uint16_t, 256>, StepBytes> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
        }
        t[0][i] = static_cast<std::uint16_t>(crc);
    }
    for (std::size_t k = 1; k < t.size(); ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
        }
    }
    return t;
}();

} // namespace

std::uint16_t archiveCrc16(std::span<const std::uint8_t> data) {
    unsigned crc = 0;
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    for (; n >= StepBytes; n -= StepBytes, p += StepBytes) {
        unsigned next = Tables[StepBytes - 1][(p[0] ^ crc) & 0xFF] ^
                        Tables[StepBytes - 2][(p[1] ^ (crc >> 8)) & 0xFF];
        for (std::size_t i = 2; i < StepBytes; ++i) {
            next ^= Tables[StepBytes - 1 - i][p[i]];
        }
        crc = next;
    }
    for (; n > 0; --n, ++p) {
        crc = Tables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    }
    return static_cast<std::uint16_t>(crc);
}

} // namespace kvadron
