// The span writer asks EnvelopeHolds instead of stepping the envelope to see: its answer must
// be what a step shows, for every shape, phase and position a chip can be in.
#include <cstdint>

#include <gtest/gtest.h>

#include "chip/CYmGlobals.h"

namespace kvadron {
namespace {

TEST(EnvelopeHolds, SaysWhatAStepShows) {
    for (int shape = 0; shape < 16; ++shape) {
        for (const std::uint8_t phase : {0, 1}) {
            for (int pos = -1; pos <= 32; ++pos) {
                ChipState chip;
                chip.SetEnvShape(static_cast<std::uint8_t>(shape));
                chip.EnvPhase = phase;
                chip.EnvPos = static_cast<std::int16_t>(pos);
                const bool holds = envelopeHolds(chip);
                EXPECT_EQ(holds, !chip.stepEnvelope())
                    << "shape " << shape << ", phase " << int{phase} << ", position " << pos;
            }
        }
    }
}

// Each one-shot shape ends holding, each repeating one never does.
TEST(EnvelopeHolds, AfterAWholeShape) {
    for (int shape = 0; shape < 16; ++shape) {
        ChipState chip;
        chip.SetEnvShape(static_cast<std::uint8_t>(shape));
        for (int step = 0; step < 40; ++step) {
            chip.stepEnvelope();
        }
        const bool repeats = shape == 8 || shape == 10 || shape == 12 || shape == 14;
        EXPECT_EQ(envelopeHolds(chip), !repeats) << "shape " << shape;
    }
}

} // namespace
} // namespace kvadron
