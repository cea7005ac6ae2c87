// Reads a tune source (see assets/tunes/README.md for the format) into a Tune. Faults throw
// TuneError naming the source line.
#pragma once

#include "tools/ymcompose/tune_model.h"

#include <string_view>

namespace ymcompose {

Tune parseTune(std::string_view source);

} // namespace ymcompose
