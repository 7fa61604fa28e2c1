#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "core/keyboard/focus_moves.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/cubit.h"
#include "core/state/spawn.h"
#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/infinite_pagination_search/models/paging_state.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"

class QAbstractButton;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tallyra {

class ClockTween;
class FocusNode;
class GlobalCallbackShortcuts;
class GlobalShortcutHintTextWidget;
class GlobalTouchSwitchWidget;
class RichTextView;

// What the list's frame reads of the search state, whatever its item and filter types.
struct InfinitePaginationListViewState {
    PaginatedSearchStatus status = PaginatedSearchStatus::initial;
    QString errorMessage;
    int totalCount = 0;
    int pageNumber = 1;
    bool hasAnyItems = false;
    bool hasSelectedItems = false;
    int selectedItemsCount = 0;
    bool onlyDisplaySelectedItems = false;
    bool isAllItemsSelected = false;
    int activeFilterCount = 0;
    bool anyFilterShown = false;
    QString searchText;
    bool operator==(const InfinitePaginationListViewState&) const = default;
};

// What the rows' area shows below the loaded rows (or in place of them).
enum class InfinitePaginationListSlot {
    none,
    firstPageProgress,
    empty,
    firstPageError,
    nextPageProgress,
    nextPageError
};

struct InfinitePaginationListFrameOptions {
    std::optional<QString> noResultsText;
    bool searchOnInit = false;
    InfinitePaginationSearchData searchData;
    bool autofocus = false;
    // The word after the count of the found line, by the count; none: no found line.
    std::function<QString(int count)> foundItemsLabel;
    bool hasActions = false;
    bool hasSelection = false;
    bool disableSelectAll = false;
    bool hasSelectionActions = false;
    bool hasSelectionShortcuts = false;
    bool hasItemsHeader = false;
    QList<GlobalShortcutHintTextWidget*> itemShortcutHints;
};

// The paged list without its item types: top row, selection toolbar, list header, found line,
// the rows fetched page by page as they scroll into view, footer and hints line, the keys and
// where Arrow Up goes. The item side (InfinitePaginationListView) builds rows and talks to the
// search controller.
class InfinitePaginationListFrame : public QWidget {
    Q_OBJECT
public:
    ~InfinitePaginationListFrame() override;

    // The nearest list view at or above context; throws std::logic_error when there is none.
    static InfinitePaginationListFrame* of(QWidget* context);
    // Reloads with the current text and filter, keeping the selection.
    virtual void refreshResults() = 0;

    InfinitePaginationListSearchAndFilterWidget* searchRow() const { return m_searchRow; }
    // The toolbar while items are selected, null before it was first needed.
    QWidget* selectionToolbar() const { return m_toolbar; }
    bool isSelectionToolbarShown() const { return m_toolbarShown; }
    double selectionToolbarOpacity() const;
    GlobalTouchSwitchWidget* showMarkedSwitch() const { return m_switch; }
    QWidget* listHeader() const { return m_listHeader; }
    RichTextView* foundLine() const { return m_foundLine; }
    QWidget* itemsHeader() const { return m_itemsHeader; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The rows shown now, from the top.
    QList<QWidget*> rowWidgets() const { return m_rows; }
    InfinitePaginationListSlot slot() const { return m_slot; }
    QWidget* slotView() const { return m_slotView; }
    // The view of the body now: empty text, working indicator or the list.
    QWidget* bodyView() const;
    QWidget* hintsLine() const { return m_hintsLine; }
    bool itemsHaveFocus() const { return m_itemsHaveFocus; }
    const ShortcutBindings& bindings() const;
    FocusNode* searchFocusNode() const { return m_searchNode; }

    // A later binding of the same keys replaces an earlier one.
    static ShortcutBindings mergeBindings(const QList<ShortcutBindings>& groups);
    // Which view goes below the rows for the state.
    static InfinitePaginationListSlot slotFor(const InfinitePaginationListViewState& state, int rowCount,
                                              bool pagesLoaded, bool loading, bool pagingError);

protected:
    InfinitePaginationListFrame(InfinitePaginationListFrameOptions options, QWidget* parent);

    // Builds the view once the item side is ready.
    void build(const InfinitePaginationListViewState& state);
    // A published state: the frame updates what depends on it. rowsReplaced: the rows shown are
    // others now; appendedFrom: rows were added from that index on; otherwise the selection of
    // single rows may have changed.
    void onViewState(const InfinitePaginationListViewState& state, bool rowsReplaced, std::optional<int> appendedFrom);

    // Item side.
    virtual int rowCount() const = 0;
    virtual QWidget* makeRow(int index) = 0;
    virtual bool isRowSelected(int index) const = 0;
    virtual bool pagesLoaded() const = 0;
    virtual bool pageLoading() const = 0;
    virtual bool pagingHasError() const = 0;
    virtual bool pagingHasNextPage() const = 0;
    virtual QWidget* makeItemsHeader() = 0;
    virtual QWidget* makeListHeader() = 0;
    virtual QWidget* makeFooter() = 0;
    virtual QList<QWidget*> makeActions() = 0;
    virtual QList<QWidget*> makeSelectionActions() = 0;
    virtual ShortcutBindings featureShortcuts() = 0;
    virtual ShortcutBindings selectionShortcuts() = 0;
    virtual void searchInputChanged(const QString& text) = 0;
    virtual void searchCleared() = 0;
    virtual void searchCanceled() = 0;
    virtual void toggleAllItems() = 0;
    virtual void toggleOnlyMarked() = 0;
    // Asks for the next page when the controller allows it.
    virtual void askNextPage() = 0;
    // Asks for the page that failed again.
    virtual void retryPage() = 0;

    const InfinitePaginationListViewState& viewState() const { return m_state; }

private:
    void buildTopRow(QVBoxLayout* column);
    void buildBody(QVBoxLayout* column);
    void updateBody();
    void rebuildRows();
    void appendRows(int from);
    void giveBackAwaitedFocus();
    void refreshRowSelections();
    QWidget* wrapRow(int index);
    void updateSlot();
    QWidget* makeSlotView(InfinitePaginationListSlot slot);
    void updateItemsHeader();
    void updateToolbar();
    void showToolbar(bool shown);
    void rebuildToolbarActions();
    void updateActions();
    void updateFoundLine();
    void updateBindings();
    void updateHints();
    void scheduleNextPageCheck();
    void checkNextPage();
    void onFocusChanged(QWidget* now);
    void focusFromFirstRow();
    void focusAboveListHeader();
    bool focusToolbar();

    InfinitePaginationListFrameOptions m_options;
    InfinitePaginationListViewState m_state;
    bool m_built = false;
    FocusNode* m_searchNode = nullptr;
    QString m_ownText;
    GlobalCallbackShortcuts* m_shortcuts = nullptr;
    InfinitePaginationListSearchAndFilterWidget* m_searchRow = nullptr;
    QWidget* m_actionsBox = nullptr;
    QHBoxLayout* m_actionsLayout = nullptr;
    QVBoxLayout* m_toolbarSlot = nullptr;
    QWidget* m_toolbar = nullptr;
    QHBoxLayout* m_toolbarActions = nullptr;
    GlobalTouchSwitchWidget* m_switch = nullptr;
    RichTextView* m_switchLabel = nullptr;
    QGraphicsOpacityEffect* m_toolbarEffect = nullptr;
    ClockTween* m_toolbarFade = nullptr;
    bool m_toolbarShown = false;
    QWidget* m_listHeader = nullptr;
    RichTextView* m_foundLine = nullptr;
    QWidget* m_initialView = nullptr;
    QWidget* m_workingView = nullptr;
    QWidget* m_listView = nullptr;
    QVBoxLayout* m_itemsHeaderSlot = nullptr;
    QWidget* m_itemsHeader = nullptr;
    bool m_itemsHeaderAllSelected = false;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rowsContent = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    static constexpr int kRowsPerChunk = 30;
    QList<QWidget*> m_chunks;
    QList<QWidget*> m_rows;
    QList<bool> m_rowSelected;
    InfinitePaginationListSlot m_slot = InfinitePaginationListSlot::none;
    QWidget* m_slotView = nullptr;
    QWidget* m_hintsLine = nullptr;
    bool m_itemsHaveFocus = false;
    // The control of the record whose row a reading took away while it had the keys, and the
    // search text then: that row has them back once the rows come, unless the user moved on.
    FocusTrail m_awaitedFocus;
    QString m_awaitedSearchText;
    bool m_checkPending = false;
};

// The list behind every search page and search dialog, bound to one paged search controller C
// (an InfinitePaginationSearchCubit over T, R and F). The view never closes the controller.
template <class T, class R, class F, class C>
class InfinitePaginationListView final : public InfinitePaginationListFrame {
public:
    using State = PaginatedSearchState<T, F>;

    struct Options {
        std::optional<QString> noResultsText;
        std::function<std::shared_ptr<C>(QWidget* context)> createCubit;
        std::optional<InfinitePaginationListViewActions<C, State>> actions;
        bool searchOnInit = false;
        std::optional<InfinitePaginationItemSelectionData<T, F, R, C>> itemSelectionData;
        InfinitePaginationSearchData searchData;
        InfinitePaginationItemData<T> itemData;
        std::function<ShortcutBindings(QWidget* context)> shortcuts;
        bool autofocus = false;
        std::function<QString(int count)> foundItemsLabel;
        std::function<QWidget*(QWidget* context, C& cubit)> listHeaderBuilder;
        std::function<QWidget*(QWidget* context, C& cubit)> footerBuilder;
    };

    explicit InfinitePaginationListView(Options options, QWidget* parent = nullptr)
        : InfinitePaginationListFrame(frameOptions(options), parent), m_o(std::move(options)),
          m_paging([](const QString& text) { showPagingError(text); })
    {
        m_cubit = m_o.createCubit(this);
        m_current = m_cubit->state();
        rememberSelection();
        build(viewOf(m_current));
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { onPublished(); });
        DefaultPagingController<T, F>::start(*m_cubit, m_o.searchOnInit);
    }

    const std::shared_ptr<C>& cubit() const { return m_cubit; }
    const PagingState<T>& pagingState() const { return m_paging.value(); }

    void refreshResults() override { spawn(m_cubit->onRefreshResults(false)); }

    static InfinitePaginationListViewState viewOf(const State& s)
    {
        InfinitePaginationListViewState v;
        v.status = s.status;
        v.errorMessage = s.errorMessage;
        v.totalCount = s.totalCount;
        v.pageNumber = s.pageNumber;
        v.hasAnyItems = !s.result.allItems.isEmpty();
        v.hasSelectedItems = s.hasSelectedItems();
        v.selectedItemsCount = s.selectedItemsCount();
        v.onlyDisplaySelectedItems = s.onlyDisplaySelectedItems;
        v.isAllItemsSelected = s.isAllItemsSelected();
        v.activeFilterCount = s.filter.activeCount();
        v.anyFilterShown = s.filter.isAnyShown();
        v.searchText = s.searchText;
        return v;
    }

protected:
    int rowCount() const override { return int(m_shown.size()); }
    QWidget* makeRow(int index) override
    {
        InfinitePaginationItemBuilderData<T> data;
        data.item = m_shown.at(index);
        data.index = index;
        data.isSelected = isRowSelected(index);
        std::weak_ptr<C> weak = m_cubit;
        data.onRefreshResults = [weak](bool clear) {
            if (auto c = weak.lock())
                spawn(c->onRefreshResults(clear));
        };
        QWidget* row = m_o.itemData.itemBuilder(this, data);
        markFocusRecord(row, m_current.itemKey(m_shown.at(index)));
        return row;
    }
    bool isRowSelected(int index) const override
    {
        return index >= 0 && index < m_shown.size() && m_selectedKeys.contains(m_current.itemKey(m_shown.at(index)));
    }
    bool pagesLoaded() const override { return m_paging.value().pages.has_value(); }
    bool pageLoading() const override { return m_paging.value().isLoading; }
    bool pagingHasError() const override { return m_paging.value().error.has_value(); }
    bool pagingHasNextPage() const override { return m_paging.value().hasNextPage; }
    QWidget* makeItemsHeader() override
    {
        if (!m_o.itemData.itemsHeaderBuilder)
            return nullptr;
        std::weak_ptr<C> weak = m_cubit;
        return m_o.itemData.itemsHeaderBuilder(this, m_current.isAllItemsSelected(), [weak] {
            if (auto c = weak.lock())
                c->onAllItemsSelectionToggled();
        });
    }
    QWidget* makeListHeader() override
    {
        return m_o.listHeaderBuilder ? m_o.listHeaderBuilder(this, *m_cubit) : nullptr;
    }
    QWidget* makeFooter() override { return m_o.footerBuilder ? m_o.footerBuilder(this, *m_cubit) : nullptr; }
    QList<QWidget*> makeActions() override
    {
        return m_o.actions && m_o.actions->builder ? m_o.actions->builder(this, m_current) : QList<QWidget*>{};
    }
    QList<QWidget*> makeSelectionActions() override
    {
        if (!m_o.itemSelectionData || !m_o.itemSelectionData->selectionActionsBuilder)
            return {};
        return m_o.itemSelectionData->selectionActionsBuilder(this, {m_cubit, m_current});
    }
    ShortcutBindings featureShortcuts() override { return m_o.shortcuts ? m_o.shortcuts(this) : ShortcutBindings{}; }
    ShortcutBindings selectionShortcuts() override
    {
        if (!m_o.itemSelectionData || !m_o.itemSelectionData->selectionShortcutsBuilder)
            return {};
        return m_o.itemSelectionData->selectionShortcutsBuilder(this, *m_cubit, m_current);
    }
    void searchInputChanged(const QString& text) override
    {
        m_cubit->onSearchInputChanged(text, m_o.searchData.requiresSearchText);
    }
    void searchCleared() override
    {
        if (m_o.searchData.requiresSearchText)
            m_cubit->onSearchCleared();
        else
            m_cubit->onQueryChanged(QString());
    }
    void searchCanceled() override { m_cubit->onSearchCanceled(); }
    void toggleAllItems() override { m_cubit->onAllItemsSelectionToggled(); }
    void toggleOnlyMarked() override { m_cubit->onToggleOnlyDisplaySelectedItems(); }
    void askNextPage() override
    {
        const State& s = m_cubit->state();
        const int next = s.result.nextPageNumber;
        if (s.canSearchNextResultsPage(next))
            spawn(m_cubit->onFetchPage(next));
    }
    void retryPage() override { spawn(m_cubit->onFetchPage(m_cubit->state().pageNumber)); }

private:
    static void showPagingError(const QString& text);

    static InfinitePaginationListFrameOptions frameOptions(Options& o)
    {
        InfinitePaginationListFrameOptions f;
        f.noResultsText = o.noResultsText;
        f.searchOnInit = o.searchOnInit;
        f.searchData = o.searchData;
        f.autofocus = o.autofocus;
        f.foundItemsLabel = o.foundItemsLabel;
        f.hasActions = o.actions.has_value() && bool(o.actions->builder);
        f.hasSelection = o.itemSelectionData.has_value();
        f.disableSelectAll = f.hasSelection && o.itemSelectionData->disableSelectAll;
        f.hasSelectionActions = f.hasSelection && bool(o.itemSelectionData->selectionActionsBuilder);
        f.hasSelectionShortcuts = f.hasSelection && bool(o.itemSelectionData->selectionShortcutsBuilder);
        f.hasItemsHeader = bool(o.itemData.itemsHeaderBuilder);
        f.itemShortcutHints = o.itemData.itemShortcutHints.value_or(QList<GlobalShortcutHintTextWidget*>{});
        o.itemData.itemShortcutHints.reset();
        return f;
    }

    void rememberSelection()
    {
        m_selectedKeys.clear();
        for (const auto& item : m_current.selectedItems)
            m_selectedKeys.insert(m_current.itemKey(item));
    }

    // The rows of the mode: the marked items alone after a success, else the loaded pages.
    QList<T> shownItems() const
    {
        if (m_current.status == PaginatedSearchStatus::success && m_current.onlyDisplaySelectedItems)
            return m_current.selectedItems;
        return m_paging.value().items();
    }

    void onPublished()
    {
        const State previous = std::exchange(m_current, m_cubit->state());
        m_paging.onSearchState(previous, m_current);
        rememberSelection();
        const bool wasMarkedOnly = m_markedOnly;
        m_markedOnly = m_current.status == PaginatedSearchStatus::success && m_current.onlyDisplaySelectedItems;
        QList<T> next = shownItems();
        const qsizetype before = m_shown.size();
        bool replaced = true;
        std::optional<int> appendedFrom;
        if (wasMarkedOnly == m_markedOnly && next.size() >= before) {
            bool samePrefix = true;
            for (qsizetype i = 0; i < before && samePrefix; ++i)
                samePrefix =
                    m_current.itemKey(next.at(i)) == m_current.itemKey(m_shown.at(i)) && next.at(i) == m_shown.at(i);
            if (samePrefix) {
                replaced = false;
                if (next.size() > before)
                    appendedFrom = int(before);
            }
        }
        m_shown = std::move(next);
        onViewState(viewOf(m_current), replaced, appendedFrom);
    }

    Options m_o;
    std::shared_ptr<C> m_cubit;
    State m_current;
    DefaultPagingController<T, F> m_paging;
    QList<T> m_shown;
    QSet<QString> m_selectedKeys;
    bool m_markedOnly = false;
};

// The error banner of a failed page (kept out of the template's header).
void showInfinitePaginationError(const QString& text);

template <class T, class R, class F, class C>
void InfinitePaginationListView<T, R, F, C>::showPagingError(const QString& text)
{
    showInfinitePaginationError(text);
}

} // namespace tallyra
