// skipInto passes over buffers as fillInto fills them: after any mix of skipped and filled
// buffers the engine is where fillInto alone would have left it, and every buffer filled after
// it holds the same bytes, across the song's end and its loop wrap, for each kind of song, at
// rates from 8,000 to 192,000 Hz, in mono and stereo, 16 and 8 bits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/player/EngineStateExpect.h"
#include "tests/player/PlaybackSongs.h"

namespace kvadron {
namespace {

using playbacktest::describe;
using playbacktest::endBuffer;
using playbacktest::gameOverTune;
using playbacktest::gameTune;
using playbacktest::madeSongs;
using playbacktest::Output;
using playbacktest::Song;

// Which buffers the engine under test skips (true) and which it fills.
using Schedule = std::function<bool(std::size_t buffer)>;

class SkipInto : public ::testing::Test {
protected:
    void start(CYmEngine& engine, const Song& song, const Output& out) {
        ASSERT_TRUE(playbacktest::startSong(engine, song, out)) << song.Name;
    }

    // Filled plays every buffer with fillInto; Tried skips the buffers the schedule names. After
    // each buffer both hold the same state, and a buffer that both filled the same bytes.
    void follow(const Song& song, const Output& out, std::size_t buffersPastEnd,
                const Schedule& skips) {
        SCOPED_TRACE(describe(song, out));
        CYmEngine filled(CYmEngine::RenderOnly{});
        CYmEngine tried(CYmEngine::RenderOnly{});
        ASSERT_NO_FATAL_FAILURE(start(filled, song, out));
        ASSERT_NO_FATAL_FAILURE(start(tried, song, out));
        const std::size_t buffers = endBuffer(filled) + buffersPastEnd;
        std::size_t skipped = 0;
        for (std::size_t buffer = 0; buffer < buffers; ++buffer) {
            const bool skip = skips(buffer);
            const std::uint32_t expected = filled.fillInto(filled.Buffer1.get());
            const std::uint32_t written =
                skip ? tried.skipInto(tried.Buffer1.get()) : tried.fillInto(tried.Buffer1.get());
            ASSERT_EQ(written, expected) << "buffer " << buffer << (skip ? ", skipped" : "");
            const bool full = written == filled.Chip.OutCapacity;
            test::expectSameEngineState(filled, tried, !full);
            if (HasFailure()) { // the callers stop at the first failing song
                FAIL() << "state differs after buffer " << buffer << (skip ? ", skipped" : "");
            }
            if (!skip) {
                ASSERT_EQ(std::memcmp(filled.Buffer1.get(), tried.Buffer1.get(),
                                      written * filled.bytesPerValue()),
                          0)
                    << "buffer " << buffer << " after " << skipped << " skipped";
            }
            skipped += skip ? 1 : 0;
            if (written == 0) {
                EXPECT_FALSE(out.Loop);
                break;
            }
        }
        EXPECT_GT(skipped, 0u);
    }

    // Skips the first buffer and fills two, skips on to the buffer before the one in which the
    // song data runs out and fills three across the end or wrap, skips two and fills the rest.
    void skipToTheEndAndAcross(const Song& song, const Output& out) {
        CYmEngine probe(CYmEngine::RenderOnly{});
        ASSERT_NO_FATAL_FAILURE(start(probe, song, out));
        const std::size_t end = endBuffer(probe);
        follow(song, out, 6, [end](std::size_t buffer) {
            if (buffer < 3) {
                return buffer == 0;
            }
            const bool acrossTheEnd = buffer + 1 >= end && buffer <= end + 1;
            return !acrossTheEnd && buffer <= end + 3;
        });
    }
};

TEST_F(SkipInto, MadeSongsAtEveryRateAndFormat) {
    for (const Song& song : madeSongs()) {
        for (const std::uint32_t rate : {8000u, 22050u, 44100u, 48000u, 96000u, 192000u}) {
            for (const std::int32_t channels : {1, 2}) {
                for (const bool loop : {true, false}) {
                    skipToTheEndAndAcross(song, {rate, channels, 16, loop});
                    ASSERT_FALSE(HasFailure());
                }
            }
        }
        skipToTheEndAndAcross(song, {44100, 2, 8, true});
        skipToTheEndAndAcross(song, {11025, 1, 8, false});
    }
}

TEST_F(SkipInto, TheGameTunes) {
    const std::vector<Output> outputs = {
        {44100, 2, 16, true}, {22050, 1, 16, false}, {192000, 2, 16, true},
        {48000, 2, 8, true},  {11025, 1, 16, true},  {96000, 1, 8, false},
    };
    for (const Output& out : outputs) {
        for (const Song* song : {&gameTune(), &gameOverTune()}) {
            skipToTheEndAndAcross(*song, out);
            ASSERT_FALSE(HasFailure());
        }
    }
}

// Skipped and filled buffers at random against filled ones only; the first is skipped, as a
// seek's would be.
TEST_F(SkipInto, ARandomMixOfSkippedAndFilledBuffers) {
    std::mt19937 random(20260105);
    const auto coinFlips = [&random](int percentSkipped) {
        return [&random, percentSkipped](std::size_t buffer) {
            return buffer == 0 ||
                   std::uniform_int_distribution<int>(0, 99)(random) < percentSkipped;
        };
    };
    struct Case {
        const Song& Played;
        Output Out;
    };
    std::vector<Case> cases = {{gameTune(), {44100, 2, 16, true}},
                               {gameOverTune(), {48000, 1, 16, true}}};
    for (const Song& song : madeSongs()) {
        cases.push_back({song, {96000, 2, 16, true}});
        cases.push_back({song, {22050, 1, 8, false}});
    }
    for (const int percent : {30, 70}) {
        for (const Case& c : cases) {
            follow(c.Played, c.Out, 8, coinFlips(percent));
            ASSERT_FALSE(HasFailure());
        }
    }
}

} // namespace
} // namespace kvadron
