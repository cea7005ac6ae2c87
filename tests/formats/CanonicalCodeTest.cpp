#include "formats/CanonicalCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace kvadron::testing {
namespace {

using Codes = std::vector<std::tuple<int, int, std::uint32_t>>; // symbol, length, code

// The codes right-aligned, as they are written into the stream.
Codes codesOf(const std::vector<std::uint8_t>& lengths) {
    Codes codes;
    forEachCode(lengths, canonicalCode(lengths), [&](int symbol, int length, std::uint32_t code) {
        codes.emplace_back(symbol, length, code >> (LongestCode - length));
    });
    return codes;
}

TEST(CanonicalCodeTest, ShorterCodesComeFirstAndSymbolsInOrderWithinALength) {
    // The classic example: lengths 3 3 3 3 3 2 4 4 give 010 011 100 101 110 00 1110 1111.
    EXPECT_EQ(codesOf({3, 3, 3, 3, 3, 2, 4, 4}), (Codes{{0, 3, 0b010},
                                                        {1, 3, 0b011},
                                                        {2, 3, 0b100},
                                                        {3, 3, 0b101},
                                                        {4, 3, 0b110},
                                                        {5, 2, 0b00},
                                                        {6, 4, 0b1110},
                                                        {7, 4, 0b1111}}));
    // Unused symbols take no code and leave the others' as they are.
    EXPECT_EQ(codesOf({0, 1, 0, 2, 2}), (Codes{{1, 1, 0b0}, {3, 2, 0b10}, {4, 2, 0b11}}));
}

TEST(CanonicalCodeTest, OnlyLengthsThatFillTheCodeSpaceAreComplete) {
    const std::vector<std::pair<std::vector<std::uint8_t>, bool>> cases = {
        {{1, 1}, true},
        {{1, 2, 2}, true},
        {{1, 2}, false},                                   // a code left over
        {{1, 1, 1}, false},                                // over-full
        {{0, 0, 0}, false},                                // no code at all
        {{16, 16}, false},                                 // far from full
        {std::vector<std::uint8_t>(65536 * 2, 16), false}, // over-full by a whole code space
    };
    for (const auto& [lengths, complete] : cases) {
        EXPECT_EQ(canonicalCode(lengths).complete(), complete) << lengths.size();
    }
}

TEST(CanonicalCodeTest, TheSymbolsInUseGiveTheSameCodeAsTheWholeTable) {
    std::vector<std::uint8_t> lengths(510, 0);
    const std::vector<std::uint16_t> inUse = {3, 97, 300, 509};
    for (const std::uint16_t symbol : inUse) {
        lengths[symbol] = 2;
    }
    const CanonicalCode whole = canonicalCode(lengths);
    const CanonicalCode few = canonicalCode(lengths, inUse);
    EXPECT_EQ(whole.Count, few.Count);
    EXPECT_EQ(whole.Start, few.Start);
    EXPECT_TRUE(few.complete());
}

} // namespace
} // namespace kvadron::testing
