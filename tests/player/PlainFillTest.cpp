// FillPlain and FeedFrame: levels, tone, frame count, end, loop and the register masks.
#include <gtest/gtest.h>

#include <vector>

#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using songtest::Frame;
using songtest::levelFrame;
using songtest::render;
using songtest::startImage;

// Stereo pairs in one song frame: 44100 a second over 50 frames. Rendered values are counted
// singly, so the tests multiply by 2: 5 frames are 8820 values.
constexpr std::size_t SamplesPerFrame = 882;

TEST(PlainFillTest, FixedLevelFifteenOnChannelAIsConstant) {
    CYmEngine engine;
    auto image = songtest::plainImage("YM3!", std::vector<Frame>(10, levelFrame(0, 15)));
    ASSERT_TRUE(startImage(engine, image));
    // Asks for 5 of the 10 frames, so the song's end plays no part. Even places hold the left
    // side, odd ones the right.
    const std::vector<std::int16_t> values = render(engine, 2 * 5 * SamplesPerFrame);
    ASSERT_EQ(values.size(), 2 * 5 * SamplesPerFrame);
    for (std::size_t i = 0; i < values.size(); i += 2) {
        ASSERT_EQ(values[i], 19076) << i;
        ASSERT_EQ(values[i + 1], 973) << i;
    }
}

TEST(PlainFillTest, ATonePeriodSoundsAtItsFrequency) {
    // 250000 ticks a second; a period of 250 ticks toggles 1000 times: 500 Hz.
    Frame tone = levelFrame(0, 15);
    tone[0] = 250 & 0xFF;
    tone[1] = 250 >> 8;
    // A 0 bit in register 7 switches a generator on: 0x3E clears bit 0 alone, so channel A gets
    // its tone while noise and the other tones stay off.
    tone[7] = 0x3E;
    CYmEngine engine;
    auto image = songtest::plainImage("YM2!", std::vector<Frame>(50, tone));
    ASSERT_TRUE(startImage(engine, image));
    const std::vector<std::int16_t> values = render(engine, 2 * 44100);
    ASSERT_EQ(values.size(), 2u * 44100);
    int rises = 0;
    for (std::size_t i = 2; i < values.size(); i += 2) {
        // Each tone period goes once from silence to sound on the left side, so a second holds 500
        // rises; one may be lost or gained at the ends of the rendering.
        rises += values[i - 2] == 0 && values[i] != 0 ? 1 : 0;
    }
    EXPECT_NEAR(rises, 500, 1);
}

TEST(PlainFillTest, AHundredFramesGiveAHundredFramesOfSamplesAndThenEnd) {
    CYmEngine engine;
    auto image = songtest::plainImage("YM3!", std::vector<Frame>(100, levelFrame(1, 9)));
    ASSERT_TRUE(startImage(engine, image));
    // FillPlain is called directly, without Play, so the test has to give it a buffer first.
    engine.Chip.OutPtr = engine.Buffer1.get();
    engine.FillPlain();
    // 16320 samples end inside frame 19, which the next buffer finishes first.
    EXPECT_EQ(engine.Chip.OutCount, engine.Chip.OutCapacity);
    EXPECT_EQ(engine.Chip.MidFrame, 1);
    // A frame counts as played once it is fed, not once it is finished: 18 frames take 15876
    // samples, and the remaining 444 already come from frame 19.
    EXPECT_EQ(engine.PlayedFrames, 19u);
    std::size_t total = engine.Chip.OutCount;
    while (engine.SongEnded == 0) {
        engine.FillPlain();
        total += engine.Chip.OutCount;
    }
    EXPECT_EQ(total, 2 * 100 * SamplesPerFrame);
    EXPECT_EQ(engine.PlayedFrames, 100u);
    engine.FillPlain();
    EXPECT_EQ(engine.Chip.OutCount, 0);
}

// The level that channel A holds in the middle of each frame of a rendering.
std::vector<int> levelsByFrame(const CYmEngine& engine, const std::vector<std::int16_t>& values) {
    std::vector<int> levels;
    // Looks at the middle of a frame, well away from the level changes at its edges: pairs 441,
    // 1323 and so on.
    for (std::size_t middle = SamplesPerFrame / 2; 2 * middle < values.size();
         middle += SamplesPerFrame) {
        int level = -1;
        // Fixed level v sits at entry 2v + 1 of the table: level 0 at entry 1, level 15 at entry
        // 31. A value found at none of them stays -1 and fails the caller's comparison.
        for (int v = 0; v < 16; ++v) {
            if (engine.Chip.LeftLevels[0][static_cast<std::size_t>(2 * v + 1)] ==
                values[2 * middle]) {
                level = v;
            }
        }
        levels.push_back(level);
    }
    return levels;
}

TEST(PlainFillTest, ALoopingSongRepeatsFromItsLoopFrame) {
    std::vector<Frame> frames;
    for (std::uint8_t f = 0; f < 6; ++f) {
        frames.push_back(levelFrame(0, static_cast<std::uint8_t>(10 + f)));
    }
    // After the sixth frame (level 15) playback returns to the loop frame: 4 repeats levels 14 and
    // 15, 0 repeats the whole song.
    for (const auto& [loopFrame, expected] :
         std::vector<std::pair<std::uint32_t, std::vector<int>>>{
             {4, {10, 11, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15}},
             {0, {10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15}}}) {
        SCOPED_TRACE(loopFrame);
        CYmEngine engine;
        engine.SetLoop(true);
        auto image = songtest::ym3bImage(frames, loopFrame);
        ASSERT_TRUE(startImage(engine, image));
        const auto values = render(engine, 2 * 12 * SamplesPerFrame);
        EXPECT_EQ(levelsByFrame(engine, values), expected);
        EXPECT_EQ(engine.SongEnded, 0);
        // Held at EndFrame by every end test while looping.
        EXPECT_LE(engine.PlayedFrames, 7u);
    }
}

TEST(PlainFillTest, RegisterBytesAreMaskedOnTheirWayIn) {
    Frame frame;
    frame.fill(0xFF);
    // Bit 4 of a volume register selects the envelope. 0x3F still has it after masking, so
    // FixedVol[0] is 0; 0x0F lacks it, so FixedVol[1] is 1.
    frame[8] = 0x3F;
    frame[9] = 0x0F;
    // Not 0xFF like the rest, because 255 in this place leaves the envelope alone instead of
    // setting a shape.
    frame[13] = 0x1A;
    CYmEngine engine;
    auto image = songtest::plainImage("YM3!", {frame});
    ASSERT_TRUE(startImage(engine, image));
    engine.FeedFrame();
    const auto& regs = engine.Chip.ChipRegs;
    EXPECT_EQ(regs[0], 0xFF);
    EXPECT_EQ(regs[1], 0x0F);
    EXPECT_EQ(regs[3], 0x0F);
    EXPECT_EQ(regs[5], 0x0F);
    EXPECT_EQ(regs[6], 0x1F);
    EXPECT_EQ(regs[7], 0x3F);
    EXPECT_EQ(regs[8], 0x1F);
    EXPECT_EQ(engine.Chip.FixedVol[0], 0);
    EXPECT_EQ(regs[9], 0x0F);
    EXPECT_EQ(engine.Chip.FixedVol[1], 1);
    EXPECT_EQ(regs[11], 0xFF);
    EXPECT_EQ(regs[13], 0x0A);
    EXPECT_EQ(engine.FrameCursor, 1u);
    EXPECT_EQ(engine.PlayedFrames, 1u);
}

TEST(PlainFillTest, EnvelopeByte255LeavesTheEnvelopeRunning) {
    Frame restart = levelFrame(0, 0x10);
    restart[11] = 1;
    restart[13] = 0x08;
    Frame hold = restart;
    hold[13] = 255;
    CYmEngine engine;
    auto image = songtest::plainImage("YM3!", {restart, hold, restart});
    ASSERT_TRUE(startImage(engine, image));
    engine.FeedFrame();
    EXPECT_EQ(engine.Chip.EnvPos, 32); // restarted, not stepped yet
    // A position no restart gives, so the next two feeds show which of them restarts the envelope.
    engine.Chip.EnvPos = 5;
    engine.FeedFrame();
    EXPECT_EQ(engine.Chip.EnvPos, 5);
    engine.FeedFrame();
    EXPECT_EQ(engine.Chip.EnvPos, 32); // the same shape again restarts it
}

} // namespace
} // namespace kvadron
