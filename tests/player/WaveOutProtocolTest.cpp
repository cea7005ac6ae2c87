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
using songtest::levelFrame;

constexpr std::uint32_t BytesPerFrame = 882 * 2 * 2; // 882 stereo samples of 16 bits
constexpr std::uint32_t FullBuffer = 65280;

std::string raisedBy(const std::function<void()>& action) {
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
    void load(std::size_t frames, bool loop, std::uint8_t oversampling = 1) {
        Engine.setOutputFormat(2, 16, oversampling);
        Image = songtest::plainImage("YM3!", std::vector<Frame>(frames, levelFrame(0, 12)));
        ASSERT_TRUE(songtest::startImage(Engine, Image));
        Engine.SetLoop(loop);
    }

    std::vector<std::uint32_t> writeLengths() const {
        std::vector<std::uint32_t> lengths;
        for (const auto& event : Device.events()) {
            if (event.What == Call::Write && event.Result == MMSYSERR_NOERROR) {
                lengths.push_back(event.Length);
            }
        }
        return lengths;
    }

    // Returns buffers until none is queued; the number returned.
    int playOut() {
        int returned = 0;
        while (Device.completeNext()) {
            ++returned;
        }
        return returned;
    }

    bool bothIdle() const { return Engine.Header1.dwUser == 1 && Engine.Header2.dwUser == 1; }

    ScriptedWaveOut Device;
    CYmEngine Engine{Device};
    std::vector<std::uint8_t> Image;
};

TEST_F(WaveOutProtocolTest, ALoopingSongKeepsTwoFullBuffersCirculatingUntilStop) {
    load(10, true);
    Engine.Play();

    const PCMWAVEFORMAT format = Device.openedFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);
    EXPECT_EQ(format.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(format.wBitsPerSample, 16);

    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Device.completeNext());
        ASSERT_EQ(Device.queuedCount(), 2u);
    }
    EXPECT_EQ(writeLengths(), std::vector<std::uint32_t>(8, FullBuffer));
    EXPECT_EQ(Engine.Playing, 1);

    Engine.Stop();
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_TRUE(bothIdle());
    EXPECT_FALSE(Device.isOpen());
    const auto events = Device.events();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[events.size() - 4].What, Call::Reset);
    EXPECT_EQ(events[events.size() - 3].Header, &Engine.Header1);
    EXPECT_EQ(events[events.size() - 2].Header, &Engine.Header2);
    EXPECT_EQ(events.back().What, Call::Close);
}

struct SongEnd {
    const char* Name;
    std::size_t Frames;
    std::uint8_t Oversampling;
    std::vector<std::uint32_t> Lengths;
};

class NonLoopingSongTest : public WaveOutProtocolTest,
                           public ::testing::WithParamInterface<SongEnd> {};

// Each buffer goes out with the samples it got, the last with just those up to the song's
// end; the completion of the last one stops the engine.
TEST_P(NonLoopingSongTest, PlaysToItsLastSampleThenStopsItself) {
    const SongEnd& song = GetParam();
    load(song.Frames, false, song.Oversampling);
    Engine.Play();
    playOut();

    EXPECT_EQ(writeLengths(), song.Lengths);
    const auto lengths = writeLengths();
    EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), std::uint64_t{0}),
              std::uint64_t{song.Frames} * BytesPerFrame);
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_TRUE(bothIdle());
    EXPECT_FALSE(Device.isOpen());
    EXPECT_EQ(Device.count(Call::Close), 1u);
    EXPECT_NO_THROW(Engine.Stop()); // nothing left to stop, and nothing to report
}

std::vector<std::uint32_t> fullBuffersThen(std::size_t count, std::uint32_t last) {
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
                                     fullBuffersThen(1, 30 * BytesPerFrame - FullBuffer)},
                             // 2720 frames of 882 samples are exactly 147 buffers.
                             SongEnd{"OnABufferBoundary", 2720, 0, fullBuffersThen(147, 0)}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(WaveOutProtocolTest, ARefillWithNothingLeftIsNotQueuedAndTheOtherBufferEndsTheSong) {
    // Buffer 147 ends exactly with the song's last frame; looping stops only after its fill,
    // so the refill of the buffer after it finds the song over.
    load(2720, true, 0);
    Engine.Play();
    for (int returned = 1; returned <= 145; ++returned) {
        ASSERT_TRUE(Device.completeNext()); // the refill of buffer returned + 2
    }
    Engine.SetLoop(false);
    ASSERT_TRUE(Device.completeNext());
    const WAVEHDR& emptied = Engine.Header2; // buffer 146 went out in Header2
    EXPECT_EQ(emptied.dwUser, 1u);
    EXPECT_EQ(Device.queuedCount(), 1u);
    EXPECT_EQ(Engine.Playing, 1);
    ASSERT_TRUE(Device.completeNext());
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_FALSE(Device.isOpen());
    EXPECT_EQ(writeLengths(), fullBuffersThen(147, 0));
}

TEST_F(WaveOutProtocolTest, StopRightAfterPlayGetsBothBuffersBackAtOnce) {
    load(100, true);
    Engine.Play();
    Engine.Stop();
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_TRUE(bothIdle());
    EXPECT_FALSE(Device.isOpen());
    EXPECT_EQ(Device.count(Call::Reset), 1u);
}

TEST_F(WaveOutProtocolTest, StopDuringARefillWaitsUntilThatBufferIsQueuedAndBack) {
    load(100, true);
    Engine.Play();
    std::atomic<bool> refilling = false;
    std::atomic<bool> release = false;
    Device.onWrite([&] {
        refilling = true;
        while (!release) {
            std::this_thread::yield();
        }
    });
    std::thread device([&] { Device.completeNext(); });
    while (!refilling) {
        std::this_thread::yield();
    }
    std::thread window([&] { Engine.Stop(); });
    // Stop cannot finish while the refill holds its buffer; let the refill go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    device.join();
    window.join();

    EXPECT_EQ(writeLengths().size(), 3u); // the refilled buffer was queued again
    EXPECT_TRUE(bothIdle());
    EXPECT_FALSE(Device.isOpen());
}

TEST_F(WaveOutProtocolTest, TheFirstCompletionWaitsUntilPlayHasFilledBuffer2) {
    load(100, true);
    std::thread early;
    Device.onWrite([&] {
        if (!early.joinable()) {
            // Buffer1 comes back while Play is still busy with Buffer2.
            early = std::thread([&] { Device.completeNext(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    Engine.Play();
    early.join();
    Device.onWrite({});

    const auto events = Device.events();
    std::vector<const WAVEHDR*> written;
    for (const auto& event : events) {
        if (event.What == Call::Write) {
            written.push_back(event.Header);
        }
    }
    const std::vector<const WAVEHDR*> expected{&Engine.Header1, &Engine.Header2, &Engine.Header1};
    EXPECT_EQ(written, expected);
    // Buffer1's refill continued the song where Buffer2 ended.
    EXPECT_EQ(Engine.PlayedFrames, 56u);
    Engine.Stop();
}

TEST_F(WaveOutProtocolTest, LoadSongWhilePlayingStopsFirst) {
    load(100, true);
    Engine.Play();
    Device.completeNext();
    EXPECT_FALSE(Engine.LoadSong("no such tune.ym"));
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_FALSE(Device.isOpen());
    Engine.Play(); // no song: nothing happens
    EXPECT_EQ(Device.count(Call::Open), 1u);
}

TEST_F(WaveOutProtocolTest, PlayStopPlayStartsTheSongOverFromItsFirstFrame) {
    load(100, true);
    Engine.Play();
    Device.completeNext();
    Engine.Stop();
    Engine.Play();
    EXPECT_EQ(Engine.PlayedFrames, 38u); // two buffers' worth from the start
    Engine.Play();                       // already playing: nothing happens
    EXPECT_EQ(Device.count(Call::Open), 2u);
    Engine.Stop();
}

TEST_F(WaveOutProtocolTest, MessagesOtherThanDoneChangeNothing) {
    load(100, true);
    Engine.Play();
    const auto before = Device.events().size();
    for (const std::uint32_t message : {WOM_OPEN, WOM_CLOSE, 0u}) {
        CYmEngine::WaveOutDone(nullptr, message, 0,
                               reinterpret_cast<std::uintptr_t>(&Engine.Header1), 0);
    }
    EXPECT_EQ(Device.events().size(), before);
    EXPECT_EQ(Engine.Header1.dwUser, 0u);
    EXPECT_EQ(Engine.PlayedFrames, 38u);
    Engine.Stop();
}

// --- failures -----------------------------------------------------------------------------

struct StepFailure {
    const char* Name;
    Call FailingCall;
    std::uint32_t Nth;   // which call of that kind fails, counted from Play
    bool DuringStop;     // the failure hits Stop rather than Play
    const char* Message; // what is raised, up to the device's text
    int PlayingAfter;    // Playing once the call has raised
    bool OpenAfter;      // whether the device is still open
};

class StepFailureTest : public WaveOutProtocolTest,
                        public ::testing::WithParamInterface<StepFailure> {};

TEST_P(StepFailureTest, RaisesTheStepNameAndLeavesTheStateGiven) {
    const StepFailure& failure = GetParam();
    load(100, true);
    Device.failNext(failure.FailingCall, MMSYSERR_NOMEM, failure.Nth);
    std::string raised;
    if (failure.DuringStop) {
        Engine.Play();
        raised = raisedBy([&] { Engine.Stop(); });
    } else {
        raised = raisedBy([&] { Engine.Play(); });
    }
    std::array<char, MAXERRORLENGTH> text{};
    Device.GetErrorText(MMSYSERR_NOMEM, text.data(), MAXERRORLENGTH);
    EXPECT_EQ(raised, std::string(failure.Message) + "\r\n" + text.data());
    EXPECT_EQ(Engine.Playing, failure.PlayingAfter);
    EXPECT_EQ(Device.isOpen(), failure.OpenAfter);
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
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(WaveOutProtocolTest, WhenBuffer2CannotGoOutBuffer1CirculatesAloneUntilStop) {
    load(100, true);
    Device.failNext(Call::Write, MMSYSERR_NOMEM, 2);
    EXPECT_NE(raisedBy([&] { Engine.Play(); }), "nothing raised");
    EXPECT_EQ(Engine.Header2.dwFlags & WHDR_DONE, WHDR_DONE);
    EXPECT_EQ(Engine.Header2.dwUser, 1u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Device.completeNext());
        ASSERT_EQ(Device.queuedCount(), 1u);
    }
    Engine.Stop();
    EXPECT_FALSE(Device.isOpen());
}

TEST_F(WaveOutProtocolTest, ReleaseFailuresAfterAFailedStartFollowTheFirstFailure) {
    load(100, true);
    Device.failNext(Call::Write, MMSYSERR_NOMEM);
    Device.failNext(Call::UnprepareHeader, MMSYSERR_ERROR);
    Device.failNext(Call::Close, MMSYSERR_INVALHANDLE);
    const std::string raised = raisedBy([&] { Engine.Play(); });
    const auto first = raised.find("[WaveOutWriteN1]\r\n");
    const auto second = raised.find("\r\n[WaveOutUnprepareHeader1(Init)]\r\n");
    const auto third = raised.find("\r\n[WaveOutClose(Init2)]\r\n");
    EXPECT_EQ(first, 0u) << raised;
    EXPECT_TRUE(first < second && second < third && third != std::string::npos) << raised;
    EXPECT_EQ(Engine.Playing, 0);
}

TEST_F(WaveOutProtocolTest, AFailedCloseAfterAFailedPrepareIsReportedToo) {
    load(100, true);
    Device.failNext(Call::PrepareHeader, MMSYSERR_NOMEM);
    Device.failNext(Call::Close, MMSYSERR_ERROR);
    const std::string raised = raisedBy([&] { Engine.Play(); });
    EXPECT_EQ(raised.find("[WaveOutPrepareHeaderN1]\r\n"), 0u) << raised;
    EXPECT_NE(raised.find("\r\n[WaveOutClose(Init1)]\r\n"), std::string::npos) << raised;
}

TEST_F(WaveOutProtocolTest, ASongWithoutSoundClosesTheDeviceAgain) {
    load(10, false);
    Engine.Range.EndFrame = 0; // nothing to play from the first fill on
    Engine.Play();
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_FALSE(Device.isOpen());
    EXPECT_EQ(Device.count(Call::Write), 0u);

    Device.failNext(Call::Close, MMSYSERR_ERROR);
    EXPECT_EQ(raisedBy([&] { Engine.Play(); }).find("[WaveOutClose(Init)]\r\n"), 0u);
}

TEST_F(WaveOutProtocolTest, AFailedStopAtTheSongsEndIsReportedByTheNextCall) {
    load(5, false);
    Engine.Play();
    Device.failNext(Call::Close, MMSYSERR_ERROR);
    ASSERT_TRUE(Device.completeNext()); // the last buffer: the completion stops the engine
    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_EQ(raisedBy([&] { Engine.Play(); }).find("[WaveOutClose(Stop)]\r\n"), 0u);
    EXPECT_EQ(raisedBy([&] { Engine.Stop(); }), "nothing raised"); // reported once
}

TEST_F(WaveOutProtocolTest, StopGivesUpOnBuffersThatNeverComeBackAndFinishesLater) {
    load(100, true);
    Engine.Play();
    Device.holdOnReset(true);
    EXPECT_EQ(raisedBy([&] { Engine.Stop(); }).find("[WaveOutReset]\r\n"), 0u);
    EXPECT_EQ(Engine.Playing, 0);
    // The device still holds the buffers, so it stays open.
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Device.count(Call::UnprepareHeader), 0u);

    // Once the device has given them back, the next Play closes it and opens it afresh.
    Device.holdOnReset(false);
    EXPECT_EQ(playOut(), 2);
    Engine.Play();
    EXPECT_EQ(Device.count(Call::Close), 1u);
    EXPECT_EQ(Device.count(Call::Open), 2u);
    EXPECT_EQ(Device.queuedCount(), 2u);
    Engine.Stop();
    EXPECT_FALSE(Device.isOpen());
}

TEST(StrandedBuffers, OutliveTheEngineUntilTheDeviceLetsThemGo) {
    ScriptedWaveOut device;
    auto engine = std::make_unique<CYmEngine>(device);
    std::vector<std::uint8_t> image =
        songtest::plainImage("YM3!", std::vector<Frame>(100, levelFrame(0, 12)));
    ASSERT_TRUE(songtest::startImage(*engine, image));
    engine->SetLoop(true);
    engine->Play();
    device.holdOnReset(true);
    engine.reset(); // its Stop gives up: the device keeps both buffers
    // The device lets them go now and marks their headers as it does (under AddressSanitizer
    // a freed header fails here).
    EXPECT_TRUE(device.completeNext());
    EXPECT_TRUE(device.completeNext());
}

// --- a lost device ------------------------------------------------------------------------

struct Loss {
    const char* Name;
    std::uint32_t FailingWrite; // a Write of Play's that fails first (0: none)
};

class LostDeviceTest : public WaveOutProtocolTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(LostDeviceTest, EndsStoppedAndCleanAndTheNextPlayOpensAfresh) {
    load(100, true);
    if (GetParam().FailingWrite != 0) {
        Device.failNext(Call::Write, MMSYSERR_NOMEM, GetParam().FailingWrite);
    }
    raisedBy([&] { Engine.Play(); });
    ASSERT_TRUE(Device.completeNext());
    Device.lose(); // what is queued comes back, and the refills cannot go out

    EXPECT_EQ(Engine.Playing, 0);
    EXPECT_EQ(Engine.DeviceLost, 1);
    EXPECT_TRUE(bothIdle());
    EXPECT_FALSE(Device.isOpen());
    EXPECT_EQ(Device.queuedCount(), 0u);
    EXPECT_EQ(raisedBy([&] { Engine.Stop(); }), "nothing raised"); // the loss is no error

    Engine.Play();
    EXPECT_EQ(Engine.DeviceLost, 0);
    EXPECT_EQ(Device.count(Call::Open), 2u);
    EXPECT_EQ(Device.queuedCount(), 2u);
    EXPECT_EQ(Engine.PlayedFrames, 38u); // from the first frame again
    Engine.Stop();
}

INSTANTIATE_TEST_SUITE_P(Streams, LostDeviceTest,
                         ::testing::Values(Loss{"TwoBuffers", 0},
                                           // Buffer2 never went out: Buffer1 circulated alone.
                                           Loss{"Buffer1Alone", 2}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(WaveOutProtocolTest, OneRefusedRefillDoesNotStopTheOtherBuffer) {
    load(100, true);
    Engine.Play();
    Device.failNext(Call::Write, MMSYSERR_NOMEM, 1);
    ASSERT_TRUE(Device.completeNext()); // its refill is refused: it drops out
    EXPECT_EQ(Engine.Playing, 1);
    EXPECT_EQ(Engine.DeviceLost, 0);
    ASSERT_TRUE(Device.completeNext()); // the other goes on alone
    EXPECT_EQ(Device.queuedCount(), 1u);
    Engine.Stop();
    EXPECT_FALSE(Device.isOpen());
}

TEST_F(WaveOutProtocolTest, ASongOfAnUnknownKindIsNotPlayed) {
    load(10, true);
    Engine.FillBuffer = nullptr;
    Engine.Play();
    EXPECT_EQ(Device.count(Call::Open), 0u);
}

} // namespace
} // namespace kvadron
