#pragma once

#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <coroutine>
#include <memory>
#include <optional>

namespace tallyra {

// A value that arrives once, awaited by any number of coroutines. Copies share the value.
// Waiters go on in a later turn of the event loop, never inside complete().
template <class T>
class Completer {
public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->value.has_value(); }
    // The first value wins; later ones are ignored.
    void complete(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        const auto waiters = std::exchange(m_state->waiters, {});
        for (auto h : waiters)
            QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
    }

    struct Awaiter {
        std::shared_ptr<typename Completer::State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.append(h); }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    struct State {
        std::optional<T> value;
        QList<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state;
};

} // namespace tallyra
