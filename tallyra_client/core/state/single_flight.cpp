#include "core/state/single_flight.h"

#include <QCoreApplication>
#include <QTimer>

namespace tallyra {

QCoro::Task<void> SingleFlight::drive(std::shared_ptr<Run> run, std::function<QCoro::Task<void>()> work)
{
    try {
        co_await work();
    } catch (...) {
        run->error = std::current_exception();
    }
    run->done = true;
    // Waiters go on in a later turn of the event loop, never inside this frame.
    const auto waiters = std::exchange(run->waiters, {});
    for (auto h : waiters)
        QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
}

QCoro::Task<void> SingleFlight::run(std::function<QCoro::Task<void>()> work)
{
    if (!isRunning()) {
        auto next = std::make_shared<Run>();
        m_current = next;
        auto driver = drive(next, std::move(work));
        (void)driver; // runs on by itself; its outcome is kept in the run
    }
    // A named awaiter: GCC 12 destroys a temporary awaiter of a co_await expression twice.
    Awaiter awaiter{m_current};
    co_await awaiter;
}

QCoro::Task<void> SingleFlight::runOnce(std::function<QCoro::Task<void>()> work)
{
    if (!m_current) {
        auto next = std::make_shared<Run>();
        m_current = next;
        auto driver = drive(next, std::move(work));
        (void)driver;
    }
    Awaiter awaiter{m_current};
    co_await awaiter;
}

} // namespace tallyra
