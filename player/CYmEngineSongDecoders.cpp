// Frame decoders of "YM5!"/"YM6!" songs: register values plus the effect codes of the frame.
// The effects adjust the chip's part of the frame; it then reaches the chip as a plain frame does.
#include <algorithm>
#include <array>

#include "chip/ChipRegisters.h"
#include "formats/YmEffectFrame.h"
#include "player/CYmEngine.h"
#include "player/CYmEngineFrameRegisters.h"
#include "player/CYmEngineSongEffects.h"

namespace kvadron {

namespace {

using FrameBytes = std::array<std::uint8_t, EffectFrameBytes>;
using ChipBytes = std::array<std::uint8_t, ChipRegisterCount>;

// The chip's part of a frame, for the decoder to adjust before it is written.
ChipBytes chipPart(const FrameBytes& frame) {
    ChipBytes bytes;
    std::copy_n(frame.begin(), bytes.size(), bytes.begin());
    return bytes;
}

// tc timer clocks in time units, times the prescaler's divisor.
double timerPeriod(const CYmEngine& e, std::uint8_t count, std::uint8_t prescale) {
    const double timerRate = static_cast<double>(e.TimerClock) / count;
    const double unitRate =
        e.Oversampling != 0 ? static_cast<double>(e.ChipClock) / ChipCyclesPerTick : e.SampleRate;
    return 1.0 / (timerRate / unitRate) * PrescalerDivisors[prescale];
}

// A slot named by the frame: its timer runs from the frame's count, or it goes idle. A clock
// beyond the new period restarts; otherwise an effect named again goes on in phase.
void startTimer(CYmEngine& e, EffectSlot slot, std::uint8_t count) {
    if (count == 0 || slot.Prescale == 0) {
        slot.Voice = 0;
    } else {
        slot.Period = timerPeriod(e, count, slot.Prescale & PrescalerCodeMask);
    }
    if (slot.Clock >= slot.Period) {
        slot.Clock = 0;
    }
    if (slot.Kind == YmEffectKind::Drum && !drumPlayable(e, slot)) {
        slot.Voice = 0;
    }
}

// A running drum stops as soon as a frame lets tone or noise back onto its channel.
void stopDrumUnlessMuted(EffectSlot slot, std::uint8_t mixer) {
    if (slot.Kind == YmEffectKind::Drum && slot.Voice >= 1 && slot.Voice <= 3) {
        const std::uint8_t mask = ChannelMixerMask[slot.Voice];
        if ((mixer & mask) != mask) {
            slot.Voice = 0;
        }
    }
}

// Both slots of the engine, reached one way only: by their index in the frame.
using EffectSlots = std::array<EffectSlot, EffectSlotCount>;

EffectSlots slotsOf(CYmEngine& e) {
    return {firstSlot(e), secondSlot(e)};
}

bool drumPlaysOn(const EffectSlots& slots, std::uint8_t channel) {
    return std::any_of(slots.begin(), slots.end(), [channel](const EffectSlot& slot) {
        return slot.Voice == channel && slot.Kind == YmEffectKind::Drum;
    });
}

// The channel's level byte becomes the parameter of the effect that the frame names on it. An
// envelope restart leaves the channel to its level byte's envelope bit; the other effects write
// the level themselves.
LevelSource takeParameter(EffectSlot slot, YmEffectKind kind, std::uint8_t& level) {
    switch (kind) {
    case YmEffectKind::Drum:
        slot.Value = level & DrumNumberBits;
        return LevelSource::Effect;
    case YmEffectKind::EnvelopeRestart:
        slot.Value = level & EffectValueBits;
        level &= FollowEnvelopeBit;
        return LevelSource::Frame;
    default:
        slot.Value = level & EffectValueBits;
        return LevelSource::Effect;
    }
}

void decodeYm6(CYmEngine& e, const FrameBytes& r) {
    EffectSlots slots = slotsOf(e);
    std::array<std::uint8_t, EffectSlotCount> channels{};
    std::array<YmEffectKind, EffectSlotCount> kinds{};
    for (std::size_t i = 0; i < EffectSlotCount; ++i) {
        channels[i] = effectChannelOf(r[EffectCodeAt[i]]);
        kinds[i] = effectKindOf(r[EffectCodeAt[i]]);
    }
    ChipBytes chip = chipPart(r);

    if (channels[0] != 0) {
        slots[0].Prescale = prescalerCodeOf(r[PrescalerAt[0]]);
    }
    std::uint8_t mixer = r[MixerRegister] & MixerBits;
    for (std::size_t i = 0; i < EffectSlotCount; ++i) {
        if (kinds[i] == YmEffectKind::Drum) {
            mixer |= ChannelMixerMask[channels[i]];
        }
    }
    for (EffectSlot& slot : slots) {
        stopDrumUnlessMuted(slot, mixer);
    }
    chip[MixerRegister] = mixer;
    if (channels[1] != 0) {
        slots[1].Prescale = prescalerCodeOf(r[PrescalerAt[1]]);
    }

    ChannelLevelSources levels = LevelsFromFrame;
    for (std::uint8_t channel = 1; channel <= 3; ++channel) {
        std::uint8_t& level = chip[levelRegister(channel - 1)];
        LevelSource& source = levels[static_cast<std::size_t>(channel - 1)];
        if (channels[0] == channel) {
            source = takeParameter(slots[0], kinds[0], level);
        } else if (channels[1] == channel) {
            source = takeParameter(slots[1], kinds[1], level);
        } else if (drumPlaysOn(slots, channel)) {
            source = LevelSource::Kept;
        }
    }
    writeFrameRegisters(e.Chip, chip, levels);

    for (std::size_t i = 0; i < EffectSlotCount; ++i) {
        EffectSlot& slot = slots[i];
        if (channels[i] != 0) {
            slot.Kind = kinds[i];
            slot.Voice = channels[i];
            slot.SamplePos = 0;
            startTimer(e, slot, r[TimerCountAt[i]]);
        } else {
            if (slot.Kind != YmEffectKind::Drum) {
                slot.Voice = 0; // a running drum plays on
            }
            slot.Clock = 0;
            slot.Level = 0;
        }
    }
    e.PlayedFrames += 1;
}

// "YM5!": slot 1 is always a square wave, active only in the frames that name its channel;
// slot 2 is always a drum.
void decodeYm5(CYmEngine& e, const FrameBytes& r) {
    EffectSlots slots = slotsOf(e);
    EffectSlot& square = slots[0];
    EffectSlot& drum = slots[1];
    square.Voice = effectChannelOf(r[EffectCodeAt[0]]);
    square.Kind = YmEffectKind::Square;
    if (square.Voice != 0 && (r[EffectCodeAt[0]] & SquareRestartBit) != 0) {
        square.Clock = 0;
    }
    const std::uint8_t drumChannel = effectChannelOf(r[EffectCodeAt[1]]);
    drum.Kind = YmEffectKind::Drum;
    ChipBytes chip = chipPart(r);

    if (square.Voice != 0) {
        square.Prescale = prescalerCodeOf(r[PrescalerAt[0]]);
    }
    std::uint8_t mixer = r[MixerRegister] & MixerBits;
    if (drumChannel == 0) {
        stopDrumUnlessMuted(drum, mixer);
    } else {
        mixer |= ChannelMixerMask[drumChannel];
    }
    chip[MixerRegister] = mixer;
    if (drumChannel != 0) {
        drum.Prescale = prescalerCodeOf(r[PrescalerAt[1]]);
    }

    ChannelLevelSources levels = LevelsFromFrame;
    for (std::uint8_t channel = 1; channel <= 3; ++channel) {
        const std::uint8_t level = chip[levelRegister(channel - 1)];
        LevelSource& source = levels[static_cast<std::size_t>(channel - 1)];
        if (square.Voice == channel) {
            square.Value = level & EffectValueBits;
            source = LevelSource::Effect;
        } else if (drumChannel == channel) {
            drum.Value = level & DrumNumberBits;
            source = LevelSource::Effect;
        } else if (drum.Voice == channel) {
            source = LevelSource::Kept;
        }
    }
    writeFrameRegisters(e.Chip, chip, levels);

    if (square.Voice != 0) {
        startTimer(e, square, r[TimerCountAt[0]]);
    } else {
        square.Clock = 0;
        square.Level = 0;
    }
    if (drumChannel != 0) {
        drum.Voice = drumChannel;
        drum.SamplePos = 0;
        startTimer(e, drum, r[TimerCountAt[1]]);
    } else {
        drum.Clock = 0; // a running drum plays on
    }
    e.PlayedFrames += 1;
}

} // namespace

void CYmEngine::DecodeYm6Interleaved() {
    decodeYm6(*this, takeInterleavedFrame<EffectFrameBytes>(*this));
}

void CYmEngine::DecodeYm6Sequential() {
    decodeYm6(*this, takeSequentialFrame<EffectFrameBytes>(*this));
}

void CYmEngine::DecodeYm5Interleaved() {
    decodeYm5(*this, takeInterleavedFrame<EffectFrameBytes>(*this));
}

void CYmEngine::DecodeYm5Sequential() {
    decodeYm5(*this, takeSequentialFrame<EffectFrameBytes>(*this));
}

} // namespace kvadron
