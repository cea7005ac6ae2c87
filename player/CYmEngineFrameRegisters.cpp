/*
 * Puts one song frame into the chip: the periods are stored straight into ChipRegs, while mixer,
 * levels and envelope shape go through the chip's own setters, and `levels` decides for each
 * channel whether the frame's level byte is used at all.
 */
#include "player/CYmEngineFrameRegisters.h"

namespace kvadron {

void writeFrameRegisters(ChipState& chip, std::span<const std::uint8_t, ChipRegisterCount> frame,
                         const ChannelLevelSources& levels) {
    auto& regs = chip.ChipRegs;
    for (int channel = 0; channel < ChipChannels; ++channel) {
        const std::size_t fine = toneFineRegister(channel);
        const std::size_t coarse = toneCoarseRegister(channel);
        regs[fine] = frame[fine];
        regs[coarse] = frame[coarse] & ToneCoarseBits;
    }
    regs[NoisePeriodRegister] = frame[NoisePeriodRegister] & NoisePeriodBits;
    chip.SetMixer(frame[MixerRegister] & MixerBits);
    for (int channel = 0; channel < ChipChannels; ++channel) {
        switch (levels[static_cast<std::size_t>(channel)]) {
        case LevelSource::Frame:
            chip.setVolume(channel, frame[levelRegister(channel)] & LevelBits);
            break;
        case LevelSource::Effect:
            // Only the fixed-level mark is set; the frame's byte is skipped because the decoders
            // have already taken it as the effect's parameter.
            chip.FixedVol[static_cast<std::size_t>(channel)] = 1;
            break;
        case LevelSource::Kept:
            break;
        }
    }
    regs[EnvelopePeriodFineRegister] = frame[EnvelopePeriodFineRegister];
    regs[EnvelopePeriodCoarseRegister] = frame[EnvelopePeriodCoarseRegister];
    // Tested on the whole byte before masking, since the masked bits alone could not tell the
    // marker from a real shape.
    if (const std::uint8_t shape = frame[EnvelopeShapeRegister]; shape != KeepEnvelopeShape) {
        chip.SetEnvShape(shape & EnvelopeShapeBits);
    }
}

} // namespace kvadron
