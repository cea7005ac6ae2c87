#pragma once

#include "platform/audio/StreamingWaveOut.h"

#include <kvadron/ym.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kvadron::ymtool {

// A song as `ymtool play` hands it to the sound card: the device's thread takes the samples
// straight from the library (the only thread that uses the handle while it plays; a render
// allocates nothing and takes no lock), and the command's thread reads how far it has got.
class PlaySource final : public audio::SampleSource {
public:
    // `song` renders in `frameBytes`-byte frames of 16-bit samples, whose silence is 0.
    PlaySource(kvym_song* song, std::uint32_t frameBytes) : Song(song), FrameBytes(frameBytes) {}

    std::size_t take(std::uint8_t* out, std::size_t bytes) override;
    void lost() override { Lost = true; }

    // Frames rendered and handed to the device so far.
    std::int64_t framesPlayed() const { return Played; }
    // The song has ended and the device has played its last frames: it asked for more after
    // the take that gave them.
    bool finished() const { return Finished; }
    // The device stopped working while it played.
    bool deviceLost() const { return Lost; }

private:
    kvym_song* Song;
    std::uint32_t FrameBytes;
    bool EndHandedOver = false; // the device's thread alone reads and writes it
    std::atomic<std::int64_t> Played{0};
    std::atomic<bool> Finished{false};
    std::atomic<bool> Lost{false};
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);
};

} // namespace kvadron::ymtool
