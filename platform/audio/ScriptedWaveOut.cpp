#include "platform/audio/ScriptedWaveOut.h"

#include <algorithm>
#include <utility>

#include "platform/audio/WaveOutErrors.h"

namespace kvadron::audio {

ScriptedWaveOut::ScriptedWaveOut() {
    Log.reserve(LogCapacity);
}

void ScriptedWaveOut::failNext(Call call, MMRESULT result, std::uint32_t nth) {
    const threads::MutexLock lock(Mutex);
    Failures[static_cast<std::size_t>(call)] = {result, nth};
}

void ScriptedWaveOut::failEvery(Call call, MMRESULT result) {
    const threads::MutexLock lock(Mutex);
    Failures[static_cast<std::size_t>(call)] = {result, 0, result != MMSYSERR_NOERROR};
}

void ScriptedWaveOut::onWrite(std::function<void()> hook) {
    const threads::MutexLock lock(Mutex);
    WriteHook = std::move(hook);
}

void ScriptedWaveOut::holdOnReset(bool hold) {
    const threads::MutexLock lock(Mutex);
    Hold = hold;
}

void ScriptedWaveOut::holdOpens() {
    const threads::MutexLock lock(Mutex);
    HoldOpens = true;
}

void ScriptedWaveOut::releaseOpens() {
    {
        const threads::MutexLock lock(Mutex);
        HoldOpens = false;
    }
    OpensReleased.notifyAll();
}

std::size_t ScriptedWaveOut::opensHeld() const {
    const threads::MutexLock lock(Mutex);
    return OpensWaiting;
}

bool ScriptedWaveOut::completeNext() {
    WAVEHDR* played = nullptr;
    {
        const threads::MutexLock lock(Mutex);
        played = popPlayed();
    }
    if (played == nullptr) {
        return false;
    }
    deliver(WOM_DONE, played);
    return true;
}

void ScriptedWaveOut::lose() {
    {
        const threads::MutexLock lock(Mutex);
        Lost = true;
    }
    while (completeNext()) {
    }
}

std::vector<ScriptedWaveOut::Event> ScriptedWaveOut::events() const {
    const threads::MutexLock lock(Mutex);
    return Log;
}

std::size_t ScriptedWaveOut::count(Call call) const {
    const threads::MutexLock lock(Mutex);
    return static_cast<std::size_t>(
        std::count_if(Log.begin(), Log.end(), [call](const Event& e) { return e.What == call; }));
}

std::size_t ScriptedWaveOut::queuedCount() const {
    const threads::MutexLock lock(Mutex);
    return Queued;
}

bool ScriptedWaveOut::isOpen() const {
    const threads::MutexLock lock(Mutex);
    return Opened;
}

PCMWAVEFORMAT ScriptedWaveOut::openedFormat() const {
    const threads::MutexLock lock(Mutex);
    return Format;
}

MMRESULT ScriptedWaveOut::Open(HWAVEOUT* device, std::uint32_t deviceId,
                               const PCMWAVEFORMAT& format, WaveOutProc callback,
                               std::uintptr_t instance, std::uint32_t flags) {
    {
        const threads::MutexLock lock(Mutex);
        ++OpensWaiting;
        while (HoldOpens) {
            OpensReleased.wait(Mutex);
        }
        --OpensWaiting;
        if (const MMRESULT scripted = begin(Call::Open, nullptr, 0); scripted != 0) {
            return scripted;
        }
        if (Opened) {
            return MMSYSERR_ALLOCATED;
        }
        if (device == nullptr || callback == nullptr || flags != CALLBACK_FUNCTION) {
            return MMSYSERR_INVALPARAM;
        }
        if (deviceId != WAVE_MAPPER && deviceId != 0) {
            return MMSYSERR_BADDEVICEID;
        }
        Opened = true;
        Lost = false;
        Format = format;
        Callback = callback;
        Instance = instance;
        *device = handle();
    }
    deliver(WOM_OPEN, nullptr);
    return MMSYSERR_NOERROR;
}

MMRESULT ScriptedWaveOut::PrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
    const threads::MutexLock lock(Mutex);
    if (const MMRESULT r = beginHeaderCall(Call::PrepareHeader, device, header, size, 0); r != 0) {
        return r;
    }
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT ScriptedWaveOut::UnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
    const threads::MutexLock lock(Mutex);
    if (const MMRESULT r = beginHeaderCall(Call::UnprepareHeader, device, header, size, 0);
        r != 0) {
        return r;
    }
    if ((header->dwFlags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT ScriptedWaveOut::Write(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
    std::function<void()>* hook = nullptr;
    const MMRESULT result = queue(device, header, size, hook);
    if (result == MMSYSERR_NOERROR && hook != nullptr) {
        (*hook)();
    }
    return result;
}

MMRESULT ScriptedWaveOut::queue(HWAVEOUT device, WAVEHDR* header, std::uint32_t size,
                                std::function<void()>*& hook) {
    const threads::MutexLock lock(Mutex);
    hook = WriteHook ? &WriteHook : nullptr;
    const std::uint32_t length = header != nullptr ? header->dwBufferLength : 0;
    if (const MMRESULT r = beginHeaderCall(Call::Write, device, header, size, length); r != 0) {
        return r;
    }
    if (Lost) {
        return MMSYSERR_NODRIVER;
    }
    if ((header->dwFlags & WHDR_PREPARED) == 0) {
        return WAVERR_UNPREPARED;
    }
    if ((header->dwFlags & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    header->lpNext = nullptr;
    (QueueTail != nullptr ? QueueTail->lpNext : QueueHead) = header;
    QueueTail = header;
    ++Queued;
    return MMSYSERR_NOERROR;
}

MMRESULT ScriptedWaveOut::Reset(HWAVEOUT device) {
    {
        const threads::MutexLock lock(Mutex);
        if (const MMRESULT r = beginDeviceCall(Call::Reset, device, nullptr, 0); r != 0) {
            return r;
        }
        if (Hold) {
            return MMSYSERR_NOERROR;
        }
    }
    // Every queued buffer comes back, in queue order.
    while (completeNext()) {
    }
    return MMSYSERR_NOERROR;
}

MMRESULT ScriptedWaveOut::Close(HWAVEOUT device) {
    {
        const threads::MutexLock lock(Mutex);
        if (const MMRESULT r = beginDeviceCall(Call::Close, device, nullptr, 0); r != 0) {
            return r;
        }
        if (Queued != 0) {
            return WAVERR_STILLPLAYING;
        }
    }
    deliver(WOM_CLOSE, nullptr);
    const threads::MutexLock lock(Mutex);
    Opened = false;
    return MMSYSERR_NOERROR;
}

MMRESULT ScriptedWaveOut::GetErrorText(MMRESULT result, char* text, std::uint32_t size) {
    return waveOutErrorText(result, {}, text, size);
}

MMRESULT ScriptedWaveOut::begin(Call call, const WAVEHDR* header, std::uint32_t length) {
    Failure& failure = Failures[static_cast<std::size_t>(call)];
    MMRESULT result = MMSYSERR_NOERROR;
    if (failure.Every || (failure.Countdown != 0 && --failure.Countdown == 0)) {
        result = failure.Result;
    }
    if (Log.size() < LogCapacity) {
        Log.push_back({call, header, length, result});
    }
    return result;
}

MMRESULT ScriptedWaveOut::beginDeviceCall(Call call, HWAVEOUT device, const WAVEHDR* header,
                                          std::uint32_t length) {
    if (const MMRESULT scripted = begin(call, header, length); scripted != 0) {
        return scripted;
    }
    return checkDevice(device);
}

MMRESULT ScriptedWaveOut::beginHeaderCall(Call call, HWAVEOUT device, const WAVEHDR* header,
                                          std::uint32_t size, std::uint32_t length) {
    if (const MMRESULT r = beginDeviceCall(call, device, header, length); r != 0) {
        return r;
    }
    return header == nullptr || size != sizeof(WAVEHDR) ? MMSYSERR_INVALPARAM : MMSYSERR_NOERROR;
}

MMRESULT ScriptedWaveOut::checkDevice(HWAVEOUT device) const {
    return Opened && device == handle() ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

HWAVEOUT ScriptedWaveOut::handle() const {
    // Only compared, never followed.
    return reinterpret_cast<HWAVEOUT>(const_cast<char*>(&DeviceToken));
}

WAVEHDR* ScriptedWaveOut::popPlayed() {
    WAVEHDR* header = QueueHead;
    if (header == nullptr) {
        return nullptr;
    }
    QueueHead = header->lpNext;
    if (QueueHead == nullptr) {
        QueueTail = nullptr;
    }
    header->lpNext = nullptr;
    --Queued;
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    return header;
}

void ScriptedWaveOut::deliver(std::uint32_t message, WAVEHDR* header) const {
    WaveOutProc callback = nullptr;
    std::uintptr_t instance = 0;
    {
        const threads::MutexLock lock(Mutex);
        callback = Callback;
        instance = Instance;
    }
    callback(handle(), message, instance, reinterpret_cast<std::uintptr_t>(header), 0);
}

} // namespace kvadron::audio
