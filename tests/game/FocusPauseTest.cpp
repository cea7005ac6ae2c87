// A running game pauses when the player leaves its window, and only then, on Qt's offscreen
// platform with the real dialogs and boxes; only the start button brings it back.
#include "platform/ui/VirtualKeys.h"
#include "tests/game/RealDialogsGame.h"
#include "tests/support/ModalScript.h"

#include <QWindow>

namespace kvadron::testing {
namespace {

// The game with the main window active and a game running.
class RunningGame : public RealDialogsGame {
public:
    RunningGame() {
        // The window system's word that the window is active comes through the event loop.
        form().activateWindow();
        QApplication::processEvents();
        startGame();
    }

    // A window of no form or dialog of the game, as another program's is, takes the focus.
    void otherProgramTakesFocus() {
        Other.show();
        Other.requestActivate();
        QApplication::processEvents();
    }

    void playerComesBack() {
        Other.hide();
        form().showNormal();
        form().activateWindow();
        QApplication::processEvents();
    }

private:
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
