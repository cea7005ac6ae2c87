// The music cues with the real engine inside the game, on a device that the test scripts.
#include "tests/game/MainWindowFixture.h"

#include "game/EngineMusicPlayer.h"
#include "platform/audio/ScriptedWaveOut.h"
#include "tests/song/SongImages.h"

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
        const songtest::PackedSong tune(songtest::PlainImage(
            "YM3!", std::vector<songtest::Frame>(50, songtest::LevelFrame(0, 9))));
        std::filesystem::copy_file(tune.path(), fileName);
    }

    // Outlives the engine: the fixture's TearDown closes the windows, and the engine with them.
    ScriptedWaveOut Device;
};

TEST_F(MainWindowMusicTest, TheGameTunePlaysFromStartUp) {
    writeTune("korobka.ym");
    createWithEngine();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Device.IsOpen());
    EXPECT_EQ(Device.QueuedCount(), 2u);
}

TEST_F(MainWindowMusicTest, ADeviceErrorAtStartUpIsShownAndTheButtonRetriesLater) {
    writeTune("korobka.ym");
    Device.FailNext(Call::Open, audio::MMSYSERR_NODRIVER);
    createWithEngine();

    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0].rfind("[WaveOutOpen]\r\n", 0), 0u) << Dialogs.Errors[0];
    EXPECT_FALSE(Device.IsOpen());
    // Start-up went on: tile sheet, window colour, the empty well.
    const QImage shot = Form1->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(3, 3)), WindowColour);
    EXPECT_EQ(QColor(shot.pixel(16 + 8, 16 + 8)), EmptyColour);

    // The device is there now: music off and on again plays.
    Form1->SpeedButton4.click();
    Form1->SpeedButton4.click();
    EXPECT_TRUE(game().MusicOn);
    EXPECT_TRUE(Device.IsOpen());
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
}

TEST_F(MainWindowMusicTest, MissingTunesLeaveTheGameSilentAndPlayable) {
    createWithEngine();
    start(1, 1);
    blockSpawnOfBar();
    whenLoopRuns([&] { Form2->close(); });
    Form1->Timer1Timer(); // game over: "over.ym" is missing too
    Random.Values = {1, 1};
    Form1->SpeedButton2.click();
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(Device.Count(Call::Open), 0u);
}

TEST_F(MainWindowMusicTest, AGameOverSwitchesToTheGameOverTuneOnANewDevice) {
    writeTune("korobka.ym");
    writeTune("over.ym");
    createWithEngine();
    start(1, 1);
    blockSpawnOfBar();
    whenLoopRuns([&] { Form2->close(); });
    Form1->Timer1Timer();
    EXPECT_EQ(Device.Count(Call::Close), 1u); // the game tune stopped
    EXPECT_EQ(Device.Count(Call::Open), 2u);  // the game-over tune plays
    EXPECT_TRUE(Device.IsOpen());
    EXPECT_TRUE(Dialogs.Errors.empty());
}

} // namespace
} // namespace kvadron::testing
