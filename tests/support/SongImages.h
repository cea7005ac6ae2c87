// Test songs: byte images of the YM kinds, built frame by frame, and their packed files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "player/CYmEngine.h"
#include "tests/support/TempFolder.h"
#include "tools/ymcompose/ym_image.h"

namespace kvadron::songtest {

// The 16 register bytes of one frame (plain kinds use the first 14).
using Frame = ymcompose::RegisterFrame;

// Tone and noise off on every channel, every level 0, the envelope left alone.
Frame quietFrame();
// quietFrame with channel A (0), B (1) or C (2) at a fixed level.
Frame levelFrame(int channel, std::uint8_t level);

// A "YM3!" song with a tone on channel A whose pitch and level change every frame, so that any
// shift, gap or repeat in a played stream shows. 50 frames a second.
std::vector<std::uint8_t> toneSweepImage(int frames);

// "YM2!"/"YM3!": the magic and 14 register streams.
std::vector<std::uint8_t> plainImage(std::string_view magic, const std::vector<Frame>& frames);
// "YM3b": as "YM3!", then the loop frame, little-endian.
std::vector<std::uint8_t> ym3bImage(const std::vector<Frame>& frames, std::uint32_t loopFrame);

// "YM5!"/"YM6!": header, extra data, drums, texts and 16 bytes a frame; by default an
// interleaved "YM6!" song at 2 MHz and 50 frames a second, whose header states its frame count.
using EffectSong = ymcompose::YmImage;

std::vector<std::uint8_t> effectImage(const EffectSong& song);

// Offset of the register data in an effectImage.
std::size_t effectDataOffset(const EffectSong& song);

// A packed song file in a folder of its own, removed afterwards.
class PackedSong {
public:
    explicit PackedSong(const std::vector<std::uint8_t>& image);

    std::string path() const { return File.string(); }

private:
    testing::TempFolder Folder;
    std::filesystem::path File;
};

// Parses the image through the test seam and rewinds, as Play does before its first fill.
// The image must outlive the engine's use of it.
bool startImage(CYmEngine& engine, std::vector<std::uint8_t>& image);

// Runs FillBuffer into Buffer1 until the song ends or `maxValues` 16-bit values are collected.
std::vector<std::int16_t> render(CYmEngine& engine, std::size_t maxValues);

} // namespace kvadron::songtest
