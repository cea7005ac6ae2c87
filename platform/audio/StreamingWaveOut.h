// The shared core of wave-out devices that pull samples at their own pace: the header queue,
// the completion thread and every WaveOut call, for one open device at a time. What makes a
// device is its sink: something that plays a format and pulls bytes from the core.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "platform/audio/WaveOut.h"
#include "platform/audio/WaveOutErrors.h"
#include "platform/threads/Mutex.h"

namespace kvadron::audio {

// Where a sink gets its bytes.
class SampleSource {
public:
    // Copies up to `bytes` bytes of the queued buffers into `out`, in queue order, and fills
    // the rest with silence. Returns how many bytes came from buffers. Holds the core's lock
    // only while copying and never runs a client callback, so a sound library may call it
    // with its own locks held.
    virtual std::size_t take(std::uint8_t* out, std::size_t bytes) = 0;
    // The device has stopped working: every queued buffer goes back as played, and Writes fail
    // until the next Open. Safe to call where take is; takes no other action of the sink's.
    virtual void lost() = 0;

protected:
    ~SampleSource() = default;
};

// An output that plays one format and pulls its samples from a SampleSource. The core calls
// start and stop one at a time, never with its lock held.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // Starts pulling from `source` (already validated format). On failure returns the code
    // and writes the library's reason into `cause`.
    virtual MMRESULT start(const PCMWAVEFORMAT& format, SampleSource& source,
                           FailureCause& cause) = 0;
    // Stops; once it returns the sink never calls take again.
    virtual void stop() = 0;
    // A buffer has been queued (for sinks that sleep while there is nothing to take).
    virtual void queued() {}
    // The core has given the device up as lost: it took nothing while buffers were queued, for
    // several buffers' playing time. The next Start must not reuse whatever it holds open.
    // Comes on the core's completion thread while started, and may come beside stop: it only
    // marks.
    virtual void stalled() {}
};

// The core notices a sink that has stopped taking samples (a sound library whose thread waits
// for a server that has gone, and never says so): while buffers are queued, StalledBuffers times
// the playing time of the first of them, and at least the shortest stall given, without a
// take makes the device lost, as a sink's own report of a loss would. Until its first take
// after an Open a sink has StalledBuffers times as long, for a server to start the stream.
class StreamingWaveOut : public WaveOut, private SampleSource {
public:
    static constexpr int StalledBuffers = 4;
    static constexpr std::chrono::milliseconds ShortestStall{1000};

    // `sink` must outlive the core: owners declare their sink before their core. Error texts
    // come in `language`. A completion thread that the system refuses to start makes every Open
    // try again, and fail with MMSYSERR_NOMEM, saying so, while it is refused.
    explicit StreamingWaveOut(AudioSink& sink, TextLanguage language = TextLanguage::English,
                              std::chrono::milliseconds shortestStall = ShortestStall);
    // Closes a device left open (its queued buffers come back first) and ends the
    // completion thread. Not to be called from a callback.
    ~StreamingWaveOut() override;
    StreamingWaveOut(const StreamingWaveOut&) = delete;
    StreamingWaveOut& operator=(const StreamingWaveOut&) = delete;

    MMRESULT Open(HWAVEOUT* device, std::uint32_t deviceId, const PCMWAVEFORMAT& format,
                  WaveOutProc callback, std::uintptr_t instance, std::uint32_t flags) override;
    MMRESULT PrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override;
    MMRESULT UnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override;
    MMRESULT Write(HWAVEOUT device, WAVEHDR* header, std::uint32_t size) override;
    MMRESULT Reset(HWAVEOUT device) override;
    MMRESULT Close(HWAVEOUT device) override;
    // The samples or bytes taken from buffers since Open.
    MMRESULT GetPosition(HWAVEOUT device, MMTIME* time, std::uint32_t size) override;
    MMRESULT GetErrorText(MMRESULT result, char* text, std::uint32_t size) override;

private:
    // A singly linked list of headers through WAVEHDR::lpNext.
    struct HeaderList {
        WAVEHDR* Head = nullptr;
        WAVEHDR* Tail = nullptr;

        bool empty() const { return Head == nullptr; }
        void push(WAVEHDR* header);
        WAVEHDR* pop();
        void append(HeaderList& other);
    };

    std::size_t take(std::uint8_t* out, std::size_t bytes) EXCLUDES(Mutex) override;
    void lost() EXCLUDES(Mutex) override;

    HWAVEOUT handle();
    bool isOpen(HWAVEOUT device) REQUIRES(Mutex);
    // The checks of every call that passes a header.
    MMRESULT checkHeaderCall(HWAVEOUT device, const WAVEHDR* header, std::uint32_t size)
        REQUIRES(Mutex);
    void forgetFailure() REQUIRES(Mutex);
    // Starts the completion thread unless it runs.
    MMRESULT startCompletions() REQUIRES(Lifecycle) EXCLUDES(Mutex);
    void deliverCompletions() EXCLUDES(Mutex);
    // Waits until buffers have come back or the core quits, and gives up a sink that stalls
    // meanwhile; lets Mutex go while it tells the sink.
    void awaitReturns() REQUIRES(Mutex);
    // Buffers wait for a sink that should be taking them.
    bool watching() const REQUIRES(Mutex);
    // How long a watched sink may take nothing.
    std::chrono::steady_clock::duration stallLimit() const REQUIRES(Mutex);
    bool onCompletionThread() const;

    AudioSink& Output;
    const TextLanguage Language;
    const std::chrono::milliseconds ShortestStallTime;

    // Serialises Open, Close and the destructor, so that a sink is started and stopped by
    // one thread at a time whichever threads the client uses.
    threads::Mutex Lifecycle;

    threads::Mutex Mutex;
    threads::CondVar ReturnedOrQuit; // the completion thread waits on it
    threads::CondVar DeliveryEnded;  // Close waits on it
    static constexpr std::uint64_t NoOpen = 0;
    bool DeviceOpen GUARDED_BY(Mutex) = false;
    bool Lost GUARDED_BY(Mutex) = false; // the open device stopped working
    bool Quit GUARDED_BY(Mutex) = false;
    // Counts Opens, so that Close knows its own device.
    std::uint64_t Opening GUARDED_BY(Mutex) = NoOpen;
    // The Open whose WOM_DONE is running, if any.
    std::uint64_t Delivering GUARDED_BY(Mutex) = NoOpen;
    WaveOutProc Callback GUARDED_BY(Mutex) = nullptr;
    std::uintptr_t Instance GUARDED_BY(Mutex) = 0;
    std::uint8_t Silence GUARDED_BY(Mutex) = 0;
    std::uint32_t BytesPerSecond GUARDED_BY(Mutex) = 0; // of the open device's format
    std::uint16_t BlockAlign GUARDED_BY(Mutex) = 0;
    std::uint64_t BytesTaken GUARDED_BY(Mutex) = 0; // from buffers, since Open
    bool TookSinceOpen GUARDED_BY(Mutex) = false;
    // The last take, or the Write that gave a waiting sink something to take again.
    std::chrono::steady_clock::time_point LastTake GUARDED_BY(Mutex);
    HeaderList Queued GUARDED_BY(Mutex);
    HeaderList Returned GUARDED_BY(Mutex);
    MMRESULT FailedOpen GUARDED_BY(Mutex) = MMSYSERR_NOERROR;
    FailureCause LastFailure GUARDED_BY(Mutex){};

    // Last, so that it starts after everything it uses and stops before it goes.
    std::thread CompletionThread;
};

// Holds a device's sink, so that it is made before the core that pulls from it and goes after.
template <typename Sink> class SinkHolder {
protected:
    Sink HeldSink;
};

// A wave-out device: the core over a sink of the given kind.
template <typename Sink> class SinkWaveOut : private SinkHolder<Sink>, public StreamingWaveOut {
public:
    explicit SinkWaveOut(TextLanguage language = TextLanguage::English)
        : StreamingWaveOut(this->HeldSink, language) {}

protected:
    const Sink& sink() const { return this->HeldSink; }
};

} // namespace kvadron::audio
