// Test songs: byte images of the YM kinds, built frame by frame, and their packed files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "player/CYmEngine.h"

namespace kvadron::songtest {

// The 16 register bytes of one frame (plain kinds use the first 14).
using Frame = std::array<std::uint8_t, 16>;

// Tone and noise off on every channel, every level 0, the envelope left alone.
Frame QuietFrame();
// QuietFrame with channel A (0), B (1) or C (2) at a fixed level.
Frame LevelFrame(int channel, std::uint8_t level);

// "YM2!"/"YM3!": the magic and 14 register streams.
std::vector<std::uint8_t> PlainImage(std::string_view magic, const std::vector<Frame>& frames);
// "YM3b": as "YM3!", then the loop frame, little-endian.
std::vector<std::uint8_t> Ym3bImage(const std::vector<Frame>& frames, std::uint32_t loopFrame);

struct EffectSong {
    std::string_view magic = "YM6!";
    std::uint8_t attributes = 1; // low byte of the attribute word: bit 0 interleaved
    std::uint32_t loopFrame = 0;
    std::uint32_t chipClock = 2'000'000;
    std::uint16_t frameRate = 50;
    std::vector<std::uint8_t> extra;
    std::vector<std::vector<std::uint8_t>> drums;
    std::string name;
    std::string author;
    std::string comment;
    std::vector<Frame> frames;
    // The frame count the header states; by default the number of frames.
    std::int64_t statedFrames = -1;
};

// "YM5!"/"YM6!": header, extra data, drums, texts and 16 bytes a frame.
std::vector<std::uint8_t> EffectImage(const EffectSong& song);

// Offset of the register data in an EffectImage.
std::size_t EffectDataOffset(const EffectSong& song);

// A packed song file in a folder of its own, removed afterwards.
class PackedSong {
public:
    explicit PackedSong(const std::vector<std::uint8_t>& image);
    PackedSong(const PackedSong&) = delete;
    PackedSong& operator=(const PackedSong&) = delete;
    ~PackedSong();

    std::string path() const { return File.string(); }

private:
    std::filesystem::path Folder;
    std::filesystem::path File;
};

// Parses the image through the test seam and rewinds, as Play does before its first fill.
// The image must outlive the engine's use of it.
bool StartImage(CYmEngine& engine, std::vector<std::uint8_t>& image);

// Runs FillBuffer into Buffer1 until the song ends or `maxValues` 16-bit values are collected.
std::vector<std::int16_t> Render(CYmEngine& engine, std::size_t maxValues);

} // namespace kvadron::songtest
