#pragma once

#include "platform/ui/Dialogs.h"

#include <QTimer>
#include <functional>

namespace kvadron::ui {

// A timer with an enabled flag and an interval in milliseconds. Changing the interval of a
// running timer starts its count anew; setting the value it already has changes nothing.
// Disabling stops it. Ticks arrive through the event loop, nested modal loops included, and a
// tick handler that throws is reported like any other handler.
class Timer {
public:
    Timer(Dialogs& dialogs, int interval, std::function<void()> onTimer);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool enabled() const { return Enabled; }
    void setEnabled(bool enabled);
    int interval() const { return Interval; }
    void setInterval(int interval);

private:
    void update();

    Dialogs& Boxes;
    std::function<void()> OnTimer;
    QTimer Clock;
    bool Enabled = false;
    int Interval;
};

} // namespace kvadron::ui
