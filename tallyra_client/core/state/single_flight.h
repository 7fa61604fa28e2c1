#pragma once

#include <QList>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra {

// Runs one piece of asynchronous work at a time: callers that arrive while it runs wait for
// that same run and share its outcome (its failure included) instead of starting another.
// runOnce also keeps the outcome of an ended run: every later call shares it until forget().
class SingleFlight {
public:
    bool isRunning() const { return m_current && !m_current->done; }
    // A run was started and not forgotten since.
    bool hasRun() const { return m_current != nullptr; }

    // Starts work() unless a run is going on, then completes when the run does.
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> work);
    // Starts work() unless a run was started before, then completes with that run's outcome, also
    // once it has ended.
    QCoro::Task<void> runOnce(std::function<QCoro::Task<void>()> work);
    // Lets the next runOnce start afresh; callers waiting for the current run still get its outcome.
    void forget() { m_current.reset(); }

private:
    struct Run {
        bool done = false;
        std::exception_ptr error;
        QList<std::coroutine_handle<>> waiters;
    };
    struct Awaiter {
        std::shared_ptr<Run> run;
        bool await_ready() const noexcept { return run->done; }
        void await_suspend(std::coroutine_handle<> h) { run->waiters.append(h); }
        void await_resume() const
        {
            if (run->error)
                std::rethrow_exception(run->error);
        }
    };
    static QCoro::Task<void> drive(std::shared_ptr<Run> run, std::function<QCoro::Task<void>()> work);

    std::shared_ptr<Run> m_current;
};

} // namespace tallyra
