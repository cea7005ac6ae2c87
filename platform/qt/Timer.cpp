#include "platform/qt/Timer.h"

#include "platform/ui/HandlerGuard.h"

namespace kvadron::ui {

Timer::Timer(Dialogs& dialogs, int interval, std::function<void()> onTimer)
    : Boxes(dialogs), OnTimer(std::move(onTimer)), Interval(interval) {
    Clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Clock, &QTimer::timeout, [this] {
        if (Enabled) {
            runHandler(Boxes, OnTimer);
        }
    });
}

void Timer::setEnabled(bool enabled) {
    if (enabled != Enabled) {
        Enabled = enabled;
        update();
    }
}

void Timer::setInterval(int interval) {
    if (interval != Interval) {
        Interval = interval;
        update();
    }
}

void Timer::update() {
    Clock.stop();
    // An interval of zero or less never ticks.
    if (Enabled && Interval > 0) {
        Clock.start(Interval);
    }
}

} // namespace kvadron::ui
