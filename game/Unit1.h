#pragma once

#include "game/GameState.h"
#include "game/MusicPlayer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/RandomSource.h"
// The window and its controls are Qt widgets.
#include "platform/qt/Bevel.h"
#include "platform/qt/Bitmap.h"
#include "platform/qt/FlatButton.h"
#include "platform/qt/Form.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "platform/qt/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kvadron {

class TForm2;

using MusicPlayerFactory = std::function<std::unique_ptr<MusicPlayer>()>;

// The main window: the well, the preview, the falling piece, the score, the six commands and
// the keys; it owns the one game state and runs the rules on its fall timer.
class TForm1 : public ui::Form {
public:
    TForm1(ui::Dialogs& dialogs, ui::RandomSource& random, MusicPlayerFactory makeMusicPlayer);
    ~TForm1() override;

    // The records window, created after this one.
    void setRecordsWindow(TForm2& form2) { Form2 = &form2; }
    // Where the save and load dialogs open; empty keeps the working directory.
    void setSavedGamesFolder(const std::string& folder);

    GameState& state() { return Game; }
    MusicPlayer* musicPlayer() { return Music.get(); }

    // Rules.
    bool test(std::int32_t x, std::int32_t y, std::int32_t kind, std::int32_t turn) const;
    void redraw();
    std::int32_t yestc() const;
    void deleter(std::int32_t row);
    std::int32_t plus(std::int32_t turn) const;
    void newap();
    bool prowend() const;
    void clearst();

    // Drawing.
    void vievst();
    void vievnext();
    void viep();

    // Saved games.
    void save(const std::string& fileName);

    // Handlers.
    void Timer1Timer();
    void FormKeyDown(int key) override;
    void FormKeyUp(int key) override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();

    // Controls, in the order they lie on top of each other, the first lowest.
    ui::Bevel Bevel1;
    ui::Image Image1;
    ui::Image Image2;
    ui::Image Image3;
    ui::Label Label1;
    ui::Label Label2;
    ui::FlatButton SpeedButton1;
    ui::FlatButton SpeedButton2;
    ui::FlatButton SpeedButton3;
    ui::Label Label3;
    ui::FlatButton SpeedButton4;
    ui::FlatButton SpeedButton5;
    ui::FlatButton SpeedButton6;

    ui::Timer Timer1;
    ui::OpenDialog O1;
    ui::SaveDialog S1;

protected:
    void FormClose() override;

private:
    void FormCreate();
    // One of the six command buttons, in the captions' font; a click runs onClick.
    ui::FlatButton commandButton(int left, int top, int width, int height,
                                 const std::string& caption, void (TForm1::*onClick)());
    void startUpCue();
    void newGameCue();
    // Loads the tune and plays it if the music is on.
    void playTune(std::string_view fileName);
    // Runs the music steps of a cue. A failure of the player does not end the handler: it is
    // kept for reportMusicFailure, unless the player has been told of a failure already and
    // the music has not played since.
    void runMusicCue(const std::function<void()>& steps);
    // Shows the failure that a cue kept, once the handler's own steps are done.
    void reportMusicFailure();
    // Runs the rest of a handler after its cue, then reports, also when the rest fails.
    void reportMusicFailureAfter(const std::function<void()>& rest);
    // The restart button's steps, with its cue's failure left to the caller to report.
    void restart();
    void gameOver();
    TForm2& recordsWindow() const;
    void recordsEntry();
    // The steps both new-game buttons share before the first piece: score, speed, an empty
    // well drawn, a game in progress.
    void resetForNewGame();
    // Draws the first piece's kind and spawns it.
    void spawnFirstPiece();
    void showScore();

    GameState Game;
    ui::RandomSource& Random;
    MusicPlayerFactory MakeMusicPlayer;
    std::unique_ptr<MusicPlayer> Music;
    // The failure of the music that a cue kept and has not shown yet.
    std::string UntoldMusicFailure;
    // The player has seen a box about the music failing, and the music has not played since.
    bool MusicFailureTold = false;
    std::unique_ptr<ui::Bitmap> TileSheet;
    TForm2* Form2 = nullptr;
};

} // namespace kvadron
