// What stands behind a kvym_song handle: the engine that renders the song, the unpacked song it
// reads, the song's facts, and the buffer between the engine's fills and the caller's frames.
#pragma once

#include <kvadron/ym.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "player/CYmEngine.h"
#include "player/PlaybackSnapshot.h"

namespace kvadron::library {

// One open song. The engine's stream does not depend on where its fills are cut, so each render
// fills exactly the frames asked for: straight into the caller's buffer for 16-bit and 8-bit
// samples, through a buffer of the handle's for float. A seek skips exactly the frames before
// its target, without mixing, and leaves the engine where a render would. On its way through the
// song the handle keeps where the engine stood at evenly spaced frames, so that a seek starts
// from the nearest of those before its target. Nothing here allocates after the open.
class SongPlayback {
public:
    // An engine set up for `options` (already checked), with no song yet.
    explicit SongPlayback(const kvym_options& options);

    CYmEngine& engine() { return *Engine; }
    // Takes the unpacked song that the engine reads in place (for a song given unpacked).
    std::span<std::uint8_t> keepImage(std::vector<std::uint8_t> image) {
        Image = std::move(image);
        return Image;
    }
    // Once the engine holds the song: its facts, and the length of one pass, found by a pass
    // of the chip without mixing. Leaves the song at its start.
    void describe(bool packed);

    const kvym_info& info() const { return Info; }
    std::int64_t position() const { return Position; }
    std::int64_t render(void* out, std::int64_t frames);
    void seek(std::int64_t target);

private:
    // Runs one fill (or skip) of at most maxFrames() frames into `out`; the frames it gave.
    // Fewer than asked only at the end of a song that does not loop, which it then marks.
    std::uint32_t fillFrames(std::uint8_t* out, std::uint32_t frames, bool skip);
    std::uint32_t maxFrames() const;
    // At most `frames`, cut at the next point where the engine's state is to be kept.
    std::uint32_t framesBeforeNextMark(std::int64_t frames) const;
    // Keeps the engine's state if it stands on the next mark.
    void markIfDue();
    std::int64_t measureOnePass();
    void restart();

    kvym_options Options;
    std::uint32_t Channels;
    // The song as given unpacked, which the engine reads (and converts its drums in) in place;
    // empty when the engine's unpacker holds it. Before the engine, which goes first.
    std::vector<std::uint8_t> Image;
    std::unique_ptr<CYmEngine> Engine;
    // CYmEngine::BufferBytes: the 16-bit fills of a float handle, and what a skip that falls
    // back to the real writer writes.
    std::unique_ptr<std::uint8_t[]> Buffer;
    std::int64_t Position = 0; // output frames since the song's start
    // Where the engine stood at frames 0, MarkSpacing, 2 x MarkSpacing, ... as far as the handle
    // has been; when they are all taken, every other one goes and the spacing doubles.
    static constexpr std::size_t MaxMarks = 512;
    std::unique_ptr<PlaybackSnapshot[]> Marks;
    std::size_t MarkCount = 0;
    std::int64_t MarkSpacing = 0;
    bool Ended = false; // a song that does not loop has given its last
    std::string Name;   // the texts in UTF-8, which Info points at
    std::string Author;
    std::string Comment;
    kvym_info Info{};
};

} // namespace kvadron::library

// The handle of the C interface.
struct kvym_song {
    explicit kvym_song(const kvym_options& options) : Playback(options) {}
    kvadron::library::SongPlayback Playback;
};
