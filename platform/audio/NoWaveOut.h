// A layer without any device: every open fails, saying so. Engines made without a sound device
// (the render tools, tests of the song code) play through it.
#pragma once

#include "platform/audio/WaveOut.h"
#include "platform/audio/WaveOutErrors.h"

namespace kvadron::audio {

class NoWaveOut final : public WaveOut {
public:
    MMRESULT Open(HWAVEOUT* /*device*/, std::uint32_t /*deviceId*/, const PCMWAVEFORMAT& /*format*/,
                  WaveOutProc /*callback*/, std::uintptr_t /*instance*/,
                  std::uint32_t /*flags*/) override {
        return MMSYSERR_NODRIVER;
    }
    MMRESULT PrepareHeader(HWAVEOUT, WAVEHDR*, std::uint32_t) override {
        return MMSYSERR_INVALHANDLE;
    }
    MMRESULT UnprepareHeader(HWAVEOUT, WAVEHDR*, std::uint32_t) override {
        return MMSYSERR_INVALHANDLE;
    }
    MMRESULT Write(HWAVEOUT, WAVEHDR*, std::uint32_t) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT Reset(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT Close(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
    MMRESULT GetErrorText(MMRESULT result, char* text, std::uint32_t size) override {
        return waveOutErrorText(
            result, result == MMSYSERR_NODRIVER ? "this player has no sound output" : "", text,
            size);
    }
};

} // namespace kvadron::audio
