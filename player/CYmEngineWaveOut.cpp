// Streaming to the wave-out device: Play, Stop and the completion WaveOutDone. Two buffers
// take turns: while the device plays one, the other waits in its queue; each played buffer
// comes back through WaveOutDone, which refills it and queues it again. A buffer's dwUser is
// its done mark: 0 while it is queued or being refilled, 1 once it is back for good.
#include <chrono>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "player/CYmEngine.h"

namespace kvadron {

namespace {

using namespace audio;

constexpr std::uint32_t HeaderSize = sizeof(WAVEHDR);

// After a reset every buffer comes back within one completion; a device that has not given
// them back by then never will, and Stop must not hang on it.
constexpr std::chrono::seconds BufferReturnTimeout{2};

// A header of Play's, about to be prepared and queued with `bytes` of its buffer.
void setUpHeader(WAVEHDR& header, std::uint8_t* buffer, std::uint32_t bytes) {
    header.lpData = buffer;
    header.dwBufferLength = bytes;
    header.dwFlags = 0;
    header.dwUser = 0;
    header.dwLoops = 0;
}

// A buffer that Play does not queue: the end-of-song test counts it as played, and Stop does
// not wait for it.
void countAsPlayedAndIdle(WAVEHDR& header) {
    header.dwFlags = WHDR_DONE;
    header.dwUser = 1;
}

bool isDone(const WAVEHDR& header) {
    return (header.dwFlags & WHDR_DONE) != 0;
}

} // namespace

class CYmEngine::StopInProgress {
public:
    explicit StopInProgress(CYmEngine& engine) : Engine(engine) {}
    StopInProgress(const StopInProgress&) = delete;
    StopInProgress& operator=(const StopInProgress&) = delete;
    ~StopInProgress() {
        const threads::MutexLock lock(Engine.StreamMutex);
        Engine.Stopping = false;
        Engine.StreamChanged.notifyAll();
    }

private:
    CYmEngine& Engine;
};

PCMWAVEFORMAT CYmEngine::waveFormat() const {
    return pcmFormat(static_cast<std::uint16_t>(Channels), BitsPerSample, SampleRate);
}

void CYmEngine::raiseWaveError(MMRESULT result, std::string_view stepName) {
    std::array<char, MAXERRORLENGTH> text{};
    Wave.GetErrorText(result, text.data(), MAXERRORLENGTH);
    RaiseError(text.data(), stepName);
}

void CYmEngine::raiseStartFailure(MMRESULT result, std::string_view stepName,
                                  std::initializer_list<ReleaseStep> releases) {
    // The failure that ended the start comes first; a release that failed after it follows
    // in the same form, so that neither is lost.
    std::array<char, MAXERRORLENGTH> text{};
    Wave.GetErrorText(result, text.data(), MAXERRORLENGTH);
    std::string message = errorMessage(text.data(), stepName);
    for (const ReleaseStep& release : releases) {
        if (release.Result != MMSYSERR_NOERROR) {
            Wave.GetErrorText(release.Result, text.data(), MAXERRORLENGTH);
            message += "\r\n";
            message += errorMessage(text.data(), release.StepName);
        }
    }
    throw std::runtime_error(message);
}

void CYmEngine::Play() {
    threads::MutexLock lock(StreamMutex);
    waitWhileStopping();
    raisePendingError();
    if (SongLoaded == 0 || Playing == 1) {
        return;
    }
    // A song of a kind the loader does not know has no fill routine: there is nothing to play.
    if (FillBuffer == nullptr) {
        return;
    }
    if (Stranded) {
        // The device is still open from a stop that did not finish; it raises if it fails again.
        lock.unlock();
        Stop();
        lock.lock();
    }
    DeviceLost = 0;
    if (const MMRESULT r =
            Wave.Open(&WaveDevice, WAVE_MAPPER, waveFormat(), WaveOutDone, 0, CALLBACK_FUNCTION);
        r != MMSYSERR_NOERROR) {
        WaveDevice = nullptr;
        raiseWaveError(r, "WaveOutOpen");
    }
    Rewind();
    Playing = 1;

    fillInto(Buffer1.get());
    if (Chip.OutCount == 0) {
        // The song has no sound at all.
        Playing = 0;
        if (const MMRESULT r = closeDevice(); r != MMSYSERR_NOERROR) {
            raiseWaveError(r, "WaveOutClose(Init)");
        }
        return;
    }
    setUpHeader(Header1, Buffer1.get(), Chip.OutCount * bytesPerValue());
    if (const MMRESULT r = Wave.PrepareHeader(WaveDevice, &Header1, HeaderSize);
        r != MMSYSERR_NOERROR) {
        Playing = 0;
        const MMRESULT closed = closeDevice();
        raiseStartFailure(r, "WaveOutPrepareHeaderN1", {{closed, "WaveOutClose(Init1)"}});
    }
    if (const MMRESULT r = Wave.Write(WaveDevice, &Header1, HeaderSize); r != MMSYSERR_NOERROR) {
        Playing = 0;
        const MMRESULT unprepared = Wave.UnprepareHeader(WaveDevice, &Header1, HeaderSize);
        const MMRESULT closed = closeDevice();
        raiseStartFailure(
            r, "WaveOutWriteN1",
            {{unprepared, "WaveOutUnprepareHeader1(Init)"}, {closed, "WaveOutClose(Init2)"}});
    }

    if (SongEnded == 1) {
        // The whole song fitted into Buffer1: Buffer2 counts as played and idle.
        countAsPlayedAndIdle(Header2);
        return;
    }
    fillInto(Buffer2.get());
    setUpHeader(Header2, Buffer2.get(), Chip.OutCount * bytesPerValue());
    if (Chip.OutCount == 0) {
        countAsPlayedAndIdle(Header2);
        return;
    }
    // Should Buffer2 fail to go out, Buffer1 circulates alone until Stop.
    if (const MMRESULT r = Wave.PrepareHeader(WaveDevice, &Header2, HeaderSize);
        r != MMSYSERR_NOERROR) {
        countAsPlayedAndIdle(Header2);
        raiseWaveError(r, "WaveOutPrepareHeaderN2");
    }
    if (const MMRESULT r = Wave.Write(WaveDevice, &Header2, HeaderSize); r != MMSYSERR_NOERROR) {
        countAsPlayedAndIdle(Header2);
        raiseWaveError(r, "WaveOutWriteN2");
    }
}

void CYmEngine::Stop() {
    threads::MutexLock lock(StreamMutex);
    waitWhileStopping();
    raisePendingError();
    if (Playing == 0 && !Stranded) {
        return;
    }
    beginStop();
    lock.unlock();
    const StopInProgress inProgress(*this);
    stopStreaming();
}

void CYmEngine::beginStop() {
    // Before anything else, so that every completion from now on only marks its buffer.
    Playing = 0;
    Stopping = true;
}

void CYmEngine::stopStreaming() {
    {
        // Until the device is closed: a failure below leaves it open, perhaps with the buffers.
        const threads::MutexLock lock(StreamMutex);
        Stranded = true;
    }
    if (const MMRESULT r = Wave.Reset(WaveDevice); r != MMSYSERR_NOERROR) {
        raiseWaveError(r, "WaveOutReset");
    }
    {
        threads::MutexLock lock(StreamMutex);
        const auto bothBack = [this] { return Header1.dwUser == 1 && Header2.dwUser == 1; };
        const auto due = std::chrono::steady_clock::now() + BufferReturnTimeout;
        while (!bothBack()) {
            if (!StreamChanged.waitUntil(StreamMutex, due) && !bothBack()) {
                lock.unlock();
                // The buffers are still queued: the device's own words for that.
                raiseWaveError(WAVERR_STILLPLAYING, "WaveOutReset");
            }
        }
    }
    if (const MMRESULT r = Wave.UnprepareHeader(WaveDevice, &Header1, HeaderSize);
        r != MMSYSERR_NOERROR) {
        raiseWaveError(r, "WaveOutUnprepareHeader1(Stop)");
    }
    if (const MMRESULT r = Wave.UnprepareHeader(WaveDevice, &Header2, HeaderSize);
        r != MMSYSERR_NOERROR) {
        raiseWaveError(r, "WaveOutUnprepareHeader2(Stop)");
    }
    if (const MMRESULT r = closeDevice(); r != MMSYSERR_NOERROR) {
        raiseWaveError(r, "WaveOutClose(Stop)");
    }
    const threads::MutexLock lock(StreamMutex);
    Stranded = false;
}

bool CYmEngine::stillHeldByDevice() {
    const threads::MutexLock lock(StreamMutex);
    return Stranded;
}

MMRESULT CYmEngine::closeDevice() {
    const MMRESULT result = Wave.Close(WaveDevice);
    if (result == MMSYSERR_NOERROR) {
        WaveDevice = nullptr;
    }
    return result;
}

void CYmEngine::waitWhileStopping() {
    while (Stopping) {
        StreamChanged.wait(StreamMutex);
    }
}

void CYmEngine::raisePendingError() {
    if (PendingError[0] == '\0') {
        return;
    }
    std::string message(PendingError.data());
    PendingError.fill('\0');
    throw std::runtime_error(message);
}

void CYmEngine::WaveOutDone(HWAVEOUT /*device*/, std::uint32_t message, std::uintptr_t /*instance*/,
                            std::uintptr_t param1, std::uintptr_t /*param2*/) {
    // The open and close notices change nothing.
    if (message != WOM_DONE) {
        return;
    }
    CYmEngine* engine = ActiveEngine;
    if (engine == nullptr || param1 == 0) {
        return;
    }
    engine->bufferDone(*reinterpret_cast<WAVEHDR*>(param1));
}

void CYmEngine::bufferDone(WAVEHDR& header) {
    if (&header != &Header1 && &header != &Header2) {
        return;
    }
    // Waits while Play still fills Buffer2.
    threads::MutexLock lock(StreamMutex);
    if (header.dwUser == 1) {
        return;
    }
    if (Playing == 0) {
        // Stop is collecting its buffers.
        markIdle(header);
        return;
    }
    if (SongEnded == 0) {
        if (!refillAndQueue(header) && otherHeader(header).dwUser == 1) {
            // Neither buffer circulates: the device takes none (it was lost). Nothing will
            // come back to end the stream, so it ends here.
            DeviceLost = 1;
            beginStop();
            lock.unlock();
            stopFromCompletion();
        }
        return;
    }
    if (isDone(Header1) && isDone(Header2)) {
        // The last buffer of a song that does not loop has played: stop as Stop would.
        markIdle(Header1);
        markIdle(Header2);
        beginStop();
        lock.unlock();
        stopFromCompletion();
        return;
    }
    for (WAVEHDR* h : {&Header1, &Header2}) {
        if (isDone(*h)) {
            markIdle(*h);
        }
    }
}

bool CYmEngine::refillAndQueue(WAVEHDR& header) {
    const std::uint32_t values = fillInto(&header == &Header1 ? Buffer1.get() : Buffer2.get());
    if (values == 0) {
        // The song ended exactly where the previous buffer did.
        markIdle(header);
        return true;
    }
    // The header stays prepared from Play; only its length changes.
    header.dwBufferLength = values * bytesPerValue();
    if (Wave.Write(WaveDevice, &header, HeaderSize) != MMSYSERR_NOERROR) {
        // Nobody to tell on this thread: the buffer drops out, and Stop does not wait for it.
        markIdle(header);
        return false;
    }
    return true;
}

WAVEHDR& CYmEngine::otherHeader(const WAVEHDR& header) {
    return &header == &Header1 ? Header2 : Header1;
}

void CYmEngine::markIdle(WAVEHDR& header) {
    header.dwUser = 1;
    StreamChanged.notifyAll();
}

void CYmEngine::stopFromCompletion() {
    const StopInProgress inProgress(*this);
    try {
        stopStreaming();
    } catch (const std::exception& error) {
        // No caller on this thread: keep the message for the window thread's next call.
        const threads::MutexLock lock(StreamMutex);
        std::strncpy(PendingError.data(), error.what(), PendingError.size() - 1);
    }
}

} // namespace kvadron
