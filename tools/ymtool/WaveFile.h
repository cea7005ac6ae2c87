#pragma once

#include <kvadron/ym.h>

#include <cstdint>
#include <vector>

namespace kvadron::ymtool {

// How render's samples are laid out, in a WAV file or raw: interleaved channels, 8-bit
// unsigned, 16-bit signed or 32-bit float.
struct SampleLayout {
    std::uint16_t Channels = 2;
    std::uint32_t SampleRate = KVYM_DEFAULT_SAMPLE_RATE;
    std::uint16_t BitsPerSample = 16;
    bool Float = false;

    std::uint32_t frameBytes() const { return std::uint32_t{Channels} * BitsPerSample / 8; }
};

// The layout of what the library renders with `options`.
SampleLayout layoutOf(const kvym_options& options);

// A WAV file's header for `frames` sample frames, written before the samples, so that it
// needs no going back and a pipe or standard output can take the file. PCM: the RIFF header,
// the 16-byte "fmt " chunk and the "data" header (44 bytes). Float: the 18-byte "fmt " chunk of
// a non-PCM format (tag 3, IEEE float) and the "fact" chunk with the frame count, which such
// formats carry (58 bytes).
std::vector<std::uint8_t> waveHeader(const SampleLayout& layout, std::uint64_t frames);

// The most sample frames a WAV file of the layout can count: the RIFF size is 32 bits and
// counts the header too.
std::uint64_t mostWaveFrames(const SampleLayout& layout);

} // namespace kvadron::ymtool
