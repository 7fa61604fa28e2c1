#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include <qcoro/qcorotask.h>

#include "support/pump.h"
#include "support/wait_bound.h"

namespace tallyra::test {

namespace detail {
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
        waitForEvents(10);
    }
}
} // namespace detail

// Runs a task to completion on the event loop and returns its value or rethrows its exception.
// (QCoro 0.8's waitFor hangs when the task throws.) What the task ends with is held on the heap:
// a task that outlives its time-out finishes later into that, not into a stack long gone.
template <class T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    constexpr bool isVoid = std::is_void_v<T>;
    struct Outcome {
        std::conditional_t<isVoid, std::monostate, std::optional<T>> out;
        std::exception_ptr error;
        bool done = false;
    };
    auto outcome = std::make_shared<Outcome>();
    auto run = [](QCoro::Task<T> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
        try {
            if constexpr (isVoid)
                co_await std::move(t);
            else
                o->out = co_await std::move(t);
        } catch (...) {
            o->error = std::current_exception();
        }
        o->done = true;
    };
    auto t = run(std::move(task), outcome);
    detail::spin(outcome->done, timeoutMs);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!isVoid)
        return std::move(*outcome->out);
}

} // namespace tallyra::test
