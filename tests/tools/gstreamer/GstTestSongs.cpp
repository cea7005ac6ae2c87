#include "tests/tools/gstreamer/GstTestSongs.h"

#include <kvadron/ym.h>

#include <algorithm>
#include <string_view>

#include "formats/LhaHeader.h"
#include "tests/support/SongImages.h"
#include "tools/lhapack/LhaPack.h"

namespace kvadron::gsttest {

namespace {

constexpr int SongFrames = 100; // two seconds at 50 frames a second
constexpr std::uint32_t LoopFrame = 40;

std::vector<songtest::Frame> sweepFrames() {
    std::vector<songtest::Frame> frames;
    for (int i = 0; i < SongFrames; ++i) {
        songtest::Frame frame = songtest::levelFrame(0, static_cast<std::uint8_t>(6 + i % 10));
        frame[0] = static_cast<std::uint8_t>(40 + i); // tone A's period, low byte
        frame[7] = 0x3E;                              // mixer: tone A on
        frames.push_back(frame);
    }
    return frames;
}

std::vector<std::uint8_t> effectSong(std::string_view magic, std::string name) {
    songtest::EffectSong song;
    song.Magic = magic;
    song.LoopFrame = LoopFrame;
    song.Name = std::move(name);
    song.Author = "Kvadron tests";
    song.Comment = "A tone sweep";
    song.Frames = sweepFrames();
    song.Trailer = kvadron::SongEndMarker;
    return songtest::effectImage(song);
}

std::vector<std::uint8_t> packed(const std::vector<std::uint8_t>& image, std::string_view name) {
    return lhapack::packLh5Archive(image, name);
}

// The library's open error for `bytes`, which it must refuse.
std::string refusalOf(const std::vector<std::uint8_t>& bytes) {
    kvym_song* song = nullptr;
    kvym_open_error error{};
    const int status = kvym_open_memory(bytes.data(), bytes.size(), nullptr, &song, &error);
    kvym_close(song);
    return status == KVYM_OK ? std::string("(opens)") : std::string(error.text);
}

} // namespace

std::vector<NamedFile> songsOfEveryKind() {
    const std::vector<songtest::Frame> frames = sweepFrames();
    return {
        {"ym2.ym", songtest::plainImage("YM2!", frames)},
        {"ym3.ym", songtest::plainImage("YM3!", frames)},
        {"ym3b.ym", songtest::ym3bImage(frames, LoopFrame)},
        {"ym5.ym", effectSong("YM5!", "Sweep five")},
        {"ym6.ym", effectSong("YM6!", "Sweep six")},
    };
}

std::vector<std::uint8_t> textArchive() {
    const std::string_view text =
        "Notes on the tunes: the game tune loops, the game-over one too.\n";
    return packed({text.begin(), text.end()}, "notes.txt");
}

std::vector<NamedFile> damagedFiles() {
    const std::vector<std::uint8_t> song = effectSong("YM6!", "Sweep six");
    const std::vector<std::uint8_t> archive = packed(song, "song.ym");

    std::vector<std::uint8_t> cutArchive(archive.begin(), archive.begin() + archive.size() / 2);
    std::vector<std::uint8_t> otherMethod = archive;
    constexpr std::string_view Lh6 = "-lh6-";
    std::copy(Lh6.begin(), Lh6.end(), otherMethod.begin() + MethodAt);
    std::vector<std::uint8_t> cutSong(song.begin(), song.begin() + song.size() / 2);
    const std::string_view magic = "YM5!";
    std::vector<std::uint8_t> noise;
    std::uint32_t state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    std::vector<NamedFile> files{
        {"cut-archive.ym", cutArchive},
        {"lh6-archive.ym", otherMethod},
        {"text-archive.ym", textArchive()},
        {"cut-song.ym", cutSong},
        {"magic-alone.ym", {magic.begin(), magic.end()}},
        {"noise.ym", noise},
    };
    for (NamedFile& file : files) {
        file.Refusal = refusalOf(file.Bytes);
    }
    files.push_back({"empty.ym", {}});
    return files;
}

std::filesystem::path gameTune() {
    return KVADRON_GAME_TUNE;
}

std::filesystem::path gameOverTune() {
    return KVADRON_GAME_OVER_TUNE;
}

} // namespace kvadron::gsttest
