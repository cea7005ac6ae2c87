// The sound card through SDL2's audio drivers (SDL_AUDIODRIVER picks one; "dummy" and "disk"
// play without a card).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/audio/QuietAlsa.h"
#include "platform/audio/StreamingWaveOut.h"

namespace kvadron::audio {

class SdlLibrary;

// Opens SDL's default output for the format and lets SDL's audio thread pull. The device is
// unpaused by the first buffer queued after a Start, so that what plays begins with the
// client's first sample and not with silence of ours. Stop pauses the SDL device rather than
// closing it, and the next Start in the same format plays on it again: closing waits for SDL's
// audio thread (over 100 ms with some drivers), which would stall the window thread at every
// change of tune. A device that SDL reports stopped (lost) is reported to the core and opened
// afresh by the next Start. SDL itself is loaded by the first Start (see SdlLibrary); without
// it Start fails with MMSYSERR_NODRIVER, saying so.
class SdlSink final : public AudioSink {
public:
    SdlSink();
    // Loads SDL from the library called `libraryName` instead of SDL2's own.
    explicit SdlSink(const char* libraryName);
    // Closes the SDL device and gives back the audio subsystem if Start took them.
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    MMRESULT start(const PCMWAVEFORMAT& format, SampleSource& source, FailureCause& cause) override;
    void Stop() override;
    void queued() override;

private:
    static void pull(void* sink, std::uint8_t* stream, int length);
    MMRESULT holdSubsystem(FailureCause& cause);
    void releaseSubsystem();
    MMRESULT openDevice(const PCMWAVEFORMAT& format, FailureCause& cause);
    bool deviceLost() const;
    void closeDevice();

    const char* LibraryName;
    std::unique_ptr<const SdlLibrary> Sdl;        // loaded by the first Start that finds it
    SampleSource* Source = nullptr;               // set while the device is paused, before it plays
    std::uint32_t Device = 0;                     // SDL_AudioDeviceID; 0 while none is open
    std::uint8_t Silence = 0;                     // what SDL's output holds between sounds
    PCMWAVEFORMAT DeviceFormat;                   // what device_ was opened for
    std::atomic<bool> AwaitingFirstBuffer{false}; // started, still paused
    // Quiets libasound while SDL holds it; made with the subsystem and kept while it is held.
    std::optional<QuietAlsa> AlsaMessages;
};

// Touches nothing of SDL until the first Open starts the audio subsystem.
class SdlWaveOut final : public SinkWaveOut<SdlSink> {
public:
    explicit SdlWaveOut(TextLanguage language = TextLanguage::English)
        : SinkWaveOut<SdlSink>(language) {}
};

} // namespace kvadron::audio
