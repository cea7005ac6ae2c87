// Debian's lhasa, an independent unpacker, accepts our archives and unpacks the same bytes.
// Skipped where lhasa is not installed.
#include "tests/support/FileBytes.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempFolder.h"
#include "tools/lhapack/LhaPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::lhatest {
namespace {

// Each input is packed under its own member name into one shared temporary folder, checked with
// lhasa's test command, then extracted into a folder of its own, where the member is read back and
// compared. Numbering archives, members and output folders by the input's index keeps one input's
// files from standing in for another's.
std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string numbered(std::string_view stem, std::size_t i, std::string_view suffix) {
    std::string name(stem);
    name += std::to_string(i);
    name += suffix;
    return name;
}

TEST(Lhasa, TestsAndExtractsOurArchives) {
    if (!haveLhasa()) {
        GTEST_SKIP() << "lhasa is not installed";
    }
    // The joined input holds zeros from offset 8000 to 8700, so that run crosses offset 8192. The
    // 70000 random bytes need more than one block.
    const std::vector<std::vector<std::uint8_t>> inputs{
        {},
        {0x42},
        proseText(8192),
        concat(randomBytes(8000), std::vector<std::uint8_t>(700, 0)),
        randomBytes(70000),
        ymLikeSong(3000),
        std::vector<std::uint8_t>(100000, 0xAA),
    };
    testing::TempFolder dir;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string name = numbered("member", i, ".bin");
        const std::string archive =
            dir.write(numbered("a", i, ".lzh"), lhapack::packLh5Archive(inputs[i], name));
        EXPECT_EQ(lhasa({"t", archive}), 0) << name;
        const std::string out = dir / numbered("out", i, "");
        std::filesystem::create_directory(out);
        // The w= option names the folder to extract into. A failure here ends the whole test,
        // while a failed check above is only recorded.
        ASSERT_EQ(lhasa({std::string("xqw=").append(out), archive}), 0) << name;
        EXPECT_EQ(testing::readByteVector(std::filesystem::path(out) / name), inputs[i]) << name;
    }
}

} // namespace
} // namespace kvadron::lhatest
