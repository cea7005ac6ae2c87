#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvadron::lhatest {

// A "YM5!" song file as a tracker would dump it: a three-voice tune of `frames` 50 Hz frames
// with notes, volume decays, noise and envelope changes, registers stored interleaved.
std::vector<std::uint8_t> ymLikeSong(std::size_t frames, std::uint32_t seed = 1);

// English-like prose of `bytes` bytes with CR LF line ends, from a fixed word list.
std::vector<std::uint8_t> proseText(std::size_t bytes, std::uint32_t seed = 1);

// Bytes of a fixed pseudo-random sequence (incompressible).
std::vector<std::uint8_t> randomBytes(std::size_t bytes, std::uint32_t seed = 1);

} // namespace kvadron::lhatest
