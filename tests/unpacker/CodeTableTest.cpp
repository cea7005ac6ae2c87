// The unpacker's code tables and bit reader on their own: codes made by our packer, with
// lengths past the lookup width, decode symbol for symbol and take exactly their bits; the
// reader gives every field at every bit offset, across its 8-byte refills and past the end.
#include "formats/CanonicalCode.h"
#include "player/CYmDecruncherBits.h"
#include "player/CYmDecruncherCode.h"
#include "tests/support/SampleData.h"
#include "tools/lhapack/BitWriter.h"
#include "tools/lhapack/HuffmanCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

struct CodeCase {
    std::string Name;
    std::vector<std::uint32_t> Frequencies;
};

// Frequencies that double from symbol to symbol give the longest codes the limit allows.
std::vector<std::uint32_t> doubling(std::size_t symbols) {
    std::vector<std::uint32_t> f(symbols);
    for (std::size_t s = 0; s < symbols; ++s) {
        f[s] = std::uint32_t{1} << std::min<std::size_t>(s, 30);
    }
    return f;
}

std::vector<std::uint32_t> flat(std::size_t symbols, std::size_t used) {
    std::vector<std::uint32_t> f(symbols, 0);
    std::fill_n(f.begin(), used, 1);
    return f;
}

// A few symbols common, most rare: lengths from 2 to 16 bits.
std::vector<std::uint32_t> skewed(std::size_t symbols) {
    std::vector<std::uint32_t> f(symbols);
    for (std::size_t s = 0; s < symbols; ++s) {
        f[s] = s % 61 == 0 ? 5000000 : 1 + static_cast<std::uint32_t>(s % 7);
    }
    return f;
}

// Writes `symbols` with the packer's code, then a marker; decodes them with the table.
template <typename Table> void expectRoundTrip(const std::vector<std::uint32_t>& frequencies) {
    // The packer's lengths, and its codes as the format lays them out.
    struct {
        std::vector<std::uint8_t> Lengths;
        std::vector<std::uint16_t> Codes;
    } code;
    code.Lengths = lhapack::limitedCodeLengths(frequencies, LongestCode);
    code.Codes.assign(frequencies.size(), 0);
    forEachCode(code.Lengths, canonicalCode(code.Lengths),
                [&code](int symbol, int length, std::uint32_t leftAligned) {
                    code.Codes[static_cast<std::size_t>(symbol)] =
                        static_cast<std::uint16_t>(leftAligned >> (LongestCode - length));
                });
    ASSERT_GE(std::count_if(code.Lengths.begin(), code.Lengths.end(),
                            [](std::uint8_t length) { return length != 0; }),
              2);
    const auto table = std::make_unique<Table>();
    ASSERT_TRUE(table->buildTable(code.Lengths));

    // Every symbol in use, several times, in an order that mixes short and long codes.
    std::vector<int> symbols;
    const std::vector<std::uint8_t> order = randomBytes(4 * frequencies.size(), 7);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto s = static_cast<int>((i + order[i] * 131u) % frequencies.size());
        if (code.Lengths[static_cast<std::size_t>(s)] != 0) {
            symbols.push_back(s);
        }
    }
    lhapack::BitWriter out;
    for (const int s : symbols) {
        out.write(code.Codes[static_cast<std::size_t>(s)],
                  code.Lengths[static_cast<std::size_t>(s)]);
    }
    constexpr std::uint32_t Marker = 0xBEEF;
    out.write(Marker, 16);
    const std::vector<std::uint8_t> stream = out.finish();

    PackedBitReader bits;
    bits.start(stream);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        bits.refill();
        ASSERT_EQ(table->decodeSymbol(bits), symbols[i]) << "symbol " << i;
    }
    EXPECT_EQ(bits.readBits(16), Marker);
}

class CharCode : public ::testing::TestWithParam<CodeCase> {};
class AuxCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CharCode, DecodesWhatThePackerWrote) {
    expectRoundTrip<CharCodeTable>(GetParam().Frequencies);
}

TEST_P(AuxCode, DecodesWhatThePackerWrote) {
    expectRoundTrip<AuxCodeTable>(GetParam().Frequencies);
}

INSTANTIATE_TEST_SUITE_P(Codes, CharCode,
                         ::testing::Values(CodeCase{"Doubling", doubling(510)},
                                           CodeCase{"Skewed", skewed(510)},
                                           CodeCase{"FlatNineBits", flat(510, 510)},
                                           CodeCase{"TwoSymbols", flat(510, 2)}),
                         [](const auto& param) { return param.param.Name; });

INSTANTIATE_TEST_SUITE_P(Codes, AuxCode,
                         ::testing::Values(CodeCase{"Doubling", doubling(19)},
                                           CodeCase{"Positions", doubling(14)},
                                           CodeCase{"Flat", flat(19, 19)}),
                         [](const auto& param) { return param.param.Name; });

TEST(CodeTable, SingleSymbolTakesNoBits) {
    const auto table = std::make_unique<CharCodeTable>();
    table->setSingle(300);
    const std::vector<std::uint8_t> stream{0xA5, 0x5A};
    PackedBitReader bits;
    bits.start(stream);
    EXPECT_EQ(table->decodeSymbol(bits), 300);
    EXPECT_EQ(table->decodeSymbol(bits), 300);
    EXPECT_EQ(bits.readBits(16), 0xA55Au);
}

// Bit i of the stream as LHA reads it: first bit in the top of the first byte, zeros past
// the end.
std::uint32_t referenceBits(const std::vector<std::uint8_t>& bytes, std::size_t at, int n) {
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t bit = at + static_cast<std::size_t>(i);
        const std::uint32_t b =
            bit / 8 < bytes.size() ? (bytes[bit / 8] >> (7 - bit % 8)) & 1u : 0u;
        value = value << 1 | b;
    }
    return value;
}

TEST(PackedBitReader, ReadsEveryWidthAcrossRefillsAndPastTheEnd) {
    const std::vector<int> widths{1, 16, 3, 0, 7, 13, 16, 5, 2, 9, 12, 4, 16, 1, 11};
    for (std::size_t size = 0; size <= 24; ++size) {
        const std::vector<std::uint8_t> bytes = randomBytes(size, static_cast<std::uint32_t>(size));
        PackedBitReader bits;
        bits.start(bytes);
        std::size_t at = 0;
        for (std::size_t i = 0; at < 8 * size + 80; ++i) {
            const int n = widths[i % widths.size()];
            ASSERT_EQ(bits.readBits(n), referenceBits(bytes, at, n))
                << size << " bytes, " << n << " bits at bit " << at;
            at += static_cast<std::size_t>(n);
        }
    }
}

} // namespace
} // namespace kvadron::lhatest
