#pragma once

// When the next event of each generator and of the pending output sample comes, counted in
// ticks from now (that tick counted), as ChipTick and the oversampling writers make them. The
// writers that do not step every tick (spans, skipping) find their events here.

#include <algorithm>
#include <cstdint>

namespace kvadron {

// Ticks to the tick on which a tone channel toggles.
inline std::uint32_t ticksToToggle(std::uint32_t count, std::uint32_t period) {
    if (period == 0) {
        return 1;
    }
    if (count < period) {
        return period - count;
    }
    return count < 0xFFFFu ? 1 : period + 1; // a full 16-bit count wraps to 0 first
}

// Ticks to the next noise bit: the count must be even and at least twice R6.
inline std::uint32_t ticksToNoiseBit(std::uint32_t count, std::uint32_t twiceR6) {
    std::uint32_t target = std::max(count + 1, twiceR6);
    target += target & 1;
    if (target <= 0xFFFFu) {
        return target - count;
    }
    return 0x10000u - count + twiceR6; // past the 16-bit wrap
}

// Ticks to the tick that steps the envelope: the one that finds the count at 0.
inline std::uint32_t ticksToEnvStep(std::uint32_t count, std::uint32_t period) {
    if (count == 0) {
        return 1;
    }
    return count < period ? period - count + 1 : 2;
}

// What ticksToSample gives for a sample that never completes.
inline constexpr std::uint32_t SampleNeverDue = 0xFFFFFFFFu;

// Ticks to the tick that completes the pending output sample (TickCount is a byte).
inline std::uint32_t ticksToSample(std::uint8_t tickCount, std::uint32_t sampleWhole) {
    if (sampleWhole > 0xFFu) {
        return SampleNeverDue; // a byte never gets there: only the end of the run stops it
    }
    if (tickCount < 0xFFu) {
        return tickCount + 1u >= sampleWhole ? 1 : sampleWhole - tickCount;
    }
    return sampleWhole == 0 ? 1 : sampleWhole + 1;
}

} // namespace kvadron
