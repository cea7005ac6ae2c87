// The sound card through SDL2's audio drivers (SDL_AUDIODRIVER picks one; "dummy" and "disk"
// play without a card).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/audio/QuietAlsa.h"
#include "platform/audio/StreamingWaveOut.h"
#include "platform/audio/TimeLimitedStep.h"

namespace kvadron::audio {

class SdlLibrary;

// Opens SDL's default output for the format and lets SDL's audio thread pull. The device is
// unpaused by the first buffer queued after a start, so that what plays begins with the
// client's first sample and not with silence of ours. Its stop pauses the SDL device rather than
// closing it, and the next start in the same format plays on it again: closing waits for SDL's
// audio thread (over 100 ms with some drivers), which would stall the window thread at every
// change of tune. A device that SDL reports stopped (lost) is reported to the core and opened
// afresh by the next start. SDL itself is loaded by the first start (see SdlLibrary); without
// it start fails with MMSYSERR_NODRIVER, saying so.
//
// SDL's start-up and the opening of its device run on a thread of their own, waited for at
// most OpenLimit: a sound server that does not answer makes start fail with
// MMSYSERR_NODRIVER, saying so, instead of holding its caller for as long as the server hangs.
// While that opening still hangs, starts fail at once; the first start after it has ended
// uses what it opened, or tries afresh. A device that the core gave up as stalled is left open
// and paused, for its SDL thread may wait for its server for ever, and the next start opens a
// new one; such a device, and SDL with it, is never closed.
class SdlSink final : public AudioSink {
public:
    static constexpr std::chrono::milliseconds OpenLimit{3000};

    SdlSink();
    // Loads SDL from the library called `libraryName` instead of SDL2's own, and waits for its
    // opening at most `openLimit`.
    explicit SdlSink(const char* libraryName, std::chrono::milliseconds openLimit = OpenLimit);
    // Closes the SDL device and gives back the audio subsystem if start took them; an opening
    // that still hangs does that itself when it ends.
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    MMRESULT start(const PCMWAVEFORMAT& format, SampleSource& source, FailureCause& cause) override;
    void stop() override;
    void queued() override;
    void stalled() override;

private:
    // What the opening makes: SDL, its audio subsystem and a device. Shared with an opening
    // that may outlive the sink; SDL's audio thread gets it as its callback's data.
    struct Output {
        explicit Output(const char* libraryName);
        ~Output();
        Output(const Output&) = delete;
        Output& operator=(const Output&) = delete;

        // The subsystem held and a working device open for `format`.
        MMRESULT open(const PCMWAVEFORMAT& format);
        // Open for Requested, as the opening's helper thread runs it.
        MMRESULT openOnHelper();
        MMRESULT holdSubsystem();
        void releaseSubsystem();
        MMRESULT openDevice(const PCMWAVEFORMAT& format);
        bool deviceLost() const;
        void closeDevice();
        static void pull(void* output, std::uint8_t* stream, int length);

        const char* LibraryName;
        std::unique_ptr<const SdlLibrary> Sdl; // loaded by the first opening that finds it
        PCMWAVEFORMAT Requested;               // what the next opening opens for
        bool Renew = false;                    // the next opening leaves the device for a new one
        // A device was left to its SDL thread: nothing of SDL's is closed or unloaded.
        std::atomic<bool> Abandoned{false};
        FailureCause Cause{};                       // why the last opening failed
        std::atomic<SampleSource*> Source{nullptr}; // set while the device is paused
        std::uint32_t Device = 0;                   // SDL_AudioDeviceID; 0 while none is open
        std::uint8_t Silence = 0;                   // what SDL's output holds between sounds
        PCMWAVEFORMAT DeviceFormat;                 // what Device was opened for
        // Quiets libasound while SDL holds it; made with the subsystem and kept while it is
        // held.
        std::optional<QuietAlsa> AlsaMessages;
    };

    std::shared_ptr<Output> Sound;
    std::atomic<bool> AwaitingFirstBuffer{false}; // started, still paused
    std::atomic<bool> DeviceStalled{false};       // the core gave the device up
    // Last, so that it is gone, or left to its hanging step, before Sound is let go.
    TimeLimitedStep Opening;
};

// Touches nothing of SDL until the first Open starts the audio subsystem.
class SdlWaveOut final : public SinkWaveOut<SdlSink> {
public:
    explicit SdlWaveOut(TextLanguage language = TextLanguage::English)
        : SinkWaveOut<SdlSink>(language) {}
};

} // namespace kvadron::audio
