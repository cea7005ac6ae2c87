// The streaming core with a sink that the test drives: which bytes a pull gets, how partly
// taken buffers come back, how a failing sink is reported, when the sink is stopped, how far
// the device has played, and a sink that stops taking.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WaveOutTestSupport.h"
#include "platform/audio/StreamingWaveOut.h"

namespace kvadron::audio {
namespace {

using testing::ClientBuffer;
using testing::pcm;
using testing::Recorder;

// Pulls only when the test says so; can be told to fail its start.
class ManualSink final : public AudioSink {
public:
    MMRESULT start(const PCMWAVEFORMAT& format, SampleSource& source,
                   FailureCause& cause) override {
        if (FailWith != MMSYSERR_NOERROR) {
            std::snprintf(cause.data(), cause.size(), "%s", FailCause.c_str());
            return FailWith;
        }
        Started = format;
        Source = &source;
        return MMSYSERR_NOERROR;
    }
    void stop() override {
        Source = nullptr;
        ++Stops;
    }
    void stalled() override { ++Stalls; }

    bool running() const { return Source != nullptr; }
    std::vector<std::uint8_t> pull(std::size_t bytes, std::size_t* fromBuffers = nullptr) {
        std::vector<std::uint8_t> out(bytes, 0x5A);
        const std::size_t taken = Source->take(out.data(), out.size());
        if (fromBuffers != nullptr) {
            *fromBuffers = taken;
        }
        return out;
    }

    MMRESULT FailWith = MMSYSERR_NOERROR;
    std::string FailCause;
    PCMWAVEFORMAT Started;
    int Stops = 0;
    std::atomic<int> Stalls{0}; // told on the core's thread

private:
    SampleSource* Source = nullptr;
};

std::vector<std::uint8_t> counting(std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

class StreamingCore : public ::testing::Test {
protected:
    void openDevice(const PCMWAVEFORMAT& format = testing::Stereo16) {
        ASSERT_EQ(testing::openRecorded(Core, Device, Listener, format), MMSYSERR_NOERROR);
    }
    void queue(ClientBuffer& buffer) {
        ASSERT_EQ(Core.PrepareHeader(Device, &buffer.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(Core.Write(Device, &buffer.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    std::string errorText(MMRESULT result) {
        std::array<char, MAXERRORLENGTH> text{};
        Core.GetErrorText(result, text.data(), MAXERRORLENGTH);
        return text.data();
    }

    ManualSink Sink;
    Recorder Listener;
    StreamingWaveOut Core{Sink};
    HWAVEOUT Device = nullptr;
};

TEST_F(StreamingCore, PullsCopyTheQueuedBytesInOrderAcrossBuffersThenSilence) {
    openDevice();
    ClientBuffer first(counting(6, 1));
    ClientBuffer second(counting(4, 101));
    queue(first);
    queue(second);

    std::size_t taken = 0;
    EXPECT_EQ(Sink.pull(4, &taken), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(taken, 4u);
    EXPECT_EQ(first.Header.reserved, 4u);
    EXPECT_EQ(Sink.pull(4, &taken), (std::vector<std::uint8_t>{5, 6, 101, 102}));
    EXPECT_EQ(Sink.pull(4, &taken), (std::vector<std::uint8_t>{103, 104, 0, 0}));
    EXPECT_EQ(taken, 2u);
    EXPECT_EQ(Sink.pull(3, &taken), (std::vector<std::uint8_t>(3, 0)));
    EXPECT_EQ(taken, 0u);

    ASSERT_TRUE(Listener.waitForDone(2));
    EXPECT_EQ(Listener.doneHeaders(), (std::vector<WAVEHDR*>{&first.Header, &second.Header}));
}

TEST_F(StreamingCore, SilenceOfEightBitSamplesIsTheMiddleValue) {
    openDevice(pcm(1, 8, 11025));
    EXPECT_EQ(Sink.pull(5), (std::vector<std::uint8_t>(5, 0x80)));
    EXPECT_EQ(Sink.Started.wBitsPerSample, 8);
}

TEST_F(StreamingCore, AnEmptyBufferComesBackAtTheNextPull) {
    openDevice();
    ClientBuffer empty(0);
    queue(empty);
    Sink.pull(4);
    ASSERT_TRUE(Listener.waitForDone(1));
    EXPECT_TRUE(testing::returned(empty.Header));
}

TEST_F(StreamingCore, ResetReturnsThePartlyPlayedBufferAndTheRestInQueueOrder) {
    openDevice();
    ClientBuffer playing(counting(8, 1));
    ClientBuffer waiting(counting(8, 50));
    queue(playing);
    queue(waiting);
    Sink.pull(3);

    EXPECT_EQ(Core.Reset(Device), MMSYSERR_NOERROR);
    ASSERT_TRUE(Listener.waitForDone(2));
    EXPECT_EQ(Listener.doneHeaders(), (std::vector<WAVEHDR*>{&playing.Header, &waiting.Header}));
    EXPECT_TRUE(testing::returned(playing.Header));
    EXPECT_TRUE(testing::returned(waiting.Header));
    EXPECT_EQ(Sink.pull(4), (std::vector<std::uint8_t>(4, 0))) << "nothing of them plays on";

    // The device runs on: what is queued after Reset plays from its start.
    EXPECT_EQ(Core.Write(Device, &playing.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(Sink.pull(2), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Core.Reset(Device), MMSYSERR_NOERROR);
    ASSERT_TRUE(Listener.waitForDone(3));
    EXPECT_EQ(Core.Close(Device), MMSYSERR_NOERROR);
}

TEST_F(StreamingCore, CloseStopsTheSinkAndSaysSoLast) {
    openDevice();
    ClientBuffer buffer(counting(4, 1));
    queue(buffer);
    EXPECT_EQ(Core.Close(Device), WAVERR_STILLPLAYING);
    EXPECT_TRUE(Sink.running());
    Sink.pull(4);
    ASSERT_TRUE(Listener.waitForDone(1));
    EXPECT_EQ(Core.UnprepareHeader(Device, &buffer.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);

    EXPECT_EQ(Core.Close(Device), MMSYSERR_NOERROR);
    EXPECT_FALSE(Sink.running());
    EXPECT_EQ(Sink.Stops, 1);
    const auto messages = Listener.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages.front().Message, WOM_OPEN);
    EXPECT_EQ(messages.back().Message, WOM_CLOSE);
    EXPECT_EQ(messages.back().Thread, std::this_thread::get_id());
    EXPECT_EQ(Core.Write(Device, &buffer.Header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(Core.Close(Device), MMSYSERR_INVALHANDLE);
}

TEST_F(StreamingCore, AFailingSinkGivesItsCodeAndItsCauseInTheText) {
    Sink.FailWith = MMSYSERR_NODRIVER;
    Sink.FailCause = "SDL: no output";
    EXPECT_EQ(testing::openRecorded(Core, Device, Listener), MMSYSERR_NODRIVER);
    EXPECT_EQ(Device, nullptr);
    EXPECT_TRUE(Listener.messages().empty());
    EXPECT_EQ(errorText(MMSYSERR_NODRIVER),
              "There is no sound device: no audio driver could be started (SDL: no output).");
    EXPECT_EQ(errorText(MMSYSERR_ALLOCATED), "The specified device is already in use.");

    // A later successful Open forgets the cause.
    Sink.FailWith = MMSYSERR_NOERROR;
    openDevice();
    EXPECT_EQ(errorText(MMSYSERR_NODRIVER).find("SDL"), std::string::npos);
    EXPECT_EQ(Core.Close(Device), MMSYSERR_NOERROR);
}

TEST_F(StreamingCore, ADeviceLeftOpenHandsItsBuffersBackWhenTheLayerGoes) {
    ClientBuffer buffer(counting(4, 1));
    {
        StreamingWaveOut layer(Sink);
        ASSERT_EQ(testing::openRecorded(layer, Device, Listener), MMSYSERR_NOERROR);
        ASSERT_EQ(layer.PrepareHeader(Device, &buffer.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(layer.Write(Device, &buffer.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_FALSE(Sink.running());
    EXPECT_TRUE(testing::returned(buffer.Header));
    const auto messages = Listener.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].Message, WOM_DONE);
    EXPECT_EQ(messages[2].Message, WOM_CLOSE);
}

TEST_F(StreamingCore, ThePositionCountsWhatTheSinkTookFromBuffersInTheUnitAskedFor) {
    openDevice(); // 4 bytes a sample frame
    ClientBuffer buffer(counting(40, 1));
    queue(buffer);
    Sink.pull(12);
    Sink.pull(8);
    Sink.pull(64); // 20 from the buffer, the rest silence

    struct Ask {
        std::uint32_t Unit;
        std::uint32_t Given; // the unit of the answer
        std::uint32_t Count;
    };
    for (const Ask& ask : {Ask{TIME_BYTES, TIME_BYTES, 40}, Ask{TIME_SAMPLES, TIME_SAMPLES, 10},
                           Ask{0x0001 /* milliseconds */, TIME_BYTES, 40}}) {
        MMTIME time;
        time.wType = ask.Unit;
        ASSERT_EQ(Core.GetPosition(Device, &time, sizeof(time)), MMSYSERR_NOERROR);
        EXPECT_EQ(time.wType, ask.Given) << ask.Unit;
        EXPECT_EQ(ask.Given == TIME_BYTES ? time.u.cb : time.u.sample, ask.Count) << ask.Unit;
    }
    ASSERT_TRUE(Listener.waitForDone(1));
    ASSERT_EQ(Core.Close(Device), MMSYSERR_NOERROR);
    MMTIME time;
    EXPECT_EQ(Core.GetPosition(Device, &time, sizeof(time)), MMSYSERR_INVALHANDLE);

    // A new Open counts from nothing.
    openDevice();
    time.wType = TIME_BYTES;
    ASSERT_EQ(Core.GetPosition(Device, &time, sizeof(time)), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.cb, 0u);
    EXPECT_EQ(Core.Close(Device), MMSYSERR_NOERROR);
}

// A sound library whose thread waits for a server that has gone says nothing: the core gives
// the device up as lost once it has taken nothing for a while with buffers waiting, and the
// next Open starts afresh.
TEST(StreamingCoreStall, ASinkThatStopsTakingWhileBuffersWaitIsALostDevice) {
    ManualSink sink;
    Recorder listener;
    StreamingWaveOut core(sink, TextLanguage::English, std::chrono::milliseconds(200));
    HWAVEOUT device = nullptr;
    ASSERT_EQ(testing::openRecorded(core, device, listener), MMSYSERR_NOERROR);
    ClientBuffer first(counting(8, 1));
    ClientBuffer second(counting(8, 50));
    for (ClientBuffer* buffer : {&first, &second}) {
        ASSERT_EQ(core.PrepareHeader(device, &buffer->Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(core.Write(device, &buffer->Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    sink.pull(3); // it took a little, then nothing more

    ASSERT_TRUE(listener.waitForDone(2));
    EXPECT_EQ(listener.doneHeaders(), (std::vector<WAVEHDR*>{&first.Header, &second.Header}));
    EXPECT_TRUE(testing::returned(first.Header));
    EXPECT_TRUE(testing::returned(second.Header));
    EXPECT_EQ(sink.Stalls, 1);
    EXPECT_EQ(core.Write(device, &first.Header, sizeof(WAVEHDR)), MMSYSERR_NODRIVER);
    MMTIME time;
    ASSERT_EQ(core.GetPosition(device, &time, sizeof(time)), MMSYSERR_NOERROR);
    EXPECT_EQ(time.u.cb, 3u);
    for (ClientBuffer* buffer : {&first, &second}) {
        EXPECT_EQ(core.UnprepareHeader(device, &buffer->Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(core.Close(device), MMSYSERR_NOERROR);

    ASSERT_EQ(testing::openRecorded(core, device, listener), MMSYSERR_NOERROR);
    ASSERT_EQ(core.PrepareHeader(device, &first.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(core.Write(device, &first.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(core.Reset(device), MMSYSERR_NOERROR);
    ASSERT_TRUE(listener.waitForDone(3));
    EXPECT_EQ(core.UnprepareHeader(device, &first.Header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(core.Close(device), MMSYSERR_NOERROR);
}

} // namespace
} // namespace kvadron::audio
