#pragma once

#include "game/Unit1.h"
#include "scores/Unit2.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvadron::testing {

// Logs every call; OnCall sees each entry as it is made.
class RecordingMusic final : public MusicPlayer {
public:
    RecordingMusic(std::vector<std::string>& log, std::function<void(const std::string&)>& onCall)
        : Log(log), OnCall(onCall) {}
    void SetLoop(bool loop) override { record(std::string("SetLoop(") + (loop ? "1)" : "0)")); }
    bool LoadSong(const std::string& fileName) override {
        record("LoadSong(" + fileName + ")");
        Playing = false;
        return true;
    }
    void Play() override {
        record("Play");
        Playing = true;
    }
    void Stop() override {
        record("Stop");
        Playing = false;
    }
    bool isPlaying() const override { return Playing; }

private:
    void record(const std::string& entry) {
        Log.push_back(entry);
        if (OnCall) {
            OnCall(entry);
        }
    }
    std::vector<std::string>& Log;
    std::function<void(const std::string&)>& OnCall;
    bool Playing = false;
};

// Both windows over a working folder holding the tile-sheet fixture and an empty table.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        writeTileSheet("img.bmp");
        writeEmptyRecords("res.res");
    }

    void TearDown() override {
        Form2.reset();
        Form1.reset();
        QApplication::processEvents();
    }

    // With the recording music player, or the one that `makeMusicPlayer` makes.
    void create(MusicPlayerFactory makeMusicPlayer = {}) {
        if (!makeMusicPlayer) {
            makeMusicPlayer = [this] { return std::make_unique<RecordingMusic>(Music, OnMusic); };
        }
        Form1 = std::make_unique<TForm1>(Dialogs, Random, std::move(makeMusicPlayer));
        Form2 = std::make_unique<TForm2>(Dialogs, *Form1);
        Form1->setRecordsWindow(*Form2);
        Form1->show();
    }

    GameState& game() { return Form1->state(); }

    // A start with the first two kinds drawn as given.
    void start(int firstKind, int nextKind) {
        Random.Values = {firstKind - 1, nextKind - 1};
        Form1->SpeedButton1.click();
    }

    // Blocks the spawn place of a vertical bar so that the next tick ends the game.
    void blockSpawnOfBar() {
        game().PieceKind = 1;
        game().PieceTurn = 1;
        game().PieceX = 5;
        game().PieceY = -2;
        game().Well.setCell(6, 2, 1);
    }

    QColor pixelOf(const ui::Image& image, int x, int y) const {
        const ui::Canvas* picture = image.picture();
        if (picture == nullptr) {
            return QColor();
        }
        const ui::Colour colour = picture->pixel(x, y);
        return QColor(colour.Red, colour.Green, colour.Blue);
    }

    WorkingFolder Folder;
    ScriptedDialogs Dialogs;
    ScriptedRandom Random;
    std::vector<std::string> Music;
    std::function<void(const std::string&)> OnMusic;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
};

} // namespace kvadron::testing
