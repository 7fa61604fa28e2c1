/*
 * Describes a growing list as a value: the rows loaded so far, the search, filter and sort they
 * belong to, the selection and the status. The copyWith methods leave the object as it is and
 * return a changed copy, which the cubit emits. A fetch first goes through a searching copy that
 * sets pageNumber, and copyWithSuccess then relies on that number to merge the answer. Both
 * success paths end in succeeded(), which also renews the selected items.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/lists/sort_direction.h"

namespace tallyra {

// A new value must be added at the same place in the name table of toString.
enum class PaginatedSearchStatus {
    initial,
    firstPageSearching,
    firstPageError,
    nextPageSearching,
    nextPageError,
    success
};

QString toString(PaginatedSearchStatus status);

template <class T>
struct PaginatedSearchResult {
    // The page fetched last, as the fetch returned it.
    QList<T> items;
    // All items loaded so far, pages in order.
    QList<T> allItems;
    bool isLastPage = false;
    // Goes back to 1 once the last page is loaded, so check isLastPage before using it.
    int nextPageNumber = 1;
    int totalCount = 0;

    static PaginatedSearchResult empty() { return {}; }
    bool operator==(const PaginatedSearchResult&) const = default;
};

template <class T, class F>
struct PaginatedSearchState {
    using ItemKey = std::function<QString(const T&)>;
    using IsSameItem = std::function<bool(const T&, const T&)>;

    PaginatedSearchStatus status = PaginatedSearchStatus::initial;
    QString errorMessage;
    PaginatedSearchResult<T> result;
    F filter;
    F initialFilter;
    QString searchText;
    int pageSize = 30;
    // The page being fetched or fetched last, counted from 1.
    int pageNumber = 1;
    // Tells whether the last success altered the loaded rows.
    bool itemsChanged = false;
    std::optional<QString> sortBy;
    std::optional<SortDirectionENUM> sortDirection;
    QList<T> selectedItems;
    int totalCount = 0;
    bool onlyDisplaySelectedItems = false;
    // Carried unchanged; not part of equality.
    IsSameItem isSameItem;
    // Must be set before items are selected or looked up, since calling an empty std::function
    // throws.
    ItemKey itemKey;

    // Written out because std::function has no comparison between two functions, so a defaulted
    // operator would not work. A new field must be added here too, or a change in it goes
    // unnoticed.
    bool operator==(const PaginatedSearchState& o) const
    {
        return status == o.status && errorMessage == o.errorMessage && result == o.result && filter == o.filter
            && initialFilter == o.initialFilter && searchText == o.searchText && pageSize == o.pageSize
            && pageNumber == o.pageNumber && itemsChanged == o.itemsChanged && sortBy == o.sortBy
            && sortDirection == o.sortDirection && selectedItems == o.selectedItems && totalCount == o.totalCount
            && onlyDisplaySelectedItems == o.onlyDisplaySelectedItems;
    }

    static PaginatedSearchState initial(F filter, ItemKey itemKey, IsSameItem isSameItem,
                                        std::optional<QString> sortBy = std::nullopt,
                                        std::optional<SortDirectionENUM> sortDirection = std::nullopt,
                                        QString searchText = {})
    {
        PaginatedSearchState s;
        // Copied first and moved on the next line; in the opposite order the filter would be read
        // after it was moved from.
        s.filter = filter;
        s.initialFilter = std::move(filter);
        s.itemKey = std::move(itemKey);
        s.isSameItem = std::move(isSameItem);
        s.sortBy = std::move(sortBy);
        s.sortDirection = sortDirection;
        s.searchText = std::move(searchText);
        return s;
    }

    bool hasError() const { return !errorMessage.isEmpty(); }
    bool hasSelectedItems() const { return !selectedItems.isEmpty(); }
    int selectedItemsCount() const { return int(selectedItems.size()); }
    // Compares counts only, and an empty list never counts as fully selected.
    bool isAllItemsSelected() const
    {
        return selectedItems.size() == result.allItems.size() && !result.allItems.isEmpty();
    }
    bool isItemSelected(const T& item) const
    {
        const QString key = itemKey(item);
        for (const auto& s : selectedItems)
            if (itemKey(s) == key)
                return true;
        return false;
    }
    // True as long as no first page stands behind the rows, whether it was never asked for, is on
    // its way or failed.
    bool shouldRefreshSearchResults() const
    {
        return status == PaginatedSearchStatus::initial || status == PaginatedSearchStatus::firstPageSearching
            || status == PaginatedSearchStatus::firstPageError;
    }
    // Guards loading on scroll: refuses after the last page, before a first page is there and
    // while an error is shown.
    bool canSearchNextResultsPage(int page) const
    {
        if (result.isLastPage)
            return false;
        if (status == PaginatedSearchStatus::firstPageSearching || status == PaginatedSearchStatus::initial)
            return false;
        if (hasError())
            return false;
        // The page already requested or loaded is refused, so repeated scroll events ask for it
        // once.
        return page != pageNumber;
    }
    HeaderSortStateENUM getSortStateForField(const QString& field) const
    {
        // An unset sortBy differs from every field name, so it ends here as well.
        if (sortBy != field || !sortDirection)
            return HeaderSortStateENUM::none;
        return *sortDirection == SortDirectionENUM::asc ? HeaderSortStateENUM::ascending
                                                        : HeaderSortStateENUM::descending;
    }

    // The old rows stay in result until the answer arrives; only the status, page, text and error
    // are reset.
    PaginatedSearchState copyWithFirstPageSearching(QString text) const
    {
        PaginatedSearchState s = *this;
        s.status = PaginatedSearchStatus::firstPageSearching;
        s.pageNumber = 1;
        s.errorMessage.clear();
        s.onlyDisplaySelectedItems = false;
        s.searchText = std::move(text);
        return s;
    }

    // Also used for page 1 by onFetchPage, so this status alone does not mean that rows are
    // already loaded.
    PaginatedSearchState copyWithNextPageSearching(int page) const
    {
        PaginatedSearchState s = *this;
        s.status = PaginatedSearchStatus::nextPageSearching;
        s.pageNumber = page;
        s.onlyDisplaySelectedItems = false;
        return s;
    }

    // Merges the page fetched for pageNumber into the result.
    PaginatedSearchState copyWithSuccess(const QList<T>& pageItems, int total,
                                         std::optional<QString> text = std::nullopt) const
    {
        const int p = pageNumber;
        // Page 1 starts the list over and later pages are appended, so pages must arrive in order
        // for allItems to be right.
        QList<T> merged = p == 1 ? pageItems : result.allItems + pageItems;
        // A later page that brings no items leaves the rows equal and gives false; page 1 gives
        // true even if its rows are the same.
        const bool changed = p == 1 ? true : merged != result.allItems;
        PaginatedSearchState s = succeeded(merged, total, text);
        s.itemsChanged = changed;
        s.result.items = pageItems;
        // With a total of 75 and 30 a page, page 2 makes 60 rows and the next is 3; page 3 makes
        // 75, so it is the last and the next number is 1.
        const bool last = total == merged.size();
        s.result.isLastPage = last;
        s.result.nextPageNumber = last ? 1 : p + 1;
        return s;
    }

    // The loaded rows as they stand, shown as a finished search: nothing is merged again,
    // so no page is appended twice and no row is lost.
    PaginatedSearchState copyWithCurrentResultAsSuccess() const
    {
        // The total becomes the number of loaded rows, which matches isLastPage below: 60 rows
        // loaded out of 75 now read as 60 of 60.
        PaginatedSearchState s = succeeded(result.allItems, int(result.allItems.size()), std::nullopt);
        s.itemsChanged = false;
        s.result.items = result.items;
        s.result.isLastPage = true;
        s.result.nextPageNumber = 1;
        return s;
    }

    PaginatedSearchState copyWithFirstPageError(QString message) const
    {
        PaginatedSearchState s = *this;
        s.status = PaginatedSearchStatus::firstPageError;
        s.errorMessage = std::move(message);
        // Drops the loaded rows, because they belong to an earlier search; the selection stays.
        s.result = PaginatedSearchResult<T>::empty();
        s.totalCount = 0;
        s.onlyDisplaySelectedItems = false;
        return s;
    }

    // Leaves result alone, so the pages loaded before the failure remain visible.
    PaginatedSearchState copyWithNextPageError(QString message) const
    {
        PaginatedSearchState s = *this;
        s.status = PaginatedSearchStatus::nextPageError;
        s.errorMessage = std::move(message);
        s.totalCount = 0;
        s.onlyDisplaySelectedItems = false;
        return s;
    }

    // The rows of the old filter stay until the new first page replaces them.
    PaginatedSearchState copyWithFilter(F next) const
    {
        PaginatedSearchState s = *this;
        s.filter = std::move(next);
        s.pageNumber = 1;
        s.onlyDisplaySelectedItems = false;
        return s;
    }

    PaginatedSearchState copyWithSort(std::optional<QString> field, std::optional<SortDirectionENUM> direction) const
    {
        PaginatedSearchState s = *this;
        s.sortBy = std::move(field);
        s.sortDirection = direction;
        s.pageNumber = 1;
        return s;
    }

    PaginatedSearchState copyWithSelectedItems(QList<T> items) const
    {
        PaginatedSearchState s = *this;
        // Showing only the selected items with none selected would leave an empty list, so that
        // view is switched off together with the last item.
        if (items.isEmpty())
            s.onlyDisplaySelectedItems = false;
        s.selectedItems = std::move(items);
        return s;
    }

    PaginatedSearchState copyWithOnlyDisplaySelectedItems(bool flag) const
    {
        PaginatedSearchState s = *this;
        s.onlyDisplaySelectedItems = flag;
        return s;
    }

    // Each selected item replaced by the item with its key in items (a later one wins), or kept.
    QList<T> refreshedSelection(const QList<T>& items) const
    {
        if (selectedItems.isEmpty())
            return selectedItems;
        // Maps each key to a position in items, so the lookup stays fast for long lists and no
        // item is copied into the map.
        QHash<QString, qsizetype> byKey;
        for (qsizetype i = 0; i < items.size(); ++i)
            byKey.insert(itemKey(items[i]), i);
        QList<T> out;
        out.reserve(selectedItems.size());
        for (const auto& s : selectedItems) {
            const auto it = byKey.constFind(itemKey(s));
            // A selected item missing from items is kept, so a selection survives a search that
            // does not return it.
            out.append(it == byKey.cend() ? s : items[*it]);
        }
        return out;
    }

private:
    // The common part of both success paths; the callers still have to set itemsChanged and the
    // remaining paging fields of result.
    PaginatedSearchState succeeded(const QList<T>& merged, int total, const std::optional<QString>& text) const
    {
        PaginatedSearchState s = *this;
        s.status = PaginatedSearchStatus::success;
        s.errorMessage.clear();
        s.totalCount = total;
        s.onlyDisplaySelectedItems = false;
        // Gives selected items the newly loaded data, so actions on the selection do not work with
        // outdated copies.
        s.selectedItems = refreshedSelection(merged);
        if (text)
            s.searchText = *text;
        s.result.allItems = merged;
        s.result.totalCount = total;
        return s;
    }
};

} // namespace tallyra
