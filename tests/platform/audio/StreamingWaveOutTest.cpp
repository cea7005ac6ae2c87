// The streaming core with a sink that the test drives: which bytes a pull gets, how partly
// taken buffers come back, how a failing sink is reported, and when the sink is stopped.
#include <array>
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
    void Stop() override {
        Source = nullptr;
        ++Stops;
    }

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

} // namespace
} // namespace kvadron::audio
