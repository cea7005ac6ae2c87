#include "platform/audio/InstantWaveOut.h"

namespace kvadron::audio {

InstantSink::InstantSink() : thread_([this] { run(); }) {}

InstantSink::~InstantSink() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

MMRESULT InstantSink::Start(const PCMWAVEFORMAT& /*format*/, SampleSource& source,
                            FailureCause& /*cause*/) {
    const std::lock_guard lock(mutex_);
    source_ = &source;
    queued_ = false;
    return MMSYSERR_NOERROR;
}

void InstantSink::Stop() {
    std::unique_lock lock(mutex_);
    source_ = nullptr;
    changed_.wait(lock, [this] { return !pulling_; });
}

void InstantSink::Queued() {
    {
        const std::lock_guard lock(mutex_);
        queued_ = true;
    }
    changed_.notify_all();
}

void InstantSink::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || (queued_ && source_ != nullptr); });
        if (quit_) {
            return;
        }
        // Cleared before pulling: a buffer queued from here on raises it again.
        queued_ = false;
        pulling_ = true;
        SampleSource& source = *source_;
        lock.unlock();
        std::size_t taken = 0;
        do {
            taken = source.Take(scratch_.data(), scratch_.size());
            bytesTaken_.fetch_add(taken);
        } while (taken == scratch_.size());
        lock.lock();
        pulling_ = false;
        changed_.notify_all();
    }
}

} // namespace kvadron::audio
