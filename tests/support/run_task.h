#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "support/wait_bound.h"

namespace tallyra::test {

namespace detail {
template <class T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::optional<T>& out, std::exception_ptr& error, bool& done)
{
    try {
        out = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline QCoro::Task<void> captureVoid(QCoro::Task<void> task, std::exception_ptr& error, bool& done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
}

inline void spin(const bool& done, int timeoutMs)
{
    const int bound = waitBound(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    while (!done) {
        if (timer.elapsed() > bound)
            throw std::runtime_error("runTask: the task did not finish in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
}
} // namespace detail

// Runs a task to completion on the event loop and returns its value or rethrows its exception.
// (QCoro 0.8's waitFor hangs when the task throws.)
template <class T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    auto t = detail::capture<T>(std::move(task), out, error, done);
    detail::spin(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}

inline void runTask(QCoro::Task<void> task, int timeoutMs = 10000)
{
    std::exception_ptr error;
    bool done = false;
    auto t = detail::captureVoid(std::move(task), error, done);
    detail::spin(done, timeoutMs);
    if (error)
        std::rethrow_exception(error);
}

} // namespace tallyra::test
