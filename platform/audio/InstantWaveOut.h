// A device that takes every buffer as soon as it is queued: the fastest client of the
// completion order, for stress runs under ThreadSanitizer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/audio/StreamingWaveOut.h"
#include "platform/threads/Mutex.h"

namespace kvadron::audio {

// A thread that sleeps while nothing is queued and otherwise pulls as fast as it can. The
// thread lives as long as the sink, so opening a device starts nothing.
class InstantSink final : public AudioSink {
public:
    InstantSink();
    ~InstantSink() override;
    InstantSink(const InstantSink&) = delete;
    InstantSink& operator=(const InstantSink&) = delete;

    MMRESULT start(const PCMWAVEFORMAT& format, SampleSource& source, FailureCause& cause) override;
    void stop() override;
    void queued() override;

    // Bytes taken from buffers (silence not counted) since the sink was made.
    std::uint64_t bytesTaken() const { return BytesTaken.load(); }

private:
    void run() EXCLUDES(Mutex);

    threads::Mutex Mutex;
    threads::CondVar Changed;
    SampleSource* Source GUARDED_BY(Mutex) = nullptr; // null while stopped
    bool Queued GUARDED_BY(Mutex) = false;            // a buffer came since the last pull began
    bool Pulling GUARDED_BY(Mutex) = false;
    bool Quit GUARDED_BY(Mutex) = false;
    std::atomic<std::uint64_t> BytesTaken{0};
    std::array<std::uint8_t, 4096> Scratch{}; // only the thread touches it
    std::thread Thread;                       // last: starts after everything it uses
};

class InstantWaveOut final : public SinkWaveOut<InstantSink> {
public:
    // Bytes the device has taken from buffers so far, over every Open.
    std::uint64_t bytesTaken() const { return sink().bytesTaken(); }
};

} // namespace kvadron::audio
