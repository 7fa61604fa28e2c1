#pragma once

// What every repository operation shares: the guard that converts failures, and the collector
// that reads every page of a paged result.

#include <QList>
#include <QString>
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/named_log.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"

namespace tallyra {

// Runs one operation inside the failure conversion: body() converts the request, awaits the one
// API call and converts the answer; whatever fails in any of these steps goes through
// handleException, and the operation fails with what that throws. body is kept in the task's frame
// while it runs, so a lambda's captures live as long as the call.
template <class Result>
QCoro::Task<Result> guarded(std::function<QCoro::Task<Result>()> body)
{
    std::exception_ptr failure;
    try {
        auto task = body();
        if constexpr (std::is_void_v<Result>) {
            co_await std::move(task);
            co_return;
        } else {
            Result result = co_await std::move(task);
            co_return result;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    handleException(failure);
}

// guarded for the usual operation: call() makes the one API call and its answer becomes a Result
// through Result::fromTallyraCore (a void Result drops it). call is kept in the task's frame while it runs, so the
// arguments it captures live as long as the call.
template <class Result, class Call>
QCoro::Task<Result> guardedConverted(Call call)
{
    return guarded<Result>([call = std::move(call)]() -> QCoro::Task<Result> {
        auto task = call();
        if constexpr (std::is_void_v<Result>) {
            co_await std::move(task);
        } else {
            const auto wire = co_await std::move(task);
            co_return Result::fromTallyraCore(wire);
        }
    });
}

// guardedConverted for an operation that sends a request: its body (request.toTallyraCore(), made
// inside the guard) stays in the task's frame while call(body) runs.
template <class Result, class Request, class Call>
QCoro::Task<Result> guardedConvertedBody(Request request, Call call)
{
    return guarded<Result>([request = std::move(request), call = std::move(call)]() -> QCoro::Task<Result> {
        const auto body = request.toTallyraCore();
        auto task = call(body);
        if constexpr (std::is_void_v<Result>) {
            co_await std::move(task);
        } else {
            const auto wire = co_await std::move(task);
            co_return Result::fromTallyraCore(wire);
        }
    });
}

// A write of the registry of writes: task's failure, when its outcome is unknown, is thrown again
// told as a lost answer (throwWriteFailure with the operation's way). operationId is the write's
// operation id, a literal.
template <class Result>
QCoro::Task<Result> asWrite(const char* operationId, QCoro::Task<Result> task)
{
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<Result>) {
            co_await std::move(task);
            co_return;
        } else {
            Result result = co_await std::move(task);
            co_return result;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    throwWriteFailure(failure, writeWayOf(operationId));
}

// guarded for an operation that is a write of the registry.
template <class Result>
QCoro::Task<Result> guardedWrite(const char* operationId, std::function<QCoro::Task<Result>()> body)
{
    return asWrite<Result>(operationId, guarded<Result>(std::move(body)));
}

// No collection reads more pages than this, whatever the answers claim.
inline constexpr qint64 kCollectedPagesBound = 1000;

// Reads page 1, 2, 3 … through readPage(pageNumber), a repository's own paged operation, and
// appends each page's items; goes on while fewer items than the last page's paging.totalCount are
// collected and the last page was not empty. maxPages is the cap an operation fixes. A failing
// page fails the whole collection. Make the task in a statement of its own before awaiting it.
template <class Page>
QCoro::Task<QList<typename Page::Item>> collectAllPages(std::function<QCoro::Task<Page>(qint64 pageNumber)> readPage,
                                                        std::optional<qint64> maxPages = std::nullopt)
{
    const qint64 bound = maxPages ? std::min(*maxPages, kCollectedPagesBound) : kCollectedPagesBound;
    QList<typename Page::Item> all;
    for (qint64 pageNumber = 1; pageNumber <= bound; ++pageNumber) {
        auto task = readPage(pageNumber);
        const Page page = co_await std::move(task);
        all.append(page.items);
        if (page.items.isEmpty() || all.size() >= page.paging.totalCount)
            co_return all;
    }
    if (!maxPages || *maxPages > kCollectedPagesBound) {
        namedLog(lcData(), QStringLiteral("collectAllPages"),
                 QStringLiteral("stopped after %1 pages with %2 items collected").arg(bound).arg(all.size()));
    }
    co_return all;
}

} // namespace tallyra
