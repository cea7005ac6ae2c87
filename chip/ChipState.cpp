#include "chip/ChipState.h"

#include "chip/EnvelopeSteppers.h"

namespace kvadron {

void ChipState::SetMixer(std::uint8_t value) {
    ChipRegs[MixerRegister] = value;
    for (int c = 0; c < ChipChannels; ++c) {
        ToneOn[c] = (value & ToneOffBit(c)) == 0 ? 1 : 0;
        NoiseOn[c] = (value & NoiseOffBit(c)) == 0 ? 1 : 0;
    }
}

void ChipState::SetVolume(int channel, std::uint8_t value) {
    ChipRegs[LevelRegister(channel)] = value;
    FixedVol[channel] = (value & FollowEnvelopeBit) == 0 ? 1 : 0;
}

void ChipState::SetEnvShape(std::uint8_t shape) {
    // Only the whole part restarts; the fraction keeps the sub-tick phase.
    EnvCount = WithWhole32(EnvCount, 0);
    EnvPhase = 1;
    EnvPos = (shape & EnvelopeAttackBit) != 0 ? -1 : 32;
    ChipRegs[EnvelopeShapeRegister] = shape;
    EnvStepper = StepperForShape(shape);
}

void ChipState::ChipAdvance() {
    for (int c = 0; c < ChipChannels; ++c) {
        ToneCount[c] += TickStep;
        const std::uint32_t period = ToneTicks(c);
        const std::uint32_t whole = Whole16(ToneCount[c]);
        if (whole >= period) {
            ToneOut[c] ^= static_cast<std::uint8_t>((whole / period) & 1);
            ToneCount[c] = WithWhole16(ToneCount[c], whole % period);
        }
    }

    NoiseCount += TickStep;
    const std::uint32_t noisePeriod = NoiseTicks();
    const std::uint32_t noiseWhole = Whole16(NoiseCount);
    if (noiseWhole >= noisePeriod) {
        NoiseCount = WithWhole16(NoiseCount, noiseWhole % noisePeriod);
        NoiseOut = Noise.NextBit(); // one draw, however many noise periods passed
    }

    const std::uint32_t envPeriod = EnvTicks();
    std::uint32_t envWhole = Whole32(EnvCount);
    if (envWhole == 0) {
        envWhole = envPeriod; // right after a shape write or reset: step at once
    }
    for (; envWhole >= envPeriod; envWhole -= envPeriod) {
        EnvStepper(*this);
    }
    EnvCount = WithWhole32(EnvCount, envWhole);
    EnvCount += static_cast<std::uint64_t>(TickStep) << 16; // 16.16 ticks into 32.32
}

void ChipState::ResetChip() {
    for (std::size_t r = 0; r < EnvelopeShapeRegister; ++r) {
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
