// What one channel asks of the chip in one frame, before the three channels are merged into
// the frame's register bytes.
#pragma once

#include "tools/ymcompose/note_table.h"

#include <cstdint>
#include <optional>

namespace ymcompose {

enum class ChannelEffect { None, Sid, Buzzer, DrumStart };

struct ChannelFrame {
    std::optional<std::uint16_t> Period; // unset: silent, the register keeps its last value
    std::uint8_t Volume = 0;             // 0..15
    bool Tone = false;
    bool Noise = false;
    std::uint8_t NoisePeriod = 0;
    ChannelEffect Effect = ChannelEffect::None;
    TimerSetting Timer;          // Sid, Buzzer, DrumStart
    std::uint8_t EnvShape = 0;   // Buzzer
    std::uint16_t EnvPeriod = 0; // Buzzer
    std::uint8_t Drum = 0;       // DrumStart: sample number
    int Line = 0;                // source line of the note, for error messages
};

} // namespace ymcompose
