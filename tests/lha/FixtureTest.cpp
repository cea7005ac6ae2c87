// Archives made by jlha with header levels 0, 1 (with an extended header) and 2 unpack to
// what lhasa unpacks from them. Only level 0 starts its data right after the base header.
#include "player/CYmDecruncher.h"
#include "tests/lha/LhaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kvadron::lhatest {
namespace {

const std::string fixtures = KVADRON_LHA_FIXTURES;

class JlhaFixture : public ::testing::TestWithParam<int> {};

TEST_P(JlhaFixture, UnpacksLikeLhasa) {
    const std::string level = std::to_string(GetParam());
    const auto decruncher = std::make_unique<CYmDecruncher>();
    ASSERT_TRUE(decruncher->Unpack(fixtures + "/level" + level + ".lzh"))
        << static_cast<int>(decruncher->refusal());
    EXPECT_EQ(decruncher->memberHeader()[20], GetParam());
    const auto bytes = decruncher->unpackedBytes();
    const std::vector<std::uint8_t> expected = readFile(fixtures + "/level" + level + ".expected");
    EXPECT_EQ(decruncher->unpackedSize(), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(HeaderLevels, JlhaFixture, ::testing::Values(0, 1, 2));

} // namespace
} // namespace kvadron::lhatest
