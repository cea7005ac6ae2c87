// render --seconds at its edges: every value it takes is honoured to the frame, in a WAV file,
// a WAV on standard output and bare samples alike; a WAV file that could not count the samples
// is refused at once, saying plainly that it would be too long; and without --loop a limit past
// the song's end plays the song.
#include "tests/tools/ymtool/YmtoolFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kvadron::ymtooltest {
namespace {

constexpr std::size_t WaveHeaderBytes = 44;
constexpr std::size_t StereoFrameBytes = 4;

struct SecondsCase {
    std::vector<std::string> Options;
    std::string Output; // "out.wav", "-" for a WAV on standard output, "raw" for bare samples
    int Status;
    // Sample bytes written; nothing: the whole song, as it plays without a limit.
    std::optional<std::size_t> SampleBytes;
    std::string Errors = {};
};

std::string tooLong(const std::string& value, const std::string& seconds) {
    return "ymtool render: --seconds " + value + ": too long for a WAV file (at most " + seconds +
           " seconds at this format)\n";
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
    {{"--seconds", "0.5", "--loop"}, "raw", 0, 22050 * StereoFrameBytes},
    {{"--seconds", "0.5", "--loop", "--rate", "48000"}, "-", 0, 24000 * StereoFrameBytes},
    {{"--seconds", "0.5", "--loop", "--float"}, "raw", 0, 22050 * 8},
    // Without --loop the song ends first, however far the limit lies.
    {{"--seconds", "25000"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e12"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e15"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e16"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e400"}, "out.wav", 0, std::nullopt},
    {{"--seconds", "1e16"}, "-", 0, std::nullopt},
    {{"--seconds", "1e400"}, "raw", 0, std::nullopt},
    // With --loop, more than a WAV file counts: refused before anything is rendered.
    {{"--seconds", "24348", "--loop"}, "out.wav", 1, 0, tooLong("24348", "24347")},
    {{"--seconds", "25000", "--loop"}, "-", 1, 0, tooLong("25000", "24347")},
    {{"--seconds", "48696", "--loop", "--mono"}, "out.wav", 1, 0, tooLong("48696", "48695")},
    {{"--seconds", "97392", "--loop", "--mono", "--8bit"},
     "out.wav",
     1,
     0,
     tooLong("97392", "97391")},
    {{"--seconds", "12174", "--loop", "--float"}, "out.wav", 1, 0, tooLong("12174", "12173")},
    {{"--seconds", "2797", "--loop", "--float", "--rate", "192000"},
     "-",
     1,
     0,
     tooLong("2797", "2796")},
    {{"--seconds", "1e15", "--loop"}, "out.wav", 1, 0, tooLong("1e15", "24347")},
    {{"--seconds", "1e16", "--loop"}, "out.wav", 1, 0, tooLong("1e16", "24347")},
    {{"--seconds", "1e400", "--loop"}, "out.wav", 1, 0, tooLong("1e400", "24347")},
    {{"--seconds", "1e400", "--loop"}, "-", 1, 0, tooLong("1e400", "24347")},
    // Not a number of seconds at all.
    {{"--seconds", "inf"}, "out.wav", 2, 0, notANumber("inf")},
    {{"--seconds", "nan", "--loop"}, "-", 2, 0, notANumber("nan")},
    {{"--seconds", "-1"}, "out.wav", 2, 0, "ymtool render: --seconds cannot be negative: '-1'\n"},
};

TEST(RenderSeconds, HonoursEveryValueItTakesAndRefusesTheRestAtOnce) {
    const YmtoolFolder reference;
    const Outcome whole = reference.run({"render", "song.ym", "-", "--raw"});
    ASSERT_EQ(whole.Status, 0) << whole.Errors;
    ASSERT_GT(whole.Out.size(), 0u);

    for (const SecondsCase& c : Cases) {
        const YmtoolFolder folder;
        const bool raw = c.Output == "raw";
        std::vector<std::string> args{"render", "song.ym", raw ? "-" : c.Output};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        if (raw) {
            args.emplace_back("--raw");
        }
        std::string call;
        for (const auto& arg : args) {
            call += arg + " ";
        }
        const Outcome outcome = folder.run(args);
        ASSERT_EQ(outcome.Status, c.Status) << call << "\n" << outcome.Errors;
        if (c.Status != 0) {
            EXPECT_TRUE(outcome.Errors.starts_with(c.Errors)) << call << "\n" << outcome.Errors;
            EXPECT_EQ(outcome.Out, "") << call;
            EXPECT_EQ(folder.names(), YmtoolFolder::fixtureNames()) << call;
            continue;
        }
        EXPECT_EQ(outcome.Errors, "") << call;
        const std::size_t floatHeader = 14; // the float format's longer "fmt " and its "fact"
        const bool isFloat = std::find(args.begin(), args.end(), "--float") != args.end();
        const std::size_t header = raw ? 0 : WaveHeaderBytes + (isFloat ? floatHeader : 0);
        const std::size_t expected = header + c.SampleBytes.value_or(whole.Out.size());
        if (c.Output == "out.wav") {
            EXPECT_EQ(folder.read("out.wav").size(), expected) << call;
        } else {
            EXPECT_EQ(outcome.Out.size(), expected) << call;
        }
    }
}

} // namespace
} // namespace kvadron::ymtooltest
