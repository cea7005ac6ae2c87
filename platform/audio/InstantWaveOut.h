// A device that takes every buffer as soon as it is queued: the fastest client of the
// completion order, for stress runs under ThreadSanitizer.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/audio/StreamingWaveOut.h"

namespace kvadron::audio {

// A thread that sleeps while nothing is queued and otherwise pulls as fast as it can. The
// thread lives as long as the sink, so opening a device starts nothing.
class InstantSink final : public AudioSink {
public:
    InstantSink();
    ~InstantSink() override;
    InstantSink(const InstantSink&) = delete;
    InstantSink& operator=(const InstantSink&) = delete;

    MMRESULT Start(const PCMWAVEFORMAT& format, SampleSource& source, FailureCause& cause) override;
    void Stop() override;
    void Queued() override;

    // Bytes taken from buffers (silence not counted) since the sink was made.
    std::uint64_t BytesTaken() const { return bytesTaken_.load(); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    SampleSource* source_ = nullptr; // null while stopped
    bool queued_ = false;            // a buffer came since the last pull began
    bool pulling_ = false;
    bool quit_ = false;
    std::atomic<std::uint64_t> bytesTaken_{0};
    std::array<std::uint8_t, 4096> scratch_{}; // only the thread touches it
    std::thread thread_;                       // last: starts after everything it uses
};

class InstantWaveOut final : public WaveOut {
public:
    InstantWaveOut() = default;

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

    // Bytes the device has taken from buffers so far, over every Open.
    std::uint64_t BytesTaken() const { return sink_.BytesTaken(); }

private:
    InstantSink sink_; // before core_, which uses it until its own destructor ends
    StreamingWaveOut core_{sink_};
};

} // namespace kvadron::audio
