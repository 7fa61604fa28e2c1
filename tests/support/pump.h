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

} // namespace tallyra::test
