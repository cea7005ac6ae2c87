// A game played from start to the records with SDL's virtual pads, as a player with a gamepad
// plays it: the pads go through SDL's game controllers into the windows on Qt's offscreen
// platform, with the real boxes.
#include "platform/gamepad/SdlGamepads.h"
#include "platform/qt/GamepadInput.h"
#include "platform/qt/QtDialogs.h"
#include "platform/text/Cp1251.h"
#include "tests/game/MainWindowFixture.h"
#include "tests/support/ModalScript.h"

#include <QLineEdit>
#include <QTest>

#include <SDL.h>

#include <functional>
#include <limits>

namespace kvadron::testing {
namespace {

// The test's own pads, told apart from any real one on the machine, which SDL is told to leave
// out of its game controllers.
constexpr std::uint16_t PadVendor = 0x1209;
constexpr std::uint16_t PadProduct = 0x0001;
constexpr const char* OnlyTestPads = "0x1209/0x0001";

// Long enough for a loaded machine; the steps wait for what they cause, never for a time.
constexpr int Patience = 20000; // milliseconds

bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, Patience);
}

// What the event loop still has queued, the pads' changes among it, is delivered.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// SDL's joysticks held by the test, so that its pads can be attached before the game's pads
// start, as pads plugged in before the game are.
class SdlJoysticks {
public:
    SdlJoysticks() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, OnlyTestPads);
        Started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    ~SdlJoysticks() {
        if (Started) {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        }
    }
    SdlJoysticks(const SdlJoysticks&) = delete;
    SdlJoysticks& operator=(const SdlJoysticks&) = delete;
    bool started() const { return Started; }

private:
    bool Started;
};

// A virtual pad with the buttons and axes of a game controller, in SDL's order.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.vendor_id = PadVendor;
        description.product_id = PadProduct;
        description.name = "Квадрон test pad";
        const int index = SDL_JoystickAttachVirtualEx(&description);
        Joystick = index < 0 ? nullptr : SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return Joystick != nullptr; }
    // The game has the pad open (the test opens its joystick only, never a controller).
    bool openedByGame() const {
        return Joystick != nullptr && SDL_GameControllerFromInstanceID(instance()) != nullptr;
    }

    void unplug() {
        if (Joystick == nullptr) {
            return;
        }
        const SDL_JoystickID id = instance();
        SDL_JoystickClose(Joystick);
        Joystick = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == id) {
                SDL_JoystickDetachVirtual(index);
                break;
            }
        }
        Id = id;
    }
    // Once unplugged: the game has closed the pad.
    bool closedByGame() const { return SDL_GameControllerFromInstanceID(Id) == nullptr; }

    // Sets a button or an axis and waits until the game's last look at the pads has seen it.
    bool set(SDL_GameControllerButton button, bool pressed) {
        SDL_JoystickSetVirtualButton(Joystick, button, pressed ? 1 : 0);
        return seen([=, this] { return SDL_JoystickGetButton(Joystick, button) == pressed; });
    }
    bool set(SDL_GameControllerAxis axis, std::int16_t value) {
        SDL_JoystickSetVirtualAxis(Joystick, axis, value);
        return seen([=, this] { return SDL_JoystickGetAxis(Joystick, axis) == value; });
    }

    // Presses, waits for what the press does, releases.
    bool push(SDL_GameControllerButton button, const std::function<bool()>& effect) {
        return set(button, true) && waitFor(effect) && set(button, false);
    }
    bool push(SDL_GameControllerAxis axis, std::int16_t value,
              const std::function<bool()>& effect) {
        return set(axis, value) && waitFor(effect) && set(axis, 0);
    }

private:
    SDL_JoystickID instance() const { return SDL_JoystickInstanceID(Joystick); }

    static bool seen(const std::function<bool()>& state) {
        const bool done = waitFor(state);
        settle();
        return done;
    }

    SDL_Joystick* Joystick = nullptr;
    SDL_JoystickID Id = -1;
};

class GamepadPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        writeTileSheet("img.bmp");
        writeEmptyRecords("res.res");
    }

    void createWindows() {
        Form1 = std::make_unique<TForm1>(
            Dialogs, Random, [this] { return std::make_unique<RecordingMusic>(Music, OnMusic); });
        Form2 = std::make_unique<TForm2>(Dialogs, *Form1);
        Form1->setRecordsWindow(*Form2);
        Form1->showCentred();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1.get()));
    }

    void startPads() {
        std::string failure;
        auto source = gamepad::SdlGamepads::open(failure);
        ASSERT_TRUE(source) << failure;
        Input = std::make_unique<ui::GamepadInput>(
            std::move(source), *Form1,
            ui::GamepadCommands{[this] { Form1->SpeedButton1.click(); },
                                [this] { Form1->SpeedButton4.click(); }});
    }

    GameState& game() { return Form1->state(); }
    int interval() const { return Form1->Timer1.interval(); }
    bool running() const { return Form1->Timer1.enabled(); }
    std::string startCaption() const { return Form1->SpeedButton1.caption(); }
    // The pile has reached the floor: a piece came to rest.
    bool landed() const {
        for (int column = 1; column <= 10; ++column) {
            if (Form1->state().Well.cell(column, 20) == 1) {
                return true;
            }
        }
        return false;
    }

    SdlJoysticks Joysticks;
    WorkingFolder Folder;
    ui::QtDialogs Dialogs;
    ScriptedRandom Random; // empty: every piece is the bar
    std::vector<std::string> Music;
    std::function<void(const std::string&)> OnMusic;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<ui::GamepadInput> Input;
};

TEST_F(GamepadPlayTest, playsAGameFromStartToTheRecords) {
    ASSERT_TRUE(Joysticks.started()) << SDL_GetError();
    VirtualPad first; // plugged in before the game starts
    ASSERT_TRUE(first.attached()) << SDL_GetError();
    createWindows();
    startPads();
    ASSERT_TRUE(waitFor([&] { return first.openedByGame(); }));

    // In a message box A is OK, and B closes it too.
    for (const SDL_GameControllerButton button :
         {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B}) {
        ModalScript box({{ModalStep::Kind::MessageBox, [](QWidget*) { return std::string(); },
                          [&](QWidget*) {
                              EXPECT_TRUE(first.set(button, true));
                              EXPECT_TRUE(first.set(button, false));
                          }}});
        Form1->SpeedButton5.click(); // nothing to save yet, which a box tells
        EXPECT_EQ(box.seen(), std::vector<std::string>{"box: Нечего сохранять :("});
    }

    ASSERT_TRUE(first.push(SDL_CONTROLLER_BUTTON_START, [&] { return running(); }));
    EXPECT_EQ(startCaption(), "Пауза");
    // Pieces fall only while the pad makes them fall fast, never by the clock.
    game().FallDelay = std::numeric_limits<std::int32_t>::max();
    Form1->Timer1.setInterval(game().FallDelay);

    const std::int32_t x = game().PieceX;
    EXPECT_TRUE(
        first.push(SDL_CONTROLLER_BUTTON_DPAD_LEFT, [&] { return game().PieceX == x - 1; }));
    EXPECT_TRUE(first.push(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX,
                           [&] { return game().PieceX == x; }));
    EXPECT_TRUE(first.push(SDL_CONTROLLER_BUTTON_A, [&] { return game().PieceTurn == 2; }));
    EXPECT_TRUE(first.push(SDL_CONTROLLER_BUTTON_B, [&] { return game().PieceTurn == 3; }));
    EXPECT_TRUE(first.push(SDL_CONTROLLER_BUTTON_DPAD_UP, [&] { return game().PieceTurn == 4; }));
    EXPECT_TRUE(first.push(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN,
                           [&] { return game().PieceTurn == 1; }));

    // Paused, the pad moves nothing, as the keys do not.
    ASSERT_TRUE(first.push(SDL_CONTROLLER_BUTTON_START, [&] { return !running(); }));
    EXPECT_EQ(startCaption(), "Старт");
    EXPECT_TRUE(first.set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    EXPECT_TRUE(first.set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
    EXPECT_EQ(game().PieceX, x);
    ASSERT_TRUE(first.push(SDL_CONTROLLER_BUTTON_START, [&] { return running(); }));

    EXPECT_TRUE(first.push(SDL_CONTROLLER_BUTTON_BACK, [&] { return !game().MusicOn; }));
    EXPECT_TRUE(first.push(SDL_CONTROLLER_BUTTON_BACK, [&] { return game().MusicOn; }));

    // Down held falls fast until the piece lands; letting go ends it.
    ASSERT_TRUE(first.set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    EXPECT_TRUE(waitFor([&] { return landed(); }));
    ASSERT_TRUE(first.set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false));
    EXPECT_EQ(interval(), game().FallDelay);

    // Another pad plugged in while the game runs plays on.
    first.unplug();
    ASSERT_TRUE(waitFor([&] { return first.closedByGame(); }));
    VirtualPad second;
    ASSERT_TRUE(second.attached()) << SDL_GetError();
    ASSERT_TRUE(waitFor([&] { return second.openedByGame(); }));
    // The boxes at the end run their own event loops beneath the tick, so the pad answers them
    // from there: a name typed into the name box is taken with A, and B closes the records.
    ModalScript atGameOver({{ModalStep::Kind::InputBox,
                             [](QWidget* box) {
                                 auto* edit = box->findChild<QLineEdit*>();
                                 edit->selectAll();
                                 typeKeys(edit, QStringLiteral("Вася"));
                                 return edit->text().toStdString();
                             },
                             [&](QWidget*) {
                                 EXPECT_TRUE(second.set(SDL_CONTROLLER_AXIS_LEFTY, 0));
                                 EXPECT_TRUE(second.set(SDL_CONTROLLER_BUTTON_A, true));
                                 EXPECT_TRUE(second.set(SDL_CONTROLLER_BUTTON_A, false));
                             }},
                            {ModalStep::Kind::Window, [](QWidget*) { return std::string(); },
                             [&](QWidget*) {
                                 EXPECT_TRUE(second.set(SDL_CONTROLLER_BUTTON_B, true));
                                 EXPECT_TRUE(second.set(SDL_CONTROLLER_BUTTON_B, false));
                             }}});
    // The stick held down: every spawn slows the fall again, and the held direction's repeats
    // make it fast again, as the down arrow's do, until the well is full.
    ASSERT_TRUE(second.set(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX));
    EXPECT_TRUE(
        waitFor([&] { return atGameOver.done() && QApplication::activeModalWidget() == nullptr; }));

    EXPECT_EQ(atGameOver.seen(), (std::vector<std::string>{"input: Введите ваше имя → Вася",
                                                           "window: Таблица рекордов"}));
    EXPECT_FALSE(game().GameInProgress);
    EXPECT_TRUE(Form1->Label2.isVisible());
    EXPECT_EQ(startCaption(), "Старт");
    EXPECT_EQ(readBytes("res.res").substr(0, 22), toCp1251("Вася...............0\r\n"));
}

} // namespace
} // namespace kvadron::testing
