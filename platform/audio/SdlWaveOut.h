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

class SdlWaveOut final : public WaveOut {
public:
    // Touches nothing of SDL: the audio subsystem is started by the first Open.
    SdlWaveOut() = default;

    MMRESULT Open(HWAVEOUT* device, std::uint32_t deviceId, const PCMWAVEFORMAT& format,
                  WaveOutProc callback, std::uintptr_t instance, std::uint32_t flags) override {
        return core_.Open(device, deviceId, format, callback, instance, flags);
    }
    MMRESULT PrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override {
        return core_.PrepareHeader(device, header, size);
    }
    MMRESULT UnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override {
        return core_.UnprepareHeader(device, header, size);
    }
    MMRESULT Write(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override {
        return core_.Write(device, header, size);
    }
    MMRESULT Reset(HWAVEOUT device) override { return core_.Reset(device); }
    MMRESULT Close(HWAVEOUT device) override { return core_.Close(device); }
    MMRESULT GetErrorText(MMRESULT result, char* text, std::uint32_t size) override {
        return core_.GetErrorText(result, text, size);
    }

private:
    SdlSink sink_; // before core_, which uses it until its own destructor ends
    StreamingWaveOut core_{sink_};
};

} // namespace kvadron::audio
