// Songs of every kind the engine plays, with every effect in either slot, for the tests that
// follow playback across skipped buffers and snapshots: the made ones and the game's own tunes
// as the build makes them (KVADRON_TUNES_DIR).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/YmEffectFrame.h"
#include "player/CYmEngine.h"
#include "tests/support/SongImages.h"

namespace kvadron::playbacktest {

// A song loaded into an engine (false when it does not load).
struct Song {
    std::string Name;
    std::function<bool(CYmEngine&)> Load;
};

inline Song tuneFile(const std::string& name) {
    const std::string path = std::string(KVADRON_TUNES_DIR) + "/" + name;
    return {name, [path](CYmEngine& engine) { return engine.LoadSong(path); }};
}

// The image stays with the song, as the engine reads it in place.
inline Song songImage(const std::string& name, std::vector<std::uint8_t> bytes) {
    auto image = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return {name, [image](CYmEngine& engine) {
                if (!engine.parseSongImage(*image)) {
                    return false;
                }
                engine.SongLoaded = 1;
                return true;
            }};
}

// What the slots play: drums on C in one of them, while the other one's effect on A turns frame
// by frame from a square to a sine table row to an envelope restart; or no drums, the second
// slot's effect, on C and now and then on A as well, turning through the kinds out of step.
enum class SlotPlan : std::uint8_t { DrumsSecond, DrumsFirst, NoDrums };

// Tones and noise run on A and B, the envelope on B. A "YM5!" song reads slot 1 as a square and
// slot 2 as a drum whatever the kind bits say: with the drums in slot 1 its slot 2 names drums
// that the song does not have.
inline std::vector<std::uint8_t> busyEffectImage(std::string_view magic,
                                                 SlotPlan plan = SlotPlan::DrumsSecond,
                                                 bool interleaved = true) {
    constexpr std::uint8_t Square = 0x00;
    constexpr std::uint8_t Sinus = 0x80;
    constexpr std::uint8_t Restart = 0xC0;
    constexpr std::uint8_t EffectOnA = 0x10;
    constexpr std::uint8_t EffectOnC = 0x30;
    constexpr std::uint8_t DrumOnC = 0x70;
    songtest::EffectSong song;
    song.Magic = magic;
    song.Attributes = interleaved ? InterleavedBit : 0;
    song.LoopFrame = 90;
    song.Drums = {{0, 60, 120, 180, 240, 180, 120, 60}, std::vector<std::uint8_t>(300, 200)};
    for (std::uint32_t f = 0; f < 240; ++f) {
        const std::uint8_t kinds[] = {Square, Sinus, Restart, Square, Restart, Sinus};
        const std::uint8_t kind = kinds[f % 6];
        const auto effectOnA = static_cast<std::uint8_t>(f % 9 == 8 ? 0 : EffectOnA | kind);
        const std::uint8_t otherKind = kinds[(f + 2) % 5];
        std::uint8_t other = f % 5 < 3 ? DrumOnC : 0;
        if (plan == SlotPlan::NoDrums) {
            other = static_cast<std::uint8_t>((f % 7 == 3 ? EffectOnA : EffectOnC) | otherKind);
        }
        const bool drumsFirst = plan == SlotPlan::DrumsFirst;
        songtest::Frame frame{};
        frame[0] = static_cast<std::uint8_t>(40 + 7 * f);
        frame[1] = static_cast<std::uint8_t>((drumsFirst ? other : effectOnA) | f % 2);
        frame[2] = static_cast<std::uint8_t>(90 + 3 * f);
        frame[3] =
            static_cast<std::uint8_t>((drumsFirst ? effectOnA : other) | (f % 8 == 0 ? 1 : 0));
        frame[4] = static_cast<std::uint8_t>(200 - f);
        frame[6] = static_cast<std::uint8_t>(prescalerBits(1 + f % 3) | f % 32);
        frame[7] = f % 4 == 0 ? 0x2C : 0x24; // C stays muted for its drums
        const auto levelA = static_cast<std::uint8_t>(kind == Restart ? 0x10 | f % 16 : 12);
        frame[8] = static_cast<std::uint8_t>(prescalerBits(1 + f % 2) | levelA);
        frame[9] = f % 3 == 0 ? 0x10 : static_cast<std::uint8_t>(f % 16);
        frame[10] = static_cast<std::uint8_t>(f / 10 % 2); // the drum's number
        if (plan == SlotPlan::NoDrums) {
            frame[10] = static_cast<std::uint8_t>(otherKind == Restart ? 0x10 | f % 16 : 9);
        }
        frame[11] = static_cast<std::uint8_t>(20 + f % 40);
        frame[13] = f % 7 == 0 ? static_cast<std::uint8_t>(f % 16) : 255;
        frame[14] = static_cast<std::uint8_t>(60 + f % 50);
        frame[15] = static_cast<std::uint8_t>(100 + f % 80);
        song.Frames.push_back(frame);
    }
    return songtest::effectImage(song);
}

// Tone, noise and envelope changing every frame, with frames that restart the envelope.
inline std::vector<std::uint8_t> plainLoopImage() {
    std::vector<songtest::Frame> frames;
    for (std::uint32_t f = 0; f < 200; ++f) {
        songtest::Frame frame{};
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

inline const Song& gameTune() {
    static const Song song = tuneFile("korobka.ym");
    return song;
}
inline const Song& gameOverTune() {
    static const Song song = tuneFile("over.ym");
    return song;
}
inline const std::vector<Song>& madeSongs() {
    static const std::vector<Song> songs = {
        songImage("busy YM6", busyEffectImage("YM6!")),
        songImage("busy YM5", busyEffectImage("YM5!")),
        songImage("busy YM6, drums in slot 1, frame by frame",
                  busyEffectImage("YM6!", SlotPlan::DrumsFirst, false)),
        songImage("busy YM6 without drums", busyEffectImage("YM6!", SlotPlan::NoDrums)),
        songImage("busy YM5, slots swapped, frame by frame",
                  busyEffectImage("YM5!", SlotPlan::DrumsFirst, false)),
        songImage("YM3b loop", plainLoopImage()),
        songImage("YM3 tone sweep", songtest::toneSweepImage(150)),
    };
    return songs;
}

// An output format and whether the song loops.
struct Output {
    std::uint32_t Rate;
    std::int32_t Channels;
    std::uint8_t Bits;
    bool Loop;
};

inline std::string describe(const Song& song, const Output& out) {
    return song.Name + " at " + std::to_string(out.Rate) + " Hz, " + std::to_string(out.Channels) +
           " x " + std::to_string(out.Bits) + " bits, " + (out.Loop ? "looping" : "once");
}

// Sets the format and loop, loads the song, sets the rate and a sine table that the table
// effects make heard, and rewinds; false when the song does not load.
inline bool startSong(CYmEngine& engine, const Song& song, const Output& out) {
    engine.setOutputFormat(out.Channels, out.Bits, 1);
    engine.SetLoop(out.Loop);
    if (!song.Load(engine)) {
        return false;
    }
    engine.setSampleRate(out.Rate);
    for (std::size_t i = 0; i < engine.SinusTable.size(); ++i) {
        engine.SinusTable[i] = static_cast<std::uint8_t>(i * 5 % 16);
    }
    engine.Rewind();
    return true;
}

// The buffer in which the song data first runs out, where it ends or wraps, give or take one
// for rounding.
inline std::size_t endBuffer(const CYmEngine& engine) {
    const double samples = engine.FrameCount * engine.FrameTicksExact * 65536.0 /
                           static_cast<double>(engine.Chip.TickStep);
    return static_cast<std::size_t>(samples * engine.Channels / engine.Chip.OutCapacity);
}

} // namespace kvadron::playbacktest
