#include "game/Unit1.h"

#include "game/DataFiles.h"
#include "game/Rules.h"
#include "game/SavedGameTransfer.h"
#include "game/ShapeTable.h"
#include "game/TileSheetPainter.h"
#include "game/savefile/SaveFile.h"
#include "platform/text/Cp1251.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/VirtualKeys.h"
#include "scores/Unit2.h"
#include "scores/records/RecordsFile.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace kvadron {

namespace {

constexpr ui::Colour CaptionColour{85, 85, 32};
constexpr ui::Colour ScoreColour{89, 89, 38};
constexpr ui::Colour GameOverColour{128, 0, 128};

ui::Font captionFont() {
    return ui::Font{"Lucida Console", 15, true, CaptionColour};
}

constexpr const char* SavedGameFilter = "Файлы квадрона|*.kvd";
constexpr const char* NothingToSave = "Нечего сохранять :(";

// Told when the records file could not take this game's entry, so that the result is known.
std::string lostResultNote(const std::string& name, std::int32_t score) {
    return "Результат этой игры (" + fromCp1251(toCp1251(name).substr(0, maxNameLength(score))) +
           ", счёт " + std::to_string(score) + ") не попал в таблицу рекордов.";
}

} // namespace

TForm1::TForm1(ui::Dialogs& dialogs, ui::RandomSource& random, MusicPlayerFactory makeMusicPlayer)
    : Form(dialogs, "Ольвардекс Квадрон", 291, 378), Bevel1(this, 8, 8, 185, 353),
      Image1(this, 16, 16, 169, 338), Image2(this, 208, 72, 68, 68), Image3(this, 64, 16, 68, 68),
      Label1(this, 208, 40, "0", ui::Font{"Lucida Console", 15, true, ScoreColour}),
      Label2(this, 8, 112, "Game Over", ui::Font{"Lucida Console", 35, false, GameOverColour}),
      SpeedButton1(commandButton(208, 152, 73, 22, "Старт", &TForm1::SpeedButton1Click)),
      SpeedButton2(commandButton(208, 192, 73, 25, "Заново", &TForm1::SpeedButton2Click)),
      SpeedButton3(commandButton(208, 232, 73, 22, "Рекорды", &TForm1::SpeedButton3Click)),
      Label3(this, 208, 16, "Очки:", captionFont()),
      SpeedButton4(commandButton(208, 272, 73, 22, "Музыка", &TForm1::SpeedButton4Click)),
      SpeedButton5(commandButton(200, 312, 89, 22, "Сохранить", &TForm1::SpeedButton5Click)),
      SpeedButton6(commandButton(200, 344, 89, 22, "Загрузить", &TForm1::SpeedButton6Click)),
      Timer1(dialogs, StartFallDelay, [this] { Timer1Timer(); }),
      O1(dialogs, SavedGameFilter, ui::ofHideReadOnly | ui::ofNoChangeDir | ui::ofEnableSizing),
      S1(dialogs, SavedGameFilter,
         ui::ofHideReadOnly | ui::ofNoReadOnlyReturn | ui::ofEnableSizing),
      Random(random), MakeMusicPlayer(std::move(makeMusicPlayer)) {
    // The dialog asks before replacing the file that will really be written.
    S1.setWrittenName(savedGameFileName);
    Image3.setTransparent(true);
    Label2.setVisible(false);
    handle([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// The handler is kept as a member pointer and called on this form at each click.
ui::FlatButton TForm1::commandButton(int left, int top, int width, int height,
                                     const std::string& caption, void (TForm1::*onClick)()) {
    return ui::FlatButton(*this, left, top, width, height, caption, captionFont(),
                          [this, onClick] { (this->*onClick)(); });
}

void TForm1::setSavedGamesFolder(const std::string& folder) {
    O1.setInitialDir(folder);
    S1.setInitialDir(folder);
}

void TForm1::FormCreate() {
    Game.MusicOn = true;
    Game.GameInProgress = false;
    Game.Well.initialise();
    Game.GameTuneLoaded = true;
    Random.randomize();
    // A failing music player must not keep the window from being coloured and drawn.
    handle([this] { startUpCue(); });
    TileSheet = loadTileSheet(TileSheetFile);
    setColor(TileSheet->canvas().pixel(WindowColourX, WindowColourY));
    vievst();
    TileSheetPainter preview(*TileSheet, Image2);
    for (int i = 1; i <= BoxSize; ++i) {
        for (int j = 1; j <= BoxSize; ++j) {
            preview.putTile(Tile::Empty, i, j);
        }
    }
}

void TForm1::FormClose() {
    TileSheet.reset();
}

void TForm1::startUpCue() {
    Music = MakeMusicPlayer();
    Music->onAnswer([this](const MusicAnswer& answer) {
        // Runs from the event loop, as a handler of this window.
        handle([this, answer] { musicAnswered(answer); });
    });
    Music->SetLoop(true);
    playTune(GameTuneFile);
    reportMusicFailure();
}

void TForm1::newGameCue() {
    if (!Game.GameTuneLoaded) {
        playTune(GameTuneFile);
        Game.GameTuneLoaded = true;
        return;
    }
    // The game tune goes on where it is; one that a lost device stopped plays again, as the
    // other cues play theirs.
    if (Music && Game.MusicOn && !Music->isPlaying()) {
        runMusicCue([this] { Music->Play(); });
    }
}

void TForm1::playTune(std::string_view fileName) {
    // No player after a failed start-up cue: the game goes on silent.
    if (!Music) {
        return;
    }
    // The tune is loaded even with the music off, so that switching it on plays the tune of
    // the moment.
    runMusicCue([&] {
        Music->LoadSong(std::string(fileName));
        if (Game.MusicOn) {
            Music->Play();
        }
    });
}

void TForm1::runMusicCue(const std::function<void()>& steps) {
    try {
        steps();
        // Only music that really plays counts as recovery; loading a tune with the music off does
        // not.
        if (Music->isPlaying()) {
            MusicFailureTold = false;
        }
    } catch (const std::exception& error) {
        // A cue retries quietly what the player already knows about: no sound device at
        // start-up stays one box, not one more at every game over.
        if (!MusicFailureTold) {
            UntoldMusicFailure = error.what();
        }
    }
}

void TForm1::reportMusicFailure() {
    if (UntoldMusicFailure.empty()) {
        return;
    }
    // The kept text is cleared before the box opens, so it can't be shown a second time.
    const std::string message = std::exchange(UntoldMusicFailure, std::string());
    MusicFailureTold = true;
    dialogs().showError(message);
}

void TForm1::reportMusicFailureAfter(const std::function<void()>& rest) {
    ++MusicReportsHeld;
    try {
        rest();
    } catch (...) {
        --MusicReportsHeld;
        reportMusicFailure();
        throw;
    }
    --MusicReportsHeld;
    reportMusicFailure();
}

void TForm1::musicAnswered(const MusicAnswer& answer) {
    // The rules of runMusicCue, for a request carried out later.
    if (!answer.Failure.empty()) {
        if (!MusicFailureTold) {
            UntoldMusicFailure = answer.Failure;
        }
    } else if (answer.Playing) {
        MusicFailureTold = false;
    }
    if (MusicReportsHeld == 0) {
        reportMusicFailure();
    }
}

// --- rules -------------------------------------------------------------------------------

bool TForm1::test(std::int32_t x, std::int32_t y, std::int32_t kind, std::int32_t turn) const {
    return collides(Game.Well, x, y, kind, turn);
}

// Draws nothing: it writes the piece into the well at its present place.
void TForm1::redraw() {
    lockPiece(Game);
}

std::int32_t TForm1::yestc() const {
    return lowestFullRow(Game.Well);
}

void TForm1::deleter(std::int32_t row) {
    removeRow(Game, row);
    showScore();
}

std::int32_t TForm1::plus(std::int32_t turn) const {
    return nextTurn(turn);
}

void TForm1::newap() {
    // Also ends a fast fall, so a held down key does not carry over to the new piece by itself.
    Timer1.setInterval(Game.FallDelay);
    // Adding 1 turns a draw of 0 to 6 into a kind of 1 to 7.
    spawn(Game, Random.next(KindCount) + 1);
    viep();
    vievnext();
}

bool TForm1::prowend() const {
    return topRowFilled(Game.Well);
}

void TForm1::clearst() {
    Game.Well.clearPlayingArea();
    vievst();
}

void TForm1::showScore() {
    Label1.setCaption(std::to_string(Game.Score));
}

void TForm1::resetForNewGame() {
    Game.Score = 0;
    Game.FallDelay = StartFallDelay;
    Label1.setCaption("0");
    clearst();
    Game.GameInProgress = true;
}

void TForm1::spawnFirstPiece() {
    // The first piece is of the kind drawn here; the spawn draws the next one.
    Game.PieceKind = Random.next(KindCount) + 1;
    Game.PieceTurn = 1;
    // The spawn takes its piece from NextKind. With kinds 3 and then 5 drawn, 3 falls and 5 is
    // shown as next.
    Game.NextKind = Game.PieceKind;
    newap();
}

void TForm1::Timer1Timer() {
    if (fall(Game)) {
        viep();
        return;
    }
    // The piece must be locked before the spawn overwrites its place, kind and turn.
    redraw();
    // The spawn comes before the removals, so the next piece falls at the old speed.
    newap();
    vievst();
    // The search starts afresh after each removal because rows have moved. With rows 5 and 6 full,
    // row 6 goes first, the old row 5 becomes row 6 and is found next. Two rows give 200 points
    // and take 6 ms off the delay.
    for (std::int32_t row = yestc(); row != -1; row = yestc()) {
        deleter(row);
        vievst();
        speedUp(Game);
    }
    // Tested after the removals, so a stack that reached row 1 is not lost if a removed row
    // brought it down.
    if (prowend()) {
        gameOver();
    }
    viep();
}

// The timer is stopped and the game marked as ended before the name box and the records window
// open, so no tick moves a piece behind them.
void TForm1::gameOver() {
    Label2.setVisible(true);
    playTune(GameOverTuneFile);
    Timer1.setEnabled(false);
    // Makes the next new game load its own tune again.
    Game.GameTuneLoaded = false;
    SpeedButton1.setCaption("Старт");
    Game.GameInProgress = false;
    reportMusicFailureAfter([this] { recordsEntry(); });
}

TForm2& TForm1::recordsWindow() const {
    if (Form2 == nullptr) {
        throw std::logic_error("The records window has not been created.");
    }
    return *Form2;
}

void TForm1::recordsEntry() {
    TForm2& records = recordsWindow();
    const std::string name =
        dialogs().inputBox("Квадрон", "Введите ваше имя", "Анонимус", maxNameLength(Game.Score));
    const std::string entry = records.compact(name, Game.Score);
    try {
        records.sort(entry);
    } catch (const std::exception& error) {
        // Whatever kept the entry out, the result is told.
        throw std::runtime_error(std::string(error.what()) + "\n" +
                                 lostResultNote(name, Game.Score));
    }
    records.showe();
    records.showModal();
}

// --- keys --------------------------------------------------------------------------------

void TForm1::FormKeyDown(int key) {
    if (key == ui::VK_F1) {
        dialogs().showInformation("Квадрон", "Игра студии «Ольвардекс»\nhttp://kvadron.example/");
    }
    // With the timer stopped, paused or without a game, the piece can't be moved; F1 is handled
    // before this.
    if (!Timer1.enabled()) {
        return;
    }
    switch (key) {
    case ui::VK_LEFT:
        // A refused move leaves the state as it was, so the result is not needed.
        moveLeft(Game);
        break;
    case ui::VK_UP:
        turn(Game);
        break;
    case ui::VK_RIGHT:
        moveRight(Game);
        break;
    case ui::VK_DOWN:
        // The key moves nothing itself; the timer does the falling, now every 10 ms.
        Timer1.setInterval(FastFallInterval);
        break;
    default:
        break;
    }
    viep();
}

void TForm1::FormKeyUp(int key) {
    if (key == ui::VK_DOWN) {
        // Uses the present delay, which includes any speed-up since the piece was spawned.
        Timer1.setInterval(Game.FallDelay);
    }
}

// --- commands ----------------------------------------------------------------------------

void TForm1::SpeedButton1Click() {
    // Pausing stops just the timer. GameInProgress stays true, so the next click resumes instead
    // of starting anew.
    if (Timer1.enabled()) {
        Timer1.setEnabled(false);
        SpeedButton1.setCaption("Старт");
        return;
    }
    Label2.setVisible(false);
    SpeedButton1.setCaption("Пауза");
    if (!Game.GameInProgress) {
        resetForNewGame();
        vievst();
        spawnFirstPiece();
        newGameCue();
    }
    Timer1.setEnabled(true);
    reportMusicFailure();
}

void TForm1::playerLeft() {
    // Only the player's own start resumes it, so a game never runs on unseen.
    if (Timer1.enabled()) {
        SpeedButton1Click();
    }
}

void TForm1::SpeedButton2Click() {
    restart();
    reportMusicFailure();
}

void TForm1::restart() {
    Label2.setVisible(false);
    SpeedButton1.setCaption("Пауза");
    resetForNewGame();
    spawnFirstPiece();
    Timer1.setEnabled(true);
    newGameCue();
}

void TForm1::SpeedButton3Click() {
    TForm2& records = recordsWindow();
    records.showe();
    records.showModal();
}

void TForm1::SpeedButton4Click() {
    // The choice is kept even without a player and decides whether later cues play.
    Game.MusicOn = !Game.MusicOn;
    if (!Music) {
        return;
    }
    // The player's own retry: whatever failed before, a failure now is shown.
    MusicFailureTold = false;
    runMusicCue([this] {
        if (Game.MusicOn) {
            Music->Play();
        } else {
            Music->Stop();
        }
    });
    reportMusicFailure();
}

void TForm1::SpeedButton5Click() {
    if (!Game.GameInProgress) {
        dialogs().showMessage(NothingToSave);
        return;
    }
    if (!S1.execute()) {
        return;
    }
    // The fall timer goes on beneath the dialog, so the game may have ended there.
    if (!Game.GameInProgress) {
        dialogs().showMessage(NothingToSave);
        return;
    }
    save(savedGameFileName(S1.fileName()));
}

void TForm1::save(const std::string& fileName) {
    ui::whileDoing("Не удалось сохранить игру",
                   [&] { writeSavedGame(fileName, toSavedGame(Game)); });
}

void TForm1::SpeedButton6Click() {
    if (!O1.execute()) {
        return;
    }
    if (!Game.GameInProgress) {
        restart();
    }
    reportMusicFailureAfter([this] {
        // The file is read and checked whole before its values go into the game.
        const SavedGame saved = ui::whileDoing("Не удалось загрузить сохранённую игру",
                                               [this] { return readSavedGame(O1.fileName()); });
        applySavedGame(Game, saved);
        vievst();
        viep();
        vievnext();
        showScore();
    });
}

} // namespace kvadron
