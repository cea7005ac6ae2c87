// The game's music thread with a player that the test scripts: requests carried out in order
// on that thread, requests made meanwhile merged so that the last one wins, answers on the
// window thread (here the test's own, running what was posted to it), and the player going away
// while a request is under way.
#include "tests/game/MusicThreadFixture.h"

namespace kvadron::testing {
namespace {

TEST_F(AsyncMusicPlayerTest, CarriesRequestsOutInOrderOnItsThreadAndAnswersOnTheWindowThread) {
    Player->SetLoop(true);
    EXPECT_TRUE(Player->LoadSong("a.ym"));
    Player->Play();
    ASSERT_TRUE(settle());

    EXPECT_EQ(Told.calls(), (Strings{"SetLoop(1)", "LoadSong(a.ym)", "Play"}));
    for (const std::thread::id thread : Told.Threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    ASSERT_FALSE(Answers.empty());
    EXPECT_TRUE(Answers.back().Playing);
    EXPECT_EQ(Answers.back().Failure, "");
    EXPECT_EQ(AnswerThreads.back(), std::this_thread::get_id());
    EXPECT_TRUE(Player->isPlaying());
}

TEST_F(AsyncMusicPlayerTest, RequestsMadeWhileAPlayHangsMergeAndOnlyTheLastIsAnswered) {
    struct Case {
        const char* Name;
        std::function<void(MusicPlayer&)> Ask;
        Strings Then; // what the player is told once the hanging Play has returned
        bool Playing;
    };
    const std::vector<Case> cases{
        {"another tune",
         [](MusicPlayer& p) {
             p.LoadSong("b.ym");
             p.Play();
         },
         {"LoadSong(b.ym)", "Play"},
         true},
        {"stop", [](MusicPlayer& p) { p.Stop(); }, {"Stop"}, false},
        {"off and on",
         [](MusicPlayer& p) {
             p.Stop();
             p.Play();
         },
         {"Stop", "Play"},
         true},
        {"a tune, then off",
         [](MusicPlayer& p) {
             p.LoadSong("b.ym");
             p.Play();
             p.Stop();
         },
         {"LoadSong(b.ym)", "Stop"},
         false},
        {"a tune overtaken by another",
         [](MusicPlayer& p) {
             p.LoadSong("b.ym");
             p.Play();
             p.LoadSong("c.ym");
             p.Play();
         },
         {"LoadSong(c.ym)", "Play"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Player.reset();
        Told.Calls.clear();
        Answers.clear();
        Told.HoldPlays = true;
        make();
        Player->LoadSong("a.ym");
        Player->Play();
        ASSERT_TRUE(Told.waitForCalls(2)); // inside the Play, which hangs
        c.Ask(*Player);
        Told.release();
        ASSERT_TRUE(settle());

        Strings expected{"LoadSong(a.ym)", "Play"};
        expected.insert(expected.end(), c.Then.begin(), c.Then.end());
        EXPECT_EQ(Told.calls(), expected);
        ASSERT_EQ(Answers.size(), 1u);
        EXPECT_EQ(Answers[0].Playing, c.Playing);
    }
}

TEST_F(AsyncMusicPlayerTest, AFailureIsAnsweredWithItsText) {
    Told.FailPlays = true;
    Player->LoadSong("a.ym");
    Player->Play();
    ASSERT_TRUE(settle());
    ASSERT_EQ(Answers.size(), 1u);
    EXPECT_FALSE(Answers[0].Playing);
    EXPECT_EQ(Answers[0].Failure, "[WaveOutOpen]\r\nno device");
}

TEST_F(AsyncMusicPlayerTest, GoingAwayWaitsForTheRequestUnderWayAndDropsItsAnswer) {
    Told.HoldPlays = true;
    Player->Play();
    ASSERT_TRUE(Told.waitForCalls(1));
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Told.release();
    });
    Player.reset(); // returns once the Play has
    releaser.join();
    EXPECT_EQ(Told.calls(), Strings{"Play"});

    // An answer still on its way to the window finds nobody.
    Window.runPosted();
    EXPECT_TRUE(Answers.empty());
}

} // namespace
} // namespace kvadron::testing
