#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <gtest/gtest.h>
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

inline bool spinUntil(const std::function<bool()>& done, int bound)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > bound)
            return false;
        waitForEvents(10);
    }
    return true;
}

inline std::string whatOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of no std::exception type";
    }
}

inline void spin(const bool& done, int timeoutMs)
{
    if (!spinUntil([&done] { return done; }, waitBound(timeoutMs)))
        throw std::runtime_error("runTask: the task did not finish in time");
}

// Ends what keeps a started task waiting when the test leaves it (the dialogs still open), set by
// the programs that have dialogs (support/open_layers.cpp).
inline std::function<void()>& endWhatTasksAwait()
{
    static std::function<void()> end;
    return end;
}
} // namespace detail

// A task started by a test. What it ends with (done, its value, what it threw) lives on the heap,
// shared with the coroutine, so a task that ends after the test body has left ends into that,
// never into a frame long gone. When the handle goes (the body leaves early on an ASSERT, or at
// its end) with the task still running, the open dialogs are closed and the loop runs until the
// task has ended, at most the wait bound: what the task reaches is still there while it ends.
// Declare the handle after what the task is given. A task that needs to tell the test something
// returns it: give it values, never the address of a local or a lambda that captures one.
template <class T = void>
class [[nodiscard]] Started {
    static constexpr bool isVoid = std::is_void_v<T>;
    struct Outcome {
        std::conditional_t<isVoid, std::monostate, std::optional<T>> out;
        std::exception_ptr error;
        bool done = false;
        bool seen = false;
    };

public:
    explicit Started(QCoro::Task<T> task, int drainBoundMs = 10000)
        : m_outcome(std::make_shared<Outcome>()), m_drainBoundMs(drainBoundMs)
    {
        auto run = [](QCoro::Task<T> t, std::shared_ptr<Outcome> o) -> QCoro::Task<void> {
            try {
                if constexpr (isVoid)
                    co_await std::move(t);
                else
                    o->out.emplace(co_await std::move(t));
            } catch (...) {
                o->error = std::current_exception();
            }
            o->done = true;
        };
        auto running = run(std::move(task), m_outcome);
        (void)running; // dropping the task lets it run on to completion
    }
    Started(Started&& other) noexcept : m_outcome(std::move(other.m_outcome)), m_drainBoundMs(other.m_drainBoundMs) {}
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    // Ends the task held before (as the destructor does), then holds other's.
    Started& operator=(Started&& other)
    {
        if (this != &other) {
            end();
            m_outcome = std::move(other.m_outcome);
            m_drainBoundMs = other.m_drainBoundMs;
        }
        return *this;
    }
    ~Started() { end(); }

    bool done() const { return m_outcome->done; }
    // Whether it ended with an exception.
    bool threw() const
    {
        m_outcome->seen = true;
        return m_outcome->done && m_outcome->error;
    }
    std::exception_ptr error() const
    {
        m_outcome->seen = true;
        return m_outcome->error;
    }
    // What it ended with; rethrows what it threw. Throws while it still runs.
    decltype(auto) value() const
    {
        if (!m_outcome->done)
            throw std::logic_error("the started task has not ended");
        m_outcome->seen = true;
        if (m_outcome->error)
            std::rethrow_exception(m_outcome->error);
        if constexpr (!isVoid)
            return (*m_outcome->out);
    }
    // Lets the task run on unwaited for; what it ends with still goes to the heap.
    void detach() { m_outcome.reset(); }
    // Runs the loop until it has ended, at most timeoutMs (times the wait scale).
    bool wait(int timeoutMs = 5000) const
    {
        return detail::spinUntil([o = m_outcome] { return o->done; }, waitBound(timeoutMs));
    }

private:
    void end()
    {
        if (!m_outcome)
            return;
        if (!m_outcome->done) {
            if (auto& endAwaited = detail::endWhatTasksAwait())
                endAwaited();
            if (!wait(m_drainBoundMs)) {
                ADD_FAILURE() << "a task the test started still runs after its dialogs were closed";
                return;
            }
        }
        if (m_outcome->error && !m_outcome->seen)
            ADD_FAILURE() << "a task the test started threw: " << detail::whatOf(m_outcome->error);
    }

    std::shared_ptr<Outcome> m_outcome;
    int m_drainBoundMs;
};

// Starts task on the event loop; see Started.
template <class T>
Started<T> start(QCoro::Task<T>&& task, int drainBoundMs = 10000)
{
    return Started<T>(std::move(task), drainBoundMs);
}

// Runs a task to completion on the event loop and returns its value or rethrows its exception.
// (QCoro 0.8's waitFor hangs when the task throws.) A task that outlives its time-out runs on and
// ends later into the heap, not into a stack long gone.
template <class T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    Started<T> started(std::move(task));
    if (!started.wait(timeoutMs)) {
        started.detach();
        throw std::runtime_error("runTask: the task did not finish in time");
    }
    if constexpr (std::is_void_v<T>)
        started.value();
    else
        return std::move(started.value());
}

} // namespace tallyra::test
