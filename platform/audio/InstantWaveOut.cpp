#include "platform/audio/InstantWaveOut.h"

namespace kvadron::audio {

InstantSink::InstantSink() : Thread([this] { run(); }) {}

InstantSink::~InstantSink() {
    {
        const threads::MutexLock lock(Mutex);
        Quit = true;
    }
    Changed.notifyAll();
    Thread.join();
}

MMRESULT InstantSink::start(const PCMWAVEFORMAT& /*format*/, SampleSource& source,
                            FailureCause& /*cause*/) {
    const threads::MutexLock lock(Mutex);
    Source = &source;
    Queued = false;
    return MMSYSERR_NOERROR;
}

void InstantSink::stop() {
    const threads::MutexLock lock(Mutex);
    Source = nullptr;
    while (Pulling) {
        Changed.wait(Mutex);
    }
}

void InstantSink::queued() {
    {
        const threads::MutexLock lock(Mutex);
        Queued = true;
    }
    Changed.notifyAll();
}

void InstantSink::run() {
    threads::MutexLock lock(Mutex);
    for (;;) {
        while (!Quit && !(Queued && Source != nullptr)) {
            Changed.wait(Mutex);
        }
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
        Changed.notifyAll();
    }
}

} // namespace kvadron::audio
