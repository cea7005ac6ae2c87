// Pitch arithmetic of the chip: note names, frequencies, tone periods and effect timer settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ymcompose {

// The chip runs at 2 MHz; its generators count ticks of 8 clock cycles.
inline constexpr double kChipClockHz = 2000000.0;
inline constexpr double kTicksPerSecond = kChipClockHz / 8.0;
// Effect timers count at 1.25 times the chip clock.
inline constexpr double kTimerClockHz = 2500000.0;
inline constexpr int kFramesPerSecond = 50;
inline constexpr std::uint16_t kMaxTonePeriod = 4095;

// "C-4", "C#4" ... "B-8" to a semitone number with C-0 = 0 (so A-4 = 57); nullopt otherwise.
std::optional<int> parseNoteName(std::string_view text);

// Equal temperament with A-4 = 440 Hz; fractional semitones give vibrato and detune.
double noteFrequency(double semitone);

// A tone period register value: the square wave toggles every period ticks, so its frequency
// is kTicksPerSecond / (2 * period). Clamped to the 12 bits the chip has.
std::uint16_t tonePeriod(double frequencyHz);

// An effect timer: count and prescaler code (1..7) as a frame stores them.
struct TimerSetting {
    std::uint8_t prescalerCode = 0;
    std::uint8_t count = 0;
    double eventsPerSecond = 0.0; // what the chosen setting really gives
};

// The timer setting closest to the wanted event rate; nullopt when no setting comes near
// (below about 49 or above 625,000 events a second).
std::optional<TimerSetting> timerFor(double eventsPerSecond);

} // namespace ymcompose
