// A running game pauses when the player leaves its window, and only then, on Qt's offscreen
// platform with the real dialogs and boxes; only the start button brings it back.
#include "platform/qt/QtDialogs.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/game/MainWindowFixture.h"
#include "tests/support/ModalScript.h"

#include <QWindow>
#include <limits>

namespace kvadron::testing {
namespace {

// Both windows on the real dialogs, the main one shown and active, with a game running whose
// fall timer waits for the test.
class RunningGame {
public:
    RunningGame() {
        writeTileSheet("img.bmp");
        writeEmptyRecords("res.res");
        Form1 = std::make_unique<TForm1>(
            Dialogs, Random, [this] { return std::make_unique<RecordingMusic>(Music, OnMusic); });
        Form2 = std::make_unique<TForm2>(Dialogs, *Form1);
        Form1->setRecordsWindow(*Form2);
        Form1->setSavedGamesFolder(Folder.path().string());
        Form1->show();
        // The window system's word that the window is active comes through the event loop.
        Form1->activateWindow();
        QApplication::processEvents();
        Random.Values = {0, 0};
        Form1->SpeedButton2.click();
        Form1->Timer1.setInterval(std::numeric_limits<int>::max());
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;
    ~RunningGame() {
        Form2.reset();
        Form1.reset();
        QApplication::processEvents();
    }

    TForm1& form() { return *Form1; }
    GameState& game() { return Form1->state(); }

    // A window of no form or dialog of the game, as another program's is, takes the focus.
    void otherProgramTakesFocus() {
        Other.show();
        Other.requestActivate();
        QApplication::processEvents();
    }

    void playerComesBack() {
        Other.hide();
        Form1->showNormal();
        Form1->activateWindow();
        QApplication::processEvents();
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
    QWindow Other;
};

enum class After { Running, Paused, NoGame };

struct LeaveCase {
    const char* Name;
    std::function<std::vector<ModalStep>(RunningGame&)> Steps; // the windows that open
    std::function<void(RunningGame&)> Do;
    After Expected;
};

void expectState(RunningGame& played, After expected) {
    EXPECT_EQ(played.form().Timer1.enabled(), expected == After::Running);
    EXPECT_EQ(played.form().SpeedButton1.caption(), expected == After::Running ? "Пауза" : "Старт");
    EXPECT_EQ(played.game().GameInProgress, expected != After::NoGame);
}

TEST(FocusPauseTest, LeavingTheWindowPausesTheGameWhichOnlyTheStartButtonResumes) {
    qtApp();
    const auto noWindows = [](RunningGame&) { return std::vector<ModalStep>{}; };
    const std::vector<LeaveCase> cases = {
        {"the window is minimised", noWindows,
         [](RunningGame& played) {
             played.form().showMinimized();
             QApplication::processEvents();
         },
         After::Paused},
        {"another program takes the focus", noWindows,
         [](RunningGame& played) { played.otherProgramTakesFocus(); }, After::Paused},
        {"another program takes the focus from the save dialog",
         [](RunningGame& played) {
             return std::vector<ModalStep>{
                 whileFileDialogOpen([&played] { played.otherProgramTakesFocus(); }),
                 cancelFileDialog()};
         },
         [](RunningGame& played) { played.form().SpeedButton5.click(); }, After::Paused},
        // The game's own windows, beneath which the game goes on.
        {"the save dialog", [](RunningGame&) { return std::vector<ModalStep>{cancelFileDialog()}; },
         [](RunningGame& played) { played.form().SpeedButton5.click(); }, After::Running},
        {"the load dialog", [](RunningGame&) { return std::vector<ModalStep>{cancelFileDialog()}; },
         [](RunningGame& played) { played.form().SpeedButton6.click(); }, After::Running},
        {"the information box", [](RunningGame&) { return std::vector<ModalStep>{answerBox()}; },
         [](RunningGame& played) {
             played.form().handle([&played] { played.form().FormKeyDown(ui::VK_F1); });
         },
         After::Running},
        {"the records window", [](RunningGame&) { return std::vector<ModalStep>{closeWindow()}; },
         [](RunningGame& played) { played.form().SpeedButton3.click(); }, After::Running},
        {"the name box and the records window at the end of a game",
         [](RunningGame&) {
             return std::vector<ModalStep>{typeIntoInputBox("Вася"), closeWindow()};
         },
         [](RunningGame& played) { played.endGame(); }, After::NoGame},
    };
    for (const LeaveCase& test : cases) {
        SCOPED_TRACE(test.Name);
        RunningGame played;
        ASSERT_EQ(QApplication::activeWindow(), &played.form());
        const GameState before = played.game();
        {
            ModalScript script(test.Steps(played));
            test.Do(played);
            EXPECT_TRUE(script.done());
            for (const std::string& seen : script.seen()) {
                EXPECT_EQ(seen.find("unexpected"), std::string::npos) << seen;
            }
        }
        expectState(played, test.Expected);
        if (test.Expected != After::Paused) {
            continue;
        }
        // Coming back is not resuming.
        played.playerComesBack();
        expectState(played, After::Paused);
        played.form().SpeedButton1.click();
        expectState(played, After::Running);
        EXPECT_EQ(played.game().PieceX, before.PieceX);
        EXPECT_EQ(played.game().PieceY, before.PieceY);
        EXPECT_EQ(played.game().PieceKind, before.PieceKind);
        EXPECT_EQ(played.game().Score, before.Score);
    }
}

} // namespace
} // namespace kvadron::testing
