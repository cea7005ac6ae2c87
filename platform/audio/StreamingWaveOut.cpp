#include "platform/audio/StreamingWaveOut.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/audio/WaveOutErrors.h"

namespace kvadron::audio {
namespace {

constexpr std::uint32_t kMinRate = 8000;
constexpr std::uint32_t kMaxRate = 192000;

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
    if (format.nSamplesPerSec < kMinRate || format.nSamplesPerSec > kMaxRate) {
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
    if (tail == nullptr) {
        head = header;
    } else {
        tail->lpNext = header;
    }
    tail = header;
}

WAVEHDR* StreamingWaveOut::HeaderList::pop() {
    WAVEHDR* header = head;
    head = header->lpNext;
    if (head == nullptr) {
        tail = nullptr;
    }
    header->lpNext = nullptr;
    return header;
}

void StreamingWaveOut::HeaderList::append(HeaderList& other) {
    if (other.empty()) {
        return;
    }
    if (tail == nullptr) {
        head = other.head;
    } else {
        tail->lpNext = other.head;
    }
    tail = other.tail;
    other = HeaderList{};
}

StreamingWaveOut::StreamingWaveOut(AudioSink& sink, TextLanguage language)
    : sink_(sink), language_(language), completionThread_([this] { deliverCompletions(); }) {}

StreamingWaveOut::~StreamingWaveOut() {
    WaveOutProc callback = nullptr;
    std::uintptr_t instance = 0;
    bool wasOpen = false;
    {
        const std::lock_guard lifecycle(lifecycle_);
        {
            const std::lock_guard lock(mutex_);
            wasOpen = open_;
            open_ = false;
            callback = callback_;
            instance = instance_;
        }
        if (wasOpen) {
            sink_.Stop();
        }
        const std::lock_guard lock(mutex_);
        returned_.append(queued_);
        quit_ = true;
    }
    returnedOrQuit_.notify_one();
    // The completion thread hands back what is left before it ends; its callbacks may still
    // call the layer, which now refuses them, hence no lock is held here.
    completionThread_.join();
    if (wasOpen) {
        callback(handle(), WOM_CLOSE, instance, 0, 0);
    }
}

HWAVEOUT StreamingWaveOut::handle() {
    // Clients only compare and pass the handle back; it is never dereferenced.
    return reinterpret_cast<HWAVEOUT>(this);
}

bool StreamingWaveOut::isOpen(HWAVEOUT device) {
    return open_ && device == handle();
}

bool StreamingWaveOut::onCompletionThread() const {
    return std::this_thread::get_id() == completionThread_.get_id();
}

void StreamingWaveOut::forgetFailure() {
    failedOpen_ = MMSYSERR_NOERROR;
    failureCause_[0] = '\0';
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
        const std::lock_guard lifecycle(lifecycle_);
        {
            const std::lock_guard lock(mutex_);
            if (open_) {
                return MMSYSERR_ALLOCATED;
            }
            if (quit_) {
                return MMSYSERR_ERROR; // the layer is being destroyed
            }
            FailureCause cause{};
            if (formatFault(format, cause)) {
                failedOpen_ = WAVERR_BADFORMAT;
                failureCause_ = cause;
                return WAVERR_BADFORMAT;
            }
            // Nothing pulls yet, so the sink sees this state from its first Take.
            silence_ = format.wBitsPerSample == 8 ? 0x80 : 0x00;
        }
        FailureCause cause{};
        const MMRESULT started = sink_.Start(format, *this, cause);
        const std::lock_guard lock(mutex_);
        if (started != MMSYSERR_NOERROR) {
            failedOpen_ = started;
            failureCause_ = cause;
            return started;
        }
        forgetFailure();
        open_ = true;
        lost_ = false;
        ++opening_;
        callback_ = callback;
        instance_ = instance;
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
    const std::lock_guard lock(mutex_);
    if (const MMRESULT r = checkHeaderCall(device, header, size); r != MMSYSERR_NOERROR) {
        return r;
    }
    changeFlags(*header, 0, WHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::UnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) {
    const std::lock_guard lock(mutex_);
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
    {
        const std::lock_guard lock(mutex_);
        if (const MMRESULT r = checkHeaderCall(device, header, size); r != MMSYSERR_NOERROR) {
            return r;
        }
        if (header->lpData == nullptr && header->dwBufferLength > 0) {
            return MMSYSERR_INVALPARAM;
        }
        if (lost_) {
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
        queued_.push(header);
    }
    sink_.Queued();
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::Reset(HWAVEOUT device) {
    {
        const std::lock_guard lock(mutex_);
        if (!isOpen(device)) {
            return MMSYSERR_INVALHANDLE;
        }
        if (queued_.empty()) {
            return MMSYSERR_NOERROR;
        }
        // The partly played buffer counts as played; the sink carries on with silence.
        returned_.append(queued_);
    }
    returnedOrQuit_.notify_one();
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::Close(HWAVEOUT device) {
    WaveOutProc callback = nullptr;
    std::uintptr_t instance = 0;
    std::uint64_t closing = 0;
    {
        const std::lock_guard lifecycle(lifecycle_);
        {
            const std::lock_guard lock(mutex_);
            if (!isOpen(device)) {
                return MMSYSERR_INVALHANDLE;
            }
            if (!queued_.empty() || !returned_.empty()) {
                return WAVERR_STILLPLAYING;
            }
            // From here Write fails, so the queue stays empty while the sink stops.
            open_ = false;
            callback = callback_;
            instance = instance_;
            closing = opening_;
        }
        sink_.Stop();
    }
    if (!onCompletionThread()) {
        // A WOM_DONE of this device may still be running, and after Close nothing of the
        // client may run. Waiting outside lifecycle_ lets that callback call Close too.
        std::unique_lock lock(mutex_);
        deliveryEnded_.wait(lock, [this, closing] { return delivering_ != closing; });
    }
    callback(handle(), WOM_CLOSE, instance, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT StreamingWaveOut::GetErrorText(MMRESULT result, char* text, std::uint32_t size) {
    FailureCause cause{};
    {
        const std::lock_guard lock(mutex_);
        if (result == failedOpen_) {
            cause = failureCause_;
        }
    }
    return WaveOutErrorText(result, std::string_view(cause.data()), text, size, language_);
}

std::size_t StreamingWaveOut::Take(std::uint8_t* out, std::size_t bytes) {
    std::size_t copied = 0;
    bool finishedOne = false;
    std::uint8_t silence = 0;
    {
        const std::lock_guard lock(mutex_);
        silence = silence_;
        while (!queued_.empty() && copied < bytes) {
            WAVEHDR* header = queued_.head;
            const std::size_t count =
                std::min<std::size_t>(header->dwBufferLength - header->reserved, bytes - copied);
            if (count > 0) {
                std::memcpy(out + copied, header->lpData + header->reserved, count);
            }
            copied += count;
            header->reserved += static_cast<std::uint32_t>(count);
            if (header->reserved == header->dwBufferLength) {
                returned_.push(queued_.pop());
                finishedOne = true;
            }
        }
    }
    if (finishedOne) {
        returnedOrQuit_.notify_one();
    }
    std::memset(out + copied, silence, bytes - copied);
    return copied;
}

void StreamingWaveOut::Lost() {
    {
        const std::lock_guard lock(mutex_);
        if (!open_ || lost_) {
            return;
        }
        lost_ = true;
        // Nothing will play them now: they come back as Reset brings them back.
        returned_.append(queued_);
    }
    returnedOrQuit_.notify_one();
}

void StreamingWaveOut::deliverCompletions() {
    std::unique_lock lock(mutex_);
    for (;;) {
        returnedOrQuit_.wait(lock, [this] { return quit_ || !returned_.empty(); });
        if (returned_.empty()) {
            return;
        }
        WAVEHDR* header = returned_.pop();
        const WaveOutProc callback = callback_;
        const std::uintptr_t instance = instance_;
        delivering_ = opening_;
        lock.unlock();

        changeFlags(*header, WHDR_INQUEUE, WHDR_DONE);
        callback(handle(), WOM_DONE, instance, reinterpret_cast<std::uintptr_t>(header), 0);

        lock.lock();
        delivering_ = kNone;
        deliveryEnded_.notify_all();
    }
}

} // namespace kvadron::audio
