#pragma once

#include "player/CYmDecruncher.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kvadron {

// Why the unpacker turned `archive` away, in a few English words for a programmer or a user of
// the tools: what the bytes are instead of an -lh5- archive (empty, cut short, another method, an
// unpacked song, something else), or what is wrong with the member. Empty when it did not turn it
// away.
std::string refusalText(const CYmDecruncher& decruncher, std::span<const std::uint8_t> archive);

// The method id ("-lh5-", "-lh6-", ...) at its place in a member header, or empty where the
// bytes hold none.
std::string_view methodIdOf(std::span<const std::uint8_t> archive);

// What is wrong with a member, or with a file to pack, that is over the most the unpacker
// takes: "larger than 256 MiB unpacked, ...".
std::string overCapText();

// "YM2!, YM3!, YM3b, YM5! or YM6!", or with another word than " or " before the last.
std::string knownSongMagics(std::string_view lastSeparator = " or ");

} // namespace kvadron
