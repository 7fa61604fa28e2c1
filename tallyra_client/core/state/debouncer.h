#pragma once

#include <functional>

#include "core/time/clock.h"

namespace tallyra {

namespace detail {
class Debouncer {
public:
    explicit Debouncer(int delayMs) : m_delayMs(delayMs) {}

    // Cancels the pending run, if any, and runs action once after the delay.
    void run(std::function<void()> action) { m_timer = appClock().singleShot(m_delayMs, std::move(action)); }
    void cancel() { m_timer.cancel(); }
    bool isRunning() const { return m_timer.isActive(); }
    int delayMs() const { return m_delayMs; }

private:
    int m_delayMs;
    TimerHandle m_timer;
};
} // namespace detail

class SearchDebouncer : public detail::Debouncer {
public:
    SearchDebouncer() : Debouncer(200) {}
};

class CustomDebouncer : public detail::Debouncer {
public:
    explicit CustomDebouncer(int delayMs) : Debouncer(delayMs) {}
};

} // namespace tallyra
