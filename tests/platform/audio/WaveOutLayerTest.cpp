// The completion order that clients rely on, on both devices that pull at their own pace:
// the instant device and SDL's real-time dummy driver.
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WaveOutTestSupport.h"
#include "platform/audio/InstantWaveOut.h"
#include "platform/audio/SdlWaveOut.h"

namespace kvadron::audio {
namespace {

using testing::ClientBuffer;
using testing::Gate;
using testing::pcm;
using testing::Recorder;
using testing::returned;

// One parameter of the suite. Make is a plain function pointer, so captureless lambdas can fill
// it, and it builds a fresh layer on each call.
struct Backend {
    const char* Name;
    std::unique_ptr<WaveOut> (*Make)();
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter through it; without
// it a failure would show the struct as raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.Name;
}

const Backend BackendKinds[] = {
    {"Instant", [] { return std::unique_ptr<WaveOut>(std::make_unique<InstantWaveOut>()); }},
    {"SdlDummy",
     [] {
         // Has to come before the layer's first Open, when SDL reads the variable. It is set for
         // the whole process, not just for this layer.
         testing::useSdlDriver("dummy");
         return std::unique_ptr<WaveOut>(std::make_unique<SdlWaveOut>());
     }},
};

// GoogleTest builds a new fixture for each test, so a layer, its handle and its recorded messages
// are not carried over from one test to the next.
class WaveOutLayer : public ::testing::TestWithParam<Backend> {
protected:
    static constexpr std::uint32_t HeaderBytes = sizeof(WAVEHDR);
    // Longer than any test lasts, so that SDL is still playing such a buffer when it ends.
    static constexpr std::size_t TenSeconds = 10 * 48000 * 4;

    // On success Device holds the handle that the other helpers pass on, and WOM_OPEN has gone to
    // Listener along with later messages.
    MMRESULT openDevice(const PCMWAVEFORMAT& format = testing::Stereo16) {
        return testing::openRecorded(*Layer, Device, Listener, format);
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void prepare(ClientBuffer& buffer) {
        ASSERT_EQ(Layer->PrepareHeader(Device, &buffer.Header, HeaderBytes), MMSYSERR_NOERROR);
    }
    // For tests where only the test thread writes, so the queue order is the order of the calls.
    // Where callbacks write too, writeInOrder keeps the record.
    void queue(ClientBuffer& buffer) {
        prepare(buffer);
        ASSERT_EQ(Layer->Write(Device, &buffer.Header, HeaderBytes), MMSYSERR_NOERROR);
    }
    // Call once the buffers are back, since a header still in the queue gives WAVERR_STILLPLAYING.
    // Unpreparing comes first because Close makes the handle invalid.
    void unprepareAndClose(std::vector<ClientBuffer*> buffers) {
        for (ClientBuffer* buffer : buffers) {
            EXPECT_EQ(Layer->UnprepareHeader(Device, &buffer->Header, HeaderBytes),
                      MMSYSERR_NOERROR);
        }
        EXPECT_EQ(Layer->Close(Device), MMSYSERR_NOERROR);
    }
    // Writes, and notes the order in which buffers enter the queue (the order they must come
    // back in) in the same step, whichever thread writes. Counted before the Write, so that
    // once as many have come back none is out or being queued.
    void writeInOrder(HWAVEOUT to, WAVEHDR& header) {
        ++Queued;
        // Held over both the Write and the push_back. Otherwise the test thread could write a, the
        // completion thread write b and note it first, and Written would say b, a for a queue of
        // a, b.
        const std::lock_guard lock(WritesMutex);
        EXPECT_EQ(Layer->Write(to, &header, HeaderBytes), MMSYSERR_NOERROR);
        Written.push_back(&header);
    }
    // Returns a copy made under the lock, because the completion thread may be appending through
    // writeInOrder.
    std::vector<WAVEHDR*> written() {
        const std::lock_guard lock(WritesMutex);
        return Written;
    }
    std::string errorText(MMRESULT result) {
        // Starts as zeros, so a call that writes nothing gives an empty string rather than stray
        // bytes.
        std::array<char, MAXERRORLENGTH> text{};
        Layer->GetErrorText(result, text.data(), MAXERRORLENGTH);
        return text.data();
    }

    // These outlive the layer, whose destructor may still call back.
    Recorder Listener;
    // Raised by the test thread and by callbacks, and read inside the Recorder's wait, which holds
    // a different mutex from WritesMutex; hence atomic.
    std::atomic<std::size_t> Queued{0};
    std::mutex WritesMutex;
    std::vector<WAVEHDR*> Written;
    // Members are destroyed in reverse order, so the layer goes before the Recorder and the write
    // log declared above it. Keep it below them.
    std::unique_ptr<WaveOut> Layer = GetParam().Make();
    HWAVEOUT Device = nullptr;
};

TEST_P(WaveOutLayer, ReturnsEachBufferOnceInQueueOrderOnAnotherThread) {
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    // Held by pointer because the layer and the Recorder refer to headers by address, which must
    // not move when the vector grows.
    std::vector<std::unique_ptr<ClientBuffer>> buffers;
    // Includes an empty buffer and one of 2 bytes, half of a 4-byte Stereo16 frame, so neither an
    // empty nor a partial frame may stall the queue or change its order.
    for (std::size_t size : {4096u, 100u, 0u, 2u, 9000u}) {
        buffers.push_back(std::make_unique<ClientBuffer>(size, std::uint8_t{7}));
        queue(*buffers.back());
    }
    ASSERT_TRUE(Listener.waitForDone(buffers.size()));

    std::vector<WAVEHDR*> expected;
    for (const auto& buffer : buffers) {
        expected.push_back(&buffer->Header);
        EXPECT_TRUE(returned(buffer->Header));
        // For a buffer that was played, not reset, reserved ends up as the number of bytes the
        // device took.
        EXPECT_EQ(buffer->Header.reserved, buffer->Header.dwBufferLength);
    }
    // Comparing whole lists catches a buffer returned twice or out of turn, which the count in
    // waitForDone alone would let through.
    EXPECT_EQ(Listener.doneHeaders(), expected);
    for (const Recorder::Message& message : Listener.messages()) {
        if (message.Message == WOM_DONE) {
            EXPECT_NE(message.Thread, std::this_thread::get_id());
        } else {
            EXPECT_EQ(message.Thread, std::this_thread::get_id()) << "WOM_OPEN on the opener";
        }
    }
    std::vector<ClientBuffer*> all;
    for (const auto& buffer : buffers) {
        all.push_back(buffer.get());
    }
    unprepareAndClose(all);
}

TEST_P(WaveOutLayer, KeepsTwoBuffersCirculatingWhenTheCallbackQueuesAgain) {
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    ClientBuffer a(1024), b(1024);
    std::atomic<bool> stop{false};
    // Set before the first Write, because the completion thread reads OnDone without a lock.
    Listener.OnDone = [&](HWAVEOUT from, WAVEHDR& header) {
        if (!stop) {
            writeInOrder(from, header);
        }
    };
    prepare(a);
    prepare(b);
    writeInOrder(Device, a.Header);
    writeInOrder(Device, b.Header);
    // Six returns of one buffer mean its first Write and at least five more from the callback.
    ASSERT_TRUE(Listener.waitForDoneOf(a.Header, 6));
    ASSERT_TRUE(Listener.waitForDoneOf(b.Header, 6));
    stop = true;
    // A callback that read stop as false may still be writing. It raises Queued before its own
    // WOM_DONE is recorded, so the counts can't meet too early: with 12 queued and 10 back, one
    // more requeue makes 13 and 11, and the last two returns make 13 and 13.
    ASSERT_TRUE(Listener.waitForDoneToReach(Queued));
    EXPECT_EQ(Listener.doneHeaders(), written());
    unprepareAndClose({&a, &b});
}

TEST_P(WaveOutLayer, KeepsQueueOrderWhileTheWindowThreadResetsCirculatingBuffers) {
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    ClientBuffer a(1024), b(1024), c(1024);
    std::atomic<bool> stop{false};
    Listener.OnDone = [&](HWAVEOUT from, WAVEHDR& header) {
        if (!stop) {
            writeInOrder(from, header);
        }
    };
    for (ClientBuffer* buffer : {&a, &b, &c}) {
        prepare(*buffer);
        writeInOrder(Device, buffer->Header);
    }
    // Repeats so that Reset meets the callback's Write at many different moments; the yield gives
    // the completion thread a chance to requeue between resets.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(Layer->Reset(Device), MMSYSERR_NOERROR);
        std::this_thread::yield();
    }
    stop = true;
    ASSERT_TRUE(Listener.waitForDoneToReach(Queued));

    // Buffers cut short by Reset and buffers played to the end must share one order, the one in
    // which they were written.
    EXPECT_EQ(Listener.doneHeaders(), written());
    unprepareAndClose({&a, &b, &c});
}

TEST_P(WaveOutLayer, ResetFromTheWindowThreadReturnsEverythingAndTheDevicePlaysOn) {
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    // Played in real time these need 30 seconds, more than the 20 that waitForDone allows, so on
    // the dummy driver only Reset can bring them back in time.
    ClientBuffer first(TenSeconds), second(TenSeconds), third(TenSeconds);
    queue(first);
    queue(second);
    queue(third);
    EXPECT_EQ(Layer->Reset(Device), MMSYSERR_NOERROR);
    ASSERT_TRUE(Listener.waitForDone(3));
    EXPECT_EQ(Listener.doneHeaders(),
              (std::vector<WAVEHDR*>{&first.Header, &second.Header, &third.Header}));

    ClientBuffer after(16);
    queue(after);
    ASSERT_TRUE(Listener.waitForDone(4));
    EXPECT_EQ(after.Header.reserved, 16u) << "taken by the device, not reset";
    unprepareAndClose({&first, &second, &third, &after});
}

TEST_P(WaveOutLayer, ResetUnprepareAndCloseFromInsideTheCallbackFinish) {
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    ClientBuffer shortOne(64), longOne(TenSeconds), another(TenSeconds);
    std::vector<MMRESULT> closes; // only the completion thread touches it until WOM_CLOSE
    Gate allQueued;               // a fast device would return the first before the others
    // Each callback resets, unprepares its own header and tries to close, all on the completion
    // thread. The layer must not wait there for that thread to finish, or it would wait for
    // itself.
    Listener.OnDone = [&](HWAVEOUT from, WAVEHDR& header) {
        allQueued.wait();
        EXPECT_EQ(Layer->Reset(from), MMSYSERR_NOERROR);
        EXPECT_EQ(Layer->UnprepareHeader(from, &header, HeaderBytes), MMSYSERR_NOERROR);
        closes.push_back(Layer->Close(from));
    };
    queue(shortOne);
    queue(longOne);
    queue(another);
    // The gate stays open from here on, so later callbacks pass through wait at once.
    allQueued.Open();

    // The last WOM_DONE is recorded after its callback, so after Close in it has returned.
    ASSERT_TRUE(Listener.waitForDone(3));
    // Close counts the buffers whose WOM_DONE is still to come, but not the one being returned:
    // two are left in the first callback, one in the second, none in the third, where it succeeds.
    EXPECT_EQ(closes,
              (std::vector<MMRESULT>{WAVERR_STILLPLAYING, WAVERR_STILLPLAYING, MMSYSERR_NOERROR}));
    // WOM_CLOSE came from inside the last WOM_DONE, hence on the completion thread.
    const auto messages = Listener.messages();
    // One WOM_OPEN, three WOM_DONE and one WOM_CLOSE. The order is open, done, done, close, done,
    // since the last WOM_DONE is recorded only after its callback has closed the device; hence
    // index 3 below.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[3].Message, WOM_CLOSE);
    EXPECT_NE(messages[3].Thread, std::this_thread::get_id());
    EXPECT_EQ(Layer->Write(Device, &shortOne.Header, HeaderBytes), MMSYSERR_INVALHANDLE);

    // The layer opens again once closed from its completion thread.
    Listener.OnDone = nullptr;
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    EXPECT_EQ(Layer->Close(Device), MMSYSERR_NOERROR);
}

TEST_P(WaveOutLayer, CloseRefusesWhileABufferIsQueuedOrNotYetReturned) {
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    Gate gate;
    // Holds the completion thread inside the first WOM_DONE, so the second buffer can't come back
    // while the checks below run.
    Listener.OnDone = [&](HWAVEOUT, WAVEHDR&) { gate.wait(); };
    ClientBuffer first(256), second(256);
    queue(first);
    queue(second);
    ASSERT_TRUE(gate.waitUntilSomeoneWaits()); // the first WOM_DONE is held back

    // These calls come from the test thread while a callback is blocked. A layer that kept a lock
    // they need during the callback would hang here.
    EXPECT_EQ(Layer->Close(Device), WAVERR_STILLPLAYING);
    EXPECT_EQ(Layer->UnprepareHeader(Device, &second.Header, HeaderBytes), WAVERR_STILLPLAYING);
    EXPECT_EQ(Layer->Write(Device, &second.Header, HeaderBytes), WAVERR_STILLPLAYING);
    gate.Open();
    ASSERT_TRUE(Listener.waitForDone(2));
    unprepareAndClose({&first, &second});
}

TEST_P(WaveOutLayer, RefusesBadHeadersAndHandles) {
    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    ClientBuffer buffer(64);
    WAVEHDR* const none = nullptr;
    // A non-null value that no Open gave out, to show that handles are compared and not just
    // tested for null.
    HWAVEOUT const stranger = reinterpret_cast<HWAVEOUT>(&buffer);
    // The handle, header and size are all good here; only the missing PrepareHeader makes Write
    // fail.
    EXPECT_EQ(Layer->Write(Device, &buffer.Header, HeaderBytes), WAVERR_UNPREPARED);

    struct Case {
        HWAVEOUT Device;
        WAVEHDR* Header;
        std::uint32_t Size;
        MMRESULT Expected;
    };
    // Each row spoils one argument and leaves the others good, so the expected code can come only
    // from that argument. The three calls must agree on it.
    for (const Case& bad : {Case{Device, none, HeaderBytes, MMSYSERR_INVALPARAM},
                            Case{Device, &buffer.Header, HeaderBytes - 1, MMSYSERR_INVALPARAM},
                            Case{stranger, &buffer.Header, HeaderBytes, MMSYSERR_INVALHANDLE},
                            Case{nullptr, &buffer.Header, HeaderBytes, MMSYSERR_INVALHANDLE}}) {
        EXPECT_EQ(Layer->PrepareHeader(bad.Device, bad.Header, bad.Size), bad.Expected);
        EXPECT_EQ(Layer->Write(bad.Device, bad.Header, bad.Size), bad.Expected);
        EXPECT_EQ(Layer->UnprepareHeader(bad.Device, bad.Header, bad.Size), bad.Expected);
    }
    // Neither the refused Write nor the failed PrepareHeader calls may leave a prepared or queued
    // mark behind.
    EXPECT_EQ(buffer.Header.dwFlags.load(), 0u) << "failed calls change nothing";
    EXPECT_EQ(Layer->Reset(stranger), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(Layer->Close(stranger), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(Layer->UnprepareHeader(Device, &buffer.Header, HeaderBytes), MMSYSERR_NOERROR)
        << "a header never prepared";
    EXPECT_EQ(Layer->Close(Device), MMSYSERR_NOERROR);
}

TEST_P(WaveOutLayer, RefusesBadOpens) {
    struct Case {
        std::uint32_t DeviceId;
        WaveOutProc Callback;
        std::uint32_t Flags;
        MMRESULT Expected;
    };
    // A callback without CALLBACK_FUNCTION is a flag error, while CALLBACK_FUNCTION without a
    // callback is a parameter error.
    for (const Case& bad : {Case{1, &Recorder::callback, CALLBACK_FUNCTION, MMSYSERR_BADDEVICEID},
                            Case{WAVE_MAPPER, &Recorder::callback, 0, MMSYSERR_INVALFLAG},
                            Case{0, &Recorder::callback, 0x00050000u, MMSYSERR_INVALFLAG},
                            Case{WAVE_MAPPER, nullptr, CALLBACK_FUNCTION, MMSYSERR_INVALPARAM}}) {
        EXPECT_EQ(Layer->Open(&Device, bad.DeviceId, testing::Stereo16, bad.Callback,
                              Listener.instance(), bad.Flags),
                  bad.Expected);
    }
    EXPECT_EQ(Layer->Open(nullptr, 0, testing::Stereo16, &Recorder::callback, Listener.instance(),
                          CALLBACK_FUNCTION),
              MMSYSERR_INVALPARAM);
    // A refused Open leaves the caller's handle as it was.
    EXPECT_EQ(Device, nullptr);

    ASSERT_EQ(openDevice(), MMSYSERR_NOERROR);
    HWAVEOUT second = nullptr;
    // A layer has one device open at a time; the refused second Open must leave the first one
    // usable, as the Close below shows.
    EXPECT_EQ(Layer->Open(&second, 0, testing::Stereo16, &Recorder::callback, Listener.instance(),
                          CALLBACK_FUNCTION),
              MMSYSERR_ALLOCATED);
    EXPECT_EQ(Layer->Close(Device), MMSYSERR_NOERROR);
}

// Takes the format by value, so the shared Stereo16 is not changed, and spoils one field after pcm
// has worked out the rest.
PCMWAVEFORMAT with(PCMWAVEFORMAT format, void (*change)(PCMWAVEFORMAT&)) {
    change(format);
    return format;
}

TEST_P(WaveOutLayer, RefusesFormatsItCannotPlayAsTheyAre) {
    struct Case {
        PCMWAVEFORMAT Format;
        const char* Field;
    };
    // pcm derives the block size and byte rate from the other fields, so its rows stay consistent:
    // 2 channels of 24 bits give 6 bytes a frame and 288000 a second, leaving only the sample size
    // to refuse. The rates 7999 and 192001 lie one outside the limits accepted below.
    const Case cases[] = {
        {with(testing::Stereo16, [](PCMWAVEFORMAT& f) { f.wFormatTag = 3; }), "wFormatTag"},
        {pcm(3, 16, 48000), "nChannels"},
        {pcm(0, 16, 48000), "nChannels"},
        {pcm(2, 24, 48000), "wBitsPerSample"},
        {pcm(1, 12, 48000), "wBitsPerSample"},
        {pcm(2, 16, 7999), "nSamplesPerSec"},
        {pcm(2, 16, 192001), "nSamplesPerSec"},
        {with(testing::Stereo16, [](PCMWAVEFORMAT& f) { f.nBlockAlign = 2; }), "nBlockAlign"},
        {with(testing::Stereo16, [](PCMWAVEFORMAT& f) { f.nAvgBytesPerSec -= 4; }),
         "nAvgBytesPerSec"},
    };
    for (const Case& bad : cases) {
        EXPECT_EQ(openDevice(bad.Format), WAVERR_BADFORMAT) << bad.Field;
        // The same code gives a different text for each refusal, so the text has to be read before
        // the next failing Open.
        const std::string text = errorText(WAVERR_BADFORMAT);
        EXPECT_NE(text.find(bad.Field), std::string::npos) << text;
    }
    // A refused format sends no WOM_OPEN, so the client never hears of a device it did not get.
    EXPECT_TRUE(Listener.messages().empty());
    for (const PCMWAVEFORMAT& good : {pcm(1, 8, 8000), pcm(2, 16, 192000), pcm(2, 8, 44100)}) {
        ASSERT_EQ(openDevice(good), MMSYSERR_NOERROR);
        EXPECT_EQ(Layer->Close(Device), MMSYSERR_NOERROR);
    }
}

TEST(InstantWaveOut, TakesExactlyTheQueuedBytes) {
    Recorder recorder;
    InstantWaveOut layer;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(testing::openRecorded(layer, device, recorder, pcm(1, 8, 8000)), MMSYSERR_NOERROR);
    ClientBuffer small(3), large(10000), empty(0);
    for (ClientBuffer* buffer : {&small, &large, &empty}) {
        ASSERT_EQ(layer.PrepareHeader(device, &buffer->Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(layer.Write(device, &buffer->Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_TRUE(recorder.waitForDone(3));
    // The sink counts a pull once it has returned, which may be after the buffer's WOM_DONE.
    EXPECT_TRUE(testing::eventually([&] { return layer.bytesTaken() >= 10003u; }));
    // The wait above stops at 10003 or more; this exact check (3 + 10000 + 0) catches bytes
    // counted twice or silence counted as data.
    EXPECT_EQ(layer.bytesTaken(), 10003u);
    EXPECT_EQ(layer.Close(device), MMSYSERR_NOERROR);
}

// GoogleTest puts this into the test's name, so each Name in BackendKinds must be unique and free
// of spaces and punctuation.
std::string backendName(const ::testing::TestParamInfo<Backend>& backend) {
    return backend.param.Name;
}

// Runs each TEST_P of the fixture once for each entry of BackendKinds; a new device joins the
// suite by being added there.
INSTANTIATE_TEST_SUITE_P(Devices, WaveOutLayer, ::testing::ValuesIn(BackendKinds), backendName);

} // namespace
} // namespace kvadron::audio
