#pragma once

#include "formats/Lh5Format.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhapack {

using lhaformat::LongestCode;
// The format's largest alphabet, the character/length symbols: no code has more symbols, and
// limitedCodeLengths throws std::length_error for more.
constexpr std::size_t MaxAlphabet = lhaformat::CharSymbols;

// A canonical prefix code as the "-lh5-" tables describe it: shorter codes first, symbols in
// order within a length. A code with fewer than two symbols in use has no lengths at all and is
// sent as a single symbol that costs no bits.
struct HuffmanCode {
    std::vector<std::uint8_t> Lengths; // 0 for a symbol that does not occur
    std::vector<std::uint16_t> Codes;  // right-aligned, `lengths[s]` bits long
    int SingleSymbol = -1;             // the one symbol when fewer than two are in use

    bool isSingle() const { return SingleSymbol >= 0; }
    // Bits that coding the given frequencies with this code takes.
    std::uint64_t cost(std::span<const std::uint32_t> frequencies) const;
};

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

// The code for the given frequencies; lengths at most LongestCode.
HuffmanCode buildHuffmanCode(std::span<const std::uint32_t> frequencies);

// The same code's lengths only, with `codes` left empty: enough to tell what it costs.
HuffmanCode buildCodeLengths(std::span<const std::uint32_t> frequencies);

} // namespace kvadron::lhapack
