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
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using songtest::EffectSong;
using songtest::Frame;

// A song of each kind the engine plays, loaded into an engine (false when it does not load).
struct Song {
    std::string Name;
    std::function<bool(CYmEngine&)> Load;
};

Song tuneFile(const std::string& name) {
    const std::string path = std::string(KVADRON_TUNES_DIR) + "/" + name;
    return {name, [path](CYmEngine& engine) { return engine.LoadSong(path); }};
}

// The image stays with the song, as the engine reads it in place.
Song songImage(const std::string& name, std::vector<std::uint8_t> bytes) {
    auto image = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return {name, [image](CYmEngine& engine) {
                if (!engine.parseSongImage(*image)) {
                    return false;
                }
                engine.SongLoaded = 1;
                return true;
            }};
}

// Slot 1 on channel A turns frame by frame from a square to a sine table row to an envelope
// restart, slot 2 plays drums on C; tones and noise run on A and B, the envelope on B. A
// "YM5!" song reads slot 1 as a square and slot 2 as a drum whatever the kind bits say.
std::vector<std::uint8_t> busyEffectImage(std::string_view magic) {
    constexpr std::uint8_t Square = 0x00;
    constexpr std::uint8_t Sinus = 0x80;
    constexpr std::uint8_t Restart = 0xC0;
    constexpr std::uint8_t SlotOneOnA = 0x10;
    constexpr std::uint8_t DrumOnC = 0x70;
    EffectSong song;
    song.Magic = magic;
    song.LoopFrame = 90;
    song.Drums = {{0, 60, 120, 180, 240, 180, 120, 60}, std::vector<std::uint8_t>(300, 200)};
    for (std::uint32_t f = 0; f < 240; ++f) {
        const std::uint8_t kinds[] = {Square, Sinus, Restart, Square, Restart, Sinus};
        const std::uint8_t kind = kinds[f % 6];
        Frame frame{};
        frame[0] = static_cast<std::uint8_t>(40 + 7 * f);
        frame[1] = static_cast<std::uint8_t>((f % 9 == 8 ? 0 : SlotOneOnA | kind) | f % 2);
        frame[2] = static_cast<std::uint8_t>(90 + 3 * f);
        frame[3] = static_cast<std::uint8_t>((f % 5 < 3 ? DrumOnC : 0) | (f % 8 == 0 ? 1 : 0));
        frame[4] = static_cast<std::uint8_t>(200 - f);
        frame[6] = static_cast<std::uint8_t>(prescalerBits(1 + f % 3) | f % 32);
        frame[7] = f % 4 == 0 ? 0x2C : 0x24; // C stays muted for its drums
        const auto levelA = static_cast<std::uint8_t>(kind == Restart ? 0x10 | f % 16 : 12);
        frame[8] = static_cast<std::uint8_t>(prescalerBits(1 + f % 2) | levelA);
        frame[9] = f % 3 == 0 ? 0x10 : static_cast<std::uint8_t>(f % 16);
        frame[10] = static_cast<std::uint8_t>(f / 10 % 2); // the drum's number
        frame[11] = static_cast<std::uint8_t>(20 + f % 40);
        frame[13] = f % 7 == 0 ? static_cast<std::uint8_t>(f % 16) : 255;
        frame[14] = static_cast<std::uint8_t>(60 + f % 50);
        frame[15] = static_cast<std::uint8_t>(100 + f % 80);
        song.Frames.push_back(frame);
    }
    return songtest::effectImage(song);
}

// Tone, noise and envelope changing every frame, with frames that restart the envelope.
std::vector<std::uint8_t> plainLoopImage() {
    std::vector<Frame> frames;
    for (std::uint32_t f = 0; f < 200; ++f) {
        Frame frame{};
        frame[0] = static_cast<std::uint8_t>(f * 13);
        frame[1] = static_cast<std::uint8_t>(f % 16);
        frame[2] = static_cast<std::uint8_t>(f % 5);
        frame[4] = static_cast<std::uint8_t>(255 - f);
        frame[5] = 1;
        frame[6] = static_cast<std::uint8_t>(f % 32);
        frame[7] = static_cast<std::uint8_t>(f % 64);
        frame[8] = static_cast<std::uint8_t>(f % 32);
        frame[9] = 0x10;
        frame[10] = static_cast<std::uint8_t>(15 - f % 16);
        frame[11] = static_cast<std::uint8_t>(f % 3 == 0 ? 0 : f);
        frame[13] = f % 5 == 0 ? static_cast<std::uint8_t>(f % 16) : 255;
        frames.push_back(frame);
    }
    return songtest::ym3bImage(frames, 50);
}

const Song& gameTune() {
    static const Song song = tuneFile("korobka.ym");
    return song;
}
const Song& gameOverTune() {
    static const Song song = tuneFile("over.ym");
    return song;
}
const std::vector<Song>& madeSongs() {
    static const std::vector<Song> songs = {
        songImage("busy YM6", busyEffectImage("YM6!")),
        songImage("busy YM5", busyEffectImage("YM5!")),
        songImage("YM3b loop", plainLoopImage()),
        songImage("YM3 tone sweep", songtest::toneSweepImage(150)),
    };
    return songs;
}

struct Output {
    std::uint32_t Rate;
    std::int32_t Channels;
    std::uint8_t Bits;
    bool Loop;
};

std::string describe(const Song& song, const Output& out) {
    return song.Name + " at " + std::to_string(out.Rate) + " Hz, " + std::to_string(out.Channels) +
           " x " + std::to_string(out.Bits) + " bits, " + (out.Loop ? "looping" : "once");
}

// Which buffers the engine under test skips (true) and which it fills.
using Schedule = std::function<bool(std::size_t buffer)>;

class SkipInto : public ::testing::Test {
protected:
    void start(CYmEngine& engine, const Song& song, const Output& out) {
        engine.setOutputFormat(out.Channels, out.Bits, 1);
        engine.SetLoop(out.Loop);
        ASSERT_TRUE(song.Load(engine)) << song.Name;
        engine.setSampleRate(out.Rate);
        for (std::size_t i = 0; i < engine.SinusTable.size(); ++i) {
            engine.SinusTable[i] = static_cast<std::uint8_t>(i * 5 % 16);
        }
        engine.Rewind();
    }

    // The buffer in which the song data first runs out, where it ends or wraps, give or take
    // one for rounding.
    static std::size_t endBuffer(const CYmEngine& engine) {
        const double samples = engine.FrameCount * engine.FrameTicksExact * 65536.0 /
                               static_cast<double>(engine.Chip.TickStep);
        return static_cast<std::size_t>(samples * engine.Channels / engine.Chip.OutCapacity);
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
