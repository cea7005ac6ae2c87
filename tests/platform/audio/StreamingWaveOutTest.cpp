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
using testing::Pcm;
using testing::Recorder;

// Pulls only when the test says so; can be told to fail its start.
class ManualSink final : public AudioSink {
public:
    MMRESULT Start(const PCMWAVEFORMAT& format, SampleSource& source,
                   FailureCause& cause) override {
        if (failWith != MMSYSERR_NOERROR) {
            std::snprintf(cause.data(), cause.size(), "%s", failCause.c_str());
            return failWith;
        }
        started = format;
        source_ = &source;
        return MMSYSERR_NOERROR;
    }
    void Stop() override {
        source_ = nullptr;
        ++stops;
    }

    bool running() const { return source_ != nullptr; }
    std::vector<std::uint8_t> Pull(std::size_t bytes, std::size_t* fromBuffers = nullptr) {
        std::vector<std::uint8_t> out(bytes, 0x5A);
        const std::size_t taken = source_->Take(out.data(), out.size());
        if (fromBuffers != nullptr) {
            *fromBuffers = taken;
        }
        return out;
    }

    MMRESULT failWith = MMSYSERR_NOERROR;
    std::string failCause;
    PCMWAVEFORMAT started;
    int stops = 0;

private:
    SampleSource* source_ = nullptr;
};

std::vector<std::uint8_t> Counting(std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

class StreamingCore : public ::testing::Test {
protected:
    void OpenDevice(const PCMWAVEFORMAT& format = testing::kStereo16) {
        ASSERT_EQ(testing::OpenRecorded(core, device, recorder, format), MMSYSERR_NOERROR);
    }
    void Queue(ClientBuffer& buffer) {
        ASSERT_EQ(core.PrepareHeader(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(core.Write(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    std::string ErrorText(MMRESULT result) {
        std::array<char, MAXERRORLENGTH> text{};
        core.GetErrorText(result, text.data(), MAXERRORLENGTH);
        return text.data();
    }

    ManualSink sink;
    Recorder recorder;
    StreamingWaveOut core{sink};
    HWAVEOUT device = nullptr;
};

TEST_F(StreamingCore, PullsCopyTheQueuedBytesInOrderAcrossBuffersThenSilence) {
    OpenDevice();
    ClientBuffer first(Counting(6, 1));
    ClientBuffer second(Counting(4, 101));
    Queue(first);
    Queue(second);

    std::size_t taken = 0;
    EXPECT_EQ(sink.Pull(4, &taken), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(taken, 4u);
    EXPECT_EQ(first.header.reserved, 4u);
    EXPECT_EQ(sink.Pull(4, &taken), (std::vector<std::uint8_t>{5, 6, 101, 102}));
    EXPECT_EQ(sink.Pull(4, &taken), (std::vector<std::uint8_t>{103, 104, 0, 0}));
    EXPECT_EQ(taken, 2u);
    EXPECT_EQ(sink.Pull(3, &taken), (std::vector<std::uint8_t>(3, 0)));
    EXPECT_EQ(taken, 0u);

    ASSERT_TRUE(recorder.WaitForDone(2));
    EXPECT_EQ(recorder.DoneHeaders(), (std::vector<WAVEHDR*>{&first.header, &second.header}));
}

TEST_F(StreamingCore, SilenceOfEightBitSamplesIsTheMiddleValue) {
    OpenDevice(Pcm(1, 8, 11025));
    EXPECT_EQ(sink.Pull(5), (std::vector<std::uint8_t>(5, 0x80)));
    EXPECT_EQ(sink.started.wBitsPerSample, 8);
}

TEST_F(StreamingCore, AnEmptyBufferComesBackAtTheNextPull) {
    OpenDevice();
    ClientBuffer empty(0);
    Queue(empty);
    sink.Pull(4);
    ASSERT_TRUE(recorder.WaitForDone(1));
    EXPECT_TRUE(testing::Returned(empty.header));
}

TEST_F(StreamingCore, ResetReturnsThePartlyPlayedBufferAndTheRestInQueueOrder) {
    OpenDevice();
    ClientBuffer playing(Counting(8, 1));
    ClientBuffer waiting(Counting(8, 50));
    Queue(playing);
    Queue(waiting);
    sink.Pull(3);

    EXPECT_EQ(core.Reset(device), MMSYSERR_NOERROR);
    ASSERT_TRUE(recorder.WaitForDone(2));
    EXPECT_EQ(recorder.DoneHeaders(), (std::vector<WAVEHDR*>{&playing.header, &waiting.header}));
    EXPECT_TRUE(testing::Returned(playing.header));
    EXPECT_TRUE(testing::Returned(waiting.header));
    EXPECT_EQ(sink.Pull(4), (std::vector<std::uint8_t>(4, 0))) << "nothing of them plays on";

    // The device runs on: what is queued after Reset plays from its start.
    EXPECT_EQ(core.Write(device, &playing.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(sink.Pull(2), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(core.Reset(device), MMSYSERR_NOERROR);
    ASSERT_TRUE(recorder.WaitForDone(3));
    EXPECT_EQ(core.Close(device), MMSYSERR_NOERROR);
}

TEST_F(StreamingCore, CloseStopsTheSinkAndSaysSoLast) {
    OpenDevice();
    ClientBuffer buffer(Counting(4, 1));
    Queue(buffer);
    EXPECT_EQ(core.Close(device), WAVERR_STILLPLAYING);
    EXPECT_TRUE(sink.running());
    sink.Pull(4);
    ASSERT_TRUE(recorder.WaitForDone(1));
    EXPECT_EQ(core.UnprepareHeader(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);

    EXPECT_EQ(core.Close(device), MMSYSERR_NOERROR);
    EXPECT_FALSE(sink.running());
    EXPECT_EQ(sink.stops, 1);
    const auto messages = recorder.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages.front().message, WOM_OPEN);
    EXPECT_EQ(messages.back().message, WOM_CLOSE);
    EXPECT_EQ(messages.back().thread, std::this_thread::get_id());
    EXPECT_EQ(core.Write(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(core.Close(device), MMSYSERR_INVALHANDLE);
}

TEST_F(StreamingCore, AFailingSinkGivesItsCodeAndItsCauseInTheText) {
    sink.failWith = MMSYSERR_NODRIVER;
    sink.failCause = "SDL: no output";
    EXPECT_EQ(testing::OpenRecorded(core, device, recorder), MMSYSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(ErrorText(MMSYSERR_NODRIVER),
              "There is no sound device: no audio driver could be started (SDL: no output).");
    EXPECT_EQ(ErrorText(MMSYSERR_ALLOCATED), "The specified device is already in use.");

    // A later successful Open forgets the cause.
    sink.failWith = MMSYSERR_NOERROR;
    OpenDevice();
    EXPECT_EQ(ErrorText(MMSYSERR_NODRIVER).find("SDL"), std::string::npos);
    EXPECT_EQ(core.Close(device), MMSYSERR_NOERROR);
}

TEST_F(StreamingCore, ADeviceLeftOpenHandsItsBuffersBackWhenTheLayerGoes) {
    ClientBuffer buffer(Counting(4, 1));
    {
        StreamingWaveOut layer(sink);
        ASSERT_EQ(testing::OpenRecorded(layer, device, recorder), MMSYSERR_NOERROR);
        ASSERT_EQ(layer.PrepareHeader(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(layer.Write(device, &buffer.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_FALSE(sink.running());
    EXPECT_TRUE(testing::Returned(buffer.header));
    const auto messages = recorder.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].message, WOM_DONE);
    EXPECT_EQ(messages[2].message, WOM_CLOSE);
}

} // namespace
} // namespace kvadron::audio
