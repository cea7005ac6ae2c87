/*
 * Runs the sample writers over frames and slices of chip ticks and checks the values written and
 * the position left behind. prepareChip or the test itself sets up tables, tick step, output and
 * writer; runFrameUnits or runSliceUnits then runs until the length is used up or the buffer is
 * full. MidFrame, FramePos and FrameLen carry an interrupted frame into the next call, while
 * OutCount is reset by the test to make room. The last test checks the averaging arithmetic alone.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ChipTestSupport.h"
#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

using test::prepareChip;

// 5000 ticks for 882 samples make about 5.669 ticks a sample.
constexpr std::uint32_t FrameTicksAt2MHz = 5000;
// One whole tick in the 32.32 fixed point of FrameLen: whole ticks in the upper half, the fraction
// in the lower.
constexpr std::uint64_t OneUnit = std::uint64_t{1} << 32;

class OversampledWriter : public testing::TestWithParam<WriterPath> {
protected:
    // Capacity counts values, not samples, so a stereo sample takes two.
    void prepare(std::size_t capacity) {
        Buffer.assign(capacity, -1);
        prepareChip(Chip, Buffer, GetParam());
    }
    std::vector<std::int16_t> Buffer;
    ChipState Chip;
};

TEST_P(OversampledWriter, SamplesTakeFiveSixSixTicks) {
    prepare(2); // one stereo sample per call
    std::vector<std::uint32_t> ticks;
    std::uint32_t before = 0;
    for (int i = 0; i < 9; ++i) {
        // Only the buffer is emptied. MidFrame stays 1, so the next call goes on in the same frame
        // and FramePos keeps growing, which makes the difference below the ticks of one sample.
        Chip.OutCount = 0;
        runFrameUnits(Chip, FrameTicksAt2MHz);
        ASSERT_EQ(Chip.MidFrame, 1);
        ticks.push_back(Chip.FramePos - before);
        before = Chip.FramePos;
    }
    // Samples end at the whole part of n x 5.669: 5, 11, 17, 22, 28, 34 and so on, hence the
    // repeating 5, 6, 6.
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{5, 6, 6, 5, 6, 6, 5, 6, 6}));
}

TEST_P(OversampledWriter, AFrameOf5000TicksGives882Samples) {
    prepare(4000);
    runFrameUnits(Chip, FrameTicksAt2MHz);
    EXPECT_EQ(Chip.OutCount, 2 * 882);
    EXPECT_EQ(Chip.MidFrame, 0);
    EXPECT_EQ(Chip.FramePos, 0u);
    EXPECT_EQ(Chip.TickCount, 1); // the 883rd sample has begun
}

// The 882nd sample completes on tick 4999: a 4999-tick frame and a buffer of 882 samples end
// together.
TEST_P(OversampledWriter, ABufferFullOnTheLastTickOfAFrameEndsTheFrame) {
    prepare(2 * 882);
    runFrameUnits(Chip, 4999);
    EXPECT_EQ(Chip.OutCount, 2 * 882);
    // Both limits are reached on the same tick, and the end of the frame must win. If MidFrame
    // stayed 1, the next call would resume a frame with no ticks left.
    EXPECT_EQ(Chip.MidFrame, 0);
    EXPECT_EQ(Chip.FramePos, 0u);
    // Only the whole part is compared, as a fraction of a tick may carry over.
    EXPECT_EQ(Chip.FrameLen >> 32, 0u);
    // The next frame gets its full length again: its 4999 ticks hold samples 883 to 1763 (the
    // last one ends on tick 9994) and 4 ticks of the next.
    Chip.OutCount = 0;
    // The limit exceeds the real buffer size so that the frame length ends this run; its 2 x 881 =
    // 1762 values still fit in the 1764 of Buffer.
    Chip.OutCapacity = 4000;
    runFrameUnits(Chip, 4999);
    EXPECT_EQ(Chip.OutCount, 2 * 881);
    EXPECT_EQ(Chip.MidFrame, 0);
    EXPECT_EQ(Chip.TickCount, 4);
}

TEST_P(OversampledWriter, AFullBufferInsideAFrameResumesTheSameFrame) {
    prepare(1000);
    runFrameUnits(Chip, FrameTicksAt2MHz);
    EXPECT_EQ(Chip.OutCount, 1000);
    EXPECT_EQ(Chip.MidFrame, 1);
    // The full length is kept while the frame is open, and FramePos tells how much of it has run.
    EXPECT_EQ(Chip.FrameLen >> 32, FrameTicksAt2MHz);
    EXPECT_GT(Chip.FramePos, 0u);
    Chip.OutCount = 0;
    runFrameUnits(Chip, FrameTicksAt2MHz); // continues without resetting FrameLen
    // 1764 values in the whole frame less the 1000 already delivered leave 764. Adding another
    // 5000 ticks on resuming would fill the buffer again instead.
    EXPECT_EQ(Chip.OutCount, 2 * 882 - 1000);
    EXPECT_EQ(Chip.MidFrame, 0);
    EXPECT_EQ(Chip.FramePos, 0u);
    EXPECT_EQ(Chip.TickCount, 1); // the frame kept its 5000 ticks
}

TEST_P(OversampledWriter, AFullBufferGetsNothingMore) {
    prepare(4);
    Chip.OutCount = 4;
    runFrameUnits(Chip, FrameTicksAt2MHz);
    EXPECT_EQ(Chip.OutCount, 4);
    EXPECT_EQ(Chip.FramePos, 0u);
    // The frame is opened although no tick of it has run, so a later call with room starts it from
    // tick 0.
    EXPECT_EQ(Chip.MidFrame, 1);
}

TEST_P(OversampledWriter, ShortSlicesAddUpInTheFraction) {
    prepare(64);
    // This is the high byte of the period, making 4096, so the counter does not wrap within the
    // four ticks run here.
    Chip.ChipRegs[1] = 0x10; // a long tone period: ToneCount counts the ticks run
    const auto ticksRun = [this] { return Chip.ToneCount[0] >> 16; };
    for (int i = 0; i < 3; ++i) {
        runSliceUnits(Chip, OneUnit / 4);
        EXPECT_EQ(ticksRun(), 0u);
    }
    // Three quarters of a tick are pending: too little to run one, but kept for the next slice.
    EXPECT_EQ(Chip.FrameLen, 3 * OneUnit / 4);
    runSliceUnits(Chip, OneUnit / 4);
    EXPECT_EQ(ticksRun(), 1u);
    EXPECT_EQ(Chip.FrameLen, 0u);
    EXPECT_EQ(Chip.FramePos, 0u);
    // One and a half ticks run one tick and leave a half.
    runSliceUnits(Chip, 3 * OneUnit / 2);
    EXPECT_EQ(ticksRun(), 2u);
    runSliceUnits(Chip, 3 * OneUnit / 2); // 1.5 + the 0.5 left over
    EXPECT_EQ(ticksRun(), 4u);
    EXPECT_EQ(Chip.FrameLen, 0u);
}

TEST_P(OversampledWriter, AConstantLevelComesOutAsItIs) {
    prepare(2 * 882);
    // With all six mixer bits set, tone and noise are off and each channel holds its level. B and
    // C stay at volume 0, so only A is heard.
    Chip.SetMixer(0x3F);
    Chip.SetVolumeA(15);
    runFrameUnits(Chip, FrameTicksAt2MHz);
    for (std::size_t i = 0; i < Buffer.size(); i += 2) {
        // Averaging equal ticks must return the level itself, whether the sample took 5 or 6 of
        // them.
        ASSERT_EQ(Buffer[i], 19076) << i;
        ASSERT_EQ(Buffer[i + 1], 973) << i;
    }
}

// Each test above runs once per path, as both must give the same results.
INSTANTIATE_TEST_SUITE_P(BothPaths, OversampledWriter,
                         testing::Values(WriterPath::Spans, WriterPath::TickByTick),
                         [](const testing::TestParamInfo<WriterPath>& param) {
                             return param.param == WriterPath::Spans ? "Spans" : "TickByTick";
                         });

TEST(EightBitWriters, ChannelAAloneAndSilence) {
    for (std::uint8_t oversampling : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "oversampling " << int{oversampling});
        std::vector<std::uint8_t> bytes(8, 0);
        ChipState chip;
        LevelSettings settings;
        settings.Pans = {255, 13, 170, 170, 13, 255};
        settings.BitsPerSample = 8;
        buildLevelTables(settings, chip.LeftLevels, chip.RightLevels);
        chip.TickStep = test::TickStepAt2MHz;
        chip.ResetGenerators();
        chip.ResetOutput(bytes.data());
        chip.OutCapacity = 8;
        chip.WriteSample = selectWriter(oversampling, true, 8);
        chip.SetMixer(0x3F);
        runFrameUnits(chip, 1000); // silence first
        chip.SetVolumeA(15);
        // Moves back to the middle of the buffer, so the first four bytes keep the silence and the
        // last four are overwritten.
        chip.OutCount = 4;
        runFrameUnits(chip, 1000);
        // Eight-bit samples are unsigned around 128: silence is 128, A gives 128 + 73 = 201 left
        // and 128 + 4 = 132 right.
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{128, 128, 128, 128, 201, 132, 201, 132}));
    }
}

TEST(UnitWriters, AFrameOf882SamplesWithoutOversampling) {
    // Ten spare values keep the buffer from filling, so the frame length ends the run. Without
    // oversampling each tick is one sample.
    std::vector<std::int16_t> buffer(2 * 882 + 10);
    ChipState chip;
    test::prepareChip(chip, buffer);
    chip.WriteSample = selectWriter(0, true, 16);
    chip.SetMixer(0x3F);
    chip.SetVolumeC(15);
    runFrameUnits(chip, 882);
    EXPECT_EQ(chip.OutCount, 2 * 882);
    EXPECT_EQ(chip.MidFrame, 0);
    EXPECT_EQ(buffer[0], 973);
    EXPECT_EQ(buffer[1], 19076);
}

TEST(MonoWriters, OneValuePerSampleFromTheMonoTables) {
    for (std::uint8_t oversampling : {0, 1}) {
        std::vector<std::int16_t> buffer(4, -1);
        ChipState chip;
        test::prepareChip(chip, buffer);
        LevelSettings mono;
        mono.Pans = {255, 13, 170, 170, 13, 255};
        mono.Channels = 1;
        // Replaces the tables from prepareChip, which must therefore run first.
        buildLevelTables(mono, chip.LeftLevels, chip.RightLevels);
        chip.WriteSample = selectWriter(oversampling, false, 16);
        chip.SetMixer(0x3F);
        chip.SetVolumeA(15);
        chip.SetVolumeB(15);
        chip.SetVolumeC(15);
        runFrameUnits(chip, 5000);
        // 10024 + 12717 + 10024 = 32765, the sum of the three left levels.
        EXPECT_EQ(buffer, (std::vector<std::int16_t>{32765, 32765, 32765, 32765}));
    }
}

// The averages skip the division; they must still be the truncated quotient, above all just
// below each multiple of the tick count, where a reciprocal that is slightly off shows first.
TEST(SampleAverages, EqualTheTruncatedQuotient) {
    constexpr std::int32_t Largest = 0x7FFFFFFF;
    for (std::uint32_t ticks = 1; ticks <= 255; ++ticks) {
        const auto d = static_cast<std::int32_t>(ticks);
        // Division comes first, so this is the largest multiple of d that fits: for d = 6,
        // 357913941 x 6 = 2147483646.
        const std::int32_t lastMultiple = Largest / d * d;
        // At 255 ticks this is 8355585, still below the 1 << 24 probed separately.
        const std::int32_t fullScale = 32767 * d; // the most one sample can sum in 16 bits
        for (const std::int32_t sum :
             {0, 1, d - 1, d, d + 1, fullScale - 1, fullScale, (1 << 24) / d * d - 1, (1 << 24) - 1,
              1 << 24, lastMultiple - 1, lastMultiple, Largest, -1, -d, -d - 1, -Largest - 1}) {
            // The sum is passed as an unsigned bit pattern, yet negative sums must come back
            // negative and rounded toward zero: -7 over 6 ticks gives -1.
            ASSERT_EQ(
                averageOverTicks(static_cast<std::uint32_t>(sum), static_cast<std::uint8_t>(ticks)),
                sum / d)
                << sum << " over " << ticks << " ticks";
        }
    }
}

} // namespace
} // namespace kvadron
