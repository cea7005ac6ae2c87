#pragma once

#include <array>
#include <cstdint>

#include "chip/ChipRegisters.h"
#include "chip/FixedPoint.h"
#include "chip/NoiseSource.h"

namespace kvadron {

struct ChipState;

// One envelope step; chosen once per shape write so that the tick loop never tests the shape.
using EnvelopeStep = void(ChipState& chip);
using EnvelopeStepper = EnvelopeStep*;
// Fills the output buffer until the current frame or slice is done or the buffer is full.
using SampleWriter = void (*)(ChipState& chip);

// The writer of the player's own format (oversampling, 16-bit stereo), the default.
void WriteOvsStereo16(ChipState& chip);

inline constexpr int ChipChannels = 3;

// A level register written in the middle of a run: from the tick after AfterTick (counted from
// the run's start) on, the channel's register holds Value.
struct LevelWrite {
    std::uint32_t AfterTick = 0;
    std::uint8_t Channel = 0;
    std::uint8_t Value = 0;
};
inline constexpr std::size_t MaxLevelWrites = 64;
inline constexpr int LevelSteps = 32;
using LevelTable = std::array<std::array<std::int32_t, LevelSteps>, ChipChannels>;

// The one sound chip of the player: register image, generators, level tables and the output
// accounting of the sample writers. Fixed-point counters keep their whole part in the high
// bits (16.16 in 32 bits, 32.32 in 64 bits). Nothing here allocates or locks: the engine keeps
// the window thread and the audio thread apart.
struct ChipState {
    ChipState() { ResetChip(); }

    // Register image R0..R13; period pairs read as little-endian words.
    std::array<std::uint8_t, ChipRegisterCount> ChipRegs{};

    // Generators.
    std::array<std::uint32_t, ChipChannels> ToneCount{}; // 16.16 ticks into the half-period
    std::array<std::uint8_t, ChipChannels> ToneOut{};
    std::uint32_t NoiseCount = 0; // 16.16 ticks since the last noise bit
    std::uint16_t NoiseOut = 0;
    std::uint64_t EnvCount = 0; // 32.32 ticks since the last envelope step
    std::int16_t EnvPos = 0;
    std::uint8_t EnvPhase = 0;
    EnvelopeStepper EnvStepper = nullptr;
    std::array<std::uint8_t, ChipChannels> ToneOn{};
    std::array<std::uint8_t, ChipChannels> NoiseOn{};
    std::array<std::uint8_t, ChipChannels> FixedVol{};
    NoiseSource Noise;

    // Time base and accumulators of the writers.
    std::uint32_t TickStep = 0;    // 16.16 ticks per output sample
    std::uint32_t SampleTicks = 0; // 16.16 running sample boundary
    std::uint8_t TickCount = 0;
    std::int32_t LeftSum = 0;
    std::int32_t RightSum = 0;
    std::uint64_t FrameLen = 0; // 32.32 units of the current frame or slice
    std::uint32_t FramePos = 0;
    std::uint8_t MidFrame = 0;

    // Level tables: what an open channel adds at each step (LeftLevels also serves mono).
    LevelTable LeftLevels{};
    LevelTable RightLevels{};

    // Output buffer: int16 values for 16-bit output, bytes for 8-bit.
    void* OutPtr = nullptr;
    std::uint16_t OutCount = 0;
    std::uint32_t OutCapacity = 0;
    SampleWriter WriteSample = WriteOvsStereo16;

    // Level writes that the next run makes on its way, in order: the engine's effect timers
    // queue them so that a run goes on through their events. Only the oversampling span
    // writers read them, on a run that starts a frame or slice and that the buffer holds
    // whole; they clear them.
    std::array<LevelWrite, MaxLevelWrites> LevelWrites{};
    std::uint8_t LevelWriteCount = 0;

    // Register writes that keep derived flags in step.
    void SetMixer(std::uint8_t value);
    void SetVolumeA(std::uint8_t value) { setVolume(0, value); }
    void SetVolumeB(std::uint8_t value) { setVolume(1, value); }
    void SetVolumeC(std::uint8_t value) { setVolume(2, value); }
    void setVolume(int channel, std::uint8_t value);
    void SetEnvShape(std::uint8_t shape);

    // Stepping: one tick, or one output sample's worth (TickStep) of ticks.
    void ChipTick() {
        for (int c = 0; c < ChipChannels; ++c) {
            auto whole = static_cast<std::uint16_t>(whole16(ToneCount[c]) + 1);
            if (whole >= tonePeriod(c)) {
                whole = 0;
                ToneOut[c] ^= 1;
            }
            ToneCount[c] = withWhole16(ToneCount[c], whole);
        }
        auto noise = static_cast<std::uint16_t>(whole16(NoiseCount) + 1);
        if ((noise & 1) == 0 && noise >= noiseDrawCount()) {
            noise = 0;
            NoiseOut = Noise.nextBit();
        }
        NoiseCount = withWhole16(NoiseCount, noise);
        std::uint32_t env = whole32(EnvCount);
        if (env == 0) {
            EnvStepper(*this);
        }
        env += 1;
        if (env >= envPeriod()) {
            env = 0;
        }
        EnvCount = withWhole32(EnvCount, env);
    }
    void ChipAdvance();
    // One envelope step; false when it changed nothing, which for a one-shot shape in its
    // hold state stays so until the next shape write (the steppers read nothing else).
    bool stepEnvelope() {
        const std::int16_t pos = EnvPos;
        const std::uint8_t phase = EnvPhase;
        EnvStepper(*this);
        return EnvPos != pos || EnvPhase != phase;
    }

    void ResetChip();
    void ResetGenerators();
    // Restarts the output accounting with the given buffer.
    void ResetOutput(void* buffer);

    // Channel outputs as the mixers read them.
    std::uint16_t tonePeriod(int channel) const {
        return static_cast<std::uint16_t>(ChipRegs[toneFineRegister(channel)] |
                                          ChipRegs[toneCoarseRegister(channel)] << 8);
    }
    std::uint16_t envPeriod() const {
        return static_cast<std::uint16_t>(ChipRegs[EnvelopePeriodFineRegister] |
                                          ChipRegs[EnvelopePeriodCoarseRegister] << 8);
    }
    // The periods in ticks as they run: a period of 0 runs as 1, and the noise, which draws
    // on every second count, as 2 x R6 with R6 = 0 running as 1.
    std::uint32_t toneTicks(int channel) const {
        return tonePeriod(channel) != 0 ? tonePeriod(channel) : 1u;
    }
    std::uint32_t noiseTicks() const { return noiseDrawCount() != 0 ? noiseDrawCount() : 2u; }
    // The even noise count at or above which ChipTick draws a bit.
    std::uint32_t noiseDrawCount() const { return 2u * ChipRegs[NoisePeriodRegister]; }
    std::uint32_t envTicks() const { return envPeriod() != 0 ? envPeriod() : 1u; }
    std::uint32_t gate(int channel) const {
        const std::uint32_t tone = ToneOn[channel] ? ToneOut[channel] : 1u;
        const std::uint32_t noise = NoiseOn[channel] ? NoiseOut : 1u;
        return tone & noise;
    }
    // Only the low four bits of a fixed level count, so a stray envelope-mode bit (or any
    // larger value stored straight into R8..R10) never indexes past step 31.
    int levelIndex(int channel) const {
        return FixedVol[channel] ? 2 * (ChipRegs[levelRegister(channel)] & FixedLevelBits) + 1
                                 : EnvPos & 31;
    }

    // Mixers: add the current output of the three channels into the sums.
    void MixStereo() {
        std::int32_t left = 0;
        std::int32_t right = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            if (gate(c) != 0) {
                left += LeftLevels[c][levelIndex(c)];
                right += RightLevels[c][levelIndex(c)];
            }
        }
        LeftSum += left;
        RightSum += right;
    }
    void MixMono() {
        std::int32_t mono = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            if (gate(c) != 0) {
                mono += LeftLevels[c][levelIndex(c)];
            }
        }
        LeftSum += mono;
    }

    // Runs the selected writer.
    void Write() { WriteSample(*this); }
};

} // namespace kvadron
