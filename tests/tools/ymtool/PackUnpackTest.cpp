// ymtool pack and unpack as a user runs them: status 0 and the same bytes back, or status 1
// with one line on standard error that names the file and what is wrong with it (2 for a
// command line it cannot take).
#include "tests/support/FileBytes.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempFolder.h"
#include "tests/support/YmtoolProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

struct Outcome {
    int status;
    std::string errors;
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
        const int status = testing::runYmtool(args, {}, "/dev/null", dir / "errors.txt");
        return {status, testing::readBytes(dir / "errors.txt")};
    }

    testing::TempFolder dir;
};

TEST_F(Ymtool, PacksAndUnpacksAFile) {
    const std::vector<std::uint8_t> song = ymLikeSong(2000);
    const std::string input = dir.write("song.ym", song);
    EXPECT_EQ(ymtool({"pack", input, dir / "song.lzh"}).status, 0);
    EXPECT_EQ(ymtool({"unpack", dir / "song.lzh", dir / "out.ym"}).status, 0);
    EXPECT_EQ(testing::readByteVector(dir / "out.ym"), song);
}

TEST_F(Ymtool, FailsWithOneLineNamingTheFile) {
    const std::string plain = dir.write("plain.ym", ymLikeSong(10));
    const std::vector<std::vector<std::string>> failures{
        {"unpack", dir / "missing.lzh", dir / "out"},
        {"unpack", plain, dir / "out"},
        {"pack", dir / "missing.ym", dir / "out.lzh"},
        {"pack", plain, dir / "no-such-folder/out.lzh"},
    };
    for (const auto& args : failures) {
        const Outcome outcome = ymtool(args);
        EXPECT_EQ(outcome.status, 1) << args[1];
        ASSERT_FALSE(outcome.errors.empty()) << args[1];
        EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
        const std::string& named = args[0] == "pack" && args[1] == plain ? args[2] : args[1];
        EXPECT_NE(outcome.errors.find(named), std::string::npos) << outcome.errors;
    }
    // A command line the tool cannot take is a usage error, not a failure.
    EXPECT_EQ(ymtool({"unpack"}).status, 2);
    EXPECT_EQ(ymtool({"no-such-command"}).status, 2);
    EXPECT_EQ(ymtool({"--help"}).status, 0);
}

} // namespace
} // namespace kvadron::lhatest
