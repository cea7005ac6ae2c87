#pragma once

#include "player/CYmEngine.h"
#include "tools/ymtool/SecondsOption.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvadron::ymtool {

// How many sample frames a render writes at most, decided before it starts: what --seconds
// asks for, and without --loop no more than the song lasts.
class RenderLength {
public:
    RenderLength(const CYmEngine& engine, const std::optional<SecondsOption>& seconds, bool loop);

    // The limit to hand to renderSong: nothing without --seconds. A limit past 2^64 frames
    // (millions of years of sound) stays at 2^64 - 1, which no render reaches either.
    std::optional<std::uint64_t> frameLimit() const;
    // Throws CommandError, "OUTPUT: the WAV would hold N bytes; at most M seconds fit", when
    // the render could write more than a WAV file counts.
    void requireWaveRoom(const std::string& output) const;

private:
    std::optional<WideCount> Requested; // frames of --seconds
    bool RequestedBeyondCount = false;  // --seconds past what a WideCount holds
    std::optional<WideCount> Most;      // frames written at most; nothing: no bound
    std::uint32_t FrameBytes;
    std::uint32_t Rate;
};

// The most sample frames a song plays through to its end without looping: its frames at the
// engine's frame rate, each rounded up, and one frame more for the engine's slices.
WideCount songFramesBound(const CYmEngine& engine);

} // namespace kvadron::ymtool
