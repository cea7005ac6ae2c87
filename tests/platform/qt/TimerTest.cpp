/*
 * Checks that a Timer calls its handler only while enabled, outlives a throwing handler and obeys
 * a changed interval. The handlers count ticks in a local variable, and runNestedLoopUntil spins
 * an event loop until that count is high enough or five seconds pass. It returns either way, so
 * each caller checks the count afterwards.
 */
#include "platform/qt/Timer.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace kvadron::ui {
namespace {

// Runs a nested event loop, as a modal window does, until `ticks` ticks have arrived.
void runNestedLoopUntil(const int& ticks, int wanted) {
    QEventLoop loop;
    QTimer poll;
    // The count is read through a reference, because the handler changes it while this loop is
    // running.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ticks >= wanted) {
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a broken timer fails, not hangs
    loop.exec();
}

TEST(Timer, TicksOnlyWhileEnabledAndThroughNestedLoops) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    int ticks = 0;
    Timer timer(dialogs, 1, [&] { ++ticks; });
    EXPECT_FALSE(timer.enabled());
    timer.setEnabled(true);
    runNestedLoopUntil(ticks, 3);
    EXPECT_GE(ticks, 3);
    timer.setEnabled(false);
    // The count is taken after the timer is switched off, and qWait goes on handling events, so a
    // late tick would show.
    const int stopped = ticks;
    QTest::qWait(5);
    EXPECT_EQ(ticks, stopped);
}

TEST(Timer, AHandlerErrorIsShownAndTheTimerGoesOn) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    int ticks = 0;
    Timer timer(dialogs, 1, [&] {
        ++ticks;
        throw std::runtime_error("tick failed");
    });
    timer.setEnabled(true);
    // Waiting for the second tick proves that the exception from the first did not stop the timer.
    runNestedLoopUntil(ticks, 2);
    timer.setEnabled(false);
    EXPECT_GE(ticks, 2);
    ASSERT_FALSE(dialogs.Errors.empty());
    EXPECT_EQ(dialogs.Errors[0], "tick failed");
}

TEST(Timer, ANewIntervalTakesEffectAtOnceAndZeroNeverTicks) {
    testing::qtApp();
    testing::ScriptedDialogs dialogs;
    int ticks = 0;
    Timer timer(dialogs, 100000, [&] { ++ticks; });
    timer.setEnabled(true);
    timer.setInterval(100000);
    EXPECT_EQ(timer.interval(), 100000);
    // If the new interval had to wait for the old one to run out, the five-second limit would end
    // the loop first.
    timer.setInterval(1);
    runNestedLoopUntil(ticks, 1);
    EXPECT_GE(ticks, 1);
    timer.setInterval(0); // never ticks
    const int before = ticks;
    QTest::qWait(5);
    EXPECT_EQ(ticks, before);
    EXPECT_TRUE(timer.enabled());
}

} // namespace
} // namespace kvadron::ui
