#include "game/datafolder/DataFolder.h"
#include "platform/text/Cp1251.h"
#include "tests/game/MainWindowFixture.h"
#include "tests/game/datafolder/InstallTree.h"

namespace kvadron::testing {
namespace {

// The windows of an installed game, made after the data folder was chosen, as the program's
// start makes them; the working folder is empty.
class InstalledGameTest : public MainWindowTest {
protected:
    void SetUp() override {
        qtApp();
        writeTileSheet(Tree.installed() / "img.bmp");
        writeBytes(Tree.installed() / "korobka.ym", "game tune");
        writeBytes(Tree.installed() / "over.ym", "game-over tune");
        writeEmptyRecords(Tree.installed() / "res.res.empty");
    }

    // One start of the program: the data folder, then both windows.
    void startProgram() {
        TearDown();
        Chosen = enterDataFolder(Tree.environment());
        create();
        Form1->setSavedGamesFolder(Chosen.SavedGames.string());
    }

    // A game lost at once, the entry made under the name given.
    void loseAGame(const std::string& name) {
        start(1, 1);
        blockSpawnOfBar();
        Dialogs.Inputs = {name};
        whenLoopRuns([this] { Form2->close(); });
        Form1->Timer1Timer();
    }

    InstallTree Tree;
    DataFolder Chosen;
};

TEST_F(InstalledGameTest, ItDrawsFromTheInstalledSheetAndKeepsTheRecordsInThePerUserFolder) {
    startProgram();
    EXPECT_EQ(Chosen.Kind, DataFolderKind::PerUser);
    EXPECT_EQ(std::filesystem::current_path(), Tree.perUser());
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_EQ(QColor(Form1->grab().toImage().pixel(3, 3)), WindowColour);
    EXPECT_EQ(pixelOf(Form1->Image1, 8, 8), EmptyColour);

    loseAGame("Вася");
    const std::string entry = toCp1251("Вася") + "...............0\r\n";
    EXPECT_EQ(readBytes(Tree.perUser() / "res.res").substr(0, 22), entry);
    EXPECT_EQ(readBytes(Tree.installed() / "res.res.empty").find(toCp1251("Вася")),
              std::string::npos);

    startProgram(); // the second start
    EXPECT_EQ(readBytes(Tree.perUser() / "res.res").substr(0, 22), entry);
    loseAGame("Петя");
    const std::string records = readBytes(Tree.perUser() / "res.res");
    EXPECT_NE(records.find(toCp1251("Вася")), std::string::npos);
    EXPECT_NE(records.find(toCp1251("Петя")), std::string::npos);
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(InstalledGameTest, SavedGamesOpenAndSaveFromTheHomeFolder) {
    startProgram();
    start(2, 3);
    Form1->SpeedButton5.click(); // cancelled
    Form1->SpeedButton6.click(); // cancelled
    ASSERT_EQ(Dialogs.SaveSettings.size(), 1u);
    ASSERT_EQ(Dialogs.OpenSettings.size(), 1u);
    EXPECT_EQ(Dialogs.SaveSettings[0].InitialDir, Tree.home().string());
    EXPECT_EQ(Dialogs.OpenSettings[0].InitialDir, Tree.home().string());
    // The Windows-like options stay as they were.
    EXPECT_EQ(Dialogs.SaveSettings[0].Options,
              ui::ofHideReadOnly | ui::ofNoReadOnlyReturn | ui::ofEnableSizing);
    EXPECT_EQ(Dialogs.OpenSettings[0].Options,
              ui::ofHideReadOnly | ui::ofNoChangeDir | ui::ofEnableSizing);
}

} // namespace
} // namespace kvadron::testing
