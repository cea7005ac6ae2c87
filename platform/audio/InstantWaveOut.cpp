#include "platform/audio/InstantWaveOut.h"

namespace kvadron::audio {

InstantSink::InstantSink() : Thread([this] { run(); }) {}

InstantSink::~InstantSink() {
    {
        const std::lock_guard lock(Mutex);
        Quit = true;
    }
    Changed.notify_all();
    Thread.join();
}

MMRESULT InstantSink::start(const PCMWAVEFORMAT& /*format*/, SampleSource& source,
                            FailureCause& /*cause*/) {
    const std::lock_guard lock(Mutex);
    Source = &source;
    Queued = false;
    return MMSYSERR_NOERROR;
}

void InstantSink::stop() {
    std::unique_lock lock(Mutex);
    Source = nullptr;
    Changed.wait(lock, [this] { return !Pulling; });
}

void InstantSink::queued() {
    {
        const std::lock_guard lock(Mutex);
        Queued = true;
    }
    Changed.notify_all();
}

void InstantSink::run() {
    std::unique_lock lock(Mutex);
    for (;;) {
        Changed.wait(lock, [this] { return Quit || (Queued && Source != nullptr); });
        if (Quit) {
            return;
        }
        // Cleared before pulling: a buffer queued from here on raises it again.
        Queued = false;
        Pulling = true;
        SampleSource& source = *Source;
        lock.unlock();
        std::size_t taken = 0;
        do {
            taken = source.take(Scratch.data(), Scratch.size());
            BytesTaken.fetch_add(taken);
        } while (taken == Scratch.size());
        lock.lock();
        Pulling = false;
        Changed.notify_all();
    }
}

} // namespace kvadron::audio
