// ymtool pack and unpack as a user runs them: status 0 and the same bytes back, or status 1
// with one line on standard error that names the file and what is wrong with it (2 for a
// command line it cannot take). Pack refuses what unpack would refuse.
#include "tests/support/FileBytes.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempFolder.h"
#include "tests/support/YmtoolProcess.h"

#include "formats/LhaHeader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

struct Outcome {
    int Status;
    std::string Errors;
};

class Ymtool : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(testing::ymtoolPath())) {
            GTEST_SKIP() << "ymtool is not built next to the tests";
        }
    }

    // Runs ymtool with its standard output thrown away; returns what it wrote to standard error.
    Outcome ymtool(const std::vector<std::string>& args) const {
        const int status = testing::runYmtool(args, {}, "/dev/null", Dir / "errors.txt");
        return {status, testing::readBytes(Dir / "errors.txt")};
    }

    testing::TempFolder Dir;
};

TEST_F(Ymtool, PacksAndUnpacksAFile) {
    const std::vector<std::uint8_t> song = ymLikeSong(2000);
    const std::string input = Dir.write("song.ym", song);
    EXPECT_EQ(ymtool({"pack", input, Dir / "song.lzh"}).Status, 0);
    EXPECT_EQ(ymtool({"unpack", Dir / "song.lzh", Dir / "out.ym"}).Status, 0);
    EXPECT_EQ(testing::readByteVector(Dir / "out.ym"), song);
}

// A file of `size` zero bytes that takes no room on disk and no time to make.
std::string sparseZeros(const testing::TempFolder& dir, const char* name, std::uintmax_t size) {
    const std::string path = dir.write(name, std::string_view{});
    std::filesystem::resize_file(path, size);
    return path;
}

bool holdsZeros(const std::string& path, std::uintmax_t size) {
    if (std::filesystem::file_size(path) != size) {
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    const std::vector<char> zeros(std::size_t{1} << 20);
    std::vector<char> chunk(zeros.size());
    while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get())) {
        if (std::memcmp(chunk.data(), zeros.data(), got) != 0) {
            return false;
        }
    }
    return true;
}

// Zeros pack to a few hundred bytes for any size; the packer takes what the unpacker takes,
// up to 256 MiB unpacked, and refuses more by the input's size before it reads it, leaving no
// archive behind.
TEST_F(Ymtool, PacksUpToTheCapAndRefusesMoreWithNothingWritten) {
    constexpr std::uintmax_t Cap = MaxUnpackedBytes;
    struct CapCase {
        const char* Name;
        std::uintmax_t Size;
        bool Packs;
    };
    for (const CapCase& c : {CapCase{"two_mebibytes", std::uintmax_t{2} << 20, true},
                             CapCase{"the_cap", Cap, true}, CapCase{"a_byte_over", Cap + 1, false},
                             CapCase{"three_hundred_megabytes", 300'000'000, false}}) {
        SCOPED_TRACE(c.Name);
        const testing::TempFolder dir;
        const std::string input = sparseZeros(dir, "zeros.bin", c.Size);
        const std::string archive = dir / "zeros.lzh";
        const Outcome packed = ymtool({"pack", input, archive});
        if (!c.Packs) {
            EXPECT_EQ(packed.Status, 1);
            EXPECT_NE(packed.Errors.find("zeros.bin: larger than 256 MiB unpacked"),
                      std::string::npos)
                << packed.Errors;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
                << "only the input is left";
            continue;
        }
        ASSERT_EQ(packed.Status, 0) << packed.Errors;
        EXPECT_LT(std::filesystem::file_size(archive), 1024u);
        // Into a file as standard output: the bytes, without the wait for the disk.
        const int unpacked =
            testing::runYmtool({"unpack", archive, "-"}, {}, dir / "out.bin", Dir / "errors.txt");
        ASSERT_EQ(unpacked, 0) << testing::readBytes(Dir / "errors.txt");
        EXPECT_TRUE(holdsZeros(dir / "out.bin", c.Size));
    }
}

TEST_F(Ymtool, FailsWithOneLineNamingTheFile) {
    const std::string plain = Dir.write("plain.ym", ymLikeSong(10));
    const std::vector<std::vector<std::string>> failures{
        {"unpack", Dir / "missing.lzh", Dir / "out"},
        {"unpack", plain, Dir / "out"},
        {"pack", Dir / "missing.ym", Dir / "out.lzh"},
        {"pack", plain, Dir / "no-such-folder/out.lzh"},
    };
    for (const auto& args : failures) {
        const Outcome outcome = ymtool(args);
        EXPECT_EQ(outcome.Status, 1) << args[1];
        ASSERT_FALSE(outcome.Errors.empty()) << args[1];
        EXPECT_EQ(outcome.Errors.find('\n'), outcome.Errors.size() - 1) << outcome.Errors;
        const std::string& named = args[0] == "pack" && args[1] == plain ? args[2] : args[1];
        EXPECT_NE(outcome.Errors.find(named), std::string::npos) << outcome.Errors;
    }
    // A command line the tool cannot take is a usage error, not a failure.
    EXPECT_EQ(ymtool({"unpack"}).Status, 2);
    EXPECT_EQ(ymtool({"no-such-command"}).Status, 2);
    EXPECT_EQ(ymtool({"--help"}).Status, 0);
}

} // namespace
} // namespace kvadron::lhatest
