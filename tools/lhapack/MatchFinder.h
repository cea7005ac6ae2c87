#pragma once

#include "formats/Lh5Format.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhapack {

// Staying one byte short of the window keeps clear of decoders that mishandle a match reaching
// exactly one window back.
constexpr int MaxDistance = static_cast<int>(WindowSize) - 1;

// One step of the LZ77 parse: a literal byte, or a match of `length` bytes `distance` back.
struct Token {
    std::uint16_t Length;   // 0 for a literal
    std::uint16_t Distance; // the literal byte when length is 0
};

// Parses data into literals and matches with hash chains over the window and lazy matching:
// a match is taken only when the match at the next byte is not longer. Keeps its tables from
// one parse to the next, so that parsing many inputs allocates them once.
class MatchFinder {
public:
    // The tokens of data, valid until the next parse.
    std::span<const Token> parse(std::span<const std::uint8_t> data);

private:
    std::vector<int> Head;     // the newest position of each hash
    std::vector<int> Previous; // each position's link to the next older one of its hash
    std::vector<Token> Tokens;
};

// One parse by a MatchFinder of its own.
std::vector<Token> parseTokens(std::span<const std::uint8_t> data);

} // namespace kvadron::lhapack
