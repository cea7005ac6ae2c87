// Synthesises the digidrum samples: 8-bit unsigned levels where 0 is silence, since the chip
// adds a channel's level on top of the others rather than swinging around a middle.
#pragma once

#include "tools/ymcompose/tune_model.h"

#include <cstdint>
#include <vector>

namespace ymcompose {

std::vector<std::uint8_t> synthesiseDrum(const SampleDef& sample, double sampleRateHz);

} // namespace ymcompose
