#pragma once

#include "platform/gamepad/GamepadControls.h"
#include "platform/gamepad/GamepadSource.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kvadron::ui {

// What Start and Back do on the main window: its start/pause and music buttons.
struct GamepadCommands {
    std::function<void()> StartPause;
    std::function<void()> Music;
};

// Plays the game from the pads as from the keyboard and the buttons, so that the windows need
// not know of pads. The directions reach the main window as the arrow keys, and A and B as the
// up arrow too: pressed, repeated while held as the keyboard repeats a held key (the fast fall
// lives on the down arrow's repeats across a spawn), and released; Start and Back run the
// commands. While a modal window is up nothing reaches the main window: A is the window's OK
// (Enter) and B closes it (Escape). Nothing is pressed while another program is in front, as
// no key would reach the game then.
//
// The pads are looked at on a toolkit timer of the window thread: often while one is in use
// and the game is in front, less often otherwise (to notice a first press, a release or a pad
// being plugged in). What
// they do reaches the windows from the event loop rather than from the timer, since a box that a
// command opens runs a loop of its own in which this timer could not fire again.
class GamepadInput {
public:
    GamepadInput(std::unique_ptr<gamepad::GamepadSource> source, QWidget& window,
                 GamepadCommands commands);
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;
    ~GamepadInput();

private:
    void poll();
    void choosePollInterval();
    int pollInterval() const;
    void apply(gamepad::ControlChange change);
    void press(gamepad::Control control);
    void release(gamepad::Control control);
    void repeat();
    void sendKey(QEvent::Type type, int key, bool autoRepeat);

    std::unique_ptr<gamepad::GamepadSource> Source;
    QWidget& Window;
    GamepadCommands Commands;
    gamepad::GamepadControls Controls;
    // The controls pressed on the main window and not yet released, oldest first: the last
    // one repeats.
    std::vector<gamepad::Control> Held;
    // When a pad last changed a control or was plugged in.
    std::chrono::steady_clock::time_point LastUse;
    // Receives the changes through the event loop; what is still queued goes with it.
    QObject Context;
    QTimer Poll;
    QTimer Repeat;
};

} // namespace kvadron::ui
