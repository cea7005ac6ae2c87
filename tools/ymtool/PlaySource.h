#pragma once

#include "platform/audio/WaveOut.h"
#include "platform/threads/Mutex.h"

#include <kvadron/ym.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace kvadron::ymtool {

// A song as `ymtool play` streams it through a wave-out device: a few buffers take turns, and
// each one the device gives back is rendered anew from the library and queued again, on the
// device's completion thread (the only thread that uses the handle while it plays; a render
// allocates nothing). The command's thread asks how far the device has played and whether the
// song is over.
class PlaySource {
public:
    // `song` renders sample frames of `format`, whose silence is 0.
    PlaySource(kvym_song* song, const audio::PCMWAVEFORMAT& format);
    // Stops first when it still plays.
    ~PlaySource();
    PlaySource(const PlaySource&) = delete;
    PlaySource& operator=(const PlaySource&) = delete;

    // Opens the default device of `waveOut`, which must outlive the playing, and queues the
    // song's first buffers. On a failure nothing stays open, and the result is the failing
    // call's (its GetErrorText says why).
    audio::MMRESULT start(audio::WaveOut& waveOut);
    // Stops the device at once and closes it; how far it played stays told.
    void stop();

    // Sample frames the device has played: taken from the buffers, as the device counts them.
    std::int64_t framesPlayed();
    // The song has ended and the device has played its last buffer.
    bool finished() const { return Finished; }
    // The device stopped working while it played: it took no more buffers.
    bool deviceLost() const { return Lost; }

private:
    // A tenth of a second each: small enough that a stalled device is told within about a
    // second, large enough that the device's thread wakes rarely.
    static constexpr std::size_t BufferCount = 3;
    struct Buffer {
        std::vector<std::uint8_t> Bytes;
        audio::WAVEHDR Header;
    };

    static void done(audio::HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
                     std::uintptr_t param1, std::uintptr_t param2);
    // Renders the song's next frames into the buffer's header; marks the song's end.
    void render(Buffer& buffer);
    void bufferBack(audio::WAVEHDR& header) EXCLUDES(Mutex);
    // The device's count, since the last time asked, added to Played. Command thread only.
    void readPosition();

    kvym_song* Song;
    const audio::PCMWAVEFORMAT Format;
    audio::WaveOut* Device = nullptr;
    audio::HWAVEOUT Handle = nullptr; // open between start and stop
    std::array<Buffer, BufferCount> Buffers;

    threads::Mutex Mutex;
    threads::CondVar AllBack;
    std::size_t Out GUARDED_BY(Mutex) = 0;   // buffers queued at the device
    bool Stopping GUARDED_BY(Mutex) = false; // no buffer goes out again
    // The last frames have been rendered. Not GUARDED_BY(Mutex): start renders without it,
    // before the first buffer goes out; from then on only bufferBack renders, under Mutex.
    bool SongEnded = false;
    std::atomic<bool> Finished{false};
    std::atomic<bool> Lost{false};

    std::uint32_t LastPosition = 0; // the device's count wraps at 32 bits
    std::int64_t Played = 0;
};

} // namespace kvadron::ymtool
