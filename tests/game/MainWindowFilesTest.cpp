/*
 * Saves and loads games through the main window's buttons, with scripted answers in place of the
 * file dialogs. A test creates the windows, brings the game into some state, queues a file name
 * and only then clicks, because the click asks for the name at once. Results are read from the
 * bytes on disk, the game state, the timer, the captions and the drawn pixels. Refused and
 * cancelled loads are covered as well as good ones.
 */
#include "tests/game/MainWindowFixture.h"

#include "game/SavedGameTransfer.h"
#include "platform/ui/Dialogs.h"

namespace kvadron::testing {
namespace {

using Strings = std::vector<std::string>;

// Builds the text of a saved game independently of the program's own writer: 200 cell lines, then
// the numbers, each line ended by CR LF. The numbers are Score, PieceX, PieceY, PieceKind,
// PieceTurn, NextKind, SpareValue and FallDelay. Giving fewer makes a file that is cut short.
struct SaveText {
    std::vector<std::pair<int, int>> Filled; // (column, row)
    std::vector<std::int32_t> Numbers;       // the eight numbers in file order

    std::string bytes() const {
        std::string cells(200, '0');
        for (auto [column, row] : Filled) {
            // Cells go column by column from the top: (1, 1) is index 0, (4, 1) is 60 and (10, 20)
            // is 199. Positions outside columns 1..10 and rows 1..20 have no place here.
            cells[static_cast<std::size_t>(20 * (column - 1) + row - 1)] = '1';
        }
        std::string text;
        for (char cell : cells) {
            text += std::string(1, cell) + "\r\n";
        }
        for (std::int32_t number : Numbers) {
            text += std::to_string(number) + "\r\n";
        }
        return text;
    }
};

class MainWindowFilesTest : public MainWindowTest {
protected:
    std::string path(const std::string& name) const { return (Folder.path() / name).string(); }
};

TEST_F(MainWindowFilesTest, SavingWithoutAGameSaysThereIsNothingToSave) {
    create();
    Form1->SpeedButton5.click();
    EXPECT_EQ(Dialogs.Messages, (Strings{"Нечего сохранять :("}));
    // The message comes instead of the save dialog, not after it.
    EXPECT_TRUE(Dialogs.SaveSettings.empty());
}

TEST_F(MainWindowFilesTest, SavingRightAfterTheStartWritesTheFreshStateByteForByte) {
    create();
    start(3, 5);
    Dialogs.SaveNames = {path("game")};
    Form1->SpeedButton5.click();
    ASSERT_EQ(Dialogs.SaveSettings.size(), 1u);
    EXPECT_EQ(Dialogs.SaveSettings[0].Filter, "Файлы квадрона|*.kvd");
    EXPECT_EQ(Dialogs.SaveSettings[0].Options,
              ui::ofHideReadOnly | ui::ofNoReadOnlyReturn | ui::ofEnableSizing);
    // An empty well, score 0, kind 3 in turn 1 at (5, -2), kind 5 next, the spare number 0 and a
    // delay of 500.
    EXPECT_EQ(readBytes("game.kvd"), (SaveText{{}, {0, 5, -2, 3, 1, 5, 0, 500}}.bytes()));
    EXPECT_TRUE(Form1->Timer1.enabled()); // saving does not pause
    EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(MainWindowFilesTest, TheChosenNameGetsKvdUnlessItsFourthCharacterFromTheEndIsADot) {
    create();
    start(1, 1);
    // In "game.ab" the fourth character from the end is "e" and in "game.data" it is "d", so both
    // get the ending. "game.txt" has its dot there and keeps its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"game.kvd", "game.kvd"},   {"game.txt", "game.txt"},       {"game", "game.kvd"},
        {"game.ab", "game.ab.kvd"}, {"game.data", "game.data.kvd"}, {"игра", "игра.kvd"}};
    for (const auto& [chosen, written] : cases) {
        Dialogs.SaveNames = {path(chosen)};
        Form1->SpeedButton5.click();
        EXPECT_TRUE(std::filesystem::exists(written)) << chosen;
    }
    Dialogs.SaveNames = {std::nullopt}; // cancelled: nothing written
    Form1->SpeedButton5.click();
    // Six names give five files, since "game.kvd" and "game" both end up as game.kvd.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              2 + 5); // img.bmp, res.res and five saved games
}

TEST_F(MainWindowFilesTest, LoadingWhilePausedShowsTheLoadedGameAndStaysPaused) {
    create();
    start(3, 5);
    Form1->SpeedButton1.click(); // pause
    // The values differ from those of the game just started, so a field that was not loaded shows
    // up below.
    const std::string saved =
        SaveText{{{1, 20}, {10, 20}, {4, 1}}, {700, 2, 10, 4, 2, 6, 42, 470}}.bytes();
    writeBytes("saved.kvd", saved);
    Dialogs.OpenNames = {path("saved.kvd")};
    Form1->SpeedButton6.click();
    ASSERT_EQ(Dialogs.OpenSettings.size(), 1u);
    EXPECT_EQ(Dialogs.OpenSettings[0].Filter, "Файлы квадрона|*.kvd");
    EXPECT_EQ(Dialogs.OpenSettings[0].Options,
              ui::ofHideReadOnly | ui::ofNoChangeDir | ui::ofEnableSizing);
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_FALSE(Form1->Timer1.enabled());
    EXPECT_EQ(Form1->Timer1.interval(), 500); // the loaded delay waits for the next spawn
    EXPECT_EQ(game().Score, 700);
    EXPECT_EQ(game().PieceX, 2);
    EXPECT_EQ(game().PieceY, 10);
    EXPECT_EQ(game().PieceKind, 4);
    EXPECT_EQ(game().PieceTurn, 2);
    EXPECT_EQ(game().NextKind, 6);
    EXPECT_EQ(game().SpareValue, 42);
    EXPECT_EQ(game().FallDelay, 470);
    EXPECT_EQ(Form1->Label1.caption(), "700");
    // Cells are 17 pixels apart and 8 more reaches the middle of one: this is column 1, row 20.
    // The next two look at column 4, which is filled, and its empty neighbour in row 1.
    EXPECT_EQ(pixelOf(Form1->Image1, 8, 17 * 19 + 8), FilledColour);
    EXPECT_EQ(pixelOf(Form1->Image1, 17 * 3 + 8, 8), FilledColour);
    EXPECT_EQ(pixelOf(Form1->Image1, 17 * 4 + 8, 8), EmptyColour);
    EXPECT_EQ(pixelOf(Form1->Image2, 8, 17 + 8), FilledColour); // kind 6: "XXX." in box row 2
    EXPECT_EQ(Form1->Image3.x(), 17 * 2 - 1);
    EXPECT_EQ(Form1->Image3.y(), 17 * 10 - 1);

    Form1->SpeedButton1.click(); // resumes the loaded game
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_EQ(game().PieceKind, 4);

    Dialogs.SaveNames = {path("again.kvd")};
    Form1->SpeedButton5.click();
    EXPECT_EQ(readBytes("again.kvd"), saved); // the seventh number survives
}

TEST_F(MainWindowFilesTest, LoadingWithNoGameStartsOneAndReplacesItsState) {
    create();
    start(1, 1);
    blockSpawnOfBar();
    // Must be set before the tick, because the game over opens the records window within that
    // call.
    whenLoopRuns([&] { Form2->close(); });
    Form1->Timer1Timer(); // game over
    ASSERT_TRUE(Form1->Label2.visible());
    writeBytes("saved.kvd", SaveText{{{5, 20}}, {300, 4, -2, 2, 1, 3, 0, 491}}.bytes());
    Dialogs.OpenNames = {path("saved.kvd")};
    // The restart draws kinds 1 and 1, which the loaded 2 and 3 then replace.
    Random.Values = {0, 0};
    Form1->SpeedButton6.click();
    EXPECT_TRUE(Dialogs.Errors.empty());
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_FALSE(Form1->Label2.visible());
    EXPECT_EQ(Form1->SpeedButton1.caption(), "Пауза");
    EXPECT_EQ(game().Score, 300);
    EXPECT_EQ(game().PieceY, -2);
    EXPECT_EQ(game().FallDelay, 491);
    EXPECT_EQ(game().Well.cell(5, 20), 1);
    // The bar that ended the game stood in column 6, rows -2 to 1. A saved game holds only rows
    // 1..20, so loading alone would not clear this cell.
    EXPECT_EQ(game().Well.cell(6, -1), 0); // the restart emptied the hidden rows
    // One more call follows the loading of the tune, so it is the last entry but one.
    EXPECT_EQ(Music[Music.size() - 2], "LoadSong(korobka.ym)");
}

TEST_F(MainWindowFilesTest, ARefusedLoadKeepsTheRunningGameAsItWas) {
    create();
    start(2, 6);
    game().Score = 500;
    game().Well.setCell(3, 20, 1);
    game().Well.setCell(3, 0, 1);
    Form1->Timer1Timer();
    const SavedGame before = toSavedGame(game());
    std::string bad = SaveText{{{1, 1}}, {100, 4, 3, 2, 1, 3, 0, 491}}.bytes();
    // The pattern cannot match among the cells, which are only 0 or 1. The cells, score and PieceX
    // before it are valid, so a load that applied values while reading would leave traces.
    bad.replace(bad.find("\r\n4\r\n3\r\n"), 8, "\r\n4\r\nx\r\n"); // PieceY is not a number
    writeBytes("bad.kvd", bad);
    Dialogs.OpenNames = {path("bad.kvd")};
    Form1->SpeedButton6.click();
    ASSERT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_NE(Dialogs.Errors[0].find("bad.kvd"), std::string::npos);
    const SavedGame after = toSavedGame(game());
    EXPECT_EQ(after.Cells, before.Cells);
    EXPECT_EQ(after.Score, 500);
    EXPECT_EQ(after.PieceY, before.PieceY);
    EXPECT_EQ(after.FallDelay, before.FallDelay);
    // Row 0 is not part of a saved game, so the comparison of cells above cannot cover it.
    EXPECT_EQ(game().Well.cell(3, 0), 1);
    // The score was set directly in the state, and the refused load does not redraw the label
    // either.
    EXPECT_EQ(Form1->Label1.caption(), "0");
    EXPECT_TRUE(Form1->Timer1.enabled());
}

// With no game running, the restart comes before the file is accepted, so a new game remains after
// the error.
TEST_F(MainWindowFilesTest, ARefusedLoadWithNoGameLeavesTheRestartedGame) {
    create();
    writeBytes("short.kvd", SaveText{{}, {1, 2, 3}}.bytes());
    Dialogs.OpenNames = {path("short.kvd")};
    // Draws count from 0: 3 and 4 give kinds 4 and 5.
    Random.Values = {3, 4};
    Form1->SpeedButton6.click();
    EXPECT_EQ(Dialogs.Errors.size(), 1u);
    EXPECT_TRUE(game().GameInProgress);
    EXPECT_TRUE(Form1->Timer1.enabled());
    EXPECT_EQ(game().Score, 0);
    EXPECT_EQ(game().PieceKind, 4);
    EXPECT_EQ(game().NextKind, 5);
    EXPECT_EQ(game().PieceY, -2);
}

TEST_F(MainWindowFilesTest, ACancelledLoadChangesNothing) {
    create();
    // No name was queued, which the scripted dialog answers as a cancel.
    Form1->SpeedButton6.click();
    EXPECT_EQ(Dialogs.OpenSettings.size(), 1u);
    EXPECT_FALSE(game().GameInProgress);
    EXPECT_FALSE(Form1->Timer1.enabled());
}

} // namespace
} // namespace kvadron::testing
