#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "support/wait_bound.h"

namespace tallyra::test {

// One turn of the event loop that sleeps until something is ready to run, at most maxMs: the waits
// below look at their condition after each turn without keeping a core busy meanwhile (on a
// two-core machine the stand-in and the other tests' programs need it). A condition that changes
// without an event (another thread's flag, the clock) is looked at again within maxMs.
// QCoreApplication::processEvents(flags, ms) never sleeps: it drops WaitForMoreEvents.
inline void waitForEvents(int maxMs = 5)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::max(0, maxMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs what is ready to run (queued calls, posted events, due timers, ready sockets), again and
// again until nothing is, at most boundMs: a test checks what the work it started led to without
// counting the event loop's turns it takes.
inline void settle(int boundMs = 5000)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    const int bound = waitBound(boundMs);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < bound && dispatcher->processEvents(QEventLoop::AllEvents)) {}
}

// Lets queued work and loopback I/O run for at least ms real milliseconds, then settles: on a
// loaded machine the program may get the processor for a few turns only in those milliseconds,
// and the work already started still ends before the test looks. A test that waits for something
// that takes time (an answer, a process) waits for it with pumpUntil.
inline void pumpEvents(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (qint64 left = ms - t.elapsed(); left > 0; left = ms - t.elapsed())
        waitForEvents(static_cast<int>(std::min<qint64>(left, 5)));
    settle();
}

// Runs the event loop until done holds, at most timeoutMs (times the wait scale); false when it
// never held.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const int bound = waitBound(timeoutMs);
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > bound)
            return false;
        waitForEvents(5);
    }
    return true;
}

// pumpUntil with a virtual clock that moves on as fast as real time does: its timers (a deferred
// focus) fire, and a time-out on it (an HTTP call's) does not pass before the stand-in, a process
// of its own, has had that time to answer. Moving it on a step in every turn of the loop instead
// runs it away: a busy loop turns a million times in a second on a loaded machine.
template <class VirtualClockType>
bool pumpUntilOnClock(VirtualClockType& clock, const std::function<bool()>& done, int timeoutMs = 5000)
{
    const int bound = waitBound(timeoutMs);
    QElapsedTimer t;
    t.start();
    qint64 moved = 0;
    while (!done()) {
        const qint64 elapsed = t.elapsed();
        if (elapsed > bound)
            return false;
        if (elapsed > moved) {
            clock.advance(elapsed - moved);
            moved = elapsed;
        }
        waitForEvents(5);
    }
    return true;
}

} // namespace tallyra::test
