#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

// Position sequences written out from the shape descriptions, one envelope step at a time.
std::vector<int> down() {
    std::vector<int> v;
    for (int p = 31; p >= 0; --p) {
        v.push_back(p);
    }
    return v;
}
std::vector<int> up() {
    std::vector<int> v;
    for (int p = 0; p <= 31; ++p) {
        v.push_back(p);
    }
    return v;
}
std::vector<int> then(std::vector<int> head, const std::vector<int>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
std::vector<int> hold(int value, int count) {
    return std::vector<int>(count, value);
}

struct ShapeCase {
    std::uint8_t Shape;
    int StartPos;              // EnvPos right after the write
    std::vector<int> Expected; // EnvPos after each step
};

std::vector<ShapeCase> shapeCases() {
    const auto decayThenZero = then(down(), hold(0, 40));
    const auto attackThenZero = then(up(), hold(0, 40));
    const auto sawDown = then(then(down(), down()), down());
    const auto sawUp = then(then(up(), up()), up());
    const auto triangleDown = then(then(down(), up()), then(down(), up()));
    const auto triangleUp = then(then(up(), down()), then(up(), down()));
    const auto decayThenMax = then(down(), hold(31, 40));
    const auto attackThenMax = then(up(), hold(31, 40));
    return {
        {0, 32, decayThenZero},   {1, 32, decayThenZero},  {2, 32, decayThenZero},
        {3, 32, decayThenZero},   {4, -1, attackThenZero}, {5, -1, attackThenZero},
        {6, -1, attackThenZero},  {7, -1, attackThenZero}, {8, 32, sawDown},
        {9, 32, decayThenZero},   {10, 32, triangleDown},  {11, 32, decayThenMax},
        {12, -1, sawUp},          {13, -1, attackThenMax}, {14, -1, triangleUp},
        {15, -1, attackThenZero},
    };
}

// With an envelope period of 1 every tick is one envelope step.
std::vector<int> stepsByTicks(ChipState& chip, std::size_t count) {
    std::vector<int> positions;
    for (std::size_t i = 0; i < count; ++i) {
        chip.ChipTick();
        positions.push_back(chip.EnvPos);
    }
    return positions;
}

TEST(EnvelopeShapes, EveryShapeFollowsItsSequenceAndHold) {
    for (const ShapeCase& shapeCase : shapeCases()) {
        SCOPED_TRACE(testing::Message() << "shape " << int{shapeCase.Shape});
        ChipState chip;
        chip.ChipRegs[11] = 1;
        chip.SetEnvShape(shapeCase.Shape);
        EXPECT_EQ(chip.EnvPos, shapeCase.StartPos);
        EXPECT_EQ(chip.ChipRegs[13], shapeCase.Shape);
        EXPECT_EQ(stepsByTicks(chip, shapeCase.Expected.size()), shapeCase.Expected);
    }
}

TEST(EnvelopeShapes, RewritingTheRunningShapeRestartsIt) {
    for (const ShapeCase& shapeCase : shapeCases()) {
        SCOPED_TRACE(testing::Message() << "shape " << int{shapeCase.Shape});
        ChipState chip;
        chip.ChipRegs[11] = 1;
        chip.SetEnvShape(shapeCase.Shape);
        stepsByTicks(chip, 45);
        chip.SetEnvShape(shapeCase.Shape);
        EXPECT_EQ(chip.EnvPos, shapeCase.StartPos);
        EXPECT_EQ(stepsByTicks(chip, 40),
                  std::vector<int>(shapeCase.Expected.begin(), shapeCase.Expected.begin() + 40));
    }
}

// Period 0 and period 1 step on every tick; period 3 steps on the first tick after the write
// and then every third tick.
TEST(EnvelopeShapes, PeriodDecidesTheTicksBetweenSteps) {
    struct PeriodCase {
        std::uint8_t Low;
        std::uint8_t High;
        std::vector<int> Expected; // EnvPos after each tick, shape 13 (attack, then hold 31)
    };
    const std::vector<PeriodCase> cases = {
        {0, 0, {0, 1, 2, 3, 4, 5, 6}},
        {1, 0, {0, 1, 2, 3, 4, 5, 6}},
        {3, 0, {0, 0, 0, 1, 1, 1, 2}},
    };
    for (const PeriodCase& periodCase : cases) {
        SCOPED_TRACE(testing::Message() << "period " << int{periodCase.Low});
        ChipState chip;
        chip.ChipRegs[11] = periodCase.Low;
        chip.ChipRegs[12] = periodCase.High;
        chip.SetEnvShape(13);
        EXPECT_EQ(stepsByTicks(chip, periodCase.Expected.size()), periodCase.Expected);
    }
}

TEST(EnvelopeShapes, AdvanceStepsAtOnceAfterAWriteAndThenOncePerPeriod) {
    ChipState chip;
    chip.ChipRegs[11] = 4;
    chip.TickStep = 2 << 16; // two ticks per sample
    chip.SetEnvShape(13);
    std::vector<int> positions;
    for (int i = 0; i < 6; ++i) {
        chip.ChipAdvance();
        positions.push_back(chip.EnvPos);
    }
    // The write steps at once; after that a step each 4 ticks, taken up one sample late.
    EXPECT_EQ(positions, (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

} // namespace
} // namespace kvadron
