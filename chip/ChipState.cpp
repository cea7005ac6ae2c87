/*
 * Keeps the chip's register image and the flags derived from it in step, and moves the generators
 * on by one output sample at a time. The setters store the raw byte and also what the mixers read,
 * so a mixer or shape byte stored straight into ChipRegs would leave those flags or the stepper
 * stale.
 */
#include "chip/ChipState.h"

#include "chip/EnvelopeSteppers.h"

namespace kvadron {

void ChipState::SetMixer(std::uint8_t value) {
    ChipRegs[MixerRegister] = value;
    for (int c = 0; c < ChipChannels; ++c) {
        ToneOn[c] = (value & toneOffBit(c)) == 0 ? 1 : 0;
        NoiseOn[c] = (value & noiseOffBit(c)) == 0 ? 1 : 0;
    }
}

void ChipState::setVolume(int channel, std::uint8_t value) {
    ChipRegs[levelRegister(channel)] = value;
    FixedVol[channel] = (value & FollowEnvelopeBit) == 0 ? 1 : 0;
}

void ChipState::SetEnvShape(std::uint8_t shape) {
    // Only the whole part restarts; the fraction keeps the sub-tick phase.
    EnvCount = withWhole32(EnvCount, 0);
    // With the whole count at 0, the next ChipTick or ChipAdvance steps the envelope at once, from
    // just outside 0..31.
    EnvPhase = 1;
    EnvPos = (shape & EnvelopeAttackBit) != 0 ? -1 : 32;
    ChipRegs[EnvelopeShapeRegister] = shape;
    EnvStepper = stepperForShape(shape);
}

void ChipState::ChipAdvance() {
    for (int c = 0; c < ChipChannels; ++c) {
        ToneCount[c] += TickStep;
        const std::uint32_t period = toneTicks(c);
        const std::uint32_t whole = whole16(ToneCount[c]);
        if (whole >= period) {
            // Only an odd number of elapsed half-periods flips the output: 11 ticks at period 4
            // make two toggles, so no change, and leave 3.
            ToneOut[c] ^= static_cast<std::uint8_t>((whole / period) & 1);
            ToneCount[c] = withWhole16(ToneCount[c], whole % period);
        }
    }

    NoiseCount += TickStep;
    const std::uint32_t noisePeriod = noiseTicks();
    const std::uint32_t noiseWhole = whole16(NoiseCount);
    if (noiseWhole >= noisePeriod) {
        NoiseCount = withWhole16(NoiseCount, noiseWhole % noisePeriod);
        NoiseOut = Noise.nextBit(); // one draw, however many noise periods passed
    }

    const std::uint32_t envPeriod = envTicks();
    std::uint32_t envWhole = whole32(EnvCount);
    if (envWhole == 0) {
        envWhole = envPeriod; // right after a shape write or reset: step at once
    }
    for (; envWhole >= envPeriod; envWhole -= envPeriod) {
        EnvStepper(*this);
    }
    EnvCount = withWhole32(EnvCount, envWhole);
    EnvCount += static_cast<std::uint64_t>(TickStep) << 16; // 16.16 ticks into 32.32
}

void ChipState::ResetChip() {
    // Stops short of the shape register, which SetEnvShape writes along with the stepper.
    for (std::size_t r = 0; r < EnvelopeShapeRegister; ++r) {
        ChipRegs[r] = 0;
    }
    SetEnvShape(0);
    SetMixer(0);
    SetVolumeA(0);
    SetVolumeB(0);
    SetVolumeC(0);
    // Must follow SetEnvShape, which leaves phase 1 and position 32.
    EnvPhase = 0;
    EnvPos = 0;
    Noise.reseed();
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
    // The first sample boundary lies one step in, so TickStep must be set before this call.
    SampleTicks = TickStep;
}

} // namespace kvadron
