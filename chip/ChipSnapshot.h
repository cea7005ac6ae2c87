#pragma once

#include <array>
#include <cstdint>

#include "chip/ChipRegisters.h"
#include "chip/ChipState.h"
#include "chip/NoiseSource.h"

namespace kvadron {

// The part of the chip that playing changes, as it stands between two buffers: the registers,
// the generators and the output accounting. The level tables, the time base (TickStep), the
// writer, the buffer and its capacity stay as the set-up made them and are left out; so are the
// queued level writes, which a fill always clears before it returns.
struct ChipSnapshot {
    NoiseSource Noise;
    std::uint64_t EnvCount = 0;
    std::uint64_t FrameLen = 0;
    EnvelopeStepper EnvStepper = nullptr;
    std::array<std::uint32_t, ChipChannels> ToneCount{};
    std::uint32_t NoiseCount = 0;
    std::uint32_t SampleTicks = 0;
    std::int32_t LeftSum = 0;
    std::int32_t RightSum = 0;
    std::uint32_t FramePos = 0;
    std::array<std::uint8_t, ChipRegisterCount> ChipRegs{};
    std::uint16_t NoiseOut = 0;
    std::uint16_t OutCount = 0;
    std::int16_t EnvPos = 0;
    std::array<std::uint8_t, ChipChannels> ToneOut{};
    std::array<std::uint8_t, ChipChannels> ToneOn{};
    std::array<std::uint8_t, ChipChannels> NoiseOn{};
    std::array<std::uint8_t, ChipChannels> FixedVol{};
    std::uint8_t EnvPhase = 0;
    std::uint8_t TickCount = 0;
    std::uint8_t MidFrame = 0;
};

inline void saveChipPlayback(const ChipState& chip, ChipSnapshot& saved) {
    saved.Noise = chip.Noise;
    saved.EnvCount = chip.EnvCount;
    saved.FrameLen = chip.FrameLen;
    saved.EnvStepper = chip.EnvStepper;
    saved.ToneCount = chip.ToneCount;
    saved.NoiseCount = chip.NoiseCount;
    saved.SampleTicks = chip.SampleTicks;
    saved.LeftSum = chip.LeftSum;
    saved.RightSum = chip.RightSum;
    saved.FramePos = chip.FramePos;
    saved.ChipRegs = chip.ChipRegs;
    saved.NoiseOut = chip.NoiseOut;
    saved.OutCount = chip.OutCount;
    saved.EnvPos = chip.EnvPos;
    saved.ToneOut = chip.ToneOut;
    saved.ToneOn = chip.ToneOn;
    saved.NoiseOn = chip.NoiseOn;
    saved.FixedVol = chip.FixedVol;
    saved.EnvPhase = chip.EnvPhase;
    saved.TickCount = chip.TickCount;
    saved.MidFrame = chip.MidFrame;
}

inline void restoreChipPlayback(ChipState& chip, const ChipSnapshot& saved) {
    chip.Noise = saved.Noise;
    chip.EnvCount = saved.EnvCount;
    chip.FrameLen = saved.FrameLen;
    chip.EnvStepper = saved.EnvStepper;
    chip.ToneCount = saved.ToneCount;
    chip.NoiseCount = saved.NoiseCount;
    chip.SampleTicks = saved.SampleTicks;
    chip.LeftSum = saved.LeftSum;
    chip.RightSum = saved.RightSum;
    chip.FramePos = saved.FramePos;
    chip.ChipRegs = saved.ChipRegs;
    chip.NoiseOut = saved.NoiseOut;
    chip.OutCount = saved.OutCount;
    chip.EnvPos = saved.EnvPos;
    chip.ToneOut = saved.ToneOut;
    chip.ToneOn = saved.ToneOn;
    chip.NoiseOn = saved.NoiseOn;
    chip.FixedVol = saved.FixedVol;
    chip.EnvPhase = saved.EnvPhase;
    chip.TickCount = saved.TickCount;
    chip.MidFrame = saved.MidFrame;
    chip.LevelWriteCount = 0;
}

} // namespace kvadron
