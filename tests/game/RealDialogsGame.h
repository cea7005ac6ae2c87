// Both windows of the game on the real dialogs and boxes, over a fresh working folder that
// holds the tile sheet and an empty records table, with the main window shown.
#pragma once

#include "platform/qt/QtDialogs.h"
#include "tests/game/MainWindowFixture.h"

#include <QApplication>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::testing {

class RealDialogsGame {
public:
    RealDialogsGame() {
        writeTileSheet("img.bmp");
        writeEmptyRecords("res.res");
        Form1 = std::make_unique<TForm1>(
            Dialogs, Random, [this] { return std::make_unique<RecordingMusic>(Music, OnMusic); });
        Form2 = std::make_unique<TForm2>(Dialogs, *Form1);
        Form1->setRecordsWindow(*Form2);
        // Else the dialog would open where the last one was left, in the folder of another case.
        Form1->setSavedGamesFolder(folder().string());
        Form1->show();
    }
    RealDialogsGame(const RealDialogsGame&) = delete;
    RealDialogsGame& operator=(const RealDialogsGame&) = delete;
    ~RealDialogsGame() {
        Form2.reset();
        Form1.reset();
        QApplication::processEvents();
    }

    TForm1& form() { return *Form1; }
    GameState& game() { return Form1->state(); }
    const std::filesystem::path& folder() const { return Folder.path(); }

    // A new game whose fall timer waits for the test: the steps decide when it ends.
    void startGame() {
        Random.Values = {0, 0};
        Form1->SpeedButton2.click();
        Form1->Timer1.setInterval(std::numeric_limits<int>::max());
    }

    // The tick that finds the spawn place of the next piece taken.
    void endGame() {
        game().PieceKind = 1;
        game().PieceTurn = 1;
        game().PieceX = 5;
        game().PieceY = -2;
        game().Well.setCell(6, 2, 1);
        Form1->handle([this] { Form1->Timer1Timer(); });
    }

private:
    WorkingFolder Folder;
    ui::QtDialogs Dialogs;
    ScriptedRandom Random;
    std::vector<std::string> Music;
    std::function<void(const std::string&)> OnMusic;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
};

} // namespace kvadron::testing
