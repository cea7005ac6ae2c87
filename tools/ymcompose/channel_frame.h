// What one channel asks of the chip in one frame, before the three channels are merged into
// the frame's register bytes.
#pragma once

#include "tools/ymcompose/note_table.h"

#include <cstdint>
#include <optional>

namespace ymcompose {

enum class ChannelEffect { None, Sid, Buzzer, DrumStart };

struct ChannelFrame {
    std::optional<std::uint16_t> period; // unset: silent, the register keeps its last value
    std::uint8_t volume = 0;             // 0..15
    bool tone = false;
    bool noise = false;
    std::uint8_t noisePeriod = 0;
    ChannelEffect effect = ChannelEffect::None;
    TimerSetting timer;          // Sid, Buzzer, DrumStart
    std::uint8_t envShape = 0;   // Buzzer
    std::uint16_t envPeriod = 0; // Buzzer
    std::uint8_t drum = 0;       // DrumStart: sample number
    int line = 0;                // source line of the note, for error messages
};

} // namespace ymcompose
