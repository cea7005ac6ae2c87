// The byte layout of an unpacked "YM5!"/"YM6!" song: a 34-byte header, extra data,
// digidrums, three zero-terminated texts and 16 register bytes a frame. It writes whatever it
// is given, so tests can also make songs whose numbers do not fit their data; the tune
// compiler checks its own songs before it lays them out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/YmSongFormat.h"

namespace ymcompose {

using RegisterFrame = std::array<std::uint8_t, kvadron::EffectFrameBytes>;

// Header numbers are big-endian. Attributes: bit 0 = interleaved; bits 1 and 2 clear = the
// digidrums are 8-bit unsigned samples for the loader to turn into chip levels.
inline constexpr std::uint32_t InterleavedAttribute = kvadron::InterleavedBit;

struct YmImage {
    std::string_view Magic = "YM6!";
    std::uint32_t Attributes = InterleavedAttribute;
    // The frame count the header states; by default the number of frames.
    std::optional<std::uint32_t> StatedFrames;
    std::uint32_t ChipClock = kvadron::SongChipClock;
    std::uint16_t FrameRate = kvadron::SongFrameRate;
    std::uint32_t LoopFrame = 0;
    std::vector<std::uint8_t> Extra;
    std::vector<std::vector<std::uint8_t>> Drums;
    std::string Name; // Windows-1251 bytes
    std::string Author;
    std::string Comment;
    std::vector<RegisterFrame> Frames;
    // Bytes after the frames, such as the customary SongEndMarker, which readers never reach.
    std::string_view Trailer;
};

std::vector<std::uint8_t> writeYmImage(const YmImage& image);

// Where the register frames start in writeYmImage(image).
std::size_t ymFrameDataOffset(const YmImage& image);

// The first `registers` bytes of every frame, register by register: the interleaved layout,
// which packs far better than frame by frame.
void appendRegisterStreams(std::vector<std::uint8_t>& out, const std::vector<RegisterFrame>& frames,
                           std::size_t registers);

} // namespace ymcompose
