#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "player/CYmEngine.h"

namespace kvadron {
namespace {

TEST(EngineTimeBase, ChipClockOutsideTheRangeChangesNothing) {
    struct ClockCase {
        std::uint32_t Clock;
        bool Accepted;
    };
    for (const ClockCase clockCase : {ClockCase{999'999, false}, ClockCase{3'000'001, false},
                                      ClockCase{1'000'000, true}, ClockCase{3'000'000, true}}) {
        SCOPED_TRACE(clockCase.Clock);
        CYmEngine engine;
        engine.SetChipClock(clockCase.Clock);
        EXPECT_EQ(engine.ChipClock, clockCase.Accepted ? clockCase.Clock : 1773400u);
        EXPECT_EQ(engine.Chip.TickStep,
                  clockCase.Accepted ? tickStepFor(44100, clockCase.Clock) : 329426u);
        EXPECT_EQ(engine.TimerClock, clockCase.Accepted ? clockCase.Clock / 4 * 5 : 2216750u);
    }
}

TEST(EngineTimeBase, TheSongClockGivesFramesOf5000Ticks) {
    CYmEngine engine;
    engine.SetChipClock(2'000'000);
    EXPECT_EQ(engine.Chip.TickStep, 371519u);
    EXPECT_EQ(engine.Chip.SampleTicks, 371519u);
    EXPECT_EQ(engine.FrameTicksExact, 5000.0);
    EXPECT_EQ(engine.FrameTicks, 5000);
    EXPECT_EQ(engine.FrameSamples, 882);
    EXPECT_EQ(engine.TimerClock, 2'500'000u);

    engine.Rewind();
    engine.Chip.OutCount = 0;
    engine.RunFrame();
    EXPECT_EQ(engine.Chip.OutCount, 2 * 882);
    EXPECT_EQ(engine.Chip.MidFrame, 0);
}

TEST(EngineTimeBase, OversamplingOffRunsFramesOf882Samples) {
    CYmEngine engine;
    engine.SetChipClock(2'000'000);
    engine.SetOversampling(0);
    EXPECT_EQ(engine.Chip.WriteSample, WriteStereo16);
    engine.Rewind();
    engine.Chip.OutCount = 0;
    engine.RunFrame();
    EXPECT_EQ(engine.Chip.OutCount, 2 * 882);
}

TEST(EngineTimeBase, SettingTheSameOversamplingKeepsTheWriter) {
    CYmEngine engine;
    engine.Channels = 1;
    engine.BitsPerSample = 8;
    engine.Chip.FramePos = 1234;
    engine.SetOversampling(1);
    EXPECT_EQ(engine.Chip.WriteSample, WriteOvsStereo16);
    EXPECT_EQ(engine.Chip.FramePos, 1234u);
    engine.SetOversampling(0);
    EXPECT_EQ(engine.Chip.WriteSample, WriteMono8);
}

TEST(EngineTimeBase, SwitchingOversamplingKeepsAFrameInProgressAsLongInTime) {
    CYmEngine engine;
    engine.SetChipClock(2'000'000);
    engine.SetOversampling(0);
    engine.Chip.FramePos = 441;
    engine.Chip.FrameLen = (std::uint64_t{882} << 32) | 0x80000000u; // 882.5 samples
    engine.FrameClock = 441.0;
    engine.FxPeriod1 = 4.41;
    engine.SetOversampling(1);
    EXPECT_EQ(engine.Chip.FramePos, 2500u); // 441 x 250000 / 44100
    EXPECT_EQ(engine.Chip.FrameLen,
              static_cast<std::uint64_t>(roundHalfEven(
                  static_cast<double>((std::uint64_t{882} << 32) | 0x80000000u) / 44100 * 250000)));
    EXPECT_EQ(engine.Chip.FrameLen >> 32, 5002u); // 882.5 samples = 5002.83 ticks
    EXPECT_DOUBLE_EQ(engine.FrameClock, 2500.0);
    EXPECT_DOUBLE_EQ(engine.FxPeriod1, 25.0);
    EXPECT_EQ(engine.Chip.WriteSample, WriteOvsStereo16);

    engine.SetOversampling(0);
    EXPECT_EQ(engine.Chip.FramePos, 441u);
    EXPECT_DOUBLE_EQ(engine.FrameClock, 441.0);
}

TEST(EngineTimeBase, PlayRangeOf3000FramesLastsOneMinute) {
    CYmEngine engine;
    engine.FrameCount = 3000;
    engine.Range.LoopFrame = 17;
    engine.InitPlayRange();
    EXPECT_EQ(engine.Range.LoopFrame, 0);
    EXPECT_EQ(engine.Range.EndFrame, 3000);
    EXPECT_EQ(engine.DurationMs, 60000);
}

TEST(EngineTimeBase, RatesAtTheDefaultClock) {
    EXPECT_EQ(tickStepFor(44100, 1773400), 329426u);
    EXPECT_EQ(frameTicksExactFor(1773400, 50000), 4433.5);
    EXPECT_EQ(roundHalfEven(frameTicksExactFor(1773400, 50000)), 4434);
    EXPECT_EQ(frameSamplesExactFor(44100, 50000), 882.0);
    EXPECT_EQ(timerClockFor(1773400), 2216750u);
}

} // namespace
} // namespace kvadron
