#pragma once

#include "formats/Lh5Format.h"

#include <array>
#include <cstdint>
#include <span>

namespace kvadron {

// The canonical prefix code that a table of code lengths stands for: shorter codes first, and
// within a length the symbols in order. Codes are kept left-aligned in LongestCode bits, so
// that codes of every length compare as numbers and each length's codes form one range.
struct CanonicalCode {
    // Symbols of each length; count[0] are those not in use.
    std::array<std::uint32_t, LongestCode + 1> Count{};
    // The first code of each length; start[len + 1] is where the codes of len end. Summed in
    // 32 bits, so that a code space over-full by a multiple of 2^16 cannot pass for full.
    std::array<std::uint32_t, LongestCode + 2> Start{};

    // Whether the lengths fill the code space exactly, as those of every code of two or more
    // symbols must.
    bool complete() const { return Start[LongestCode + 1] == std::uint32_t{1} << LongestCode; }
};

// The code for lengths of at most LongestCode bits (0 for a symbol not in use).
CanonicalCode canonicalCode(std::span<const std::uint8_t> lengths);

// The same when the symbols in use are known: `inUse` lists them in increasing order, and the
// lengths of all others are 0. A code of a few symbols in a large alphabet costs only those.
CanonicalCode canonicalCode(std::span<const std::uint8_t> lengths,
                            std::span<const std::uint16_t> inUse);

// Calls place(symbol, length, code) for every symbol in use, in symbol order, with its code
// left-aligned in LongestCode bits.
template <typename Place>
void forEachCode(std::span<const std::uint8_t> lengths, const CanonicalCode& code, Place place) {
    std::array<std::uint32_t, LongestCode + 2> next = code.Start;
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (length != 0) {
            place(static_cast<int>(symbol), length, next[static_cast<std::size_t>(length)]);
            next[static_cast<std::size_t>(length)] += std::uint32_t{1} << (LongestCode - length);
        }
    }
}

// The same over the symbols listed in `inUse`, in increasing order, whose lengths are not 0.
template <typename Place>
void forEachCode(std::span<const std::uint8_t> lengths, std::span<const std::uint16_t> inUse,
                 const CanonicalCode& code, Place place) {
    std::array<std::uint32_t, LongestCode + 2> next = code.Start;
    for (const std::uint16_t symbol : inUse) {
        const int length = lengths[symbol];
        place(static_cast<int>(symbol), length, next[static_cast<std::size_t>(length)]);
        next[static_cast<std::size_t>(length)] += std::uint32_t{1} << (LongestCode - length);
    }
}

} // namespace kvadron
