/*
 * Pins ChipState's generators, register setters and stereo mix to exact values. Two helpers record
 * one generator's state after each ChipTick, while the ChipAdvance tests move several ticks in one
 * call, as many as TickStep says. The ChipMix fixture ticks, mixes and returns the left sum, which
 * its tests compare with entries of the level table.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

std::vector<int> toneAOverTicks(std::uint8_t periodLow, int ticks) {
    ChipState chip;
    chip.ResetGenerators();
    chip.ChipRegs[0] = periodLow;
    std::vector<int> out;
    for (int i = 0; i < ticks; ++i) {
        chip.ChipTick();
        out.push_back(chip.ToneOut[0]);
    }
    return out;
}

TEST(ChipTone, PeriodZeroTogglesOnEveryTickLikePeriodOne) {
    const std::vector<int> everyTick = {1, 0, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(toneAOverTicks(0, 8), everyTick);
    EXPECT_EQ(toneAOverTicks(1, 8), everyTick);
    // With period 3 the output flips on ticks 3 and 6, so the first two entries still show the
    // starting 0.
    EXPECT_EQ(toneAOverTicks(3, 8), (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0}));
}

// The noise count's whole part shows when a bit is drawn: it drops back to 0.
std::vector<int> noiseCountsOverTicks(std::uint8_t r6, int ticks) {
    ChipState chip;
    chip.ResetGenerators();
    chip.ChipRegs[6] = r6;
    std::vector<int> counts;
    for (int i = 0; i < ticks; ++i) {
        chip.ChipTick();
        counts.push_back(static_cast<int>(chip.NoiseCount >> 16));
    }
    return counts;
}

TEST(ChipNoise, R6ZeroDrawsEveryTwoTicksLikeR6One) {
    const std::vector<int> everyTwo = {1, 0, 1, 0, 1, 0};
    EXPECT_EQ(noiseCountsOverTicks(0, 6), everyTwo);
    EXPECT_EQ(noiseCountsOverTicks(1, 6), everyTwo);
    // R6 = n draws a bit every 2n ticks: for 2 the count climbs to 3 and drops to 0 on the fourth
    // tick.
    EXPECT_EQ(noiseCountsOverTicks(2, 6), (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

TEST(ChipNoise, ResetChipRestartsTheSameNoise) {
    const auto bits = [](ChipState& chip) {
        std::vector<int> out;
        for (int i = 0; i < 200; ++i) {
            chip.ChipTick();
            out.push_back(chip.NoiseOut);
        }
        return out;
    };
    // The first run uses a chip straight from its constructor, so the match also shows that the
    // two resets lead back to the noise a new chip starts with.
    ChipState chip;
    const std::vector<int> first = bits(chip);
    chip.ResetChip();
    chip.ResetGenerators();
    EXPECT_EQ(bits(chip), first);
    // Both values occur: it is noise, not a constant.
    EXPECT_NE(std::count(first.begin(), first.end(), 1), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), 0), 0);
}

TEST(ChipAdvance, FiveAndAHalfTicksOverPeriodTwo) {
    ChipState chip;
    chip.ResetGenerators();
    chip.ChipRegs[0] = 2;
    // Ticks are 16.16 fixed point: 11 << 15 is 5.5 * 65536. The first call leaves 5.5 - 2 * 2 =
    // 1.5 in the count; the second starts from there, reaches 7.0 and leaves 7 - 3 * 2 = 1.0.
    chip.TickStep = 11 << 15; // 5.5 ticks
    chip.ChipAdvance();
    EXPECT_EQ(chip.ToneOut[0], 0);          // 5 / 2 = 2 periods: even, no flip
    EXPECT_EQ(chip.ToneCount[0], 3u << 15); // 1.5
    chip.ChipAdvance();
    EXPECT_EQ(chip.ToneOut[0], 1);          // 7 / 2 = 3 periods: odd, flip
    EXPECT_EQ(chip.ToneCount[0], 1u << 16); // 1.0
}

TEST(ChipAdvance, PeriodZeroCountsAsOne) {
    ChipState zero;
    ChipState one;
    one.ChipRegs[0] = 1;
    one.ChipRegs[6] = 1;
    one.ChipRegs[11] = 1;
    for (ChipState* chip : {&zero, &one}) {
        chip->ResetGenerators();
        // About 5.67 ticks a call, so fractions carry over from call to call and 50 calls cover
        // some 283 ticks.
        chip->TickStep = 371519;
        // Shape 8 repeats, so the envelope is still moving when the positions are compared.
        chip->SetEnvShape(8);
        for (int i = 0; i < 50; ++i) {
            chip->ChipAdvance();
        }
    }
    EXPECT_EQ(zero.ToneCount, one.ToneCount);
    EXPECT_EQ(zero.ToneOut, one.ToneOut);
    EXPECT_EQ(zero.NoiseCount, one.NoiseCount);
    EXPECT_EQ(zero.EnvPos, one.EnvPos);
    EXPECT_EQ(zero.EnvCount, one.EnvCount);
}

TEST(ChipRegisters, SettersKeepTheFlagsInStep) {
    ChipState chip;
    chip.SetMixer(0xC0 | 0x05 | 0x10); // tone A and C off, noise B off; bits 6-7 ignored
    // The register keeps the whole byte, bits 6-7 included; only the flags ignore them. A set bit
    // means off: bits 0-2 for the tones, bits 3-5 for the noise.
    EXPECT_EQ(chip.ChipRegs[7], 0xD5);
    EXPECT_EQ(chip.ToneOn, (std::array<std::uint8_t, 3>{0, 1, 0}));
    EXPECT_EQ(chip.NoiseOn, (std::array<std::uint8_t, 3>{1, 0, 1}));
    chip.SetVolumeB(0x1A);
    chip.SetVolumeC(0x0A);
    EXPECT_EQ(chip.ChipRegs[9], 0x1A);
    // Bit 4 of a volume register hands the level to the envelope: 0x1A has it set and clears the
    // flag, 0x0A does not.
    EXPECT_EQ(chip.FixedVol[1], 0);
    EXPECT_EQ(chip.FixedVol[2], 1);
}

TEST(ChipRegisters, ResetChipLeavesASilentHeldChip) {
    ChipState chip;
    // Non-zero registers and a repeating shape first, so that the zeros below can only come from
    // ResetChip.
    chip.ChipRegs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    chip.SetEnvShape(14);
    chip.ResetChip();
    for (int r = 0; r <= 13; ++r) {
        EXPECT_EQ(chip.ChipRegs[r], 0) << "R" << r;
    }
    EXPECT_EQ(chip.EnvStepper, EnvDecayThenZero);
    EXPECT_EQ(chip.EnvPos, 0);
    EXPECT_EQ(chip.EnvPhase, 0);
    // R7 at 0 has no off bit set, so all six generator flags read 1; volume registers at 0 have
    // bit 4 clear, so FixedVol reads 1 as well.
    EXPECT_EQ(chip.ToneOn, (std::array<std::uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(chip.NoiseOn, (std::array<std::uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(chip.FixedVol, (std::array<std::uint8_t, 3>{1, 1, 1}));
}

class ChipMix : public testing::Test {
protected:
    void SetUp() override {
        LevelSettings settings;
        settings.Pans = {255, 13, 170, 170, 13, 255};
        buildLevelTables(settings, Chip.LeftLevels, Chip.RightLevels);
        Chip.ResetGenerators();
    }
    std::int32_t tickAndMixLeft() {
        // Cleared before each tick so that the result is this tick's mix alone and not a running
        // total.
        Chip.LeftSum = 0;
        Chip.RightSum = 0;
        Chip.ChipTick();
        Chip.MixStereo();
        return Chip.LeftSum;
    }
    ChipState Chip;
};

TEST_F(ChipMix, AfterResetAndATickEveryChannelIsSilent) {
    EXPECT_EQ(tickAndMixLeft(), 0);
    EXPECT_EQ(Chip.RightSum, 0);
}

TEST_F(ChipMix, ToneAndNoiseOffOutputsTheFixedLevelOnEveryTick) {
    Chip.SetMixer(0x3F);
    for (std::uint8_t level : {0, 7, 15}) {
        Chip.SetVolumeA(level);
        for (int i = 0; i < 5; ++i) {
            // The 16 fixed levels take the odd places of a 32-step table: 0 gives index 1, 7 gives
            // 15 and 15 gives 31.
            EXPECT_EQ(tickAndMixLeft(), Chip.LeftLevels[0][2 * level + 1]);
        }
    }
}

TEST_F(ChipMix, ToneAndNoiseTogetherOpenOnlyWhileBothAreOne) {
    Chip.SetMixer(0x36); // A: tone and noise on; B, C off entirely
    Chip.SetVolumeA(15);
    Chip.ChipRegs[0] = 1;
    // The tone flips on every tick and a noise bit lasts 6 ticks, so each full bit meets both tone
    // states.
    Chip.ChipRegs[6] = 3;
    for (int i = 0; i < 300; ++i) {
        const std::int32_t left = tickAndMixLeft();
        const bool open = Chip.ToneOut[0] == 1 && Chip.NoiseOut == 1;
        EXPECT_EQ(left, open ? Chip.LeftLevels[0][31] : 0) << "tick " << i;
    }
}

TEST_F(ChipMix, NoiseStaysClosedUntilTheFirstBitIsDrawn) {
    Chip.SetMixer(0x07); // noise only on all three
    Chip.SetVolumeA(15);
    Chip.ChipRegs[6] = 4; // first draw after 8 ticks
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tickAndMixLeft(), 0) << "tick " << i;
    }
}

TEST_F(ChipMix, TheLevelIndexNeverPassesStep31) {
    Chip.SetMixer(0x3F);
    for (std::uint8_t stored : {0x0F, 0x10, 0x1F, 0x3F, 0xFF}) {
        Chip.SetVolumeA(0x0F);     // fixed level mode
        // Writing the register directly bypasses SetVolumeA, so FixedVol stays 1 even when bit 4
        // is set. The mix must then use the low four bits only: 0x1F counts as 15, index 31, and
        // 0x10 as 0, index 1.
        Chip.ChipRegs[8] = stored; // as an effect may leave it
        EXPECT_LE(Chip.levelIndex(0), 31);
        EXPECT_EQ(tickAndMixLeft(), Chip.LeftLevels[0][2 * (stored & 0x0F) + 1]);
    }
}

} // namespace
} // namespace kvadron
