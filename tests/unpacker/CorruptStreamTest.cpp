// Hand-built "-lh5-" streams: the block count and single-symbol codes the packer rarely makes,
// and streams that break the table limits, which must end in a failed decode (false, no
// block) without writing outside a table.
#include "formats/ArchiveCrc.h"
#include "player/CYmDecruncher.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempFolder.h"
#include "tools/lhapack/BitWriter.h"
#include "tools/lhapack/BlockWriter.h"
#include "tools/lhapack/HeaderWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

using lhapack::BitWriter;

// A pre-code of two symbols with one-bit codes: symbol `zero` is bit 0, symbol `one` bit 1.
void twoSymbolPreCode(BitWriter& out, int zero, int one) {
    std::vector<int> lengths(static_cast<std::size_t>(std::max(zero, one) + 1), 0);
    lengths[static_cast<std::size_t>(zero)] = 1;
    lengths[static_cast<std::size_t>(one)] = 1;
    out.write(static_cast<std::uint32_t>(lengths.size()), 5);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        out.write(static_cast<std::uint32_t>(lengths[i]), 3);
        if (i == 2) {
            out.write(0, 2); // no zero run after the third length
        }
    }
}

struct Decoded {
    bool Ok;
    std::vector<std::uint8_t> Bytes;
    bool Failed;
    CYmDecruncher::Refusal Refusal;
};

Decoded unpackStream(std::vector<std::uint8_t> stream, std::uint32_t size, std::uint16_t crc) {
    testing::TempFolder dir;
    const auto decruncher = std::make_unique<CYmDecruncher>();
    const bool ok = decruncher->Unpack(dir.write("hand.lzh", archiveOfStream(stream, size, crc)));
    const auto bytes = decruncher->unpackedBytes();
    return {ok, {bytes.begin(), bytes.end()}, decruncher->failed(), decruncher->refusal()};
}

TEST(HandBuiltStream, CountFieldZeroRunsFor65536Symbols) {
    BitWriter out;
    singleSymbolBlock(out, 0, 'A');
    singleSymbolBlock(out, 3, 'B');
    std::vector<std::uint8_t> expected(65536 + 3, 'B');
    std::fill_n(expected.begin(), 65536, 'A');
    const Decoded d = unpackStream(out.finish(), static_cast<std::uint32_t>(expected.size()),
                                   archiveCrc16(expected));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Bytes, expected);
}

TEST(HandBuiltStream, SingleSymbolCodesConsumeNoBits) {
    // 'Q', then 20000 bytes of one match symbol (length 256 at distance 1) and one position
    // symbol, crossing two chunk boundaries inside matches.
    BitWriter out;
    singleSymbolBlock(out, 1, 'Q');
    singleSymbolBlock(out, 79, 509, 0);
    std::vector<std::uint8_t> expected(1 + 79 * 256, 'Q');
    expected.resize(20000);
    const Decoded d = unpackStream(out.finish(), 20000, archiveCrc16(expected));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Bytes, expected);
}

TEST(HandBuiltStream, MatchOneWholeWindowBack) {
    // Distance 8192 reads the window at the very position it writes: the byte of the
    // previous chunk that is still there. Our packer stays one byte short of it.
    const std::vector<std::uint8_t> start = randomBytes(8192);
    std::vector<lhapack::Token> tokens;
    for (const std::uint8_t byte : start) {
        tokens.push_back({0, byte});
    }
    tokens.push_back({100, 8192});
    tokens.push_back({256, 8192});
    BitWriter out;
    lhapack::writeBlock(out, tokens);
    std::vector<std::uint8_t> expected = start;
    expected.insert(expected.end(), start.begin(), start.begin() + 356);
    const Decoded d = unpackStream(out.finish(), static_cast<std::uint32_t>(expected.size()),
                                   archiveCrc16(expected));
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Bytes, expected);
}

struct CorruptCase {
    std::string Name;
    std::function<void(BitWriter&)> Stream;
};

std::vector<CorruptCase> corruptCases() {
    return {
        {"PreCodeOverFull",
         [](BitWriter& out) {
             out.write(1, 16);
             out.write(3, 5); // three lengths of 1 bit: 1.5 times the code space
             out.write(1, 3);
             out.write(1, 3);
             out.write(1, 3);
             out.write(0, 2);
         }},
        {"PreCodeOverFullByWholeCodeSpace",
         [](BitWriter& out) {
             // Four 1-bit lengths are twice the code space: 0 in 16-bit arithmetic.
             out.write(1, 16);
             out.write(4, 5);
             out.write(1, 3);
             out.write(1, 3);
             out.write(1, 3);
             out.write(0, 2);
             out.write(1, 3);
         }},
        {"PreCodeUnderFull",
         [](BitWriter& out) {
             out.write(1, 16);
             out.write(2, 5);
             out.write(1, 3);
             out.write(2, 3);
         }},
        {"CharCodeUnderFull",
         [](BitWriter& out) {
             out.write(1, 16);
             twoSymbolPreCode(out, 0, 3); // bit 0: one zero length; bit 1: length 1
             out.write(3, 9);
             out.write(0b100, 3); // lengths 1, 0, 0: one 1-bit code, half the code space
             out.write(0, 4);
             out.write(0, 4);
         }},
        {"TooManyPreCodeLengths",
         [](BitWriter& out) {
             out.write(1, 16);
             out.write(20, 5);
         }},
        {"TooManyCharLengths",
         [](BitWriter& out) {
             out.write(1, 16);
             twoSymbolPreCode(out, 0, 3);
             out.write(511, 9);
         }},
        {"ZeroRunPastTheTable",
         [](BitWriter& out) {
             out.write(1, 16);
             twoSymbolPreCode(out, 2, 3); // bit 0: run of 20 + 9 bits
             out.write(510, 9);
             out.write(0, 1);
             out.write(511, 9); // 531 zero lengths
         }},
        {"CodeLengthAbove16",
         [](BitWriter& out) {
             out.write(1, 16);
             out.write(1, 5);
             out.write(0xFFFF, 16); // 111 and 13 ones: length 20
         }},
        {"CodeLength17",
         [](BitWriter& out) {
             out.write(1, 16);
             out.write(1, 5);
             out.write(0b1111111111110, 13); // 111, ten ones, a zero
         }},
        {"SingleCharSymbolOutOfRange",
         [](BitWriter& out) {
             out.write(1, 16);
             out.write(0, 5);
             out.write(0, 5);
             out.write(0, 9);
             out.write(510, 9);
         }},
        {"SinglePreSymbolOutOfRange",
         [](BitWriter& out) {
             out.write(1, 16);
             out.write(0, 5);
             out.write(25, 5);
         }},
        {"SinglePositionSymbolOutOfRange",
         [](BitWriter& out) { singleSymbolBlock(out, 4, 'z', 14); }},
        {"MatchBeforeTheFirstByte", [](BitWriter& out) { singleSymbolBlock(out, 1, 256, 0); }},
        {"MatchReachingTooFarBack",
         [](BitWriter& out) {
             singleSymbolBlock(out, 10, 'a');
             singleSymbolBlock(out, 1, 256, 5); // distance 17..32 after 10 bytes
         }},
    };
}

class CorruptStream : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptStream, FailsWithNoBlock) {
    BitWriter out;
    GetParam().Stream(out);
    out.write(0, 32);
    // A wrong size or CRC would fail anyway; the stream's fault must be what fails.
    const Decoded d = unpackStream(out.finish(), 64, 0);
    EXPECT_FALSE(d.Ok);
    EXPECT_TRUE(d.Failed);
    EXPECT_EQ(d.Refusal, CYmDecruncher::Refusal::CorruptData);
    EXPECT_TRUE(d.Bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Streams, CorruptStream, ::testing::ValuesIn(corruptCases()),
                         [](const auto& param) { return param.param.Name; });

} // namespace
} // namespace kvadron::lhatest
