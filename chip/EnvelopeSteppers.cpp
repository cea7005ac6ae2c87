#include "chip/EnvelopeSteppers.h"

#include <array>

namespace kvadron {

void EnvDecayThenZero(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        chip.EnvPos -= 1;
        if (chip.EnvPos == 0) {
            chip.EnvPhase = 0;
        }
    }
}

void EnvAttackThenZero(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        chip.EnvPos += 1;
        if (chip.EnvPos == 32) {
            chip.EnvPhase = 0;
            chip.EnvPos = 0;
        }
    }
}

void EnvSawDown(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>((chip.EnvPos - 1) & 31);
}

void EnvTriangleDown(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        chip.EnvPos -= 1;
        if (chip.EnvPos == -1) {
            chip.EnvPhase = 0;
            chip.EnvPos = 0;
        }
    } else {
        chip.EnvPos += 1;
        if (chip.EnvPos == 32) {
            chip.EnvPhase = 1;
            chip.EnvPos = 31;
        }
    }
}

void EnvDecayThenMax(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        chip.EnvPos -= 1;
        if (chip.EnvPos == -1) {
            chip.EnvPhase = 0;
            chip.EnvPos = 31;
        }
    }
}

void EnvSawUp(ChipState& chip) {
    chip.EnvPos = static_cast<std::int16_t>((chip.EnvPos + 1) & 31);
}

void EnvAttackThenMax(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        chip.EnvPos += 1;
        if (chip.EnvPos == 32) {
            chip.EnvPhase = 0;
            chip.EnvPos = 31;
        }
    }
}

void EnvTriangleUp(ChipState& chip) {
    if (chip.EnvPhase != 0) {
        chip.EnvPos += 1;
        if (chip.EnvPos == 32) {
            chip.EnvPhase = 0;
            chip.EnvPos = 31;
        }
    } else {
        chip.EnvPos -= 1;
        if (chip.EnvPos == -1) {
            chip.EnvPhase = 1;
            chip.EnvPos = 0;
        }
    }
}

EnvelopeStepper StepperForShape(std::uint8_t shape) {
    static constexpr std::array<EnvelopeStepper, 16> ByShape = {
        EnvDecayThenZero,  EnvDecayThenZero,  EnvDecayThenZero,  EnvDecayThenZero,
        EnvAttackThenZero, EnvAttackThenZero, EnvAttackThenZero, EnvAttackThenZero,
        EnvSawDown,        EnvDecayThenZero,  EnvTriangleDown,   EnvDecayThenMax,
        EnvSawUp,          EnvAttackThenMax,  EnvTriangleUp,     EnvAttackThenZero,
    };
    return ByShape[shape & 0x0F];
}

} // namespace kvadron
