#include <algorithm>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "player/CYmEngine.h"

namespace kvadron {
namespace {

TEST(EngineRecords, ANewSongRecordIsCleared) {
    PlayRange range{.LoopFrame = 3, .EndFrame = 9, .Kind = YmSongKind::Ym5};
    CYmSong song(range);
    EXPECT_TRUE(song.Author.empty());
    EXPECT_TRUE(song.SongName.empty());
    EXPECT_TRUE(song.FileName.empty());
    EXPECT_TRUE(song.Comment.empty());
    EXPECT_EQ(song.Range.EndFrame, 0);
    EXPECT_EQ(song.Range.LoopFrame, -1);
    EXPECT_EQ(song.Range.Kind, YmSongKind::Ym3);
    EXPECT_EQ(song.HeaderClock, -2);
    EXPECT_EQ(song.HeaderRate, -2);

    song.Author = "x";
    song.Range.LoopFrame = 7;
    song.Range.Kind = YmSongKind::Ym6;
    song.HeaderRate = 50000;
    song.Clear();
    EXPECT_TRUE(song.Author.empty());
    EXPECT_EQ(song.Range.LoopFrame, -1);
    EXPECT_EQ(song.Range.Kind, YmSongKind::Ym3);
    EXPECT_EQ(song.HeaderRate, -2);
    // The range is the one the song was made with: clearing the song clears it.
    EXPECT_EQ(&song.Range, &range);
    EXPECT_EQ(range.LoopFrame, -1);
}

TEST(EngineRecords, ANewEngineHoldsTheDefaults) {
    auto engine = std::make_unique<CYmEngine>();
    const CYmEngine& e = *engine;
    ASSERT_NE(e.Song, nullptr);
    ASSERT_NE(e.Decruncher, nullptr);
    // The song names the engine's own play range.
    EXPECT_EQ(&e.Song->Range, &e.Range);
    EXPECT_EQ(e.Oversampling, 1);
    EXPECT_EQ(e.SongLoaded, 0);
    EXPECT_EQ(e.WaveDevice, nullptr);
    EXPECT_EQ(e.SampleRate, 44100);
    EXPECT_EQ(e.ChipClock, 1773400u);
    EXPECT_EQ(e.Playing, 0);
    EXPECT_EQ(e.SongEnded, 0);
    ASSERT_NE(e.Buffer1, nullptr);
    ASSERT_NE(e.Buffer2, nullptr);
    EXPECT_EQ(e.Header1.dwUser, 0u);
    EXPECT_EQ(e.Header2.dwFlags, 0u);
    EXPECT_EQ(e.DurationMs, 0);
    EXPECT_EQ(e.Range.Kind, YmSongKind::Ym3);
    EXPECT_EQ(e.FrameTicks, 4434);
    EXPECT_EQ(e.FrameSamples, 882);
    EXPECT_EQ(e.FrameRate, 50000u);
    EXPECT_TRUE(
        std::all_of(e.SongHeader.begin(), e.SongHeader.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(e.FrameCursor, 0u);
    EXPECT_EQ(e.FrameCount, 0);
    EXPECT_EQ(e.DataOffset, 0);
    EXPECT_EQ(e.Range.LoopFrame, -1); // no song: the next one's file gives it
    EXPECT_EQ(e.Loop, 0);
    EXPECT_EQ(e.Pans, (std::array<std::uint8_t, 6>{255, 13, 170, 170, 13, 255}));
    EXPECT_EQ(e.BitsPerSample, 16);
    EXPECT_EQ(e.Channels, 2);
    EXPECT_EQ(e.PlayedFrames, 0u);
    EXPECT_EQ(e.Range.EndFrame, 0);
    EXPECT_EQ(e.MasterVolume, 255);
    EXPECT_EQ(e.MasterVolumeMax, 255);
    EXPECT_TRUE(e.DigiDrums.empty());
    for (auto byte : {e.FxVoice1, e.FxVoice2, e.FxPrescale1, e.FxPrescale2, e.FxValue1, e.FxValue2,
                      e.FxLevel1, e.FxLevel2}) {
        EXPECT_EQ(byte, 0);
    }
    EXPECT_EQ(e.FxKind1, YmEffectKind::Square); // kind 0
    EXPECT_EQ(e.FxKind2, YmEffectKind::Square);
    EXPECT_EQ(e.FxSamplePos1, 0);
    EXPECT_EQ(e.FxSamplePos2, 0);
    for (double time : {e.FxClock1, e.FxClock2, e.FxPeriod1, e.FxPeriod2, e.FrameClock}) {
        EXPECT_EQ(time, 0.0);
    }
    EXPECT_EQ(e.FrameTicksExact, 4433.5);
    EXPECT_EQ(e.FrameSamplesExact, 882.0);
    EXPECT_TRUE(
        std::all_of(e.SinusTable.begin(), e.SinusTable.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(e.FxStep1, 0u);
    EXPECT_EQ(e.FxStep2, 0u);
    EXPECT_EQ(e.SliceLen, 0u);
    EXPECT_EQ(e.TimerClock, 2216750u);
    EXPECT_EQ(e.FillBuffer, nullptr);

    // The chip side of the defaults.
    EXPECT_EQ(e.Chip.TickStep, 329426u);
    EXPECT_EQ(e.Chip.OutCapacity, 32640u);
    EXPECT_EQ(e.Chip.WriteSample, WriteOvsStereo16);
    EXPECT_EQ(e.Chip.OutPtr, e.Buffer1.get());
    EXPECT_EQ(e.Chip.MidFrame, 0);
    EXPECT_EQ(e.Chip.LeftLevels[0][31], 19076);
    EXPECT_EQ(e.Chip.EnvStepper, EnvDecayThenZero);
}

TEST(EngineRecords, ActiveEngineNamesTheLiveEngine) {
    auto engine = std::make_unique<CYmEngine>();
    EXPECT_EQ(ActiveEngine.load(), engine.get());
    engine.reset();
    EXPECT_EQ(ActiveEngine.load(), nullptr);
}

TEST(EngineRecords, RewindOfAnEffectSongMakesTheFirstFrameDue) {
    CYmEngine engine;
    engine.Range.Kind = YmSongKind::Ym6;
    engine.FrameCursor = 99;
    engine.FxVoice1 = 2;
    engine.FxClock2 = 12.5;
    engine.FxLevel1 = 9;
    engine.FxStep2 = 4;
    engine.PlayedFrames = 5;
    engine.SongEnded = 1;
    engine.Chip.MidFrame = 1;
    engine.Chip.SetEnvShape(14);
    engine.Rewind();
    EXPECT_EQ(engine.FrameCursor, 0u);
    EXPECT_EQ(engine.FxVoice1, 0);
    EXPECT_EQ(engine.FxClock2, 0.0);
    EXPECT_EQ(engine.FxLevel1, 0);
    EXPECT_EQ(engine.FxStep2, 0u);
    EXPECT_EQ(engine.FrameClock, engine.FrameTicksExact);
    EXPECT_EQ(engine.PlayedFrames, 0u);
    EXPECT_EQ(engine.SongEnded, 0);
    EXPECT_EQ(engine.Chip.MidFrame, 0);
    EXPECT_EQ(engine.Chip.EnvStepper, EnvDecayThenZero);
    EXPECT_EQ(engine.Chip.OutPtr, engine.Buffer1.get());
}

} // namespace
} // namespace kvadron
