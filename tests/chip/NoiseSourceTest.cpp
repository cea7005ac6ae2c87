// Skipped noise bits must be the very bits that drawing them one by one gives: the last one
// returned, and the generator left where the draws would leave it, over short skips that stay
// pending, skips past what may stay pending and skips of the largest powers of two; the same
// for runs of bits read ahead.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "chip/NoiseSource.h"

namespace kvadron {
namespace {

// Draws `count` bits one by one and gives the last.
std::uint16_t drawEach(NoiseSource& noise, std::uint32_t count) {
    std::uint16_t bit = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        bit = noise.nextBit();
    }
    return bit;
}

// The next bits of both generators agree, which only the same state gives.
void expectSameBitsAhead(NoiseSource skipped, NoiseSource drawn) {
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(skipped.nextBit(), drawn.nextBit()) << "bit " << i << " after the skips";
    }
}

TEST(NoiseSkip, GivesTheLastBitAndTheStateOfSingleDraws) {
    // Counts around the table edges (every 16, every power of two) and past what may pend.
    const std::vector<std::uint32_t> skips = {
        1,   2,   3,    4,    14,   15,   16,   17,   31,    32,    33,       255,
        256, 257, 1022, 1023, 1024, 1025, 4095, 4096, 65535, 65536, 1u << 20, (1u << 22) + 5};
    NoiseSource skipped;
    NoiseSource drawn;
    for (const std::uint32_t count : skips) {
        ASSERT_EQ(skipped.skipBits(count), drawEach(drawn, count)) << "skip of " << count;
        EXPECT_TRUE(skipped == drawn) << "after a skip of " << count;
    }
    expectSameBitsAhead(skipped, drawn);
}

// Many short skips, as muted noise gives them run after run, with a heard bit now and then:
// the pending steps add up past their limit and are taken before each drawn bit.
TEST(NoiseSkip, ShortSkipsBetweenDrawnBits) {
    NoiseSource skipped;
    NoiseSource drawn;
    for (std::uint32_t round = 0; round < 3000; ++round) {
        const std::uint32_t count = 1 + round * 7 % 29;
        ASSERT_EQ(skipped.skipBits(count), drawEach(drawn, count)) << "round " << round;
        if (round % 97 == 0) {
            ASSERT_EQ(skipped.nextBit(), drawn.nextBit()) << "round " << round;
        }
    }
    EXPECT_TRUE(skipped == drawn);
    expectSameBitsAhead(skipped, drawn);
}

// The largest jumps cannot be checked bit by bit; two halves must land where one whole does.
TEST(NoiseSkip, LargestSkipsAddUp) {
    for (const std::uint32_t half : {1u << 30, (1u << 31) - 1, 0x7FFFFFF0u}) {
        NoiseSource whole;
        NoiseSource halves;
        const std::uint16_t wholeBit = whole.skipBits(2 * half);
        halves.skipBits(half);
        EXPECT_EQ(halves.skipBits(half), wholeBit) << "halves of " << half;
        EXPECT_TRUE(whole == halves) << "halves of " << half;
        EXPECT_FALSE(whole == NoiseSource{}) << "a skip of " << 2 * half << " went nowhere";
    }
}

// Runs of draws read from the state as it stands, as the gate writer takes a block's draws:
// the same bits, run after run, with skips and drawn bits between, and the pending steps close
// to their limit, where a run must first take them.
TEST(NoiseRun, GivesTheBitsOfSingleDraws) {
    NoiseSource run;
    NoiseSource drawn;
    for (std::uint32_t round = 0; round < 400; ++round) {
        const std::uint32_t draws = 1 + round * 13 % NoiseSource::MaxRun;
        const NoiseSource::Run bits = run.beginRun();
        for (std::uint32_t draw = 0; draw < draws; ++draw) {
            ASSERT_EQ(bits.bit(draw), drawn.nextBit()) << "round " << round << ", draw " << draw;
        }
        run.endRun(draws);
        const std::uint32_t skip = round % 5 == 0 ? 900 + round % 100 : round % 3;
        if (skip != 0) {
            ASSERT_EQ(run.skipBits(skip), drawEach(drawn, skip)) << "round " << round;
        }
        if (round % 7 == 0) {
            ASSERT_EQ(run.nextBit(), drawn.nextBit()) << "round " << round;
        }
    }
    EXPECT_TRUE(run == drawn);
    expectSameBitsAhead(run, drawn);
}

TEST(NoiseSkip, ReseedForgetsPendingSteps) {
    NoiseSource noise;
    noise.skipBits(10);
    noise.reseed();
    NoiseSource fresh;
    EXPECT_TRUE(noise == fresh);
    expectSameBitsAhead(noise, fresh);
}

} // namespace
} // namespace kvadron
