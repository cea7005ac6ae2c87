#include "platform/qt/GamepadInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <algorithm>
#include <chrono>
#include <optional>

namespace kvadron::ui {

namespace {

using gamepad::Control;

// Often enough that a press shows within a frame or so of a 60 Hz screen while the pads are in
// use. A pad left alone for a while is looked at less often, since every look wakes the whole
// event loop: only its first press then waits a little longer. With the game behind another
// program only releases and plugging in count, and without a pad only plugging one in.
constexpr int InUsePollInterval = 16;       // milliseconds
constexpr int LeftAlonePollInterval = 50;   // milliseconds
constexpr int BackgroundPollInterval = 250; // milliseconds
constexpr int NoPadPollInterval = 500;      // milliseconds
constexpr auto LeftAloneAfter = std::chrono::seconds(10);
// Before a held direction repeats, as the desktops' keyboards wait by default.
constexpr int RepeatDelay = 500; // milliseconds

std::optional<int> keyOf(Control control) {
    switch (control) {
    case Control::Left:
        return Qt::Key_Left;
    case Control::Right:
        return Qt::Key_Right;
    case Control::Up:
    case Control::A:
    case Control::B:
        return Qt::Key_Up;
    case Control::Down:
        return Qt::Key_Down;
    case Control::Start:
    case Control::Back:
        break;
    }
    return std::nullopt;
}

// The keyboard's own rate of repeats where the desktop tells it.
int repeatInterval() {
    const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    return rate > 0 ? std::max(1, 1000 / rate) : 1000 / 30;
}

void sendKeyStroke(QWidget& target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
}

// A modal window takes Enter as its OK and Escape as its cancel, through the widget that has
// its focus, as the keys would reach it (the name box's line edit passes Enter on to the box).
void answerModal(QWidget& modal, Control control) {
    if (control != Control::A && control != Control::B) {
        return;
    }
    QWidget* focus = modal.focusWidget();
    QWidget& target = focus != nullptr && modal.isAncestorOf(focus) ? *focus : modal;
    sendKeyStroke(target, control == Control::A ? Qt::Key_Return : Qt::Key_Escape);
}

} // namespace

GamepadInput::GamepadInput(std::unique_ptr<gamepad::GamepadSource> source, QWidget& window,
                           GamepadCommands commands)
    : Source(std::move(source)), Window(window), Commands(std::move(commands)) {
    QObject::connect(&Poll, &QTimer::timeout, &Context, [this] { poll(); });
    QObject::connect(&Repeat, &QTimer::timeout, &Context, [this] { repeat(); });
    // Back in front, the pads are looked at often at once, not at the next slow look.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &Context,
                     [this] { choosePollInterval(); });
    // The pads already attached are there at the first look, once the event loop runs.
    Poll.start(0);
}

GamepadInput::~GamepadInput() = default;

void GamepadInput::poll() {
    const std::size_t padsBefore = Controls.padCount();
    bool changed = false;
    while (const auto event = Source->nextEvent()) {
        for (const gamepad::ControlChange change : Controls.take(*event)) {
            changed = true;
            QMetaObject::invokeMethod(
                &Context, [this, change] { apply(change); }, Qt::QueuedConnection);
        }
    }
    // A stick that trembles at rest sends events without changing a control: not a use.
    if (changed || Controls.padCount() > padsBefore) {
        LastUse = std::chrono::steady_clock::now();
    }
    choosePollInterval();
}

void GamepadInput::choosePollInterval() {
    if (const int interval = pollInterval(); Poll.interval() != interval) {
        Poll.setInterval(interval);
    }
}

int GamepadInput::pollInterval() const {
    if (Controls.padCount() == 0) {
        return NoPadPollInterval;
    }
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        return BackgroundPollInterval;
    }
    const bool inUse =
        Controls.anyHeld() || std::chrono::steady_clock::now() - LastUse < LeftAloneAfter;
    return inUse ? InUsePollInterval : LeftAlonePollInterval;
}

void GamepadInput::apply(gamepad::ControlChange change) {
    if (change.Pressed) {
        press(change.Which);
    } else {
        release(change.Which);
    }
}

void GamepadInput::press(Control control) {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        answerModal(*modal, control);
        return;
    }
    if (const auto key = keyOf(control)) {
        sendKey(QEvent::KeyPress, *key, false);
        Held.push_back(control);
        Repeat.start(RepeatDelay);
    } else if (control == Control::Start) {
        Commands.StartPause();
    } else if (control == Control::Back) {
        Commands.Music();
    }
}

// A release goes where its press went, even when a modal window has come up since: the main
// window ends the fast fall on it.
void GamepadInput::release(Control control) {
    const auto pressed = std::find(Held.begin(), Held.end(), control);
    if (pressed == Held.end()) {
        return;
    }
    const bool wasRepeating = pressed + 1 == Held.end();
    Held.erase(pressed);
    sendKey(QEvent::KeyRelease, *keyOf(control), false);
    if (Held.empty()) {
        Repeat.stop();
    } else if (wasRepeating) {
        // The direction still held takes over the repeats, after the same wait.
        Repeat.start(RepeatDelay);
    }
}

void GamepadInput::repeat() {
    if (Held.empty()) {
        Repeat.stop();
        return;
    }
    if (const int interval = repeatInterval(); Repeat.interval() != interval) {
        Repeat.setInterval(interval);
    }
    if (QApplication::activeModalWidget() == nullptr &&
        QGuiApplication::applicationState() == Qt::ApplicationActive) {
        sendKey(QEvent::KeyPress, *keyOf(Held.back()), true);
    }
}

void GamepadInput::sendKey(QEvent::Type type, int key, bool autoRepeat) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&Window, &event);
}

} // namespace kvadron::ui
