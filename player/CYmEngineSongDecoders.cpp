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

bool drumPlaysOn(const CYmEngine& e, std::uint8_t channel) {
    return (e.FxVoice1 == channel && e.FxKind1 == YmEffectKind::Drum) ||
           (e.FxVoice2 == channel && e.FxKind2 == YmEffectKind::Drum);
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
    EffectSlot slot1 = firstSlot(e);
    EffectSlot slot2 = secondSlot(e);
    const std::uint8_t c1 = effectChannelOf(r[EffectCodeAt[0]]);
    const YmEffectKind k1 = effectKindOf(r[EffectCodeAt[0]]);
    const std::uint8_t c2 = effectChannelOf(r[EffectCodeAt[1]]);
    const YmEffectKind k2 = effectKindOf(r[EffectCodeAt[1]]);
    ChipBytes chip = chipPart(r);

    if (c1 != 0) {
        e.FxPrescale1 = prescalerCodeOf(r[PrescalerAt[0]]);
    }
    std::uint8_t mixer = r[MixerRegister] & MixerBits;
    if (k1 == YmEffectKind::Drum) {
        mixer |= ChannelMixerMask[c1];
    }
    if (k2 == YmEffectKind::Drum) {
        mixer |= ChannelMixerMask[c2];
    }
    stopDrumUnlessMuted(slot1, mixer);
    stopDrumUnlessMuted(slot2, mixer);
    chip[MixerRegister] = mixer;
    if (c2 != 0) {
        e.FxPrescale2 = prescalerCodeOf(r[PrescalerAt[1]]);
    }

    ChannelLevelSources levels = LevelsFromFrame;
    for (std::uint8_t channel = 1; channel <= 3; ++channel) {
        std::uint8_t& level = chip[levelRegister(channel - 1)];
        LevelSource& source = levels[static_cast<std::size_t>(channel - 1)];
        if (c1 == channel) {
            source = takeParameter(slot1, k1, level);
        } else if (c2 == channel) {
            source = takeParameter(slot2, k2, level);
        } else if (drumPlaysOn(e, channel)) {
            source = LevelSource::Kept;
        }
    }
    writeFrameRegisters(e.Chip, chip, levels);

    const std::array<std::uint8_t, EffectSlotCount> channels = {c1, c2};
    const std::array<YmEffectKind, EffectSlotCount> kinds = {k1, k2};
    for (std::size_t i = 0; i < EffectSlotCount; ++i) {
        EffectSlot slot = i == 0 ? slot1 : slot2;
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
    EffectSlot slot1 = firstSlot(e);
    EffectSlot slot2 = secondSlot(e);
    e.FxVoice1 = effectChannelOf(r[EffectCodeAt[0]]);
    e.FxKind1 = YmEffectKind::Square;
    if (e.FxVoice1 != 0 && (r[EffectCodeAt[0]] & SquareRestartBit) != 0) {
        e.FxClock1 = 0;
    }
    const std::uint8_t c2 = effectChannelOf(r[EffectCodeAt[1]]);
    e.FxKind2 = YmEffectKind::Drum;
    ChipBytes chip = chipPart(r);

    if (e.FxVoice1 != 0) {
        e.FxPrescale1 = prescalerCodeOf(r[PrescalerAt[0]]);
    }
    std::uint8_t mixer = r[MixerRegister] & MixerBits;
    if (c2 == 0) {
        stopDrumUnlessMuted(slot2, mixer);
    } else {
        mixer |= ChannelMixerMask[c2];
    }
    chip[MixerRegister] = mixer;
    if (c2 != 0) {
        e.FxPrescale2 = prescalerCodeOf(r[PrescalerAt[1]]);
    }

    ChannelLevelSources levels = LevelsFromFrame;
    for (std::uint8_t channel = 1; channel <= 3; ++channel) {
        const std::uint8_t level = chip[levelRegister(channel - 1)];
        LevelSource& source = levels[static_cast<std::size_t>(channel - 1)];
        if (e.FxVoice1 == channel) {
            e.FxValue1 = level & EffectValueBits;
            source = LevelSource::Effect;
        } else if (c2 == channel) {
            e.FxValue2 = level & DrumNumberBits;
            source = LevelSource::Effect;
        } else if (e.FxVoice2 == channel) {
            source = LevelSource::Kept;
        }
    }
    writeFrameRegisters(e.Chip, chip, levels);

    if (e.FxVoice1 != 0) {
        startTimer(e, slot1, r[TimerCountAt[0]]);
    } else {
        e.FxClock1 = 0;
        e.FxLevel1 = 0;
    }
    if (c2 != 0) {
        e.FxVoice2 = c2;
        e.FxSamplePos2 = 0;
        startTimer(e, slot2, r[TimerCountAt[1]]);
    } else {
        e.FxClock2 = 0; // a running drum plays on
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
