// The library's samples are the engine's: in every format and rate, whatever chunk sizes the
// caller asks for, and after seeks anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player/library/LibraryTestSupport.h"

namespace kvadron::librarytest {
namespace {

struct FormatCase {
    const char* Name;
    std::uint32_t Rate;
    std::uint32_t Channels;
    std::uint32_t Format;
};

constexpr FormatCase Formats[] = {
    {"s16_stereo_44100", 44100, 2, KVYM_SAMPLE_S16},
    {"f32_stereo_44100", 44100, 2, KVYM_SAMPLE_F32},
    {"s16_stereo_48000", 48000, 2, KVYM_SAMPLE_S16},
    {"s16_stereo_22050", 22050, 2, KVYM_SAMPLE_S16},
    {"f32_mono_8000", 8000, 1, KVYM_SAMPLE_F32},
    {"u8_mono_44100", 44100, 1, KVYM_SAMPLE_U8},
    {"s16_stereo_192000", 192000, 2, KVYM_SAMPLE_S16},
};

class LibraryFormats : public ::testing::TestWithParam<FormatCase> {};

// A whole pass of each tune, in odd chunks, equals the engine's stream, and its length is the
// one the song's facts give.
TEST_P(LibraryFormats, OnePassEqualsTheEngine) {
    const FormatCase& format = GetParam();
    for (const std::string& tune : {gameTune(), gameOverTune()}) {
        const kvym_options options = optionsFor(format.Rate, format.Channels, format.Format, false);
        const SongPtr song = openFile(tune, options);
        ASSERT_TRUE(song);
        kvym_info info{};
        ASSERT_EQ(kvym_get_info(song.get(), &info), KVYM_OK);
        const std::vector<std::uint8_t> expected = engineStream(tune, options, INT64_MAX / 8);
        const std::vector<std::uint8_t> actual =
            libraryStream(song.get(), options, INT64_MAX / 8, 997);
        EXPECT_EQ(static_cast<std::int64_t>(expected.size()),
                  info.length * static_cast<std::int64_t>(frameBytes(options)))
            << tune;
        ASSERT_EQ(actual.size(), expected.size()) << tune;
        EXPECT_TRUE(actual == expected) << tune;
        // The end stays the end.
        std::vector<std::uint8_t> after(frameBytes(options) * 16);
        EXPECT_EQ(kvym_render(song.get(), after.data(), 16), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Library, LibraryFormats, ::testing::ValuesIn(Formats),
                         [](const auto& param) { return std::string(param.param.Name); });

// The stream does not depend on how the caller cuts it: single frames, odd sizes and requests
// larger than a fill of the engine's.
TEST(LibraryChunks, AnyRequestSizesGiveTheSameStream) {
    for (const std::uint32_t format : {KVYM_SAMPLE_S16, KVYM_SAMPLE_F32, KVYM_SAMPLE_U8}) {
        const kvym_options options = optionsFor(44100, 2, format, true);
        const std::size_t bytes = frameBytes(options);
        const SongPtr song = openFile(gameTune(), options);
        ASSERT_TRUE(song);
        const std::int64_t sizes[] = {1, 2, 3, 255, 4096, 20000, 50000, 1, 7};
        std::vector<std::uint8_t> actual;
        for (int round = 0; round < 40; ++round) {
            const std::int64_t frames = sizes[round % std::size(sizes)];
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(frames) * bytes);
            ASSERT_EQ(kvym_render(song.get(), buffer.data(), frames), frames);
            actual.insert(actual.end(), buffer.begin(), buffer.end());
        }
        const std::vector<std::uint8_t> expected =
            engineStream(gameTune(), options, static_cast<std::int64_t>(actual.size() / bytes));
        EXPECT_TRUE(actual == expected) << "format " << format;
    }
}

struct SeekCase {
    const char* Name;
    std::uint32_t Rate;
    std::uint32_t Format;
    bool Loop;
};

constexpr SeekCase Seeks[] = {
    {"s16_44100_once", 44100, KVYM_SAMPLE_S16, false},
    {"s16_44100_looping", 44100, KVYM_SAMPLE_S16, true},
    {"f32_48000_looping", 48000, KVYM_SAMPLE_F32, true},
};

class LibrarySeeks : public ::testing::TestWithParam<SeekCase> {};

// After each seek, the frames are the ones a render from the start gives at that point: at the
// start, the middle, the loop frame, the end, past it (the next pass when looping) and back.
TEST_P(LibrarySeeks, ASeekLandsWhereARenderWould) {
    const SeekCase& c = GetParam();
    for (const std::string& tune : {gameTune(), gameOverTune()}) {
        const kvym_options options = optionsFor(c.Rate, 2, c.Format, c.Loop);
        const SongPtr song = openFile(tune, options);
        ASSERT_TRUE(song);
        kvym_info info{};
        kvym_get_info(song.get(), &info);
        const std::int64_t window = c.Rate / 4;
        const std::vector<std::uint8_t> reference =
            engineStream(tune, options, info.length + 3 * window);
        const std::size_t bytes = frameBytes(options);
        const std::int64_t loopStart = std::int64_t{info.loop_frame} * c.Rate / 50;
        const std::int64_t targets[] = {
            0, info.length / 2, loopStart, info.length - window / 2, info.length + window, 1234, 0};
        for (const std::int64_t target : targets) {
            ASSERT_EQ(kvym_seek(song.get(), target), KVYM_OK);
            const std::int64_t end = std::min<std::int64_t>(
                target + window, static_cast<std::int64_t>(reference.size() / bytes));
            const std::int64_t expectedFrames = std::max<std::int64_t>(end - target, 0);
            EXPECT_EQ(kvym_tell(song.get()), c.Loop ? target : std::min(target, info.length));
            const std::vector<std::uint8_t> actual =
                libraryStream(song.get(), options, window, 613);
            ASSERT_EQ(static_cast<std::int64_t>(actual.size()),
                      expectedFrames * static_cast<std::int64_t>(bytes))
                << tune << " at " << target;
            EXPECT_TRUE(std::equal(actual.begin(), actual.end(),
                                   reference.begin() + static_cast<std::ptrdiff_t>(target * bytes)))
                << tune << " at " << target;
        }
        // A song frame and a millisecond are the frames they start.
        ASSERT_EQ(kvym_seek_frame(song.get(), info.loop_frame), KVYM_OK);
        EXPECT_EQ(kvym_tell(song.get()), loopStart);
        ASSERT_EQ(kvym_seek_ms(song.get(), 1001), KVYM_OK);
        EXPECT_EQ(kvym_tell(song.get()), std::int64_t{1001} * c.Rate / 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Library, LibrarySeeks, ::testing::ValuesIn(Seeks),
                         [](const auto& param) { return std::string(param.param.Name); });

// Far into a looping song the handle keeps fewer, wider-spaced states than it first did; seeks
// forward past them, back among them and into stretches only rendered still land exactly.
TEST(LibraryLongSeeks, SeeksStayExactFarIntoALoop) {
    const kvym_options options = optionsFor(8000, 1, KVYM_SAMPLE_S16, true);
    const std::size_t bytes = frameBytes(options);
    const std::int64_t rate = options.sample_rate;
    const std::vector<std::uint8_t> reference = engineStream(gameTune(), options, 700 * rate);
    const SongPtr song = openFile(gameTune(), options);
    ASSERT_TRUE(song);
    const std::int64_t window = rate / 8;
    const auto expectAt = [&](std::int64_t target) {
        ASSERT_EQ(kvym_seek(song.get(), target), KVYM_OK);
        const std::vector<std::uint8_t> actual = libraryStream(song.get(), options, window, 501);
        ASSERT_EQ(actual.size(), static_cast<std::size_t>(window) * bytes) << target;
        EXPECT_TRUE(std::equal(actual.begin(), actual.end(),
                               reference.begin() + static_cast<std::ptrdiff_t>(target * bytes)))
            << "at " << target;
    };
    for (const std::int64_t second : {600, 100, 599, 3, 300, 555}) {
        expectAt(second * rate + 77);
    }
    // Rendered on from 20 s to 90 s, then back into what was rendered.
    ASSERT_EQ(kvym_seek(song.get(), 20 * rate), KVYM_OK);
    libraryStream(song.get(), options, 70 * rate, 4096);
    expectAt(45 * rate + 5);
}

} // namespace
} // namespace kvadron::librarytest
