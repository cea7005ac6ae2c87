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
