// Pitch arithmetic of the chip: note names, frequencies, tone periods and effect timer settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "chip/ChipRegisters.h"
#include "formats/YmSongFormat.h"

namespace ymcompose {

// Pitches and timer rates are reckoned at the clock every song plays at.
inline constexpr double TicksPerSecond =
    static_cast<double>(kvadron::SongChipClock) / kvadron::ChipCyclesPerTick;
inline constexpr double TimerClockHz = kvadron::TimerClocksPerChipCycle * kvadron::SongChipClock;
// The 12 bits of a tone period: the coarse register's bits above a whole fine byte.
inline constexpr std::uint16_t MaxTonePeriod = (kvadron::ToneCoarseBits << 8) | 0xFF;

// "C-4", "C#4" ... "B-8" to a semitone number with C-0 = 0 (so A-4 = 57); nullopt otherwise.
std::optional<int> parseNoteName(std::string_view text);

// Equal temperament with A-4 = 440 Hz; fractional semitones give vibrato and detune.
double noteFrequency(double semitone);

// A tone period register value: the square wave toggles every period ticks, so its frequency
// is kTicksPerSecond / (2 * period). Clamped to the 12 bits the chip has.
std::uint16_t tonePeriod(double frequencyHz);

// An effect timer: count and prescaler code (1..7, formats/YmEffectFrame.h) as a frame stores
// them.
struct TimerSetting {
    std::uint8_t PrescalerCode = 0;
    std::uint8_t Count = 0;
    double EventsPerSecond = 0.0; // what the chosen setting really gives
};

// The timer setting closest to the wanted event rate; nullopt when no setting comes near
// (below about 49 or above 625,000 events a second).
std::optional<TimerSetting> timerFor(double eventsPerSecond);

} // namespace ymcompose
