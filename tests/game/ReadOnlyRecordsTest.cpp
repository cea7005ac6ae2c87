// Files that the player made read-only stay as they are, and the game goes on.
#include "tests/game/MainWindowFixture.h"

#include <QTimer>
#include <filesystem>

namespace kvadron::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto ReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

TEST_F(MainWindowTest, AReadOnlyRecordsFileSurvivesAGameOverAndTheNextGameStarts) {
    create();
    const std::string table = readBytes("res.res");
    fs::permissions("res.res", ReadOnly);
    start(1, 1);
    game().Score = 300;
    blockSpawnOfBar();

    // Should the table open after all, it is closed again so that the test fails, not hangs;
    // the guard goes with the window.
    QTimer::singleShot(0, Form2.get(), [&] { Form2->close(); });
    Form1->handle([&] { Form1->Timer1Timer(); });

    // The full path, and what became of this game's result.
    EXPECT_EQ(Dialogs.Errors, std::vector<std::string>{"Не удалось записать файл «" +
                                                       (Folder.path() / "res.res").string() +
                                                       "»: файл доступен только для чтения\n"
                                                       "Результат этой игры (Анонимус, счёт "
                                                       "300) не попал в таблицу рекордов."});
    EXPECT_EQ(readBytes("res.res"), table);
    EXPECT_EQ(fs::status("res.res").permissions(), ReadOnly);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()),
              2); // img.bmp and res.res: no temporary left behind
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->Label2.visible());
    EXPECT_FALSE(game().GameInProgress);

    start(2, 3);
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_FALSE(Form1->Label2.visible());
    EXPECT_EQ(game().Score, 0);
}

TEST_F(MainWindowTest, SavingOverAReadOnlyGameKeepsItAndTheGameRunsOn) {
    create();
    writeBytes("game.kvd", "an older save\r\n");
    fs::permissions("game.kvd", ReadOnly);
    start(1, 1);
    Dialogs.SaveNames = {(Folder.path() / "game.kvd").string()};

    Form1->SpeedButton5.click();

    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Не удалось записать файл «" +
                                     (Folder.path() / "game.kvd").string() +
                                     "»: файл доступен только для чтения");
    EXPECT_EQ(readBytes("game.kvd"), "an older save\r\n");
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(Form1->Timer1.enabled());
}

} // namespace
} // namespace kvadron::testing
