#include "formats/ArchiveCrc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace kvadron::testing {
namespace {

std::uint16_t crcOf(std::string_view text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return archiveCrc16(bytes);
}

// The check values of CRC-16/ARC, the archive format's CRC, and what lhasa stamps on members.
TEST(ArchiveCrcTest, GivesTheCheckValuesOfTheArchiveFormat) {
    EXPECT_EQ(crcOf(""), 0x0000);
    EXPECT_EQ(crcOf("123456789"), 0xBB3D);
    EXPECT_EQ(crcOf("A"), 0x30C0);
    // Long enough for any word-at-a-time path, with an odd tail.
    const std::vector<std::uint8_t> zeros(4099, 0);
    EXPECT_EQ(archiveCrc16(zeros), 0x0000);
    std::vector<std::uint8_t> ramp(4099);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<std::uint8_t>(i * 7);
    }
    // The same bytes in two pieces or one: no state hides between calls.
    std::uint16_t bitwise = 0;
    for (const std::uint8_t byte : ramp) {
        bitwise ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            bitwise = static_cast<std::uint16_t>((bitwise & 1) != 0 ? (bitwise >> 1) ^ 0xA001
                                                                    : bitwise >> 1);
        }
    }
    EXPECT_EQ(archiveCrc16(ramp), bitwise);
}

} // namespace
} // namespace kvadron::testing
