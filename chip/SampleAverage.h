#pragma once

// One output value of an oversampling writer: the signed sum of a sample's mixes div its tick
// count, truncated toward zero, but computed without a division in the usual case. Inline,
// since the span writer takes two on most of its samples.

#include <array>
#include <cstdint>

namespace kvadron {

namespace sample_average {

// floor(2^32 / ticks) + 1 for every tick count a byte can hold.
inline constexpr int ReciprocalShift = 32;
inline constexpr std::array<std::uint64_t, 256> Reciprocals = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::uint32_t ticks = 1; ticks < table.size(); ++ticks) {
        table[ticks] = (std::uint64_t{1} << ReciprocalShift) / ticks + 1;
    }
    return table;
}();

// A full-scale mix (at most 32767 per tick) over at most 255 ticks stays below this.
inline constexpr std::uint32_t SampleSumLimit = 1u << 24;

} // namespace sample_average

// The average for a sum below SampleSumLimit and a count above 0. The rounding up of the
// reciprocal adds less than 2^24 / 2^32 = 1 / 256 to the true quotient, too little to reach
// the next integer (a remainder is at most 1 - 1 / 255 below it).
inline std::int32_t averageOfSmallSum(std::uint32_t sum, std::uint8_t ticks) {
    using namespace sample_average;
    return static_cast<std::int32_t>((std::uint64_t{sum} * Reciprocals[ticks]) >> ReciprocalShift);
}

inline std::int32_t averageOverTicks(std::uint32_t sum, std::uint8_t ticks) {
    using namespace sample_average;
    // Large sums (negative ones included) take the division; so does a count of 0, which the
    // writers never pass, so that it fails the same way as in the tick writer.
    if (sum >= SampleSumLimit || ticks == 0) {
        return static_cast<std::int32_t>(sum) / ticks;
    }
    return averageOfSmallSum(sum, ticks);
}

} // namespace kvadron
