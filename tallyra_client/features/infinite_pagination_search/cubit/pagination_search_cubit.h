/*
 * Holds a list that shows one page at a time and replaces it when the user moves on, searches,
 * resets or changes the page size. The public triggers work out a page number and a query and end
 * in fetchAndPublish, which emits loading, awaits fetchQuery and emits the page or the error. The
 * loading state is also the lock: triggers that would fetch look at itemList.isInProgress() and
 * return while it is set. Paging figures come from the loaded page itself and not from the state's
 * pageSize.
 */
#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/exception_message.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"

namespace tallyra {

// State of a list browsed page by page. R is a page with items and paging.
template <class T, class R, class F>
struct PaginationSearchState {
    int pageSize = 10;
    // The search text of the last successful search.
    QString query;
    // Holds the page, the loading mark or the error, so the previous page is gone from the state
    // as soon as a new fetch starts.
    AsyncData<R> itemList;
    F filter;

    bool operator==(const PaginationSearchState&) const = default;

    // The loaded page, none while the list holds no answer.
    const R* page() const { return itemList.isComplete() && itemList.data ? &*itemList.data : nullptr; }

    // Falls back to 1 while loading or after an error, so a refresh after a failure asks for page
    // 1.
    qint64 currentPageNumber() const { return page() ? page()->paging.pageNumber : 1; }

    qint64 totalPageCount() const
    {
        const R* p = page();
        if (!p)
            return 1;
        if (p->paging.totalCount == 0 || p->paging.pageSize == 0)
            return 0;
        // Rounds up: 41 items at 10 a page give (41 + 9) / 10 = 5 pages, and 40 items give 4. The
        // zero check above also keeps the division valid.
        return (p->paging.totalCount + p->paging.pageSize - 1) / p->paging.pageSize;
    }

    bool hasMultipleResultPages() const { return (page() ? totalPageCount() : 0) > 1; }

    // None on the last page, and beyond it (an empty result has no next page).
    std::optional<qint64> nextPageNumber() const
    {
        // With no page loaded this compares 1 with 1 and gives none; for an empty result it
        // compares 1 with 0, again none.
        const qint64 current = currentPageNumber();
        if (current >= totalPageCount())
            return std::nullopt;
        return current + 1;
    }

    std::optional<qint64> prevPageNumber() const
    {
        const R* p = page();
        if (!p || p->paging.pageNumber <= 1)
            return std::nullopt;
        return p->paging.pageNumber - 1;
    }
};

// Page-by-page search: at most one fetch at a time; a trigger while a fetch runs is dropped.
template <class T, class R, class F>
class PaginationSearchCubit : public Cubit<PaginationSearchState<T, R, F>> {
public:
    using State = PaginationSearchState<T, R, F>;
    using Cubit<State>::state;

    // The query is taken by value because the coroutine still needs it after the caller's string
    // may be gone.
    QCoro::Task<void> onQuerySubmitted(QString query, std::optional<qint64> pageNumber = std::nullopt)
    {
        if (state().itemList.isInProgress())
            co_return;
        auto self = this->selfPtr(this);
        co_await fetchAndPublish(pageNumber.value_or(1), std::move(query));
    }

    // Repeats the state's query from page 1, whereas onFetchFirstPage below drops the query.
    QCoro::Task<void> onFetchInitialPage() { return onQuerySubmitted(state().query, 1); }
    QCoro::Task<void> onFetchFirstPage() { return onQuerySubmitted(QString(), 1); }

    QCoro::Task<void> onRefreshCurrentPage() { return onQuerySubmitted(state().query, state().currentPageNumber()); }

    QCoro::Task<void> onFetchNextPage()
    {
        const R* page = state().page();
        if (state().itemList.isInProgress() || !page)
            co_return;
        // Page 3 of 10 a page covers 30 items: with a total of 30 there is nothing more to fetch,
        // with 31 page 4 is requested.
        if (page->paging.pageNumber * page->paging.pageSize >= page->paging.totalCount)
            co_return;
        auto self = this->selfPtr(this);
        co_await fetchAndPublish(page->paging.pageNumber + 1, state().query);
    }

    QCoro::Task<void> onFetchPreviousPage()
    {
        const R* page = state().page();
        if (state().itemList.isInProgress() || !page || page->paging.pageNumber <= 1)
            co_return;
        auto self = this->selfPtr(this);
        co_await fetchAndPublish(page->paging.pageNumber - 1, state().query);
    }

    QCoro::Task<void> onResetSearch()
    {
        if (state().itemList.isInProgress())
            co_return;
        auto self = this->selfPtr(this);
        State next = state();
        next.filter = m_initialFilter;
        next.query = QString();
        // The initial filter and empty query must be in the state before the fetch, since
        // fetchQuery receives no filter and can find it only there.
        this->emit(std::move(next));
        co_await onFetchInitialPage();
    }

    // Acts on the first call only.
    QCoro::Task<void> onSetPageSize(int size)
    {
        // The flag is set before the first co_await, so a second call during the fetch is ignored
        // as well.
        if (m_pageSizeSet)
            co_return;
        m_pageSizeSet = true;
        auto self = this->selfPtr(this);
        State next = state();
        next.pageSize = size;
        this->emit(std::move(next));
        co_await onFetchInitialPage();
    }

    const F& initialFilter() const { return m_initialFilter; }

protected:
    // The braces fill the state in declaration order, so a field added or moved there must be
    // matched here. The filter is also kept apart for onResetSearch.
    explicit PaginationSearchCubit(F initialFilter)
        : Cubit<State>(State{10, QString(), AsyncData<R>::idle(), initialFilter}), m_initialFilter(initialFilter)
    {}

    // One page for that number; without a query it searches with the state's query. Failures are thrown.
    virtual QCoro::Task<R> fetchQuery(qint64 pageNumber, std::optional<QString> query) = 0;

private:
    QCoro::Task<void> fetchAndPublish(qint64 pageNumber, QString query)
    {
        State loading = state();
        loading.itemList = AsyncData<R>::inProgress();
        // Must be emitted before the fetch is awaited; until then a second trigger would not see
        // that one is running.
        this->emit(std::move(loading));
        std::exception_ptr failure;
        try {
            R page = co_await fetchQuery(pageNumber, query);
            // Reads the state afresh after the wait, so a page size published during the fetch is
            // kept.
            State done = state();
            done.itemList = AsyncData<R>::complete(std::move(page));
            // Stored on success only: after a failed search the state still has the earlier query,
            // and a refresh repeats that one.
            done.query = std::move(query);
            this->emit(std::move(done));
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        State failed = state();
        failed.itemList = AsyncData<R>::failed(exceptionMessage(failure));
        this->emit(std::move(failed));
    }

    F m_initialFilter;
    bool m_pageSizeSet = false;
};

} // namespace tallyra
