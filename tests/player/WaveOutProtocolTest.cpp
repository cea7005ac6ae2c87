// Play, Stop and the completion, against a device that returns buffers when the test says so.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/ScriptedWaveOut.h"
#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using namespace audio;
using Call = ScriptedWaveOut::Call;
using songtest::Frame;
using songtest::LevelFrame;

constexpr std::uint32_t BytesPerFrame = 882 * 2 * 2; // 882 stereo samples of 16 bits
constexpr std::uint32_t FullBuffer = 65280;

std::string RaisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "nothing raised";
}

class WaveOutProtocolTest : public ::testing::Test {
protected:
    // Frames of 882 samples; counted in ticks (oversampling) they drift by a sample now and
    // then, counted in samples they never do.
    void Load(std::size_t frames, bool loop, std::uint8_t oversampling = 1) {
        Engine.SetOutputFormat(2, 16, oversampling);
        Image = songtest::PlainImage("YM3!", std::vector<Frame>(frames, LevelFrame(0, 12)));
        ASSERT_TRUE(songtest::StartImage(Engine, Image));
        Engine.SetLoop(loop);
    }

    std::vector<std::uint32_t> WriteLengths() const {
        std::vector<std::uint32_t> lengths;
        for (const auto& event : Device.Events()) {
            if (event.call == Call::Write && event.result == MMSYSERR_NOERROR) {
                lengths.push_back(event.length);
            }
        }
        return lengths;
    }

    // Returns buffers until none is queued; the number returned.
    int PlayOut() {
        int returned = 0;
        while (Device.CompleteNext()) {
            ++returned;
        }
        return returned;
    }

    bool BothIdle() const { return Engine.Header1.dwUser == 1 && Engine.Header2.dwUser == 1; }

    ScriptedWaveOut Device;
    CYmEngine Engine{Device};
    std::vector<std::uint8_t> Image;
};

TEST_F(WaveOutProtocolTest, ALoopingSongKeepsTwoFullBuffersCirculatingUntilStop) {
    Load(10, true);
    Engine.Play();

    const PCMWAVEFORMAT format = Device.OpenedFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.wBitsPerSample, 16);

    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Device.CompleteNext());
        ASSERT_EQ(Device.QueuedCount(), 2u);
    }
    EXPECT_EQ(WriteLengths(), std::vector<std::uint32_t>(8, FullBuffer));
    EXPECT_EQ(Engine.Playing, 1);

    Engine.Stop();
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_TRUE(BothIdle());
    EXPECT_FALSE(Device.IsOpen());
    const auto events = Device.Events();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[events.size() - 4].call, Call::Reset);
    EXPECT_EQ(events[events.size() - 3].header, &Engine.Header1);
    EXPECT_EQ(events[events.size() - 2].header, &Engine.Header2);
    EXPECT_EQ(events.back().call, Call::Close);
}

struct SongEnd {
    const char* name;
    std::size_t frames;
    std::uint8_t oversampling;
    std::vector<std::uint32_t> lengths;
};

class NonLoopingSongTest : public WaveOutProtocolTest,
                           public ::testing::WithParamInterface<SongEnd> {};

// Each buffer goes out with the samples it got, the last with just those up to the song's
// end; the completion of the last one stops the engine.
TEST_P(NonLoopingSongTest, PlaysToItsLastSampleThenStopsItself) {
    const SongEnd& song = GetParam();
    Load(song.frames, false, song.oversampling);
    Engine.Play();
    PlayOut();

    EXPECT_EQ(WriteLengths(), song.lengths);
    const auto lengths = WriteLengths();
    EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), std::uint64_t{0}),
              std::uint64_t{song.frames} * BytesPerFrame);
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_TRUE(BothIdle());
    EXPECT_FALSE(Device.IsOpen());
    EXPECT_EQ(Device.Count(Call::Close), 1u);
    EXPECT_NO_THROW(Engine.Stop()); // nothing left to stop, and nothing to report
}

std::vector<std::uint32_t> FullBuffersThen(std::size_t count, std::uint32_t last) {
    std::vector<std::uint32_t> lengths(count, FullBuffer);
    if (last != 0) {
        lengths.push_back(last);
    }
    return lengths;
}

INSTANTIATE_TEST_SUITE_P(Ends, NonLoopingSongTest,
                         ::testing::Values(
                             // Shorter than one buffer: Buffer2 is never queued.
                             SongEnd{"ShorterThanABuffer", 5, 1, {5 * BytesPerFrame}},
                             // 30 frames: one full buffer and the rest in the second.
                             SongEnd{"MidBuffer", 30, 1,
                                     FullBuffersThen(1, 30 * BytesPerFrame - FullBuffer)},
                             // 2720 frames of 882 samples are exactly 147 buffers.
                             SongEnd{"OnABufferBoundary", 2720, 0, FullBuffersThen(147, 0)}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WaveOutProtocolTest, ARefillWithNothingLeftIsNotQueuedAndTheOtherBufferEndsTheSong) {
    // Buffer 147 ends exactly with the song's last frame; looping stops only after its fill,
    // so the refill of the buffer after it finds the song over.
    Load(2720, true, 0);
    Engine.Play();
    for (int returned = 1; returned <= 145; ++returned) {
        ASSERT_TRUE(Device.CompleteNext()); // the refill of buffer returned + 2
    }
    Engine.SetLoop(false);
    ASSERT_TRUE(Device.CompleteNext());
    const WAVEHDR& emptied = Engine.Header2; // buffer 146 went out in Header2
    EXPECT_EQ(emptied.dwUser, 1u);
    EXPECT_EQ(Device.QueuedCount(), 1u);
    EXPECT_EQ(Engine.Playing, 1);
    ASSERT_TRUE(Device.CompleteNext());
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_FALSE(Device.IsOpen());
    EXPECT_EQ(WriteLengths(), FullBuffersThen(147, 0));
}

TEST_F(WaveOutProtocolTest, StopRightAfterPlayGetsBothBuffersBackAtOnce) {
    Load(100, true);
    Engine.Play();
    Engine.Stop();
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_TRUE(BothIdle());
    EXPECT_FALSE(Device.IsOpen());
    EXPECT_EQ(Device.Count(Call::Reset), 1u);
}

TEST_F(WaveOutProtocolTest, StopDuringARefillWaitsUntilThatBufferIsQueuedAndBack) {
    Load(100, true);
    Engine.Play();
    std::atomic<bool> refilling = false;
    std::atomic<bool> release = false;
    Device.OnWrite([&] {
        refilling = true;
        while (!release) {
            std::this_thread::yield();
        }
    });
    std::thread device([&] { Device.CompleteNext(); });
    while (!refilling) {
        std::this_thread::yield();
    }
    std::thread window([&] { Engine.Stop(); });
    // Stop cannot finish while the refill holds its buffer; let the refill go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    device.join();
    window.join();

    EXPECT_EQ(WriteLengths().size(), 3u); // the refilled buffer was queued again
    EXPECT_TRUE(BothIdle());
    EXPECT_FALSE(Device.IsOpen());
}

TEST_F(WaveOutProtocolTest, TheFirstCompletionWaitsUntilPlayHasFilledBuffer2) {
    Load(100, true);
    std::thread early;
    Device.OnWrite([&] {
        if (!early.joinable()) {
            // Buffer1 comes back while Play is still busy with Buffer2.
            early = std::thread([&] { Device.CompleteNext(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    Engine.Play();
    early.join();
    Device.OnWrite({});

    const auto events = Device.Events();
    std::vector<const WAVEHDR*> written;
    for (const auto& event : events) {
        if (event.call == Call::Write) {
            written.push_back(event.header);
        }
    }
    const std::vector<const WAVEHDR*> expected{&Engine.Header1, &Engine.Header2, &Engine.Header1};
    EXPECT_EQ(written, expected);
    // Buffer1's refill continued the song where Buffer2 ended.
    EXPECT_EQ(Engine.PlayedFrames, 56u);
    Engine.Stop();
}

TEST_F(WaveOutProtocolTest, LoadSongWhilePlayingStopsFirst) {
    Load(100, true);
    Engine.Play();
    Device.CompleteNext();
    EXPECT_FALSE(Engine.LoadSong("no such tune.ym"));
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_FALSE(Device.IsOpen());
    Engine.Play(); // no song: nothing happens
    EXPECT_EQ(Device.Count(Call::Open), 1u);
}

TEST_F(WaveOutProtocolTest, PlayStopPlayStartsTheSongOverFromItsFirstFrame) {
    Load(100, true);
    Engine.Play();
    Device.CompleteNext();
    Engine.Stop();
    Engine.Play();
    EXPECT_EQ(Engine.PlayedFrames, 38u); // two buffers' worth from the start
    Engine.Play();                       // already playing: nothing happens
    EXPECT_EQ(Device.Count(Call::Open), 2u);
    Engine.Stop();
}

TEST_F(WaveOutProtocolTest, MessagesOtherThanDoneChangeNothing) {
    Load(100, true);
    Engine.Play();
    const auto before = Device.Events().size();
    for (const std::uint32_t message : {WOM_OPEN, WOM_CLOSE, 0u}) {
        CYmEngine::WaveOutDone(nullptr, message, 0,
                               reinterpret_cast<std::uintptr_t>(&Engine.Header1), 0);
    }
    EXPECT_EQ(Device.Events().size(), before);
    EXPECT_EQ(Engine.Header1.dwUser, 0u);
    EXPECT_EQ(Engine.PlayedFrames, 38u);
    Engine.Stop();
}

// --- failures -----------------------------------------------------------------------------

struct StepFailure {
    const char* name;
    Call call;
    std::uint32_t nth;   // which call of that kind fails, counted from Play
    bool duringStop;     // the failure hits Stop rather than Play
    const char* message; // what is raised, up to the device's text
    int playingAfter;    // Playing once the call has raised
    bool openAfter;      // whether the device is still open
};

class StepFailureTest : public WaveOutProtocolTest,
                        public ::testing::WithParamInterface<StepFailure> {};

TEST_P(StepFailureTest, RaisesTheStepNameAndLeavesTheStateGiven) {
    const StepFailure& failure = GetParam();
    Load(100, true);
    Device.FailNext(failure.call, MMSYSERR_NOMEM, failure.nth);
    std::string raised;
    if (failure.duringStop) {
        Engine.Play();
        raised = RaisedBy([&] { Engine.Stop(); });
    } else {
        raised = RaisedBy([&] { Engine.Play(); });
    }
    std::array<char, MAXERRORLENGTH> text{};
    Device.GetErrorText(MMSYSERR_NOMEM, text.data(), MAXERRORLENGTH);
    EXPECT_EQ(raised, std::string(failure.message) + "\r\n" + text.data());
    EXPECT_EQ(Engine.Playing, failure.playingAfter);
    EXPECT_EQ(Device.IsOpen(), failure.openAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepFailureTest,
    ::testing::Values(StepFailure{"Open", Call::Open, 1, false, "[WaveOutOpen]", 0, false},
                      StepFailure{"PrepareHeader1", Call::PrepareHeader, 1, false,
                                  "[WaveOutPrepareHeaderN1]", 0, false},
                      StepFailure{"Write1", Call::Write, 1, false, "[WaveOutWriteN1]", 0, false},
                      StepFailure{"PrepareHeader2", Call::PrepareHeader, 2, false,
                                  "[WaveOutPrepareHeaderN2]", 1, true},
                      StepFailure{"Write2", Call::Write, 2, false, "[WaveOutWriteN2]", 1, true},
                      StepFailure{"Reset", Call::Reset, 1, true, "[WaveOutReset]", 0, true},
                      StepFailure{"Unprepare1", Call::UnprepareHeader, 1, true,
                                  "[WaveOutUnprepareHeader1(Stop)]", 0, true},
                      StepFailure{"Unprepare2", Call::UnprepareHeader, 2, true,
                                  "[WaveOutUnprepareHeader2(Stop)]", 0, true},
                      StepFailure{"Close", Call::Close, 1, true, "[WaveOutClose(Stop)]", 0, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WaveOutProtocolTest, WhenBuffer2CannotGoOutBuffer1CirculatesAloneUntilStop) {
    Load(100, true);
    Device.FailNext(Call::Write, MMSYSERR_NOMEM, 2);
    EXPECT_NE(RaisedBy([&] { Engine.Play(); }), "nothing raised");
    EXPECT_EQ(Engine.Header2.dwFlags & WHDR_DONE, WHDR_DONE);
    EXPECT_EQ(Engine.Header2.dwUser, 1u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Device.CompleteNext());
        ASSERT_EQ(Device.QueuedCount(), 1u);
    }
    Engine.Stop();
    EXPECT_FALSE(Device.IsOpen());
}

TEST_F(WaveOutProtocolTest, ReleaseFailuresAfterAFailedStartFollowTheFirstFailure) {
    Load(100, true);
    Device.FailNext(Call::Write, MMSYSERR_NOMEM);
    Device.FailNext(Call::UnprepareHeader, MMSYSERR_ERROR);
    Device.FailNext(Call::Close, MMSYSERR_INVALHANDLE);
    const std::string raised = RaisedBy([&] { Engine.Play(); });
    const auto first = raised.find("[WaveOutWriteN1]\r\n");
    const auto second = raised.find("\r\n[WaveOutUnprepareHeader1(Init)]\r\n");
    const auto third = raised.find("\r\n[WaveOutClose(Init2)]\r\n");
    EXPECT_EQ(first, 0u) << raised;
    EXPECT_TRUE(first < second && second < third && third != std::string::npos) << raised;
    EXPECT_EQ(Engine.Playing, 0);
}

TEST_F(WaveOutProtocolTest, AFailedCloseAfterAFailedPrepareIsReportedToo) {
    Load(100, true);
    Device.FailNext(Call::PrepareHeader, MMSYSERR_NOMEM);
    Device.FailNext(Call::Close, MMSYSERR_ERROR);
    const std::string raised = RaisedBy([&] { Engine.Play(); });
    EXPECT_EQ(raised.find("[WaveOutPrepareHeaderN1]\r\n"), 0u) << raised;
    EXPECT_NE(raised.find("\r\n[WaveOutClose(Init1)]\r\n"), std::string::npos) << raised;
}

TEST_F(WaveOutProtocolTest, ASongWithoutSoundClosesTheDeviceAgain) {
    Load(10, false);
    Engine.Range.EndFrame = 0; // nothing to play from the first fill on
    Engine.Play();
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_FALSE(Device.IsOpen());
    EXPECT_EQ(Device.Count(Call::Write), 0u);

    Device.FailNext(Call::Close, MMSYSERR_ERROR);
    EXPECT_EQ(RaisedBy([&] { Engine.Play(); }).find("[WaveOutClose(Init)]\r\n"), 0u);
}

TEST_F(WaveOutProtocolTest, AFailedStopAtTheSongsEndIsReportedByTheNextCall) {
    Load(5, false);
    Engine.Play();
    Device.FailNext(Call::Close, MMSYSERR_ERROR);
    ASSERT_TRUE(Device.CompleteNext()); // the last buffer: the completion stops the engine
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_EQ(RaisedBy([&] { Engine.Play(); }).find("[WaveOutClose(Stop)]\r\n"), 0u);
    EXPECT_EQ(RaisedBy([&] { Engine.Stop(); }), "nothing raised"); // reported once
}

TEST_F(WaveOutProtocolTest, StopGivesUpOnBuffersThatNeverComeBackAndFinishesLater) {
    Load(100, true);
    Engine.Play();
    Device.HoldOnReset(true);
    EXPECT_EQ(RaisedBy([&] { Engine.Stop(); }).find("[WaveOutReset]\r\n"), 0u);
    EXPECT_EQ(Engine.Playing, 0);
    // The device still holds the buffers, so it stays open.
    EXPECT_TRUE(Device.IsOpen());
    EXPECT_EQ(Device.Count(Call::UnprepareHeader), 0u);

    // Once the device has given them back, the next Play closes it and opens it afresh.
    Device.HoldOnReset(false);
    EXPECT_EQ(PlayOut(), 2);
    Engine.Play();
    EXPECT_EQ(Device.Count(Call::Close), 1u);
    EXPECT_EQ(Device.Count(Call::Open), 2u);
    EXPECT_EQ(Device.QueuedCount(), 2u);
    Engine.Stop();
    EXPECT_FALSE(Device.IsOpen());
}

TEST(StrandedBuffers, OutliveTheEngineUntilTheDeviceLetsThemGo) {
    ScriptedWaveOut device;
    auto engine = std::make_unique<CYmEngine>(device);
    std::vector<std::uint8_t> image =
        songtest::PlainImage("YM3!", std::vector<Frame>(100, LevelFrame(0, 12)));
    ASSERT_TRUE(songtest::StartImage(*engine, image));
    engine->SetLoop(true);
    engine->Play();
    device.HoldOnReset(true);
    engine.reset(); // its Stop gives up: the device keeps both buffers
    // The device lets them go now and marks their headers as it does (under AddressSanitizer
    // a freed header fails here).
    EXPECT_TRUE(device.CompleteNext());
    EXPECT_TRUE(device.CompleteNext());
}

// --- a lost device ------------------------------------------------------------------------

struct Loss {
    const char* name;
    std::uint32_t failingWrite; // a Write of Play's that fails first (0: none)
};

class LostDeviceTest : public WaveOutProtocolTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(LostDeviceTest, EndsStoppedAndCleanAndTheNextPlayOpensAfresh) {
    Load(100, true);
    if (GetParam().failingWrite != 0) {
        Device.FailNext(Call::Write, MMSYSERR_NOMEM, GetParam().failingWrite);
    }
    RaisedBy([&] { Engine.Play(); });
    ASSERT_TRUE(Device.CompleteNext());
    Device.Lose(); // what is queued comes back, and the refills cannot go out

    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_EQ(Engine.DeviceLost, 1);
    EXPECT_TRUE(BothIdle());
    EXPECT_FALSE(Device.IsOpen());
    EXPECT_EQ(Device.QueuedCount(), 0u);
    EXPECT_EQ(RaisedBy([&] { Engine.Stop(); }), "nothing raised"); // the loss is no error

    Engine.Play();
    EXPECT_EQ(Engine.DeviceLost, 0);
    EXPECT_EQ(Device.Count(Call::Open), 2u);
    EXPECT_EQ(Device.QueuedCount(), 2u);
    EXPECT_EQ(Engine.PlayedFrames, 38u); // from the first frame again
    Engine.Stop();
}

INSTANTIATE_TEST_SUITE_P(Streams, LostDeviceTest,
                         ::testing::Values(Loss{"TwoBuffers", 0},
                                           // Buffer2 never went out: Buffer1 circulated alone.
                                           Loss{"Buffer1Alone", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WaveOutProtocolTest, OneRefusedRefillDoesNotStopTheOtherBuffer) {
    Load(100, true);
    Engine.Play();
    Device.FailNext(Call::Write, MMSYSERR_NOMEM, 1);
    ASSERT_TRUE(Device.CompleteNext()); // its refill is refused: it drops out
    EXPECT_EQ(Engine.Playing, 1);
    EXPECT_EQ(Engine.DeviceLost, 0);
    ASSERT_TRUE(Device.CompleteNext()); // the other goes on alone
    EXPECT_EQ(Device.QueuedCount(), 1u);
    Engine.Stop();
    EXPECT_FALSE(Device.IsOpen());
}

TEST_F(WaveOutProtocolTest, ASongOfAnUnknownKindIsNotPlayed) {
    Load(10, true);
    Engine.FillBuffer = nullptr;
    Engine.Play();
    EXPECT_EQ(Device.Count(Call::Open), 0u);
}

} // namespace
} // namespace kvadron
