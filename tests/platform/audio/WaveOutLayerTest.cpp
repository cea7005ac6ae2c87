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
using testing::Pcm;
using testing::Recorder;
using testing::Returned;

struct Backend {
    const char* name;
    std::unique_ptr<WaveOut> (*make)();
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

const Backend kBackends[] = {
    {"Instant", [] { return std::unique_ptr<WaveOut>(std::make_unique<InstantWaveOut>()); }},
    {"SdlDummy",
     [] {
         testing::UseSdlDriver("dummy");
         return std::unique_ptr<WaveOut>(std::make_unique<SdlWaveOut>());
     }},
};

class WaveOutLayer : public ::testing::TestWithParam<Backend> {
protected:
    static constexpr std::uint32_t kSize = sizeof(WAVEHDR);
    // Longer than any test lasts, so that SDL is still playing such a buffer when it ends.
    static constexpr std::size_t kTenSeconds = 10 * 48000 * 4;

    MMRESULT OpenDevice(const PCMWAVEFORMAT& format = testing::kStereo16) {
        return testing::OpenRecorded(*layer, device, recorder, format);
    }
    void Prepare(ClientBuffer& buffer) {
        ASSERT_EQ(layer->PrepareHeader(device, &buffer.header, kSize), MMSYSERR_NOERROR);
    }
    void Queue(ClientBuffer& buffer) {
        Prepare(buffer);
        ASSERT_EQ(layer->Write(device, &buffer.header, kSize), MMSYSERR_NOERROR);
    }
    void UnprepareAndClose(std::vector<ClientBuffer*> buffers) {
        for (ClientBuffer* buffer : buffers) {
            EXPECT_EQ(layer->UnprepareHeader(device, &buffer->header, kSize), MMSYSERR_NOERROR);
        }
        EXPECT_EQ(layer->Close(device), MMSYSERR_NOERROR);
    }
    // Writes, and notes the order in which buffers enter the queue (the order they must come
    // back in) in the same step, whichever thread writes. Counted before the Write, so that
    // once as many have come back none is out or being queued.
    void WriteInOrder(HWAVEOUT to, WAVEHDR& header) {
        ++queued;
        const std::lock_guard lock(writesMutex_);
        EXPECT_EQ(layer->Write(to, &header, kSize), MMSYSERR_NOERROR);
        written_.push_back(&header);
    }
    std::vector<WAVEHDR*> Written() {
        const std::lock_guard lock(writesMutex_);
        return written_;
    }
    std::string ErrorText(MMRESULT result) {
        std::array<char, MAXERRORLENGTH> text{};
        layer->GetErrorText(result, text.data(), MAXERRORLENGTH);
        return text.data();
    }

    // These outlive the layer, whose destructor may still call back.
    Recorder recorder;
    std::atomic<std::size_t> queued{0};
    std::mutex writesMutex_;
    std::vector<WAVEHDR*> written_;
    std::unique_ptr<WaveOut> layer = GetParam().make();
    HWAVEOUT device = nullptr;
};

TEST_P(WaveOutLayer, ReturnsEachBufferOnceInQueueOrderOnAnotherThread) {
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    std::vector<std::unique_ptr<ClientBuffer>> buffers;
    for (std::size_t size : {4096u, 100u, 0u, 2u, 9000u}) {
        buffers.push_back(std::make_unique<ClientBuffer>(size, std::uint8_t{7}));
        Queue(*buffers.back());
    }
    ASSERT_TRUE(recorder.WaitForDone(buffers.size()));

    std::vector<WAVEHDR*> expected;
    for (const auto& buffer : buffers) {
        expected.push_back(&buffer->header);
        EXPECT_TRUE(Returned(buffer->header));
        EXPECT_EQ(buffer->header.reserved, buffer->header.dwBufferLength);
    }
    EXPECT_EQ(recorder.DoneHeaders(), expected);
    for (const Recorder::Message& message : recorder.Messages()) {
        if (message.message == WOM_DONE) {
            EXPECT_NE(message.thread, std::this_thread::get_id());
        } else {
            EXPECT_EQ(message.thread, std::this_thread::get_id()) << "WOM_OPEN on the opener";
        }
    }
    std::vector<ClientBuffer*> all;
    for (const auto& buffer : buffers) {
        all.push_back(buffer.get());
    }
    UnprepareAndClose(all);
}

TEST_P(WaveOutLayer, KeepsTwoBuffersCirculatingWhenTheCallbackQueuesAgain) {
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    ClientBuffer a(1024), b(1024);
    std::atomic<bool> stop{false};
    recorder.onDone = [&](HWAVEOUT from, WAVEHDR& header) {
        if (!stop) {
            WriteInOrder(from, header);
        }
    };
    Prepare(a);
    Prepare(b);
    WriteInOrder(device, a.header);
    WriteInOrder(device, b.header);
    ASSERT_TRUE(recorder.WaitForDoneOf(a.header, 6));
    ASSERT_TRUE(recorder.WaitForDoneOf(b.header, 6));
    stop = true;
    ASSERT_TRUE(recorder.WaitForDoneToReach(queued));
    EXPECT_EQ(recorder.DoneHeaders(), Written());
    UnprepareAndClose({&a, &b});
}

TEST_P(WaveOutLayer, KeepsQueueOrderWhileTheWindowThreadResetsCirculatingBuffers) {
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    ClientBuffer a(1024), b(1024), c(1024);
    std::atomic<bool> stop{false};
    recorder.onDone = [&](HWAVEOUT from, WAVEHDR& header) {
        if (!stop) {
            WriteInOrder(from, header);
        }
    };
    for (ClientBuffer* buffer : {&a, &b, &c}) {
        Prepare(*buffer);
        WriteInOrder(device, buffer->header);
    }
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(layer->Reset(device), MMSYSERR_NOERROR);
        std::this_thread::yield();
    }
    stop = true;
    ASSERT_TRUE(recorder.WaitForDoneToReach(queued));

    EXPECT_EQ(recorder.DoneHeaders(), Written());
    UnprepareAndClose({&a, &b, &c});
}

TEST_P(WaveOutLayer, ResetFromTheWindowThreadReturnsEverythingAndTheDevicePlaysOn) {
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    ClientBuffer first(kTenSeconds), second(kTenSeconds), third(kTenSeconds);
    Queue(first);
    Queue(second);
    Queue(third);
    EXPECT_EQ(layer->Reset(device), MMSYSERR_NOERROR);
    ASSERT_TRUE(recorder.WaitForDone(3));
    EXPECT_EQ(recorder.DoneHeaders(),
              (std::vector<WAVEHDR*>{&first.header, &second.header, &third.header}));

    ClientBuffer after(16);
    Queue(after);
    ASSERT_TRUE(recorder.WaitForDone(4));
    EXPECT_EQ(after.header.reserved, 16u) << "taken by the device, not reset";
    UnprepareAndClose({&first, &second, &third, &after});
}

TEST_P(WaveOutLayer, ResetUnprepareAndCloseFromInsideTheCallbackFinish) {
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    ClientBuffer shortOne(64), longOne(kTenSeconds), another(kTenSeconds);
    std::vector<MMRESULT> closes; // only the completion thread touches it until WOM_CLOSE
    Gate allQueued;               // a fast device would return the first before the others
    recorder.onDone = [&](HWAVEOUT from, WAVEHDR& header) {
        allQueued.Wait();
        EXPECT_EQ(layer->Reset(from), MMSYSERR_NOERROR);
        EXPECT_EQ(layer->UnprepareHeader(from, &header, kSize), MMSYSERR_NOERROR);
        closes.push_back(layer->Close(from));
    };
    Queue(shortOne);
    Queue(longOne);
    Queue(another);
    allQueued.Open();

    // The last WOM_DONE is recorded after its callback, so after Close in it has returned.
    ASSERT_TRUE(recorder.WaitForDone(3));
    EXPECT_EQ(closes,
              (std::vector<MMRESULT>{WAVERR_STILLPLAYING, WAVERR_STILLPLAYING, MMSYSERR_NOERROR}));
    // WOM_CLOSE came from inside the last WOM_DONE, hence on the completion thread.
    const auto messages = recorder.Messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[3].message, WOM_CLOSE);
    EXPECT_NE(messages[3].thread, std::this_thread::get_id());
    EXPECT_EQ(layer->Write(device, &shortOne.header, kSize), MMSYSERR_INVALHANDLE);

    // The layer opens again once closed from its completion thread.
    recorder.onDone = nullptr;
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    EXPECT_EQ(layer->Close(device), MMSYSERR_NOERROR);
}

TEST_P(WaveOutLayer, CloseRefusesWhileABufferIsQueuedOrNotYetReturned) {
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    Gate gate;
    recorder.onDone = [&](HWAVEOUT, WAVEHDR&) { gate.Wait(); };
    ClientBuffer first(256), second(256);
    Queue(first);
    Queue(second);
    ASSERT_TRUE(gate.WaitUntilSomeoneWaits()); // the first WOM_DONE is held back

    EXPECT_EQ(layer->Close(device), WAVERR_STILLPLAYING);
    EXPECT_EQ(layer->UnprepareHeader(device, &second.header, kSize), WAVERR_STILLPLAYING);
    EXPECT_EQ(layer->Write(device, &second.header, kSize), WAVERR_STILLPLAYING);
    gate.Open();
    ASSERT_TRUE(recorder.WaitForDone(2));
    UnprepareAndClose({&first, &second});
}

TEST_P(WaveOutLayer, RefusesBadHeadersAndHandles) {
    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    ClientBuffer buffer(64);
    WAVEHDR* const none = nullptr;
    HWAVEOUT const stranger = reinterpret_cast<HWAVEOUT>(&buffer);
    EXPECT_EQ(layer->Write(device, &buffer.header, kSize), WAVERR_UNPREPARED);

    struct Case {
        HWAVEOUT device;
        WAVEHDR* header;
        std::uint32_t size;
        MMRESULT expected;
    };
    for (const Case& bad : {Case{device, none, kSize, MMSYSERR_INVALPARAM},
                            Case{device, &buffer.header, kSize - 1, MMSYSERR_INVALPARAM},
                            Case{stranger, &buffer.header, kSize, MMSYSERR_INVALHANDLE},
                            Case{nullptr, &buffer.header, kSize, MMSYSERR_INVALHANDLE}}) {
        EXPECT_EQ(layer->PrepareHeader(bad.device, bad.header, bad.size), bad.expected);
        EXPECT_EQ(layer->Write(bad.device, bad.header, bad.size), bad.expected);
        EXPECT_EQ(layer->UnprepareHeader(bad.device, bad.header, bad.size), bad.expected);
    }
    EXPECT_EQ(buffer.header.dwFlags.load(), 0u) << "failed calls change nothing";
    EXPECT_EQ(layer->Reset(stranger), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(layer->Close(stranger), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(layer->UnprepareHeader(device, &buffer.header, kSize), MMSYSERR_NOERROR)
        << "a header never prepared";
    EXPECT_EQ(layer->Close(device), MMSYSERR_NOERROR);
}

TEST_P(WaveOutLayer, RefusesBadOpens) {
    struct Case {
        std::uint32_t deviceId;
        WaveOutProc callback;
        std::uint32_t flags;
        MMRESULT expected;
    };
    for (const Case& bad : {Case{1, &Recorder::Callback, CALLBACK_FUNCTION, MMSYSERR_BADDEVICEID},
                            Case{WAVE_MAPPER, &Recorder::Callback, 0, MMSYSERR_INVALFLAG},
                            Case{0, &Recorder::Callback, 0x00050000u, MMSYSERR_INVALFLAG},
                            Case{WAVE_MAPPER, nullptr, CALLBACK_FUNCTION, MMSYSERR_INVALPARAM}}) {
        EXPECT_EQ(layer->Open(&device, bad.deviceId, testing::kStereo16, bad.callback,
                              recorder.Instance(), bad.flags),
                  bad.expected);
    }
    EXPECT_EQ(layer->Open(nullptr, 0, testing::kStereo16, &Recorder::Callback, recorder.Instance(),
                          CALLBACK_FUNCTION),
              MMSYSERR_INVALPARAM);
    EXPECT_EQ(device, nullptr);

    ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
    HWAVEOUT second = nullptr;
    EXPECT_EQ(layer->Open(&second, 0, testing::kStereo16, &Recorder::Callback, recorder.Instance(),
                          CALLBACK_FUNCTION),
              MMSYSERR_ALLOCATED);
    EXPECT_EQ(layer->Close(device), MMSYSERR_NOERROR);
}

PCMWAVEFORMAT With(PCMWAVEFORMAT format, void (*change)(PCMWAVEFORMAT&)) {
    change(format);
    return format;
}

TEST_P(WaveOutLayer, RefusesFormatsItCannotPlayAsTheyAre) {
    struct Case {
        PCMWAVEFORMAT format;
        const char* field;
    };
    const Case cases[] = {
        {With(testing::kStereo16, [](PCMWAVEFORMAT& f) { f.wFormatTag = 3; }), "wFormatTag"},
        {Pcm(3, 16, 48000), "nChannels"},
        {Pcm(0, 16, 48000), "nChannels"},
        {Pcm(2, 24, 48000), "wBitsPerSample"},
        {Pcm(1, 12, 48000), "wBitsPerSample"},
        {Pcm(2, 16, 7999), "nSamplesPerSec"},
        {Pcm(2, 16, 192001), "nSamplesPerSec"},
        {With(testing::kStereo16, [](PCMWAVEFORMAT& f) { f.nBlockAlign = 2; }), "nBlockAlign"},
        {With(testing::kStereo16, [](PCMWAVEFORMAT& f) { f.nAvgBytesPerSec -= 4; }),
         "nAvgBytesPerSec"},
    };
    for (const Case& bad : cases) {
        EXPECT_EQ(OpenDevice(bad.format), WAVERR_BADFORMAT) << bad.field;
        const std::string text = ErrorText(WAVERR_BADFORMAT);
        EXPECT_NE(text.find(bad.field), std::string::npos) << text;
    }
    EXPECT_TRUE(recorder.Messages().empty());
    for (const PCMWAVEFORMAT& good : {Pcm(1, 8, 8000), Pcm(2, 16, 192000), Pcm(2, 8, 44100)}) {
        ASSERT_EQ(OpenDevice(good), MMSYSERR_NOERROR);
        EXPECT_EQ(layer->Close(device), MMSYSERR_NOERROR);
    }
}

TEST(InstantWaveOut, TakesExactlyTheQueuedBytes) {
    Recorder recorder;
    InstantWaveOut layer;
    HWAVEOUT device = nullptr;
    ASSERT_EQ(testing::OpenRecorded(layer, device, recorder, Pcm(1, 8, 8000)), MMSYSERR_NOERROR);
    ClientBuffer small(3), large(10000), empty(0);
    for (ClientBuffer* buffer : {&small, &large, &empty}) {
        ASSERT_EQ(layer.PrepareHeader(device, &buffer->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(layer.Write(device, &buffer->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_TRUE(recorder.WaitForDone(3));
    // The sink counts a pull once it has returned, which may be after the buffer's WOM_DONE.
    EXPECT_TRUE(testing::Eventually([&] { return layer.BytesTaken() >= 10003u; }));
    EXPECT_EQ(layer.BytesTaken(), 10003u);
    EXPECT_EQ(layer.Close(device), MMSYSERR_NOERROR);
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& backend) {
    return backend.param.name;
}

INSTANTIATE_TEST_SUITE_P(Devices, WaveOutLayer, ::testing::ValuesIn(kBackends), BackendName);

} // namespace
} // namespace kvadron::audio
