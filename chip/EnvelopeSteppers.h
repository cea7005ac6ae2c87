#pragma once

#include <cstdint>

#include "chip/ChipState.h"

namespace kvadron {

// One envelope step each; EnvPos after the step is always 0..31.
void EnvDecayThenZero(ChipState& chip);
void EnvAttackThenZero(ChipState& chip);
void EnvSawDown(ChipState& chip);
void EnvTriangleDown(ChipState& chip);
void EnvDecayThenMax(ChipState& chip);
void EnvSawUp(ChipState& chip);
void EnvAttackThenMax(ChipState& chip);
void EnvTriangleUp(ChipState& chip);

// The stepper of an envelope shape 0..15 (only the low four bits are read).
EnvelopeStepper StepperForShape(std::uint8_t shape);

} // namespace kvadron
