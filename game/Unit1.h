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
    // The collision test: true when the shape (kind, turn) with its box's top-left cell at
    // (x, y) overlaps a filled cell of the well: collides.
    bool test(std::int32_t x, std::int32_t y, std::int32_t kind, std::int32_t turn) const;
    // The lock, whatever the name says: writes the falling piece into the well, drawing
    // nothing (lockPiece).
    void redraw();
    // The lowest full row of the visible field, or -1: lowestFullRow.
    std::int32_t yestc() const;
    // Removes a full row, adds its points and shows the score: removeRow.
    void deleter(std::int32_t row);
    // The turn after the given one, 4 giving 1: nextTurn.
    std::int32_t plus(std::int32_t turn) const;
    // The spawn: the next piece becomes the falling one at the top, untested, and a new next
    // kind is drawn; the fall timer takes the current fall delay, and the piece and the
    // preview are drawn.
    void newap();
    // The game-over test: true when field row 1 holds a filled cell (topRowFilled).
    bool prowend() const;
    // Empties the playing area for a new game, hidden rows included, and redraws the field.
    void clearst();

    // Drawing.
    // The visible field onto Image1, cell by cell.
    void vievst();
    // The next piece's kind onto the preview, Image2.
    void vievnext();
    // The falling piece onto Image3, which is moved over the field cells it covers.
    void viep();

    // Saved games.
    // Writes the game state to the saved-game file of that name.
    void save(const std::string& fileName);

    // Handlers.
    // The fall timer's tick: the piece falls one row or, blocked, is locked, the next one
    // spawns, full rows go and the game-over test runs.
    void Timer1Timer();
    // While the timer runs the arrows move, turn and speed up the piece; F1 shows the
    // information box at any time.
    void FormKeyDown(int key) override;
    // Letting go of the down arrow brings the fall delay back.
    void FormKeyUp(int key) override;
    // Start ("Старт"): a new game, or the paused one resumed; while running, pause ("Пауза").
    void SpeedButton1Click();
    // Restart ("Заново"): a new game at once, whatever state the old one is in.
    void SpeedButton2Click();
    // Records ("Рекорды"): the records window, modally.
    void SpeedButton3Click();
    // Music ("Музыка"): switches the music off and on; also the player's retry of a sound
    // device that failed.
    void SpeedButton4Click();
    // Save ("Сохранить"): the save dialog, then the game in progress into the chosen file.
    void SpeedButton5Click();
    // Load ("Загрузить"): the open dialog, then the saved game into the state; without a game
    // in progress a new one is started first.
    void SpeedButton6Click();

    // Controls, in the order they lie on top of each other, the first lowest: Bevel1 the frame
    // round the field, Image1 the field, Image2 the preview of the next piece, Image3 the
    // falling piece (transparent), Label1 the score, Label2 "Game Over", Label3 the caption
    // "Очки:", SpeedButton1 to SpeedButton6 the six commands (see their handlers above).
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

    // The fall timer, and the open (O1) and save (S1) dialogs of saved games.
    ui::Timer Timer1;
    ui::OpenDialog O1;
    ui::SaveDialog S1;

protected:
    // Closing the window lets the tile sheet go.
    void FormClose() override;
    // A game running when the player leaves the window is paused, as by the start button.
    void playerLeft() override;

private:
    // The start-up: the well, the random seed, the game tune, the tile sheet and the empty
    // field and preview.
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
    // Runs the rest of a handler after its cue, then reports, also when the rest fails. A
    // failure that the player answers meanwhile waits for that report too.
    void reportMusicFailureAfter(const std::function<void()>& rest);
    // How a player that answers later carried the last request out: its failure goes through
    // the same rules as a cue's, and is shown at once unless a handler holds it back.
    void musicAnswered(const MusicAnswer& answer);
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
    // Handlers under way that report the music's failures at their end.
    int MusicReportsHeld = 0;
    std::unique_ptr<ui::Bitmap> TileSheet;
    // The records window, once setRecordsWindow has named it.
    TForm2* Form2 = nullptr;
};

} // namespace kvadron
