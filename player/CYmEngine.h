#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chip/CYmGlobals.h"
#include "formats/YmEffectFrame.h"
#include "formats/YmSongFormat.h"
#include "platform/audio/WaveOut.h"
#include "platform/threads/Mutex.h"
#include "player/CYmSong.h"
#include "player/DigiDrum.h"
#include "player/PlaybackSnapshot.h"
#include "player/StreamMemory.h"

namespace kvadron {

class CYmDecruncher;

// The music player: the loaded song, its unpacker, the two output buffers and the sound chip.
// Every field starts at zero; the constructor gives the ones with other defaults their values.
class CYmEngine {
public:
    using FillRoutine = void (CYmEngine::*)();
    static constexpr std::size_t BufferBytes = 65280;

    // Create: becomes the ActiveEngine, makes the song record, the unpacker and both buffers,
    // then SetDefaults. Plays through `waveOut`, which must outlive the engine; without one,
    // Play reports that there is no sound device.
    explicit CYmEngine(audio::WaveOut& waveOut);
    CYmEngine();
    // An engine that only renders (fillInto, skipInto): it has no device and never becomes the
    // ActiveEngine, so any number of them may live beside the game's, one per thread.
    struct RenderOnly {};
    explicit CYmEngine(RenderOnly);
    // Destroy: Stop, release everything, clear ActiveEngine.
    ~CYmEngine();
    CYmEngine(const CYmEngine&) = delete;
    CYmEngine& operator=(const CYmEngine&) = delete;

    void SetDefaults();
    // Back to the song's first frame with a freshly reset chip.
    void Rewind();
    void SetLoop(bool loop) { Loop = loop ? 1 : 0; }

    // The output format of the fill routines: 1 or 2 channels, 8 or 16 bits, time in chip
    // ticks (oversampling 1) or in output samples (0). Sets the buffer capacity, the writer and
    // the level tables. False, changing nothing, for another channel count or sample size.
    // Only while stopped: the device is opened with the format that Play finds.
    bool setOutputFormat(std::int32_t channels, std::uint8_t bitsPerSample,
                         std::uint8_t oversampling);
    // Runs the song's fill routine into `buffer` (BufferBytes long) from its start, as the wave
    // output does for each buffer; returns the sample values written (OutCount), 0 at the end
    // of the song or when the loaded song has no fill routine. Rewind starts the song over.
    std::uint32_t fillInto(std::uint8_t* buffer);
    // The same as fillInto, but the chip runs without mixing: everything but the samples in
    // `buffer` (and the sums of a sample still pending in it) ends as fillInto leaves it, so a
    // seek can pass over whole buffers at a fraction of their cost. For the call the chip's
    // runs go through the skipping writer of its format (chip/SkipWriter.h); without
    // oversampling that is the real writer. Songs with effects then time their slices in a
    // loop of their own (CYmEngineEffectSkip.cpp), which sees Loop cleared by another thread
    // during the call at the next frame or run rather than at the next slice. Allocates nothing.
    std::uint32_t skipInto(std::uint8_t* buffer);
    // Where playback stands between two buffers (player/PlaybackSnapshot.h): saveSnapshot copies
    // it out, restoreSnapshot puts it back, so that the next fillInto or skipInto goes on exactly
    // as the one after the save did: the same samples, the same state after it. The engine must
    // hold the same song with the same set-up (output format, rate, volume, pans, sine table) as
    // the one saved, which may be another engine; Loop is a setting and is not in it. Neither
    // allocates. Like fillInto, not while the engine plays.
    void saveSnapshot(PlaybackSnapshot& saved) const;
    void restoreSnapshot(const PlaybackSnapshot& saved);
    // The output rate in Hz, with the time base that follows from it: ticks per sample and
    // samples per frame. Only while stopped, before a song is loaded or after a Rewind.
    void setSampleRate(std::uint32_t sampleRate);
    // Bytes of one sample value in the current format.
    std::uint32_t bytesPerValue() const { return BitsPerSample / 8u; }

    // Time base, level tables and runs of the chip (defined in CYmEngineOutput.cpp).
    void BuildVolumeTables();
    // Clocks outside MinChipClock..MaxChipClock (Hz) are ignored.
    void SetChipClock(std::uint32_t clock);
    void SetOversampling(std::uint8_t on);
    void RunFrame();
    void RunSlice();
    void InitPlayRange();

    // Wave output (CYmEngineWaveOut.cpp). Play opens the default device and streams the loaded
    // song from its first frame through the two buffers; Stop stops streaming, waits until both
    // buffers are back and closes the device. Both raise wave-out failures (RaiseError), and
    // each first raises a failure of the stop that the completion made at the end of a song.
    // When the device takes neither buffer any more (it was lost), the engine stops itself as
    // at the end of a song and sets DeviceLost; the next Play opens a device afresh. A stop
    // that failed, or gave up waiting for the buffers, leaves the device open, and the next
    // Play, Stop or LoadSong finishes it first. From the engine's owning thread only (the
    // game's music thread, or the thread that uses a library handle).
    void Play() EXCLUDES(StreamMutex);
    void Stop() EXCLUDES(StreamMutex);
    // The device's completion callback; finds the engine through ActiveEngine.
    static void WaveOutDone(audio::HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
                            std::uintptr_t param1, std::uintptr_t param2);
    // Raises a wave-out failure the way the player reports it: "[" + step name + "]", CR LF,
    // then the system's text for the result code, cut to the 255 characters its buffer holds.
    [[noreturn]] static void RaiseError(std::string_view errorText, std::string_view stepName);
    static std::string errorMessage(std::string_view errorText, std::string_view stepName);

    // Song loading, frame sequencing and effects: defined in CYmEngineSong*.cpp

    // Stops, forgets the old song, unpacks and parses the file. False for a missing, unpacked
    // or damaged file and for a song whose numbers do not fit its data; the engine then holds
    // no song. A file of another kind loads as Unrecognised (4), which has no fill routine.
    bool LoadSong(const std::string& fileName);
    // Parses the unpacked block of the Decruncher; see parseSongImage.
    bool ParseSong();
    // Parses an unpacked song file in place (its drum samples are converted in the block, which
    // must outlive the song): song record, layout, FillBuffer, chip clock and play range. False
    // when a size, text or frame count runs past the end of the block or there are no frames.
    bool parseSongImage(std::span<std::uint8_t> image);
    // The number whose byte count - 1 - i is byte i of value (count 1..4): big-endian numbers
    // loaded in native little-endian order come out right. The parser itself reads the header's
    // big-endian numbers through formats/Bytes.h.
    static std::uint32_t SwapBytes(std::uint32_t value, int count);

    // Fill routines (FillBuffer): fill the buffer at Chip.OutPtr from its start.
    void FillPlain();
    void FillYm5();
    void FillYm6();
    // "YM2!", "YM3!", "YM3b": writes the frame at FrameCursor into the chip.
    void FeedFrame();
    // "YM5!", "YM6!": decode the frame at FrameCursor, effects included.
    void DecodeYm6Interleaved();
    void DecodeYm6Sequential();
    void DecodeYm5Interleaved();
    void DecodeYm5Sequential();
    // Fires due effect timers and sets SliceLen to the time up to the next event.
    void StepEffects();

    // Who writes each field, as its comment starts:
    // The owning thread is the one that drives the engine: the game's music thread, a tool's
    // main thread, or whichever thread uses a library handle.
    // [setup]  the owning thread, while no buffer is out (construction, LoadSong,
    //          setOutputFormat, SetChipClock); the fills only read it.
    // [fill]   the fill routines' own state. While playing, only under StreamMutex: the owning
    //          thread in Play's first fills and Rewind, the device's completion thread in every
    //          refill. Otherwise the owning thread.
    // [atomic] either thread at any time, without the mutex.
    // [stream] the wave-out protocol; each says how it is guarded.
    // Only the stop's marks at the end carry GUARDED_BY(StreamMutex): [fill] is also written
    // without the mutex while nothing plays (fillInto, skipInto, Rewind, the snapshots,
    // render-only engines), a phase the compiler cannot tell from playing, and a queued
    // buffer's header is the device's, whatever the engine holds.
    // Time units are chip ticks when Oversampling is 1 and output samples when it is 0.

    // [setup] The unpacked song file (in the Decruncher's block) that the layout describes;
    // empty while no song is loaded.
    std::span<std::uint8_t> SongImage;

    // [stream] Owns the buffers and headers below, which name its members.
    std::unique_ptr<StreamMemory> Stream;

    // Fields, in the order of the engine record.
    std::unique_ptr<CYmSong> Song;             // [setup] texts; names Range
    std::unique_ptr<CYmDecruncher> Decruncher; // [setup] holds the unpacked block
    std::uint8_t Oversampling = 0;             // [setup] 1: time in chip ticks, 0: in samples
    std::uint8_t SongLoaded = 0;               // [setup] 1 once a song is unpacked and parsed
    audio::HWAVEOUT WaveDevice = nullptr;      // [stream] open while Playing; set by Play and
                                               // cleared by the stop that closes it
    // [setup] Output samples a second (Hz). Wider than the 16 bits the player's own 44,100 Hz
    // needs, so that programs rendering through the library may ask for up to 192,000 Hz.
    std::uint32_t SampleRate = 0;
    std::uint32_t ChipClock = 0;            // [setup] chip clock cycles a second (Hz)
    std::atomic<std::uint8_t> Playing{0};   // [atomic] 1 while buffers circulate
    std::atomic<std::uint8_t> SongEnded{0}; // [atomic] 1 once a song that does not loop
                                            // has been rendered to its end
    // [atomic] 1 when the engine stopped itself because the device took neither buffer back
    // (it was lost); Play clears it.
    std::atomic<std::uint8_t> DeviceLost{0};
    // [stream] The two output buffers of BufferBytes bytes, in Stream, and the device's headers
    // of them. A queued buffer and its header are the device's; the fills write a buffer, and
    // the protocol its header, under StreamMutex while it is back.
    std::unique_ptr<std::uint8_t[]>& Buffer1;
    std::unique_ptr<std::uint8_t[]>& Buffer2;
    audio::WAVEHDR& Header1;
    audio::WAVEHDR& Header2;
    std::int32_t DurationMs = 0;    // [setup] play length in milliseconds
    PlayRange Range;                // [setup] kind, loop frame and end frame
    std::uint16_t FrameTicks = 0;   // [setup] chip ticks a frame, rounded
    std::uint16_t FrameSamples = 0; // [setup] output samples a frame, rounded
    std::uint32_t FrameRate = 0;    // [setup] frames a second, in millihertz
    // [setup] "YM5!"/"YM6!" header bytes, its frame count, clock, rate and loop frame swapped
    // to native order.
    std::array<std::uint8_t, EffectSongHeaderSize> SongHeader{};
    // [fill] Index of the next frame to read, a frame number for either layout of the register
    // data (a frame stored frame by frame starts FrameCursor x its size bytes in); wraps to
    // Range.LoopFrame past the last frame.
    std::uint32_t FrameCursor = 0;
    std::int32_t FrameCount = 0;        // [setup] frames in the register data
    std::int32_t DataOffset = 0;        // [setup] byte offset of the register data in
                                        // SongImage
    std::atomic<std::uint8_t> Loop{0};  // [atomic] 1: play on from the loop frame
    std::array<std::uint8_t, 6> Pans{}; // [setup] levels 0..255: left, right of A, B, C
    std::uint8_t BitsPerSample = 0;     // [setup] 8 or 16
    std::int32_t Channels = 0;          // [setup] 1 or 2 sample values a sample
    std::uint32_t PlayedFrames = 0;     // [fill] frames fed since the start, held at
                                        // Range.EndFrame while looping
    std::uint8_t MasterVolume = 0;      // [setup] numerator of the volume exponent
    std::uint8_t MasterVolumeMax = 0;   // [setup] its denominator
    std::vector<DigiDrum> DigiDrums;    // [setup] drum samples, pointing into SongImage
    // [fill] The two effect slots: channel (1 = A .. 3 = C, 0 = idle), timer prescaler code
    // (0..7), kind, index of the next drum sample, parameter (level, drum number, table row or
    // envelope shape), current square level (0..15), timer clock and period (time units),
    // table step (0..7).
    std::uint8_t FxVoice1 = 0;
    std::uint8_t FxVoice2 = 0;
    std::uint8_t FxPrescale1 = 0;
    std::uint8_t FxPrescale2 = 0;
    YmEffectKind FxKind1 = YmEffectKind::Square;
    YmEffectKind FxKind2 = YmEffectKind::Square;
    std::int32_t FxSamplePos1 = 0;
    std::int32_t FxSamplePos2 = 0;
    std::uint8_t FxValue1 = 0;
    std::uint8_t FxValue2 = 0;
    std::uint8_t FxLevel1 = 0;
    std::uint8_t FxLevel2 = 0;
    double FxClock1 = 0;
    double FxClock2 = 0;
    double FxPeriod1 = 0;
    double FxPeriod2 = 0;
    double FrameTicksExact = 0;                 // [setup] chip ticks a frame
    double FrameClock = 0;                      // [fill] time units since the last decoded frame
    double FrameSamplesExact = 0;               // [setup] output samples a frame
    std::array<std::uint8_t, 128> SinusTable{}; // [setup] 16 rows of 8 levels (0..15)
    std::uint32_t FxStep1 = 0;                  // [fill] see the effect slots above
    std::uint32_t FxStep2 = 0;                  // [fill]
    std::uint64_t SliceLen = 0;                 // [fill] next time slice, 32.32 time units
    std::uint32_t TimerClock = 0;               // [setup] effect timer clocks a second (Hz)
    FillRoutine FillBuffer = nullptr;           // [setup] the fill routine of Range.Kind

    // [fill] The sound chip with its output accounting (OutPtr, OutCount, OutCapacity,
    // WriteSample, MidFrame, TickStep, FrameLen, ...). Only one engine, and so one chip, plays
    // at a time.
    ChipState Chip;

private:
    CYmEngine(audio::WaveOut& waveOut, bool becomeActive);

    // The device's side of the streaming (CYmEngineWaveOut.cpp).
    void bufferDone(audio::WAVEHDR& header);
    // False when the device refused the buffer.
    bool refillAndQueue(audio::WAVEHDR& header);
    void markIdle(audio::WAVEHDR& header);
    audio::WAVEHDR& otherHeader(const audio::WAVEHDR& header);
    void stopStreaming() EXCLUDES(StreamMutex);
    bool stillHeldByDevice() EXCLUDES(StreamMutex);
    // Closes the device; WaveDevice is forgotten once it is closed.
    audio::MMRESULT closeDevice();
    // The first step of every stop: from now on completions only mark their buffers, and other
    // stops wait.
    void beginStop() REQUIRES(StreamMutex);
    // The rest of a stop that beginStop began on the completion thread, as Stop would.
    void stopFromCompletion() EXCLUDES(StreamMutex);
    // Ends a stop that is closing the device, whatever way it leaves.
    class StopInProgress;
    void waitWhileStopping() REQUIRES(StreamMutex);
    void raisePendingError() REQUIRES(StreamMutex);
    [[noreturn]] void raiseWaveError(audio::MMRESULT result, std::string_view stepName);
    // A release step after a failed start, and how it went.
    struct ReleaseStep {
        audio::MMRESULT Result;
        std::string_view StepName;
    };
    [[noreturn]] void raiseStartFailure(audio::MMRESULT result, std::string_view stepName,
                                        std::initializer_list<ReleaseStep> releases);
    audio::PCMWAVEFORMAT waveFormat() const;

    audio::WaveOut& Wave; // [setup] fixed at construction
    // Guards the song and chip state between Play's first fills and the completions' refills,
    // and the marks below; Play holds it from the open to the second queueing, so the first
    // completion waits until Buffer2 is filled.
    threads::Mutex StreamMutex;
    // Signalled when a buffer is marked idle and when a stop has finished.
    threads::CondVar StreamChanged;
    // A stop is closing the device (on either thread); Play and Stop wait for it to finish.
    bool Stopping GUARDED_BY(StreamMutex) = false;
    // A stop ended before the device was closed: it may still hold the buffers, which must then
    // stay alive, and the next Play, Stop or LoadSong finishes the stop.
    bool Stranded GUARDED_BY(StreamMutex) = false;
    // A failure of the stop that the completion made at the end of a song, for the window
    // thread's next call; fixed storage, since the completion thread allocates nothing.
    std::array<char, 320> PendingError GUARDED_BY(StreamMutex){};
};

// The one engine that exists, or none; the audio completion finds the engine only here.
extern std::atomic<CYmEngine*> ActiveEngine;

} // namespace kvadron
