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

inline PCMWAVEFORMAT pcm(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate) {
    PCMWAVEFORMAT format;
    format.nChannels = channels;
    format.wBitsPerSample = bits;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

inline const PCMWAVEFORMAT Stereo16 = pcm(2, 16, 48000);

// A buffer as a client owns it: the header and the bytes it points to.
struct ClientBuffer {
    explicit ClientBuffer(std::vector<std::uint8_t> bytes) : Data(std::move(bytes)) {
        Header.lpData = Data.data();
        Header.dwBufferLength = static_cast<std::uint32_t>(Data.size());
    }
    explicit ClientBuffer(std::size_t size, std::uint8_t fill = 0)
        : ClientBuffer(std::vector<std::uint8_t>(size, fill)) {}

    std::vector<std::uint8_t> Data;
    WAVEHDR Header;
};

inline bool returned(const WAVEHDR& header) {
    const std::uint32_t flags = header.dwFlags.load();
    return (flags & WHDR_DONE) != 0 && (flags & WHDR_INQUEUE) == 0;
}

// Guards waits against a layer that hangs, so that a fault fails the test instead of
// stopping the run; no test depends on how fast anything happens.
inline constexpr std::chrono::seconds Patience{20};

// The client's side of a device: records every message and lets the test react to WOM_DONE
// on the completion thread.
class Recorder {
public:
    struct Message {
        std::uint32_t Message;
        WAVEHDR* Header;
        std::thread::id Thread;
    };

    // Runs on the completion thread for every WOM_DONE, before it is recorded.
    std::function<void(HWAVEOUT, WAVEHDR&)> OnDone;

    static void callback(HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
                         std::uintptr_t param1, std::uintptr_t /*param2*/) {
        auto& recorder = *reinterpret_cast<Recorder*>(instance);
        auto* header = reinterpret_cast<WAVEHDR*>(param1);
        if (message == WOM_DONE && recorder.OnDone) {
            recorder.OnDone(device, *header);
        }
        const std::lock_guard lock(recorder.Mutex);
        recorder.Messages.push_back({message, header, std::this_thread::get_id()});
        recorder.Changed.notify_all();
    }
    std::uintptr_t instance() { return reinterpret_cast<std::uintptr_t>(this); }

    // Waits until `done` holds (checked whenever a message arrives); false if it never does.
    bool waitUntil(const std::function<bool()>& done) {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, Patience, done);
    }
    bool waitForDone(std::size_t count) {
        return waitUntil([this, count] { return countLocked(WOM_DONE) >= count; });
    }
    bool waitForDoneOf(const WAVEHDR& header, std::size_t count) {
        return waitUntil([this, &header, count] {
            std::size_t done = 0;
            for (const Message& recorded : Messages) {
                done += recorded.Message == WOM_DONE && recorded.Header == &header ? 1 : 0;
            }
            return done >= count;
        });
    }
    // Until as many buffers are back as `queued` says were queued, so that none is out.
    bool waitForDoneToReach(const std::atomic<std::size_t>& queued) {
        return waitUntil([this, &queued] { return countLocked(WOM_DONE) == queued.load(); });
    }

    std::vector<Message> messages() {
        const std::lock_guard lock(Mutex);
        return Messages;
    }
    std::vector<WAVEHDR*> doneHeaders() {
        std::vector<WAVEHDR*> headers;
        for (const Message& message : messages()) {
            if (message.Message == WOM_DONE) {
                headers.push_back(message.Header);
            }
        }
        return headers;
    }

private:
    std::size_t countLocked(std::uint32_t message) const {
        std::size_t count = 0;
        for (const Message& recorded : Messages) {
            count += recorded.Message == message ? 1 : 0;
        }
        return count;
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<Message> Messages;
};

// Opens a device of `layer` on the wave mapper with its messages going to `recorder`.
inline MMRESULT openRecorded(WaveOut& layer, HWAVEOUT& device, Recorder& recorder,
                             const PCMWAVEFORMAT& format = Stereo16) {
    return layer.Open(&device, WAVE_MAPPER, format, &Recorder::callback, recorder.instance(),
                      CALLBACK_FUNCTION);
}

// Blocks a callback until the test lets it go.
class Gate {
public:
    void wait() {
        std::unique_lock lock(Mutex);
        Waiting = true;
        Changed.notify_all();
        Changed.wait(lock, [this] { return Opened; });
    }
    bool waitUntilSomeoneWaits() {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, Patience, [this] { return Waiting; });
    }
    void Open() {
        const std::lock_guard lock(Mutex);
        Opened = true;
        Changed.notify_all();
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Waiting = false;
    bool Opened = false;
};

// Polls `holds` until it does or the patience runs out; for what no message announces.
inline bool eventually(const std::function<bool()>& holds) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Selects an SDL audio driver for layers made from now on (SDL reads it when its audio
// subsystem starts, which a layer does at its first Open).
inline void useSdlDriver(const char* driver) {
    ::setenv("SDL_AUDIODRIVER", driver, 1);
}

} // namespace kvadron::audio::testing
