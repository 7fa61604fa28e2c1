/*
 * Supplies the time, timers and delays, either from Qt's real timers or from a virtual clock moved
 * by hand. The TimerHandle owns a timer's state and the clocks keep only weak references to it, so
 * a caller must hold on to the handle that start returns: dropping it cancels the timer. Both
 * clocks run callbacks through fire, and delay is built on singleShot, so coroutines follow
 * whichever clock they were started on.
 */
#include "core/time/clock.h"

#include "core/root/app_root.h"

#include <QTimer>
#include <algorithm>
#include <coroutine>

namespace tallyra {

namespace detail {
struct TimerState {
    std::function<void()> fn;
    bool active = true;
    bool repeating = false;
    // Read only by VirtualClock to work out the next due time; a real timer repeats by its
    // QTimer's own interval.
    int interval = 0;
    std::unique_ptr<QTimer> timer; // real clock only

    ~TimerState()
    {
        // The last owner may go away inside the timer's own timeout signal.
        if (timer)
            timer.release()->deleteLater();
    }
};
} // namespace detail

TimerHandle::TimerHandle(std::shared_ptr<detail::TimerState> state) : m_state(std::move(state)) {}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept
{
    // Assigning a new timer cancels the one held so far. Without this check a self-move would
    // cancel the timer it should keep.
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

TimerHandle::~TimerHandle() { cancel(); }

void TimerHandle::cancel()
{
    if (!m_state)
        return;
    m_state->active = false;
    // Frees what the callback captured now, even if a running fire still holds the state.
    m_state->fn = nullptr;
    if (m_state->timer)
        m_state->timer->stop();
    m_state.reset();
}

bool TimerHandle::isActive() const { return m_state && m_state->active; }

namespace {
RealClock g_realClock;

// Runs a timer's callback without letting it destroy itself mid-call.
void fire(const std::shared_ptr<detail::TimerState>& state)
{
    if (!state->active)
        return;
    // Cleared before the call, so isActive is already false inside a one-shot's own callback.
    if (!state->repeating)
        state->active = false;
    auto fn = state->fn; // the callback may cancel its own handle
    if (fn)
        fn();
}
} // namespace

Clock& Clock::instance() { return AppRoot::self().part<Clock>(); }

Clock& Clock::rootDefault() { return g_realClock; }

// Even a delay of 0 suspends and waits for the timer. The handle lives in the coroutine's frame,
// so destroying the frame during the wait cancels the timer and the dead coroutine is not resumed.
QCoro::Task<void> Clock::delay(int ms)
{
    struct Awaiter {
        Clock* clock;
        int ms;
        std::shared_ptr<TimerHandle> handle = std::make_shared<TimerHandle>();
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            *handle = clock->singleShot(ms, [h]() { h.resume(); });
        }
        void await_resume() const noexcept {}
    };
    // A named awaiter: GCC 12 mishandles some temporaries held across a suspension.
    Awaiter awaiter{this, ms};
    co_await awaiter;
}

QDateTime RealClock::now() const { return QDateTime::currentDateTime(); }

TimerHandle RealClock::start(int ms, std::function<void()> fn, bool repeating)
{
    auto state = std::make_shared<detail::TimerState>();
    state->fn = std::move(fn);
    state->repeating = repeating;
    state->interval = ms;
    state->timer = std::make_unique<QTimer>();
    state->timer->setSingleShot(!repeating);
    state->timer->setTimerType(Qt::PreciseTimer);
    // The state owns the QTimer and the timer's connection owns this lambda, so a shared pointer
    // here would be a cycle that is never freed.
    std::weak_ptr<detail::TimerState> weak = state;
    QObject::connect(state->timer.get(), &QTimer::timeout, [weak]() {
        if (auto s = weak.lock())
            fire(s);
    });
    state->timer->start(std::max(0, ms));
    return TimerHandle(state);
}

VirtualClock::VirtualClock(QDateTime start) : m_now(std::move(start)) {}

VirtualClock::~VirtualClock() = default;

TimerHandle VirtualClock::start(int ms, std::function<void()> fn, bool repeating)
{
    auto state = std::make_shared<detail::TimerState>();
    state->fn = std::move(fn);
    state->repeating = repeating;
    state->interval = std::max(0, ms);
    // Due times count from m_elapsed: 50 ms asked for at 100 is due at 150. The sequence number
    // keeps timers due together in the order they were started.
    m_entries.push_back({m_elapsed + state->interval, m_seq++, state});
    return TimerHandle(state);
}

// With a periodic timer of 30 started at 0, advance(100) fires at 30, 60 and 90 and leaves it due
// at 120. The earliest entry is looked up anew each round because callbacks may start or cancel
// timers; a new one due by the target still fires in this call.
void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_elapsed + std::max<qint64>(0, ms);
    for (;;) {
        // Dropped and cancelled timers go first, so the lock below yields a live state.
        std::erase_if(m_entries, [](const Entry& e) {
            auto s = e.state.lock();
            return !s || !s->active;
        });
        auto it = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (it == m_entries.end() || it->due > target)
            break;
        auto state = it->state.lock();
        const qint64 due = it->due;
        // The clock moves by the difference, so a time given by setNow is kept as the new starting
        // point and makes no timer due.
        m_now = m_now.addMSecs(due - m_elapsed);
        m_elapsed = due;
        // The entry is updated or erased before the callback runs, since a timer started there may
        // reallocate m_entries and invalidate the iterator. The step of at least 1 lets a
        // repeating timer of 0 pass the target instead of looping forever.
        if (state->repeating)
            it->due = due + std::max(1, state->interval);
        else
            m_entries.erase(it);
        fire(state);
    }
    m_now = m_now.addMSecs(target - m_elapsed);
    m_elapsed = target;
}

int VirtualClock::pendingTimers() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        auto s = e.state.lock();
        return s && s->active;
    }));
}

ScopedVirtualClock::ScopedVirtualClock(QDateTime start) : m_clock(std::move(start))
{
    AppRoot::self().replace<Clock>(&m_clock);
}

// Runs before m_clock is destroyed, so the root no longer points at it by then.
ScopedVirtualClock::~ScopedVirtualClock() { AppRoot::self().replace<Clock>(nullptr); }

} // namespace tallyra
