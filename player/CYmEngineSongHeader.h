// The parts of the song parser that only "YM5!" and "YM6!" files have.
#pragma once

#include <cstdint>
#include <span>

#include "formats/YmSongFormat.h"
#include "player/CYmEngine.h"

namespace kvadron {

// Reads the header, the digidrums and the three texts of a "YM5!"/"YM6!" file into the engine
// and the song record, checks that the register data fit the block and converts the drum
// samples in place. False, with the sample bytes untouched, when anything runs past the end.
bool parseEffectSongHeader(CYmEngine& engine, std::span<std::uint8_t> image, YmSongKind kind);

// The chip level 0..15 nearest to an 8-bit sample value 0..255 on the chip's output curve.
std::uint8_t sampleLevel(std::uint8_t value);

} // namespace kvadron
