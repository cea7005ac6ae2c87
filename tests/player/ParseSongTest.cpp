// The song parser on byte images: kinds, layout, play range, header numbers, drums, texts and
// the images it refuses.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/CYmEngine.h"
#include "player/CYmEngineSongHeader.h"
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using songtest::effectImage;
using songtest::EffectSong;
using songtest::Frame;
using songtest::quietFrame;

std::vector<Frame> frames(std::size_t count) {
    return std::vector<Frame>(count, quietFrame());
}

TEST(SwapBytesTest, ReversesTheLowBytes) {
    EXPECT_EQ(CYmEngine::SwapBytes(0x12345678, 4), 0x78563412u);
    EXPECT_EQ(CYmEngine::SwapBytes(0x12345678, 3), 0x785634u);
    EXPECT_EQ(CYmEngine::SwapBytes(0x12345678, 2), 0x7856u);
    EXPECT_EQ(CYmEngine::SwapBytes(0x12345678, 1), 0x78u);
}

TEST(ParseSongTest, PlainKindsGiveFramesLoopEndAndDuration) {
    for (const char* magic : {"YM2!", "YM3!"}) {
        SCOPED_TRACE(magic);
        CYmEngine engine;
        auto image = songtest::plainImage(magic, frames(100));
        ASSERT_EQ(image.size(), 4u + 14 * 100);
        ASSERT_TRUE(engine.parseSongImage(image));
        EXPECT_EQ(engine.Range.Kind, YmSongKind::Ym3);
        EXPECT_EQ(engine.FrameCount, 100);
        EXPECT_EQ(engine.DataOffset, 4);
        EXPECT_EQ(engine.Range.LoopFrame, 0);
        EXPECT_EQ(engine.Range.EndFrame, 100);
        EXPECT_EQ(engine.DurationMs, 2000);
        EXPECT_EQ(engine.Song->Range.LoopFrame, 0);
        EXPECT_EQ(engine.Song->Range.EndFrame, 100);
        EXPECT_EQ(engine.FillBuffer, &CYmEngine::FillPlain);
        EXPECT_EQ(engine.ChipClock, 2'000'000u);
        EXPECT_EQ(engine.FrameTicks, 5000);
        EXPECT_TRUE(engine.DigiDrums.empty());
    }
}

TEST(ParseSongTest, Ym3bTakesItsLoopFrameFromTheLastFourBytes) {
    // A loop frame outside the register data loops to the first frame, as a negative one does.
    const std::array<std::pair<std::uint32_t, std::int32_t>, 4> cases = {
        {{10, 10}, {99, 99}, {100, 0}, {0xFFFFFFFF, 0}}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        CYmEngine engine;
        auto image = songtest::ym3bImage(frames(100), stored);
        ASSERT_EQ(image.size(), 4u + 14 * 100 + 4);
        ASSERT_TRUE(engine.parseSongImage(image));
        EXPECT_EQ(engine.Range.Kind, YmSongKind::Ym3b);
        EXPECT_EQ(engine.Song->Range.Kind, YmSongKind::Ym3b);
        EXPECT_EQ(engine.FrameCount, 100);
        EXPECT_EQ(engine.Range.LoopFrame, expected);
        EXPECT_EQ(engine.Song->Range.LoopFrame, expected);
        EXPECT_EQ(engine.Range.EndFrame, 100);
    }
}

TEST(ParseSongTest, EffectHeaderNumbersAreSwappedAndTheClockIsForced) {
    EffectSong song;
    song.Magic = "YM6!";
    song.ChipClock = 1'000'000;
    song.FrameRate = 60;
    song.LoopFrame = 3;
    song.Frames = frames(5);
    auto image = effectImage(song);
    CYmEngine engine;
    ASSERT_TRUE(engine.parseSongImage(image));
    EXPECT_EQ(engine.Range.Kind, YmSongKind::Ym6);
    EXPECT_EQ(engine.Song->Range.Kind, YmSongKind::Ym6);
    EXPECT_EQ(engine.FillBuffer, &CYmEngine::FillYm6);
    EXPECT_EQ(engine.Song->HeaderClock, 1'000'000);
    EXPECT_EQ(engine.Song->HeaderRate, 60'000);
    EXPECT_EQ(engine.ChipClock, 2'000'000u);
    EXPECT_EQ(engine.TimerClock, 2'500'000u);
    EXPECT_EQ(engine.FrameRate, 50'000u);
    EXPECT_EQ(engine.FrameCount, 5);
    EXPECT_EQ(engine.Range.LoopFrame, 3);
    EXPECT_EQ(engine.DurationMs, 100);
    // The swapped numbers are written back in native order; the others stay as stored.
    const auto& header = engine.SongHeader;
    EXPECT_EQ(header[12], 5);
    EXPECT_EQ(header[15], 0);
    EXPECT_EQ(header[22] | header[23] << 8 | header[24] << 16 | header[25] << 24, 1'000'000);
    EXPECT_EQ(header[26], 60);
    EXPECT_EQ(header[28], 3);
    EXPECT_EQ(header[20], 0);
    EXPECT_EQ(header[19], 1);
}

TEST(ParseSongTest, EffectLoopFrameOfAllOnesLoopsToTheStart) {
    EffectSong song;
    song.Magic = "YM5!";
    song.LoopFrame = 0xFFFFFFFF;
    song.Frames = frames(4);
    auto image = effectImage(song);
    CYmEngine engine;
    ASSERT_TRUE(engine.parseSongImage(image));
    EXPECT_EQ(engine.FillBuffer, &CYmEngine::FillYm5);
    EXPECT_EQ(engine.Range.LoopFrame, 0);
    EXPECT_EQ(engine.Song->Range.LoopFrame, 0);
    EXPECT_EQ(engine.Range.EndFrame, 4);
}

TEST(ParseSongTest, SampleLevelsStartAtTheirSmallestBytes) {
    const std::array<int, 16> firstByte = {0,  1,  2,  3,  4,  6,   10,  14,
                                           20, 29, 42, 60, 86, 121, 169, 227};
    for (int level = 0; level < 16; ++level) {
        SCOPED_TRACE(level);
        const int byte = firstByte[static_cast<std::size_t>(level)];
        EXPECT_EQ(sampleLevel(static_cast<std::uint8_t>(byte)), level);
        if (byte > 0) {
            EXPECT_EQ(sampleLevel(static_cast<std::uint8_t>(byte - 1)), level - 1);
        }
    }
    EXPECT_EQ(sampleLevel(255), 15);
}

TEST(ParseSongTest, DrumSamplesAreConvertedInPlaceByTheAttributeBits) {
    struct Case {
        std::uint8_t Attributes;
        std::vector<std::uint8_t> Expected;
    };
    const std::vector<std::uint8_t> samples = {0x00, 0x80, 0xFF, 0x7F};
    const std::vector<Case> cases = {
        {0x01, {0, 13, 15, 13}}, // unsigned: 0, 128, 255, 127
        {0x03, {13, 0, 13, 15}}, // signed: 0, -128, -1, 127
        {0x05, samples},         // left as stored
        {0x07, samples},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Attributes));
        EffectSong song;
        song.Attributes = c.Attributes;
        song.Drums = {{9}, samples};
        song.Frames = frames(2);
        auto image = effectImage(song);
        CYmEngine engine;
        ASSERT_TRUE(engine.parseSongImage(image));
        ASSERT_EQ(engine.DigiDrums.size(), 2u);
        const DigiDrum& drum = engine.DigiDrums[1];
        ASSERT_EQ(drum.Size, 4);
        // The samples stay where they are, in the image.
        EXPECT_EQ(drum.Data, image.data() + 34 + 4 + 1 + 4);
        EXPECT_EQ(std::vector<std::uint8_t>(drum.Data, drum.Data + 4), c.Expected);
    }
}

TEST(ParseSongTest, ExtraDataMoveTheFirstDrum) {
    EffectSong song;
    song.Extra = {1, 2, 3, 4, 5, 6};
    song.Attributes = 0x05;
    song.Drums = {{7, 8}};
    song.Frames = frames(1);
    auto image = effectImage(song);
    ASSERT_EQ(image[40], 0);
    ASSERT_EQ(image[43], 2);
    CYmEngine engine;
    ASSERT_TRUE(engine.parseSongImage(image));
    ASSERT_EQ(engine.DigiDrums.size(), 1u);
    EXPECT_EQ(engine.DigiDrums[0].Size, 2);
    EXPECT_EQ(engine.DigiDrums[0].Data, image.data() + 44);
}

TEST(ParseSongTest, TextsAreTakenAsStoredAndTheCommentTrimmed) {
    EffectSong song;
    song.Name = "\xca\xee\xf0\xee\xe1\xea\xe0"; // "Коробка" in Windows-1251
    song.Author = " author ";
    song.Comment = " \t comment with spaces \x01 ";
    song.Frames = frames(1);
    auto image = effectImage(song);
    CYmEngine engine;
    ASSERT_TRUE(engine.parseSongImage(image));
    EXPECT_EQ(engine.Song->SongName, song.Name);
    EXPECT_EQ(engine.Song->Author, " author ");
    EXPECT_EQ(engine.Song->Comment, "comment with spaces");
    EXPECT_EQ(engine.DataOffset, static_cast<std::int32_t>(songtest::effectDataOffset(song)));
}

TEST(ParseSongTest, ThreeEmptyTextsTakeThreeBytes) {
    EffectSong song;
    song.Frames = frames(1);
    auto image = effectImage(song);
    CYmEngine engine;
    ASSERT_TRUE(engine.parseSongImage(image));
    EXPECT_EQ(engine.DataOffset, 34 + 3);
    EXPECT_EQ(engine.Song->SongName, "");
    EXPECT_EQ(engine.Song->Author, "");
    EXPECT_EQ(engine.Song->Comment, "");
}

TEST(ParseSongTest, FieldsAlreadySetWinOverTheFile) {
    EffectSong song;
    song.Name = "file";
    song.Comment = "  file  ";
    song.LoopFrame = 1;
    song.Frames = frames(4);
    auto image = effectImage(song);
    CYmEngine engine;
    engine.Song->SongName = "mine";
    engine.Song->Comment = " mine ";
    engine.Song->Range.LoopFrame = 2;
    engine.Song->Range.EndFrame = 3;
    ASSERT_TRUE(engine.parseSongImage(image));
    EXPECT_EQ(engine.Song->SongName, "mine");
    EXPECT_EQ(engine.Song->Comment, " mine ");
    EXPECT_EQ(engine.Range.LoopFrame, 2);
    EXPECT_EQ(engine.Range.EndFrame, 3);
    EXPECT_EQ(engine.DurationMs, 60);
    EXPECT_EQ(engine.DataOffset, static_cast<std::int32_t>(songtest::effectDataOffset(song)));
}

TEST(ParseSongTest, OtherMagicGivesKindFourAndChangesNothingElse) {
    std::vector<std::uint8_t> image = {'Y', 'M', '4', '!', 1, 2, 3, 4, 5, 6, 7, 8};
    CYmEngine engine;
    ASSERT_TRUE(engine.parseSongImage(image));
    EXPECT_EQ(engine.Range.Kind, YmSongKind::Unrecognised);
    EXPECT_EQ(engine.Song->Range.Kind, YmSongKind::Unrecognised);
    EXPECT_EQ(engine.FillBuffer, nullptr);
    EXPECT_EQ(engine.FrameCount, 0);
    EXPECT_EQ(engine.ChipClock, 1'773'400u);
    std::vector<std::uint8_t> tooShort = {'Y', 'M'};
    ASSERT_TRUE(engine.parseSongImage(tooShort));
    EXPECT_EQ(engine.Range.Kind, YmSongKind::Unrecognised);
}

using Damage = std::function<void(std::vector<std::uint8_t>&)>;

constexpr auto Unchanged = [](std::vector<std::uint8_t>&) {};

Damage setByte(std::size_t at, std::uint8_t value) {
    return [at, value](std::vector<std::uint8_t>& image) { image[at] = value; };
}

Damage cutTo(std::size_t size) {
    return [size](std::vector<std::uint8_t>& image) { image.resize(size); };
}

// Two frames under a header that states `count`.
std::vector<std::uint8_t> statingFrames(std::uint32_t count) {
    EffectSong song;
    song.Frames = frames(2);
    song.StatedFrames = count;
    return effectImage(song);
}

struct RefusedImage {
    std::string Name;
    std::vector<std::uint8_t> Start;
    Damage Broken;
};

TEST(ParseSongTest, NumbersThatDoNotFitTheDataAreRefused) {
    EffectSong plain;
    plain.Frames = frames(2);
    EffectSong withDrum = plain;
    withDrum.Drums = {{1, 2, 3}};
    EffectSong named = plain;
    named.Name = "abc";
    const std::vector<RefusedImage> cases = {
        {"YM3! without frames", songtest::plainImage("YM3!", {}), Unchanged},
        {"YM2! of 17 bytes",
         {'Y', 'M', '2', '!', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         Unchanged},
        {"YM3b without its loop field", {'Y', 'M', '3', 'b', 0, 0, 0}, Unchanged},
        {"YM3b without frames", songtest::ym3bImage({}, 0), Unchanged},
        {"short header", effectImage(plain), cutTo(33)},
        {"frame count past the end", statingFrames(3), Unchanged},
        {"no frames", statingFrames(0), Unchanged},
        {"negative frame count", statingFrames(0x80000000), Unchanged},
        // 16 times this wraps a 32-bit product.
        {"huge frame count", statingFrames(0x10000001), Unchanged},
        {"drum past the end", effectImage(withDrum), setByte(34 + 3, 200)},
        {"negative drum size", effectImage(withDrum),
         [](std::vector<std::uint8_t>& image) {
             image[34 + 3] = 200;
             image[34] = 0x80;
         }},
        {"texts past the end", effectImage(named), cutTo(34 + 2)}, // ends inside the song name
        {"extra data past the end", effectImage(named),
         [](std::vector<std::uint8_t>& image) {
             image[32] = 0xFF;
             image[33] = 0xFF;
         }},
        {"drum count past the end", effectImage(named), setByte(20, 0x10)}, // 4096, no room
    };
    for (const RefusedImage& test : cases) {
        SCOPED_TRACE(test.Name);
        std::vector<std::uint8_t> image = test.Start;
        test.Broken(image);
        CYmEngine engine;
        EXPECT_FALSE(engine.parseSongImage(image));
    }
}

} // namespace
} // namespace kvadron
