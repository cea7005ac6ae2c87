// --seconds as exact frames: every value it takes stands for the frames it says, rounded once,
// and nothing it cannot count wraps round into a small number.
#include "tools/ymtool/SecondsOption.h"
#include "tools/ymtool/CommandFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvadron::ymtool {
namespace {

constexpr std::uint32_t Rate = 44100;

struct FramesCase {
    std::string Text;
    std::optional<std::string> Frames; // decimal; nothing: more than a WideCount holds
};

std::string shown(const std::optional<WideCount>& frames) {
    return frames ? decimalText(*frames) : "(beyond)";
}

TEST(SecondsOption, StandsForExactFramesRoundedHalfToEven) {
    const std::vector<FramesCase> cases{
        {"0", "0"},
        {"0.0", "0"},
        {"000", "0"},
        {"1", "44100"},
        {"1.", "44100"},
        {".5", "22050"},
        {"2.5", "110250"},
        {"67", "2954700"},
        // 220.5 and 661.5 frames: a half goes to the even neighbour, either way.
        {"0.005", "220"},
        {"0.015", "662"},
        // Just under and just over half a frame (1/88200 s is 0.0000113378684807...).
        {"0.0000113378", "0"},
        {"0.0000113379", "1"},
        {"1e3", "44100000"},
        {"1E+3", "44100000"},
        {"25e-1", "110250"},
        {"24347", "1073702700"},
        {"1e15", "44100000000000000000"},
        {"1e16", "441000000000000000000"},
        {"18446744073709551616", "813501413650591226265600"}, // 2^64 seconds
        {"9999999999999999999999999999", "440999999999999999999999999955900"},
        {"1e27", "44100000000000000000000000000000"},
        {"1e28", std::nullopt},
        {"1e400", std::nullopt},
        {"1e99999999999999999999", std::nullopt},
        {"1e-400", "0"},
        {"1e-99999999999999999999", "0"},
        {"0.00000000000000000000000000000000000000000000000000000000000001", "0"},
    };
    for (const FramesCase& c : cases) {
        const auto frames = SecondsOption::parse(c.Text).frames(Rate);
        EXPECT_EQ(shown(frames), c.Frames.value_or("(beyond)")) << c.Text;
    }
}

TEST(SecondsOption, RefusesAnythingButADecimalNumberOfSeconds) {
    for (const std::string text :
         {"",   "-1",  "-0", "+1",  "inf", "infinity", "nan", "NaN",   "0x10", " 1",
          "1 ", "1,5", "1e", "1e+", "e3",  ".",        "..5", "1.2.3", "1s",   "١"}) {
        EXPECT_THROW(SecondsOption::parse(text), UsageError) << text;
    }
}

} // namespace
} // namespace kvadron::ymtool
