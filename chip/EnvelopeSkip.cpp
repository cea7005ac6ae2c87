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

// The ramp of a one-shot shape, as its stepper takes it: the position moves by Direction each
// step and, on reaching End, turns into Hold with phase 0, where the steps change nothing.
struct OneShotRamp {
    EnvelopeStepper Stepper;
    int Direction;
    int End;
    int Hold;
};
constexpr OneShotRamp OneShotRamps[] = {
    {EnvDecayThenZero, -1, 0, 0},
    {EnvAttackThenZero, +1, 32, 0},
    {EnvDecayThenMax, -1, -1, 31},
    {EnvAttackThenMax, +1, 32, 31},
};

// The steps in closed form where the state lies on the shape's path: a one-shot ramp that
// reaches its end, a saw from any position. False, changing nothing, elsewhere.
bool skipAlongPath(ChipState& chip, std::uint64_t steps) {
    const EnvelopeStepper stepper = chip.EnvStepper;
    if (isSaw(stepper)) {
        const std::int64_t moved = static_cast<std::int64_t>(steps % SawCycle);
        const std::int64_t pos = stepper == EnvSawDown ? chip.EnvPos - moved : chip.EnvPos + moved;
        chip.EnvPos = static_cast<std::int16_t>(pos & (SawCycle - 1));
        return true;
    }
    for (const OneShotRamp& ramp : OneShotRamps) {
        if (stepper != ramp.Stepper) {
            continue;
        }
        const int toEnd = (ramp.End - chip.EnvPos) * ramp.Direction;
        if (chip.EnvPhase == 0 || toEnd <= 0) {
            return false; // holding, or off the ramp
        }
        if (steps >= static_cast<std::uint64_t>(toEnd)) {
            chip.EnvPhase = 0;
            chip.EnvPos = static_cast<std::int16_t>(ramp.Hold);
        } else {
            chip.EnvPos =
                static_cast<std::int16_t>(chip.EnvPos + ramp.Direction * static_cast<int>(steps));
        }
        return true;
    }
    return false;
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
    if (steps == 0 || skipAlongPath(chip, steps)) {
        return;
    }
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
