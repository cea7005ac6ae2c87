// Archives made by jlha with header levels 0, 1 (with an extended header) and 2, and jlha's
// stream under a level-3 header and under the short level-2 header of LHA for OS-9/68k, unpack
// to what lhasa unpacks from them, from the file and from memory alike. Only level 0 starts its
// data right after the base header.
#include "player/CYmDecruncher.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LhaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kvadron::lhatest {
namespace {

const std::string Fixtures = KVADRON_LHA_FIXTURES;

struct Fixture {
    std::string Name;
    int Level;
};

class ArchiveFixture : public ::testing::TestWithParam<Fixture> {
protected:
    void expectUnpackedAsLhasa(const CYmDecruncher& decruncher) const {
        EXPECT_EQ(decruncher.memberHeader()[LevelAt], GetParam().Level);
        const auto bytes = decruncher.unpackedBytes();
        const std::vector<std::uint8_t> expected =
            testing::readByteVector(Fixtures + "/" + GetParam().Name + ".expected");
        EXPECT_EQ(decruncher.unpackedSize(), static_cast<std::int32_t>(expected.size()));
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
    }

    std::string archivePath() const { return Fixtures + "/" + GetParam().Name + ".lzh"; }
};

TEST_P(ArchiveFixture, UnpacksLikeLhasa) {
    const auto decruncher = std::make_unique<CYmDecruncher>();
    ASSERT_TRUE(decruncher->Unpack(archivePath())) << static_cast<int>(decruncher->refusal());
    expectUnpackedAsLhasa(*decruncher);
}

TEST_P(ArchiveFixture, UnpacksLikeLhasaFromMemory) {
    const auto decruncher = std::make_unique<CYmDecruncher>();
    const std::vector<std::uint8_t> archive = testing::readByteVector(archivePath());
    ASSERT_TRUE(decruncher->Unpack(archive)) << static_cast<int>(decruncher->refusal());
    expectUnpackedAsLhasa(*decruncher);
}

INSTANTIATE_TEST_SUITE_P(HeaderLevels, ArchiveFixture,
                         ::testing::Values(Fixture{"level0", 0}, Fixture{"level1", 1},
                                           Fixture{"level2", 2}, Fixture{"level3", 3},
                                           Fixture{"level2_os9", 2}),
                         [](const auto& param) { return param.param.Name; });

} // namespace
} // namespace kvadron::lhatest
