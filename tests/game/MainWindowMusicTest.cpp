// The music cues with the real engine inside the game, on a device that the test scripts.
#include "tests/game/MainWindowFixture.h"

#include "game/EngineMusicPlayer.h"
#include "platform/audio/ScriptedWaveOut.h"
#include "platform/text/Cp1251.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SongImages.h"

#include <filesystem>

namespace kvadron::testing {
namespace {

using audio::ScriptedWaveOut;
using Call = ScriptedWaveOut::Call;

class MainWindowMusicTest : public MainWindowTest {
protected:
    void createWithEngine() {
        create([this] { return std::make_unique<EngineMusicPlayer>(Device); });
    }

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

    // Outlives the engine: the fixture's TearDown closes the windows, and the engine with them.
    ScriptedWaveOut Device;
    std::size_t BoxesAtTheNameBox = 0;
};

bool isOpenFailure(const std::string& box) {
    return box.rfind("[WaveOutOpen]\r\n", 0) == 0;
}

TEST_F(MainWindowMusicTest, WithoutAnySoundDeviceStartUpSaysSoOnceAndEveryCueGoesOnSilently) {
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(isOpenFailure(Dialogs.Errors[0])) << Dialogs.Errors[0];

    // Game over: the whole sequence, and no second box.
    gameOver();
    expectGameOverCompleted(1);
    // A new game, by the start button and by the restart button.
    Form1->SpeedButton1.click();
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(game().GameTuneLoaded);
    Form1->SpeedButton2.click();
    EXPECT_TRUE(Form1->Timer1.enabled());
    // A load after a game over restarts first.
    Form1->save("saved.kvd");
    game().GameInProgress = false;
    game().GameTuneLoaded = false;
    Dialogs.OpenNames = {std::string("saved.kvd")};
    Form1->SpeedButton6.click();
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Device.count(Call::Open), 4u); // start-up, game over, new game, load: all tried

    // The music button is the player's own retry: its failure is shown.
    Form1->SpeedButton4.click();
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    Form1->SpeedButton4.click();
    ASSERT_EQ(Dialogs.Errors.size(), 2u);
    EXPECT_TRUE(isOpenFailure(Dialogs.Errors[1])) << Dialogs.Errors[1];
    EXPECT_TRUE(game().MusicOn);
}

TEST_F(MainWindowMusicTest, ADeviceThatFailsAtTheGameOverIsReportedOnceAfterTheRecords) {
    createWithEngine();
    ASSERT_TRUE(Device.isOpen());
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    gameOver();
    expectGameOverCompleted(0);
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(isOpenFailure(Dialogs.Errors[0])) << Dialogs.Errors[0];

    Form1->SpeedButton2.click(); // the game tune's cue fails too, quietly
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}

TEST_F(MainWindowMusicTest, ADeviceThatAppearsLaterPlaysAtTheNextCue) {
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();
    Device.failEvery(Call::Open, audio::MMSYSERR_NOERROR);
    gameOver();
    expectGameOverCompleted(1);
    EXPECT_TRUE(Device.isOpen()); // the game-over tune plays
    EXPECT_EQ(Dialogs.Errors.size(), 1u);

    // Once music has played, a new failure is news again.
    Device.failEvery(Call::Open, audio::MMSYSERR_NODRIVER);
    Form1->SpeedButton2.click();
    EXPECT_EQ(Dialogs.Errors.size(), 2u);
}

TEST_F(MainWindowMusicTest, ALostDeviceShowsNothingAndTheMusicButtonPlaysAgain) {
    createWithEngine();
    ASSERT_TRUE(Device.completeNext());
    Device.lose();
    EXPECT_FALSE(Device.isOpen());
    EXPECT_TRUE(Dialogs.Errors.empty());

    Form1->SpeedButton4.click();
    Form1->SpeedButton4.click();
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Device.queuedCount(), 2u);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(MainWindowMusicTest, TheGameTunePlaysFromStartUp) {
    createWithEngine();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Device.queuedCount(), 2u);
}

TEST_F(MainWindowMusicTest, ADeviceErrorAtStartUpIsShownAndTheButtonRetriesLater) {
    Device.failNext(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();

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
    EXPECT_TRUE(game().MusicOn);
    EXPECT_TRUE(Device.isOpen());
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}

TEST_F(MainWindowMusicTest, MissingTunesLeaveTheGameSilentAndPlayable) {
    std::filesystem::remove("korobka.ym");
    std::filesystem::remove("over.ym");
    createWithEngine();
    gameOver(); // "over.ym" is missing too
    Random.Values = {1, 1};
    Form1->SpeedButton2.click();
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(Device.count(Call::Open), 0u);
}

TEST_F(MainWindowMusicTest, AGameOverSwitchesToTheGameOverTuneOnANewDevice) {
    createWithEngine();
    gameOver();
    EXPECT_EQ(Device.count(Call::Close), 1u); // the game tune stopped
    EXPECT_EQ(Device.count(Call::Open), 2u);  // the game-over tune plays
    EXPECT_TRUE(Device.isOpen());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
} // namespace kvadron::testing
