#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhapack {

constexpr int MinMatch = 3;
constexpr int MaxMatch = 256;
// The decoder's window is 8192 bytes; staying one short keeps clear of decoders that mishandle
// a match reaching exactly one window back.
constexpr int MaxDistance = 8191;

// One step of the LZ77 parse: a literal byte, or a match of `length` bytes `distance` back.
struct Token {
    std::uint16_t length;   // 0 for a literal
    std::uint16_t distance; // the literal byte when length is 0
};

// Parses data into literals and matches with hash chains over the window and lazy matching:
// a match is taken only when the match at the next byte is not longer.
std::vector<Token> parseTokens(std::span<const std::uint8_t> data);

} // namespace kvadron::lhapack
