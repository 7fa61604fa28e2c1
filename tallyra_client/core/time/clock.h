#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra {

namespace detail {
struct TimerState;
}

// A pending timer. Cancelled when cancel() is called or the handle is destroyed.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerState> state);
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle();

    void cancel();
    bool isActive() const;

private:
    std::shared_ptr<detail::TimerState> m_state;
};

// The one source of "now", timers and delays. Tests install a VirtualClock.
class Clock {
public:
    virtual ~Clock() = default;

    // Local wall-clock time.
    virtual QDateTime now() const = 0;
    QDateTime nowUtc() const { return now().toUTC(); }

    // Runs fn once after ms milliseconds (or every ms milliseconds when repeating).
    virtual TimerHandle start(int ms, std::function<void()> fn, bool repeating = false) = 0;

    TimerHandle singleShot(int ms, std::function<void()> fn) { return start(ms, std::move(fn), false); }
    TimerHandle periodic(int ms, std::function<void()> fn) { return start(ms, std::move(fn), true); }

    // Completes after ms milliseconds.
    QCoro::Task<void> delay(int ms);

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<Clock>, nullptr gives the process's own back.
    static Clock& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static Clock& rootDefault();
};

inline Clock& appClock() { return Clock::instance(); }

class RealClock final : public Clock {
public:
    QDateTime now() const override;
    TimerHandle start(int ms, std::function<void()> fn, bool repeating) override;
};

// Virtual time for tests: nothing happens until advance() is called.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    ~VirtualClock() override;

    QDateTime now() const override { return m_now; }
    TimerHandle start(int ms, std::function<void()> fn, bool repeating) override;

    // Moves time forward, firing due timers in order of their due time.
    void advance(qint64 ms);
    void setNow(const QDateTime& now) { m_now = now; }
    int pendingTimers() const;

private:
    struct Entry {
        qint64 due;
        quint64 seq;
        std::weak_ptr<detail::TimerState> state;
    };
    QDateTime m_now;
    qint64 m_elapsed = 0;
    quint64 m_seq = 0;
    std::vector<Entry> m_entries;
};

// Installs a VirtualClock for the lifetime of the object.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    ~ScopedVirtualClock();
    VirtualClock& operator*() { return m_clock; }
    VirtualClock* operator->() { return &m_clock; }

private:
    VirtualClock m_clock;
};

} // namespace tallyra
