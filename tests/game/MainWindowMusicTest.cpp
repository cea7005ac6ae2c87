// The music cues with the real engine inside the game, on a device that the test scripts. The
// engine runs on the game's music thread, as in the program: the test runs the event loop
// until the requests are carried out and their answers have arrived (settle).
#include "tests/game/MainWindowFixture.h"

#include "game/AsyncMusicPlayer.h"
#include "game/EngineMusicPlayer.h"
#include "platform/audio/ScriptedWaveOut.h"
#include "platform/qt/WindowThreadPost.h"
#include "platform/text/Cp1251.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongImages.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace kvadron::testing {
namespace {

using audio::ScriptedWaveOut;
using Call = ScriptedWaveOut::Call;

// Runs the event loop until `done` holds; false if it does not within a patience that only a
// fault exhausts.
bool loopUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class MainWindowMusicTest : public MainWindowTest {
protected:
    void createWithEngine() {
        create([this] {
            auto engine = std::make_unique<EngineMusicPlayer>(Device);
            Engine = engine.get();
            auto player =
                std::make_unique<AsyncMusicPlayer>(std::move(engine), ui::postToWindowThread);
            Player = player.get();
            return player;
        });
    }

    // Every request carried out and answered.
    void settle() {
        ASSERT_TRUE(loopUntil([this] { return Player->settled(); }));
    }

    // The tune the engine holds; only between requests.
    std::string loadedTune() const { return Engine->engine().Song->FileName; }

    // A looping tune of a second under the given file name, in the working folder.
    static void writeTune(const char* fileName) {
        const songtest::PackedSong tune(songtest::plainImage(
            "YM3!", std::vector<songtest::Frame>(50, songtest::levelFrame(0, 9))));
        std::filesystem::copy_file(tune.path(), fileName);
    }

    // A game played to its end by the next tick; the records window is closed as it opens.
    void gameOver() {
        start(1, 1);
        blockSpawnOfBar();
        whenLoopRuns([&] { Form2->close(); });
        Form1->Timer1Timer();
    }

    // The game-over sequence ran to its end: the name was asked for, with the boxes shown so
    // far, the entry was written, and the records window was shown after it.
    void expectGameOverCompleted(std::size_t boxesAtTheNameBox) {
        EXPECT_FALSE(Form1->Timer1.enabled());
        EXPECT_FALSE(game().GameInProgress);
        EXPECT_FALSE(game().GameTuneLoaded);
        ASSERT_EQ(Dialogs.Prompts.size(), 1u);
        EXPECT_EQ(BoxesAtTheNameBox, boxesAtTheNameBox);
        EXPECT_EQ(readBytes("res.res").substr(0, 8), toCp1251("Анонимус"));
        EXPECT_FALSE(Form2->isVisible());
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        writeTune("korobka.ym");
        writeTune("over.ym");
        Dialogs.OnInput = [this] { BoxesAtTheNameBox = Dialogs.Errors.size(); };
    }

    void TearDown() override {
        // An opening still held would keep the music thread, and the window's end, waiting.
        Device.releaseOpens();
        MainWindowTest::TearDown();
    }

    // Outlives the engine: the fixture's TearDown closes the windows, and the engine with them.
    ScriptedWaveOut Device;
    EngineMusicPlayer* Engine = nullptr;
    AsyncMusicPlayer* Player = nullptr;
    std::size_t BoxesAtTheNameBox = 0;
};

bool isOpenFailure(const std::string& box) {
    return box.rfind("[WaveOutOpen]\r\n", 0) == 0;
}

TEST_F(MainWindowMusicTest, WithoutAnySoundDeviceStartUpSaysSoOnceAndEveryCueGoesOnSilently) {
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();
    settle();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(isOpenFailure(Dialogs.Errors[0])) << Dialogs.Errors[0];

    // Game over: the whole sequence, and no second box.
    gameOver();
    expectGameOverCompleted(1);
    settle();
    // A new game, by the start button and by the restart button.
    Form1->SpeedButton1.click();
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(game().GameTuneLoaded);
    settle();
    Form1->SpeedButton2.click();
    EXPECT_TRUE(Form1->Timer1.enabled());
    settle();
    // A load after a game over restarts first.
    Form1->save("saved.kvd");
    game().GameInProgress = false;
    game().GameTuneLoaded = false;
    Dialogs.OpenNames = {std::string("saved.kvd")};
    Form1->SpeedButton6.click();
    EXPECT_TRUE(game().GameInProgress);
    settle();
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    // Every cue tries: start-up, the first game, game over, the new game, the restart, the load.
    EXPECT_EQ(Device.count(Call::Open), 6u);

    // The music button is the player's own retry: its failure is shown.
    Form1->SpeedButton4.click();
    settle();
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    Form1->SpeedButton4.click();
    settle();
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    EXPECT_TRUE(isOpenFailure(Dialogs.Errors[1])) << Dialogs.Errors[1];
    EXPECT_TRUE(game().MusicOn);
}

TEST_F(MainWindowMusicTest, ADeviceThatFailsAtTheGameOverIsReportedOnceAfterTheRecords) {
    createWithEngine();
    settle();
    ASSERT_TRUE(Device.isOpen());
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    // The player takes a while over the name: the failure is answered meanwhile, and waits.
    Dialogs.OnInput = [this] {
        settle();
        BoxesAtTheNameBox = Dialogs.Errors.size();
        whenLoopRuns([&] { Form2->close(); }); // the records window's own loop comes next
    };
    gameOver();
    expectGameOverCompleted(0);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(isOpenFailure(Dialogs.Errors[0])) << Dialogs.Errors[0];

    Form1->SpeedButton2.click(); // the game tune's cue fails too, quietly
    settle();
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}

TEST_F(MainWindowMusicTest, ADeviceThatAppearsLaterPlaysAtTheNextCue) {
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();
    settle();
    Device.failEvery(Call::Open, audio::MMSYSERR_NOERROR);
    gameOver();
    expectGameOverCompleted(1);
    settle();
    EXPECT_TRUE(Device.isOpen()); // the game-over tune plays
    EXPECT_EQ(Dialogs.Errors.size(), 1u);

    // Once music has played, a new failure is news again.
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    Form1->SpeedButton2.click();
    settle();
    EXPECT_EQ(Dialogs.Errors.size(), 2u);
}

TEST_F(MainWindowMusicTest, ALostDeviceShowsNothingAndTheMusicButtonPlaysAgain) {
    createWithEngine();
    settle();
    ASSERT_TRUE(Device.completeNext());
    Device.lose();
    EXPECT_FALSE(Device.isOpen());
    EXPECT_TRUE(Dialogs.Errors.empty());

    Form1->SpeedButton4.click();
    Form1->SpeedButton4.click();
    settle();
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Device.queuedCount(), 2u);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(MainWindowMusicTest, TheRestartButtonAfterALostDevicePlaysTheGameTuneAgain) {
    createWithEngine();
    start(1, 1);
    settle();
    Device.lose();
    ASSERT_FALSE(Device.isOpen());

    Form1->SpeedButton2.click();
    settle();
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Device.queuedCount(), 2u);
    EXPECT_EQ(loadedTune(), "korobka.ym");
    EXPECT_EQ(Device.count(Call::Open), 2u);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(MainWindowMusicTest, TheGameTunePlaysFromStartUp) {
    createWithEngine();
    settle();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Device.queuedCount(), 2u);
}

TEST_F(MainWindowMusicTest, ADeviceErrorAtStartUpIsShownAndTheButtonRetriesLater) {
    Device.failNext(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();
    settle();

    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].rfind("[WaveOutOpen]\r\n", 0), 0u) << Dialogs.Errors[0];
    EXPECT_FALSE(Device.isOpen());
    // Start-up went on: tile sheet, window colour, the empty well.
    const QImage shot = Form1->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(3, 3)), WindowColour);
    EXPECT_EQ(QColor(shot.pixel(16 + 8, 16 + 8)), EmptyColour);

    // The device is there now: music off and on again plays.
    Form1->SpeedButton4.click();
    Form1->SpeedButton4.click();
    settle();
    EXPECT_TRUE(game().MusicOn);
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}

// The sound server takes the connection and does not answer: the cue returns at once, the game
// runs on, and the failure that the opening ends with comes as a box once it has ended.
TEST_F(MainWindowMusicTest, AnOpeningThatHangsHoldsNeitherTheWindowNorTheFallTimer) {
    Device.holdOpens();
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();
    ASSERT_TRUE(loopUntil([this] { return Device.opensHeld() == 1; }));

    start(1, 1); // its cue asks for the tune again, and fails again once the opening has ended
    Form1->FormKeyDown(ui::VK_DOWN); // fast fall, from the timer's own ticks
    ASSERT_TRUE(loopUntil([this] { return game().PieceY >= 2; }));
    EXPECT_EQ(Device.opensHeld(), 1u);
    EXPECT_TRUE(Dialogs.Errors.empty());

    Device.releaseOpens();
    settle();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(isOpenFailure(Dialogs.Errors[0])) << Dialogs.Errors[0];
    EXPECT_TRUE(Form1->Timer1.enabled());
}

// Cues given while the start-up's opening hangs: once it answers, the music is what the last
// of them asked for, and a tune asked for and overtaken meanwhile is never opened.
TEST_F(MainWindowMusicTest, TheLastCueGivenWhileAnOpeningHangsWins) {
    struct Case {
        const char* Cues;
        std::function<void()> Give;
        bool Plays;
        const char* Tune;
        std::size_t Opens;
    };
    const std::vector<Case> cases{
        {"game over", [this] { gameOver(); }, true, "over.ym", 2},
        {"game over, then restart",
         [this] {
             gameOver();
             Form1->SpeedButton2.click();
         },
         true, "korobka.ym", 2},
        {"music off", [this] { Form1->SpeedButton4.click(); }, false, "korobka.ym", 1},
        {"music off and on",
         [this] {
             Form1->SpeedButton4.click();
             Form1->SpeedButton4.click();
         },
         true, "korobka.ym", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cues);
        MainWindowTest::TearDown();
        Dialogs.Errors.clear();
        Dialogs.Prompts.clear();
        Device.holdOpens();
        createWithEngine();
        ASSERT_TRUE(loopUntil([this] { return Device.opensHeld() == 1; }));
        const std::size_t opensBefore = Device.count(Call::Open);
        c.Give();
        Device.releaseOpens();
        settle();
        EXPECT_EQ(Device.isOpen(), c.Plays);
        EXPECT_EQ(Engine->isPlaying(), c.Plays);
        EXPECT_EQ(loadedTune(), c.Tune);
        EXPECT_EQ(Device.count(Call::Open) - opensBefore, c.Opens);
        EXPECT_TRUE(Dialogs.Errors.empty());
    }
}

TEST_F(MainWindowMusicTest, MissingTunesLeaveTheGameSilentAndPlayable) {
    std::filesystem::remove("korobka.ym");
    std::filesystem::remove("over.ym");
    createWithEngine();
    gameOver(); // "over.ym" is missing too
    Random.Values = {1, 1};
    Form1->SpeedButton2.click();
    settle();
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(Device.count(Call::Open), 0u);
}

TEST_F(MainWindowMusicTest, AGameOverSwitchesToTheGameOverTuneOnANewDevice) {
    createWithEngine();
    settle();
    gameOver();
    settle();
    EXPECT_EQ(Device.count(Call::Close), 1u); // the game tune stopped
    EXPECT_EQ(Device.count(Call::Open), 2u);  // the game-over tune plays
    EXPECT_TRUE(Device.isOpen());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
} // namespace kvadron::testing
