#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/async_status.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/infinite_pagination_search/cubit/pagination_search_cubit.h"
#include "widgets/table/painted_table_row.h"
#include "widgets/table/table.h"

class QVBoxLayout;

namespace tallyra {

class FocusNode;
class GlobalButton;
class GlobalTableHeaderWidget;
class GlobalTableRowWidget;
class GlobalTextFieldWidget;
struct ExcludeFocusState;

// The base of what a dialog opened from a page-by-page list completes with; changed makes the
// list read its current page again.
struct ListSearchPageLayoutModalResult {
    bool changed = false;
};

using ListSearchPageLayoutModalTask = QCoro::Task<std::optional<ListSearchPageLayoutModalResult>>;

// Which control takes the first focus of the page.
enum class ListSearchPageLayoutAutoFocus { search, tableRow };

template <class T>
struct ListSearchPageLayoutActions {
    // Opens the create dialog; its presence alone shows the create button and binds Ctrl+N.
    std::function<ListSearchPageLayoutModalTask(QWidget* context)> onCreate;
    // Opens an item.
    std::function<ListSearchPageLayoutModalTask(QWidget* context, const T& item)> onOpen;
};

struct ListSearchPageLayoutSearchOptions {
    bool showSearch = false;
    std::optional<QString> hintText;
    // The caller's handle for the search field.
    FocusNode* focusNode = nullptr;
    // Arrow Up in the search field moves focus up out of it.
    bool arrowUpLeaves = false;
    // Enter in the search field; without it Enter moves focus on.
    std::function<void(const QString&)> onSubmitted;
};

template <class T>
struct ListSearchPageLayoutRowOptions {
    std::function<QList<GlobalTableCell>(const T& item, bool focused)> cellsBuilder;
    // Painted rows: each row one widget that draws these cells; used instead of cellsBuilder.
    std::function<std::vector<GlobalPaintedTableCell>(const T& item, bool focused)> paintedCellsBuilder;
    std::function<std::optional<KeypressArgs>(QWidget* context, LayerLink* link, const T& item, int index,
                                              bool focused)>
        keypressArgsBuilder;
    // Activation; without it activation opens the item.
    std::function<void(const T& item)> onTap;
    std::function<std::optional<double>(const T& item)> rowHeightFor;
    // The row height the page size is computed with.
    std::optional<double> rowHeight;
};

// The key of the record a row stands for (its uid): once the list is read again, the row of the
// record that had the keys has them again, wherever it stands now. Every list gives one.
template <class T>
using ListSearchPageRecordKey = std::function<QString(const T& item)>;

// A page's own empty view for the present search.
struct ListSearchPageLayoutEmptyState {
    std::optional<QString> title;
    std::optional<QString> text{};
    char32_t icon = 0;
    std::optional<QString> actionLabel;
    std::function<void()> onAction;
};

// What the frame needs to know of the present search state, whatever the item and page types.
struct ListSearchPageViewState {
    AsyncStatus status = AsyncStatus::idle;
    std::optional<QString> error;
    int itemCount = 0;
    // The loaded page's number, none without a page.
    std::optional<qint64> pageNumber;
    QString query;
    bool hasMultiplePages = false;
    qint64 totalPageCount = 0;
    std::optional<qint64> previousPage;
    std::optional<qint64> nextPage;
};

struct ListSearchPageLayoutFrameOptions {
    bool autofocusFirstRow = false;
    FocusNode* firstRowFocusNode = nullptr;
    // The column header above the rows; the frame takes it over.
    GlobalTableHeaderWidget* tableHeader = nullptr;
    ListSearchPageLayoutSearchOptions searchOptions;
    // Left of the search field; the frame takes it over.
    QWidget* filterButton = nullptr;
    QMargins padding;
    std::optional<QColor> backgroundColor;
    std::optional<QString> emptyTitle;
    char32_t emptyIcon = 0;
    bool showErrorBanner = false;
};

// The frame of a page that shows one page of search results at a time, without its item types:
// the search row (filter button, search field, create button), the header, the rows of the
// current page with keyboard paging, the pager, the empty and error views, Ctrl+N, the page size
// measured from the room for rows, and where the focus goes after each load.
class ListSearchPageLayoutFrame : public QWidget {
    Q_OBJECT
public:
    ~ListSearchPageLayoutFrame() override;

    // The rows of a page for the available height: as many as fit, less one.
    static int pageSizeFor(std::optional<double> rowHeight, double availableHeight);

    GlobalTextFieldWidget* searchField() const { return m_searchField; }
    GlobalButton* createButton() const { return m_createButton; }
    QWidget* resultsArea() const { return m_resultsArea; }
    // The view shown in the results area now.
    QWidget* resultsContent() const { return m_content; }
    QList<GlobalTableRowWidget*> rows() const { return m_rows; }
    QWidget* pager() const { return m_pager; }
    QWidget* emptyView() const { return m_emptyView; }
    QWidget* errorView() const { return m_errorView; }
    QWidget* searchRow() const { return m_searchRow; }
    FocusNode* firstRowFocusNode() const { return m_firstRowNode; }
    FocusNode* emptyActionFocusNode() const { return m_emptyActionNode; }
    ListSearchPageLayoutAutoFocus autoFocusItem() const { return m_autoFocusItem; }
    bool autofocusFirstRowNow() const { return m_autofocusFirstRow; }
    std::optional<int> focusedRowIndex() const { return m_focusedRow; }
    // The delay of the focus requests that follow a load.
    static constexpr int kFocusDelayMs = 20;

protected:
    ListSearchPageLayoutFrame(ListSearchPageLayoutFrameOptions options, bool hasCreate, bool hasEmptyStateBuilder,
                              QWidget* parent);

    // Builds the view; the item side calls it once it is ready.
    void build(const ListSearchPageViewState& state);
    // A new state of the controller, with the one before.
    void onSearchState(const ListSearchPageViewState& previous, const ListSearchPageViewState& current,
                       bool resultChanged);

    virtual QList<GlobalTableCell> cellsAt(int index, bool focused) = 0;
    virtual bool paintsRows() const = 0;
    virtual std::vector<GlobalPaintedTableCell> paintedCellsAt(int index, bool focused) = 0;
    virtual std::optional<KeypressArgs> keypressArgsAt(LayerLink* link, int index, bool focused) = 0;
    virtual std::optional<double> rowHeightAt(int index) = 0;
    // The record key of the row; empty for none.
    virtual QString recordKeyAt(int index) = 0;
    virtual void activateRow(int index) = 0;
    virtual std::optional<double> rowHeightOption() const = 0;
    virtual std::optional<ListSearchPageLayoutEmptyState> emptyStateNow() = 0;
    // Opens the page's create dialog (only called when the page has one).
    virtual void openCreateDialog() = 0;
    virtual void setPageSize(int size) = 0;
    virtual void fetchNextPage() = 0;
    virtual void fetchPreviousPage() = 0;
    virtual void resetSearch() = 0;
    virtual void refreshCurrentPage() = 0;
    virtual void rememberResultAtExclusion() = 0;
    virtual bool resultDiffersFromExclusion() const = 0;
    virtual ListSearchPageViewState currentViewState() const = 0;

    // Runs a dialog's task and reads the current page again when it completes with changed.
    void runModal(ListSearchPageLayoutModalTask task);

    void showEvent(QShowEvent* event) override;

private:
    void buildSearchRow(QVBoxLayout* column, const ListSearchPageViewState& state);
    void showContent(const ListSearchPageViewState& state);
    QWidget* buildRowsView(const ListSearchPageViewState& state);
    QWidget* buildEmptyView(const ListSearchPageViewState& state);
    void onRowFocus(int index, bool focused);
    void onRowsGroupFocus(QWidget* now);
    void onExcludeFocusChanged(const ExcludeFocusState& state);
    void focusFirstRowLater();
    // The row of the record that had the keys, else the first row, when shown.
    bool focusKeysRowIfShown();
    void focusEmptyActionLater();
    void applyPendingFocus();

    ListSearchPageLayoutFrameOptions m_options;
    bool m_hasCreate;
    bool m_hasEmptyStateBuilder;
    bool m_built = false;
    FocusNode* m_searchNode = nullptr;
    FocusNode* m_actionButtonNode = nullptr;
    FocusNode* m_firstRowNode = nullptr;
    FocusNode* m_emptyActionNode = nullptr;
    QWidget* m_searchRow = nullptr;
    GlobalTextFieldWidget* m_searchField = nullptr;
    GlobalButton* m_createButton = nullptr;
    QWidget* m_resultsArea = nullptr;
    QPointer<QWidget> m_content;
    QWidget* m_rowsGroup = nullptr;
    QList<GlobalTableRowWidget*> m_rows;
    QWidget* m_pager = nullptr;
    QWidget* m_emptyView = nullptr;
    QWidget* m_errorView = nullptr;
    bool m_autofocusFirstRow = false;
    ListSearchPageLayoutAutoFocus m_autoFocusItem = ListSearchPageLayoutAutoFocus::search;
    std::optional<int> m_focusedRow;
    std::optional<int> m_rememberedRow;
    // The record of the row that had the keys last, for a list read again; empty for none.
    QString m_keysRecord;
    bool m_rowsGroupHasFocus = false;
    bool m_emptyActionAfterLoad = false;
    bool m_excluding = false;
    bool m_pendingFirstRowFocus = false;
    bool m_pendingEmptyActionFocus = false;
    TimerHandle m_firstRowFocusTimer;
    TimerHandle m_emptyActionFocusTimer;
};

template <class T, class R, class F>
struct ListSearchPageLayoutOptions {
    ListSearchPageLayoutFrameOptions frame;
    ListSearchPageLayoutActions<T> actions;
    ListSearchPageLayoutRowOptions<T> rowOptions;
    std::function<std::optional<ListSearchPageLayoutEmptyState>(const PaginationSearchState<T, R, F>& state)>
        emptyStateBuilder;
};

// The page-by-page list frame over a search controller C (a PaginationSearchCubit over T, R, F).
template <class T, class R, class F, class C>
class ListSearchPageLayoutWidget final : public ListSearchPageLayoutFrame {
public:
    using Options = ListSearchPageLayoutOptions<T, R, F>;
    using State = PaginationSearchState<T, R, F>;

    ListSearchPageLayoutWidget(std::shared_ptr<C> cubit, ListSearchPageRecordKey<T> recordKey, Options options,
                               QWidget* parent = nullptr)
        : ListSearchPageLayoutFrame(options.frame, bool(options.actions.onCreate), bool(options.emptyStateBuilder),
                                    parent),
          m_cubit(std::move(cubit)), m_recordKey(std::move(recordKey)), m_actions(std::move(options.actions)),
          m_rowOptions(std::move(options.rowOptions)), m_emptyStateBuilder(std::move(options.emptyStateBuilder)),
          m_current(m_cubit->state())
    {
        build(viewOf(m_current));
        connect(m_cubit.get(), &CubitBase::changed, this, [this] {
            State previous = std::exchange(m_current, m_cubit->state());
            onSearchState(viewOf(previous), viewOf(m_current), !(previous.itemList == m_current.itemList));
        });
    }

    const std::shared_ptr<C>& cubit() const { return m_cubit; }

    static ListSearchPageViewState viewOf(const State& s)
    {
        ListSearchPageViewState v;
        v.status = s.itemList.status;
        v.error = s.itemList.error;
        if (const R* page = s.page()) {
            v.itemCount = int(page->items.size());
            v.pageNumber = page->paging.pageNumber;
        }
        v.query = s.query;
        v.hasMultiplePages = s.hasMultipleResultPages();
        v.totalPageCount = s.totalPageCount();
        v.previousPage = s.prevPageNumber();
        v.nextPage = s.nextPageNumber();
        return v;
    }

protected:
    QList<GlobalTableCell> cellsAt(int index, bool focused) override
    {
        const T* item = itemAt(index);
        return item && m_rowOptions.cellsBuilder ? m_rowOptions.cellsBuilder(*item, focused) : QList<GlobalTableCell>();
    }
    bool paintsRows() const override { return bool(m_rowOptions.paintedCellsBuilder); }
    std::vector<GlobalPaintedTableCell> paintedCellsAt(int index, bool focused) override
    {
        const T* item = itemAt(index);
        return item && m_rowOptions.paintedCellsBuilder ? m_rowOptions.paintedCellsBuilder(*item, focused)
                                                        : std::vector<GlobalPaintedTableCell>();
    }
    std::optional<KeypressArgs> keypressArgsAt(LayerLink* link, int index, bool focused) override
    {
        const T* item = itemAt(index);
        if (!item || !m_rowOptions.keypressArgsBuilder)
            return std::nullopt;
        return m_rowOptions.keypressArgsBuilder(this, link, *item, index, focused);
    }
    QString recordKeyAt(int index) override
    {
        const T* item = itemAt(index);
        return item && m_recordKey ? m_recordKey(*item) : QString();
    }
    std::optional<double> rowHeightAt(int index) override
    {
        const T* item = itemAt(index);
        return item && m_rowOptions.rowHeightFor ? m_rowOptions.rowHeightFor(*item) : std::nullopt;
    }
    void activateRow(int index) override
    {
        const T* item = itemAt(index);
        if (!item)
            return;
        const T copy = *item;
        if (m_rowOptions.onTap) {
            auto tap = m_rowOptions.onTap;
            tap(copy);
        } else if (m_actions.onOpen) {
            auto task = m_actions.onOpen(this, copy);
            runModal(std::move(task));
        }
    }
    std::optional<double> rowHeightOption() const override { return m_rowOptions.rowHeight; }
    std::optional<ListSearchPageLayoutEmptyState> emptyStateNow() override
    {
        return m_emptyStateBuilder ? m_emptyStateBuilder(m_current) : std::nullopt;
    }
    void openCreateDialog() override
    {
        if (!m_actions.onCreate)
            return;
        auto task = m_actions.onCreate(this);
        runModal(std::move(task));
    }
    void setPageSize(int size) override { spawn(m_cubit->onSetPageSize(size)); }
    void fetchNextPage() override { spawn(m_cubit->onFetchNextPage()); }
    void fetchPreviousPage() override { spawn(m_cubit->onFetchPreviousPage()); }
    void resetSearch() override { spawn(m_cubit->onResetSearch()); }
    void refreshCurrentPage() override { spawn(m_cubit->onRefreshCurrentPage()); }
    void rememberResultAtExclusion() override
    {
        const R* page = m_current.page();
        m_atExclusion = page ? std::optional<R>(*page) : std::nullopt;
    }
    bool resultDiffersFromExclusion() const override
    {
        const R* page = m_current.page();
        const std::optional<R> now = page ? std::optional<R>(*page) : std::nullopt;
        return !(now == m_atExclusion);
    }
    ListSearchPageViewState currentViewState() const override { return viewOf(m_current); }

private:
    const T* itemAt(int index) const
    {
        const R* page = m_current.page();
        if (!page || index < 0 || index >= page->items.size())
            return nullptr;
        return &page->items.at(index);
    }

    std::shared_ptr<C> m_cubit;
    ListSearchPageRecordKey<T> m_recordKey;
    ListSearchPageLayoutActions<T> m_actions;
    ListSearchPageLayoutRowOptions<T> m_rowOptions;
    std::function<std::optional<ListSearchPageLayoutEmptyState>(const State&)> m_emptyStateBuilder;
    State m_current;
    std::optional<R> m_atExclusion;
};

} // namespace tallyra
