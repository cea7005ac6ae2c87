#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "chip/ChipSnapshot.h"
#include "formats/YmEffectFrame.h"

namespace kvadron {

// One effect slot's fields as values (the engine keeps them as FxVoice1, FxClock1, ...).
struct EffectSlotState {
    double Clock = 0;
    double Period = 0;
    std::int32_t SamplePos = 0;
    std::uint32_t Step = 0;
    std::uint8_t Voice = 0;
    std::uint8_t Prescale = 0;
    YmEffectKind Kind = YmEffectKind::Square;
    std::uint8_t Value = 0;
    std::uint8_t Level = 0;
};

// Where playback stands between two buffers: every field of the engine and its chip that a
// fill reads or writes, and none that the song or the output set up (layout, format, time
// base, level tables, Loop). CYmEngine::saveSnapshot takes one and restoreSnapshot puts it
// back, into the same engine or another with the same song and set-up; either way the engine
// then goes on as it did after the save. Plain data, copied as it is; it holds for the process
// that made it (it names the envelope's stepper routine).
struct PlaybackSnapshot {
    std::array<EffectSlotState, EffectSlotCount> Slots{};
    double FrameClock = 0;
    std::uint64_t SliceLen = 0;
    std::uint32_t FrameCursor = 0;
    std::uint32_t PlayedFrames = 0;
    std::uint8_t SongEnded = 0;
    ChipSnapshot Chip;
};
static_assert(std::is_trivially_copyable_v<PlaybackSnapshot>);

} // namespace kvadron
