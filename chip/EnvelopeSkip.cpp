#include "chip/EnvelopeSkip.h"

#include "chip/EnvelopeSteppers.h"

namespace kvadron {

namespace {

constexpr std::uint32_t SawCycle = 32;
constexpr std::uint32_t TriangleCycle = 64;

bool isSaw(EnvelopeStepper stepper) {
    return stepper == EnvSawDown || stepper == EnvSawUp;
}
bool isTriangle(EnvelopeStepper stepper) {
    return stepper == EnvTriangleDown || stepper == EnvTriangleUp;
}

// A saw's state is its position, which every step brings into 0..31 (the phase stays as it
// is); a triangle's is its position and direction, and its 64 states of a position 0..31 and a
// phase 0 or 1 make one cycle. A shape write's start position (32 or -1) is on no cycle.
bool onCycle(const ChipState& chip) {
    const bool inRange = chip.EnvPos >= 0 && chip.EnvPos <= 31;
    return inRange && (isSaw(chip.EnvStepper) || chip.EnvPhase <= 1);
}

} // namespace

std::uint32_t envelopeCycle(EnvelopeStepper stepper) {
    if (isSaw(stepper)) {
        return SawCycle;
    }
    return isTriangle(stepper) ? TriangleCycle : 0;
}

bool knownEnvelopeStepper(EnvelopeStepper stepper) {
    return isSaw(stepper) || isTriangle(stepper) || stepper == EnvDecayThenZero ||
           stepper == EnvAttackThenZero || stepper == EnvDecayThenMax ||
           stepper == EnvAttackThenMax;
}

void skipEnvelopeSteps(ChipState& chip, std::uint64_t steps) {
    const std::uint32_t cycle = envelopeCycle(chip.EnvStepper);
    while (steps != 0) {
        if (cycle != 0 && steps >= cycle && onCycle(chip)) {
            steps %= cycle;
            continue;
        }
        if (!chip.stepEnvelope()) {
            return; // holding: the other steps change nothing either
        }
        --steps;
    }
}

} // namespace kvadron
