// ymtool pack and unpack as a user runs them: status 0 and the same bytes back, or status 1
// with one line on standard error that names the file and what is wrong with it.
#include "tests/lha/LhaTestSupport.h"
#include "tests/lha/SampleData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

// Runs the ymtool binary through a shell, once per case, and judges it by its exit status and by
// what it prints on standard error. ymtoolPath finds the binary from the environment, ymtool
// quotes the arguments, runs the command and fills an Outcome, and the fixture skips its tests
// when there is no binary to run. The files that the cases name lie under the fixture's temporary
// folder.
struct Outcome {
    int status;
    std::string errors;
};

std::string ymtoolPath() {
    const char* binary = std::getenv("KVADRON_BINARY_DIR");
    return binary == nullptr ? std::string()
                             : (std::filesystem::path(binary) / "bin/ymtool").string();
}

// Each argument goes to the shell in single quotes, so spaces in a path are kept, but an argument
// must not hold a single quote itself.
Outcome ymtool(const std::vector<std::string>& args) {
    std::string command = "'";
    command += ymtoolPath();
    command += '\'';
    for (const std::string& arg : args) {
        command += " '";
        command += arg;
        command += '\'';
    }
    // The order counts: standard error first takes over the pipe, then standard output goes to
    // /dev/null. The other way round both would be thrown away.
    command += " 2>&1 >/dev/null";
    Outcome outcome{-1, {}};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 256> buffer{};
    // A line longer than 255 characters arrives in pieces, which are simply joined.
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        outcome.errors += buffer.data();
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code. An end other than a normal exit becomes -1,
    // which no test expects.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class Ymtool : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(ymtoolPath())) {
            GTEST_SKIP() << "ymtool is not built next to the tests";
        }
    }
    TempDir dir;
};

TEST_F(Ymtool, PacksAndUnpacksAFile) {
    const std::vector<std::uint8_t> song = ymLikeSong(2000);
    const std::string input = dir.write("song.ym", song);
    EXPECT_EQ(ymtool({"pack", input, dir.path("song.lzh")}).status, 0);
    EXPECT_EQ(ymtool({"unpack", dir.path("song.lzh"), dir.path("out.ym")}).status, 0);
    EXPECT_EQ(readFile(dir.path("out.ym")), song);
}

TEST_F(Ymtool, FailsWithOneLineNamingTheFile) {
    const std::string plain = dir.write("plain.ym", ymLikeSong(10));
    const std::vector<std::vector<std::string>> failures{
        {"unpack", dir.path("missing.lzh"), dir.path("out")},
        {"unpack", plain, dir.path("out")},
        {"pack", dir.path("missing.ym"), dir.path("out.lzh")},
        {"pack", plain, dir.path("no-such-folder/out.lzh")},
    };
    for (const auto& args : failures) {
        const Outcome outcome = ymtool(args);
        EXPECT_EQ(outcome.status, 1) << args[1];
        ASSERT_FALSE(outcome.errors.empty()) << args[1];
        // The first line break must also be the last character, which proves one finished line and
        // nothing after it.
        EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
        // Packing a readable file into a missing folder fails on the output, so there the message
        // has to name the third argument.
        const std::string& named = args[0] == "pack" && args[1] == plain ? args[2] : args[1];
        EXPECT_NE(outcome.errors.find(named), std::string::npos) << outcome.errors;
    }
    EXPECT_EQ(ymtool({"unpack"}).status, 1);
    EXPECT_EQ(ymtool({"no-such-command"}).status, 1);
    EXPECT_EQ(ymtool({"--help"}).status, 0);
}

} // namespace
} // namespace kvadron::lhatest
