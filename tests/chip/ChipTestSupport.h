#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "chip/CYmGlobals.h"

namespace kvadron::test {

inline constexpr std::uint32_t TickStepAt2MHz = 371519; // 44100 Hz output, 2 MHz clock

// A chip as the engine sets it up for a song: default stereo 16-bit tables, 2 MHz time base,
// output going to `buffer`.
inline void prepareChip(ChipState& chip, std::vector<std::int16_t>& buffer,
                        WriterPath path = WriterPath::Spans) {
    LevelSettings settings;
    settings.Pans = {255, 13, 170, 170, 13, 255};
    buildLevelTables(settings, chip.LeftLevels, chip.RightLevels);
    chip.ResetChip();
    chip.TickStep = TickStepAt2MHz;
    chip.ResetGenerators();
    chip.ResetOutput(buffer.data());
    chip.OutCount = 0;
    chip.OutCapacity = static_cast<std::uint32_t>(buffer.size());
    chip.WriteSample = selectWriter(1, true, 16, path);
}

// Every piece of state that decides future output.
inline void expectSameState(const ChipState& a, const ChipState& b) {
    EXPECT_EQ(a.ChipRegs, b.ChipRegs);
    EXPECT_EQ(a.ToneCount, b.ToneCount);
    EXPECT_EQ(a.ToneOut, b.ToneOut);
    EXPECT_EQ(a.NoiseCount, b.NoiseCount);
    EXPECT_EQ(a.NoiseOut, b.NoiseOut);
    EXPECT_EQ(a.EnvCount, b.EnvCount);
    EXPECT_EQ(a.EnvPos, b.EnvPos);
    EXPECT_EQ(a.EnvPhase, b.EnvPhase);
    EXPECT_EQ(a.EnvStepper, b.EnvStepper);
    EXPECT_EQ(a.ToneOn, b.ToneOn);
    EXPECT_EQ(a.NoiseOn, b.NoiseOn);
    EXPECT_EQ(a.FixedVol, b.FixedVol);
    EXPECT_TRUE(a.Noise == b.Noise) << "the noise generators drew different numbers of bits";
    EXPECT_EQ(a.SampleTicks, b.SampleTicks);
    EXPECT_EQ(a.TickCount, b.TickCount);
    EXPECT_EQ(a.LeftSum, b.LeftSum);
    EXPECT_EQ(a.RightSum, b.RightSum);
    EXPECT_EQ(a.FrameLen, b.FrameLen);
    EXPECT_EQ(a.FramePos, b.FramePos);
    EXPECT_EQ(a.MidFrame, b.MidFrame);
    EXPECT_EQ(a.OutCount, b.OutCount);
}

} // namespace kvadron::test
