#pragma once

// A slot of an opener set: the one way an area reaches another's screen. It is called as the
// function it holds; called while empty, it logs where it was called from, tells the user that the
// screen is not available (EmptySlotNotice) and gives what a closed screen gives: nothing, false,
// null, none, an empty list, in every build.

#include <QString>
#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

namespace tallyra {

// Where the call of an empty slot tells the user: the app-wide banner fills it once it is on a
// window (widgets/banner.cpp); while empty, the log line alone tells.
struct EmptySlotNotice {
    std::function<void(const QString& text)> show;
};

// Logs the call of an empty slot made at where and shows the notice.
void reportEmptySlot(const std::source_location& where);

namespace detail {
template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<QCoro::Task<T>> : std::true_type {
    using Value = T;
};

template <class T>
QCoro::Task<T> closedTask()
{
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return T{};
}
} // namespace detail

// What a closed screen gives as an R: nothing, false, null, none, an empty list, or a task that
// completes with one at once. Also the answer of an opener whose parts are gone.
template <class R>
R closedAnswer()
{
    static_assert(std::is_void_v<R> || detail::IsTask<R>::value || std::is_default_constructible_v<R>,
                  "an empty slot answers as a closed screen: its result must have an empty value");
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (detail::IsTask<R>::value)
        return detail::closedTask<typename detail::IsTask<R>::Value>();
    else
        return R{};
}

template <class Signature>
class OpenerSlot;

template <class R, class... Args>
class OpenerSlot<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    OpenerSlot() = default;
    OpenerSlot(std::nullptr_t) {}
    // Never copied, so that no std::function (whose target must be copyable) can take a slot and
    // read as filled while the slot is empty. function() gives what it holds.
    OpenerSlot(const OpenerSlot&) = delete;
    OpenerSlot& operator=(const OpenerSlot&) = delete;
    OpenerSlot(OpenerSlot&&) noexcept = default;
    OpenerSlot& operator=(OpenerSlot&&) noexcept = default;
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, OpenerSlot> && std::is_constructible_v<Function, F>)
        OpenerSlot(F&& function)
        : m_function(std::forward<F>(function))
    {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, OpenerSlot> && std::is_constructible_v<Function, F>) OpenerSlot&
    operator=(F&& function)
    {
        m_function = std::forward<F>(function);
        return *this;
    }
    OpenerSlot& operator=(std::nullptr_t)
    {
        m_function = nullptr;
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(m_function); }
    friend bool operator==(const OpenerSlot& slot, std::nullptr_t) { return !slot; }

    R operator()(Args... args, std::source_location where = std::source_location::current()) const
    {
        if (m_function)
            return m_function(std::forward<Args>(args)...);
        reportEmptySlot(where);
        return closedAnswer<R>();
    }

    // The function held, empty while the slot is, for an interface that takes one and tests it.
    const Function& function() const { return m_function; }

private:
    Function m_function;
};

// A slot of a function type named elsewhere (an alias of a std::function).
template <class R, class... Args>
class OpenerSlot<std::function<R(Args...)>> : public OpenerSlot<R(Args...)> {
public:
    using OpenerSlot<R(Args...)>::OpenerSlot;
    using OpenerSlot<R(Args...)>::operator=;
};

} // namespace tallyra
