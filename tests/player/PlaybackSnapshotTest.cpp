// A snapshot taken between two buffers and put back makes the engine go on as it did after the
// save: the same state at once and the same bytes in every buffer after it, whether it goes back
// into the engine that took it, after that one played on (filling or skipping), or into another
// engine with the same song and set-up, wherever that one stood; for each kind of song, across
// the song's end and its loop wrap, in mono and stereo, 8 and 16 bits.
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "player/PlaybackSnapshot.h"
#include "tests/player/EngineStateExpect.h"
#include "tests/player/PlaybackSongs.h"

namespace kvadron {
namespace {

using playbacktest::Output;
using playbacktest::Song;

struct Case {
    const Song& Played;
    Output Out;
};

std::vector<Case> cases() {
    std::vector<Case> all = {{playbacktest::gameTune(), {44100, 2, 16, true}},
                             {playbacktest::gameOverTune(), {22050, 1, 8, false}}};
    for (const Song& song : playbacktest::madeSongs()) {
        all.push_back({song, {48000, 2, 16, true}});
        all.push_back({song, {11025, 1, 8, false}});
    }
    return all;
}

class PlaybackSnapshot : public ::testing::Test {
protected:
    void start(CYmEngine& engine, const Case& c) {
        ASSERT_TRUE(playbacktest::startSong(engine, c.Played, c.Out)) << c.Played.Name;
    }

    // A few buffers past the first end of the song data, so that both the end and the wrap
    // come by.
    static std::size_t buffersToPlay(const CYmEngine& engine) {
        return playbacktest::endBuffer(engine) + 4;
    }

    bool heads() { return std::uniform_int_distribution<int>(0, 1)(Random) == 1; }
    int upTo(int most) { return std::uniform_int_distribution<int>(1, most)(Random); }

    // Plays `count` buffers on its own, each filled or skipped.
    void wander(CYmEngine& engine, int count) {
        for (int i = 0; i < count; ++i) {
            if (heads()) {
                engine.fillInto(engine.Buffer1.get());
            } else {
                engine.skipInto(engine.Buffer1.get());
            }
        }
    }

    // Both fill the next buffer: the same values, the same bytes, the same state after it.
    // False once the song has ended.
    bool fillBoth(CYmEngine& reference, CYmEngine& tried, std::size_t buffer) {
        const std::uint32_t expected = reference.fillInto(reference.Buffer1.get());
        const std::uint32_t written = tried.fillInto(tried.Buffer1.get());
        EXPECT_EQ(written, expected) << "buffer " << buffer;
        EXPECT_EQ(std::memcmp(reference.Buffer1.get(), tried.Buffer1.get(),
                              expected * reference.bytesPerValue()),
                  0)
            << "buffer " << buffer;
        test::expectSameEngineState(reference, tried, false);
        return expected != 0;
    }

    std::mt19937 Random{20260107};
};

TEST_F(PlaybackSnapshot, PutBackTheEngineGoesOnAsAfterTheSave) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(playbacktest::describe(c.Played, c.Out));
        CYmEngine reference(CYmEngine::RenderOnly{});
        CYmEngine tried(CYmEngine::RenderOnly{});
        ASSERT_NO_FATAL_FAILURE(start(reference, c));
        ASSERT_NO_FATAL_FAILURE(start(tried, c));
        const std::size_t buffers = buffersToPlay(reference);
        for (std::size_t buffer = 0; buffer < buffers; ++buffer) {
            if (heads()) {
                kvadron::PlaybackSnapshot saved;
                tried.saveSnapshot(saved);
                wander(tried, upTo(3));
                tried.restoreSnapshot(saved);
                test::expectSameEngineState(reference, tried, false);
            }
            const bool playing = fillBoth(reference, tried, buffer);
            ASSERT_FALSE(HasFailure()) << "after buffer " << buffer;
            if (!playing) {
                break;
            }
        }
    }
}

TEST_F(PlaybackSnapshot, AnotherEngineWithTheSameSongGoesOnFromIt) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(playbacktest::describe(c.Played, c.Out));
        CYmEngine reference(CYmEngine::RenderOnly{});
        CYmEngine other(CYmEngine::RenderOnly{});
        ASSERT_NO_FATAL_FAILURE(start(reference, c));
        ASSERT_NO_FATAL_FAILURE(start(other, c));
        const std::size_t buffers = buffersToPlay(reference);
        wander(other, upTo(static_cast<int>(buffers)));
        for (std::size_t buffer = 0; buffer < buffers; ++buffer) {
            kvadron::PlaybackSnapshot saved;
            reference.saveSnapshot(saved);
            other.restoreSnapshot(saved);
            test::expectSameEngineState(reference, other, false);
            const bool playing = fillBoth(reference, other, buffer);
            ASSERT_FALSE(HasFailure()) << "after buffer " << buffer;
            if (!playing) {
                break;
            }
            wander(other, upTo(3)); // somewhere else again before the next snapshot
        }
    }
}

} // namespace
} // namespace kvadron
