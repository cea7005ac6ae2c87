#include "tests/game/MainWindowFixture.h"

#include "platform/text/Cp1251.h"
#include "platform/ui/VirtualKeys.h"
#include "scores/records/RecordsFile.h"

#include <QTest>

namespace kvadron::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(MainWindowTest, StartUpColoursAndDrawsTheEmptyWellAndStartsTheGameTune) {
    create();
    EXPECT_EQ(Form1->windowTitle().toStdString(), "Ольвардекс Квадрон");
    EXPECT_EQ(Form1->size(), QSize(291, 378));
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
    EXPECT_FALSE(Form1->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Form1->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(Random.Seeded, 1);
    EXPECT_EQ(Music, (Strings{"SetLoop(1)", "LoadSong(korobka.ym)", "Play"}));
    EXPECT_FALSE(game().GameInProgress);
    EXPECT_TRUE(game().MusicOn);
    EXPECT_TRUE(game().GameTuneLoaded);
    EXPECT_FALSE(Form1->Timer1.enabled());
    EXPECT_EQ(Form1->Timer1.interval(), 500);
    EXPECT_FALSE(Form1->Label2.visible());
    EXPECT_EQ(Form1->SpeedButton1.caption(), "Старт");

    const QImage shot = Form1->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(3, 3)), WindowColour);
    EXPECT_EQ(QColor(shot.pixel(16 + 8, 16 + 8)), EmptyColour);     // well cell (1, 1)
    EXPECT_EQ(QColor(shot.pixel(16 + 168, 16 + 337)), EmptyColour); // its last shown pixel
    EXPECT_EQ(QColor(shot.pixel(16 + 169, 16 + 100)), WindowColour);
    EXPECT_EQ(QColor(shot.pixel(208 + 60, 72 + 60)), EmptyColour); // preview of empty tiles
    EXPECT_FALSE(Form1->Image3.hasPicture());
    EXPECT_EQ(Form1->Image1.picture()->width(), 169);
    EXPECT_EQ(Form1->Image1.picture()->height(), 338);
}

TEST_F(MainWindowTest, AMissingTileSheetIsReportedAndTheWindowStillOpens) {
    std::filesystem::remove("img.bmp");
    create();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Не удалось открыть файл «img.bmp»: файл или папка не найдены");
    EXPECT_EQ(Form1->color(), ui::ButtonFace);
    EXPECT_FALSE(Form1->Image1.hasPicture());
    EXPECT_EQ(Music.size(), 3u);
    start(2, 3);
    EXPECT_TRUE(Form1->Timer1.enabled()); // the game runs, undrawn
}

TEST_F(MainWindowTest, TheStartButtonStartsPausesAndResumesTheSameGame) {
    create();
    start(3, 5);
    EXPECT_EQ(Form1->SpeedButton1.caption(), "Пауза");
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_EQ(Form1->Timer1.interval(), 500);
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_EQ(game().PieceKind, 3);
    EXPECT_EQ(game().NextKind, 5);
    EXPECT_EQ(game().PieceX, 5);
    EXPECT_EQ(game().PieceY, -2);
    EXPECT_EQ(game().PieceTurn, 1);
    EXPECT_EQ(Form1->Label1.caption(), "0");
    EXPECT_EQ(Music.size(), 3u); // the game tune goes on where it is

    Form1->Timer1Timer();
    EXPECT_EQ(game().PieceY, -1);
    Form1->SpeedButton1.click();
    EXPECT_FALSE(Form1->Timer1.enabled());
    EXPECT_EQ(Form1->SpeedButton1.caption(), "Старт");
    EXPECT_TRUE(game().GameInProgress);

    Random.Values = {6, 6};
    Form1->SpeedButton1.click();
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_EQ(game().PieceKind, 3);
    EXPECT_EQ(game().PieceY, -1);
    EXPECT_EQ(game().NextKind, 5);
}

TEST_F(MainWindowTest, RestartWhilePausedStartsANewRunningGame) {
    create();
    start(3, 5);
    game().Score = 900;
    game().FallDelay = 300;
    game().Well.setCell(4, 20, 1);
    game().Well.setCell(4, 0, 1);
    Form1->SpeedButton1.click(); // pause
    Random.Values = {0, 1};
    Form1->SpeedButton2.click();
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_EQ(Form1->SpeedButton1.caption(), "Пауза");
    EXPECT_EQ(game().Score, 0);
    EXPECT_EQ(game().FallDelay, 500);
    EXPECT_EQ(Form1->Timer1.interval(), 500);
    EXPECT_EQ(game().Well.cell(4, 20), 0);
    EXPECT_EQ(game().Well.cell(4, 0), 0);
    EXPECT_EQ(game().PieceKind, 1);
    EXPECT_EQ(game().NextKind, 2);
}

TEST_F(MainWindowTest, ArrowKeysMoveAndTurnOnlyWhileTheTimerRuns) {
    create();
    start(3, 5);
    QTest::keyClick(Form1.get(), Qt::Key_Left);
    EXPECT_EQ(game().PieceX, 4);
    EXPECT_EQ(Form1->Image3.x(), 17 * 4 - 1);
    EXPECT_EQ(Form1->Image3.y(), 17 * -2 - 1);
    QTest::keyClick(Form1.get(), Qt::Key_Right);
    QTest::keyClick(Form1.get(), Qt::Key_Right);
    EXPECT_EQ(game().PieceX, 6);
    QTest::keyClick(Form1.get(), Qt::Key_Up);
    EXPECT_EQ(game().PieceTurn, 2);

    QTest::keyPress(Form1.get(), Qt::Key_Down);
    EXPECT_EQ(Form1->Timer1.interval(), 10);
    QTest::keyRelease(Form1.get(), Qt::Key_Down);
    EXPECT_EQ(Form1->Timer1.interval(), 500);

    QTest::keyClick(Form1.get(), Qt::Key_F1);
    EXPECT_EQ(Dialogs.Informations.size(), 1u);

    Form1->SpeedButton1.click(); // pause
    QTest::keyClick(Form1.get(), Qt::Key_Left);
    QTest::keyClick(Form1.get(), Qt::Key_Up);
    QTest::keyPress(Form1.get(), Qt::Key_Down);
    EXPECT_EQ(game().PieceX, 6);
    EXPECT_EQ(game().PieceTurn, 2);
    EXPECT_EQ(Form1->Timer1.interval(), 500);
    QTest::keyClick(Form1.get(), Qt::Key_F1);
    EXPECT_EQ(Dialogs.Informations.size(), 2u);
}

TEST_F(MainWindowTest, ReleasingDownWhilePausedRestoresTheIntervalWithoutStarting) {
    create();
    start(3, 5);
    QTest::keyPress(Form1.get(), Qt::Key_Down);
    Form1->SpeedButton1.click();
    game().FallDelay = 470;
    QTest::keyRelease(Form1.get(), Qt::Key_Down);
    EXPECT_EQ(Form1->Timer1.interval(), 470);
    EXPECT_FALSE(Form1->Timer1.enabled());
}

TEST_F(MainWindowTest, F1IsShownBeforeAnyGameToo) {
    create();
    Form1->handle([&] { Form1->FormKeyDown(ui::VK_F1); });
    ASSERT_EQ(Dialogs.Informations.size(), 1u);
    EXPECT_EQ(Dialogs.Informations[0].rfind("Квадрон|", 0), 0u);
}

TEST_F(MainWindowTest, ALockRemovesFullRowsAfterTheSpawnSoTheNextPieceFallsAtTheOldSpeed) {
    create();
    start(1, 2); // vertical bar in field column 6
    for (int row = 17; row <= 20; ++row) {
        for (int column = 1; column <= 10; ++column) {
            game().Well.setCell(column, row, column == 6 ? 0 : 1);
        }
    }
    game().Well.setCell(3, 16, 1);
    game().PieceY = 16;
    Form1->Timer1Timer();
    EXPECT_EQ(game().PieceY, 17);
    EXPECT_EQ(Form1->Image3.y(), 17 * 17 - 1);

    QTest::keyPress(Form1.get(), Qt::Key_Down); // held across the lock
    Random.Values = {6};
    Form1->Timer1Timer();
    EXPECT_EQ(game().Score, 400);
    EXPECT_EQ(Form1->Label1.caption(), "400");
    EXPECT_EQ(game().FallDelay, 488);
    EXPECT_EQ(Form1->Timer1.interval(), 500);
    EXPECT_EQ(game().PieceKind, 2);
    EXPECT_EQ(game().NextKind, 7);
    EXPECT_EQ(game().PieceY, -2);
    EXPECT_EQ(game().Well.cell(3, 20), 1); // the lone cell came down four rows
    EXPECT_EQ(game().Well.cell(3, 16), 0);
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_EQ(pixelOf(Form1->Image1, 17 * 2 + 8, 17 * 19 + 8), FilledColour);
    EXPECT_EQ(pixelOf(Form1->Image1, 17 * 5 + 8, 17 * 19 + 8), EmptyColour);
    // Kind 7 in the preview: ".X.. / XXX. / .... / ....".
    EXPECT_EQ(pixelOf(Form1->Image2, 8, 8), EmptyColour);
    EXPECT_EQ(pixelOf(Form1->Image2, 17 + 8, 8), FilledColour);
    EXPECT_EQ(pixelOf(Form1->Image2, 8, 17 + 8), FilledColour);

    QTest::keyRelease(Form1.get(), Qt::Key_Down);
    EXPECT_EQ(Form1->Timer1.interval(), 488);
}

TEST_F(MainWindowTest, TheFallingPieceIsDrawnTransparentlyOverTheWell) {
    create();
    start(2, 2); // square: box rows 2..3, columns 2..3
    game().PieceY = 5;
    Form1->Timer1Timer(); // falls to 6: cells at field rows 7..8, columns 6..7
    const QImage shot = Form1->grab().toImage();
    const auto cellPixel = [&](int column, int row) {
        return QColor(shot.pixel(17 * column - 1 + 8, 17 * row - 1 + 8));
    };
    EXPECT_EQ(cellPixel(6, 7), FilledColour);
    EXPECT_EQ(cellPixel(7, 8), FilledColour);
    EXPECT_EQ(cellPixel(5, 7), EmptyColour); // box cell without the piece: the well shows
    EXPECT_EQ(cellPixel(8, 9), EmptyColour);
    EXPECT_EQ(pixelOf(Form1->Image3, 0, 67), BackgroundColour);
}

TEST_F(MainWindowTest, GameOverRunsItsStepsInOrderAndStoresTheEntry) {
    create();
    start(1, 4);
    game().Score = 1200;
    blockSpawnOfBar();
    std::vector<std::string> seen;
    OnMusic = [&](const std::string& call) {
        if (call == "LoadSong(over.ym)") {
            seen.push_back(std::string("label:") + (Form1->Label2.visible() ? "1" : "0") +
                           " timer:" + (Form1->Timer1.enabled() ? "1" : "0"));
        }
    };
    Dialogs.OnInput = [&] {
        seen.push_back(std::string("ask timer:") + (Form1->Timer1.enabled() ? "1" : "0") +
                       " caption:" + Form1->SpeedButton1.caption() +
                       " playing:" + (game().GameInProgress ? "1" : "0") +
                       " tune:" + (game().GameTuneLoaded ? "1" : "0"));
    };
    whenLoopRuns([&] {
        seen.push_back(std::string("records modal:") + (Form2->modal() ? "1" : "0"));
        Form2->SpeedButton1.click();
    });
    Form1->Timer1Timer();

    EXPECT_EQ(seen, (Strings{"label:1 timer:1", "ask timer:0 caption:Старт playing:0 tune:0",
                             "records modal:1"}));
    EXPECT_EQ(Dialogs.Prompts, (Strings{"Квадрон|Введите ваше имя|Анонимус"}));
    EXPECT_EQ(Dialogs.InputLimits, std::vector<std::size_t>{maxNameLength(game().Score)});
    EXPECT_EQ(Music.back(), "Play");
    EXPECT_EQ(Music[Music.size() - 2], "LoadSong(over.ym)");
    EXPECT_FALSE(Form2->modal());
    EXPECT_TRUE(Form1->Label2.visible());
    EXPECT_EQ(readBytes("res.res").substr(0, 22), toCp1251("Анонимус") + "........1200\r\n");
    EXPECT_TRUE(Dialogs.Errors.empty());

    // The next game brings the game tune back and hides "Game Over".
    Random.Values = {1, 1};
    Form1->SpeedButton2.click();
    EXPECT_FALSE(Form1->Label2.visible());
    EXPECT_TRUE(game().GameTuneLoaded);
    EXPECT_EQ(Music[Music.size() - 2], "LoadSong(korobka.ym)");
    EXPECT_EQ(Music.back(), "Play");
}

TEST_F(MainWindowTest, AGameEndingWithScoreZeroStillMakesAnEntry) {
    create();
    start(1, 1);
    blockSpawnOfBar();
    Dialogs.Inputs = {std::string("Вася")};
    whenLoopRuns([&] { Form2->close(); });
    Form1->Timer1Timer();
    EXPECT_EQ(readBytes("res.res").substr(0, 22), toCp1251("Вася") + "...............0\r\n");
}

TEST_F(MainWindowTest, AGameOverUnderAnOpenRecordsWindowStoresTheEntryAndReportsTheError) {
    create();
    start(1, 1);
    blockSpawnOfBar();
    whenLoopRuns([&] {
        Form1->handle([&] { Form1->Timer1Timer(); });
        Form2->SpeedButton1.click();
    });
    Form1->SpeedButton3.click();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_EQ(Dialogs.Errors[0], "Не удалось показать окно «Таблица рекордов»: оно уже открыто");
    EXPECT_EQ(readBytes("res.res").substr(0, 22), toCp1251("Анонимус") + "...........0\r\n");
    EXPECT_FALSE(Form1->Timer1.enabled());
    EXPECT_FALSE(Form2->modal());
}

TEST_F(MainWindowTest, AMissingRecordsFileEndsTheGameOverWithAnErrorAndNoWindow) {
    create();
    start(1, 1);
    blockSpawnOfBar();
    std::filesystem::remove("res.res");
    Form1->handle([&] { Form1->Timer1Timer(); });
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_NE(Dialogs.Errors[0].find("res.res"), std::string::npos);
    EXPECT_TRUE(Form1->Label2.visible());
    EXPECT_FALSE(Form1->Timer1.enabled());
    EXPECT_FALSE(game().GameInProgress);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(std::filesystem::exists("res.res"));
}

TEST_F(MainWindowTest, TheMusicButtonStopsAndPlaysAndTunesStillFollowTheGame) {
    create();
    Form1->SpeedButton4.click();
    EXPECT_FALSE(game().MusicOn);
    EXPECT_EQ(Music.back(), "Stop");
    start(1, 1);
    blockSpawnOfBar();
    whenLoopRuns([&] { Form2->close(); });
    Form1->Timer1Timer();
    EXPECT_EQ(Music.back(), "LoadSong(over.ym)");
    Form1->SpeedButton2.click();
    EXPECT_EQ(Music.back(), "LoadSong(korobka.ym)");
    EXPECT_TRUE(game().GameTuneLoaded);
    Form1->SpeedButton4.click();
    EXPECT_TRUE(game().MusicOn);
    EXPECT_EQ(Music.back(), "Play");
}

TEST_F(MainWindowTest, TheRecordsButtonShowsTheTableWithoutPausing) {
    create();
    start(1, 1);
    std::string table = toCp1251("Петя") + "............1200\r\n";
    for (int i = 1; i < 20; ++i) {
        table += "..................-1\r\n";
    }
    writeBytes("res.res", table);
    bool running = false;
    whenLoopRuns([&] {
        running = Form1->Timer1.enabled();
        Form2->SpeedButton1.click();
    });
    Form1->SpeedButton3.click();
    EXPECT_TRUE(running);
    EXPECT_TRUE(Form2->Image1.hasPicture());
}

} // namespace
} // namespace kvadron::testing
