#include "formats/Bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kvadron::testing {
namespace {

TEST(BytesTest, NumbersGoInAndComeOutInTheirOrder) {
    std::vector<std::uint8_t> out;
    appendLe16(out, 0x1234);
    appendLe32(out, 0x89ABCDEF);
    appendBe16(out, 0x1234);
    appendBe32(out, 0x89ABCDEF);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x12, 0x34, 0x89,
                                              0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(loadLe16(out.data()), 0x1234);
    EXPECT_EQ(loadLe32(out.data() + 2), 0x89ABCDEFu);
    EXPECT_EQ(loadBe16(out.data() + 6), 0x1234);
    EXPECT_EQ(loadBe32(out.data() + 8), 0x89ABCDEFu);

    std::array<std::uint8_t, 6> stored{};
    storeBe16(stored.data(), 0xFEDC);
    storeBe32(stored.data() + 2, 0x01020304);
    EXPECT_EQ(stored, (std::array<std::uint8_t, 6>{0xFE, 0xDC, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(loadBe64(std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}.data()),
              0x0102030405060708u);
}

// A char container's signed bytes read as the unsigned bytes they stand for.
TEST(BytesTest, SignedCharactersReadAsBytes) {
    std::string text;
    appendLe32(text, 0xFF80FF80);
    EXPECT_EQ(text, std::string("\x80\xFF\x80\xFF", 4));
    EXPECT_EQ(loadLe32(text.data()), 0xFF80FF80u);
    EXPECT_EQ(loadBe16(text.data()), 0x80FF);
}

} // namespace
} // namespace kvadron::testing
