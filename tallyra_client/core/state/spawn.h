#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/unexpected_error.h"

namespace tallyra {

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
