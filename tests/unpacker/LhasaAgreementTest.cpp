// Debian's lhasa, an independent unpacker, reads the hand-made level-3 and OS-9/68k fixtures as
// we do. Skipped where lhasa is not installed.
#include "player/CYmDecruncher.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

// jlha writes neither header, so these archives are made by hand (fixtures/make-fixtures.sh):
// lhasa must read them to the member that we read from them.
TEST(Lhasa, ReadsOurHandMadeHeadersAsWeDo) {
    if (!haveLhasa()) {
        GTEST_SKIP() << "lhasa is not installed";
    }
    const std::string fixtures = KVADRON_LHA_FIXTURES;
    testing::TempFolder dir;
    for (const std::string name : {"level3", "level2_os9"}) {
        const std::string archive = fixtures + "/" + name + ".lzh";
        const std::string out = dir / name;
        std::filesystem::create_directory(out);
        ASSERT_EQ(lhasa({std::string("xqw=").append(out), archive}), 0) << name;
        const auto decruncher = std::make_unique<CYmDecruncher>();
        ASSERT_TRUE(decruncher->Unpack(archive)) << name;
        const auto ours = decruncher->unpackedBytes();
        EXPECT_EQ(testing::readByteVector(std::filesystem::path(out) / "member.txt"),
                  std::vector<std::uint8_t>(ours.begin(), ours.end()))
            << name;
    }
}

} // namespace
} // namespace kvadron::lhatest
