#pragma once

#include <QObject>
#include <memory>

namespace tallyra {

// The base of every state controller: one signal for a new state, and close().
// Owned through std::shared_ptr; a coroutine takes shared_from_this() before its first co_await
// so that a late answer lands in a closed but living object, where emit drops it.
class CubitBase : public QObject, public std::enable_shared_from_this<CubitBase> {
    Q_OBJECT
public:
    ~CubitBase() override;

    virtual void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void changed();

protected:
    CubitBase() = default;

    template <class Self>
    std::shared_ptr<Self> selfPtr(Self* self)
    {
        return std::static_pointer_cast<Self>(self->shared_from_this());
    }

private:
    bool m_closed = false;
};

// Holds one immutable State. emit publishes only a changed state and nothing after close()
// (the never-emit-if-closed rule).
template <class State>
class Cubit : public CubitBase {
public:
    const State& state() const { return m_state; }

protected:
    explicit Cubit(State initial) : m_state(std::move(initial)) {}

    void emit(State next)
    {
        if (isClosed() || next == m_state)
            return;
        m_state = std::move(next);
        Q_EMIT changed();
    }

private:
    State m_state;
};

// For plain-valued states: publishes an event and at once the state before it.
template <class State>
class PulseEmitMixin : public Cubit<State> {
protected:
    using Cubit<State>::Cubit;

    void pulseEmit(State event)
    {
        State previous = this->state();
        this->emit(std::move(event));
        this->emit(std::move(previous));
    }
};

} // namespace tallyra
