#pragma once

#include "formats/Lh5Format.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhapack {

using lhaformat::MaxMatch;
using lhaformat::MinMatch;
// Staying one byte short of the window keeps clear of decoders that mishandle a match reaching
// exactly one window back.
constexpr int MaxDistance = static_cast<int>(lhaformat::WindowSize) - 1;

// One step of the LZ77 parse: a literal byte, or a match of `length` bytes `distance` back.
struct Token {
    std::uint16_t Length;   // 0 for a literal
    std::uint16_t Distance; // the literal byte when length is 0
};

// Parses data into literals and matches with hash chains over the window and lazy matching:
// a match is taken only when the match at the next byte is not longer.
std::vector<Token> parseTokens(std::span<const std::uint8_t> data);

} // namespace kvadron::lhapack
