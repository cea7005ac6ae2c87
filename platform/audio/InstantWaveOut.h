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

class InstantWaveOut final : public SinkWaveOut<InstantSink> {
public:
    // Bytes the device has taken from buffers so far, over every Open.
    std::uint64_t BytesTaken() const { return sink().BytesTaken(); }
};

} // namespace kvadron::audio
