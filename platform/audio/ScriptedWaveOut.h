// A wave-out device for tests: it plays nothing and returns buffers only when the test says so,
// on the test's own thread; any call can be made to fail with a chosen code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/audio/WaveOut.h"
#include "platform/threads/Mutex.h"

namespace kvadron::audio {

class ScriptedWaveOut final : public WaveOut {
public:
    enum class Call : std::uint8_t { Open, PrepareHeader, UnprepareHeader, Write, Reset, Close };
    struct Event {
        Call What;
        const WAVEHDR* Header; // PrepareHeader, UnprepareHeader, Write
        std::uint32_t Length;  // Write: the bytes queued
        MMRESULT Result;
    };

    ScriptedWaveOut();

    // The nth call of this kind from now (1: the next) fails with `result` and changes nothing.
    void failNext(Call call, MMRESULT result, std::uint32_t nth = 1);
    // Every call of this kind from now on fails with `result`; MMSYSERR_NOERROR ends that.
    void failEvery(Call call, MMRESULT result);
    // Runs `hook` inside every Write that succeeds, once the buffer is queued, outside the
    // device's lock.
    void onWrite(std::function<void()> hook);
    // Reset leaves the queue alone, like a device that never gives its buffers back.
    void holdOnReset(bool hold);
    // Opens wait until releaseOpens, like a device whose sound server has stopped answering;
    // then each goes on as scripted.
    void holdOpens();
    void releaseOpens();
    // How many Opens are waiting in holdOpens now.
    std::size_t opensHeld() const;
    // Returns the oldest queued buffer as played (WOM_DONE, on the calling thread); false when
    // nothing is queued.
    bool completeNext();
    // The device stops working: every queued buffer comes back as played, on the calling
    // thread, and Writes fail with MMSYSERR_NODRIVER until the device is opened again.
    void lose();

    // Every call so far. The log has a fixed capacity, so that logging never allocates while
    // the engine plays; calls past it are not logged.
    std::vector<Event> events() const;
    std::size_t count(Call call) const;
    std::size_t queuedCount() const;
    bool isOpen() const;
    PCMWAVEFORMAT openedFormat() const;

    MMRESULT Open(HWAVEOUT* device, std::uint32_t deviceId, const PCMWAVEFORMAT& format,
                  WaveOutProc callback, std::uintptr_t instance, std::uint32_t flags) override;
    MMRESULT PrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override;
    MMRESULT UnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override;
    MMRESULT Write(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override;
    MMRESULT Reset(HWAVEOUT device) override;
    MMRESULT Close(HWAVEOUT device) override;
    MMRESULT GetErrorText(MMRESULT result, char* text, std::uint32_t size) override;

private:
    static constexpr std::size_t LogCapacity = 1 << 16;

    // The scripted result of this call, or MMSYSERR_NOERROR; logs the call.
    MMRESULT begin(Call call, const WAVEHDR* header, std::uint32_t length) REQUIRES(Mutex);
    // Begin, then the check of the device handle.
    MMRESULT beginDeviceCall(Call call, HWAVEOUT device, const WAVEHDR* header,
                             std::uint32_t length) REQUIRES(Mutex);
    // beginDeviceCall, then the checks that every call with a header makes.
    MMRESULT beginHeaderCall(Call call, HWAVEOUT device, const WAVEHDR* header, std::uint32_t size,
                             std::uint32_t length) REQUIRES(Mutex);
    MMRESULT checkDevice(HWAVEOUT device) const REQUIRES(Mutex);
    // Write's own work, under Mutex, which it takes; hands out the hook to run after it.
    MMRESULT queue(HWAVEOUT device, WAVEHDR* header, std::uint32_t size,
                   std::function<void()>*& hook) EXCLUDES(Mutex);
    HWAVEOUT handle() const;
    // Takes the oldest queued header and marks it played; null when none.
    WAVEHDR* popPlayed() REQUIRES(Mutex);
    void deliver(std::uint32_t message, WAVEHDR* header) const EXCLUDES(Mutex);

    mutable threads::Mutex Mutex;
    threads::CondVar OpensReleased;
    bool HoldOpens GUARDED_BY(Mutex) = false;
    std::size_t OpensWaiting GUARDED_BY(Mutex) = 0;
    struct Failure {
        MMRESULT Result = MMSYSERR_NOERROR;
        std::uint32_t Countdown = 0; // 0: no single failure due
        bool Every = false;
    };
    std::array<Failure, 6> Failures GUARDED_BY(Mutex){};
    std::function<void()> WriteHook GUARDED_BY(Mutex);
    std::vector<Event> Log GUARDED_BY(Mutex);
    bool Hold GUARDED_BY(Mutex) = false;
    bool Opened GUARDED_BY(Mutex) = false;
    bool Lost GUARDED_BY(Mutex) = false;
    PCMWAVEFORMAT Format GUARDED_BY(Mutex);
    WaveOutProc Callback GUARDED_BY(Mutex) = nullptr;
    std::uintptr_t Instance GUARDED_BY(Mutex) = 0;
    WAVEHDR* QueueHead GUARDED_BY(Mutex) = nullptr;
    WAVEHDR* QueueTail GUARDED_BY(Mutex) = nullptr;
    std::size_t Queued GUARDED_BY(Mutex) = 0;
    char DeviceToken = 0; // its address is the device handle
};

} // namespace kvadron::audio
