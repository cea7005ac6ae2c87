#pragma once

#include <array>
#include <cstdint>

#include "chip/ChipState.h"

namespace kvadron {

// The chip's 32-step output curve; a fixed 4-bit level v sounds as step 2v + 1.
inline constexpr std::array<std::uint16_t, LevelSteps> VolumeTable = {
    0,     0,     190,   286,   375,   470,   560,   664,   866,   1130,  1515,
    1803,  2253,  2848,  3351,  3862,  4844,  6058,  7290,  8559,  10474, 12878,
    15297, 17787, 21500, 26172, 30866, 35676, 42664, 50986, 58842, 65535,
};

// What the level tables are built from.
struct LevelSettings {
    std::array<std::uint8_t, 6> Pans{}; // left, right of A, B, C; 0..255 each
    std::int32_t Channels = 2;          // 2 = stereo, anything else = mono
    std::uint8_t BitsPerSample = 16;    // 8 or 16
    std::uint8_t MasterVolume = 255;
    std::uint8_t MasterVolumeMax = 255; // not 0
};

// Nearest integer, halves to the even neighbour (4433.5 gives 4434, 2.5 gives 2).
std::int64_t roundHalfEven(double value);

// The scale that maps a full channel onto the sample peak, after the pans.
std::int32_t levelScale(const LevelSettings& settings);

// Fills the left and right level tables of the three channels: pans, peak and master volume.
void buildLevelTables(const LevelSettings& settings, LevelTable& left, LevelTable& right);

} // namespace kvadron
