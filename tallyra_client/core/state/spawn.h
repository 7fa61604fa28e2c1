#pragma once

#include <QString>
#include <exception>
#include <functional>

#include <qcoro/qcorotask.h>

namespace tallyra {

// Receives failures of tasks that nobody awaits (the crash reporter's interface installs one).
using UnexpectedErrorHandler = std::function<void(std::exception_ptr, const QString& where)>;
void setUnexpectedErrorHandler(UnexpectedErrorHandler handler);
void reportUnexpectedError(std::exception_ptr error, const QString& where);

namespace detail {
template <class T>
QCoro::Task<void> guardDetached(QCoro::Task<T> task, QString where)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnexpectedError(std::current_exception(), where);
    }
}
} // namespace detail

// Starts a task that nobody awaits; an exception it throws is reported, never ends the process.
template <class T>
void spawn(QCoro::Task<T>&& task, QString where = {})
{
    auto guarded = detail::guardDetached(std::move(task), std::move(where));
    (void)guarded; // dropping the task lets it run on to completion
}

} // namespace tallyra
