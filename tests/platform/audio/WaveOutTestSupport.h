// What the wave-out layer tests share: formats, client buffers and a callback that records
// what arrives, so that tests can wait for it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/WaveOut.h"

namespace kvadron::audio::testing {

inline PCMWAVEFORMAT Pcm(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate) {
    PCMWAVEFORMAT format;
    format.nChannels = channels;
    format.wBitsPerSample = bits;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

inline const PCMWAVEFORMAT kStereo16 = Pcm(2, 16, 48000);

// A buffer as a client owns it: the header and the bytes it points to.
struct ClientBuffer {
    explicit ClientBuffer(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) {
        header.lpData = data.data();
        header.dwBufferLength = static_cast<std::uint32_t>(data.size());
    }
    explicit ClientBuffer(std::size_t size, std::uint8_t fill = 0)
        : ClientBuffer(std::vector<std::uint8_t>(size, fill)) {}

    std::vector<std::uint8_t> data;
    WAVEHDR header;
};

inline bool Returned(const WAVEHDR& header) {
    const std::uint32_t flags = header.dwFlags.load();
    return (flags & WHDR_DONE) != 0 && (flags & WHDR_INQUEUE) == 0;
}

// Guards waits against a layer that hangs, so that a fault fails the test instead of
// stopping the run; no test depends on how fast anything happens.
inline constexpr std::chrono::seconds kPatience{20};

// The client's side of a device: records every message and lets the test react to WOM_DONE
// on the completion thread.
class Recorder {
public:
    struct Message {
        std::uint32_t message;
        WAVEHDR* header;
        std::thread::id thread;
    };

    // Runs on the completion thread for every WOM_DONE, before it is recorded.
    std::function<void(HWAVEOUT, WAVEHDR&)> onDone;

    static void Callback(HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
                         std::uintptr_t param1, std::uintptr_t /*param2*/) {
        auto& recorder = *reinterpret_cast<Recorder*>(instance);
        auto* header = reinterpret_cast<WAVEHDR*>(param1);
        if (message == WOM_DONE && recorder.onDone) {
            recorder.onDone(device, *header);
        }
        const std::lock_guard lock(recorder.mutex_);
        recorder.messages_.push_back({message, header, std::this_thread::get_id()});
        recorder.changed_.notify_all();
    }
    std::uintptr_t Instance() { return reinterpret_cast<std::uintptr_t>(this); }

    // Waits until `done` holds (checked whenever a message arrives); false if it never does.
    bool WaitUntil(const std::function<bool()>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, done);
    }
    bool WaitForDone(std::size_t count) {
        return WaitUntil([this, count] { return CountLocked(WOM_DONE) >= count; });
    }
    bool WaitForDoneOf(const WAVEHDR& header, std::size_t count) {
        return WaitUntil([this, &header, count] {
            std::size_t done = 0;
            for (const Message& recorded : messages_) {
                done += recorded.message == WOM_DONE && recorded.header == &header ? 1 : 0;
            }
            return done >= count;
        });
    }
    // Until as many buffers are back as `queued` says were queued, so that none is out.
    bool WaitForDoneToReach(const std::atomic<std::size_t>& queued) {
        return WaitUntil([this, &queued] { return CountLocked(WOM_DONE) == queued.load(); });
    }

    std::vector<Message> Messages() {
        const std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<WAVEHDR*> DoneHeaders() {
        std::vector<WAVEHDR*> headers;
        for (const Message& message : Messages()) {
            if (message.message == WOM_DONE) {
                headers.push_back(message.header);
            }
        }
        return headers;
    }

private:
    std::size_t CountLocked(std::uint32_t message) const {
        std::size_t count = 0;
        for (const Message& recorded : messages_) {
            count += recorded.message == message ? 1 : 0;
        }
        return count;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Message> messages_;
};

// Opens a device of `layer` on the wave mapper with its messages going to `recorder`.
inline MMRESULT OpenRecorded(WaveOut& layer, HWAVEOUT& device, Recorder& recorder,
                             const PCMWAVEFORMAT& format = kStereo16) {
    return layer.Open(&device, WAVE_MAPPER, format, &Recorder::Callback, recorder.Instance(),
                      CALLBACK_FUNCTION);
}

// Blocks a callback until the test lets it go.
class Gate {
public:
    void Wait() {
        std::unique_lock lock(mutex_);
        waiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    bool WaitUntilSomeoneWaits() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [this] { return waiting_; });
    }
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    bool open_ = false;
};

// Selects an SDL audio driver for layers made from now on (SDL reads it when its audio
// subsystem starts, which a layer does at its first Open).
// Polls `holds` until it does or the patience runs out; for what no message announces.
inline bool Eventually(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void UseSdlDriver(const char* driver) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
}

} // namespace kvadron::audio::testing
