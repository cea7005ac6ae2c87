// The packer prices a block with the same code that writes it: the bits blockBits counts are
// the bits writeBlock writes, for blocks whose tables take every form.
#include "tests/support/SampleData.h"
#include "tools/lhapack/BitWriter.h"
#include "tools/lhapack/BlockWriter.h"
#include "tools/lhapack/MatchFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvadron::lhatest {
namespace {

struct CostCase {
    std::string Name;
    std::vector<lhapack::Token> Tokens;
};

std::vector<lhapack::Token> repeatedToken(lhapack::Token token, std::size_t n) {
    return std::vector<lhapack::Token>(n, token);
}

std::vector<CostCase> costCases() {
    return {
        {"Prose", lhapack::parseTokens(proseText(30000))},
        {"YmSong", lhapack::parseTokens(ymLikeSong(800))},
        {"RandomBytes", lhapack::parseTokens(randomBytes(20000))},
        {"OneLiteral", repeatedToken({0, 'x'}, 1)},
        {"OneSymbolOnly", repeatedToken({0, 'x'}, 500)},
        {"OneMatchOnly", repeatedToken({256, 1}, 40)},
        {"TwoLiterals", {{0, 'a'}, {0, 'b'}, {0, 'a'}}},
    };
}

class BlockCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(BlockCost, CountsTheBitsItWrites) {
    const std::vector<lhapack::Token>& tokens = GetParam().Tokens;
    lhapack::SymbolCounts counts;
    for (const lhapack::Token& token : tokens) {
        counts.add(token);
    }
    const std::uint64_t bits = lhapack::blockBits(counts);
    // Only whole bytes come out: shifting the block by 0..7 bits pins its length to the bit.
    for (int shift = 0; shift < 8; ++shift) {
        lhapack::BitWriter out;
        out.write(0, shift);
        lhapack::writeBlock(out, tokens);
        EXPECT_EQ(out.finish().size(), (static_cast<std::uint64_t>(shift) + bits + 7) / 8)
            << "shifted by " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockCost, ::testing::ValuesIn(costCases()),
                         [](const auto& param) { return param.param.Name; });

} // namespace
} // namespace kvadron::lhatest
