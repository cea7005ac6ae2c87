// Steps that every fill routine shares: the end test and the loop wrap, and the start of an
// effect song's buffer.
#pragma once

#include <cstdint>

#include "formats/YmSongFormat.h"
#include "player/CYmEngine.h"

namespace kvadron {

// True when a non-looping song has played its last frame (SongEnded is then set and the fill
// returns); a looping song is held at EndFrame and goes on.
inline bool songEndReached(CYmEngine& engine) {
    const auto endFrame = static_cast<std::uint32_t>(engine.Range.EndFrame);
    if (engine.PlayedFrames < endFrame) {
        return false;
    }
    if (engine.Loop != 0) {
        engine.PlayedFrames = endFrame;
        return false;
    }
    engine.SongEnded = 1;
    return true;
}

// Past the last frame the cursor goes back to the loop frame. The loader keeps LoopFrame below
// FrameCount, so the cursor never leaves the register data.
inline void wrapLoop(CYmEngine& engine) {
    if (engine.FrameCursor >= static_cast<std::uint32_t>(engine.FrameCount)) {
        engine.FrameCursor = static_cast<std::uint32_t>(engine.Range.LoopFrame);
    }
}

// How every buffer of an effect song starts, filled or skipped: a slice that the previous
// buffer cut off plays to its end first, then the end of the song is looked for and the loop
// wrapped. False when nothing more goes into this buffer.
inline bool startEffectBuffer(CYmEngine& engine) {
    engine.Chip.OutCount = 0;
    if (engine.Chip.MidFrame != 0) {
        engine.RunSlice();
        if (engine.Chip.MidFrame != 0) {
            return false;
        }
    }
    if (songEndReached(engine)) {
        return false;
    }
    wrapLoop(engine);
    return true;
}

// Register data stored register by register (only "YM5!"/"YM6!" songs store it otherwise).
inline bool songInterleaved(const CYmEngine& engine) {
    return (engine.SongImage[AttributeByteAt] & InterleavedBit) != 0;
}

} // namespace kvadron
