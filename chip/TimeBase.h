#pragma once

#include <cstdint>

#include "chip/ChipState.h"

namespace kvadron {

// Chip clocks the player accepts, in Hz.
inline constexpr std::uint32_t MinChipClock = 1'000'000;
inline constexpr std::uint32_t MaxChipClock = 3'000'000;

// Ticks (8 chip cycles each) per output sample, 16.16 fixed point.
std::uint32_t tickStepFor(std::uint32_t sampleRate, std::uint32_t chipClock);
// Ticks per song frame; frameRate is in millihertz.
double frameTicksExactFor(std::uint32_t chipClock, std::uint32_t frameRate);
// Output samples per song frame.
double frameSamplesExactFor(std::uint32_t sampleRate, std::uint32_t frameRate);
// Clock of the effect timers in Hz.
std::uint32_t timerClockFor(std::uint32_t chipClock);
// Play length in milliseconds of frameCount frames.
std::int32_t durationMsFor(std::uint32_t frameCount, std::uint32_t frameRate);

// Converts a time held in units when the unit changes between output samples (sampleRate
// per second) and chip ticks (ticksPerSecond), so that the time itself stays the same.
double convertUnits(double units, bool toTicks, std::uint32_t ticksPerSecond,
                    std::uint32_t sampleRate);

// One run of the writer: a whole frame of `units` units, or the rest of a frame that a full
// buffer cut off.
void runFrameUnits(ChipState& chip, std::uint32_t units);
// One run of the writer for a time slice of sliceLen units (32.32); a slice shorter than a
// unit only adds to the fraction of FrameLen and writes nothing.
void runSliceUnits(ChipState& chip, std::uint64_t sliceLen);

} // namespace kvadron
