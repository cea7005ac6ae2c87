#pragma once

// What the sample writers share: storing a value, the buffer and run accounting, and the two
// ways through the ticks. Only the writer files include this.

#include <cstdint>
#include <type_traits>

#include "chip/ChipState.h"
#include "chip/FixedPoint.h"

namespace kvadron {

template <unsigned Bits>
using SampleValue = std::conditional_t<Bits == 16, std::int16_t, std::uint8_t>;

// One stored sample value: 16-bit signed as it is, 8-bit offset to unsigned (128 = silence).
template <unsigned Bits> SampleValue<Bits> toSample(std::int32_t value) {
    if constexpr (Bits == 16) {
        return static_cast<std::int16_t>(value);
    } else {
        return static_cast<std::uint8_t>(value + 128);
    }
}

template <unsigned Bits> void put(void* out, std::uint16_t& outCount, std::int32_t value) {
    static_cast<SampleValue<Bits>*>(out)[outCount] = toSample<Bits>(value);
    outCount += 1;
}

// A caller that hands over a full buffer gets nothing written past its end; the run stays
// pending for the next buffer.
inline bool alreadyFull(ChipState& chip) {
    if (chip.OutCount < chip.OutCapacity) {
        return false;
    }
    chip.MidFrame = 1;
    return true;
}

inline void finishRun(ChipState& chip) {
    chip.FrameLen = withWhole32(chip.FrameLen, 0); // the fraction stays, so short slices add up
    chip.FramePos = 0;
}

// When the buffer has just filled up: the run is either unfinished or done.
inline void stopAtFullBuffer(ChipState& chip, std::uint32_t frameEnd) {
    if (chip.FramePos < frameEnd) {
        chip.MidFrame = 1;
    } else {
        finishRun(chip);
    }
}

// Moves the sample boundary on by one sample: the carry of the fraction goes into the whole
// part, and the ticks just spent come off it.
inline std::uint32_t nextSampleTicks(std::uint32_t sampleTicks, std::uint32_t tickStep,
                                     std::uint8_t tickCount) {
    sampleTicks += tickStep;
    return withWhole16(sampleTicks, static_cast<std::uint16_t>(whole16(sampleTicks) - tickCount));
}

// The literal way: ChipTick (or ChipAdvance without oversampling) and a mixer on every unit.
template <bool Oversampling, bool Stereo, unsigned Bits> void writeTickByTick(ChipState& chip);
// The oversampling writers that jump from one generator event to the next, with the same
// output, bit for bit, as writeTickByTick.
template <bool Stereo, unsigned Bits> void writeBySpans(ChipState& chip);

} // namespace kvadron
