#include "chip/EnvelopeSteppers.h"

#include <array>

namespace kvadron {

namespace {

// Moves the position one step in Direction; on reaching End it turns into Then, with the
// phase PhaseThen. Every shape is made of such ramps.
template <int Direction, int End, int Then, std::uint8_t PhaseThen> void Ramp(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>(chip.EnvPos + Direction);
    if (chip.EnvPos == End) {
        chip.EnvPhase = PhaseThen;
        chip.EnvPos = Then;
    }
}

// One ramp, then the hold state: phase 0, where the step changes nothing.
template <int Direction, int End, int Hold> void OneShot(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        Ramp<Direction, End, Hold, 0>(chip);
    }
}

// The two halves of a triangle: down to 0 or up to 31, where the ramp turns (the end position
// lasts two steps) and the phase changes.
template <std::uint8_t PhaseThen> void DownAndTurn(ChipState& chip) {
    Ramp<-1, -1, 0, PhaseThen>(chip);
}
template <std::uint8_t PhaseThen> void UpAndTurn(ChipState& chip) {
    Ramp<+1, 32, 31, PhaseThen>(chip);
}

} // namespace

void EnvDecayThenZero(ChipState& chip) {
    OneShot<-1, 0, 0>(chip);
}
void EnvAttackThenZero(ChipState& chip) {
    OneShot<+1, 32, 0>(chip);
}
void EnvDecayThenMax(ChipState& chip) {
    OneShot<-1, -1, 31>(chip);
}
void EnvAttackThenMax(ChipState& chip) {
    OneShot<+1, 32, 31>(chip);
}

void EnvSawDown(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>((chip.EnvPos - 1) & 31);
}
void EnvSawUp(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>((chip.EnvPos + 1) & 31);
}

// Phase 1: the first half of the cycle, phase 0: the second.
void EnvTriangleDown(ChipState& chip) {
    chip.EnvPhase != 0 ? DownAndTurn<0>(chip) : UpAndTurn<1>(chip);
}
void EnvTriangleUp(ChipState& chip) {
    chip.EnvPhase != 0 ? UpAndTurn<0>(chip) : DownAndTurn<1>(chip);
}

EnvelopeStepper StepperForShape(std::uint8_t shape) {
    static constexpr std::array<EnvelopeStepper, 16> ByShape = {
        EnvDecayThenZero,  EnvDecayThenZero,  EnvDecayThenZero,  EnvDecayThenZero,
        EnvAttackThenZero, EnvAttackThenZero, EnvAttackThenZero, EnvAttackThenZero,
        EnvSawDown,        EnvDecayThenZero,  EnvTriangleDown,   EnvDecayThenMax,
        EnvSawUp,          EnvAttackThenMax,  EnvTriangleUp,     EnvAttackThenZero,
    };
    return ByShape[shape & EnvelopeShapeBits];
}

} // namespace kvadron
