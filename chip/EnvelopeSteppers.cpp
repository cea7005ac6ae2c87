#include "chip/EnvelopeSteppers.h"

#include <array>

namespace kvadron {

namespace {

// Moves the position one step in Direction; on reaching End it turns into Then, with the
// phase PhaseThen. Every shape is made of such ramps.
template <int Direction, int End, int Then, std::uint8_t PhaseThen> void ramp(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>(chip.EnvPos + Direction);
    if (chip.EnvPos == End) {
        chip.EnvPhase = PhaseThen;
        chip.EnvPos = Then;
    }
}

// One ramp, then the hold state: phase 0, where the step changes nothing.
template <int Direction, int End, int Hold> void oneShot(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        ramp<Direction, End, Hold, 0>(chip);
    }
}

// The two halves of a triangle: down to 0 or up to 31, where the ramp turns (the end position
// lasts two steps) and the phase changes.
template <std::uint8_t PhaseThen> void downAndTurn(ChipState& chip) {
    ramp<-1, -1, 0, PhaseThen>(chip);
}
template <std::uint8_t PhaseThen> void upAndTurn(ChipState& chip) {
    ramp<+1, 32, 31, PhaseThen>(chip);
}

} // namespace

void EnvDecayThenZero(ChipState& chip) {
    oneShot<-1, 0, 0>(chip);
}
void EnvAttackThenZero(ChipState& chip) {
    oneShot<+1, 32, 0>(chip);
}
void EnvDecayThenMax(ChipState& chip) {
    oneShot<-1, -1, 31>(chip);
}
void EnvAttackThenMax(ChipState& chip) {
    oneShot<+1, 32, 31>(chip);
}

void EnvSawDown(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>((chip.EnvPos - 1) & 31);
}
void EnvSawUp(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>((chip.EnvPos + 1) & 31);
}

// Phase 1: the first half of the cycle, phase 0: the second.
void EnvTriangleDown(ChipState& chip) {
    chip.EnvPhase != 0 ? downAndTurn<0>(chip) : upAndTurn<1>(chip);
}
void EnvTriangleUp(ChipState& chip) {
    chip.EnvPhase != 0 ? upAndTurn<0>(chip) : downAndTurn<1>(chip);
}

EnvelopeStepper stepperForShape(std::uint8_t shape) {
    static constexpr std::array<EnvelopeStepper, 16> ByShape = {
        EnvDecayThenZero,  EnvDecayThenZero,  EnvDecayThenZero,  EnvDecayThenZero,
        EnvAttackThenZero, EnvAttackThenZero, EnvAttackThenZero, EnvAttackThenZero,
        EnvSawDown,        EnvDecayThenZero,  EnvTriangleDown,   EnvDecayThenMax,
        EnvSawUp,          EnvAttackThenMax,  EnvTriangleUp,     EnvAttackThenZero,
    };
    return ByShape[shape & EnvelopeShapeBits];
}

} // namespace kvadron
