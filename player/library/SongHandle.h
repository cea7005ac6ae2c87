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

namespace kvadron::library {

// One open song. The engine fills whole buffers of its own, as it does for the sound card; the
// caller's frames are copied out of them, converted to the handle's format, so the stream is
// the engine's whatever sizes the caller asks for. Nothing here allocates after the open.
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
    bool refill();
    void copyOut(void* out, std::uint32_t values) const;
    std::uint32_t framesPerBuffer() const { return Engine->Chip.OutCapacity / Channels; }
    std::int64_t measureOnePass();
    void restart();

    kvym_options Options;
    std::uint32_t Channels;
    // The song as given unpacked, which the engine reads (and converts its drums in) in place;
    // empty when the engine's unpacker holds it. Before the engine, which goes first.
    std::vector<std::uint8_t> Image;
    std::unique_ptr<CYmEngine> Engine;
    std::unique_ptr<std::uint8_t[]> Buffer; // one engine buffer of CYmEngine::BufferBytes
    std::uint32_t BufferValues = 0;         // sample values the last fill left in Buffer
    std::uint32_t ReadValue = 0;            // the next one the caller gets
    std::int64_t Position = 0;              // output frames since the song's start
    bool Ended = false;                     // a song that does not loop has given its last
    std::string Name;                       // the texts in UTF-8, which Info points at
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
