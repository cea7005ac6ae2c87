// gamepad_latency [ROUNDS] | gamepad_latency idle [SECONDS]: what the pads cost the game.
// With ROUNDS (default 200) it presses left and right in turn on an SDL virtual pad, with a
// game running, and times each press from the moment the pad's button goes down (SDL has it
// then, as the kernel has a real pad's) to the key reaching the main window and to the next
// repaint of the well or the piece; between presses it waits a random time, so that the
// presses fall anywhere between two looks at the pads. With "idle" it measures the process's
// CPU time over SECONDS (default 60) four times, the game waiting for a start: without the
// pads' layer, with it and no pad, with a virtual pad attached and left alone (from the moment
// it is looked at less often), and with a pad in use (Back held: the pads are looked at often,
// and nothing else happens). Run it on Qt's offscreen platform or under Xvfb; SDL's audio is
// not used. A measurement, not a test.
#include "game/Unit1.h"
#include "platform/gamepad/SdlGamepads.h"
#include "platform/qt/GamepadInput.h"
#include "platform/qt/QtDialogs.h"
#include "platform/ui/ClockRandomSource.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class SilentMusic final : public kvadron::MusicPlayer {
public:
    void SetLoop(bool /*loop*/) override {}
    bool LoadSong(const std::string& /*fileName*/) override { return true; }
    void Play() override {}
    void Stop() override {}
    bool isPlaying() const override { return false; }
};

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the event loop until the condition holds or two seconds pass.
bool runUntil(const std::function<bool()>& condition) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void runFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.name = "gamepad_latency pad";
        Index = SDL_JoystickAttachVirtualEx(&description);
        Joystick = Index < 0 ? nullptr : SDL_JoystickOpen(Index);
    }
    ~VirtualPad() {
        if (Joystick != nullptr) {
            SDL_JoystickClose(Joystick);
            SDL_JoystickDetachVirtual(Index);
        }
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return Joystick != nullptr; }
    bool openedByGame() const {
        return SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(Joystick)) != nullptr;
    }
    void set(SDL_GameControllerButton button, bool pressed) {
        SDL_JoystickSetVirtualButton(Joystick, button, pressed ? 1 : 0);
    }
    bool seen(SDL_GameControllerButton button, bool pressed) const {
        return (SDL_JoystickGetButton(Joystick, button) != 0) == pressed;
    }

private:
    int Index = -1;
    SDL_Joystick* Joystick = nullptr;
};

// When the first key press reached the main window, and the first repaint of the well or the
// piece after it, since the last reset.
class Stamps final : public QObject {
public:
    Stamps(QWidget& window, QWidget& well, QWidget& piece)
        : Window(window), Well(well), Piece(piece) {
        Window.installEventFilter(this);
        Well.installEventFilter(this);
        Piece.installEventFilter(this);
    }
    void reset() {
        KeyAt.reset();
        PaintAt.reset();
    }
    std::optional<Clock::time_point> KeyAt;
    std::optional<Clock::time_point> PaintAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &Window && event->type() == QEvent::KeyPress && !KeyAt) {
            KeyAt = Clock::now();
        }
        if ((watched == &Well || watched == &Piece) && event->type() == QEvent::Paint && KeyAt &&
            !PaintAt) {
            PaintAt = Clock::now();
        }
        return false;
    }

private:
    QWidget& Window;
    QWidget& Well;
    QWidget& Piece;
};

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void printFigures(const char* label, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
    };
    std::printf("%-34s median %6.2f ms   90%% %6.2f ms   max %6.2f ms   (%zu presses)\n", label,
                at(0.5), at(0.9), values.back(), values.size());
}

std::unique_ptr<kvadron::ui::GamepadInput> startPads(kvadron::TForm1& form) {
    std::string failure;
    auto source = kvadron::gamepad::SdlGamepads::open(failure);
    if (!source) {
        std::fprintf(stderr, "gamepad_latency: %s\n", failure.c_str());
        std::exit(1);
    }
    return std::make_unique<kvadron::ui::GamepadInput>(
        std::move(source), form,
        kvadron::ui::GamepadCommands{[&form] { form.SpeedButton1.click(); },
                                     [&form] { form.SpeedButton4.click(); }});
}

int latency(kvadron::TForm1& form, int rounds) {
    VirtualPad pad;
    auto input = startPads(form);
    if (!pad.attached() || !runUntil([&] { return pad.openedByGame(); })) {
        std::fprintf(stderr, "gamepad_latency: no virtual pad: %s\n", SDL_GetError());
        return 1;
    }
    form.SpeedButton1.click();
    // The piece moves only when the pad moves it.
    form.state().FallDelay = std::numeric_limits<std::int32_t>::max();
    form.Timer1.setInterval(form.state().FallDelay);
    Stamps stamps(form, form.Image1, form.Image3);
    std::vector<double> toKey;
    std::vector<double> toPaint;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> pause(0, 40);
    for (int round = 0; round < rounds; ++round) {
        const auto button =
            round % 2 == 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        runFor(std::chrono::milliseconds(pause(random)));
        stamps.reset();
        const auto pressed = Clock::now();
        pad.set(button, true);
        if (!runUntil([&] { return stamps.PaintAt.has_value(); })) {
            std::fprintf(stderr, "gamepad_latency: round %d: no repaint\n", round);
            return 1;
        }
        toKey.push_back(milliseconds(*stamps.KeyAt - pressed));
        toPaint.push_back(milliseconds(*stamps.PaintAt - pressed));
        pad.set(button, false);
        runUntil([&] { return pad.seen(button, false); });
    }
    std::printf("platform %s\n", QGuiApplication::platformName().toUtf8().constData());
    printFigures("press to key at the window", toKey);
    printFigures("press to repaint", toPaint);
    return 0;
}

void measureIdle(const char* label, int seconds) {
    const double cpu = processCpuSeconds();
    const auto start = Clock::now();
    runFor(std::chrono::seconds(seconds));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-38s %.3f%% of one core over %.0f s\n", label,
                100.0 * (processCpuSeconds() - cpu) / wall, wall);
    std::fflush(stdout);
}

int idle(kvadron::TForm1& form, int seconds) {
    measureIdle("without the pads' layer", seconds);
    auto input = startPads(form);
    measureIdle("the pads' layer, no pad", seconds);
    VirtualPad pad;
    if (!pad.attached() || !runUntil([&] { return pad.openedByGame(); })) {
        std::fprintf(stderr, "gamepad_latency: no virtual pad: %s\n", SDL_GetError());
        return 1;
    }
    // The layer looks at a pad less often once it has been left alone for ten seconds.
    runFor(std::chrono::seconds(11));
    measureIdle("a pad attached, left alone", seconds);
    pad.set(SDL_CONTROLLER_BUTTON_BACK, true);
    runUntil([&] { return pad.seen(SDL_CONTROLLER_BUTTON_BACK, true); });
    measureIdle("a pad in use (Back held)", seconds);
    pad.set(SDL_CONTROLLER_BUTTON_BACK, false);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool idleMode = argc > 1 && std::string(argv[1]) == "idle";
    const int count = argc > (idleMode ? 2 : 1) ? std::atoi(argv[idleMode ? 2 : 1]) : 0;
    // The tile sheet, so that the well and the piece are drawn as in the game.
    std::filesystem::current_path(KVADRON_DATA_FOLDER);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "gamepad_latency: %s\n", SDL_GetError());
        return 1;
    }
    kvadron::ui::QtDialogs dialogs;
    kvadron::ui::ClockRandomSource random;
    int status = 0;
    {
        kvadron::TForm1 form(dialogs, random, [] { return std::make_unique<SilentMusic>(); });
        form.showCentred();
        runFor(std::chrono::milliseconds(200));
        status =
            idleMode ? idle(form, count > 0 ? count : 60) : latency(form, count > 0 ? count : 200);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return status;
}
