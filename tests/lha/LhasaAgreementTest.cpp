// Debian's lhasa, an independent unpacker, accepts our archives and unpacks the same bytes, and
// reads the hand-made level-3 and OS-9/68k fixtures as we do. Skipped where lhasa is not
// installed.
#include "player/CYmDecruncher.h"
#include "tests/lha/LhaTestSupport.h"
#include "tests/lha/SampleData.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tools/lhapack/LhaPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kvadron::lhatest {
namespace {

std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool haveLhasa() {
    return std::filesystem::exists("/usr/bin/lhasa");
}

// Runs lhasa with the arguments, each quoted, and returns its exit status.
int lhasa(std::initializer_list<std::string_view> args) {
    std::string command = "lhasa";
    for (const std::string_view arg : args) {
        command += " '";
        command += arg;
        command += '\'';
    }
    command += " >/dev/null 2>&1";
    return std::system(command.c_str());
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
        ASSERT_EQ(lhasa({std::string("xqw=").append(out), archive}), 0) << name;
        EXPECT_EQ(testing::readByteVector(std::filesystem::path(out) / name), inputs[i]) << name;
    }
}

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
