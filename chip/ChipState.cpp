#include "chip/ChipState.h"

#include "chip/EnvelopeSteppers.h"

namespace kvadron {

void ChipState::SetMixer(std::uint8_t value) {
    ChipRegs[7] = value;
    for (int c = 0; c < ChipChannels; ++c) {
        ToneOn[c] = (value >> c & 1) == 0 ? 1 : 0;
        NoiseOn[c] = (value >> (c + 3) & 1) == 0 ? 1 : 0;
    }
}

void ChipState::SetVolume(int channel, std::uint8_t value) {
    ChipRegs[8 + channel] = value;
    FixedVol[channel] = (value & 0x10) == 0 ? 1 : 0;
}

void ChipState::SetEnvShape(std::uint8_t shape) {
    // Only the whole part restarts; the fraction keeps the sub-tick phase.
    EnvCount &= 0xFFFFFFFFu;
    EnvPhase = 1;
    EnvPos = (shape & 4) != 0 ? -1 : 32;
    ChipRegs[13] = shape;
    EnvStepper = StepperForShape(shape);
}

void ChipState::ChipAdvance() {
    for (int c = 0; c < ChipChannels; ++c) {
        ToneCount[c] += TickStep;
        const std::uint32_t period = TonePeriod(c) != 0 ? TonePeriod(c) : 1u;
        const std::uint32_t whole = ToneCount[c] >> 16;
        if (whole >= period) {
            ToneOut[c] ^= static_cast<std::uint8_t>((whole / period) & 1);
            ToneCount[c] = (ToneCount[c] & 0xFFFFu) | (whole % period) << 16;
        }
    }

    NoiseCount += TickStep;
    const std::uint32_t noisePeriod = ChipRegs[6] != 0 ? 2u * ChipRegs[6] : 2u;
    const std::uint32_t noiseWhole = NoiseCount >> 16;
    if (noiseWhole >= noisePeriod) {
        NoiseCount = (NoiseCount & 0xFFFFu) | (noiseWhole % noisePeriod) << 16;
        NoiseOut = Noise.NextBit(); // one draw, however many noise periods passed
    }

    const std::uint32_t envPeriod = EnvPeriod() != 0 ? EnvPeriod() : 1u;
    auto envWhole = static_cast<std::uint32_t>(EnvCount >> 32);
    if (envWhole == 0) {
        envWhole = envPeriod; // right after a shape write or reset: step at once
    }
    while (envWhole >= envPeriod) {
        envWhole -= envPeriod;
        EnvStepper(*this);
    }
    EnvCount = (EnvCount & 0xFFFFFFFFu) | static_cast<std::uint64_t>(envWhole) << 32;
    EnvCount += static_cast<std::uint64_t>(TickStep) << 16;
}

void ChipState::ResetChip() {
    for (int r = 0; r <= 12; ++r) {
        ChipRegs[r] = 0;
    }
    SetEnvShape(0);
    SetMixer(0);
    SetVolumeA(0);
    SetVolumeB(0);
    SetVolumeC(0);
    EnvPhase = 0;
    EnvPos = 0;
    Noise.Reseed();
}

void ChipState::ResetGenerators() {
    ToneCount = {};
    NoiseCount = 0;
    EnvCount = 0;
    ToneOut = {};
    NoiseOut = 0;
}

void ChipState::ResetOutput(void* buffer) {
    MidFrame = 0;
    FrameLen = 0;
    FramePos = 0;
    OutPtr = buffer;
    LeftSum = 0;
    RightSum = 0;
    TickCount = 0;
    SampleTicks = TickStep;
}

} // namespace kvadron
