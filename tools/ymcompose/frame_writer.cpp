#include "tools/ymcompose/frame_writer.h"

#include "tools/ymcompose/tune_error.h"

#include "chip/ChipRegisters.h"
#include "formats/YmEffectFrame.h"

namespace ymcompose {

namespace {

using kvadron::YmEffectKind;

// An effect slot: channel 1..3 (0 = unused), kind, timer.
struct Slot {
    std::uint8_t channel = 0;
    YmEffectKind kind = YmEffectKind::Square;
    TimerSetting timer;
};

void claim(Slot& slot, std::size_t channel, YmEffectKind kind, const ChannelFrame& frame,
           const char* what) {
    if (slot.channel != 0) {
        throw TuneError(frame.line, std::string(what) + " on channel " +
                                        static_cast<char>('A' + channel) +
                                        " meets another effect in the same frame");
    }
    slot.channel = static_cast<std::uint8_t>(channel + 1);
    slot.kind = kind;
    slot.timer = frame.timer;
}

} // namespace

RegisterFrame FrameWriter::write(const std::array<ChannelFrame, 3>& channels) {
    using namespace kvadron;
    RegisterFrame regs{};
    // Slot 1 takes the timer effects on notes, slot 2 the digidrums: the slots a "YM5!" frame
    // has fixed kinds for.
    std::array<Slot, EffectSlotCount> slots;
    std::uint8_t mixer = MixerBits;
    for (std::size_t c = 0; c < 3; ++c) {
        const int channel = static_cast<int>(c);
        const ChannelFrame& frame = channels[c];
        if (frame.period) {
            periods_[c] = *frame.period;
        }
        if (frame.tone) {
            mixer &= static_cast<std::uint8_t>(~ToneOffBit(channel));
        }
        if (frame.noise) {
            mixer &= static_cast<std::uint8_t>(~NoiseOffBit(channel));
            noisePeriod_ = frame.noisePeriod & NoisePeriodBits;
        }
        std::uint8_t volumeByte = frame.volume & FixedLevelBits;
        switch (frame.effect) {
        case ChannelEffect::None:
            break;
        case ChannelEffect::Sid:
            claim(slots[0], c, YmEffectKind::Square, frame, "sid");
            break;
        case ChannelEffect::Buzzer:
            if (kind_ == YmKind::Ym5) {
                throw TuneError(frame.line, "a YM5 song has no envelope-restart effect (buzzer)");
            }
            claim(slots[0], c, YmEffectKind::EnvelopeRestart, frame, "buzzer");
            // The envelope plays the channel; the low bits name the shape to restart.
            volumeByte =
                static_cast<std::uint8_t>(FollowEnvelopeBit | (frame.envShape & EnvelopeShapeBits));
            envPeriod_ = frame.envPeriod;
            break;
        case ChannelEffect::DrumStart:
            claim(slots[1], c, YmEffectKind::Drum, frame, "digidrum");
            volumeByte = frame.drum & DrumNumberBits;
            break;
        }
        regs[LevelRegister(channel)] = volumeByte;
        regs[ToneFineRegister(channel)] = static_cast<std::uint8_t>(periods_[c] & 0xFF);
        regs[ToneCoarseRegister(channel)] =
            static_cast<std::uint8_t>((periods_[c] >> 8) & ToneCoarseBits);
    }
    regs[NoisePeriodRegister] = noisePeriod_;
    regs[MixerRegister] = mixer;
    regs[EnvelopePeriodFineRegister] = static_cast<std::uint8_t>(envPeriod_ & 0xFF);
    regs[EnvelopePeriodCoarseRegister] = static_cast<std::uint8_t>(envPeriod_ >> 8);
    // Leave the envelope alone: only the buzzer's timer restarts it.
    regs[EnvelopeShapeRegister] = KeepEnvelopeShape;

    const bool kindBits = kind_ == YmKind::Ym6; // "YM5!" slots have fixed kinds
    for (std::size_t i = 0; i < EffectSlotCount; ++i) {
        const Slot& slot = slots[i];
        if (slot.channel == 0) {
            continue;
        }
        regs[EffectCodeAt[i]] |=
            kindBits ? effectCodeBits(slot.channel, slot.kind) : effectCodeBits(slot.channel);
        regs[PrescalerAt[i]] |= prescalerBits(slot.timer.prescalerCode);
        regs[TimerCountAt[i]] = slot.timer.count;
    }
    return regs;
}

} // namespace ymcompose
