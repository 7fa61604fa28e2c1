/*
 * Builds and updates a paged list: search row, optional actions, toolbar for marked rows, found
 * line, body with the rows, and hints. build() makes the widgets once; after that onViewState()
 * takes in a new state, stores it in m_state and runs the update steps, which read it from there.
 * Rows sit in boxes inside one scroll area, followed by a slot view for progress, errors or an
 * empty result. Scrolling, range changes and state updates queue a check that asks for the next
 * page when the end of the loaded rows comes near. Because rows and toolbar parts are replaced
 * rather than changed, much of the code notes where the keyboard focus was and puts it back.
 */
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "core/ui/layout_swap.h"
#include "features/infinite_pagination_search/cubit/search_run.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/error_view.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"
#include "widgets/shortcut_hint.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"
#include "widgets/tween.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The rows' scroll area: its visible part clipped to corners of radius 6, the bar always shown.
class PagedRowsScrollArea : public QScrollArea {
public:
    // With the vertical bar permanently shown, the viewport keeps its width when the rows outgrow
    // the height, so a longer list does not lay its rows out again at a narrower width. The area
    // itself takes no focus, which leaves the keys to the controls in the rows.
    PagedRowsScrollArea()
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // The mask is a fixed region in viewport coordinates, so it has to be made anew for every
    // size; a viewport that grew under the old mask would stay cut to its former rectangle.
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        QPainterPath path;
        path.addRoundedRect(QRectF(viewport()->rect()), 6, 6);
        viewport()->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

// The box takes over the layout but has no parent itself, so the caller must put it into a layout
// or under another widget.
QWidget* noMarginsBox(QLayout* layout)
{
    auto* box = new QWidget;
    box->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return box;
}

// Focus on the first control inside area that can take it; false when there is none.
bool focusFirstControlIn(QWidget* area)
{
    if (!area)
        return false;
    // The search follows the order of the child objects, not the places on screen. A widget with a
    // focus proxy is passed over, since focus given to it would land on the proxy.
    for (QWidget* w : area->findChildren<QWidget*>()) {
        if (canTakeKeyboardFocus(w) && w->focusProxy() == nullptr) {
            FocusNodeX::requestFocus(w, Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

// The area counts as inside itself, and a null on either side gives false, so callers can pass the
// current focus widget unchecked.
bool inside(const QWidget* area, const QWidget* w) { return area && w && (area == w || area->isAncestorOf(w)); }

} // namespace

// Without an initialized banner the text is dropped and nothing is shown.
void showInfinitePaginationError(const QString& text)
{
    if (GlobalBanner::isInitialized())
        GlobalBanner::showErrorBanner(text);
}

// Prepares the options only; the child widgets come with build(). The mark hints go after those
// handed over, and since build() lays the hints out from last to first, they appear ahead of them.
InfinitePaginationListFrame::InfinitePaginationListFrame(InfinitePaginationListFrameOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("infinitePaginationListView"));
    // A focus node handed over with the search data is used as it is; otherwise the frame makes
    // its own with itself as parent.
    m_searchNode = m_options.searchData.focusNode ? m_options.searchData.focusNode : new FocusNode(this);
    if (m_options.hasSelectionActions) {
        m_options.itemShortcutHints.append(GlobalShortcutHintTextWidget::mark());
        if (!m_options.disableSelectAll)
            m_options.itemShortcutHints.append(GlobalShortcutHintTextWidget::markAll());
    }
}

InfinitePaginationListFrame::~InfinitePaginationListFrame()
{
    // The child widgets are deleted by the QWidget base, after the members of this class are gone.
    // A focus change at that point would run the slot on dead members, so the connection is cut
    // first.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// The search starts with the context itself and takes the nearest frame on the way up. A context
// outside a list throws instead of giving null, so callers need no check.
InfinitePaginationListFrame* InfinitePaginationListFrame::of(QWidget* context)
{
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<InfinitePaginationListFrame*>(w))
            return frame;
    throw std::logic_error("InfinitePaginationListFrame::of: no list view above the context");
}

// A later binding wins: with the groups [A to x, B to y] and [A to z], the result is B to y, A to
// z. The order in which updateBindings() lists its groups is therefore their rank, lowest first.
ShortcutBindings InfinitePaginationListFrame::mergeBindings(const QList<ShortcutBindings>& groups)
{
    ShortcutBindings out;
    for (const auto& group : groups) {
        for (const auto& binding : group) {
            out.removeIf([&](const ShortcutBinding& b) { return b.activator == binding.activator; });
            out.append(binding);
        }
    }
    return out;
}

// The order of the tests matters. Loading comes before errors, so a retry shows progress while the
// old error is still in the state: no rows, firstPageError and loading gives firstPageProgress.
// The same status without loading gives firstPageError, and 20 rows with nextPageError give
// nextPageError below them.
InfinitePaginationListSlot InfinitePaginationListFrame::slotFor(const InfinitePaginationListViewState& state,
                                                                int rowCount, bool pagesLoaded, bool loading,
                                                                bool pagingError)
{
    using Slot = InfinitePaginationListSlot;
    if (state.status == PaginatedSearchStatus::initial || state.status == PaginatedSearchStatus::firstPageSearching)
        return Slot::none;
    if (state.status == PaginatedSearchStatus::success && state.onlyDisplaySelectedItems)
        return Slot::none;
    if (rowCount == 0) {
        if (loading)
            return Slot::firstPageProgress;
        // The search state decides, so a second failure of a retried first page still shows it.
        if (state.status == PaginatedSearchStatus::firstPageError || pagingError)
            return Slot::firstPageError;
        // No pages at all means that no result has reached the paging state yet, which is not the
        // same as a result without rows; the empty text would be premature here.
        if (!pagesLoaded)
            return Slot::firstPageProgress;
        return Slot::empty;
    }
    if (loading)
        return Slot::nextPageProgress;
    if (state.status == PaginatedSearchStatus::nextPageError || pagingError)
        return Slot::nextPageError;
    return Slot::none;
}

// Before build() there is no shortcut widget. The static empty list lets the method return a
// reference that stays valid in that case too.
const ShortcutBindings& InfinitePaginationListFrame::bindings() const
{
    static const ShortcutBindings none;
    return m_shortcuts ? m_shortcuts->bindings() : none;
}

void InfinitePaginationListFrame::build(const InfinitePaginationListViewState& state)
{
    // A second call does nothing, so widgets and connections are made once; later states come in
    // through onViewState().
    if (m_built)
        return;
    m_built = true;
    // Has to be set before the parts are built, since buildTopRow() and the update steps read the
    // state from the member and not from the parameter.
    m_state = state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildTopRow(column);

    m_toolbarSlot = new QVBoxLayout;
    m_toolbarSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_toolbarSlot);
    column->addSpacing(16);

    if (QWidget* header = makeListHeader()) {
        KeyboardHandlerOptions keys;
        // Arrow up in the header skips the header itself, whereas arrow up in the first row tries
        // the header first.
        keys.onArrowUp = [this] {
            focusAboveListHeader();
            return KeyResult::handled;
        };
        m_listHeader = new GlobalKeyboardHandlerWidget(std::move(keys), header);
        m_listHeader->setObjectName(QStringLiteral("InfinitePaginationListHeader"));
        column->addWidget(m_listHeader);
    }

    if (m_options.foundItemsLabel) {
        m_foundLine = new RichTextView(RichTextBuilder{});
        m_foundLine->setObjectName(QStringLiteral("foundLine"));
        column->addWidget(m_foundLine);
        updateFoundLine();
    }

    buildBody(column);
    // Waits until buildBody() has made the scroll area, although the header stands above it in the
    // column; the margin follows that area's scroll bar.
    if (m_listHeader)
        new GlobalScrollBarMargin(m_scroll->verticalScrollBar(), m_listHeader);

    if (QWidget* footer = makeFooter())
        column->addWidget(footer);

    m_hintsLine = new QWidget;
    m_hintsLine->setObjectName(QStringLiteral("rowHintsLine"));
    auto* hints = new QHBoxLayout(m_hintsLine);
    hints->setContentsMargins(0, 12, 0, 0);
    hints->setSpacing(0);
    // Runs from the last hint to the first: hints a, b, mark, mark all appear as mark all, mark,
    // b, a.
    for (qsizetype i = m_options.itemShortcutHints.size() - 1; i >= 0; --i) {
        hints->addSpacing(16);
        hints->addWidget(m_options.itemShortcutHints.at(i), 0, Qt::AlignBaseline);
    }
    hints->addStretch(1);
    m_hintsLine->hide();
    column->addWidget(m_hintsLine);

    m_shortcuts = new GlobalCallbackShortcuts({}, content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shortcuts);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    // The toolbar goes before the bindings, because updateBindings() adds the selection shortcuts
    // according to m_toolbarShown. No rows are made here; they come with onViewState().
    updateToolbar();
    updateBindings();
    updateBody();
}

void InfinitePaginationListFrame::buildTopRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    InfinitePaginationSearchAndFilterOptions o;
    o.activeFilterCount = m_state.activeFilterCount;
    o.hideFilterButton = !m_state.anyFilterShown;
    // The search runs on the trimmed lower-case text; the field shows the text as typed (the
    // feature's, else the one handed over) while it is the one searched.
    o.initialSearchText = m_state.searchText;
    // The feature's own text goes before the typed text handed over; with neither, the field
    // starts with the cleaned search text.
    const QString* typed = m_options.searchData.controller ? m_options.searchData.controller
        : m_options.searchData.typedSearchText             ? &*m_options.searchData.typedSearchText
                                                           : nullptr;
    // For example, "Blue Car " typed and "blue car" searched belong together, so the field shows
    // "Blue Car ". If the search has moved on to another text, the typed one is stale and the
    // searched text is shown.
    if (typed && cleanInfinitePaginationSearchInput(*typed) == m_state.searchText)
        o.initialSearchText = *typed;
    o.onCleared = [this] { searchCleared(); };
    o.onChanged = [this](const QString& text) { searchInputChanged(text); };
    o.focusNode = m_searchNode;
    // Without a controller from the feature, the text is kept in m_ownText of this frame.
    o.controller = m_options.searchData.controller ? m_options.searchData.controller : &m_ownText;
    o.onSearchCanceled = [this] { searchCanceled(); };
    o.searchData = m_options.searchData;
    o.autofocus = m_options.autofocus;
    m_searchRow = new InfinitePaginationListSearchAndFilterWidget(std::move(o));
    row->addWidget(m_searchRow, 1);
    // Without actions m_actionsLayout stays null, and updateActions() takes that as its sign to do
    // nothing.
    if (m_options.hasActions) {
        row->addSpacing(20);
        m_actionsLayout = new QHBoxLayout;
        m_actionsLayout->setSpacing(8);
        m_actionsBox = noMarginsBox(m_actionsLayout);
        m_actionsBox->setObjectName(QStringLiteral("listActions"));
        row->addWidget(m_actionsBox);
        updateActions();
    }
    KeyboardTraversalOptions traversal;
    traversal.mode = KeyboardTraversalModeENUM::direction;
    traversal.handleArrowLeft = true;
    traversal.handleArrowRight = true;
    column->addWidget(new GlobalKeyboardTraversalWidget(traversal, noMarginsBox(row)));
}

// The three views share one layout, and updateBody() shows one of them at a time. The paged view
// holds the items header above the scroll area, so the header does not scroll away with the rows.
void InfinitePaginationListFrame::buildBody(QVBoxLayout* column)
{
    m_initialView = new QWidget;
    m_initialView->setObjectName(QStringLiteral("listInitial"));
    m_workingView = new GlobalWorkingWidget(AppLocalizations::current().loadingText());
    m_workingView->setObjectName(QStringLiteral("listFirstPageSearching"));

    m_listView = new QWidget;
    m_listView->setObjectName(QStringLiteral("listPaged"));
    auto* list = new QVBoxLayout(m_listView);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_itemsHeaderSlot = new QVBoxLayout;
    m_itemsHeaderSlot->setContentsMargins(0, 0, 0, 0);
    list->addLayout(m_itemsHeaderSlot);

    auto* scroll = new PagedRowsScrollArea;
    m_scroll = scroll;
    m_rowsContent = new QWidget;
    m_rowsContent->setObjectName(QStringLiteral("listRows"));
    m_rowsLayout = new QVBoxLayout(m_rowsContent);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    // The stretch stays the last item and keeps a short list at the top. The layout's order is row
    // boxes, slot view, stretch; appendRows() and updateSlot() compute their insert positions from
    // it.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_rowsContent);
    list->addWidget(new GlobalScrollShadowWidget(m_scroll), 1);

    QScrollBar* bar = m_scroll->verticalScrollBar();
    // A tooltip belongs to a place that scrolling moves away, so open ones are closed before the
    // check is queued.
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        GlobalTooltip::dismissAll();
        scheduleNextPageCheck();
    });
    // Covers changes without scrolling, such as a taller window or a first page too short to fill
    // the view.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { scheduleNextPageCheck(); });

    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_initialView, 1);
    body->addWidget(m_workingView, 1, Qt::AlignCenter);
    body->addWidget(m_listView, 1);
    column->addLayout(body, 1);
}

QWidget* InfinitePaginationListFrame::bodyView() const
{
    // Asks for the view's own hidden flag and not for isVisible(), so the answer is right even
    // while the window around the list is not shown.
    for (QWidget* w : {m_initialView, m_workingView, m_listView})
        if (w && !w->isHidden())
            return w;
    return nullptr;
}

// Needs build() to have run, as the steps use its widgets. rowsReplaced wins over appendedFrom;
// with neither, the rows stay and only those whose mark changed are replaced. appendedFrom is the
// index of the first new row.
void InfinitePaginationListFrame::onViewState(const InfinitePaginationListViewState& state, bool rowsReplaced,
                                              std::optional<int> appendedFrom)
{
    // The new state is stored before any step runs, since all of them read m_state; the old one is
    // kept to skip the filter info and the found line when their values are unchanged.
    const InfinitePaginationListViewState before = std::exchange(m_state, state);
    if (before.activeFilterCount != state.activeFilterCount || before.anyFilterShown != state.anyFilterShown)
        m_searchRow->setFilterInfo(state.activeFilterCount, !state.anyFilterShown);
    if (before.totalCount != state.totalCount)
        updateFoundLine();
    updateActions();
    updateToolbar();
    if (rowsReplaced)
        rebuildRows();
    else if (appendedFrom)
        appendRows(*appendedFrom);
    // Comes after the rows are brought up to date, so that its indexes match the rows of the new
    // state.
    refreshRowSelections();
    updateBody();
    // Once the rows are shown.
    giveBackAwaitedFocus();
    // Last, because the selection shortcuts depend on what updateToolbar() decided above.
    updateBindings();
}

void InfinitePaginationListFrame::updateBody()
{
    const auto status = m_state.status;
    m_initialView->setVisible(status == PaginatedSearchStatus::initial);
    m_workingView->setVisible(status == PaginatedSearchStatus::firstPageSearching);
    // The paged view is the exact complement of the other two, so one view is shown for every
    // status; an error status lands here too, where the slot view presents it.
    m_listView->setVisible(status != PaginatedSearchStatus::initial
                           && status != PaginatedSearchStatus::firstPageSearching);
    updateItemsHeader();
    updateSlot();
    // A state can permit another page without a scroll or a range change, for example when an
    // error is gone, so the check is queued here as well.
    scheduleNextPageCheck();
}

void InfinitePaginationListFrame::updateItemsHeader()
{
    const bool markedOnly = m_state.status == PaginatedSearchStatus::success && m_state.onlyDisplaySelectedItems;
    const bool shown = m_options.hasItemsHeader && !markedOnly && m_state.hasAnyItems;
    if (!shown) {
        if (m_itemsHeader) {
            // deleteLater() takes effect back in the event loop. Hiding at once keeps the old
            // header from being seen until then, or beside its replacement.
            m_itemsHeader->hide();
            m_itemsHeader->deleteLater();
            m_itemsHeader = nullptr;
        }
        return;
    }
    // While it is shown, the header is made anew only when the all-selected flag turns; other
    // state changes leave it, and any focus in it, alone.
    if (m_itemsHeader && m_itemsHeaderAllSelected == m_state.isAllItemsSelected)
        return;
    if (m_itemsHeader) {
        m_itemsHeader->hide();
        m_itemsHeader->deleteLater();
    }
    m_itemsHeaderAllSelected = m_state.isAllItemsSelected;
    m_itemsHeader = makeItemsHeader();
    if (m_itemsHeader) {
        new GlobalScrollBarMargin(m_scroll->verticalScrollBar(), m_itemsHeader);
        m_itemsHeaderSlot->addWidget(m_itemsHeader);
    }
}

QWidget* InfinitePaginationListFrame::wrapRow(int index)
{
    QWidget* row = makeRow(index);
    // An empty widget stands in for a row that was not made, so position i in m_rows stays row i
    // of the list.
    if (!row)
        row = new QWidget;
    // Arrow up gets its own handling only in the first row, where no row is left above. That row
    // is stored as its wrapper, so the focus searches must look below it.
    if (index != 0)
        return row;
    KeyboardHandlerOptions keys;
    keys.onArrowUp = [this] {
        focusFromFirstRow();
        return KeyResult::handled;
    };
    return new GlobalKeyboardHandlerWidget(std::move(keys), row);
}

void InfinitePaginationListFrame::rebuildRows()
{
    // Copied before the boxes are hidden: hiding the focused row moves the focus, and
    // onFocusChanged() may then clear m_itemsHaveFocus.
    const bool hadFocus = m_itemsHaveFocus;
    // Noted while its row is shown: which control of which record.
    const FocusTrail focused = hadFocus ? FocusTrail::of(QApplication::focusWidget()) : FocusTrail();
    const QString& focusedRecord = focused.record;
    for (QWidget* chunk : std::as_const(m_chunks)) {
        chunk->hide();
        chunk->deleteLater();
    }
    // The boxes, the rows and the drawn marks go together; the latter two share their indexes, and
    // appendRows() starts again from 0.
    m_chunks.clear();
    m_rows.clear();
    m_rowSelected.clear();
    appendRows(0);
    // A new first-page search has emptied the list, so there is no row to give the focus to yet.
    // The trail is kept for giveBackAwaitedFocus(), along with the search text, which later tells
    // whether someone typed in the meantime.
    if (hadFocus && m_rows.isEmpty() && m_state.status == PaginatedSearchStatus::firstPageSearching
        && !focusedRecord.isEmpty()) {
        m_awaitedFocus = focused;
        const GlobalTextFieldSearchWidget* field = m_searchRow->searchField();
        m_awaitedSearchText = field ? field->lineEdit()->text() : QString();
    }
    if (!hadFocus || m_rows.isEmpty())
        return;
    // The same control of the row of the record that had the focus, else the first row.
    if (QWidget* same = sameControlOfRecord(focused, this)) {
        FocusNodeX::requestFocus(same, Qt::TabFocusReason);
        return;
    }
    // The same control is gone, so the next best is the row of the same record, recognised by the
    // row itself or by a widget within it. If that has no control to focus, the first row gets its
    // turn.
    QWidget* again = nullptr;
    for (QWidget* row : std::as_const(m_rows))
        if (!again && !focusedRecord.isEmpty()) {
            const QList<QWidget*> marked = row->findChildren<QWidget*>();
            if (focusRecordOf(row) == focusedRecord || std::any_of(marked.begin(), marked.end(), [&](const QWidget* w) {
                    return focusRecordOf(w) == focusedRecord;
                }))
                again = row;
        }
    if (!again || !focusFirstControlIn(again))
        focusFirstControlIn(m_rows.first());
}

void InfinitePaginationListFrame::giveBackAwaitedFocus()
{
    // While the first page is still being searched the trail is kept for a later state.
    if (m_awaitedFocus.isEmpty() || m_state.status == PaginatedSearchStatus::firstPageSearching)
        return;
    // Taking the trail also clears it, so there is one attempt per search, even if it found no
    // rows.
    const FocusTrail trail = std::exchange(m_awaitedFocus, {});
    if (m_rows.isEmpty())
        return;
    // Only where the reading left the keys: nowhere, or on the search field as it was.
    QWidget* focus = QApplication::focusWidget();
    const GlobalTextFieldSearchWidget* field = m_searchRow->searchField();
    const bool onSearch = field && focus == field->lineEdit() && field->lineEdit()->text() == m_awaitedSearchText;
    // Focus on some other control, or in a search field whose text has changed, means the user has
    // moved on; pulling it back into the rows would interrupt them.
    if (focus && !onSearch)
        return;
    if (QWidget* same = sameControlOfRecord(trail, this))
        FocusNodeX::requestFocus(same, Qt::TabFocusReason);
}

// from must equal the number of rows already held, since the rows are appended to m_rows in order.
// A new page first fills up the last box: if a box held 20 rows, rows 30 to 49 would put ten into
// box 1 and ten into a new box 2.
void InfinitePaginationListFrame::appendRows(int from)
{
    const int count = rowCount();
    QList<QWidget*> fresh;
    for (int i = from; i < count; ++i) {
        // Rows go in boxes of a fixed count, so a new page lays out only its own box.
        const int chunkIndex = i / kRowsPerChunk;
        if (chunkIndex >= m_chunks.size()) {
            auto* chunk = new QWidget;
            auto* rows = new QVBoxLayout(chunk);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(8);
            // Before the slot and the stretch at the end; filled while hidden, since showing a
            // row inside a shown box lays out everything above it.
            m_rowsLayout->insertWidget(chunkIndex, chunk);
            chunk->setVisible(false);
            m_chunks.append(chunk);
            fresh.append(chunk);
        }
        QWidget* row = wrapRow(i);
        QWidget* chunk = m_chunks.at(chunkIndex);
        chunk->layout()->addWidget(row);
        // A new box shows its rows with itself, each laid out once at its final width; only a
        // box already shown needs its row shown here.
        if (!fresh.contains(chunk) || row->testAttribute(Qt::WA_WState_ExplicitShowHide))
            row->show();
        m_rows.append(row);
        // Records the mark the row was drawn with; refreshRowSelections() compares against it to
        // find the rows to replace.
        m_rowSelected.append(isRowSelected(i));
    }
    // A hidden box keeps the size it was made with, and showing it lays out every row at that
    // size before its parent gives it the rows' width: it gets its final size first.
    const int width = m_rowsContent->contentsRect().width();
    for (QWidget* chunk : std::as_const(fresh)) {
        // Before the first layout the content can have no width yet; a height worked out for it
        // would mean nothing, so the box is shown without a size of its own.
        if (width > 0) {
            QLayout* rows = chunk->layout();
            const int height =
                rows->hasHeightForWidth() ? rows->totalHeightForWidth(width) : rows->totalSizeHint().height();
            chunk->resize(width, height);
        }
        chunk->show();
    }
}

// Replaces just the rows whose mark differs from the one they were drawn with. Marking one row of
// 200 makes one new row; the others keep their widgets and focus.
void InfinitePaginationListFrame::refreshRowSelections()
{
    QList<int> changed;
    for (int i = 0; i < m_rows.size(); ++i)
        if (isRowSelected(i) != m_rowSelected.at(i))
            changed.append(i);
    if (changed.isEmpty())
        return;
    QWidget* focus = QApplication::focusWidget();
    // Found before the swap, while the focused widget still belongs to its old row.
    int focusedRow = -1;
    for (int i : std::as_const(changed))
        if (inside(m_rows.at(i), focus))
            focusedRow = i;
    // Many rows at once (mark all): their boxes are hidden while the rows are replaced.
    QList<QWidget*> hidden;
    // A single row is swapped in its visible box. With several, each affected box is hidden once,
    // however many of its rows change, and shown after the last swap.
    if (changed.size() > 1) {
        for (int i : std::as_const(changed)) {
            QWidget* chunk = m_chunks.at(i / kRowsPerChunk);
            if (!hidden.contains(chunk)) {
                chunk->setVisible(false);
                hidden.append(chunk);
            }
        }
    }
    for (int i : std::as_const(changed)) {
        QWidget* old = m_rows.at(i);
        QWidget* row = wrapRow(i);
        // The new row takes the old one's place in the box, so the order in the layout still
        // matches m_rows.
        swapLayoutWidget(m_chunks.at(i / kRowsPerChunk)->layout(), old, row);
        row->show();
        m_rows[i] = row;
        m_rowSelected[i] = isRowSelected(i);
    }
    for (QWidget* chunk : std::as_const(hidden))
        chunk->show();
    // The focus goes to the first control of the new row, which need not be the kind of control
    // that had it before.
    if (focusedRow >= 0)
        focusFirstControlIn(m_rows.at(focusedRow));
}

void InfinitePaginationListFrame::updateSlot()
{
    const InfinitePaginationListSlot next =
        slotFor(m_state, rowCount(), pagesLoaded(), pageLoading(), pagingHasError());
    // The empty view follows the filter button's count; the error views their message.
    if (next == m_slot && m_slotView && next != InfinitePaginationListSlot::empty
        && next != InfinitePaginationListSlot::firstPageError && next != InfinitePaginationListSlot::nextPageError)
        return;
    // Read before the old view is hidden, since hiding would move the focus. It lets the keys
    // follow from a retry button to whatever control the next view offers.
    const bool hadFocus = inside(m_slotView, QApplication::focusWidget());
    if (m_slotView) {
        m_slotView->hide();
        m_slotView->deleteLater();
        m_slotView = nullptr;
    }
    m_slot = next;
    m_slotView = makeSlotView(next);
    if (m_slotView) {
        // The index before the stretch, which is the last item: two boxes and the stretch count 3,
        // so the view goes in at 2, below the rows.
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, m_slotView);
        if (hadFocus)
            focusFirstControlIn(m_slotView);
    }
}

QWidget* InfinitePaginationListFrame::makeSlotView(InfinitePaginationListSlot slot)
{
    using Slot = InfinitePaginationListSlot;
    switch (slot) {
    case Slot::none:
        return nullptr;
    case Slot::firstPageProgress:
    case Slot::nextPageProgress: {
        auto* box = new QWidget;
        box->setObjectName(slot == Slot::firstPageProgress ? QStringLiteral("firstPageProgress")
                                                           : QStringLiteral("nextPageProgress"));
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(0, 16, 0, 16);
        l->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
        return box;
    }
    case Slot::empty: {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("listEmpty"));
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 36, 0, 0);
        l->setSpacing(0);
        QLabel* text = styledLabel(
            m_options.noResultsText.value_or(AppLocalizations::current().noneFound()),
            [](const TextTheme& t, const ColorTheme&) { return t.bodyLarge; }, true);
        text->setAlignment(Qt::AlignHCenter);
        text->setObjectName(QStringLiteral("noResultsText"));
        l->addWidget(text);
        // The button needs both a handler to call and a filter to show; otherwise the empty view
        // is text alone.
        if (m_options.searchData.onFilterPressed && m_state.anyFilterShown) {
            l->addSpacing(20);
            auto* button =
                InfinitePaginationListSearchAndFilterWidget::makeFilterButton(m_state.activeFilterCount, [this] {
                    auto pressed = m_options.searchData.onFilterPressed;
                    pressed(this);
                });
            button->setObjectName(QStringLiteral("emptyFilterButton"));
            l->addWidget(button, 0, Qt::AlignHCenter);
        }
        return box;
    }
    case Slot::firstPageError:
    case Slot::nextPageError: {
        // The message is read from the state as the view is made, which is why updateSlot() makes
        // the error views again even if the slot is the same.
        const QString message = failureText(m_state.errorMessage);
        auto* view = GlobalErrorWidget::retry([this] { retryPage(); }, message, slot == Slot::firstPageError);
        view->setObjectName(slot == Slot::firstPageError ? QStringLiteral("firstPageError")
                                                         : QStringLiteral("nextPageError"));
        return view;
    }
    }
    return nullptr;
}

// Asks for the actions anew with every state. Actions that are given again are taken out of the
// layout and put back, so that the order follows the new list; the rest are deleted.
void InfinitePaginationListFrame::updateActions()
{
    if (!m_actionsLayout)
        return;
    QWidget* focus = QApplication::focusWidget();
    // The focus is remembered by position: with the second action focused, the second of the new
    // ones gets it. If the new list is shorter than that, the focus is left where it went.
    int focusedIndex = -1;
    QList<QWidget*> old;
    for (int i = 0; i < m_actionsLayout->count(); ++i)
        if (QWidget* w = m_actionsLayout->itemAt(i)->widget())
            old.append(w);
    for (int i = 0; i < old.size(); ++i)
        if (inside(old.at(i), focus))
            focusedIndex = i;
    const QList<QWidget*> actions = makeActions();
    // An action the builder gives again stays as it is.
    for (QWidget* w : old) {
        m_actionsLayout->removeWidget(w);
        if (actions.contains(w))
            continue;
        w->hide();
        w->deleteLater();
    }
    for (QWidget* w : actions)
        m_actionsLayout->addWidget(w);
    if (focusedIndex >= 0 && focusedIndex < actions.size()) {
        QWidget* again = actions.at(focusedIndex);
        // An action may be a plain control or a box around some; the controls inside are tried
        // first, then the action itself.
        if (!focusFirstControlIn(again) && canTakeKeyboardFocus(again))
            FocusNodeX::requestFocus(again);
    }
}

double InfinitePaginationListFrame::selectionToolbarOpacity() const
{
    // A toolbar not yet made or hidden after its fade counts as 0; in between, the value is that
    // of the running fade.
    if (!m_toolbar || m_toolbar->isHidden())
        return 0;
    return m_toolbarEffect ? m_toolbarEffect->opacity() : 1;
}

// The toolbar is made when the first selection appears, and its contents are refreshed only while
// something is marked. When the last mark goes, it therefore fades out with its last count instead
// of changing to (0).
void InfinitePaginationListFrame::updateToolbar()
{
    if (!m_options.hasSelectionActions)
        return;
    const bool shown = m_state.hasSelectedItems;
    if (shown) {
        if (!m_toolbar) {
            m_toolbar = new QWidget;
            m_toolbar->setObjectName(QStringLiteral("selectionToolbar"));
            auto* row = new QHBoxLayout(m_toolbar);
            row->setContentsMargins(0, 16, 0, 4);
            row->setSpacing(0);
            m_toolbarActions = new QHBoxLayout;
            m_toolbarActions->setContentsMargins(0, 0, 0, 0);
            m_toolbarActions->setSpacing(0);
            row->addLayout(m_toolbarActions);
            row->addStretch(1);
            row->addSpacing(20);
            m_switchLabel = new RichTextView(RichTextBuilder{});
            m_switch = new GlobalTouchSwitchWidget(
                false, [this](bool) { toggleOnlyMarked(); }, m_switchLabel, true);
            m_switch->setObjectName(QStringLiteral("showMarkedSwitch"));
            row->addWidget(m_switch, 0, Qt::AlignVCenter);
            m_toolbarEffect = new QGraphicsOpacityEffect(m_toolbar);
            // Starts transparent and hidden, so the first showToolbar() call fades it in from 0 as
            // later ones do.
            m_toolbarEffect->setOpacity(0);
            m_toolbar->setGraphicsEffect(m_toolbarEffect);
            m_toolbarFade = new ClockTween(200, QEasingCurve::Linear, 0, m_toolbar);
            connect(m_toolbarFade, &ClockTween::valueChanged, m_toolbar,
                    [this](double v) { m_toolbarEffect->setOpacity(v); });
            // The fade ends in both directions, so the flag decides: after fading in the toolbar
            // stays. Hiding waits for the end of the fade-out, or there would be nothing to see of
            // it.
            connect(m_toolbarFade, &ClockTween::finished, m_toolbar, [this] {
                if (!m_toolbarShown)
                    m_toolbar->hide();
            });
            m_toolbar->hide();
            m_toolbarSlot->addWidget(m_toolbar);
        }
        rebuildToolbarActions();
        RichTextBuilder label;
        label.spacing = true;
        label.parts = {SimpleRichTextX::normal(AppLocalizations::current().showMarked()),
                       SimpleRichTextX::semiBold(QStringLiteral("(%1)").arg(m_state.selectedItemsCount))};
        m_switchLabel->setBuilder(std::move(label));
        m_switch->setValue(m_state.onlyDisplaySelectedItems);
    }
    showToolbar(shown);
}

// m_toolbarShown is the wanted state and turns at once, while the widget stays unhidden until its
// fade is over. Repeated calls with the same value leave a running fade alone.
void InfinitePaginationListFrame::showToolbar(bool shown)
{
    if (!m_toolbar || shown == m_toolbarShown)
        return;
    m_toolbarShown = shown;
    if (shown) {
        m_toolbar->show();
        m_toolbarFade->animateTo(1);
    } else {
        // The focus leaves before the toolbar fades, so it does not vanish together with the
        // focused control. The state has no marks by now, so focusAboveListHeader() passes over
        // the toolbar and tries the search field.
        if (inside(m_toolbar, QApplication::focusWidget()))
            focusAboveListHeader();
        m_toolbarFade->animateTo(0);
    }
}

// Unlike updateActions(), this discards all the old widgets before it asks for new ones, so
// makeSelectionActions() must return fresh widgets with each call.
void InfinitePaginationListFrame::rebuildToolbarActions()
{
    QWidget* focus = QApplication::focusWidget();
    int focusedIndex = -1;
    QList<QWidget*> old;
    for (int i = 0; i < m_toolbarActions->count(); ++i)
        if (QWidget* w = m_toolbarActions->itemAt(i)->widget())
            old.append(w);
    for (int i = 0; i < old.size(); ++i)
        if (inside(old.at(i), focus))
            focusedIndex = i;
    // takeAt() hands over the layout item, which has to be deleted here; the widget in it is
    // separate. The gaps are items without a widget, so two actions make four items to take out.
    while (QLayoutItem* item = m_toolbarActions->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<QWidget*> actions = makeSelectionActions();
    for (QWidget* w : actions) {
        m_toolbarActions->addWidget(w);
        m_toolbarActions->addSpacing(16);
    }
    // The index counts actions without the gaps between them, so it fits the new list directly.
    if (focusedIndex >= 0 && focusedIndex < actions.size()) {
        QWidget* again = actions.at(focusedIndex);
        if (!focusFirstControlIn(again) && canTakeKeyboardFocus(again))
            FocusNodeX::requestFocus(again);
    }
}

// Does nothing when the options gave no label, as build() then made no line. The label function
// gets the count, so it can choose its wording by number.
void InfinitePaginationListFrame::updateFoundLine()
{
    if (!m_foundLine)
        return;
    RichTextBuilder line;
    line.spacing = true;
    line.parts = {SimpleRichTextX::normal(AppLocalizations::current().found()),
                  SimpleRichTextX::semiBold(QString::number(m_state.totalCount)),
                  SimpleRichTextX::normal(m_options.foundItemsLabel(m_state.totalCount))};
    m_foundLine->setBuilder(std::move(line));
}

// Groups go in by rising rank, since mergeBindings() lets the later one win: feature shortcuts,
// filter, select all, then the selection's own, which count only while the toolbar is wanted.
void InfinitePaginationListFrame::updateBindings()
{
    if (!m_shortcuts)
        return;
    QList<ShortcutBindings> groups;
    groups.append(featureShortcuts());
    groups.append({ShortcutsHelper::defined().filter.bind([this] {
        // The handler is looked up when the key is pressed; without one the shortcut does nothing.
        if (auto pressed = m_options.searchData.onFilterPressed)
            pressed(this);
    })});
    if (m_options.hasSelection && !m_options.disableSelectAll)
        groups.append({ShortcutsHelper::defined().selectAll.bind([this] { toggleAllItems(); })});
    if (m_toolbarShown && m_options.hasSelectionShortcuts)
        groups.append(selectionShortcuts());
    m_shortcuts->setBindings(mergeBindings(groups));
}

void InfinitePaginationListFrame::updateHints()
{
    // The hints are about row shortcuts, so they show while a row has the focus, and an empty line
    // takes no space.
    m_hintsLine->setVisible(m_itemsHaveFocus && !m_options.itemShortcutHints.isEmpty());
}

// Many signals can come from one update, and the flag folds them into one check. Queuing it lets
// the current update finish first, so the check sees the final rows and state.
void InfinitePaginationListFrame::scheduleNextPageCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    QMetaObject::invokeMethod(
        this, [this] { checkNextPage(); }, Qt::QueuedConnection);
}

void InfinitePaginationListFrame::checkNextPage()
{
    // Cleared before the early returns and the layout work below, so a signal raised during the
    // check can queue another one.
    m_checkPending = false;
    if (m_listView->isHidden() || m_state.onlyDisplaySelectedItems || m_rows.isEmpty())
        return;
    // An error also stops the automatic asking, which would otherwise repeat a failing request
    // with every scroll; going on is then up to the retry button.
    if (!pagingHasNextPage() || pageLoading() || pagingHasError())
        return;
    // The rows' places as the pending layouts will put them.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Sending the layout events can run other code, so the rows are tested again before one is
    // picked.
    if (m_rows.isEmpty())
        return;
    // The row five before the last loaded one has come into view (or the rows do not fill it).
    const int index = std::max(0, int(m_rows.size()) - 1 - 5);
    // With 20 rows this is row 14, five before row 19; with 4 rows the result of -2 is raised to
    // 0, the first row.
    QWidget* row = m_rows.at(index);
    // The row's place in the content less the scrolled distance gives its distance from the top of
    // the view. At 900, scrolled by 500 in a view 600 high, it is 400 and the next page is asked
    // for; scrolled by 200 it is 700 and nothing happens. A row already scrolled past is negative
    // and asks too.
    const int top = row->mapTo(m_rowsContent, QPoint(0, 0)).y() - m_scroll->verticalScrollBar()->value();
    if (top < m_scroll->viewport()->height())
        askNextPage();
}

void InfinitePaginationListFrame::onFocusChanged(QWidget* now)
{
    // The slot view lies among the rows but is not one of them, so a focused retry or filter
    // button does not count. No focus at all gives false.
    const bool inRows = inside(m_rowsContent, now) && !inside(m_slotView, now);
    if (inRows == m_itemsHaveFocus)
        return;
    m_itemsHaveFocus = inRows;
    updateHints();
}

// Returns false when the toolbar is hidden or nothing in it can take the focus, so the caller can
// go on to its next target.
bool InfinitePaginationListFrame::focusToolbar()
{
    if (!m_toolbar || m_toolbar->isHidden())
        return false;
    // The first action that can take it, else the switch.
    for (int i = 0; i < m_toolbarActions->count(); ++i) {
        // The gaps between the actions are layout items without a widget.
        QWidget* w = m_toolbarActions->itemAt(i)->widget();
        if (!w)
            continue;
        if (canTakeKeyboardFocus(w)) {
            FocusNodeX::requestFocus(w, Qt::TabFocusReason);
            return true;
        }
        if (focusFirstControlIn(w))
            return true;
    }
    if (canTakeKeyboardFocus(m_switch->switchButton())) {
        FocusNodeX::requestFocus(m_switch->switchButton(), Qt::TabFocusReason);
        return true;
    }
    return false;
}

void InfinitePaginationListFrame::focusFromFirstRow()
{
    // A header without a control to focus is skipped as if it were not there.
    if (m_listHeader && focusFirstControlIn(m_listHeader))
        return;
    focusAboveListHeader();
}

// Tries the targets from the nearest upwards: the toolbar, then the search field, and at last a
// plain move up from the current widget.
void InfinitePaginationListFrame::focusAboveListHeader()
{
    // The marks are tested as well as the toolbar, because a toolbar that is fading out is not
    // hidden yet and could still take the focus.
    if (m_state.hasSelectedItems && m_options.hasSelectionActions && focusToolbar())
        return;
    if (!m_options.searchData.hideSearchField && m_searchRow->searchField()) {
        FocusNodeX::requestFocus(m_searchRow->searchField()->lineEdit());
        return;
    }
    if (QWidget* from = QApplication::focusWidget())
        moveFocusInDirection(from, FocusDirection::up);
}

} // namespace tallyra
