#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "features/infinite_pagination_search/models/paginated_search_state.h"

class QWidget;

namespace tallyra {

class GlobalShortcutHintTextWidget;

// What the row builder gets for one row.
template <class T>
struct InfinitePaginationItemBuilderData {
    T item;
    // The row's place, from 0, in the list shown.
    int index = 0;
    bool isSelected = false;
    // Reloads the list; with true the selection is cleared first.
    std::function<void(bool clearSelectedItems)> onRefreshResults;

    // The same row data for another item.
    template <class U>
    InfinitePaginationItemBuilderData<U> copyWith(U other) const
    {
        return {std::move(other), index, isSelected, onRefreshResults};
    }
};

// The row builder, header row builder and row hints of a paged list.
template <class T>
struct InfinitePaginationItemData {
    // The header row above the rows: (context, all selected, toggle all).
    std::function<QWidget*(QWidget* context, bool allSelected, std::function<void()> toggleAll)> itemsHeaderBuilder;
    std::function<QWidget*(QWidget* context, const InfinitePaginationItemBuilderData<T>& data)> itemBuilder;
    // Taken over by the list view.
    std::optional<QList<GlobalShortcutHintTextWidget*>> itemShortcutHints;
};

// An extra column of a search list.
template <class T>
struct InfinitePaginationSearchColumn {
    std::optional<QString> title;
    ListColumnConfig columnConfig;
    std::function<QWidget*(QWidget* context, const InfinitePaginationItemBuilderData<T>& data)> cellBuilder;

    // The title (empty without one) in the column's cell.
    QWidget* toHeaderColumnWidget() const;
    QWidget* toBodyColumnWidget(QWidget* context, const InfinitePaginationItemBuilderData<T>& data) const
    {
        return columnConfig.toBodyColumnWidget(cellBuilder(context, data));
    }
};

// The title of a header cell as a plain label.
QWidget* infinitePaginationHeaderTitle(const QString& title);

template <class T>
QWidget* InfinitePaginationSearchColumn<T>::toHeaderColumnWidget() const
{
    return columnConfig.toBodyColumnWidget(infinitePaginationHeaderTitle(title.value_or(QString())));
}

// What the selection toolbar's actions are built from.
template <class T, class F, class R, class C>
struct InfinitePaginationActionBuilderData {
    std::shared_ptr<C> cubit;
    PaginatedSearchState<T, F> state;
};

// Multi-selection of a paged list.
template <class T, class F, class R, class C>
struct InfinitePaginationItemSelectionData {
    // No select-all: neither Ctrl+A nor its hint.
    bool disableSelectAll = false;
    // The toolbar's buttons while items are selected; without it there is no toolbar.
    std::function<QList<QWidget*>(QWidget* context, const InfinitePaginationActionBuilderData<T, F, R, C>& data)>
        selectionActionsBuilder;
    // Extra shortcuts while the toolbar shows.
    std::function<ShortcutBindings(QWidget* context, C& cubit, const PaginatedSearchState<T, F>& state)>
        selectionShortcutsBuilder;
};

// The action buttons at the right end of the top row, built anew with every state.
template <class C, class S>
struct InfinitePaginationListViewActions {
    std::function<QList<QWidget*>(QWidget* context, const S& state)> builder;
};

} // namespace tallyra
