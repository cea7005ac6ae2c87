// Whatever stops a writing command (a file-size limit, a full device, a signal, an output that
// is its input), the file it was to write is left as it was, the input too, and no temporary
// file stays behind.
#include "tests/support/FileBytes.h"
#include "tests/tools/ymtool/YmtoolFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kvadron::ymtooltest {
namespace {

const std::string Earlier = "the earlier output\n";

// One writing command: what it reads, and its arguments for an input and an output.
struct WritingCommand {
    std::string Name;
    std::string Input; // a fixture
    std::vector<std::string> Options = {};

    std::vector<std::string> args(const std::string& from, const std::string& to) const {
        std::vector<std::string> all{Name, from, to};
        all.insert(all.end(), Options.begin(), Options.end());
        return all;
    }
};

void PrintTo(const WritingCommand& command, std::ostream* out) {
    *out << command.Name;
}

// Each writes more than the file-size limit below: the unpacked song is 704 bytes, the archive
// of random bytes larger than they are, a second of sound 176,444.
const std::vector<WritingCommand> Writers{
    {"unpack", "song.ym"},
    {"pack", "noise.bin"},
    {"render", "song.ym"},
};

// Large enough for ymtool's message on standard error, which the limit counts too.
constexpr rlim_t FileSizeLimit = 600;

std::string noise() {
    std::string bytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

class OutputSafety : public ::testing::TestWithParam<WritingCommand> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(testing::ymtoolPath())) {
            GTEST_SKIP() << "ymtool is not built next to the tests";
        }
        Folder.write("noise.bin", noise());
        Folder.write("out", Earlier);
        InputBytes = Folder.read(GetParam().Input);
        Before = Folder.names();
    }

    // The output and the input as they were, and nothing else in the folder.
    void expectUntouched(const std::string& what) const {
        EXPECT_EQ(Folder.read("out"), Earlier) << what;
        EXPECT_EQ(Folder.read(GetParam().Input), InputBytes) << what;
        EXPECT_EQ(Folder.names(), Before) << what;
    }

    YmtoolFolder Folder;
    std::string InputBytes;
    std::set<std::string> Before;
};

TEST_P(OutputSafety, AFileSizeLimitFailsTheCommandAndKeepsTheEarlierFile) {
    const WritingCommand& command = GetParam();
    // SIGXFSZ at its default would end the process with the temporary left; ignored, the
    // write fails. Either way ymtool says so and cleans up.
    for (const bool ignored : {false, true}) {
        testing::ChildSetup limited;
        limited.FileSizeLimit = FileSizeLimit;
        limited.IgnoreFileSizeSignal = ignored;
        const Outcome outcome = Folder.run(command.args(command.Input, "out"), {}, limited);
        const std::string what =
            command.Name + (ignored ? ", SIGXFSZ ignored" : ", SIGXFSZ default");
        EXPECT_EQ(outcome.Status, 1) << what;
        EXPECT_EQ(outcome.Errors,
                  "ymtool " + command.Name + ": out: file too large (over the file-size limit)\n")
            << what;
        expectUntouched(what);
    }
}

// Its temporary beside the output must fit in a name the system takes, however long the
// output's own.
TEST_P(OutputSafety, AnOutputWithTheLongestNameIsReplacedWhole) {
    const WritingCommand& command = GetParam();
    const std::string longest(255, 'o');
    Folder.write(longest, Earlier);
    ASSERT_EQ(Folder.run(command.args(command.Input, "out")).Status, 0);
    const Outcome outcome = Folder.run(command.args(command.Input, longest));
    EXPECT_EQ(outcome.Status, 0) << outcome.Errors;
    EXPECT_EQ(Folder.read(longest), Folder.read("out"));
    std::set<std::string> expected = Before;
    expected.insert(longest);
    EXPECT_EQ(Folder.names(), expected);
}

TEST_P(OutputSafety, AFullDeviceFailsTheCommand) {
    const WritingCommand& command = GetParam();
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    const Outcome outcome = Folder.run(command.args(command.Input, "/dev/full"));
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(outcome.Errors,
              "ymtool " + command.Name + ": /dev/full: no space left on the device\n");
    expectUntouched("/dev/full");
}

TEST_P(OutputSafety, AStopSignalWhileTheOutputIsOpenRemovesItsTemporary) {
    const WritingCommand& command = GetParam();
    // Every signal that ends a process and can be caught: Ctrl+C and Ctrl+\ from the terminal,
    // a pipe's reader gone, a timer or a CPU limit, a user signal.
    for (const int signal :
         {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU}) {
        // The input comes through a pipe that stays open, so the command waits with its
        // temporary created until the signal comes.
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        testing::UniqueFd readEnd(ends[0]);
        testing::UniqueFd writeEnd(ends[1]);
        const std::string half = InputBytes.substr(0, InputBytes.size() / 2);
        ASSERT_EQ(::write(writeEnd.get(), half.data(), half.size()),
                  static_cast<ssize_t>(half.size()));
        const testing::UniqueFd out = testing::openForWriting(Folder.scratch("stdout"));
        const testing::UniqueFd err = testing::openForWriting(Folder.scratch("stderr"));
        testing::ChildSetup fromPipe;
        fromPipe.StandardInput = readEnd.get();
        fromPipe.WorkingDirectory = Folder.path("");
        testing::YmtoolProcess process(command.args("-", "out"), {}, out.get(), err.get(),
                                       fromPipe);
        ASSERT_TRUE(testing::waitUntil([&] { return Folder.names().size() > Before.size(); }))
            << command.Name << ": no temporary appeared";
        process.signal(signal);
        EXPECT_EQ(process.wait(), -signal) << command.Name << " " << signal;
        expectUntouched(command.Name + " signal " + std::to_string(signal));
    }
}

TEST_P(OutputSafety, AnOutputThatIsTheInputIsRefusedHoweverItIsNamed) {
    const WritingCommand& command = GetParam();
    std::filesystem::create_hard_link(Folder.path(command.Input), Folder.path("hard"));
    std::filesystem::create_symlink(command.Input, Folder.path("soft"));
    Before = Folder.names();
    for (const std::string& output :
         {command.Input, std::string("hard"), std::string("soft"), "./" + command.Input}) {
        const Outcome outcome = Folder.run(command.args(command.Input, output));
        EXPECT_EQ(outcome.Status, 1) << output;
        EXPECT_EQ(outcome.Errors, "ymtool " + command.Name + ": " + output +
                                      ": is the same file as the input " + command.Input +
                                      "; give another output\n")
            << output;
        expectUntouched(output);
    }
    // Standard input read from the very file named as the output.
    const testing::UniqueFd input(::open(Folder.path(command.Input).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(input.get(), 0);
    testing::ChildSetup fromOutput;
    fromOutput.StandardInput = input.get();
    const Outcome outcome = Folder.run(command.args("-", command.Input), {}, fromOutput);
    EXPECT_EQ(outcome.Status, 1);
    EXPECT_EQ(outcome.Errors, "ymtool " + command.Name + ": " + command.Input +
                                  ": is the same file as the input standard input; give "
                                  "another output\n");
    expectUntouched("standard input");
}

INSTANTIATE_TEST_SUITE_P(Commands, OutputSafety, ::testing::ValuesIn(Writers),
                         [](const auto& param) { return param.param.Name; });

// A render stopped while it writes samples, not only while it waits: the temporary it grew
// goes with it.
TEST(OutputSafetyWhileRendering, SigtermMidRenderLeavesTheEarlierFile) {
    if (!std::filesystem::exists(testing::ymtoolPath())) {
        GTEST_SKIP() << "ymtool is not built next to the tests";
    }
    YmtoolFolder folder;
    folder.write("out.wav", Earlier);
    const std::set<std::string> before = folder.names();
    const auto temporarySize = [&] {
        for (const std::string& name : folder.names()) {
            if (!before.contains(name)) {
                std::error_code unknown;
                return std::filesystem::file_size(folder.path(name), unknown);
            }
        }
        return std::uintmax_t{0};
    };
    const testing::UniqueFd out = testing::openForWriting(folder.scratch("stdout"));
    const testing::UniqueFd err = testing::openForWriting(folder.scratch("stderr"));
    testing::ChildSetup inFolder;
    inFolder.WorkingDirectory = folder.path("");
    // Hours of one-byte samples: long enough to be caught writing.
    testing::YmtoolProcess process(
        {"render", "song.ym", "out.wav", "--loop", "--seconds", "20000", "--mono", "--8bit"}, {},
        out.get(), err.get(), inFolder);
    ASSERT_TRUE(testing::waitUntil([&] { return temporarySize() > (1u << 20); }));
    process.signal(SIGTERM);
    EXPECT_EQ(process.wait(), -SIGTERM);
    EXPECT_EQ(folder.read("out.wav"), Earlier);
    EXPECT_EQ(folder.names(), before);
}

} // namespace
} // namespace kvadron::ymtooltest
