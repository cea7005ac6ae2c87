#include "tools/ymcompose/frame_writer.h"

#include "tools/ymcompose/tune_error.h"

namespace ymcompose {

namespace {

// Effect kinds as a "YM6!" frame names them in bits 6-7 of R1 or R3.
constexpr std::uint8_t kKindSquare = 0;
constexpr std::uint8_t kKindDrum = 1;
constexpr std::uint8_t kKindEnvRestart = 3;

// An effect slot: channel 1..3 (0 = unused), kind, timer.
struct Slot {
    std::uint8_t channel = 0;
    std::uint8_t kind = 0;
    TimerSetting timer;
};

void claim(Slot& slot, std::size_t channel, std::uint8_t kind, const ChannelFrame& frame,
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
    RegisterFrame regs{};
    Slot slot1; // timer effects on notes
    Slot slot2; // digidrums
    std::uint8_t mixer = 0x3F;
    for (std::size_t c = 0; c < 3; ++c) {
        const ChannelFrame& frame = channels[c];
        if (frame.period) {
            periods_[c] = *frame.period;
        }
        if (frame.tone) {
            mixer &= static_cast<std::uint8_t>(~(1u << c));
        }
        if (frame.noise) {
            mixer &= static_cast<std::uint8_t>(~(8u << c));
            noisePeriod_ = frame.noisePeriod & 0x1F;
        }
        std::uint8_t volumeByte = frame.volume & 0x0F;
        switch (frame.effect) {
        case ChannelEffect::None:
            break;
        case ChannelEffect::Sid:
            claim(slot1, c, kKindSquare, frame, "sid");
            break;
        case ChannelEffect::Buzzer:
            if (kind_ == YmKind::Ym5) {
                throw TuneError(frame.line, "a YM5 song has no envelope-restart effect (buzzer)");
            }
            claim(slot1, c, kKindEnvRestart, frame, "buzzer");
            // The envelope plays the channel; the low bits name the shape to restart.
            volumeByte = static_cast<std::uint8_t>(0x10 | (frame.envShape & 0x0F));
            envPeriod_ = frame.envPeriod;
            break;
        case ChannelEffect::DrumStart:
            claim(slot2, c, kKindDrum, frame, "digidrum");
            volumeByte = frame.drum & 0x1F;
            break;
        }
        regs[8 + c] = volumeByte;
        regs[2 * c] = static_cast<std::uint8_t>(periods_[c] & 0xFF);
        regs[2 * c + 1] = static_cast<std::uint8_t>((periods_[c] >> 8) & 0x0F);
    }
    regs[6] = noisePeriod_;
    regs[7] = mixer;
    regs[11] = static_cast<std::uint8_t>(envPeriod_ & 0xFF);
    regs[12] = static_cast<std::uint8_t>(envPeriod_ >> 8);
    regs[13] = 0xFF; // leave the envelope alone: only the buzzer's timer restarts it

    const bool kindBits = kind_ == YmKind::Ym6; // "YM5!" slots have fixed kinds
    if (slot1.channel != 0) {
        regs[1] |= static_cast<std::uint8_t>(slot1.channel << 4);
        regs[1] |= static_cast<std::uint8_t>(kindBits ? slot1.kind << 6 : 0);
        regs[6] |= static_cast<std::uint8_t>(slot1.timer.prescalerCode << 5);
        regs[14] = slot1.timer.count;
    }
    if (slot2.channel != 0) {
        regs[3] |= static_cast<std::uint8_t>(slot2.channel << 4);
        regs[3] |= static_cast<std::uint8_t>(kindBits ? slot2.kind << 6 : 0);
        regs[8] |= static_cast<std::uint8_t>(slot2.timer.prescalerCode << 5);
        regs[15] = slot2.timer.count;
    }
    return regs;
}

} // namespace ymcompose
