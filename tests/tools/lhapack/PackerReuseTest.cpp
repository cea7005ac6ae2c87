// A packer kept from one input to the next writes the bytes a fresh one writes: what it keeps
// (the chains' tables, the tokens, the output buffer) must not leak from an earlier input into
// a later one, whether that one is larger, smaller, or cut into other blocks.
#include "tests/support/SampleData.h"
#include "tests/tools/lhapack/PackCase.h"
#include "tools/lhapack/LhaPack.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvadron::lhatest {
namespace {

TEST(PackerReuse, PacksEachInputAsAFreshPackerDoes) {
    // Large before small and small before large: tables of every size are left behind for the
    // next input, with chains and links that reach positions it does not have.
    const std::vector<PackCase> steps = {
        {"ProseLarge", proseText(40000)},
        {"ProseSmall", proseText(300)},
        {"SongSmallBlocks", ymLikeSong(400), 64},
        {"Empty", {}},
        {"RandomBeyondTheWindow", randomBytes(20000)},
        {"TwoBytes", {7, 7}},
        {"ProseAgainSmallBlocks", proseText(5000, 3), 1000},
        {"Song", ymLikeSong(1200)},
        {"OneByteBlocks", proseText(200, 5), 1},
    };
    lhapack::Lh5Packer packer;
    for (const PackCase& step : steps) {
        const lhapack::PackOptions options = step.options();
        EXPECT_EQ(packer.packArchive(step.Data, "member.bin", options),
                  lhapack::packLh5Archive(step.Data, "member.bin", options))
            << step.Name;
    }
}

} // namespace
} // namespace kvadron::lhatest
