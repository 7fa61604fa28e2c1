#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>

#include "support/wait_bound.h"

namespace tallyra::test {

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
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() < ms);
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
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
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
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace tallyra::test
