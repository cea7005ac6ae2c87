#pragma once

// The sound-chip emulation: chip state and generators, envelope steppers, level tables,
// time base and sample writers.
#include "chip/ChipState.h"
#include "chip/EnvelopeSteppers.h"
#include "chip/SampleWriters.h"
#include "chip/TimeBase.h"
#include "chip/VolumeTables.h"
