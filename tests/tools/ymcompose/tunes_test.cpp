// The game's own tunes compile and keep what the game relies on: the game tune runs over a
// minute and exercises a digidrum and both timer effects of "YM6!"; the game-over tune is short.
#include "tests/support/FileBytes.h"
#include "tests/tools/ymcompose/tune_sources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ymcompose {
namespace {

YmFileContent compileAsset(const std::string& name) {
    const char* root = std::getenv("KVADRON_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/assets/tunes/" + name;
    return testing::compileText(kvadron::testing::readBytes(path));
}

struct EffectCounts {
    int Drums = 0, Squares = 0, EnvelopeRestarts = 0, AllChannelsFull = 0;
};

EffectCounts countEffects(const YmFileContent& song) {
    EffectCounts counts;
    for (const RegisterFrame& f : song.Frames) {
        counts.Drums += (f[3] & 0x30) != 0 && (f[3] >> 6) == 1;
        counts.Squares += (f[1] & 0x30) != 0 && (f[1] >> 6) == 0;
        counts.EnvelopeRestarts += (f[1] & 0x30) != 0 && (f[1] >> 6) == 3;
        counts.AllChannelsFull += (f[8] & 0x1F) == 15 && (f[9] & 0x1F) == 15 && f[10] == 15;
    }
    return counts;
}

TEST(Tunes, GameTuneIsALongYm6SongWithDrumsAndTimerEffects) {
    const YmFileContent song = compileAsset("korobka.tune");
    EXPECT_EQ(song.Kind, YmKind::Ym6);
    EXPECT_GE(song.Frames.size(), 60u * 50u);
    EXPECT_GT(song.LoopFrame, 0u);
    EXPECT_FALSE(song.Digidrums.empty());
    EXPECT_FALSE(song.Title.empty());
    EXPECT_FALSE(song.Author.empty());
    const EffectCounts counts = countEffects(song);
    EXPECT_GT(counts.Drums, 50);
    EXPECT_GT(counts.Squares, 100);
    EXPECT_GT(counts.EnvelopeRestarts, 100);
    EXPECT_EQ(counts.AllChannelsFull, 0);
}

TEST(Tunes, GameOverTuneIsShort) {
    const YmFileContent song = compileAsset("over.tune");
    EXPECT_GE(song.Frames.size(), 2u * 50u);
    EXPECT_LE(song.Frames.size(), 15u * 50u);
    EXPECT_LT(song.LoopFrame, song.Frames.size());
}

} // namespace
} // namespace ymcompose
