// Frame decoders of "YM5!"/"YM6!" songs: register values plus the effect codes of the frame.
#include <array>

#include "player/CYmEngine.h"
#include "player/CYmEngineSongEffects.h"

namespace kvadron {

namespace {

using FrameBytes = std::array<std::uint8_t, 16>;

constexpr std::array<double, 8> PrescaleDivisor = {0, 4, 10, 16, 50, 64, 100, 200};

FrameBytes ReadInterleaved(const CYmEngine& e) {
    const std::uint8_t* first = e.SongImage.data() + e.DataOffset + e.FrameCursor;
    const auto stride = static_cast<std::size_t>(e.FrameCount);
    FrameBytes frame;
    for (std::size_t r = 0; r < frame.size(); ++r) {
        frame[r] = first[r * stride];
    }
    return frame;
}

FrameBytes ReadSequential(const CYmEngine& e) {
    const std::uint8_t* first = e.SongImage.data() + e.DataOffset + e.FrameCursor;
    FrameBytes frame;
    for (std::size_t r = 0; r < frame.size(); ++r) {
        frame[r] = first[r];
    }
    return frame;
}

std::uint8_t ChannelOf(std::uint8_t code) {
    return (code >> 4) & 3;
}
std::uint8_t KindOf(std::uint8_t code) {
    return code >> 6;
}

// tc timer clocks in time units, times the prescaler's divisor.
double TimerPeriod(const CYmEngine& e, std::uint8_t count, std::uint8_t prescale) {
    const double timerRate = static_cast<double>(e.TimerClock) / count;
    const double unitRate =
        e.Oversampling != 0 ? static_cast<double>(e.ChipClock) / 8 : e.SampleRate;
    return 1.0 / (timerRate / unitRate) * PrescaleDivisor[prescale];
}

// A slot named by the frame: its timer runs from the frame's count, or it goes idle. A clock
// beyond the new period restarts; otherwise an effect named again goes on in phase.
void StartTimer(CYmEngine& e, EffectSlot slot, std::uint8_t count) {
    if (count == 0 || slot.Prescale == 0) {
        slot.Voice = 0;
    } else {
        slot.Period = TimerPeriod(e, count, slot.Prescale & 7);
    }
    if (slot.Clock >= slot.Period) {
        slot.Clock = 0;
    }
    if (slot.Kind == FxDrum && !DrumPlayable(e, slot)) {
        slot.Voice = 0;
    }
}

// A running drum stops as soon as a frame lets tone or noise back onto its channel.
void StopDrumUnlessMuted(EffectSlot slot, std::uint8_t mixer) {
    if (slot.Kind == FxDrum && slot.Voice >= 1 && slot.Voice <= 3) {
        const std::uint8_t mask = ChannelMixerMask[slot.Voice];
        if ((mixer & mask) != mask) {
            slot.Voice = 0;
        }
    }
}

bool DrumPlaysOn(const CYmEngine& e, std::uint8_t channel) {
    return (e.FxVoice1 == channel && e.FxKind1 == FxDrum) ||
           (e.FxVoice2 == channel && e.FxKind2 == FxDrum);
}

// The channel's volume byte becomes the parameter of the effect that the frame names on it.
void TakeParameter(CYmEngine& e, EffectSlot slot, std::uint8_t kind, int channel,
                   std::uint8_t volume) {
    switch (kind) {
    case FxDrum:
        slot.Value = volume & 0x1F;
        e.Chip.FixedVol[static_cast<std::size_t>(channel)] = 1;
        break;
    case FxEnvRestart:
        slot.Value = volume & 0x0F;
        e.Chip.SetVolume(channel, volume & 0x10);
        break;
    default:
        slot.Value = volume & 0x0F;
        e.Chip.FixedVol[static_cast<std::size_t>(channel)] = 1;
        break;
    }
}

void WritePlainRegisters(CYmEngine& e, const FrameBytes& r) {
    auto& regs = e.Chip.ChipRegs;
    regs[0] = r[0];
    regs[1] = r[1] & 0x0F;
    regs[2] = r[2];
    regs[3] = r[3] & 0x0F;
    regs[4] = r[4];
    regs[5] = r[5] & 0x0F;
    regs[6] = r[6] & 0x1F;
}

void WriteEnvelopeRegisters(CYmEngine& e, const FrameBytes& r) {
    e.Chip.ChipRegs[11] = r[11];
    e.Chip.ChipRegs[12] = r[12];
    if (r[13] != 255) {
        e.Chip.SetEnvShape(r[13] & 0x0F);
    }
}

void DecodeYm6(CYmEngine& e, const FrameBytes& r) {
    EffectSlot slot1 = FirstSlot(e);
    EffectSlot slot2 = SecondSlot(e);
    const std::uint8_t c1 = ChannelOf(r[1]);
    const std::uint8_t k1 = KindOf(r[1]);
    const std::uint8_t c2 = ChannelOf(r[3]);
    const std::uint8_t k2 = KindOf(r[3]);

    WritePlainRegisters(e, r);
    if (c1 != 0) {
        e.FxPrescale1 = r[6] >> 5;
    }

    std::uint8_t mixer = r[7] & 0x3F;
    if (k1 == FxDrum) {
        mixer |= ChannelMixerMask[c1];
    }
    if (k2 == FxDrum) {
        mixer |= ChannelMixerMask[c2];
    }
    StopDrumUnlessMuted(slot1, mixer);
    StopDrumUnlessMuted(slot2, mixer);
    e.Chip.SetMixer(mixer);
    if (c2 != 0) {
        e.FxPrescale2 = r[8] >> 5;
    }

    for (std::uint8_t channel = 1; channel <= 3; ++channel) {
        const std::uint8_t volume = r[7 + channel];
        if (c1 == channel) {
            TakeParameter(e, slot1, k1, channel - 1, volume);
        } else if (c2 == channel) {
            TakeParameter(e, slot2, k2, channel - 1, volume);
        } else if (!DrumPlaysOn(e, channel)) {
            e.Chip.SetVolume(channel - 1, volume & 0x1F);
        }
    }
    WriteEnvelopeRegisters(e, r);

    const std::array<std::uint8_t, 2> channels = {c1, c2};
    const std::array<std::uint8_t, 2> kinds = {k1, k2};
    for (std::size_t i = 0; i < 2; ++i) {
        EffectSlot slot = i == 0 ? slot1 : slot2;
        if (channels[i] != 0) {
            slot.Kind = kinds[i];
            slot.Voice = channels[i];
            slot.SamplePos = 0;
            StartTimer(e, slot, r[14 + i]);
        } else {
            if (slot.Kind != FxDrum) {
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
void DecodeYm5(CYmEngine& e, const FrameBytes& r) {
    EffectSlot slot1 = FirstSlot(e);
    EffectSlot slot2 = SecondSlot(e);
    e.FxVoice1 = ChannelOf(r[1]);
    e.FxKind1 = FxSquare;
    if (e.FxVoice1 != 0 && (r[1] & 0x40) != 0) {
        e.FxClock1 = 0;
    }
    const std::uint8_t c2 = ChannelOf(r[3]);
    e.FxKind2 = FxDrum;

    WritePlainRegisters(e, r);
    if (e.FxVoice1 != 0) {
        e.FxPrescale1 = r[6] >> 5;
    }

    std::uint8_t mixer = r[7] & 0x3F;
    if (c2 == 0) {
        StopDrumUnlessMuted(slot2, mixer);
    } else {
        mixer |= ChannelMixerMask[c2];
    }
    e.Chip.SetMixer(mixer);
    if (c2 != 0) {
        e.FxPrescale2 = r[8] >> 5;
    }

    for (std::uint8_t channel = 1; channel <= 3; ++channel) {
        const std::uint8_t volume = r[7 + channel];
        const auto index = static_cast<std::size_t>(channel - 1);
        if (e.FxVoice1 == channel) {
            e.FxValue1 = volume & 0x0F;
            e.Chip.FixedVol[index] = 1;
        } else if (c2 == channel) {
            e.FxValue2 = volume & 0x1F;
            e.Chip.FixedVol[index] = 1;
        } else if (e.FxVoice2 != channel) {
            e.Chip.SetVolume(channel - 1, volume & 0x1F);
        }
    }
    WriteEnvelopeRegisters(e, r);

    if (e.FxVoice1 != 0) {
        StartTimer(e, slot1, r[14]);
    } else {
        e.FxClock1 = 0;
        e.FxLevel1 = 0;
    }
    if (c2 != 0) {
        e.FxVoice2 = c2;
        e.FxSamplePos2 = 0;
        StartTimer(e, slot2, r[15]);
    } else {
        e.FxClock2 = 0; // a running drum plays on
    }
    e.PlayedFrames += 1;
}

} // namespace

void CYmEngine::DecodeYm6Interleaved() {
    DecodeYm6(*this, ReadInterleaved(*this));
    FrameCursor += 1;
}

void CYmEngine::DecodeYm6Sequential() {
    DecodeYm6(*this, ReadSequential(*this));
    FrameCursor += 16;
}

void CYmEngine::DecodeYm5Interleaved() {
    DecodeYm5(*this, ReadInterleaved(*this));
    FrameCursor += 1;
}

void CYmEngine::DecodeYm5Sequential() {
    DecodeYm5(*this, ReadSequential(*this));
    FrameCursor += 16;
}

} // namespace kvadron
