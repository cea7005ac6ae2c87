#pragma once

#include "player/CYmDecruncher.h"

#include <cstdint>
#include <span>
#include <string>

namespace kvadron::ymtool {

// Why the unpacker turned `archive` away, as the tool says it: what the bytes are instead of
// an -lh5- archive (empty, cut short, another method, an unpacked song, something else), or
// what is wrong with the member. Empty when it did not turn it away.
std::string refusalText(const CYmDecruncher& decruncher, std::span<const std::uint8_t> archive);

// "YM2!, YM3!, YM3b, YM5! or YM6!"
std::string knownSongMagics();

} // namespace kvadron::ymtool
