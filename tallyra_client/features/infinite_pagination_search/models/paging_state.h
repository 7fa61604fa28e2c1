#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "core/state/spawn.h"
#include "features/infinite_pagination_search/models/paginated_search_state.h"

namespace tallyra {

// What the infinite list draws: the loaded pages with their numbers, an error, whether another
// page exists and whether one is loading.
template <class T>
struct PagingState {
    std::optional<QList<QList<T>>> pages;
    std::optional<QList<int>> keys;
    std::optional<QString> error;
    bool hasNextPage = true;
    bool isLoading = false;

    static PagingState empty() { return {}; }
    bool operator==(const PagingState&) const = default;

    // The rows of all pages in order.
    QList<T> items() const
    {
        QList<T> out;
        if (!pages)
            return out;
        for (const auto& page : *pages)
            out.append(page);
        return out;
    }
    int itemCount() const
    {
        int n = 0;
        if (pages)
            for (const auto& page : *pages)
                n += int(page.size());
        return n;
    }
};

// One of the four listeners that keep the paging state in step with the search state: when it
// acts (previous, current) and what it does to the paging state (current).
template <class T, class F>
struct PagingStateListener {
    const char* name;
    bool (*when)(const PaginatedSearchState<T, F>& previous, const PaginatedSearchState<T, F>& current);
    void (*act)(PagingState<T>& paging, const PaginatedSearchState<T, F>& current);
};

namespace detail {

template <class T, class F>
bool pagingResultChanged(const PaginatedSearchState<T, F>& previous, const PaginatedSearchState<T, F>& current)
{
    return (previous.status == PaginatedSearchStatus::firstPageSearching
            || previous.status == PaginatedSearchStatus::nextPageSearching)
        && current.status == PaginatedSearchStatus::success;
}

// The pages after a success.
template <class T, class F>
void pagingRebuild(PagingState<T>& paging, const PaginatedSearchState<T, F>& s)
{
    const int p = s.pageNumber;
    const std::optional<QString> error =
        s.errorMessage.isEmpty() ? std::nullopt : std::optional<QString>(s.errorMessage);
    if (!s.itemsChanged && p != 1 && paging.pages && paging.keys) {
        // A later page that brought nothing: keep the rows and stop asking.
        paging.hasNextPage = false;
    } else if (s.itemsChanged) {
        if (p == 1) {
            paging.pages = QList<QList<T>>{s.result.items};
            paging.keys = QList<int>{1};
        } else {
            QList<QList<T>> pages = paging.pages.value_or(QList<QList<T>>{});
            QList<int> keys = paging.keys.value_or(QList<int>{});
            pages.append(s.result.items);
            keys.append(p);
            paging.pages = std::move(pages);
            paging.keys = std::move(keys);
        }
        paging.hasNextPage = !s.result.isLastPage;
    } else {
        // A cancelled search shown as finished: every loaded row comes back as one page.
        paging.pages = QList<QList<T>>{s.result.allItems};
        paging.keys = QList<int>{p};
        paging.hasNextPage = false;
    }
    paging.error = error;
    paging.isLoading = false;
}

template <class T, class F>
bool pagingLoadingChanged(const PaginatedSearchState<T, F>& previous, const PaginatedSearchState<T, F>& current)
{
    return (previous.status == PaginatedSearchStatus::nextPageSearching)
        != (current.status == PaginatedSearchStatus::nextPageSearching);
}

template <class T, class F>
void pagingSetLoading(PagingState<T>& paging, const PaginatedSearchState<T, F>& current)
{
    paging.isLoading = current.status == PaginatedSearchStatus::nextPageSearching;
}

template <class T, class F>
bool pagingNeedsReset(const PaginatedSearchState<T, F>&, const PaginatedSearchState<T, F>& current)
{
    return current.shouldRefreshSearchResults();
}

template <class T, class F>
void pagingReset(PagingState<T>& paging, const PaginatedSearchState<T, F>&)
{
    paging = PagingState<T>::empty();
}

template <class T, class F>
bool pagingErrorAppeared(const PaginatedSearchState<T, F>& previous, const PaginatedSearchState<T, F>& current)
{
    return previous.errorMessage.isEmpty() && !current.errorMessage.isEmpty();
}

template <class T, class F>
void pagingSetError(PagingState<T>& paging, const PaginatedSearchState<T, F>& current)
{
    paging.isLoading = false;
    paging.error = current.errorMessage;
}

} // namespace detail

// The listeners in the order in which they act on one publication.
template <class T, class F>
const std::array<PagingStateListener<T, F>, 4>& pagingStateListeners()
{
    static const std::array<PagingStateListener<T, F>, 4> listeners{{
        {"PaginatedSearchResultChangedListener", &detail::pagingResultChanged<T, F>, &detail::pagingRebuild<T, F>},
        {"PaginatedSearchLoadingListener", &detail::pagingLoadingChanged<T, F>, &detail::pagingSetLoading<T, F>},
        {"PaginatedSearchRefreshListener", &detail::pagingNeedsReset<T, F>, &detail::pagingReset<T, F>},
        {"PaginatedSearchErrorListener", &detail::pagingErrorAppeared<T, F>, &detail::pagingSetError<T, F>},
    }};
    return listeners;
}

// Runs the listeners in their order on paging; true when the error listener acted.
template <class T, class F>
bool applyPagingStateListeners(PagingState<T>& paging, const PaginatedSearchState<T, F>& previous,
                               const PaginatedSearchState<T, F>& current)
{
    bool errorAppeared = false;
    for (const auto& listener : pagingStateListeners<T, F>()) {
        if (!listener.when(previous, current))
            continue;
        listener.act(paging, current);
        errorAppeared = errorAppeared || listener.act == &detail::pagingSetError<T, F>;
    }
    return errorAppeared;
}

// Holds the paging state of one list and moves it on with each published search state. The
// search controller knows nothing of it.
template <class T, class F>
class DefaultPagingController {
public:
    using SearchState = PaginatedSearchState<T, F>;

    explicit DefaultPagingController(std::function<void(const QString&)> onError = {}) : m_onError(std::move(onError))
    {}

    const PagingState<T>& value() const { return m_value; }
    void reset() { m_value = PagingState<T>::empty(); }

    // Runs the listeners in their order; true when the paging state changed.
    bool onSearchState(const SearchState& previous, const SearchState& current)
    {
        const PagingState<T> before = m_value;
        if (applyPagingStateListeners(m_value, previous, current) && m_onError)
            m_onError(current.errorMessage);
        return !(before == m_value);
    }

    // Asks the search controller for page 1 when the list starts with a search.
    template <class C>
    static void start(C& cubit, bool fetchFirstPageOnStart)
    {
        if (fetchFirstPageOnStart)
            spawn(cubit.onFetchFirstPage());
    }

private:
    PagingState<T> m_value;
    std::function<void(const QString&)> m_onError;
};

} // namespace tallyra
