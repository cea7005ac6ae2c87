#include "platform/audio/StreamingWaveOut.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/audio/ThreadStart.h"
#include "platform/audio/WaveOutErrors.h"

namespace kvadron::audio {
namespace {

constexpr std::uint32_t MinRate = 8000;
constexpr std::uint32_t MaxRate = 192000;

// Says which field makes `format` unplayable, or returns false when it is playable.
bool formatFault(const PCMWAVEFORMAT& format, FailureCause& cause) {
    const auto say = [&cause](const char* field, std::uint32_t value) {
        std::snprintf(cause.data(), cause.size(), "%s is %lu", field,
                      static_cast<unsigned long>(value));
        return true;
    };
    if (format.wFormatTag != WAVE_FORMAT_PCM) {
        return say("wFormatTag", format.wFormatTag);
    }
    if (format.nChannels != 1 && format.nChannels != 2) {
        return say("nChannels", format.nChannels);
    }
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) {
        return say("wBitsPerSample", format.wBitsPerSample);
    }
    if (format.nSamplesPerSec < MinRate || format.nSamplesPerSec > MaxRate) {
        return say("nSamplesPerSec", format.nSamplesPerSec);
    }
    const PCMWAVEFORMAT consistent =
        pcmFormat(format.nChannels, format.wBitsPerSample, format.nSamplesPerSec);
    if (format.nBlockAlign != consistent.nBlockAlign) {
        return say("nBlockAlign", format.nBlockAlign);
    }
    if (format.nAvgBytesPerSec != consistent.nAvgBytesPerSec) {
        return say("nAvgBytesPerSec", format.nAvgBytesPerSec);
    }
    return false;
}

bool badHeader(const WAVEHDR* header, std::uint32_t size) {
    return header == nullptr || size != sizeof(WAVEHDR);
}

// One atomic change, so that no thread sees a header neither queued nor done.
void changeFlags(WAVEHDR& header, std::uint32_t clear, std::uint32_t set) {
    std::uint32_t flags = header.dwFlags.load();
    while (!header.dwFlags.compare_exchange_weak(flags, (flags & ~clear) | set)) {
    }
}

} // namespace

void StreamingWaveOut::HeaderList::push(WAVEHDR* header) {
    header->lpNext = nullptr;
    if (Tail == nullptr) {
        Head = header;
    } else {
        Tail->lpNext = header;
    }
    Tail = header;
}

WAVEHDR* StreamingWaveOut::HeaderList::pop() {
    WAVEHDR* header = Head;
    Head = header->lpNext;
    if (Head == nullptr) {
        Tail = nullptr;
    }
    header->lpNext = nullptr;
    return header;
}

void StreamingWaveOut::HeaderList::append(HeaderList& other) {
    if (other.empty()) {
        return;
    }
    if (Tail == nullptr) {
        Head = other.Head;
    } else {
        Tail->lpNext = other.Head;
    }
    Tail = other.Tail;
    other = HeaderList{};
}

StreamingWaveOut::StreamingWaveOut(AudioSink& sink, TextLanguage language,
                                   std::chrono::milliseconds shortestStall)
    : Output(sink), Language(language), ShortestStallTime(shortestStall) {
    // Started here, so that opening allocates nothing; a thread the system refuses now is
    // tried again, and reported, by Open.
    FailureCause ignored{};
    startThread(
        CompletionThread, [this] { deliverCompletions(); }, std::span<char>(ignored));
}

StreamingWaveOut::~StreamingWaveOut() {
    WaveOutProc callback = nullptr;
    std::uintptr_t instance = 0;
    bool wasOpen = false;
    {
        const threads::MutexLock lifecycle(Lifecycle);
        {
            const threads::MutexLock lock(Mutex);
            wasOpen = DeviceOpen;
            DeviceOpen = false;
            callback = Callback;
            instance = Instance;
        }
        if (wasOpen) {
            Output.stop();
        }
        const threads::MutexLock lock(Mutex);
        Returned.append(Queued);
        Quit = true;
    }
    ReturnedOrQuit.notifyOne();
    // The completion thread hands back what is left before it ends; its callbacks may still
    // call the layer, which now refuses them, hence no lock is held here.
    if (CompletionThread.joinable()) {
        CompletionThread.join();
    }
    if (wasOpen) {
        callback(handle(), WOM_CLOSE, instance, 0, 0);
    }
}

HWAVEOUT StreamingWaveOut::handle() {
    // Clients only compare and pass the handle back; it is never dereferenced.
    return reinterpret_cast<HWAVEOUT>(this);
}

bool StreamingWaveOut::isOpen(HWAVEOUT device) {
    return DeviceOpen && device == handle();
}

bool StreamingWaveOut::onCompletionThread() const {
    return std::this_thread::get_id() == CompletionThread.get_id();
}

void StreamingWaveOut::forgetFailure() {
    FailedOpen = MMSYSERR_NOERROR;
    LastFailure[0] = '\0';
}

MMRESULT StreamingWaveOut::startCompletions() {
    if (CompletionThread.joinable()) {
        return MMSYSERR_NOERROR;
    }
    FailureCause cause{};
    if (startThread(
            CompletionThread, [this] { deliverCompletions(); }, "its thread", cause)) {
        return MMSYSERR_NOERROR;
    }
    const threads::MutexLock lock(Mutex);
    FailedOpen = MMSYSERR_NOMEM;
    LastFailure = cause;
    return MMSYSERR_NOMEM;
}

MMRESULT StreamingWaveOut::Open(HWAVEOUT* device, std::uint32_t deviceId,
                                const PCMWAVEFORMAT& format, WaveOutProc callback,
                                std::uintptr_t instance, std::uint32_t flags) {
    if (device == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (deviceId != WAVE_MAPPER && deviceId != 0) {
        return MMSYSERR_BADDEVICEID;
    }
    if (flags != CALLBACK_FUNCTION) {
        return MMSYSERR_INVALFLAG;
    }
    if (callback == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    {
        const threads::MutexLock lifecycle(Lifecycle);
        {
            const threads::MutexLock lock(Mutex);
            if (DeviceOpen) {
                return MMSYSERR_ALLOCATED;
            }
            if (Quit) {
                return MMSYSERR_ERROR; // the layer is being destroyed
            }
            FailureCause cause{};
            if (formatFault(format, cause)) {
                FailedOpen = WAVERR_BADFORMAT;
                LastFailure = cause;
                return WAVERR_BADFORMAT;
            }
            // Nothing pulls yet, so the sink sees this state from its first Take.
            Silence = format.wBitsPerSample == 8 ? 0x80 : 0x00;
            BytesPerSecond = format.nAvgBytesPerSec;
            BlockAlign = format.nBlockAlign;
            BytesTaken = 0;
            TookSinceOpen = false;
        }
        if (const MMRESULT started = startCompletions(); started != MMSYSERR_NOERROR) {
            return started;
        }
        FailureCause cause{};
        const MMRESULT started = Output.start(format, *this, cause);
        const threads::MutexLock lock(Mutex);
        if (started != MMSYSERR_NOERROR) {
            FailedOpen = started;
            LastFailure = cause;
            return started;
        }
        forgetFailure();
        DeviceOpen = true;
        Lost = false;
        ++Opening;
        Callback = callback;
        Instance = instance;
    }
    *device = handle();
    // Outside the layer's locks, so that the callback may use the device.
    callback(handle(), WOM_OPEN, instance, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::checkHeaderCall(HWAVEOUT device, const WAVEHDR* header,
                                           std::uint32_t size) {
    if (!isOpen(device)) {
        return MMSYSERR_INVALHANDLE;
    }
    return badHeader(header, size) ? MMSYSERR_INVALPARAM : MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::PrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
    const threads::MutexLock lock(Mutex);
    if (const MMRESULT r = checkHeaderCall(device, header, size); r != MMSYSERR_NOERROR) {
        return r;
    }
    changeFlags(*header, 0, WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::UnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
    const threads::MutexLock lock(Mutex);
    if (const MMRESULT r = checkHeaderCall(device, header, size); r != MMSYSERR_NOERROR) {
        return r;
    }
    if ((header->dwFlags.load() & WHDR_INQUEUE) != 0) {
        return WAVERR_STILLPLAYING;
    }
    changeFlags(*header, WHDR_PREPARED, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::Write(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
    bool waking = false;
    {
        const threads::MutexLock lock(Mutex);
        if (const MMRESULT r = checkHeaderCall(device, header, size); r != MMSYSERR_NOERROR) {
            return r;
        }
        if (header->lpData == nullptr && header->dwBufferLength > 0) {
            return MMSYSERR_INVALPARAM;
        }
        if (Lost) {
            return MMSYSERR_NODRIVER;
        }
        const std::uint32_t flags = header->dwFlags.load();
        if ((flags & WHDR_PREPARED) == 0) {
            return WAVERR_UNPREPARED;
        }
        if ((flags & WHDR_INQUEUE) != 0) {
            return WAVERR_STILLPLAYING;
        }
        changeFlags(*header, WHDR_DONE, WHDR_INQUEUE);
        header->reserved = 0;
        waking = Queued.empty();
        if (waking) {
            // The sink has had nothing to take until now: its time starts here.
            LastTake = std::chrono::steady_clock::now();
        }
        Queued.push(header);
    }
    if (waking) {
        ReturnedOrQuit.notifyOne(); // the completion thread starts watching
    }
    Output.queued();
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::Reset(HWAVEOUT device) {
    {
        const threads::MutexLock lock(Mutex);
        if (!isOpen(device)) {
            return MMSYSERR_INVALHANDLE;
        }
        if (Queued.empty()) {
            return MMSYSERR_NOERROR;
        }
        // The partly played buffer counts as played; the sink carries on with silence.
        Returned.append(Queued);
    }
    ReturnedOrQuit.notifyOne();
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::Close(HWAVEOUT device) {
    WaveOutProc callback = nullptr;
    std::uintptr_t instance = 0;
    std::uint64_t closing = 0;
    {
        const threads::MutexLock lifecycle(Lifecycle);
        {
            const threads::MutexLock lock(Mutex);
            if (!isOpen(device)) {
                return MMSYSERR_INVALHANDLE;
            }
            if (!Queued.empty() || !Returned.empty()) {
                return WAVERR_STILLPLAYING;
            }
            // From here Write fails, so the queue stays empty while the sink stops.
            DeviceOpen = false;
            callback = Callback;
            instance = Instance;
            closing = Opening;
        }
        Output.stop();
    }
    if (!onCompletionThread()) {
        // A WOM_DONE of this device may still be running, and after Close nothing of the
        // client may run. Waiting outside Lifecycle lets that callback call Close too.
        const threads::MutexLock lock(Mutex);
        while (Delivering == closing) {
            DeliveryEnded.wait(Mutex);
        }
    }
    callback(handle(), WOM_CLOSE, instance, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::GetPosition(HWAVEOUT device, MMTIME* time, std::uint32_t size) {
    const threads::MutexLock lock(Mutex);
    if (!isOpen(device)) {
        return MMSYSERR_INVALHANDLE;
    }
    if (time == nullptr || size != sizeof(MMTIME)) {
        return MMSYSERR_INVALPARAM;
    }
    // Counts wrap at 32 bits, as the system's do.
    if (time->wType == TIME_SAMPLES) {
        time->u.sample = static_cast<std::uint32_t>(BytesTaken / BlockAlign);
    } else {
        time->wType = TIME_BYTES;
        time->u.cb = static_cast<std::uint32_t>(BytesTaken);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::GetErrorText(MMRESULT result, char* text, std::uint32_t size) {
    FailureCause cause{};
    {
        const threads::MutexLock lock(Mutex);
        if (result == FailedOpen) {
            cause = LastFailure;
        }
    }
    return waveOutErrorText(result, std::string_view(cause.data()), text, size, Language);
}

std::size_t StreamingWaveOut::take(std::uint8_t* out, std::size_t bytes) {
    std::size_t copied = 0;
    bool finishedOne = false;
    std::uint8_t silence = 0;
    {
        const threads::MutexLock lock(Mutex);
        silence = Silence;
        if (!Queued.empty()) {
            LastTake = std::chrono::steady_clock::now();
            TookSinceOpen = true;
        }
        while (!Queued.empty() && copied < bytes) {
            WAVEHDR* header = Queued.Head;
            const std::size_t count =
                std::min<std::size_t>(header->dwBufferLength - header->reserved, bytes - copied);
            if (count > 0) {
                std::memcpy(out + copied, header->lpData + header->reserved, count);
            }
            copied += count;
            header->reserved += static_cast<std::uint32_t>(count);
            if (header->reserved == header->dwBufferLength) {
                Returned.push(Queued.pop());
                finishedOne = true;
            }
        }
        BytesTaken += copied;
    }
    if (finishedOne) {
        ReturnedOrQuit.notifyOne();
    }
    std::memset(out + copied, silence, bytes - copied);
    return copied;
}

void StreamingWaveOut::lost() {
    {
        const threads::MutexLock lock(Mutex);
        if (!DeviceOpen || Lost) {
            return;
        }
        Lost = true;
        // Nothing will play them now: they come back as Reset brings them back.
        Returned.append(Queued);
    }
    ReturnedOrQuit.notifyOne();
}

bool StreamingWaveOut::watching() const {
    return DeviceOpen && !Lost && !Queued.empty();
}

std::chrono::steady_clock::duration StreamingWaveOut::stallLimit() const {
    const std::chrono::steady_clock::duration playing =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(Queued.Head->dwBufferLength) /
                                          BytesPerSecond));
    const std::chrono::steady_clock::duration limit =
        std::max<std::chrono::steady_clock::duration>(ShortestStallTime, StalledBuffers * playing);
    // A sound server may take its time to start a stream: before the first take, longer.
    return TookSinceOpen ? limit : StalledBuffers * limit;
}

void StreamingWaveOut::awaitReturns() {
    while (!Quit && Returned.empty()) {
        if (!watching()) {
            ReturnedOrQuit.wait(Mutex);
            continue;
        }
        const auto due = LastTake + stallLimit();
        if (ReturnedOrQuit.waitUntil(Mutex, due) || !watching() ||
            std::chrono::steady_clock::now() < LastTake + stallLimit()) {
            continue;
        }
        // Nothing will take them now: they come back as a lost device's do.
        Lost = true;
        Returned.append(Queued);
        Mutex.unlock();
        Output.stalled();
        Mutex.lock();
    }
}

void StreamingWaveOut::deliverCompletions() {
    threads::MutexLock lock(Mutex);
    for (;;) {
        awaitReturns();
        if (Returned.empty()) {
            return;
        }
        WAVEHDR* header = Returned.pop();
        const WaveOutProc callback = Callback;
        const std::uintptr_t instance = Instance;
        Delivering = Opening;
        lock.unlock();

        changeFlags(*header, WHDR_INQUEUE, WHDR_DONE);
        callback(handle(), WOM_DONE, instance, reinterpret_cast<std::uintptr_t>(header), 0);

        lock.lock();
        Delivering = NoOpen;
        DeliveryEnded.notifyAll();
    }
}

} // namespace kvadron::audio
