// A song frame's register bytes: taking them from the register data and writing them into the
// chip, the same for every kind of song.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "chip/ChipRegisters.h"
#include "player/CYmEngine.h"

namespace kvadron {

// The first N bytes of the frame at FrameCursor of register data stored register by register
// (byte r of frame f is byte f of the r-th stream of FrameCount bytes); the cursor moves to the
// next frame.
template <std::size_t N> std::array<std::uint8_t, N> takeInterleavedFrame(CYmEngine& engine) {
    const std::uint8_t* first = engine.SongImage.data() + engine.DataOffset + engine.FrameCursor;
    const auto stride = static_cast<std::size_t>(engine.FrameCount);
    std::array<std::uint8_t, N> frame;
    for (std::size_t r = 0; r < N; ++r) {
        frame[r] = first[r * stride];
    }
    engine.FrameCursor += 1;
    return frame;
}

// The N bytes of the frame at FrameCursor of register data stored frame by frame (frame f is
// the N bytes from byte N x f); the cursor moves to the next frame.
template <std::size_t N> std::array<std::uint8_t, N> takeSequentialFrame(CYmEngine& engine) {
    const std::uint8_t* first =
        engine.SongImage.data() + engine.DataOffset + std::size_t{engine.FrameCursor} * N;
    std::array<std::uint8_t, N> frame;
    std::copy_n(first, N, frame.begin());
    engine.FrameCursor += 1;
    return frame;
}

// Where a channel's level comes from in a frame.
enum class LevelSource : std::uint8_t {
    Frame,  // the frame's level byte
    Effect, // an effect writes the level itself: the channel plays it as a fixed level
    Kept,   // the level stays as it is (a drum plays on)
};
using ChannelLevelSources = std::array<LevelSource, ChipChannels>;
inline constexpr ChannelLevelSources LevelsFromFrame = {LevelSource::Frame, LevelSource::Frame,
                                                        LevelSource::Frame};

// Writes the 14 register bytes of a frame into the chip in register order, each masked to the
// bits its register holds. A shape byte of KeepEnvelopeShape leaves the envelope running; any
// other restarts it, even with the shape already set.
void writeFrameRegisters(ChipState& chip, std::span<const std::uint8_t, ChipRegisterCount> frame,
                         const ChannelLevelSources& levels = LevelsFromFrame);

} // namespace kvadron
