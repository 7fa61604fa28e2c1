/*
 * Carries the state of an asynchronous operation as plain values: AsyncData for a loaded value,
 * AsyncState for an operation that can also name its subject. In both, guard awaits an action and
 * turns its outcome into a finished state, so a caller that wants to show progress sets inProgress
 * before awaiting it. Readers then branch with map, which returns a value for the status, or with
 * when, which runs callbacks.
 */
#pragma once

#include <QString>
#include <QVariant>
#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/exception_message.h"
#include "core/state/async_status.h"

namespace tallyra {

// A loaded value with its status and error.
template <class T, class E = QString>
struct AsyncData {
    // The factories set data together with complete and error together with error. Code that fills
    // the fields by hand must keep to this, because map and when dereference them without a test.
    AsyncStatus status = AsyncStatus::idle;
    std::optional<T> data;
    std::optional<E> error;

    static AsyncData idle() { return {}; }
    static AsyncData inProgress() { return {AsyncStatus::inProgress, std::nullopt, std::nullopt}; }
    static AsyncData complete(T value) { return {AsyncStatus::complete, std::move(value), std::nullopt}; }
    static AsyncData failed(E err) { return {AsyncStatus::error, std::nullopt, std::move(err)}; }

    bool isIdle() const { return status == AsyncStatus::idle; }
    bool isInProgress() const { return status == AsyncStatus::inProgress; }
    bool isComplete() const { return status == AsyncStatus::complete; }
    bool isError() const { return status == AsyncStatus::error; }

    bool operator==(const AsyncData&) const = default;

    using OnError = std::function<AsyncData(std::exception_ptr)>;

    // Awaits the action: complete with its value, or error with the user's text of what it threw.
    template <class Action>
    static QCoro::Task<AsyncData> guard(Action action, OnError onError = {})
    {
        // Keeps the exception beyond the catch block, so that onError and the conversion to text
        // run outside the handler.
        std::exception_ptr failure;
        try {
            // action is a by-value parameter and lives in the coroutine frame, so what a lambda
            // captured by value stays alive while the task is suspended.
            T value = co_await action();
            co_return complete(std::move(value));
        } catch (...) {
            failure = std::current_exception();
        }
        // A given onError decides the whole state, which need not be an error: it may return
        // complete with a fallback value.
        if (onError)
            co_return onError(failure);
        // With another error type there is no general conversion from an exception, so it goes on
        // to whoever awaits the task.
        if constexpr (std::is_same_v<E, QString>)
            co_return failed(exceptionMessage(failure));
        else
            std::rethrow_exception(failure);
    }

    // onInProgress and onComplete must hold a function, since calling an empty std::function
    // throws. onIdle and onError may be left out or return nullopt, and onInProgress then answers
    // in their place.
    template <class R>
    R map(std::function<R()> onInProgress, std::function<R(const T&)> onComplete,
          std::function<std::optional<R>()> onIdle = {}, std::function<std::optional<R>(const E&)> onError = {}) const
    {
        switch (status) {
        case AsyncStatus::idle:
            if (onIdle)
                if (auto r = onIdle())
                    return *r;
            return onInProgress();
        case AsyncStatus::inProgress:
            return onInProgress();
        case AsyncStatus::complete:
            return onComplete(*data);
        case AsyncStatus::error:
            if (onError)
                if (auto r = onError(*error))
                    return *r;
            return onInProgress();
        }
        return onInProgress();
    }

    // notInProgress runs for idle, complete and error alike, and before the handler of the status:
    // a complete state calls notInProgress, then isCompleteFn.
    void when(std::function<void()> isInProgressFn, std::function<void()> notInProgress = {},
              std::function<void(const T&)> isCompleteFn = {}, std::function<void(const E&)> isErrorFn = {}) const
    {
        if (status == AsyncStatus::inProgress) {
            if (isInProgressFn)
                isInProgressFn();
        } else if (notInProgress) {
            notInProgress();
        }
        if (status == AsyncStatus::complete && isCompleteFn)
            isCompleteFn(*data);
        if (status == AsyncStatus::error && isErrorFn)
            isErrorFn(*error);
    }
};

// An operation's status with its result, error text and subject.
template <class T = std::monostate, class E = QString>
struct AsyncState {
    // The factories fill these fields by position, so a change in their order must be made there
    // too.
    std::optional<E> error;
    AsyncStatus status = AsyncStatus::idle;
    std::optional<T> result;
    // Tells which item the operation is about, so that one state can serve several items and
    // isInProgressWithSubject picks out the busy one.
    QVariant subject;

    static AsyncState idle() { return {}; }
    static AsyncState inProgress(QVariant subject = {})
    {
        return {std::nullopt, AsyncStatus::inProgress, std::nullopt, std::move(subject)};
    }
    // Without arguments, result still holds a default-made T, so a complete state from here has a
    // result even for std::monostate.
    static AsyncState complete(T value = {}, QVariant subject = {})
    {
        return {std::nullopt, AsyncStatus::complete, std::move(value), std::move(subject)};
    }
    static AsyncState failed(E err, QVariant subject = {})
    {
        return {std::move(err), AsyncStatus::error, std::nullopt, std::move(subject)};
    }

    bool isIdle() const { return status == AsyncStatus::idle; }
    bool isInProgress() const { return status == AsyncStatus::inProgress; }
    bool isComplete() const { return status == AsyncStatus::complete; }
    bool isError() const { return status == AsyncStatus::error; }
    bool isInProgressWithSubject(const QVariant& s) const { return isInProgress() && subject == s; }

    // The subject counts too: two complete states with equal results differ when their subjects
    // do.
    bool operator==(const AsyncState& o) const
    {
        return status == o.status && error == o.error && result == o.result && subject == o.subject;
    }

    // Awaits the action: complete with its result, or error with the user's text of what it threw.
    template <class Action>
    static QCoro::Task<AsyncState> guard(Action action)
    {
        std::exception_ptr failure;
        try {
            // An action without a result may be a task of void, which cannot initialise a
            // variable, so it is awaited on its own. The states made by guard carry no subject; a
            // caller that tracks one sets it afterwards.
            if constexpr (std::is_same_v<T, std::monostate>) {
                co_await action();
                co_return complete();
            } else {
                T value = co_await action();
                co_return complete(std::move(value));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if constexpr (std::is_same_v<E, QString>)
            co_return failed(exceptionMessage(failure));
        else
            std::rethrow_exception(failure);
    }

    // Idle has no handler of its own here and answers as in progress, and onComplete is called
    // without the result.
    template <class R>
    R map(std::function<R()> onInProgress, std::function<R()> onComplete,
          std::function<std::optional<R>(const E&)> onError = {}) const
    {
        switch (status) {
        case AsyncStatus::idle:
        case AsyncStatus::inProgress:
            return onInProgress();
        case AsyncStatus::complete:
            return onComplete();
        case AsyncStatus::error:
            // error is tested as well, so an error status without a value falls through to
            // onInProgress.
            if (onError && error)
                if (auto r = onError(*error))
                    return *r;
            return onInProgress();
        }
        return onInProgress();
    }

    // The last two handlers receive the optionals themselves and must test them before reading the
    // value.
    void when(std::function<void()> isInProgressFn, std::function<void()> notInProgress = {},
              std::function<void(const std::optional<T>&)> isCompleteFn = {},
              std::function<void(const std::optional<E>&)> isErrorFn = {}) const
    {
        if (status == AsyncStatus::inProgress) {
            if (isInProgressFn)
                isInProgressFn();
        } else if (notInProgress) {
            notInProgress();
        }
        if (status == AsyncStatus::complete && isCompleteFn)
            isCompleteFn(result);
        if (status == AsyncStatus::error && isErrorFn)
            isErrorFn(error);
    }
};

} // namespace tallyra
