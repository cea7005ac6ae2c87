#pragma once

#include "tools/ymtool/SecondsOption.h"
#include "tools/ymtool/WaveFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvadron::ymtool {

// How many sample frames a render writes, decided before the first: what --seconds asks for
// and, without --loop, no more than one pass of the song (its length as the library measured
// it, exactly what it renders). So a WAV file's header can be written first.
class RenderLength {
public:
    // `seconds` as parsed, with its text as given; `songFrames` the length of one pass.
    RenderLength(const std::optional<SecondsOption>& seconds, const std::string& secondsText,
                 bool loop, std::uint32_t rate, std::int64_t songFrames);

    // The frames to write; nothing: until stopped (--loop without --seconds). A count past
    // 2^64 frames (millions of years of sound) stays at 2^64 - 1, which no render reaches.
    std::optional<std::uint64_t> frames() const;
    // Throws CommandError, "--seconds N: too long for a WAV file (at most M seconds at this
    // format)" or the same for `song` when its own length is what does not fit, when a WAV
    // file of `layout` cannot count the frames.
    void requireWaveRoom(const SampleLayout& layout, const std::string& song) const;

private:
    std::optional<WideCount> Frames; // nothing: no end, or more than a WideCount holds
    bool SetBySeconds = false;       // --seconds, not the song's end, decides the length
    std::string SecondsText;
};

} // namespace kvadron::ymtool
