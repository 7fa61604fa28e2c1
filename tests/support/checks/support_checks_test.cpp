#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "support/pump.h"

using namespace tallyra;

namespace {

void busyFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {}
}

// Work that is queued step by step and takes longer than the wait's own milliseconds, as on a
// loaded machine where each turn of the program is slow.
TEST(PumpEvents, EndsTheWorkAlreadyQueuedWhenItTakesLongerThanItsTime)
{
    int steps = 0;
    std::function<void()> step = [&] {
        busyFor(25);
        if (++steps < 8)
            QTimer::singleShot(0, qApp, step);
    };
    QTimer::singleShot(0, qApp, step);
    test::pumpEvents(50);
    EXPECT_EQ(steps, 8);
}

TEST(PumpEvents, DoesNotWaitForATimerThatIsNotDue)
{
    bool fired = false;
    QTimer::singleShot(60000, qApp, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    test::pumpEvents(20);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_FALSE(fired);
}

} // namespace
