#include "tests/tools/ymcompose/tune_sources.h"
#include "tools/ymcompose/tune_error.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ymcompose {
namespace {

using testing::compileText;
using testing::EffectTune;

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

TEST(Compile, PatternRowsBecomeFramesBySpeedAndGroove) {
    const struct {
        const char* Speed;
        const char* Pattern;
        std::size_t Frames;
    } cases[] = {
        {"5", "C-4:16", 80},           // one bar of 16 rows
        {"6 4", "C-4 D-4 E-4", 16},    // groove: rows of 6, 4, 6 frames
        {"3", "C-4:2 ...:3 ---:1", 18} // holds and rests count as rows
    };
    for (const auto& c : cases) {
        const std::string source = std::string("speed ") + c.Speed +
                                   "\ninstrument i\npattern p\n @i " + c.Pattern +
                                   "\norder\n p | p | p\n";
        EXPECT_EQ(compileText(source).Frames.size(), c.Frames) << c.Speed << " / " << c.Pattern;
    }
}

TEST(Compile, LoopMarkSetsTheLoopFrameAndRepeatsAndTransposesApply) {
    const YmFileContent song = compileText("speed 3\n"
                                           "instrument i\n"
                                           "pattern p 2\n @i A-4 A-4\n"
                                           "order\n p | p | p\n loop\n p*2 | p+12*2 | p*2\n");
    EXPECT_EQ(song.Frames.size(), 36u); // (4 + 8) rows of 3 frames
    EXPECT_EQ(song.LoopFrame, 12u);
    // Channel B plays an octave higher after the loop: period 284 halves to 142.
    EXPECT_EQ(song.Frames[12][2], 142);
    EXPECT_EQ(song.Frames[12][0], 284 & 0xFF);
}

TEST(Compile, Ym6FramesCarryTheEffectSlots) {
    const YmFileContent song = compileText(EffectTune);
    ASSERT_EQ(song.Frames.size(), 4u);
    const RegisterFrame& first = song.Frames[0];
    // Slot 1: square effect on A (channel 1, kind 0). Two toggles per cycle of 440 Hz: 880
    // events a second, 2841 timer clocks; 178 x 16 = 2848 is the nearest setting.
    EXPECT_EQ(first[1] & 0xF0, 0x10);
    EXPECT_EQ(first[1] & 0x0F, 284 >> 8);
    EXPECT_EQ(first[6] >> 5, 3);
    EXPECT_EQ(first[14], 178);
    EXPECT_EQ(first[8] & 0x1F, 12); // the square's level
    // Slot 2: drum 0 on C (channel 3, kind 1) at 10 kHz, tone and noise of C switched off.
    EXPECT_EQ(first[3] & 0xF0, 0x70);
    EXPECT_EQ(first[8] >> 5, 2);
    EXPECT_EQ(first[15], 25);
    EXPECT_EQ(first[10], 0);
    EXPECT_EQ(first[7] & 0x24, 0x24);
    EXPECT_EQ(first[13], 0xFF);
    // The next frame has no new effect but keeps the drum's channel closed.
    EXPECT_EQ(song.Frames[1][3] & 0xF0, 0);
    EXPECT_EQ(song.Frames[1][7] & 0x24, 0x24);

    const RegisterFrame& buzz = song.Frames[2];
    // Envelope restart (kind 3) on B at 110 Hz; the volume byte holds envelope mode and shape.
    EXPECT_EQ(buzz[1] & 0xF0, 0xE0);
    EXPECT_EQ(buzz[9], 0x18);
    EXPECT_EQ(buzz[6] >> 5, 6);
    EXPECT_EQ(buzz[14], 227);
    EXPECT_EQ(buzz[7] & 0x12, 0x12);
    EXPECT_EQ(buzz[11] + 256 * buzz[12], 71); // one saw of 32 steps per cycle of 2273 ticks
}

TEST(Compile, Ym5FramesHaveNoKindBitsAndNoBuzzer) {
    std::string source = EffectTune;
    source.replace(source.find("YM6"), 3, "YM5");
    EXPECT_THROW(compileText(source), TuneError);
    source.replace(source.find("  rest | bass | rest\n"), 21, "");
    const YmFileContent song = compileText(source);
    EXPECT_EQ(song.Frames[0][1] & 0xF0, 0x10);
    EXPECT_EQ(song.Frames[0][3] & 0xF0, 0x30);
}

TEST(Compile, TwoTimerEffectsInOneFrameNameTheNote) {
    std::string source = EffectTune;
    source.replace(source.find("  rest | bass | rest\n"), 21, "  lead | bass | rest\n");
    try {
        compileText(source);
        FAIL() << "expected a TuneError";
    } catch (const TuneError& error) {
        EXPECT_EQ(error.line(), 17) << error.what(); // the buzzer's note, "@buzz A-2"
    }
}

TEST(YmFile, HeaderDrumsTextsAndInterleavedFrames) {
    const std::vector<std::uint8_t> bytes =
        compileTuneSource("title Тест\nauthor Квадрон\ncomment  ok \n"
                          "speed 1\n"
                          "sample s\n  length 10\n  rate 10000\n"
                          "instrument d\n  digidrum s\n"
                          "instrument i\n  volume 13\n"
                          "pattern p\n @i C-4 E-4\n"
                          "pattern q\n d ---\n"
                          "order\n p | p | q\n loop\n p | p | q\n");
    ASSERT_GT(bytes.size(), 34u);
    EXPECT_EQ(std::memcmp(bytes.data(), "YM6!LeOnArD!", 12), 0);
    const std::uint32_t frames = bigEndian(bytes, 12, 4);
    EXPECT_EQ(frames, 4u);
    EXPECT_EQ(bigEndian(bytes, 16, 4), 1u); // interleaved, unsigned 8-bit samples
    EXPECT_EQ(bigEndian(bytes, 20, 2), 1u); // one digidrum
    EXPECT_EQ(bigEndian(bytes, 22, 4), 2000000u);
    EXPECT_EQ(bigEndian(bytes, 26, 2), 50u);
    EXPECT_EQ(bigEndian(bytes, 28, 4), 2u); // loop frame
    EXPECT_EQ(bigEndian(bytes, 32, 2), 0u); // no extra data
    const std::uint32_t drumSize = bigEndian(bytes, 34, 4);
    EXPECT_EQ(drumSize, 100u); // 10 ms at 10 kHz
    EXPECT_EQ(bytes[38], 0);   // drums start from silence

    std::size_t at = 38 + drumSize;
    // Windows-1251 texts, each ended by a zero byte; the comment is trimmed.
    const std::string expected("\xD2\xE5\xF1\xF2\0\xCA\xE2\xE0\xE4\xF0\xEE\xED\0ok\0", 16);
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + expected.size())),
              expected);
    at += expected.size();

    ASSERT_EQ(bytes.size(), at + 16 * frames + 4);
    auto reg = [&](std::size_t r, std::size_t f) { return bytes[at + r * frames + f]; };
    EXPECT_EQ(reg(0, 0), 0xDE); // C-4: period 478 = 0x1DE
    EXPECT_EQ(reg(1, 0), 0x01);
    EXPECT_EQ(reg(0, 1), 379 & 0xFF); // E-4: period 379
    EXPECT_EQ(reg(9, 0), 13);
    EXPECT_EQ(reg(3, 0) & 0xF0, 0x70); // the drum on C
    EXPECT_EQ(reg(3, 1) & 0xF0, 0x00);
    EXPECT_EQ(reg(13, 3), 0xFF);
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 4, "End!", 4), 0);
}

} // namespace
} // namespace ymcompose
