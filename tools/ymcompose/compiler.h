// The whole road from a tune to the bytes of an unpacked YM file.
#pragma once

#include "tools/ymcompose/tune_model.h"
#include "tools/ymcompose/ym_writer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ymcompose {

YmFileContent compileTune(const Tune& tune);

// Parses and compiles; TuneError names the source line of a fault.
std::vector<std::uint8_t> compileTuneSource(std::string_view source);

} // namespace ymcompose
