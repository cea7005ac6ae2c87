#pragma once

#include "formats/CanonicalCode.h"
#include "player/CYmDecruncherBits.h"

#include <array>
#include <cstdint>
#include <span>

namespace kvadron {

// The decoder of one canonical code of up to MaxSymbols symbols. The next TableBits bits of
// the stream index an entry that gives the symbol and its code length at once; the rare codes
// longer than that share entries that send the decoder on to a search by length.
template <int MaxSymbols, int TableBits> class CodeTable {
public:
    // The code of these lengths (0 for a symbol not in use); false, with the table unusable,
    // unless they fill the code space exactly.
    bool buildTable(std::span<const std::uint8_t> lengths);
    // The same when the symbols in use are known, listed in increasing order; the lengths of
    // all others are 0.
    bool buildTable(std::span<const std::uint8_t> lengths, std::span<const std::uint16_t> inUse);
    // A code of one symbol, sent as a count of 0: every lookup yields it and takes no bits.
    void setSingle(int symbol);

    // Takes one code from the stream, which must hold LongestCode bits, and returns its symbol.
    int decodeSymbol(PackedBitReader& bits) const {
        Entry entry = Entries[bits.peek(TableBits)];
        if (entry.Length == LongerCode) [[unlikely]] {
            entry = longerCodeEntry(bits.peek(LongestCode));
        }
        bits.skipBits(entry.Length);
        return entry.Symbol;
    }

private:
    static constexpr std::uint8_t LongerCode = 0xFF; // the length of an entry that codes begin

    struct Entry {
        std::uint16_t Symbol;
        std::uint8_t Length;
    };

    // Fills the entries from Layout, with forEachCode(place) calling place for each code.
    template <typename ForEachCode> bool placeCodes(ForEachCode forEachCode);

    // The symbol and length of a code longer than TableBits that begins the given 16 bits.
    Entry longerCodeEntry(std::uint32_t next16) const;

    std::array<Entry, std::size_t{1} << TableBits> Entries{};
    // The codes longer than TableBits: the canonical layout, and their symbols by code.
    CanonicalCode Layout;
    std::array<std::uint16_t, LongestCode + 1> FirstLonger{}; // index of each length's first
    std::array<std::uint16_t, MaxSymbols> LongerSymbols{};
};

// The character/length code is looked up by 12 bits; the pre-code and then the position code,
// which share one table in turn, by 8.
inline constexpr int CharTableBits = 12;
inline constexpr int AuxTableBits = 8;
using CharCodeTable = CodeTable<CharSymbols, CharTableBits>;
using AuxCodeTable = CodeTable<PreSymbols, AuxTableBits>;

} // namespace kvadron
