/*
 * Builds one frame's register bytes from the requests of three channels. A first pass over the
 * channels fills the level and tone registers, clears mixer bits and claims effect slots; the
 * shared noise, mixer and envelope registers follow, and the claimed slots are encoded last.
 * Periods outlive the call, so the result depends on the frames written before.
 */
#include "tools/ymcompose/frame_writer.h"

#include "tools/ymcompose/tune_error.h"

#include "chip/ChipRegisters.h"
#include "formats/YmEffectFrame.h"

namespace ymcompose {

namespace {

using kvadron::YmEffectKind;

// An effect slot: channel 1..3 (0 = unused), kind, timer.
struct Slot {
    std::uint8_t Channel = 0;
    YmEffectKind Kind = YmEffectKind::Square;
    TimerSetting Timer;
};

// Takes a slot for a channel or throws if another channel already has it. Channels are visited
// from A to C, so the error names the later one: with sid on A and buzzer on B, it reports the
// buzzer on channel B.
void claim(Slot& slot, std::size_t channel, YmEffectKind kind, const ChannelFrame& frame,
           const char* what) {
    if (slot.Channel != 0) {
        throw TuneError(frame.Line, std::string(what) + " on channel " +
                                        static_cast<char>('A' + channel) +
                                        " meets another effect in the same frame");
    }
    // Shifted by one because 0 marks a free slot.
    slot.Channel = static_cast<std::uint8_t>(channel + 1);
    slot.Kind = kind;
    slot.Timer = frame.Timer;
}

} // namespace

RegisterFrame FrameWriter::write(const std::array<ChannelFrame, 3>& channels) {
    using namespace kvadron;
    RegisterFrame regs{};
    // Slot 1 takes the timer effects on notes, slot 2 the digidrums: the slots a "YM5!" frame
    // has fixed kinds for.
    std::array<Slot, EffectSlotCount> slots;
    // A set bit switches a source off, so each request for tone or noise clears its own bit.
    std::uint8_t mixer = MixerBits;
    for (std::size_t c = 0; c < 3; ++c) {
        const int channel = static_cast<int>(c);
        const ChannelFrame& frame = channels[c];
        // Without a period the stored one is written again below, so a silent channel's registers
        // do not change.
        if (frame.Period) {
            Periods[c] = *frame.Period;
        }
        if (frame.Tone) {
            mixer &= static_cast<std::uint8_t>(~toneOffBit(channel));
        }
        if (frame.Noise) {
            mixer &= static_cast<std::uint8_t>(~noiseOffBit(channel));
            // The three channels share one noise period; if several ask for noise in a frame, the
            // last one wins.
            NoisePeriod = frame.NoisePeriod & NoisePeriodBits;
        }
        std::uint8_t volumeByte = frame.Volume & FixedLevelBits;
        switch (frame.Effect) {
        case ChannelEffect::None:
            break;
        case ChannelEffect::Sid:
            claim(slots[0], c, YmEffectKind::Square, frame, "sid");
            // Sid and buzzer compete for this slot, so a frame holds at most one of them, though a
            // digidrum on another channel can join it.
            break;
        case ChannelEffect::Buzzer:
            if (Kind == YmKind::Ym5) {
                throw TuneError(frame.Line, "a YM5 song has no envelope-restart effect (buzzer)");
            }
            claim(slots[0], c, YmEffectKind::EnvelopeRestart, frame, "buzzer");
            // The envelope plays the channel; the low bits name the shape to restart.
            volumeByte =
                static_cast<std::uint8_t>(FollowEnvelopeBit | (frame.EnvShape & EnvelopeShapeBits));
            EnvPeriod = frame.EnvPeriod;
            break;
        case ChannelEffect::DrumStart:
            claim(slots[1], c, YmEffectKind::Drum, frame, "digidrum");
            // The level register carries the sample number here, so the frame's Volume is dropped.
            volumeByte = frame.Drum & DrumNumberBits;
            break;
        }
        regs[levelRegister(channel)] = volumeByte;
        // The period is split over two registers: 0x1AB gives 0xAB here and 0x01 in the coarse
        // one.
        regs[toneFineRegister(channel)] = static_cast<std::uint8_t>(Periods[c] & 0xFF);
        regs[toneCoarseRegister(channel)] =
            static_cast<std::uint8_t>((Periods[c] >> 8) & ToneCoarseBits);
    }
    regs[NoisePeriodRegister] = NoisePeriod;
    regs[MixerRegister] = mixer;
    regs[EnvelopePeriodFineRegister] = static_cast<std::uint8_t>(EnvPeriod & 0xFF);
    regs[EnvelopePeriodCoarseRegister] = static_cast<std::uint8_t>(EnvPeriod >> 8);
    // Leave the envelope alone: only the buzzer's timer restarts it.
    regs[EnvelopeShapeRegister] = KeepEnvelopeShape;

    const bool kindBits = Kind == YmKind::Ym6; // "YM5!" slots have fixed kinds
    for (std::size_t i = 0; i < EffectSlotCount; ++i) {
        const Slot& slot = slots[i];
        if (slot.Channel == 0) {
            continue;
        }
        // The code and prescaler bits are ORed in to keep what the registers already hold. This
        // has to follow the plain assignments above, which could otherwise wipe them.
        regs[EffectCodeAt[i]] |=
            kindBits ? effectCodeBits(slot.Channel, slot.Kind) : effectCodeBits(slot.Channel);
        regs[PrescalerAt[i]] |= prescalerBits(slot.Timer.PrescalerCode);
        regs[TimerCountAt[i]] = slot.Timer.Count;
    }
    return regs;
}

} // namespace ymcompose
