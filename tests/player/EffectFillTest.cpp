// FillYm5, FillYm6, the frame decoders and the effect timers, checked tick by tick against
// the levels each channel should hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using songtest::effectImage;
using songtest::EffectSong;
using songtest::Frame;
using songtest::levelFrame;
using songtest::quietFrame;
using songtest::render;
using songtest::startImage;

// Fixed level (0..15) of channel A, B and C at a tick.
using LevelsAt = std::function<std::array<int, 3>(std::uint32_t tick)>;

// The 16-bit stereo rendering of channels that stay open (tone and noise off) at the given
// levels: every output sample is the truncated average of its ticks, as the writers make it.
std::vector<std::int16_t> expectedSamples(const CYmEngine& engine, std::size_t samples,
                                          const LevelsAt& levelsAt) {
    std::vector<std::int16_t> values;
    const std::uint32_t step = engine.Chip.TickStep;
    std::uint32_t sampleTicks = step;
    std::uint32_t tick = 0;
    for (std::size_t s = 0; s < samples; ++s) {
        const std::uint32_t count = sampleTicks >> 16;
        std::int32_t left = 0;
        std::int32_t right = 0;
        for (std::uint32_t i = 0; i < count; ++i, ++tick) {
            const auto levels = levelsAt(tick);
            for (std::size_t c = 0; c < 3; ++c) {
                const auto index = static_cast<std::size_t>(2 * levels[c] + 1);
                left += engine.Chip.LeftLevels[c][index];
                right += engine.Chip.RightLevels[c][index];
            }
        }
        values.push_back(static_cast<std::int16_t>(left / static_cast<std::int32_t>(count)));
        values.push_back(static_cast<std::int16_t>(right / static_cast<std::int32_t>(count)));
        sampleTicks += step;
        sampleTicks = (sampleTicks & 0xFFFFu) | (((sampleTicks >> 16) - count) & 0xFFFFu) << 16;
    }
    return values;
}

void expectRendering(CYmEngine& engine, std::size_t samples, const LevelsAt& levelsAt) {
    const std::vector<std::int16_t> actual = render(engine, 2 * samples);
    const std::vector<std::int16_t> expected = expectedSamples(engine, samples, levelsAt);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "value " << i << ", sample " << i / 2;
    }
}

// Slot 1: a square wave on channel A at level 12, every 40 ticks (prescaler 1, count 100).
Frame squareOnA() {
    Frame frame = levelFrame(0, 0x0C);
    frame[1] = 0x10;
    frame[6] = 0x20;
    frame[14] = 100;
    return frame;
}

EffectSong ym6Song(std::vector<Frame> frames) {
    EffectSong song;
    song.Frames = std::move(frames);
    return song;
}

TEST(EffectFillTest, SquareTogglesEveryPeriodInPhaseAcrossFramesUntilAFrameDropsIt) {
    auto image = effectImage(
        ym6Song({squareOnA(), squareOnA(), squareOnA(), levelFrame(0, 5), levelFrame(0, 5)}));
    CYmEngine engine;
    ASSERT_TRUE(startImage(engine, image));
    expectRendering(engine, 3500, [](std::uint32_t tick) {
        const int a = tick < 15000 ? ((tick / 40) % 2 == 0 ? 12 : 0) : 5;
        return std::array<int, 3>{a, 0, 0};
    });
}

TEST(EffectFillTest, ATimerLongerThanAFrameLetsFramesComeOnTime) {
    std::vector<Frame> frames;
    for (std::uint8_t f = 0; f < 4; ++f) {
        Frame frame = squareOnA();
        frame[6] = 0xE0; // prescaler 7: 200 times 25.5 ticks
        frame[14] = 255;
        frame[9] = static_cast<std::uint8_t>(f + 1);
        frames.push_back(frame);
    }
    auto image = effectImage(ym6Song(frames));
    CYmEngine engine;
    ASSERT_TRUE(startImage(engine, image));
    expectRendering(engine, 2640, [](std::uint32_t tick) {
        return std::array<int, 3>{(tick / 5100) % 2 == 0 ? 12 : 0,
                                  static_cast<int>(tick / 5000) + 1, 0};
    });
}

TEST(EffectFillTest, DrumOnChannelBPlaysOnWhileFramesKeepItsChannelQuiet) {
    EffectSong song;
    song.Attributes = 0x05; // interleaved, samples already levels
    std::vector<std::uint8_t> drum;
    for (int i = 0; i < 100; ++i) {
        drum.push_back(static_cast<std::uint8_t>(i % 16));
    }
    song.Drums = {drum};
    Frame start = quietFrame();
    start[3] = 0x60; // slot 2: drum on B
    start[7] = 0x2D; // tone and noise of B left on: the drum switches them off
    start[8] = 0x60; // slot 2 prescaler 3: 16 times 7.5 ticks
    start[9] = 0;    // drum 0
    start[15] = 75;
    Frame keep = quietFrame();
    keep[9] = 9; // the drum keeps the volume register
    Frame release = keep;
    release[7] = 0x2D; // tone and noise back on B: the drum stops
    song.Frames = {start, keep, release};
    auto image = effectImage(song);
    CYmEngine engine;
    ASSERT_TRUE(startImage(engine, image));
    expectRendering(engine, 1760, [](std::uint32_t tick) {
        // The second frame restarts the drum's period: its next sample comes at once.
        const std::uint32_t sample = tick < 5000 ? tick / 120 : 42 + (tick - 5000) / 120;
        return std::array<int, 3>{0, static_cast<int>(sample % 16), 0};
    });
    // The whole song has been rendered by now: the third frame took the register back from a
    // drum that had samples left.
    EXPECT_EQ(engine.SongEnded, 1);
    EXPECT_EQ(engine.FxVoice2, 0);
    EXPECT_EQ(engine.Chip.ChipRegs[7], 0x2D);
    EXPECT_EQ(engine.Chip.ChipRegs[9], 9);
}

TEST(EffectFillTest, BothSlotsOnOneChannelGiveTheVolumeByteToSlotOne) {
    Frame first = quietFrame();
    first[3] = 0x20; // slot 2: square on B at level 5
    first[8] = 0x20;
    first[9] = 5;
    first[15] = 100;
    Frame both = squareOnA();
    both[3] = 0x10; // slot 2 also on A
    both[8] = 0x2C;
    both[15] = 100;
    auto image = effectImage(ym6Song({first, both}));
    CYmEngine engine;
    ASSERT_TRUE(startImage(engine, image));
    engine.DecodeYm6Interleaved();
    EXPECT_EQ(engine.FxValue2, 5);
    engine.DecodeYm6Interleaved();
    EXPECT_EQ(engine.FxVoice1, 1);
    EXPECT_EQ(engine.FxVoice2, 1);
    EXPECT_EQ(engine.FxValue1, 12);
    EXPECT_EQ(engine.FxValue2, 5);
}

TEST(EffectFillTest, EnvelopeRestartRewritesTheShapeEveryPeriod) {
    Frame frame = quietFrame();
    frame[1] = 0xD0; // slot 1: envelope restart on A
    frame[6] = 0x20;
    frame[8] = 0x1A;  // shape 10
    frame[11] = 0xE8; // envelope period 1000 ticks
    frame[12] = 0x03;
    frame[14] = 100;
    auto image = effectImage(ym6Song({frame, frame}));
    CYmEngine engine;
    ASSERT_TRUE(startImage(engine, image));
    engine.Chip.OutPtr = engine.Buffer1.get();
    for (int slice = 0; slice < 4; ++slice) {
        SCOPED_TRACE(slice);
        if (engine.FrameClock >= engine.FrameTicksExact) {
            engine.FrameClock -= engine.FrameTicksExact;
            engine.DecodeYm6Interleaved();
        }
        engine.StepEffects();
        EXPECT_EQ(engine.SliceLen, std::uint64_t{40} << 32);
        EXPECT_EQ(engine.Chip.ChipRegs[8], 0x10);
        EXPECT_EQ(engine.Chip.FixedVol[0], 0);
        EXPECT_EQ(engine.Chip.ChipRegs[13], 10);
        EXPECT_EQ(engine.Chip.EnvPos, 32);
        engine.Chip.OutCount = 0;
        engine.RunSlice();
        EXPECT_EQ(engine.Chip.EnvPos, 31);
    }
}

TEST(EffectFillTest, AnEnvelopeModeVolumeLeftInFixedModeSoundsItsLowFourBits) {
    Frame idle = squareOnA();
    idle[14] = 0; // count 0: the slot stays idle, channel A in fixed mode
    idle[8] = 0x0F;
    auto image = effectImage(ym6Song({levelFrame(0, 0x1F), idle, idle}));
    CYmEngine engine;
    ASSERT_TRUE(startImage(engine, image));
    const std::vector<std::int16_t> values = render(engine, 2 * 1700);
    EXPECT_EQ(engine.Chip.ChipRegs[8], 0x1F);
    for (std::size_t s = 900; s < 1700; ++s) {
        ASSERT_EQ(values[2 * s], 19076) << s;
    }
}

TEST(EffectFillTest, ADrumTheSongLacksLeavesTheSlotIdle) {
    Frame frame = quietFrame();
    frame[3] = 0x60;
    frame[8] = 0x20;
    frame[9] = 7;
    frame[15] = 100;
    // Drum 7 of a song without drums, and drum 0 of a song whose only drum is empty.
    for (std::size_t drums : {0, 1}) {
        SCOPED_TRACE(drums);
        frame[9] = drums == 0 ? 7 : 0;
        EffectSong song = ym6Song({frame, frame});
        song.Drums.assign(drums, std::vector<std::uint8_t>{});
        auto image = effectImage(song);
        CYmEngine engine;
        ASSERT_TRUE(startImage(engine, image));
        engine.DecodeYm6Interleaved();
        EXPECT_EQ(engine.FxVoice2, 0);
        EXPECT_FALSE(render(engine, 4000).empty());
    }
}

TEST(EffectFillTest, Ym5SlotOneIsASquareAndSlotTwoADrum) {
    EffectSong song;
    song.Magic = "YM5!";
    song.Drums = {{255, 0, 255}};
    Frame frame = quietFrame();
    frame[1] = 0x50; // square on A, timer restart
    frame[3] = 0xF0; // drum on C; the kind bits are not used
    frame[6] = 0x20; // slot 1 prescaler 1
    frame[7] = 0x00; // everything on; the drum switches C off
    frame[8] = 0x2C; // slot 2 prescaler 1, square level 12
    frame[10] = 0;   // drum 0
    frame[14] = 100;
    frame[15] = 100;
    song.Frames = {frame, quietFrame()};
    auto image = effectImage(song);
    CYmEngine engine;
    ASSERT_TRUE(startImage(engine, image));
    engine.FxClock1 = 3;
    engine.DecodeYm5Interleaved();
    EXPECT_EQ(engine.FxVoice1, 1);
    EXPECT_EQ(engine.FxKind1, YmEffectKind::Square);
    EXPECT_EQ(engine.FxValue1, 12);
    EXPECT_EQ(engine.FxClock1, 0);
    EXPECT_DOUBLE_EQ(engine.FxPeriod1, 40);
    EXPECT_EQ(engine.FxVoice2, 3);
    EXPECT_EQ(engine.FxKind2, YmEffectKind::Drum);
    EXPECT_EQ(engine.FxValue2, 0);
    EXPECT_EQ(engine.Chip.ChipRegs[7], 0x24);
    EXPECT_EQ(engine.Chip.FixedVol[0], 1);
    EXPECT_EQ(engine.Chip.FixedVol[2], 1);
    // A frame without a channel for slot 1 ends the square; the drum plays on while C stays off.
    engine.Chip.SetMixer(0x3F);
    engine.DecodeYm5Interleaved();
    EXPECT_EQ(engine.FxVoice1, 0);
    EXPECT_EQ(engine.FxVoice2, 3);
}

// A song that keeps every part of the decoders busy.
std::vector<Frame> busyFrames(std::size_t count) {
    std::vector<Frame> frames;
    for (std::size_t f = 0; f < count; ++f) {
        Frame frame{};
        frame[0] = static_cast<std::uint8_t>(40 + 7 * f);
        frame[2] = static_cast<std::uint8_t>(90 + 3 * f);
        frame[4] = static_cast<std::uint8_t>(200 - f);
        frame[6] = static_cast<std::uint8_t>(0x20 | (f % 32));
        frame[7] = f % 3 == 0 ? 0x38 : 0x3C;
        frame[8] = static_cast<std::uint8_t>(0x20 | (f % 16));
        frame[9] = static_cast<std::uint8_t>(f % 2);
        frame[10] = static_cast<std::uint8_t>(f % 4 == 0 ? 0x10 : 9);
        frame[11] = 100;
        frame[13] = f % 5 == 0 ? 0x0E : 255;
        frame[1] = f % 2 == 0 ? 0x10 : (f % 3 == 0 ? 0x90 : 0);
        frame[3] = f % 3 == 0 ? 0x60 : (f % 4 == 1 ? 0xB0 : 0);
        frame[14] = static_cast<std::uint8_t>(50 + f);
        frame[15] = static_cast<std::uint8_t>(30 + 2 * f);
        frames.push_back(frame);
    }
    return frames;
}

TEST(EffectFillTest, BothLayoutsOfBothKindsPlayAlikeLoopAndEndAfterTheirFrames) {
    for (const char* magic : {"YM5!", "YM6!"}) {
        std::vector<std::vector<std::int16_t>> renderings;
        for (std::uint8_t attributes : {0x00, 0x01}) {
            SCOPED_TRACE(std::string(magic) + (attributes != 0 ? " interleaved" : " sequential"));
            EffectSong song;
            song.Magic = magic;
            song.Attributes = attributes;
            song.Drums = {{0, 60, 120, 180, 240}, {255, 0, 255, 0}};
            song.Frames = busyFrames(30); // 0.6 seconds: the rendering loops to frame 7
            song.LoopFrame = 7;
            auto image = effectImage(song);
            CYmEngine engine;
            engine.SetLoop(true);
            ASSERT_TRUE(startImage(engine, image));
            renderings.push_back(render(engine, 2 * 44100));

            // The same length without effects: exactly 100 frames of samples.
            song.Frames.assign(100, levelFrame(0, 15));
            image = effectImage(song);
            CYmEngine plain;
            ASSERT_TRUE(startImage(plain, image));
            const auto values = render(plain, 1'000'000);
            EXPECT_EQ(values.size(), 2u * 100 * 882);
            EXPECT_EQ(plain.SongEnded, 1);
            EXPECT_EQ(values.back(), 973);
        }
        EXPECT_EQ(renderings[0], renderings[1]) << magic;
        EXPECT_GT(*std::max_element(renderings[0].begin(), renderings[0].end()), 1000);
    }
}

// The cursor counts frames in either layout of the register data. A song that has ended and is
// then told to loop goes on from its loop frame, in either layout alike, without a read past
// its last frame.
TEST(EffectFillTest, AnEndedSongToldToLoopGoesOnFromItsLoopFrameInEitherLayout) {
    std::vector<std::vector<std::int16_t>> resumed;
    for (std::uint8_t attributes : {0x00, 0x01}) {
        SCOPED_TRACE(attributes != 0 ? "interleaved" : "sequential");
        EffectSong song;
        song.Attributes = attributes;
        // Frames without effects are one slice each, so the song ends with its next frame due.
        for (std::uint8_t f = 0; f < 30; ++f) {
            song.Frames.push_back(levelFrame(0, static_cast<std::uint8_t>(5 + f % 10)));
        }
        song.LoopFrame = 7;
        auto image = effectImage(song);
        CYmEngine engine;
        ASSERT_TRUE(startImage(engine, image));
        attributes != 0 ? engine.DecodeYm6Interleaved() : engine.DecodeYm6Sequential();
        EXPECT_EQ(engine.FrameCursor, 1u);
        engine.Rewind();

        render(engine, 1'000'000);
        ASSERT_EQ(engine.SongEnded, 1);
        EXPECT_EQ(engine.FrameCursor, 30u); // the end comes before the wrap

        engine.SetLoop(true);
        std::vector<std::int16_t> values;
        for (int buffer = 0; buffer < 3; ++buffer) {
            const std::uint32_t written = engine.fillInto(engine.Buffer1.get());
            ASSERT_GT(written, 0u);
            const auto* samples = reinterpret_cast<const std::int16_t*>(engine.Buffer1.get());
            values.insert(values.end(), samples, samples + written);
            EXPECT_GE(engine.FrameCursor, 7u);
            EXPECT_LE(engine.FrameCursor, 30u);
        }
        resumed.push_back(values);
    }
    EXPECT_EQ(resumed[0], resumed[1]);
}

// The chip running each slice on its own: decode when a frame is due, the timers, one run.
std::vector<std::int16_t> sliceBySlice(CYmEngine& engine, std::size_t values) {
    engine.Chip.OutPtr = engine.Buffer1.get();
    engine.Chip.OutCount = 0;
    while (engine.Chip.OutCount < values) {
        if (engine.FrameClock >= engine.FrameTicksExact) {
            engine.FrameClock -= engine.FrameTicksExact;
            engine.DecodeYm6Interleaved();
        }
        engine.StepEffects();
        engine.RunSlice();
    }
    const auto* data = reinterpret_cast<const std::int16_t*>(engine.Buffer1.get());
    return {data, data + values};
}

// Slot 2: a drum on channel B, one sample every 16 ticks (prescaler 3, count 10), that holds
// each level for four samples; tone and noise sound on channel C.
Frame repeatingDrumOnB(std::size_t f) {
    Frame frame = quietFrame();
    frame[3] = 0x60;
    frame[4] = static_cast<std::uint8_t>(30 + 11 * f); // a new tone period on every frame
    frame[6] = 0x03;
    frame[7] = 0x1B;
    frame[8] = 0x60;
    frame[9] = 0; // drum 0
    frame[10] = 9;
    frame[15] = 10;
    return frame;
}

// Slot 1 beside the drum: a square on A at level 12, every 40 ticks.
Frame squareBesideDrum(std::size_t f) {
    Frame frame = repeatingDrumOnB(f);
    frame[1] = 0x10;
    frame[6] |= 0x20;
    frame[8] |= 0x0C;
    frame[14] = 100;
    return frame;
}

// The fill plays the slices between timer events that only write levels as one run of the
// chip, which makes the writes on its way; the samples stay those of one run per slice.
TEST(EffectFillTest, SlicesJoinedIntoOneRunSoundAsIfEachRanOnItsOwn) {
    struct Case {
        const char* Name;
        std::function<Frame(std::size_t)> FrameAt;
    };
    const std::vector<Case> cases = {
        {"a drum alone", repeatingDrumOnB},
        {"a square beside it", squareBesideDrum},
        // Tone and noise on the square's channel: silent at level 0, heard again at 12.
        {"a square on a channel with tone and noise",
         [](std::size_t f) {
             Frame frame = squareBesideDrum(f);
             frame[0] = static_cast<std::uint8_t>(7 + 5 * f);
             frame[7] = 0x12; // tone and noise on A and C
             return frame;
         }},
        // A restart leaves the envelope as the previous one did; the ticks between them step it.
        {"an envelope restart beside it",
         [](std::size_t f) {
             Frame frame = repeatingDrumOnB(f);
             frame[1] = 0xD0; // slot 1: envelope restart on A, every 40 ticks
             frame[6] |= 0x20;
             frame[8] |= 0x1A; // A follows the envelope, shape 10
             frame[11] = 6;    // an envelope step every 6 ticks
             frame[14] = 100;
             return frame;
         }},
    };
    std::vector<std::uint8_t> drum;
    for (int i = 0; i < 200; ++i) {
        drum.push_back(static_cast<std::uint8_t>(i / 4 % 16));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EffectSong song;
        song.Attributes = 0x05; // interleaved, samples already levels
        song.Drums = {drum};
        for (std::size_t f = 0; f < 8; ++f) {
            song.Frames.push_back(c.FrameAt(f));
        }
        auto image = effectImage(song);
        constexpr std::size_t Values = 2 * 5 * 882; // five frames
        CYmEngine filled;
        ASSERT_TRUE(startImage(filled, image));
        CYmEngine sliced;
        ASSERT_TRUE(startImage(sliced, image));
        const std::vector<std::int16_t> expected = sliceBySlice(sliced, Values);
        std::vector<std::int16_t> actual = render(filled, Values);
        ASSERT_EQ(actual.size(), Values);
        EXPECT_EQ(actual, expected);
        EXPECT_NE(*std::max_element(actual.begin(), actual.end()),
                  *std::min_element(actual.begin(), actual.end()));
    }
}

} // namespace
} // namespace kvadron
