// The three code tables of an "-lh5-" block: the pre-code, the character/length code whose
// lengths are sent through the pre-code, and the position code. Each is a canonical code
// decoded by one lookup of its top bits, with longer codes continued in a binary tree.
#include "player/CYmDecruncher.h"

#include <algorithm>

namespace kvadron {

namespace {
constexpr int LongestCode = 16;
}

void CYmDecruncher::ReadAuxLengths(int symbols, int countBits, int special) {
    const int n = ReadBits(countBits);
    if (n == 0) {
        // A code of one symbol: every lookup yields it and consumes no bits.
        const int c = ReadBits(countBits);
        if (c >= symbols) {
            Fail();
            return;
        }
        AuxLengths.fill(0);
        AuxTable.fill(static_cast<std::uint16_t>(c));
        return;
    }
    // The position code's 4-bit count may say 15: the 15th length is read and not used.
    if (n > static_cast<int>(AuxLengths.size())) {
        Fail();
        return;
    }
    int i = 0;
    while (i < n) {
        int c = Bits >> 13;
        if (c == 7) {
            // Lengths of 7 and more continue in unary: one more for each 1 bit.
            for (unsigned mask = 1u << 12; (Bits & mask) != 0; mask >>= 1) {
                ++c;
            }
            if (c > LongestCode) {
                Fail();
                return;
            }
        }
        SkipBits(c < 7 ? 3 : c - 3);
        AuxLengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(c);
        if (i == special) {
            // After the third pre-code length, a 2-bit count of zero lengths.
            for (int z = ReadBits(2); z > 0 && i < n; --z) {
                AuxLengths[static_cast<std::size_t>(i++)] = 0;
            }
        }
    }
    std::fill(AuxLengths.begin() + i, AuxLengths.end(), 0);
    BuildTable(symbols, AuxLengths.data(), AuxTableBits, AuxTable.data());
}

void CYmDecruncher::ReadCharLengths() {
    const int n = ReadBits(9);
    if (n == 0) {
        const int c = ReadBits(9);
        if (c >= CharSymbols) {
            Fail();
            return;
        }
        CharLengths.fill(0);
        CharTable.fill(static_cast<std::uint16_t>(c));
        return;
    }
    if (n > CharSymbols) {
        Fail();
        return;
    }
    int i = 0;
    while (i < n) {
        int c = AuxTable[static_cast<std::size_t>(Bits >> 8)];
        if (c >= PreSymbols) {
            c = WalkTree(c, 7, PreSymbols);
            if (c >= PreSymbols) {
                Fail();
                return;
            }
        }
        SkipBits(AuxLengths[static_cast<std::size_t>(c)]);
        if (c <= 2) {
            // Pre-code symbols 0, 1 and 2 stand for runs of zero lengths.
            const int run = c == 0 ? 1 : c == 1 ? ReadBits(4) + 3 : ReadBits(9) + 20;
            if (run > CharSymbols - i) {
                Fail();
                return;
            }
            std::fill_n(CharLengths.begin() + i, run, 0);
            i += run;
        } else {
            CharLengths[static_cast<std::size_t>(i++)] = static_cast<std::uint8_t>(c - 2);
        }
    }
    std::fill(CharLengths.begin() + i, CharLengths.end(), 0);
    BuildTable(CharSymbols, CharLengths.data(), CharTableBits, CharTable.data());
}

void CYmDecruncher::BuildTable(int symbols, const std::uint8_t* lengths, int tableBits,
                               std::uint16_t* table) {
    std::array<std::uint32_t, LongestCode + 1> count{};
    for (int ch = 0; ch < symbols; ++ch) {
        ++count[lengths[ch]];
    }
    // Canonical codes: shorter codes first, symbols in order within a length. Summed in 32
    // bits, so a code space over-full by a multiple of 65536 cannot pass as exactly full.
    std::array<std::uint32_t, LongestCode + 2> start{};
    for (int len = 1; len <= LongestCode; ++len) {
        start[len + 1] = start[len] + (count[len] << (LongestCode - len));
    }
    if (start[LongestCode + 1] != (1u << LongestCode)) {
        Fail();
        return;
    }

    const int jutBits = LongestCode - tableBits;
    std::array<std::uint32_t, LongestCode + 1> weight{};
    for (int len = 1; len <= tableBits; ++len) {
        start[len] >>= jutBits;
        weight[len] = 1u << (tableBits - len);
    }
    for (int len = tableBits + 1; len <= LongestCode; ++len) {
        weight[len] = 1u << (LongestCode - len);
    }
    // Entries from the first long code on become tree roots; clear them first.
    const std::uint32_t tableSize = 1u << tableBits;
    std::fill(table + (start[tableBits + 1] >> jutBits), table + tableSize, 0);

    int nextNode = symbols;
    const std::uint32_t mask = 1u << (LongestCode - 1 - tableBits);
    for (int ch = 0; ch < symbols; ++ch) {
        const int len = lengths[ch];
        if (len == 0) {
            continue;
        }
        const std::uint32_t next = start[len] + weight[len];
        if (len <= tableBits) {
            std::fill(table + start[len], table + next, static_cast<std::uint16_t>(ch));
        } else {
            std::uint32_t k = start[len];
            std::uint16_t* entry = &table[k >> jutBits];
            for (int level = len - tableBits; level > 0; --level) {
                if (*entry == 0) {
                    if (nextNode >= TreeNodes) {
                        Fail();
                        return;
                    }
                    TreeLeft[static_cast<std::size_t>(nextNode)] = 0;
                    TreeRight[static_cast<std::size_t>(nextNode)] = 0;
                    *entry = static_cast<std::uint16_t>(nextNode++);
                } else if (*entry < symbols) {
                    Fail(); // a symbol where a node belongs: the codes overlap
                    return;
                }
                entry = (k & mask) ? &TreeRight[*entry] : &TreeLeft[*entry];
                k = (k << 1) & 0xFFFF;
            }
            *entry = static_cast<std::uint16_t>(ch);
        }
        start[len] = next;
    }
}

} // namespace kvadron
