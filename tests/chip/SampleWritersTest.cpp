#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ChipTestSupport.h"
#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

using test::PrepareChip;

constexpr std::uint32_t FrameTicksAt2MHz = 5000;
constexpr std::uint64_t OneUnit = std::uint64_t{1} << 32;

class OversampledWriter : public testing::TestWithParam<WriterPath> {
protected:
    void Prepare(std::size_t capacity) {
        buffer.assign(capacity, -1);
        PrepareChip(chip, buffer, GetParam());
    }
    std::vector<std::int16_t> buffer;
    ChipState chip;
};

TEST_P(OversampledWriter, SamplesTakeFiveSixSixTicks) {
    Prepare(2); // one stereo sample per call
    std::vector<std::uint32_t> ticks;
    std::uint32_t before = 0;
    for (int i = 0; i < 9; ++i) {
        chip.OutCount = 0;
        RunFrameUnits(chip, FrameTicksAt2MHz);
        ASSERT_EQ(chip.MidFrame, 1);
        ticks.push_back(chip.FramePos - before);
        before = chip.FramePos;
    }
    EXPECT_EQ(ticks, (std::vector<std::uint32_t>{5, 6, 6, 5, 6, 6, 5, 6, 6}));
}

TEST_P(OversampledWriter, AFrameOf5000TicksGives882Samples) {
    Prepare(4000);
    RunFrameUnits(chip, FrameTicksAt2MHz);
    EXPECT_EQ(chip.OutCount, 2 * 882);
    EXPECT_EQ(chip.MidFrame, 0);
    EXPECT_EQ(chip.FramePos, 0u);
    EXPECT_EQ(chip.TickCount, 1); // the 883rd sample has begun
}

// The 882nd sample completes on tick 4999: a 4999-tick frame and a buffer of 882 samples end
// together.
TEST_P(OversampledWriter, ABufferFullOnTheLastTickOfAFrameEndsTheFrame) {
    Prepare(2 * 882);
    RunFrameUnits(chip, 4999);
    EXPECT_EQ(chip.OutCount, 2 * 882);
    EXPECT_EQ(chip.MidFrame, 0);
    EXPECT_EQ(chip.FramePos, 0u);
    EXPECT_EQ(chip.FrameLen >> 32, 0u);
    // The next frame gets its full length again: its 4999 ticks hold samples 883 to 1763 (the
    // last one ends on tick 9994) and 4 ticks of the next.
    chip.OutCount = 0;
    chip.OutCapacity = 4000;
    RunFrameUnits(chip, 4999);
    EXPECT_EQ(chip.OutCount, 2 * 881);
    EXPECT_EQ(chip.MidFrame, 0);
    EXPECT_EQ(chip.TickCount, 4);
}

TEST_P(OversampledWriter, AFullBufferInsideAFrameResumesTheSameFrame) {
    Prepare(1000);
    RunFrameUnits(chip, FrameTicksAt2MHz);
    EXPECT_EQ(chip.OutCount, 1000);
    EXPECT_EQ(chip.MidFrame, 1);
    EXPECT_EQ(chip.FrameLen >> 32, FrameTicksAt2MHz);
    EXPECT_GT(chip.FramePos, 0u);
    chip.OutCount = 0;
    RunFrameUnits(chip, FrameTicksAt2MHz); // continues without resetting FrameLen
    EXPECT_EQ(chip.OutCount, 2 * 882 - 1000);
    EXPECT_EQ(chip.MidFrame, 0);
    EXPECT_EQ(chip.FramePos, 0u);
    EXPECT_EQ(chip.TickCount, 1); // the frame kept its 5000 ticks
}

TEST_P(OversampledWriter, AFullBufferGetsNothingMore) {
    Prepare(4);
    chip.OutCount = 4;
    RunFrameUnits(chip, FrameTicksAt2MHz);
    EXPECT_EQ(chip.OutCount, 4);
    EXPECT_EQ(chip.FramePos, 0u);
    EXPECT_EQ(chip.MidFrame, 1);
}

TEST_P(OversampledWriter, ShortSlicesAddUpInTheFraction) {
    Prepare(64);
    chip.ChipRegs[1] = 0x10; // a long tone period: ToneCount counts the ticks run
    const auto ticksRun = [this] { return chip.ToneCount[0] >> 16; };
    for (int i = 0; i < 3; ++i) {
        RunSliceUnits(chip, OneUnit / 4);
        EXPECT_EQ(ticksRun(), 0u);
    }
    EXPECT_EQ(chip.FrameLen, 3 * OneUnit / 4);
    RunSliceUnits(chip, OneUnit / 4);
    EXPECT_EQ(ticksRun(), 1u);
    EXPECT_EQ(chip.FrameLen, 0u);
    EXPECT_EQ(chip.FramePos, 0u);
    RunSliceUnits(chip, 3 * OneUnit / 2);
    EXPECT_EQ(ticksRun(), 2u);
    RunSliceUnits(chip, 3 * OneUnit / 2); // 1.5 + the 0.5 left over
    EXPECT_EQ(ticksRun(), 4u);
    EXPECT_EQ(chip.FrameLen, 0u);
}

TEST_P(OversampledWriter, AConstantLevelComesOutAsItIs) {
    Prepare(2 * 882);
    chip.SetMixer(0x3F);
    chip.SetVolumeA(15);
    RunFrameUnits(chip, FrameTicksAt2MHz);
    for (std::size_t i = 0; i < buffer.size(); i += 2) {
        ASSERT_EQ(buffer[i], 19076) << i;
        ASSERT_EQ(buffer[i + 1], 973) << i;
    }
}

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
        BuildLevelTables(settings, chip.LeftLevels, chip.RightLevels);
        chip.TickStep = test::TickStepAt2MHz;
        chip.ResetGenerators();
        chip.ResetOutput(bytes.data());
        chip.OutCapacity = 8;
        chip.WriteSample = SelectWriter(oversampling, true, 8);
        chip.SetMixer(0x3F);
        RunFrameUnits(chip, 1000); // silence first
        chip.SetVolumeA(15);
        chip.OutCount = 4;
        RunFrameUnits(chip, 1000);
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{128, 128, 128, 128, 201, 132, 201, 132}));
    }
}

TEST(UnitWriters, AFrameOf882SamplesWithoutOversampling) {
    std::vector<std::int16_t> buffer(2 * 882 + 10);
    ChipState chip;
    test::PrepareChip(chip, buffer);
    chip.WriteSample = SelectWriter(0, true, 16);
    chip.SetMixer(0x3F);
    chip.SetVolumeC(15);
    RunFrameUnits(chip, 882);
    EXPECT_EQ(chip.OutCount, 2 * 882);
    EXPECT_EQ(chip.MidFrame, 0);
    EXPECT_EQ(buffer[0], 973);
    EXPECT_EQ(buffer[1], 19076);
}

TEST(MonoWriters, OneValuePerSampleFromTheMonoTables) {
    for (std::uint8_t oversampling : {0, 1}) {
        std::vector<std::int16_t> buffer(4, -1);
        ChipState chip;
        test::PrepareChip(chip, buffer);
        LevelSettings mono;
        mono.Pans = {255, 13, 170, 170, 13, 255};
        mono.Channels = 1;
        BuildLevelTables(mono, chip.LeftLevels, chip.RightLevels);
        chip.WriteSample = SelectWriter(oversampling, false, 16);
        chip.SetMixer(0x3F);
        chip.SetVolumeA(15);
        chip.SetVolumeB(15);
        chip.SetVolumeC(15);
        RunFrameUnits(chip, 5000);
        EXPECT_EQ(buffer, (std::vector<std::int16_t>{32765, 32765, 32765, 32765}));
    }
}

// The averages skip the division; they must still be the truncated quotient, above all just
// below each multiple of the tick count, where a reciprocal that is slightly off shows first.
TEST(SampleAverages, EqualTheTruncatedQuotient) {
    constexpr std::int32_t Largest = 0x7FFFFFFF;
    for (std::uint32_t ticks = 1; ticks <= 255; ++ticks) {
        const auto d = static_cast<std::int32_t>(ticks);
        const std::int32_t lastMultiple = Largest / d * d;
        const std::int32_t fullScale = 32767 * d; // the most one sample can sum in 16 bits
        for (const std::int32_t sum :
             {0, 1, d - 1, d, d + 1, fullScale - 1, fullScale, (1 << 24) / d * d - 1, (1 << 24) - 1,
              1 << 24, lastMultiple - 1, lastMultiple, Largest, -1, -d, -d - 1, -Largest - 1}) {
            ASSERT_EQ(
                AverageOverTicks(static_cast<std::uint32_t>(sum), static_cast<std::uint8_t>(ticks)),
                sum / d)
                << sum << " over " << ticks << " ticks";
        }
    }
}

} // namespace
} // namespace kvadron
