#pragma once

#include "formats/Lh5Format.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhapack {

// The format's largest alphabet, the character/length symbols: no code has more symbols, and
// limitedCodeLengths throws std::length_error for more.
constexpr std::size_t MaxAlphabet = CharSymbols;

// What fillCodeLengths found: the symbols in use and, when fewer than two are, the first of
// them (0 when none is).
struct CodeLengthsFound {
    std::size_t Used = 0;
    int FirstSymbol = -1;
};

// limitedCodeLengths into `lengths`, as long as the frequencies, without allocating: the packer
// prices many blocks, each with its own codes. A single symbol in use gets length 1.
CodeLengthsFound fillCodeLengths(std::span<const std::uint32_t> frequencies, int maxLength,
                                 std::span<std::uint8_t> lengths);
// The same when the symbols in use are known: `inUse` lists those whose frequency is not 0, in
// increasing order, so that a few symbols of a large alphabet cost only themselves.
CodeLengthsFound fillCodeLengths(std::span<const std::uint32_t> frequencies,
                                 std::span<const std::uint16_t> inUse, int maxLength,
                                 std::span<std::uint8_t> lengths);

// Optimal code lengths of at most maxLength bits: Huffman's when they keep to the limit,
// package-merge's when they do not.
std::vector<std::uint8_t> limitedCodeLengths(std::span<const std::uint32_t> frequencies,
                                             int maxLength);

} // namespace kvadron::lhapack
