#include "platform/qt/Timer.h"

#include "platform/ui/HandlerGuard.h"

namespace kvadron::ui {

Timer::Timer(Dialogs& dialogs, int interval, std::function<void()> onTimer)
    : Dialogs_(dialogs), OnTimer_(std::move(onTimer)), Interval_(interval) {
    Clock_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Clock_, &QTimer::timeout, [this] {
        if (Enabled_) {
            runHandler(Dialogs_, OnTimer_);
        }
    });
}

void Timer::setEnabled(bool enabled) {
    if (enabled != Enabled_) {
        Enabled_ = enabled;
        update();
    }
}

void Timer::setInterval(int interval) {
    if (interval != Interval_) {
        Interval_ = interval;
        update();
    }
}

void Timer::update() {
    Clock_.stop();
    // An interval of zero or less never ticks.
    if (Enabled_ && Interval_ > 0) {
        Clock_.start(Interval_);
    }
}

} // namespace kvadron::ui
