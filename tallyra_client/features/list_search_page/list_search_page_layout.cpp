/*
 * Lays out a search page as a search row, a table header and a measured results area, and swaps
 * that area's content when the search's status or result changes. build runs once and shows the
 * first state; after that onSearchState compares the old and new state, updates the focus flags
 * and then calls showContent, which replaces the old content with a spinner, an error, the rows or
 * an empty view. The area's height sets the page size. Focus moves are delayed, and one whose
 * target is not on screen yet stays pending until showContent or showEvent can carry it out.
 */
#include "features/list_search_page/list_search_page_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/shortcuts.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "features/exclude_focus/exclude_focus.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"
#include "widgets/transitions.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The page's surface: its background colour, when it has one.
class PageSurface : public QWidget {
public:
    explicit PageSurface(std::optional<QColor> background) : m_background(std::move(background)) {}

protected:
    // Without a colour nothing is painted, so whatever lies beneath shows through.
    void paintEvent(QPaintEvent*) override
    {
        if (!m_background)
            return;
        QPainter p(this);
        p.fillRect(rect(), *m_background);
    }

private:
    std::optional<QColor> m_background;
};

// Content of the results area takes the room it is given and never asks for more, so the
// measured height stays the room for rows.
QWidget* fitted(QWidget* view)
{
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return view;
}

// The equal stretches above and below keep the view in the vertical middle of whatever height the
// box gets.
QWidget* centred(QWidget* view, std::optional<int> width = std::nullopt)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    // A view of a fixed width sits in the middle; any other takes the width and centres itself.
    if (width) {
        view->setFixedWidth(*width);
        layout->addWidget(view, 0, Qt::AlignHCenter);
    } else {
        layout->addWidget(view);
    }
    layout->addStretch(1);
    return box;
}

// Focus for the handle's control when it is on screen and can take it.
bool focusIfShown(FocusNode* node)
{
    // The handle has no widget when its control is not part of the current content, because
    // showContent detaches it; the caller then gets false and may keep the request pending.
    QWidget* w = node->widget();
    if (!w || !canTakeKeyboardFocus(w))
        return false;
    FocusNodeX::requestFocus(w);
    return true;
}

} // namespace

// Asks for one row fewer than fits. With rows of 48 and 500 of room, 500 / 48 rounds down to 10,
// which gives 9; with 90 of room the sum is 0 and is raised to 1. A height of zero or less returns
// 1 before the division.
int ListSearchPageLayoutFrame::pageSizeFor(std::optional<double> rowHeight, double availableHeight)
{
    const double height = rowHeight.value_or(48 * AppSizesScaler::instance().factor());
    if (height <= 0)
        return 1;
    // Less than two rows of room still shows one row rather than asking for none.
    return std::max(1, int(std::floor(availableHeight / height)) - 1);
}

ListSearchPageLayoutFrame::ListSearchPageLayoutFrame(ListSearchPageLayoutFrameOptions options, bool hasCreate,
                                                     bool hasEmptyStateBuilder, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_hasCreate(hasCreate),
      m_hasEmptyStateBuilder(hasEmptyStateBuilder)
{
    // A handle passed in by the caller is used as it is; one made here is a child of the frame and
    // goes with it.
    m_searchNode = m_options.searchOptions.focusNode ? m_options.searchOptions.focusNode : new FocusNode(this);
    m_actionButtonNode = new FocusNode(this);
    m_firstRowNode = m_options.firstRowFocusNode ? m_options.firstRowFocusNode : new FocusNode(this);
    m_emptyActionNode = new FocusNode(this);
    const bool showSearch = m_options.searchOptions.showSearch;
    m_autoFocusItem = showSearch ? ListSearchPageLayoutAutoFocus::search : ListSearchPageLayoutAutoFocus::tableRow;
    // With a search field shown, the first page must not pull the focus out of it, so this starts
    // false whatever the option says. onSearchState turns it on when the first page of rows
    // arrives.
    m_autofocusFirstRow = showSearch ? false : m_options.autofocusFirstRow;
}

// Child widgets are deleted in the base destructor, after this class's members are gone. Deleting
// a focused child can emit focusChanged, and the handler would then read destroyed members.
ListSearchPageLayoutFrame::~ListSearchPageLayoutFrame()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void ListSearchPageLayoutFrame::build(const ListSearchPageViewState& state)
{
    // A second call does nothing, so the layouts and connections are made once.
    if (m_built)
        return;
    m_built = true;
    auto* surface = new PageSurface(m_options.backgroundColor);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(m_options.padding);
    column->setSpacing(0);
    buildSearchRow(column, state);
    if (m_options.tableHeader)
        column->addWidget(m_options.tableHeader);

    m_resultsArea = new QWidget;
    m_resultsArea->setObjectName(QStringLiteral("listResultsArea"));
    auto* area = new QVBoxLayout(m_resultsArea);
    area->setContentsMargins(0, 0, 0, 0);
    // Each reported size is turned into a page size, so resizing the window can change how many
    // rows are asked for.
    auto* measured = new GlobalWidgetSizeCallback(
        [this](QSize size) { setPageSize(pageSizeFor(rowHeightOption(), size.height())); }, m_resultsArea);
    measured->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_resultsArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column->addWidget(measured, 1);

    ShortcutBindings bindings;
    if (m_hasCreate)
        bindings.append(ShortcutsHelper::defined().createNew.activator().bind([this] { openCreateDialog(); }));
    auto* shortcuts = new GlobalCallbackShortcuts(std::move(bindings), surface);
    auto* listener =
        new ExcludeFocusListener([this](const ExcludeFocusState& s) { onExcludeFocusChanged(s); }, shortcuts);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(listener);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onRowsGroupFocus(now); });
    // The first state is shown here because onSearchState acts only on changes. The results area
    // must exist by now, since showContent adds to its layout.
    showContent(state);
}

void ListSearchPageLayoutFrame::buildSearchRow(QVBoxLayout* column, const ListSearchPageViewState& state)
{
    const ListSearchPageLayoutSearchOptions& s = m_options.searchOptions;
    // The row is needed for either the field or the create button. With neither, the filter button
    // is still given a parent, so it is deleted with the frame, and hidden so that it does not
    // float over the page.
    if (!s.showSearch && !m_hasCreate) {
        // No search row: the filter button has no place.
        if (m_options.filterButton) {
            m_options.filterButton->setParent(this);
            m_options.filterButton->hide();
        }
        return;
    }
    m_searchRow = new QWidget;
    m_searchRow->setObjectName(QStringLiteral("listSearchRow"));
    auto* row = new QHBoxLayout(m_searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (m_options.filterButton) {
        row->addWidget(m_options.filterButton);
        row->addSpacing(20);
    }

    GlobalTextFieldOptions o;
    o.initialText = state.query;
    o.hint = s.hintText.value_or(QString());
    o.autofocus = m_autoFocusItem == ListSearchPageLayoutAutoFocus::search && s.showSearch;
    o.leftTraversal = m_options.filterButton != nullptr;
    o.rightTraversal = m_hasCreate;
    o.upTraversal = s.arrowUpLeaves;
    auto submitted = s.onSubmitted;
    // Without a handler from the caller, submitting hands the focus on from the editor instead.
    o.onSubmitted = [this, submitted](const QString& text) {
        if (submitted) {
            submitted(text);
            return;
        }
        if (m_searchField)
            moveFocusInOrder(m_searchField->editor(), true);
    };
    // Built even when the search is hidden and only the create button needs the row; the
    // visibility wrapper below decides whether it shows.
    m_searchField = new GlobalTextFieldWidget(std::move(o));
    // Attached to the inner editor, so that a focus request on the handle, such as Up from the
    // first row, lands where text is typed.
    m_searchNode->attach(m_searchField->editor());
    KeyboardHandlerOptions keys;
    keys.onArrowDown = [this] {
        // The key counts as handled even when no widget has the focus, so it goes no further.
        if (QWidget* from = QApplication::focusWidget())
            moveFocusInDirection(from, FocusDirection::down);
        return KeyResult::handled;
    };
    auto* handler = new GlobalKeyboardHandlerWidget(std::move(keys), m_searchField);
    row->addWidget(new GlobalVisibilityWidget(s.showSearch, handler), 1);

    if (m_hasCreate) {
        row->addSpacing(20);
        ButtonOptions b;
        b.focusNode = m_actionButtonNode;
        m_createButton = GlobalButtonPrimary::createNew(
            AppLocalizations::current().createNew(), [this] { openCreateDialog(); }, b);
        row->addWidget(m_createButton);
    }
    column->addWidget(m_searchRow);
    column->addSpacing(20);
}

void ListSearchPageLayoutFrame::runModal(ListSearchPageLayoutModalTask task)
{
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would live in the closure, which is gone once runModal returns. The QPointer
    // turns null if the frame is deleted while the dialog is open.
    auto watch = [](ListSearchPageLayoutModalTask modal,
                    QPointer<ListSearchPageLayoutFrame> self) -> QCoro::Task<void> {
        const std::optional<ListSearchPageLayoutModalResult> result = co_await std::move(modal);
        // A dialog that ends with no result, or with one not marked as changed, leaves the page as
        // it is.
        if (self && result && result->changed)
            self->refreshCurrentPage();
    };
    auto running = watch(std::move(task), QPointer<ListSearchPageLayoutFrame>(this));
    spawn(std::move(running), QStringLiteral("ListSearchPageLayout"));
}

void ListSearchPageLayoutFrame::showContent(const ListSearchPageViewState& state)
{
    // Deleted later rather than at once, because a control inside the old content, such as the
    // retry button or the pager, may have set off this change and still be running its handler.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // The handles follow the controls of the new content.
    m_firstRowNode->attach(nullptr);
    m_emptyActionNode->attach(nullptr);
    // Cleared before the new content is built, since the old widgets live on until the event loop
    // deletes them and must not be reached through these members.
    m_rows.clear();
    m_rowsGroup = nullptr;
    m_pager = nullptr;
    m_emptyView = nullptr;
    m_errorView = nullptr;
    m_rowsGroupHasFocus = false;

    QWidget* view = nullptr;
    switch (state.status) {
    // A search that has not started looks the same as one that is loading.
    case AsyncStatus::idle:
    case AsyncStatus::inProgress: {
        constexpr int indicatorSize = 50;
        auto* indicator = new GlobalWorkingIndicatorWidget(indicatorSize);
        indicator->setObjectName(QStringLiteral("listLoading"));
        view = centred(indicator, indicatorSize);
        break;
    }
    case AsyncStatus::error: {
        auto* error = GlobalErrorWidget::retry([this] { refreshCurrentPage(); },
                                               AppLocalizations::current().somethingWentWrong(), true, state.error);
        m_errorView = error;
        view = centred(error);
        break;
    }
    case AsyncStatus::complete:
        view = state.itemCount > 0 ? buildRowsView(state) : buildEmptyView(state);
        break;
    }
    m_content = fitted(view);
    m_resultsArea->layout()->addWidget(view);
    // Shown at once so that the pending focus below can find its target on screen. While the area
    // itself is hidden, showEvent tries again later.
    if (m_resultsArea->isVisible())
        view->show();
    applyPendingFocus();
}

QWidget* ListSearchPageLayoutFrame::buildRowsView(const ListSearchPageViewState& state)
{
    // Built in its place from the outside in: a widget that joins a parent works out its styles
    // again, with everything inside it, so the rows join last and are styled once each.
    auto* view = new QWidget(m_resultsArea);
    view->setObjectName(QStringLiteral("listRowsView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_rowsGroup = new QWidget;
    auto* rows = new QVBoxLayout(m_rowsGroup);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const bool showSearch = m_options.searchOptions.showSearch;
    KeyboardHandlerOptions keys;
    // Left and Right turn pages from any row and always count as handled. Up and Down are taken
    // only at the edges: Up on row 0 goes to the search field if it is shown, and Down on the last
    // row, index 8 of 9, fetches the next page. Elsewhere they are passed on as ignored.
    keys.onArrowLeft = [this] {
        fetchPreviousPage();
        return KeyResult::handled;
    };
    keys.onArrowRight = [this] {
        fetchNextPage();
        return KeyResult::handled;
    };
    keys.onArrowUp = [this, showSearch] {
        if (m_focusedRow && *m_focusedRow == 0 && showSearch) {
            m_searchNode->requestFocus(Qt::OtherFocusReason);
            return KeyResult::handled;
        }
        return KeyResult::ignored;
    };
    keys.onArrowDown = [this] {
        if (m_focusedRow && *m_focusedRow == int(m_rows.size()) - 1) {
            fetchNextPage();
            return KeyResult::handled;
        }
        return KeyResult::ignored;
    };
    auto* rowsView = new GlobalSingleChildScrollViewWidget(m_rowsGroup);
    // The table header's columns end where the rows' viewport does.
    if (m_options.tableHeader)
        new GlobalScrollBarMargin(rowsView->scrollArea()->verticalScrollBar(), m_options.tableHeader);
    auto* handler = new GlobalKeyboardHandlerWidget(std::move(keys), rowsView);
    column->addWidget(handler, 1);

    const bool painted = paintsRows();
    // The row of the record that had the keys takes them where it now stands.
    int keysRow = -1;
    // Stops at the first match and leaves -1 when the record is not on this page or no record is
    // remembered.
    for (int i = 0; i < state.itemCount && keysRow < 0 && !m_keysRecord.isEmpty(); ++i)
        if (recordKeyAt(i) == m_keysRecord)
            keysRow = i;
    for (int i = 0; i < state.itemCount; ++i) {
        // A remembered record found on this page wins alone: if it now stands at index 3, only row
        // 3 gets the flag, even if another index had the focus before. Only without a match do the
        // first row and the last focused index count.
        const bool autofocus = m_autofocusFirstRow
            && (keysRow >= 0 ? i == keysRow
                             : ((i == 0 && m_autoFocusItem == ListSearchPageLayoutAutoFocus::tableRow)
                                || (m_focusedRow && *m_focusedRow == i)));
        // Made before the row because the row's options need it, and handed to the row as its
        // parent below so that both are deleted together.
        auto* link = new LayerLink;
        GlobalTableRowOptions o;
        o.canRequestFocus = true;
        o.autofocus = autofocus;
        // The first row carries the shared handle, so focusIfShown can reach it without knowing
        // the row widget.
        o.focusNode = i == 0 ? m_firstRowNode : nullptr;
        o.onTap = [this, i] { activateRow(i); };
        o.height = rowHeightAt(i);
        o.onFocusChange = [this, i](bool focused) { onRowFocus(i, focused); };
        o.overlayAnchor = link;
        o.keypressArgs = keypressArgsAt(link, i, false);
        GlobalTableRowWidget* row = nullptr;
        if (painted) {
            row = new GlobalPaintedTableRowWidget(std::move(o), paintedCellsAt(i, false));
        } else {
            o.cells = cellsAt(i, false);
            row = new GlobalTableRowWidget(std::move(o));
        }
        link->setParent(row);
        // The mark is what focusKeysRowIfShown searches for; a row without a record key can be
        // reached only by its position.
        if (const QString key = recordKeyAt(i); !key.isEmpty())
            markFocusRecord(row, key);
        m_rows.append(row);
        rows->addWidget(row);
    }

    // After the rows, so Tab reaches them first.
    const qint64 current = state.pageNumber.value_or(1);
    // A state without a page number counts as page 1. The pager is always built, and its wrapper
    // shows it only when there are several pages.
    auto* pager = new GlobalSearchResultsPagerWidget(
        current, state.totalPageCount, state.previousPage, state.nextPage, [this] { fetchPreviousPage(); },
        [this] { fetchNextPage(); });
    m_pager = new GlobalVisibilityWidget(state.hasMultiplePages, pager);
    column->addWidget(m_pager);
    return view;
}

QWidget* ListSearchPageLayoutFrame::buildEmptyView(const ListSearchPageViewState& state)
{
    const std::optional<ListSearchPageLayoutEmptyState> e = m_hasEmptyStateBuilder ? emptyStateNow() : std::nullopt;
    const auto& l = AppLocalizations::current();
    // The title comes from the builder's state first, then from the options, then from the general
    // text. The icon differs: once the builder returns a state, its icon is used even if that
    // state has no title.
    QString title = l.noneFound();
    if (e && e->title)
        title = *e->title;
    else if (m_options.emptyTitle)
        title = *m_options.emptyTitle;
    const char32_t icon = e ? e->icon : m_options.emptyIcon;
    std::optional<QString> text = e ? e->text : std::nullopt;

    QList<DataEmptyAction> actions;
    // The caller's action comes first and takes the focus. Resetting the search is offered only
    // for a query that is not empty, and takes the focus only when it stands alone.
    if (e && e->actionLabel && e->onAction)
        actions.append({.autofocus = true, .label = *e->actionLabel, .onPressed = e->onAction});
    if (m_options.searchOptions.showSearch && !state.query.isEmpty())
        actions.append(
            {.autofocus = actions.isEmpty(), .label = l.resetSearch(), .onPressed = [this] { resetSearch(); }});
    // Only the first action gets the handle, so focusEmptyActionLater reaches the caller's action,
    // or the reset button when there is no other.
    if (m_hasEmptyStateBuilder && !actions.isEmpty())
        actions.first().focusNode = m_emptyActionNode;

    auto* empty = new GlobalDataEmptyWidget(title, icon, text, actions);
    m_emptyView = empty;
    return centred(empty, (e || m_options.emptyTitle) ? 480 : 300);
}

void ListSearchPageLayoutFrame::onRowFocus(int index, bool focused)
{
    // A row of an earlier page can still report a focus change after m_rows was cleared or became
    // shorter; an index past the end is dropped.
    if (index >= m_rows.size())
        return;
    if (focused) {
        m_focusedRow = index;
        // The record is kept as well as the index, because after a refresh the same record may
        // stand in another row.
        m_keysRecord = recordKeyAt(index);
    }
    // The row is built again with its focus flag in the next turn (never inside a focus change,
    // and not at all once the row is gone), unless focus sits in one of its cells.
    QPointer<GlobalTableRowWidget> row = m_rows.at(index);
    QMetaObject::invokeMethod(
        this,
        [this, row, index] {
            if (!row || !row->isVisible())
                return;
            QWidget* now = QApplication::focusWidget();
            // Replacing the cells now would delete the very control that has the focus.
            if (now != row && now && row->isAncestorOf(now))
                return;
            // Read when the queued call runs, not taken from the argument, so a row that lost and
            // regained the focus within one turn is drawn as it stands now.
            const bool rowFocused = now == row;
            if (auto* painted = qobject_cast<GlobalPaintedTableRowWidget*>(row.data()))
                painted->setPaintedCells(paintedCellsAt(index, rowFocused));
            else
                row->setCells(cellsAt(index, rowFocused));
            row->setKeypressArgs(keypressArgsAt(row->options().overlayAnchor, index, rowFocused));
        },
        Qt::QueuedConnection);
}

// Acts only when the focus crosses the border of the rows group; moves from row to row leave the
// state unchanged.
void ListSearchPageLayoutFrame::onRowsGroupFocus(QWidget* now)
{
    if (!m_rowsGroup)
        return;
    // A null widget, as when the application loses the focus, counts as outside.
    const bool inside = now && m_rowsGroup->isAncestorOf(now);
    if (inside == m_rowsGroupHasFocus)
        return;
    m_rowsGroupHasFocus = inside;
    // On the first entry nothing is remembered yet, so the row recorded by onRowFocus is kept.
    if (inside && !m_rememberedRow)
        return;
    m_rememberedRow = m_focusedRow;
    m_focusedRow.reset();
}

// Order matters here: the flags and the remembered record are updated first because buildRowsView
// reads them, then the content is replaced, and only then is the focus placed for an empty result,
// whose controls exist by that time.
void ListSearchPageLayoutFrame::onSearchState(const ListSearchPageViewState& previous,
                                              const ListSearchPageViewState& current, bool resultChanged)
{
    // A load starts.
    if (current.status == AsyncStatus::inProgress && previous.status != AsyncStatus::inProgress) {
        if (m_autofocusFirstRow)
            m_autoFocusItem = ListSearchPageLayoutAutoFocus::tableRow;
        // The index belongs to the old page; kept, it would give the autofocus to an unrelated row
        // of the new one.
        m_focusedRow.reset();
    }
    // A page arrives.
    const bool arrived =
        previous.status == AsyncStatus::inProgress && current.status == AsyncStatus::complete && current.itemCount > 0;
    // With a search field shown, the first page finds the flag false and only sets it, so the user
    // goes on typing. m_autoFocusItem is still search at that point, so showContent gives row 0 no
    // autofocus either. The next load finds the flag set, and its rows take the focus.
    if (arrived && current.pageNumber.value_or(1) == 1) {
        if (m_autofocusFirstRow)
            focusFirstRowLater();
        else
            m_autofocusFirstRow = true;
    } else if (arrived) {
        m_autofocusFirstRow = true;
        focusFirstRowLater();
    }
    // Another search starts from its first row.
    if (current.query != previous.query)
        m_keysRecord.clear();
    // The query emptied (a reset): so does the search field.
    if (current.query.isEmpty() && current.query != previous.query && m_searchField)
        m_searchField->setText(QString());

    // A new result with an unchanged status, such as complete after complete, also needs new rows.
    if (previous.status != current.status || resultChanged)
        showContent(current);

    // An empty result sends the focus to the empty view's action if that was asked for during the
    // load, and otherwise back to the search field so the query can be changed. With an empty
    // query and no such request, the focus stays where it is.
    if (current.status == AsyncStatus::complete && current.itemCount == 0) {
        if (m_emptyActionAfterLoad)
            focusEmptyActionLater();
        else if (!current.query.isEmpty())
            m_searchNode->requestFocus(Qt::OtherFocusReason);
    }
    // The request holds for one load, so it is dropped as soon as the state is no longer in
    // progress.
    if (current.status != AsyncStatus::inProgress)
        m_emptyActionAfterLoad = false;
    // Shown on the step into the error state only, so further changes within it do not repeat the
    // banner.
    if (current.status == AsyncStatus::error && m_options.showErrorBanner && previous.status != AsyncStatus::error)
        GlobalBanner::showErrorBanner(failureText(current.error));
}

// When exclusion starts, the current result is remembered; when it ends, the focus moves only if
// the result differs by then. Repeated reports of the same state are ignored, since a second start
// would overwrite what was remembered.
void ListSearchPageLayoutFrame::onExcludeFocusChanged(const ExcludeFocusState& state)
{
    if (state.excluding == m_excluding)
        return;
    m_excluding = state.excluding;
    if (m_excluding) {
        rememberResultAtExclusion();
        return;
    }
    const bool changed = resultDiffersFromExclusion();
    const ListSearchPageViewState now = currentViewState();
    const bool present = now.status == AsyncStatus::complete;
    // An empty result has no row to focus, so only a page with an empty-state builder moves the
    // focus, to its action. In the other branch the page may still be loading; the first-row
    // request then stays pending until rows are shown.
    if (present && now.itemCount == 0) {
        if (m_hasEmptyStateBuilder && changed)
            focusEmptyActionLater();
    } else if (changed) {
        focusFirstRowLater();
    }
    // If the exclusion ends during a load, it is not known yet whether the result is empty, so
    // onSearchState decides when the load finishes.
    m_emptyActionAfterLoad = m_hasEmptyStateBuilder && now.status == AsyncStatus::inProgress;
}

void ListSearchPageLayoutFrame::focusFirstRowLater()
{
    m_firstRowFocusTimer = appClock().singleShot(kFocusDelayMs, [this] {
        // A failed attempt is not lost: the flag makes applyPendingFocus try again with the next
        // content or when the page is shown.
        if (!focusKeysRowIfShown())
            m_pendingFirstRowFocus = true;
    });
}

// The row of the remembered record is preferred over the first one. If a refresh moved that record
// from index 2 to index 5, row 5 takes the focus; if the record is gone or its row cannot take the
// focus, the first row is tried.
bool ListSearchPageLayoutFrame::focusKeysRowIfShown()
{
    if (!m_keysRecord.isEmpty())
        for (GlobalTableRowWidget* row : std::as_const(m_rows))
            if (focusRecordOf(row) == m_keysRecord && canTakeKeyboardFocus(row)) {
                FocusNodeX::requestFocus(row, Qt::TabFocusReason);
                return true;
            }
    return focusIfShown(m_firstRowNode);
}

void ListSearchPageLayoutFrame::focusEmptyActionLater()
{
    m_emptyActionFocusTimer = appClock().singleShot(kFocusDelayMs, [this] {
        if (!focusIfShown(m_emptyActionNode))
            m_pendingEmptyActionFocus = true;
    });
}

// A flag is cleared only after its move succeeded, so a request outlives any number of rebuilds.
// Rows and the empty view are not shown together, and showContent detaches the handles of the old
// content, so at most one of the two can find its target.
void ListSearchPageLayoutFrame::applyPendingFocus()
{
    if (m_pendingFirstRowFocus && focusKeysRowIfShown())
        m_pendingFirstRowFocus = false;
    if (m_pendingEmptyActionFocus && focusIfShown(m_emptyActionNode))
        m_pendingEmptyActionFocus = false;
}

void ListSearchPageLayoutFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Queued for a later turn of the event loop, so that showing has finished before the controls
    // are asked whether they can take the focus.
    QMetaObject::invokeMethod(
        this, [this] { applyPendingFocus(); }, Qt::QueuedConnection);
}

} // namespace tallyra
