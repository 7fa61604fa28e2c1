#pragma once

// Waits for several tasks that already run side by side (a task starts when it is made) and
// hands back each one's outcome, its value or what it threw, once the last has ended: one
// failing task never leaves the others unawaited.

#include <cstddef>
#include <exception>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <QList>

#include <qcoro/qcorotask.h>

namespace tallyra {

// What one task ended with.
template <class T>
struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr failure;

    bool failed() const { return failure != nullptr; }
    // The value, or the failure thrown again.
    T take()
    {
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }
};

template <>
struct TaskOutcome<void> {
    std::exception_ptr failure;

    bool failed() const { return failure != nullptr; }
    void take()
    {
        if (failure)
            std::rethrow_exception(failure);
    }
};

namespace detail {
template <class T>
QCoro::Task<TaskOutcome<T>> outcomeOf(QCoro::Task<T>& task)
{
    TaskOutcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            outcome.value.emplace(co_await task);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

template <std::size_t I, class Tasks, class Outcomes>
QCoro::Task<void> awaitFrom(Tasks& tasks, Outcomes& outcomes)
{
    if constexpr (I < std::tuple_size_v<Tasks>) {
        std::get<I>(outcomes) = co_await outcomeOf(std::get<I>(tasks));
        co_await awaitFrom<I + 1>(tasks, outcomes);
    }
    co_return;
}
} // namespace detail

// Make the tasks first (each in a statement of its own), then wait for them together.
template <class... T>
QCoro::Task<std::tuple<TaskOutcome<T>...>> waitForAll(QCoro::Task<T>... tasks)
{
    // Each is awaited in turn; the others go on running meanwhile, so the order does not matter.
    std::tuple<QCoro::Task<T>...> running{std::move(tasks)...};
    std::tuple<TaskOutcome<T>...> outcomes;
    co_await detail::awaitFrom<0>(running, outcomes);
    co_return outcomes;
}

// The same for any number of tasks of one type: each one's outcome, in the order given.
template <class T>
QCoro::Task<QList<TaskOutcome<T>>> waitForAllOf(std::vector<QCoro::Task<T>> tasks)
{
    QList<TaskOutcome<T>> outcomes;
    outcomes.reserve(qsizetype(tasks.size()));
    for (QCoro::Task<T>& task : tasks)
        outcomes.append(co_await detail::outcomeOf(task));
    co_return outcomes;
}

} // namespace tallyra
