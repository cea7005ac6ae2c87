// The sound card through SDL2's audio drivers (SDL_AUDIODRIVER picks one; "dummy" and "disk"
// play without a card).
#pragma once

#include <cstdint>

#include "platform/audio/StreamingWaveOut.h"

namespace kvadron::audio {

// Opens SDL's default output for the format as it is and lets SDL's audio thread pull. Stop
// pauses the SDL device rather than closing it, and the next Start in the same format plays on
// it again: closing waits for SDL's audio thread (over 100 ms with some drivers), which would
// stall the window thread at every change of tune.
class SdlSink final : public AudioSink {
public:
    SdlSink() = default;
    // Closes the SDL device and gives back the audio subsystem if Start took them.
    ~SdlSink() override;
    SdlSink(const SdlSink&) = delete;
    SdlSink& operator=(const SdlSink&) = delete;

    MMRESULT Start(const PCMWAVEFORMAT& format, SampleSource& source, FailureCause& cause) override;
    void Stop() override;

private:
    static void pull(void* sink, std::uint8_t* stream, int length);
    MMRESULT openDevice(const PCMWAVEFORMAT& format, FailureCause& cause);
    void closeDevice();

    SampleSource* source_ = nullptr; // set while the device is paused, before it plays
    std::uint32_t device_ = 0;       // SDL_AudioDeviceID; 0 while none is open
    PCMWAVEFORMAT deviceFormat_;     // what device_ was opened for
    bool subsystemHeld_ = false;
};

// Touches nothing of SDL until the first Open starts the audio subsystem.
class SdlWaveOut final : public SinkWaveOut<SdlSink> {};

} // namespace kvadron::audio
