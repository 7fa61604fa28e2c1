/*
 * Drives a list that loads page by page while the user types, filters and selects. Typed text is
 * cleaned and debounced into debouncedRun, while scrolling, filter changes and refreshes without a
 * search text go to onFetchPage. Both fetch through fetchAbortableQuery, which aborts the previous
 * request first, and both publish by emitting a changed copy of the state. A late answer is told
 * from a current one by the request context id, which invalidateActiveRequestContext raises, and
 * by the latest SearchRun. Code that resumes after a fetch must check these before it emits,
 * because the state may have moved on meanwhile.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/state/cubit.h"
#include "core/state/debouncer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/infinite_pagination_search/cubit/search_run.h"
#include "features/infinite_pagination_search/models/paginated_search_state.h"
#include "http/http_exceptions.h"
#include "http/http_request_abort_context.h"

namespace tallyra {

namespace detail {
inline const QString& infinitePaginationLogName()
{
    // Built once on first use and kept for the life of the process, so callers may hold the
    // reference.
    static const QString name = QStringLiteral("InfinitePaginationSearchCubit");
    return name;
}
inline void searchLog(const QString& message) { namedLog(lcData(), infinitePaginationLogName(), message); }
} // namespace detail

// The paged, debounced and abortable search behind every infinitely scrolling list.
// T is the item, R a page of T (items and paging), F the filter.
template <class T, class R, class F>
class InfinitePaginationSearchCubit : public Cubit<PaginatedSearchState<T, F>> {
public:
    using State = PaginatedSearchState<T, F>;
    using Cubit<State>::state;

    // Typed text from the search field.
    void onSearchInputChanged(const QString& text, bool requiresSearchText)
    {
        // Length is judged on the cleaned text: " A " becomes "a", one character, which clears the
        // list if a text is required and otherwise leaves the shown results alone. "ab" starts a
        // search.
        const QString cleaned = cleanInfinitePaginationSearchInput(text);
        if (!cleaned.isEmpty()) {
            if (cleaned.size() >= 2)
                onQueryChanged(cleaned);
            else if (requiresSearchText)
                onSearchCleared();
            return;
        }
        // Blank input is a valid query for lists that can show everything, so it runs as an empty
        // search there.
        if (requiresSearchText)
            onSearchCleared();
        else
            onQueryChanged(QString());
    }

    // Starts a new search run, 200 ms after the last call.
    void onQueryChanged(const QString& text)
    {
        detail::searchLog(QStringLiteral("onQueryChanged: ") + searchTextForLog(text));
        const QString cleaned = cleanInfinitePaginationSearchInput(text);
        // Must come before the new run is appended: it marks the last run as cancelled if that is
        // still in progress, which would otherwise hit the new one. The id it returns belongs to
        // this query alone until the next invalidation.
        const int contextId = invalidateActiveRequestContext();
        SearchRun run = SearchRun::create(m_nextSearchRunId++, cleaned);
        // The run counts as in progress from here, before the debounce ends, so onFetchPage
        // already stands back while the timer is waiting.
        m_searchRuns.append(run);
        std::weak_ptr<CubitBase> weak = this->weak_from_this();
        // The callback holds only a weak pointer, so a waiting timer does not keep the cubit
        // alive; this is used only after the expiry check.
        m_searchDebouncer.run([this, weak, run, contextId] {
            if (weak.expired())
                return;
            spawn(debouncedRun(run, contextId), detail::infinitePaginationLogName());
        });
    }

    // Goes back to the initial status with no rows, selection or search text, keeping the filter,
    // sort and item callbacks. No fetch is started here.
    void onSearchCleared()
    {
        invalidateActiveRequestContext();
        m_filterChangeDebouncer.cancel();
        const State& s = state();
        this->emit(State::initial(s.filter, s.itemKey, s.isSameItem, s.sortBy, s.sortDirection, QString()));
    }

    // Stops everything and shows the loaded rows as a finished search.
    void onSearchCanceled()
    {
        invalidateActiveRequestContext();
        m_filterChangeDebouncer.cancel();
        // Emitted after the abort, so the answer of the stopped request can no longer replace
        // these rows.
        this->emit(state().copyWithCurrentResultAsSuccess());
    }

    // With a search text the refresh becomes a new debounced run and the task completes before the
    // rows arrive; without one it completes when page 1 has been handled.
    QCoro::Task<void> onRefreshResults(bool clearSelectedItems = false)
    {
        if (clearSelectedItems)
            this->emit(state().copyWithSelectedItems({}));
        if (!state().searchText.isEmpty()) {
            onQueryChanged(state().searchText);
            co_return;
        }
        auto self = this->selfPtr(this);
        co_await onFetchPage(1);
    }

    QCoro::Task<void> onFetchFirstPage() { return onFetchPage(1); }

    // Fetches one page by number; completes when the page is handled.
    QCoro::Task<void> onFetchPage(int page)
    {
        // A search run owns the list until it ends, so a page asked for in the meantime is
        // dropped, not queued.
        if (isSearchRunInProgress())
            co_return;
        // Keeps the cubit alive across the co_await below, even if its owner lets go of it during
        // the fetch.
        auto self = this->selfPtr(this);
        const QString line =
            QStringLiteral("onFetchPage: %1, state.searchText: %2").arg(page).arg(searchTextForLog(state().searchText));
        detail::searchLog(line);
        // Taken before the fetch and compared after it: a clear, cancel, filter change, new query
        // or close in between raises the member and makes this answer stale.
        const int contextId = m_requestContextId;
        // A pending debounce is about to load page 1 anew, so a page fetched now would belong to
        // the old list.
        if (m_filterChangeDebouncer.isRunning() || m_searchDebouncer.isRunning()) {
            detail::searchLog(
                QStringLiteral("onFetchPage: %1 - _filterChangeDebouncer.isRunning: %2 || "
                               "_searchDebouncer.isRunning: %3")
                    .arg(page)
                    .arg(boolText(m_filterChangeDebouncer.isRunning()), boolText(m_searchDebouncer.isRunning())));
            co_return;
        }
        detail::searchLog(line + QStringLiteral(" - running copyWithNextPageSearching"));
        // Sets pageNumber before the fetch; copyWithSuccess later reads it to decide between
        // replacing the rows and appending to them.
        this->emit(state().copyWithNextPageSearching(page));

        std::exception_ptr failure;
        try {
            R result = co_await fetchAbortableQuery(page, std::nullopt);
            // A query typed during the fetch has created a run by now, and that run will publish
            // the first page itself.
            if (isSearchRunInProgress())
                co_return;
            if (!isRequestContextStillActive(contextId)) {
                detail::searchLog(line + QStringLiteral(" - stale request context, returning"));
                co_return;
            }
            // Another page fetch took over after this answer came: its rows must not land
            // under that page's number.
            if (state().pageNumber != page) {
                detail::searchLog(line + QStringLiteral(" - superseded by another page fetch, returning"));
                co_return;
            }
            detail::searchLog(line + QStringLiteral(" - running copyWithSuccess"));
            this->emit(state().copyWithSuccess(result.items, int(result.paging.totalCount)));
            logSearchStats();
            co_return;
        } catch (const RequestAbortedException&) {
            // An abort is a normal end and not an error, so nothing is emitted.
            detail::searchLog(QStringLiteral("onFetchPage: %1 aborted").arg(page));
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        // The same three checks as for a success: an error of an outdated fetch must not cover the
        // newer state.
        if (isSearchRunInProgress() || !isRequestContextStillActive(contextId) || state().pageNumber != page)
            co_return;
        const QString message = exceptionMessage(failure);
        // A failed page 1 empties the list, while a failed later page keeps the rows loaded before
        // it.
        this->emit(page == 1 ? state().copyWithFirstPageError(message) : state().copyWithNextPageError(message));
    }

    void onFilterChanged(F filter)
    {
        // An equal filter returns before the invalidation, so a running fetch goes on undisturbed.
        if (filter == state().filter)
            return;
        invalidateActiveRequestContext();
        // The new filter is published at once so that the controls can show it; the fetch waits
        // for the debouncer and so covers several quick changes with one request.
        this->emit(state().copyWithFilter(std::move(filter)));
        std::weak_ptr<CubitBase> weak = this->weak_from_this();
        m_filterChangeDebouncer.run([this, weak] {
            if (weak.expired())
                return;
            spawn(onFetchFirstPage(), detail::infinitePaginationLogName());
        });
    }

    void onFilterReset() { onFilterChanged(state().initialFilter); }

    // Matches by itemKey and not by equality, so a row whose other fields changed since it was
    // selected can still be deselected.
    void onItemSelectionToggled(const T& item)
    {
        QList<T> selection;
        if (state().isItemSelected(item)) {
            const QString key = state().itemKey(item);
            for (const auto& s : state().selectedItems)
                if (state().itemKey(s) != key)
                    selection.append(s);
        } else {
            selection = state().selectedItems;
            selection.append(item);
        }
        this->emit(state().copyWithSelectedItems(std::move(selection)));
    }

    // Covers the loaded rows only. With 40 loaded and 3 selected the first call selects 40 and the
    // next one selects none.
    void onAllItemsSelectionToggled()
    {
        this->emit(state().copyWithSelectedItems(state().isAllItemsSelected() ? QList<T>{} : state().result.allItems));
    }

    // Swaps in fresh versions of items that are already selected; items that are not selected are
    // ignored and the selection never grows.
    void onSelectedItemsUpdated(const QList<T>& items)
    {
        if (state().selectedItems.isEmpty() || items.isEmpty())
            return;
        this->emit(state().copyWithSelectedItems(state().refreshedSelection(items)));
    }

    void onToggleOnlyDisplaySelectedItems()
    {
        this->emit(state().copyWithOnlyDisplaySelectedItems(!state().onlyDisplaySelectedItems));
    }

    void close() override
    {
        // Comes before the base class closes, so a fetch that resumes later finds its context
        // stale and does not emit into a closed cubit.
        invalidateActiveRequestContext();
        m_filterChangeDebouncer.cancel();
        Cubit<State>::close();
    }

    // Returns a copy, so changing it does not touch the history.
    std::optional<SearchRun> latestSearchRun() const
    {
        if (m_searchRuns.isEmpty())
            return std::nullopt;
        return m_searchRuns.last();
    }
    bool isSearchRunInProgress() const
    {
        const auto run = latestSearchRun();
        return run && run->inProgress;
    }
    // Every run of this controller, in creation order.
    const QList<SearchRun>& searchRuns() const { return m_searchRuns; }

protected:
    // The initial text is cleaned like typed text but starts no search; it takes effect with the
    // first fetch, which reads state().searchText.
    InfinitePaginationSearchCubit(typename State::ItemKey itemKey, F initialFilter,
                                  typename State::IsSameItem isSameItem, std::optional<QString> sortBy = std::nullopt,
                                  std::optional<SortDirectionENUM> sortDirection = std::nullopt,
                                  const QString& initialSearchText = QString())
        : Cubit<State>(State::initial(std::move(initialFilter), std::move(itemKey), std::move(isSameItem),
                                      std::move(sortBy), sortDirection,
                                      cleanInfinitePaginationSearchInput(initialSearchText)))
    {}

    // One page (from 1). query is given only for the first page of a new query; without it the
    // fetch uses state().searchText. Every HTTP request of the fetch goes with abort, and an
    // aborted one must reach here as RequestAbortedException. Failures are thrown.
    virtual QCoro::Task<R> fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext abort) = 0;

private:
    static QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

    // Makes the work under way obsolete: raises the context id, stops the search timer, ends a run
    // still in progress and aborts the request. The filter timer is left to the callers, since
    // onFilterChanged restarts it anyway.
    int invalidateActiveRequestContext()
    {
        ++m_requestContextId;
        m_searchDebouncer.cancel();
        // Ending the run here, without waiting for its coroutine to wake up, lets onFetchPage work
        // again at once.
        if (!m_searchRuns.isEmpty() && m_searchRuns.last().inProgress)
            m_searchRuns.last() = m_searchRuns.last().copyWith(appClock().now(), true);
        cancelActiveSearchRequest();
        return m_requestContextId;
    }

    void cancelActiveSearchRequest()
    {
        // The member is emptied before fire(), so code that runs because of the abort does not
        // find the old trigger as the active one.
        auto active = std::move(m_activeSearchRequest);
        m_activeSearchRequest.reset();
        if (active && !active->isFired()) {
            detail::searchLog(QStringLiteral("Active search request aborted"));
            active->fire();
        }
    }

    bool isRequestContextStillActive(int contextId) const { return contextId == m_requestContextId; }
    bool isSearchRunStillRelevant(const SearchRun& run) const
    {
        return !m_searchRuns.isEmpty() && m_searchRuns.last().id == run.id;
    }
    // Both halves are needed: a newer query changes the latest run, while a clear, cancel or
    // filter change leaves that run the latest and only raises the context id.
    bool isStale(const SearchRun& run, int contextId) const
    {
        return !isSearchRunStillRelevant(run) || !isRequestContextStillActive(contextId);
    }

    // Shared by page fetches and search runs, so starting either one aborts the other's open
    // request.
    QCoro::Task<R> fetchAbortableQuery(int page, std::optional<QString> query)
    {
        cancelActiveSearchRequest();
        auto trigger = api::AbortTrigger::create();
        m_activeSearchRequest = trigger;
        std::optional<R> value;
        std::exception_ptr failure;
        try {
            value.emplace(co_await fetchQuery(page, std::move(query), HttpRequestAbortContext(trigger)));
        } catch (...) {
            // The failure is held back so that the trigger is released on both paths before the
            // exception goes on to the caller.
            failure = std::current_exception();
        }
        // A later fetch may have stored its own trigger during the wait; clearing without this
        // check would make that request impossible to abort.
        if (m_activeSearchRequest == trigger)
            m_activeSearchRequest.reset();
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*value);
    }

    // Takes the run by value because the coroutine outlives the timer callback that starts it.
    QCoro::Task<void> debouncedRun(SearchRun run, int contextId)
    {
        auto self = this->selfPtr(this);
        const QString name = QStringLiteral("Search run #%1 \"%2\"").arg(run.id).arg(searchTextForLog(run.query));
        detail::searchLog(name + QStringLiteral(" debounced execution starting"));
        if (!isSearchRunStillRelevant(run)) {
            markSearchRunAsCancelled(run, QStringLiteral("superseded by newer search"));
            co_return;
        }
        std::exception_ptr failure;
        try {
            this->emit(state().copyWithFirstPageSearching(run.query));
            R page = co_await fetchAbortableQuery(1, run.query);
            if (isStale(run, contextId)) {
                markSearchRunAsCancelled(run, QStringLiteral("superseded or stale during fetch"));
                co_return;
            }
            // Emitted again because the state may have changed during the fetch: it puts
            // pageNumber back to 1, so copyWithSuccess replaces the rows instead of appending to
            // them.
            this->emit(state().copyWithFirstPageSearching(run.query));
            this->emit(state().copyWithSuccess(page.items, int(page.paging.totalCount)));
            markSearchRunAsCompleted(run);
            logSearchStats();
            co_return;
        } catch (const RequestAbortedException&) {
            markSearchRunAsCancelled(run, QStringLiteral("request aborted"));
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        markSearchRunAsFailed(run, errorText(failure));
        // The run is recorded as failed in either case, but the error is shown only if the list
        // still belongs to this run.
        if (!isStale(run, contextId))
            this->emit(state().copyWithFirstPageError(exceptionMessage(failure)));
    }

    void endRun(const SearchRun& run, const QString& outcome, bool cancelled)
    {
        detail::searchLog(QStringLiteral("Search run #%1 \"%2\"").arg(run.id).arg(searchTextForLog(run.query))
                          + outcome);
        // Looked up by id and not taken as the last entry, because a newer run may have been
        // appended since.
        const qsizetype index = indexOfSearchRun(run.id);
        if (index < 0)
            return;
        // Without the cancelled flag copyWith keeps the one in the run passed in.
        m_searchRuns[index] =
            run.copyWith(appClock().now(), cancelled ? std::optional<bool>(true) : std::optional<bool>());
    }
    void markSearchRunAsCompleted(const SearchRun& run)
    {
        endRun(run, QStringLiteral(" completed successfully"), false);
    }
    void markSearchRunAsFailed(const SearchRun& run, const QString& error)
    {
        endRun(run, QStringLiteral(" failed with error: ") + error, false);
    }
    void markSearchRunAsCancelled(const SearchRun& run, const QString& reason)
    {
        endRun(run, QStringLiteral(" cancelled: ") + reason, true);
    }

    qsizetype indexOfSearchRun(int id) const
    {
        for (qsizetype i = 0; i < m_searchRuns.size(); ++i)
            if (m_searchRuns[i].id == id)
                return i;
        return -1;
    }

    // Writes one entry for each run in the history, so the output grows with the number of
    // searches.
    void logSearchStats() const
    {
        for (const auto& run : m_searchRuns)
            detail::searchLog(QStringLiteral("\n") + run.statsText() + QStringLiteral("\n"));
    }

    SearchDebouncer m_searchDebouncer;
    SearchDebouncer m_filterChangeDebouncer;
    // Entries are replaced when a run ends but not removed; the last one decides whether a search
    // is in progress.
    QList<SearchRun> m_searchRuns;
    // The trigger of the request now open, null when there is none.
    std::shared_ptr<api::AbortTrigger> m_activeSearchRequest;
    int m_nextSearchRunId = 0;
    // Raised by each invalidation; a fetch is current only while the value it noted still equals
    // this one.
    int m_requestContextId = 0;
};

} // namespace tallyra
