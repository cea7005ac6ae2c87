#pragma once

#include <array>
#include <cstdint>

#include "chip/NoiseSource.h"

namespace kvadron {

struct ChipState;

// One envelope step; chosen once per shape write so that the tick loop never tests the shape.
using EnvelopeStepper = void (*)(ChipState& chip);
// Fills the output buffer until the current frame or slice is done or the buffer is full.
using SampleWriter = void (*)(ChipState& chip);

// The writer of the player's own format (oversampling, 16-bit stereo), the default.
void WriteOvsStereo16(ChipState& chip);

inline constexpr int ChipChannels = 3;
inline constexpr int LevelSteps = 32;
using LevelTable = std::array<std::array<std::int32_t, LevelSteps>, ChipChannels>;

// The one sound chip of the player: register image, generators, level tables and the output
// accounting of the sample writers. Fixed-point counters keep their whole part in the high
// bits (16.16 in 32 bits, 32.32 in 64 bits). Nothing here allocates or locks: the engine keeps
// the window thread and the audio thread apart.
struct ChipState {
    ChipState() { ResetChip(); }

    // Register image R0..R13; period pairs read as little-endian words.
    std::array<std::uint8_t, 14> ChipRegs{};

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

    // Register writes that keep derived flags in step.
    void SetMixer(std::uint8_t value);
    void SetVolumeA(std::uint8_t value) { SetVolume(0, value); }
    void SetVolumeB(std::uint8_t value) { SetVolume(1, value); }
    void SetVolumeC(std::uint8_t value) { SetVolume(2, value); }
    void SetVolume(int channel, std::uint8_t value);
    void SetEnvShape(std::uint8_t shape);

    // Stepping: one tick, or one output sample's worth (TickStep) of ticks.
    void ChipTick() {
        for (int c = 0; c < ChipChannels; ++c) {
            auto whole = static_cast<std::uint16_t>((ToneCount[c] >> 16) + 1);
            if (whole >= TonePeriod(c)) {
                whole = 0;
                ToneOut[c] ^= 1;
            }
            ToneCount[c] = (ToneCount[c] & 0xFFFFu) | static_cast<std::uint32_t>(whole) << 16;
        }
        auto noise = static_cast<std::uint16_t>((NoiseCount >> 16) + 1);
        if ((noise & 1) == 0 && noise >= 2 * ChipRegs[6]) {
            noise = 0;
            NoiseOut = Noise.NextBit();
        }
        NoiseCount = (NoiseCount & 0xFFFFu) | static_cast<std::uint32_t>(noise) << 16;
        auto env = static_cast<std::uint32_t>(EnvCount >> 32);
        if (env == 0) {
            EnvStepper(*this);
        }
        env += 1;
        if (env >= EnvPeriod()) {
            env = 0;
        }
        EnvCount = (EnvCount & 0xFFFFFFFFu) | static_cast<std::uint64_t>(env) << 32;
    }
    void ChipAdvance();

    void ResetChip();
    void ResetGenerators();
    // Restarts the output accounting with the given buffer.
    void ResetOutput(void* buffer);

    // Channel outputs as the mixers read them.
    std::uint16_t TonePeriod(int channel) const {
        return static_cast<std::uint16_t>(ChipRegs[2 * channel] | ChipRegs[2 * channel + 1] << 8);
    }
    std::uint16_t EnvPeriod() const {
        return static_cast<std::uint16_t>(ChipRegs[11] | ChipRegs[12] << 8);
    }
    std::uint32_t Gate(int channel) const {
        const std::uint32_t tone = ToneOn[channel] ? ToneOut[channel] : 1u;
        const std::uint32_t noise = NoiseOn[channel] ? NoiseOut : 1u;
        return tone & noise;
    }
    // Only the low four bits of a fixed level count, so a stray envelope-mode bit (or any
    // larger value stored straight into R8..R10) never indexes past step 31.
    int LevelIndex(int channel) const {
        return FixedVol[channel] ? 2 * (ChipRegs[8 + channel] & 0x0F) + 1 : EnvPos & 31;
    }

    // Mixers: add the current output of the three channels into the sums.
    void MixStereo() {
        std::int32_t left = 0;
        std::int32_t right = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            if (Gate(c) != 0) {
                left += LeftLevels[c][LevelIndex(c)];
                right += RightLevels[c][LevelIndex(c)];
            }
        }
        LeftSum += left;
        RightSum += right;
    }
    void MixMono() {
        std::int32_t mono = 0;
        for (int c = 0; c < ChipChannels; ++c) {
            if (Gate(c) != 0) {
                mono += LeftLevels[c][LevelIndex(c)];
            }
        }
        LeftSum += mono;
    }

    // Runs the selected writer.
    void Write() { WriteSample(*this); }
};

} // namespace kvadron
