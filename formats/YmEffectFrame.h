// The effect fields of a "YM5!"/"YM6!" frame, for the player that reads them and the tune
// compiler that writes them: which bytes of the 16 hold each slot's effect, the bit fields of
// those bytes, and the effect timers' clock and prescalers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chip/ChipRegisters.h"
#include "formats/YmSongFormat.h"

namespace kvadron {

// What an effect slot does, as bits 6-7 of a "YM6!" effect code name it. A "YM5!" frame names
// no kind: its slot 1 is always Square and its slot 2 always Drum.
enum class YmEffectKind : std::uint8_t {
    Square = 0,          // the channel's level toggles between 0 and the parameter
    Drum = 1,            // the channel plays the drum sample the parameter names
    SinusTable = 2,      // the channel's level steps through a row of the sine table
    EnvelopeRestart = 3, // the envelope restarts with the shape the parameter names
};

inline constexpr std::size_t EffectSlotCount = 2;

// Per slot: the byte that holds its effect code (in the unused high bits of a tone coarse
// register), the byte whose bits 5-7 hold its timer prescaler code (above the noise period,
// above channel A's level) and its timer count (the two bytes after the chip's).
inline constexpr std::array<std::size_t, EffectSlotCount> EffectCodeAt = {toneCoarseRegister(0),
                                                                          toneCoarseRegister(1)};
inline constexpr std::array<std::size_t, EffectSlotCount> PrescalerAt = {NoisePeriodRegister,
                                                                         levelRegister(0)};
inline constexpr std::array<std::size_t, EffectSlotCount> TimerCountAt = {ChipRegisterCount,
                                                                          ChipRegisterCount + 1};
static_assert(TimerCountAt[1] + 1 == EffectFrameBytes);

// The effect code: bits 4-5 the channel (1 = A, 2 = B, 3 = C, 0 = no effect), bits 6-7 the kind.
inline constexpr unsigned EffectChannelShift = 4;
inline constexpr std::uint8_t EffectChannelMask = 0x3;
inline constexpr unsigned EffectKindShift = 6;
// "YM5!": the square wave of slot 1 starts over in a frame that sets this bit of its code.
inline constexpr std::uint8_t SquareRestartBit = 0x40;

constexpr std::uint8_t effectChannelOf(std::uint8_t code) {
    return static_cast<std::uint8_t>((code >> EffectChannelShift) & EffectChannelMask);
}
constexpr YmEffectKind effectKindOf(std::uint8_t code) {
    return static_cast<YmEffectKind>(code >> EffectKindShift);
}
// The code bits for an effect of `kind` on `channel` (1..3); "YM5!" leaves the kind out.
constexpr std::uint8_t effectCodeBits(std::uint8_t channel, YmEffectKind kind) {
    return static_cast<std::uint8_t>(((channel & EffectChannelMask) << EffectChannelShift) |
                                     (static_cast<unsigned>(kind) << EffectKindShift));
}
constexpr std::uint8_t effectCodeBits(std::uint8_t channel) {
    return static_cast<std::uint8_t>((channel & EffectChannelMask) << EffectChannelShift);
}

// The timer prescaler code in bits 5-7 of its byte; code 0 stops the timer.
inline constexpr unsigned PrescalerShift = 5;
inline constexpr std::uint8_t PrescalerCodeMask = 0x7;
constexpr std::uint8_t prescalerCodeOf(std::uint8_t byte) {
    return static_cast<std::uint8_t>(byte >> PrescalerShift);
}
constexpr std::uint8_t prescalerBits(std::uint8_t code) {
    return static_cast<std::uint8_t>((code & PrescalerCodeMask) << PrescalerShift);
}
// Timer clocks per timer count, by prescaler code.
inline constexpr std::array<std::uint8_t, PrescalerCodeMask + 1> PrescalerDivisors = {
    0, 4, 10, 16, 50, 64, 100, 200};

// The parameter an effect takes from its channel's level byte: the drum number, or for the
// other kinds a level, a sine table row or an envelope shape.
inline constexpr std::uint8_t DrumNumberBits = 0x1F;
inline constexpr std::uint8_t EffectValueBits = FixedLevelBits;

} // namespace kvadron
