#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "player/CYmEngine.h"

namespace kvadron::ymtool {

struct OutputFormat {
    bool Loop = false;
    bool Mono = false;
    bool EightBit = false;
    bool Oversampling = true;
};

// Sets the engine's output format and looping; run it before LoadSong, which builds the level
// tables for the format.
void setOutputFormat(CYmEngine& engine, const OutputFormat& format);

// The engine's output format, as its wave output opens the device with it.
audio::PCMWAVEFORMAT outputFormat(const CYmEngine& engine);

// Bytes of one output sample (all channels) in the engine's format.
std::uint32_t bytesPerSample(const CYmEngine& engine);

// Plays the loaded song from its first frame the way the wave output does: the song's own
// FillBuffer fills buffer after buffer, and the filled stretches go to `sink` in order, a few
// buffers' worth at a time. Stops at the song's end (never, when looping) or after
// `maxSamples` output samples. Returns the samples produced.
std::uint64_t renderSong(CYmEngine& engine, std::optional<std::uint64_t> maxSamples,
                         const std::function<void(std::span<const std::uint8_t>)>& sink);

} // namespace kvadron::ymtool
