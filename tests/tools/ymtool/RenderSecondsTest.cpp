// render --seconds at its edges: every value it takes is honoured to the frame, a WAV file that
// could not count the samples is refused at once with the sizes, and without --loop a limit
// past the song's end plays the song.
#include "tests/tools/ymtool/YmtoolFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvadron::ymtooltest {
namespace {

constexpr std::size_t WaveHeaderBytes = 44;
constexpr std::size_t StereoFrameBytes = 4;

struct SecondsCase {
    std::vector<std::string> Options;
    std::string Output; // "out.wav", or "-" for raw samples
    int Status;
    // Sample bytes written; nothing: the whole song, as it plays without a limit.
    std::optional<std::size_t> SampleBytes;
    std::string Errors = {};
};

std::string tooLong(const std::string& bytes, const std::string& seconds) {
    return "ymtool render: out.wav: the WAV would hold " + bytes + " bytes; at most " + seconds +
           " seconds fit\n";
}

std::string notANumber(const std::string& value) {
    return "ymtool render: --seconds takes a decimal number of seconds, such as 30 or 2.5, not '" +
           value + "'\n";
}

const std::vector<SecondsCase> Cases{
    // Honoured to the frame, a half frame rounded to even.
    {{"--seconds", "0", "--loop"}, "out.wav", 0, 0},
    {{"--seconds", "0.5", "--loop"}, "out.wav", 0, 22050 * StereoFrameBytes},
    {{"--seconds", "0.005", "--loop"}, "out.wav", 0, 220 * StereoFrameBytes},
    {{"--seconds", "0.015", "--loop"}, "out.wav", 0, 662 * StereoFrameBytes},
    {{"--seconds", "2.5", "--loop"}, "out.wav", 0, 110250 * StereoFrameBytes},
    {{"--seconds", "0.5"}, "out.wav", 0, 22050 * StereoFrameBytes},
    {{"--seconds", "0.5", "--loop", "--mono", "--8bit"}, "out.wav", 0, 22050},
    {{"--seconds", "0.5", "--loop"}, "-", 0, 22050 * StereoFrameBytes},
    // Without --loop the song ends first, however far the limit lies.
    {{"--seconds", "25000"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e12"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e15"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e16"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e400"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e16"}, "-", 0, std::nullopt},
    // With --loop, more than a WAV file counts: refused before anything is rendered.
    {{"--seconds", "24348", "--loop"}, "out.wav", 1, 0, tooLong("4294987244", "24347")},
    {{"--seconds", "25000", "--loop"}, "out.wav", 1, 0, tooLong("4410000044", "24347")},
    {{"--seconds", "48696", "--loop", "--mono"}, "out.wav", 1, 0, tooLong("4294987244", "48695")},
    {{"--seconds", "97392", "--loop", "--mono", "--8bit"},
     "out.wav",
     1,
     0,
     tooLong("4294987244", "97391")},
    {{"--seconds", "1e15", "--loop"}, "out.wav", 1, 0, tooLong("176400000000000000044", "24347")},
    {{"--seconds", "1e16", "--loop"}, "out.wav", 1, 0, tooLong("1764000000000000000044", "24347")},
    {{"--seconds", "1e400", "--loop"},
     "out.wav",
     1,
     0,
     tooLong("more than 1764000000000000000000000000000000", "24347")},
    // Not a number of seconds at all.
    {{"--seconds", "inf"}, "out.wav", 2, 0, notANumber("inf")},
    {{"--seconds", "nan", "--loop"}, "-", 2, 0, notANumber("nan")},
    {{"--seconds", "-1"}, "out.wav", 2, 0, "ymtool render: --seconds cannot be negative: '-1'\n"},
};

TEST(RenderSeconds, HonoursEveryValueItTakesAndRefusesTheRestAtOnce) {
    const YmtoolFolder reference;
    const Outcome whole = reference.run({"render", "song.ym", "-"});
    ASSERT_EQ(whole.Status, 0) << whole.Errors;
    ASSERT_GT(whole.Out.size(), 0u);

    for (const SecondsCase& c : Cases) {
        const YmtoolFolder folder;
        std::vector<std::string> args{"render", "song.ym", c.Output};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        std::string call;
        for (const auto& arg : args) {
            call += arg + " ";
        }
        const Outcome outcome = folder.run(args);
        ASSERT_EQ(outcome.Status, c.Status) << call << "\n" << outcome.Errors;
        if (c.Status != 0) {
            EXPECT_TRUE(outcome.Errors.starts_with(c.Errors)) << call << "\n" << outcome.Errors;
            EXPECT_EQ(folder.names(), YmtoolFolder::fixtureNames()) << call;
            continue;
        }
        EXPECT_EQ(outcome.Errors, "") << call;
        const std::size_t expected = c.SampleBytes.value_or(whole.Out.size());
        if (c.Output == "-") {
            EXPECT_EQ(outcome.Out.size(), expected) << call;
        } else {
            EXPECT_EQ(folder.read("out.wav").size(), WaveHeaderBytes + expected) << call;
        }
    }
}

} // namespace
} // namespace kvadron::ymtooltest
