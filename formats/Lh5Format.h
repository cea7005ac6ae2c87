#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// The "-lh5-" packed stream: LZ77 over an 8 KB window, sent in blocks of static canonical
// Huffman codes. Bits are read and written first bit in the most significant place. A block:
//   16 bits    how many character/length symbols it holds (0 stands for 65536)
//   pre-code   the lengths of a small code, through which the next lengths are sent
//   char code  the lengths of the character/length code, as pre-code symbols
//   pos code   the lengths of the position code
//   symbols    character/length codes; a match length is followed by a position code and
//              the position's extra bits
// A code table starts with a count of lengths; a count of 0 is followed by the one symbol
// the code has, in as many bits, and such a code costs no bits per symbol.
namespace kvadron {

// The window: a match reaches at most this far back.
inline constexpr int WindowBits = 13;
inline constexpr std::size_t WindowSize = std::size_t{1} << WindowBits;

inline constexpr int LongestCode = 16;
inline constexpr int BlockCountBits = 16;
inline constexpr std::uint32_t MaxBlockSymbols = std::uint32_t{1} << BlockCountBits;

// Character/length symbols: 0..255 are bytes, 256 and up match lengths 3..256.
inline constexpr int LiteralSymbols = 256;
inline constexpr int MinMatch = 3;
inline constexpr int MaxMatch = 256;
inline constexpr int CharSymbols = LiteralSymbols + MaxMatch - MinMatch + 1; // 510
inline constexpr int CharCountBits = 9;
// The symbol of a match of the given length, and back.
constexpr int matchSymbol(int length) {
    return length + LiteralSymbols - MinMatch;
}
constexpr int matchLength(int symbol) {
    return symbol - (LiteralSymbols - MinMatch);
}

// Position symbols: the bit length of distance - 1, so 0 is distance 1, and symbol p > 1 is
// followed by the p - 1 low bits of distance - 1 (its top bit is implied).
inline constexpr int PositionSymbols = WindowBits + 1; // 14
inline constexpr int PositionCountBits = 4;
// The position symbol of a match distance (1..WindowSize), and how many bits follow it.
constexpr int positionSymbol(unsigned distance) {
    return std::bit_width(distance - 1);
}
constexpr int positionExtraBits(int symbol) {
    return symbol > 1 ? symbol - 1 : 0;
}

// Pre-code symbols: 0, 1 and 2 are runs of zero lengths, with 0, 4 and 9 extra bits that count
// from the run's shortest length up; 3 and up are the lengths 1..16.
inline constexpr int PreSymbols = LongestCode + 3; // 19
inline constexpr int PreCountBits = 5;
struct ZeroRun {
    int ExtraBits;
    int Shortest;
};
inline constexpr std::array<ZeroRun, 3> ZeroRuns{{{0, 1}, {4, 3}, {9, 20}}}; // 1, 3..18, 20..531
inline constexpr int PreLengthOffset = 2; // pre-code symbol s >= 3 is the length s - 2

// The lengths of the pre-code and of the position code: 3 bits each up to 6; 7 and longer
// are 111 followed by one 1 bit for each length above 7 and a closing 0 bit.
inline constexpr int SmallLengthBits = 3;
inline constexpr int SmallLengthEscape = 7;
// After the pre-code's third length comes a 2-bit count of zero lengths that follow it; the
// position code has no such field.
inline constexpr int PreCodeZerosAfter = 3;
inline constexpr int PreCodeZerosBits = 2;
inline constexpr int NoZerosField = -1;

} // namespace kvadron
