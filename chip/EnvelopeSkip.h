#pragma once

#include <cstdint>

#include "chip/ChipState.h"

namespace kvadron {

// Steps after which a repeating shape comes back to each state of its cycle (32 for the saws,
// 64 for the triangles, whose ends last two steps); 0 for the one-shot shapes, which end
// holding, and for a stepper that is none of the eight.
std::uint32_t envelopeCycle(EnvelopeStepper stepper);

// True for the eight steppers of the shapes.
bool knownEnvelopeStepper(EnvelopeStepper stepper);

// The same as `steps` envelope steps, without taking them all: a one-shot ramp and a saw move in
// one go, a one-shot shape stops at its hold state, a triangle takes the steps left over from
// whole cycles once its state is on the cycle. For one of the eight steppers only.
void skipEnvelopeSteps(ChipState& chip, std::uint64_t steps);

} // namespace kvadron
