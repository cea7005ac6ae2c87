// LoadSong on packed files: results, the song it leaves and the one it forgets.
#include <gtest/gtest.h>

#include <vector>

#include "player/CYmEngine.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongImages.h"

namespace kvadron {
namespace {

using songtest::EffectSong;
using songtest::Frame;
using songtest::PackedSong;

std::vector<Frame> frames(std::size_t count) {
    return std::vector<Frame>(count, songtest::quietFrame());
}

EffectSong drumSong() {
    EffectSong song;
    song.Drums = {{0, 128, 255}};
    song.Name = "name";
    song.Frames = frames(10);
    return song;
}

void expectNoSong(const CYmEngine& engine) {
    EXPECT_EQ(engine.SongLoaded, 0);
    EXPECT_EQ(engine.FillBuffer, nullptr);
    EXPECT_TRUE(engine.DigiDrums.empty());
    EXPECT_TRUE(engine.Song->SongName.empty());
    EXPECT_TRUE(engine.Song->FileName.empty());
    EXPECT_EQ(engine.Song->Range.LoopFrame, -1);
}

TEST(LoadSongTest, LoadsAPackedSongAndConvertsItsDrumsOncePerUnpack) {
    const PackedSong file(songtest::effectImage(drumSong()));
    CYmEngine engine;
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(engine.LoadSong(file.path()));
        EXPECT_EQ(engine.SongLoaded, 1);
        EXPECT_EQ(engine.Song->FileName, file.path());
        EXPECT_EQ(engine.Song->SongName, "name");
        EXPECT_EQ(engine.FillBuffer, &CYmEngine::FillYm6);
        ASSERT_EQ(engine.DigiDrums.size(), 1u);
        const std::uint8_t* samples = engine.DigiDrums[0].Data;
        EXPECT_EQ(std::vector<std::uint8_t>(samples, samples + 3),
                  (std::vector<std::uint8_t>{0, 13, 15}));
    }
}

TEST(LoadSongTest, MissingUnpackedAndRefusedFilesLeaveNoSong) {
    const PackedSong good(songtest::effectImage(drumSong()));
    EffectSong damaged = drumSong();
    damaged.StatedFrames = 11;
    const PackedSong refused(songtest::effectImage(damaged));
    const std::string unpacked = good.path() + ".plain";
    testing::writeBytes(unpacked, songtest::plainImage("YM3!", frames(30)));
    for (const std::string& path : {good.path() + ".missing", unpacked, refused.path()}) {
        SCOPED_TRACE(path);
        CYmEngine engine;
        ASSERT_TRUE(engine.LoadSong(good.path()));
        EXPECT_FALSE(engine.LoadSong(path));
        expectNoSong(engine);
    }
}

TEST(LoadSongTest, UnknownKindLoadsWithoutAFillRoutine) {
    std::vector<std::uint8_t> image(200, 7);
    const PackedSong other(image);
    const PackedSong good(songtest::effectImage(drumSong()));
    CYmEngine engine;
    ASSERT_TRUE(engine.LoadSong(good.path()));
    ASSERT_TRUE(engine.LoadSong(other.path()));
    EXPECT_EQ(engine.SongLoaded, 1);
    EXPECT_EQ(engine.Range.Kind, YmSongKind::Unrecognised);
    // The routine of the song before must not survive into a song that has none.
    EXPECT_EQ(engine.FillBuffer, nullptr);
    EXPECT_TRUE(engine.DigiDrums.empty());
}

} // namespace
} // namespace kvadron
