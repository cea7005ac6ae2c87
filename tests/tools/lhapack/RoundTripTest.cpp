// Our packer and the unpacker over inputs that reach the format's corners: empty and tiny
// members, chunk-sized members, runs that cross the 8 KB chunk boundary, blocks of 65536
// symbols and codes of a single symbol.
#include "formats/LhaHeader.h"
#include "player/CYmDecruncher.h"
#include "tests/support/LhaTestSupport.h"
#include "tests/support/SampleData.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/lhapack/PackCase.h"
#include "tools/lhapack/HuffmanCode.h"
#include "tools/lhapack/LhaPack.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

// Checks the packer from three sides: whole archives go through a file on disk and back out of
// CYmDecruncher, raw streams are checked for their leading count field and their size, and
// limitedCodeLengths is tested alone. The small builders shape the data that roundTripCases hands
// to the parameterized test, with each case carrying its own block limit. The code length tests
// rely on optimalCode, a separate Huffman construction without a length limit, as the reference
// for cost.
std::vector<std::uint8_t> repeated(std::size_t n, std::uint8_t byte) {
    return std::vector<std::uint8_t>(n, byte);
}

std::vector<std::uint8_t> concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Expects at least n bytes: resize would pad shorter data with zeros instead of cutting it.
std::vector<std::uint8_t> prefix(std::vector<std::uint8_t> data, std::size_t n) {
    data.resize(n);
    return data;
}

// Offsets decide which cases cross the 8192-byte boundary: the run of 0x77 covers 8000 to 8600,
// and the second prose text starts at 8000 and ends at 10000. The names become test names, so they
// must be unique and use only letters and digits.
std::vector<PackCase> roundTripCases() {
    return {
        {"Empty", {}},
        {"OneByte", {0x5A}},
        {"ThreeSameBytes", repeated(3, 'A')},
        {"ExactlyOneChunk", proseText(8192)},
        {"ExactlyTwoChunks", prefix(ymLikeSong(1100), 16384)},
        {"OneChunkAndOneByte", proseText(8193)},
        {"LongRunOfZeros", repeated(300000, 0)},
        {"RunAcrossChunkBoundary", concat(randomBytes(8000), repeated(600, 0x77))},
        {"RepeatAcrossChunkBoundary",
         concat(concat(randomBytes(6000), proseText(2000)), proseText(2000))},
        {"RandomBytes", randomBytes(150000)},
        {"BlocksOf65536Symbols", randomBytes(150000), 65536}, // count field 0
        {"Text", proseText(120000)},
        {"YmRegisterDump", ymLikeSong(6000)},
        {"ManySmallBlocks", proseText(30000), 100},
        {"OneSymbolBlocks", concat(repeated(5000, 'x'), proseText(3000)), 1},
    };
}

class RoundTrip : public ::testing::TestWithParam<PackCase> {};

TEST_P(RoundTrip, UnpacksToTheSameBytes) {
    const PackCase& c = GetParam();
    const std::vector<std::uint8_t> archive =
        lhapack::packLh5Archive(c.Data, "member.bin", c.options());

    testing::TempFolder dir;
    const auto decruncher = std::make_unique<CYmDecruncher>();
    // Stops on a refusal, since the checks below need unpacked data; the reason is cast to int so
    // that it prints as a number.
    ASSERT_TRUE(decruncher->Unpack(dir.write("packed.lzh", archive)))
        << static_cast<int>(decruncher->refusal());
    EXPECT_EQ(decruncher->unpackedSize(), static_cast<std::int32_t>(c.Data.size()));
    const auto bytes = decruncher->unpackedBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), c.Data);
    // A null pointer goes with an empty member and with nothing else; it is no sign of failure, as
    // Unpack has already returned true.
    EXPECT_EQ(decruncher->unpacked() == nullptr, c.Data.empty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, RoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& param) { return param.param.Name; });

// The raw stream opens with the first block's 16-bit symbol count, high byte first. 65535 is sent
// as FF FF, while 65536 does not fit and wraps to 00 00. The input must yield at least 65536
// symbols, or the first block would end before reaching either limit.
TEST(Packer, SendsABlockOf65536SymbolsWithCountZeroOnlyWhenAsked) {
    // lhasa misreads a count field of 0, so by default blocks stop at 65535 symbols.
    const std::vector<std::uint8_t> data = randomBytes(70000);
    const std::vector<std::uint8_t> usual = lhapack::packLh5Stream(data);
    ASSERT_GE(usual.size(), 2u);
    EXPECT_EQ(usual[0], 0xFF);
    EXPECT_EQ(usual[1], 0xFF);
    lhapack::PackOptions fullBlocks;
    fullBlocks.MaxBlockSymbols = 65536;
    const std::vector<std::uint8_t> full = lhapack::packLh5Stream(data, fullBlocks);
    ASSERT_GE(full.size(), 2u);
    EXPECT_EQ(full[0], 0);
    EXPECT_EQ(full[1], 0);
}

// The limits come to 4800 bytes for the song, 30000 for the prose and 102000 for the random bytes,
// which may thus grow by less than 2 percent.
TEST(Packer, CompressesSongsAndTextWell) {
    // Loose floors that catch a broken match finder or code builder; the figures against
    // jlha are measured by bench/lha/compare-sizes.sh.
    EXPECT_LT(lhapack::packLh5Stream(ymLikeSong(6000)).size(), 96000u / 20);
    EXPECT_LT(lhapack::packLh5Stream(proseText(100000)).size(), 100000u * 3 / 10);
    EXPECT_LT(lhapack::packLh5Stream(randomBytes(100000)).size(), 100000u * 102 / 100);
}

TEST(Packer, LimitsCodesTo16BitsAndFillsTheCodeSpace) {
    // Fibonacci frequencies make an unlimited Huffman code 39 bits deep.
    std::vector<std::uint32_t> frequencies(40);
    // The 40 values stay within 32 bits: the last is 102334155.
    frequencies[0] = frequencies[1] = 1;
    for (std::size_t i = 2; i < frequencies.size(); ++i) {
        frequencies[i] = frequencies[i - 1] + frequencies[i - 2];
    }
    const std::vector<std::uint8_t> lengths = lhapack::limitedCodeLengths(frequencies, 16);
    // A code of length len takes 2^(16 - len) of the 65536 possible 16-bit patterns. Lengths 1, 2,
    // 2 take 32768 + 16384 + 16384, exactly all of them. A smaller sum would leave patterns that
    // decode to nothing, a larger one would make codes overlap.
    std::uint64_t space = 0;
    for (const std::uint8_t len : lengths) {
        // No frequency is zero here, so each symbol needs a code. The upper check also keeps the
        // shift below from going negative.
        ASSERT_GE(len, 1);
        ASSERT_LE(len, 16);
        space += std::uint64_t{1} << (16 - len);
    }
    EXPECT_EQ(space, std::uint64_t{1} << 16);
}

struct UnlimitedCode {
    std::uint64_t Cost = 0; // the weights of all merged nodes
    int Depth = 0;          // of this one optimal tree
};

// An optimal code without a length limit, by a priority queue.
UnlimitedCode optimalCode(const std::vector<std::uint32_t>& frequencies) {
    using Node = std::pair<std::uint64_t, int>; // weight, depth below
    // std::greater puts the lightest node on top. Among equal weights the shallower node comes
    // first, which keeps the tree shallow.
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    for (const std::uint32_t f : frequencies) {
        if (f != 0) {
            queue.push({f, 0});
        }
    }
    UnlimitedCode code;
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        // Each merge adds one bit to all leaves beneath it, so the sum of merged weights equals
        // the sum of frequency times length. Frequencies 1, 1, 2 merge to 2 and then 4: cost 6,
        // the same as 1 x 2 + 1 x 2 + 2 x 1.
        code.Cost += a.first + b.first;
        queue.push({a.first + b.first, std::max(a.second, b.second) + 1});
    }
    // Needs at least one nonzero frequency, as the queue must not be empty. A single one merges
    // nothing and gives cost 0 and depth 0.
    code.Depth = queue.top().second;
    return code;
}

// Where an optimal code fits in 16 bits the packer's code is as cheap; where none does, it can
// only cost more.
TEST(Packer, CodesAreOptimalWhereAnOptimalCodeKeepsToTheLimit) {
    // The fixed seed repeats the same frequencies on every run, so the spread and trial in a
    // failure message identify the case.
    std::mt19937 random(7);
    for (const std::uint32_t spread : {2u, 50u, 5000u, 100000u}) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<std::uint32_t> frequencies(510);
            for (std::uint32_t& f : frequencies) {
                // About a third of the symbols stay unused; the others get 1 to spread.
                f = random() % 3 == 0 ? 0 : 1 + random() % spread;
            }
            const std::vector<std::uint8_t> lengths = lhapack::limitedCodeLengths(frequencies, 16);
            std::uint64_t cost = 0;
            std::uint64_t space = 0;
            for (std::size_t s = 0; s < lengths.size(); ++s) {
                cost += std::uint64_t{frequencies[s]} * lengths[s];
                // An unused symbol has length 0 and takes no code space; counting it would add a
                // full 65536 to the sum.
                if (lengths[s] != 0) {
                    space += std::uint64_t{1} << (16 - lengths[s]);
                }
            }
            const UnlimitedCode optimal = optimalCode(frequencies);
            if (optimal.Depth <= 16) {
                ASSERT_EQ(cost, optimal.Cost) << spread << " " << trial;
            } else {
                ASSERT_GE(cost, optimal.Cost) << spread << " " << trial;
            }
            ASSERT_EQ(space, std::uint64_t{1} << 16) << spread << " " << trial;
        }
    }
}

// The level 0 header states its size in one byte, which covers 22 fixed bytes and the name. 22 +
// 233 = 255 still fits, 22 + 234 = 256 does not.
TEST(Packer, RefusesANameThatDoesNotFitTheHeader) {
    const std::string name(234, 'n');
    EXPECT_THROW(lhapack::packLh5Archive({}, name), std::length_error);
    EXPECT_NO_THROW(lhapack::packLh5Archive({}, name.substr(1)));
}

// Zero pages that are never touched: room for an input over the cap at no cost.
class UntouchedZeros {
public:
    explicit UntouchedZeros(std::size_t size)
        : Size(size), Bytes(::mmap(nullptr, size, PROT_READ,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
    ~UntouchedZeros() {
        if (Bytes != MAP_FAILED) {
            ::munmap(Bytes, Size);
        }
    }
    UntouchedZeros(const UntouchedZeros&) = delete;
    UntouchedZeros& operator=(const UntouchedZeros&) = delete;

    bool mapped() const { return Bytes != MAP_FAILED; }
    std::span<const std::uint8_t> bytes() const {
        return {static_cast<const std::uint8_t*>(Bytes), Size};
    }

private:
    std::size_t Size;
    void* Bytes;
};

// The unpacker takes no member over 256 MiB, so the packer makes none: refused before the data
// are read.
TEST(Packer, RefusesDataOverTheCap) {
    const UntouchedZeros overCap(MaxUnpackedBytes + 1);
    ASSERT_TRUE(overCap.mapped());
    EXPECT_THROW(lhapack::packLh5Archive(overCap.bytes(), "big.bin"), std::length_error);
    EXPECT_THROW(lhapack::packLh5Stream(overCap.bytes()), std::length_error);
}

} // namespace
} // namespace kvadron::lhatest
