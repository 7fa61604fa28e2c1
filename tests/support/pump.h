#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>

#include "support/wait_bound.h"

namespace tallyra::test {

// Lets queued work and loopback I/O run for a while (real milliseconds), or until done holds.
inline void pumpEvents(int ms = 50)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() < ms);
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
