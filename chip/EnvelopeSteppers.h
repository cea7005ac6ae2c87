#pragma once

#include <cstdint>

#include "chip/ChipState.h"

namespace kvadron {

// One envelope step each; EnvPos after the step is always 0..31.
// The one-shot shapes: one ramp, then they hold.
EnvelopeStep EnvDecayThenZero;
EnvelopeStep EnvAttackThenZero;
EnvelopeStep EnvDecayThenMax;
EnvelopeStep EnvAttackThenMax;
// The repeating ones.
EnvelopeStep EnvSawDown;
EnvelopeStep EnvSawUp;
EnvelopeStep EnvTriangleDown;
EnvelopeStep EnvTriangleUp;

// The stepper of an envelope shape 0..15 (only the low four bits are read).
EnvelopeStepper stepperForShape(std::uint8_t shape);

// True when a step would change nothing, now or ever: a one-shot shape in its hold state.
// Every other step moves the position or turns the phase.
inline bool envelopeHolds(const ChipState& chip) {
    const EnvelopeStepper stepper = chip.EnvStepper;
    return chip.EnvPhase == 0 && (stepper == EnvDecayThenZero || stepper == EnvAttackThenZero ||
                                  stepper == EnvDecayThenMax || stepper == EnvAttackThenMax);
}

} // namespace kvadron
