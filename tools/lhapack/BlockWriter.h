#pragma once

#include "formats/Lh5Format.h"
#include "tools/lhapack/BitWriter.h"
#include "tools/lhapack/MatchFinder.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kvadron::lhapack {

// How often each character/length and position symbol occurs in a run of tokens.
struct SymbolCounts {
    std::array<std::uint32_t, CharSymbols> Chars{};
    std::array<std::uint32_t, PositionSymbols> Positions{};
    // A bit for each character/length symbol that occurs, so that the codes are built from
    // those alone.
    std::array<std::uint64_t, (CharSymbols + 63) / 64> CharsInUse{};
    std::uint64_t ExtraBits = 0; // the position bits sent after each position symbol
    std::uint32_t Symbols = 0;

    void add(const Token& token);
    void add(const SymbolCounts& other);
};

// Exact size in bits of one block holding these symbols: count, the three tables, the codes.
std::uint64_t blockBits(const SymbolCounts& counts);

// Cuts the tokens into blocks of at most maxSymbols, where separate codes pay for their tables.
std::vector<std::span<const Token>> splitBlocks(std::span<const Token> tokens,
                                                std::uint32_t maxSymbols = MaxBlockSymbols);
// Cuts the tokens into blocks as splitBlocks does and writes each as writeBlock does, with
// the codes that pricing a block built for it, which are then not built again.
void writeBlocks(BitWriter& out, std::span<const Token> tokens,
                 std::uint32_t maxSymbols = MaxBlockSymbols);

// Writes one block: its symbol count, the pre-code, the character/length code, the position
// code, then the tokens.
void writeBlock(BitWriter& out, std::span<const Token> tokens);

} // namespace kvadron::lhapack
