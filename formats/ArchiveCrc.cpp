#include "formats/ArchiveCrc.h"

#include <array>
#include <cstddef>

namespace kvadron {

// Eight bytes per step through eight tables, since a byte at a time costs more than decoding.
std::uint16_t archiveCrc16(std::span<const std::uint8_t> data) {
    static constexpr auto tables = [] {
        std::array<std::array<std::uint16_t, 256>, 8> t{};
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
    unsigned crc = 0;
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    for (; n >= 8; n -= 8, p += 8) {
        crc = tables[7][(p[0] ^ crc) & 0xFF] ^ tables[6][(p[1] ^ (crc >> 8)) & 0xFF] ^
              tables[5][p[2]] ^ tables[4][p[3]] ^ tables[3][p[4]] ^ tables[2][p[5]] ^
              tables[1][p[6]] ^ tables[0][p[7]];
    }
    for (; n > 0; --n, ++p) {
        crc = tables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    }
    return static_cast<std::uint16_t>(crc);
}

} // namespace kvadron
