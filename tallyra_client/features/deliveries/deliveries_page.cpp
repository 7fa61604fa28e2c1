/*
 * Shows deliveries or pickups as a searchable, selectable list, changes the times or delivery
 * method of selected rows, prints their packing lists and filters the results; a last page lists
 * sold orders not yet delivered. The deliveries page creates one update cubit, waits until its
 * provider and method pairs are complete, and then builds the list view, which owns a search cubit
 * of its own. The dialogs and the filter sheet are given these same cubits, so their edits come
 * back through the changed signal or an awaited result. Coroutines of the list view hold a
 * QPointer to it and test that pointer after waiting. On teardown the widgets are deleted before
 * the cubit they read is closed.
 */
#include "features/deliveries/deliveries_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/date_time_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_from_string.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/deliveries/deliveries_search_cubit.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "features/filter/filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/navigation/app_page_widget.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_filter.h"
#include "features/orders/search/order_search_view.h"
#include "features/orders/sections/order_deviations_section.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Passed to spawn for the tasks started here, including those of the filter dialog and of the sold
// orders page, so they share one log name.
const QString kDeliveriesPageLogName = QStringLiteral("DeliveriesPage");

using DeliveriesList = InfinitePaginationListView<OrderDeliverySearchResponse, OrderDeliverySearchListResponse,
                                                  DeliveriesSearchFilter, DeliveriesInfinitePaginationSearchCubit>;

constexpr char32_t kDeliveriesCalendarGlyph = 0xE935;
constexpr char32_t kDeliveriesTruckGlyph = 0xE558;
constexpr char32_t kDeliveriesPrintGlyph = 0xE8AD;
constexpr int kDeliveriesRowGap = 2;
constexpr int kDeliveriesFilterGap = 16;

// These configs feed both the key bindings and the hints on the selection buttons, so changing a
// key here changes both together.
const ShortcutConfig kChangeTimesKey{Qt::Key_T, true};
const ShortcutConfig kChangeMethodKey{Qt::Key_M, true};
const ShortcutConfig kPrintPackingListKey{Qt::Key_P, true};

// Builds one checkbox whose state is owned by the filter in the search cubit. A click only reports
// that a toggle is wanted; the shown value is set again from the filter by the refreshers of the
// dialog.
GlobalCheckboxListTileWidget* deliveryFilterBox(const QString& title, const QString& name, bool value,
                                                std::function<void()> onPressed,
                                                QList<GlobalCheckboxListTileWidget*> children = {})
{
    GlobalCheckboxListTileOptions o;
    o.titleText = title;
    o.value = value;
    o.children = std::move(children);
    // The new check state is dropped on purpose of the contract: onPressed toggles the filter
    // entry, and the filter decides what the box shows next.
    o.onChanged = [onPressed](bool) {
        if (onPressed)
            onPressed();
    };
    auto* box = new GlobalCheckboxListTileWidget(std::move(o));
    box->setObjectName(name);
    return box;
}

} // namespace

// ---- List

DeliveriesSearchView::DeliveriesSearchView(OrderDeliveryTypeENUM type, DeliveriesPageContext context,
                                           std::shared_ptr<UpdateDeliveriesCubit> updates, QWidget* parent)
    : QWidget(parent), m_type(type), m_context(std::move(context)), m_updates(std::move(updates)),
      m_lastUpdates(std::make_unique<UpdateDeliveriesState>(m_updates->state()))
{
    setObjectName(type == OrderDeliveryTypeENUM::shipping ? QStringLiteral("deliveriesSearchView")
                                                          : QStringLiteral("pickupsSearchView"));
    // The pairs are read once, here. The page builds this view only after they are complete, so
    // the empty list is just the fallback for a state without data.
    m_cubit = DeliveriesInfinitePaginationSearchCubit::create(
        m_updates->state().deliveryProvidersWithMethod.data.value_or(QList<DeliveryProviderWithMethod>{}),
        m_context.deliveries, type);
    // The update cubit is shared with the page and the dialogs, so this signal can come for
    // changes that do not concern the list. The handler sorts them out by comparing with
    // m_lastUpdates, which the initializer list has already filled.
    connect(m_updates.get(), &CubitBase::changed, this, [this] { onUpdatesChanged(); });

    const AppLocalizations& l = AppLocalizations::current();
    DeliveriesList::Options o;
    auto cubit = m_cubit;
    // Hands the list the cubit that already exists instead of a new one, so that the list, the row
    // handlers and the filter dialog all work on the same search state and selection.
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.searchData.hintText = l.deliverySearchLabelText();
    // The callbacks below are stored in other objects, so they hold a QPointer and do nothing once
    // the view has gone.
    QPointer<DeliveriesSearchView> self = this;
    o.searchData.onFilterPressed = [self](QWidget*) {
        if (self)
            self->onFilterPressed();
    };
    o.itemData.itemsHeaderBuilder = [type](QWidget*, bool allSelected, std::function<void()> toggleAll) {
        GlobalListHeaderOptions header;
        header.selectable = true;
        header.columns = deliveryListHeaderColumns(type);
        header.allSelected = allSelected;
        header.onSelectAllToggled = std::move(toggleAll);
        auto* widget = new GlobalListHeaderWidget(header);
        widget->setObjectName(QStringLiteral("deliveryListHeader"));
        return static_cast<QWidget*>(widget);
    };
    // This callback uses plain this, which relies on the destructor deleting the list before the
    // members that makeRow reads.
    o.itemData.itemBuilder = [this](QWidget* at,
                                    const InfinitePaginationItemBuilderData<OrderDeliverySearchResponse>& d) {
        return makeRow(at, d.item, d.isSelected);
    };
    // Builds the key bindings anew on each call. The same set serves the list as a whole and the
    // selection mode, so the keys act alike in both; the handlers themselves ignore a key press
    // while nothing is selected.
    const auto bindings = [self] {
        ShortcutBindings keys;
        keys.append(kChangeTimesKey.bind([self] {
            if (self)
                self->onChangeTimes();
        }));
        // For pickups the method key is not bound at all, matching the missing button in
        // selectionActions.
        if (self && self->m_type == OrderDeliveryTypeENUM::shipping)
            keys.append(kChangeMethodKey.bind([self] {
                if (self)
                    self->onChangeMethod();
            }));
        keys.append(kPrintPackingListKey.bind([self] {
            if (self)
                self->onPrintPackingList();
        }));
        return keys;
    };
    o.shortcuts = [bindings](QWidget*) { return bindings(); };
    InfinitePaginationItemSelectionData<OrderDeliverySearchResponse, DeliveriesSearchFilter,
                                        OrderDeliverySearchListResponse, DeliveriesInfinitePaginationSearchCubit>
        selection;
    selection.selectionActionsBuilder = [self](QWidget*, const auto&) {
        return self ? self->selectionActions() : QList<QWidget*>{};
    };
    selection.selectionShortcutsBuilder = [bindings](QWidget*, auto&, const auto&) { return bindings(); };
    o.itemSelectionData = selection;
    m_list = new DeliveriesList(std::move(o), this);
    m_list->setObjectName(QStringLiteral("deliveriesList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_list);
}

// The list is a child widget, so Qt would delete it in the QWidget destructor, which runs after
// the members of this class are destroyed. Deleting it by hand keeps m_cubit open and valid until
// the list is done with it.
DeliveriesSearchView::~DeliveriesSearchView()
{
    // The list reads the controller while it goes.
    delete m_list;
    m_list = nullptr;
    m_cubit->close();
}

// Makes the buttons shown for a selection. They call the same handlers as the shortcuts, so the
// checks for a busy view or an empty selection belong in the handlers and not here.
QList<QWidget*> DeliveriesSearchView::selectionActions()
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<DeliveriesSearchView> self = this;
    QList<QWidget*> out;
    auto* times = GlobalButtonSecondary::withShortcutHint(l.deliveryChangeTimesButtonLabel(),
                                                          [self] {
                                                              if (self)
                                                                  self->onChangeTimes();
                                                          },
                                                          kChangeTimesKey, {.symbol = kDeliveriesCalendarGlyph});
    times->setObjectName(QStringLiteral("deliveriesChangeTimes"));
    out.append(times);
    if (m_type == OrderDeliveryTypeENUM::shipping) {
        auto* method = GlobalButtonSecondary::withShortcutHint(l.deliveryChangeDeliveryMethodButtonLabel(),
                                                               [self] {
                                                                   if (self)
                                                                       self->onChangeMethod();
                                                               },
                                                               kChangeMethodKey, {.symbol = kDeliveriesTruckGlyph});
        method->setObjectName(QStringLiteral("deliveriesChangeMethod"));
        out.append(method);
    }
    auto* print = GlobalButtonSecondary::withShortcutHint(l.deliveryPrintPackingListButtonLabel(),
                                                          [self] {
                                                              if (self)
                                                                  self->onPrintPackingList();
                                                          },
                                                          kPrintPackingListKey, {.symbol = kDeliveriesPrintGlyph});
    print->setObjectName(QStringLiteral("deliveriesPrintPackingList"));
    out.append(print);
    return out;
}

// Wraps one result in a list item inside a holder. The provider and method shown are looked up in
// the update state at build time, so a row does not follow later changes to the pairs by itself.
QWidget* DeliveriesSearchView::makeRow(QWidget*, const OrderDeliverySearchResponse& row, bool selected)
{
    GlobalListItemOptions item;
    auto* holder = new QWidget;
    item.body = new DeliveryListItemBodyWidget(row, m_updates->state().getDeliveryProviderWithMethodForDelivery(row));
    QPointer<DeliveriesSearchView> self = this;
    // The row is captured by value, because the result list it came from can be replaced by a new
    // search before the tap.
    item.onTap = [self, row] {
        if (self)
            self->onRowChosen(row);
    };
    item.copyText = row.order.orderNumber;
    item.copyLabel = AppLocalizations::current().orderNumber();
    item.selectable = true;
    item.selected = selected;
    // A weak pointer, so that a row still waiting to be deleted does not keep the search cubit
    // alive.
    std::weak_ptr<DeliveriesInfinitePaginationSearchCubit> weak = m_cubit;
    item.onSelectionToggled = [weak, row] {
        if (auto c = weak.lock())
            c->onItemSelectionToggled(row);
    };
    // Focus goes to the first result only, matched by its uid. With results A, B and C, the row
    // for A gets autofocus and the other two do not; an empty result list gives it to none.
    const auto& all = m_cubit->state().result.allItems;
    item.autofocus = !all.isEmpty() && all.first().deliveryUid == row.deliveryUid;
    auto* wrap = new QVBoxLayout(holder);
    // The gap between rows is the bottom margin of the holder, so it lies outside the list item.
    wrap->setContentsMargins(0, 0, 0, kDeliveriesRowGap);
    // Made in its holder: moving a finished row polishes its styled children again.
    auto* listItem = new GlobalListItem(std::move(item), holder);
    listItem->setObjectName(QStringLiteral("deliveryRow-%1").arg(row.deliveryUid));
    wrap->addWidget(listItem);
    return holder;
}

void DeliveriesSearchView::refetch() { spawn(m_cubit->onRefreshResults(false), kDeliveriesPageLogName); }

// The timeslots check is a precondition of changeTimes, which dereferences that pointer without
// testing it. The busy flag keeps a second dialog from opening over the first.
void DeliveriesSearchView::onChangeTimes()
{
    if (m_busy || m_cubit->state().selectedItems.isEmpty() || !m_context.timeslots)
        return;
    spawn(changeTimes(this), kDeliveriesPageLogName);
}

// Repeats the type check made when the key and the button were set up, so a pickup view never
// reaches the method dialog by any route.
void DeliveriesSearchView::onChangeMethod()
{
    if (m_busy || m_type != OrderDeliveryTypeENUM::shipping || m_cubit->state().selectedItems.isEmpty())
        return;
    spawn(changeMethod(this), kDeliveriesPageLogName);
}

// Only requests the document. The answer arrives as a state change in onUpdatesChanged, which
// prints it. The in-progress check stops a second request while one is running, since m_busy is
// not set for this path.
void DeliveriesSearchView::onPrintPackingList()
{
    const QList<QString> uids = mapSelectedItemsToDeliveryUids(m_cubit->state());
    if (m_busy || uids.isEmpty() || m_updates->state().createDeliveryPackingListState.isInProgress())
        return;
    spawn(m_updates->onDownloadDeliveriesPackingList(uids), kDeliveriesPageLogName);
}

// The dialog gets the cubit of the list itself, so a filter change acts on the list's search
// directly and no result has to be carried back here.
void DeliveriesSearchView::onFilterPressed()
{
    spawn(DeliveriesFilterDialog::open(this, m_cubit, m_updates, m_context.stores), kDeliveriesPageLogName);
}

void DeliveriesSearchView::onRowChosen(const OrderDeliverySearchResponse& row)
{
    if (m_busy)
        return;
    spawn(openRow(this, row), kDeliveriesPageLogName);
}

// Opens the time dialog for the selected rows, then passes the changed rows to the search cubit
// and starts a refetch. The QPointer is not tested before the wait, so the caller must pass a live
// view; after the wait the view may have been destroyed and must be tested first.
QCoro::Task<void> DeliveriesSearchView::changeTimes(QPointer<DeliveriesSearchView> self)
{
    self->m_busy = true;
    // Copies, not references: the state can be replaced while the dialog is open, and the result
    // must be applied to the rows that were selected when it opened.
    const auto selected = self->m_cubit->state().selectedItems;
    const auto pairs = self->m_cubit->pairs();
    auto opening = ChangeDeliveryDateDialog::open(self, self->m_updates,
                                                  mapSelectedItemsToDeliveryDataUpdate(self->m_cubit->state(), pairs),
                                                  *self->m_context.timeslots);
    const std::optional<ChangeDeliveryDateResult> result = co_await std::move(opening);
    if (!self)
        co_return;
    // Cleared whether or not the dialog gave a result, otherwise a cancelled dialog would leave
    // taps, shortcuts and buttons dead.
    self->m_busy = false;
    // An empty result means there is nothing to apply. With a result, the cubit gets the updated
    // rows before the refetch is started, so the list need not wait for the server to answer.
    if (result) {
        QList<OrderDeliverySearchResponse> changed;
        for (const auto& row : selected)
            changed.append(withChangedTimes(row, *result, pairs));
        self->m_cubit->onRowsChangedLocally(changed);
    }
    // Runs after an empty result too. A hidden view skips the search.
    if (self->isVisible())
        self->refetch();
}

// Follows the same steps as changeTimes: mark busy, copy the selection, wait for the dialog, test
// the view, apply the choice locally and refetch.
QCoro::Task<void> DeliveriesSearchView::changeMethod(QPointer<DeliveriesSearchView> self)
{
    self->m_busy = true;
    const auto selected = self->m_cubit->state().selectedItems;
    const auto pairs = self->m_cubit->pairs();
    // A preset is offered only when a single row fixes it. With one row selected the dialog starts
    // from the pair of that row; with two or more it starts without one, even if they happen to
    // agree.
    std::optional<DeliveryProviderWithMethod> initial;
    if (selected.size() == 1)
        initial = self->m_updates->state().getDeliveryProviderWithMethodForDelivery(selected.first());
    auto opening = ChangeDeliveryProviderMethodDialog::open(
        self, self->m_updates, mapSelectedItemsToDeliveryDataUpdate(self->m_cubit->state(), pairs), initial);
    const std::optional<DeliveryProviderWithMethod> chosen = co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    if (chosen) {
        QList<OrderDeliverySearchResponse> changed;
        for (const auto& row : selected)
            changed.append(withChangedMethod(row, *chosen));
        self->m_cubit->onRowsChangedLocally(changed);
    }
    if (self->isVisible())
        self->refetch();
}

// The row is taken by value because it must outlive the tap handler that passed it; a reference
// could dangle once the coroutine is suspended.
QCoro::Task<void> DeliveriesSearchView::openRow(QPointer<DeliveriesSearchView> self, OrderDeliverySearchResponse row)
{
    // Returns before m_busy is set. Leaving after that point would lock the view, since only the
    // end of this coroutine clears the flag.
    if (!self->m_context.openDelivery)
        co_return;
    self->m_busy = true;
    auto opening =
        self->m_context.openDelivery(self, row.deliveryUid, row.order.orderUid, row.order.storeUid, self->m_updates);
    co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    // There is no result to inspect, so the list is always reloaded to pick up what may have been
    // changed in the opened delivery.
    self->refetch();
}

// Follows the packing list request through its states. In progress takes the loading overlay, an
// error releases it and shows a banner, and a complete state with data starts printing while the
// overlay stays up.
void DeliveriesSearchView::onUpdatesChanged()
{
    const UpdateDeliveriesState now = m_updates->state();
    // Stores the new state and yields the old one in one step. If a later signal leaves the
    // packing list part unchanged, the comparison below ends the call, so a finished list is not
    // printed again when, say, a delivery is edited.
    const auto before = std::exchange(*m_lastUpdates, now).createDeliveryPackingListState;
    const auto& list = now.createDeliveryPackingListState;
    if (list == before)
        return;
    if (list.isInProgress()) {
        // Takes the overlay once. A further in-progress state keeps the existing hold.
        if (!m_hold)
            m_hold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
        return;
    }
    if (list.isError()) {
        m_hold.reset();
        GlobalBanner::showErrorBanner(failureText(list.error));
        return;
    }
    if (list.isComplete() && list.data) {
        // The content is base64 text, which is plain ASCII, so Latin-1 loses nothing. The hold is
        // kept here and released at the end of printPackingList, so the overlay covers both the
        // download and the printing.
        spawn(printPackingList(QByteArray::fromBase64(list.data->content.toLatin1())), kDeliveriesPageLogName);
        return;
    }
    // Reached for the remaining states, such as complete without data, so that the overlay does
    // not stay up with nothing left to end it.
    m_hold.reset();
}

// Sends the document to the printer and reports the outcome. A thrown exception gives an error
// banner and true gives a success banner; false without an exception shows nothing, and the
// overlay is released in each of these cases.
QCoro::Task<void> DeliveriesSearchView::printPackingList(QByteArray pdf)
{
    // Taken before the first wait, because this is a member coroutine and its this pointer may be
    // dangling afterwards. Code after the wait must go through self.
    QPointer<DeliveriesSearchView> self = this;
    bool printed = false;
    QString failure;
    try {
        auto printing = pdfPrinter().printPdf(std::move(pdf), AppLocalizations::current().packingList());
        printed = co_await std::move(printing);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty())
        GlobalBanner::showErrorBanner(failure);
    else if (printed)
        GlobalBanner::showSuccessBanner(AppLocalizations::current().deliveryPackingListsSentToPrinterSuccessText());
    // If the view has gone, its hold was destroyed with it and there is nothing to release.
    if (self)
        self->m_hold.reset();
}

// ---- Page

DeliveriesPage::DeliveriesPage(OrderDeliveryTypeENUM type, DeliveriesPageContext context, QWidget* parent)
    : QWidget(parent), m_type(type), m_context(std::move(context))
{
    setObjectName(type == OrderDeliveryTypeENUM::shipping ? QStringLiteral("deliveriesPage")
                                                          : QStringLiteral("pickupsPage"));
    // Created before the layout and the first render, since render reads its state and the list
    // view shares ownership of it.
    m_updates = UpdateDeliveriesCubit::create(m_context.deliveries, m_context.orders);
    auto* holder = new QWidget;
    m_slot = new QVBoxLayout(holder);
    m_slot->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(holder));
    connect(m_updates.get(), &CubitBase::changed, this, [this] { render(); });
    // The signal reports later changes only, so the state present now has to be drawn by a direct
    // call. It needs m_slot, which is why it comes last.
    render();
}

// As in the list view, the body is a child that Qt would delete only after this destructor had
// closed the cubit, so it is deleted by hand first.
DeliveriesPage::~DeliveriesPage()
{
    // The list goes before the controller it reads.
    delete m_body;
    m_body = nullptr;
    m_updates->close();
}

// Chooses the body from the load status of the provider and method pairs: an error view, the list,
// or a working indicator for the remaining states.
void DeliveriesPage::render()
{
    const auto& pairs = m_updates->state().deliveryProvidersWithMethod;
    const int status = int(pairs.status);
    // Changes that keep the status leave the body alone. Going from loading to complete builds the
    // list once; a later packing list request leaves the status at complete, so the list keeps its
    // search and selection. The m_body test lets the first call through.
    if (status == m_shownStatus && m_body)
        return;
    m_shownStatus = status;
    // The old body is hidden at once but deleted later, because a press on retry can lead back
    // here while the handler of that button is still running, and deleting its widget then would
    // pull it from under the call.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    if (pairs.isError()) {
        // Weak, so the retry button does not prolong the life of the cubit after the page has
        // closed it.
        std::weak_ptr<UpdateDeliveriesCubit> weak = m_updates;
        auto* error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), kDeliveriesPageLogName);
            },
            AppLocalizations::current().somethingWentWrong(), true, pairs.error.value_or(QString()));
        error->setObjectName(QStringLiteral("deliveriesPageError"));
        m_body = error;
    } else if (pairs.isComplete()) {
        // Made without a parent; adding it to m_slot below gives it one, and with that an owner.
        m_view = new DeliveriesSearchView(m_type, m_context, m_updates);
        m_body = m_view;
    } else {
        m_body = new QWidget;
        auto* center = new QHBoxLayout(m_body);
        center->addStretch(1);
        center->addWidget(new GlobalWorkingIndicatorWidget(32));
        center->addStretch(1);
        m_body->setObjectName(QStringLiteral("deliveriesPageLoading"));
    }
    m_slot->addWidget(m_body);
}

// ---- Filter

DeliveriesFilterDialog::DeliveriesFilterDialog(std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> cubit,
                                               std::shared_ptr<UpdateDeliveriesCubit> updates,
                                               const StoreRepository* stores, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_updates(std::move(updates)), m_stores(stores),
      m_dateRangeFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("deliveriesFilterDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The sections are built once, before the signal is connected. From then on a filter change
    // only refreshes the values shown.
    build();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

DeliveriesFilterDialog::~DeliveriesFilterDialog() = default;

// The frame is not known at construction. Until it is set, render skips the result count, so it is
// run again here to fill the count in.
void DeliveriesFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

// Adds a section for each part of the filter that is marked to be shown, and stores with it a
// function that copies the current filter value into its widgets. The raw cubit pointer in the
// callbacks is covered by m_cubit, which the dialog holds for as long as it lives.
void DeliveriesFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    DeliveriesInfinitePaginationSearchCubit* c = m_cubit.get();
    const DeliveriesSearchFilter& f = c->state().filter;
    // Reads the filter afresh at each call. Callbacks that run after build must use this and not
    // f, which refers to the state as it was during building.
    auto filter = [c]() -> const DeliveriesSearchFilter& { return c->state().filter; };
    const auto add = [this](QWidget* section, std::function<void()> refresh) {
        m_column->addWidget(section);
        m_column->addSpacing(kDeliveriesFilterGap);
        m_refreshers.append(std::move(refresh));
    };
    using Range = NullableFilterValue<DateRange> DeliveriesSearchFilter::*;
    using Change = void (DeliveriesInfinitePaginationSearchCubit::*)(const std::optional<DateRange>&);
    // One builder for all four date ranges: the member pointers select which part of the filter to
    // read and which cubit method to call. It captures by reference and so is usable only inside
    // build, while the callbacks it stores capture by value.
    const auto dateRange = [&](Range part, Change onChanged, const QString& title, const char* name, FocusNode* node) {
        if (!(f.*part).show)
            return;
        DateRangeFilterListItemOptions o;
        o.title = title;
        o.intervalTypes = {DateRangeIntervalTypeENUM::today,      DateRangeIntervalTypeENUM::tomorrow,
                           DateRangeIntervalTypeENUM::yesterday,  DateRangeIntervalTypeENUM::thisWeek,
                           DateRangeIntervalTypeENUM::nextWeek,   DateRangeIntervalTypeENUM::previousWeek,
                           DateRangeIntervalTypeENUM::next10Days, DateRangeIntervalTypeENUM::next20Days,
                           DateRangeIntervalTypeENUM::custom};
        o.value = (f.*part).value.value;
        // Only the earliest date passes a node here. initialFocus and onResetFilter use that node,
        // so it has to stay tied to this section.
        o.focusNode = node;
        o.onChanged = [c, onChanged](const std::optional<DateRange>& range) { (c->*onChanged)(range); };
        auto* item = new DateRangeFilterListItem(std::move(o));
        item->setObjectName(QLatin1String(name));
        add(item, [item, filter, part] { item->setValue((filter().*part).value.value); });
    };
    dateRange(&DeliveriesSearchFilter::earliestDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onEarliestDateRangeChanged, l.earliestDate(),
              "deliveriesFilterEarliest", m_dateRangeFocusNode);
    dateRange(&DeliveriesSearchFilter::expectedDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onExpectedDateRangeChanged, l.expectedDate(),
              "deliveriesFilterExpected", nullptr);
    dateRange(&DeliveriesSearchFilter::agreedDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onAgreedDateRangeChanged, l.agreedDate(),
              "deliveriesFilterAgreed", nullptr);
    dateRange(&DeliveriesSearchFilter::latestDateRange,
              &DeliveriesInfinitePaginationSearchCubit::onLatestDateRangeChanged, l.latestDate(),
              "deliveriesFilterLatest", nullptr);

    // The stores are read from the repository; without one the entry is left out.
    if (f.storeUids.show && m_stores) {
        StoreFilterListItemOptions o;
        o.repository = m_stores;
        o.activeCount = f.storeUids.activeCount();
        o.defaultStoreUid =
            DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();
        o.isChecked = [filter](const Store& s) { return filter().isStoreActive(s.storeUid); };
        o.onToggle = [c](const Store& s) { c->onStoreFilterToggled(s.storeUid); };
        o.onValuesChanged = [c](const QStringList& uids) { c->onStoreFilterChanged(uids); };
        auto* item = new StoreFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("deliveriesFilterStores"));
        // The refresher passes on the new count of active stores; which stores are checked is
        // answered by isChecked from the live filter.
        add(item, [item, filter] { item->refresh(filter().storeUids.activeCount()); });
    }

    const auto boxColumn = [&](const QString& title, const char* name, QList<GlobalCheckboxListTileWidget*> boxes,
                               std::function<void()> refresh) {
        // Copied item by item because a QList of a derived pointer type does not convert to a
        // QList of QWidget pointers.
        QList<QWidget*> children;
        for (auto* b : boxes)
            children.append(b);
        auto* column = new GlobalFilterCheckboxColumnWidget(title, 4, children);
        column->setObjectName(QLatin1String(name));
        add(column, std::move(refresh));
    };
    if (f.deliveryStates.show) {
        QList<GlobalCheckboxListTileWidget*> boxes;
        const QList<DeliveryStateENUM> states = DeliveryStateENUMX::validValues();
        for (DeliveryStateENUM s : states)
            boxes.append(deliveryFilterBox(label(s), QStringLiteral("deliveriesFilterState-") + memberName(s),
                                           f.isDeliveryStateActive(s), [c, s] { c->onDeliveryStateFilterToggled(s); }));
        // Box and state are matched by index, so both lists must keep the same order and length.
        // The third box, for example, shows whether states.at(2) is active.
        boxColumn(l.orderSearchFilterStatusTitle(), "deliveriesFilterStates", boxes, [boxes, states, filter] {
            for (int i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().isDeliveryStateActive(states.at(i)));
        });
    }
    if (f.orderOrderStates.show) {
        QList<GlobalCheckboxListTileWidget*> boxes;
        const QList<OrderOrderStateENUM> states = OrderOrderStateENUMX::deliverySearchFilterValues();
        for (OrderOrderStateENUM s : states)
            boxes.append(deliveryFilterBox(label(s), QStringLiteral("deliveriesFilterOrderState-") + memberName(s),
                                           f.isOrderOrderStateActive(s),
                                           [c, s] { c->onOrderOrderStateFilterToggled(s); }));
        boxColumn(l.orderOrderState(), "deliveriesFilterOrderStates", boxes, [boxes, states, filter] {
            for (int i = 0; i < boxes.size(); ++i)
                boxes[i]->setValue(filter().isOrderOrderStateActive(states.at(i)));
        });
    }
    if (f.onlyPaidOrders.show) {
        auto* box = deliveryFilterBox(l.paid(), QStringLiteral("deliveriesFilterPaid"), f.onlyPaidOrders.value,
                                      [c] { c->onOnlyPaidOrdersFilterToggled(); });
        boxColumn(l.payment(), "deliveriesFilterPayment", {box},
                  [box, filter] { box->setValue(filter().onlyPaidOrders.value); });
    }
    if (f.deliveryProviderUids.show) {
        // A copy, so the providers stay stable during the loops. They are read once: providers
        // loaded later do not appear in a dialog that is already open.
        const UpdateDeliveriesState updates = m_updates->state();
        QList<GlobalCheckboxListTileWidget*> providerBoxes;
        // Collects the refreshers of both levels. A provider with methods A and B adds three: A,
        // B, then the provider. All run on each change, since toggling one level may alter what
        // the other should show.
        QList<std::function<void()>> refresh;
        for (const DeliveryProvider& p : updates.deliveryProviders()) {
            const QString providerUid = p.deliveryProviderUid;
            QList<GlobalCheckboxListTileWidget*> methodBoxes;
            for (const DeliveryProviderMethod& m : updates.deliveryProviderMethods(providerUid)) {
                const QString methodUid = m.deliveryProviderMethodUid;
                auto* box = deliveryFilterBox(m.name, QStringLiteral("deliveriesFilterMethod-") + methodUid,
                                              f.isDeliveryProviderMethodActive(methodUid),
                                              [c, methodUid] { c->onDeliveryProviderMethodFilterToggled(methodUid); });
                methodBoxes.append(box);
                refresh.append(
                    [box, filter, methodUid] { box->setValue(filter().isDeliveryProviderMethodActive(methodUid)); });
            }
            // Made after its method boxes, because they are passed to it as children.
            auto* box = deliveryFilterBox(
                p.name, QStringLiteral("deliveriesFilterProvider-") + providerUid,
                f.isDeliveryProviderActive(providerUid),
                [c, providerUid] { c->onDeliveryProviderFilterToggled(providerUid); }, methodBoxes);
            providerBoxes.append(box);
            refresh.append(
                [box, filter, providerUid] { box->setValue(filter().isDeliveryProviderActive(providerUid)); });
        }
        boxColumn(l.deliveryMethod(), "deliveriesFilterMethods", providerBoxes, [refresh] {
            for (const auto& r : refresh)
                r();
        });
    }
    m_column->addStretch(1);
}

// Runs on each change of the search cubit, so the boxes and the result count follow a toggle, a
// reset and a finished search alike.
void DeliveriesFilterDialog::render()
{
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

// Picks the widget that gets focus when the sheet opens. With this week or no range chosen it is
// the earliest date entry; with a custom range, or when that section is not shown, it is null.
QWidget* DeliveriesFilterDialog::initialFocus() const
{
    const auto& earliest = m_cubit->state().filter.earliestDateRange;
    if (!earliest.show || (earliest.value.value && earliest.value.value->isCustom()))
        return nullptr;
    return m_dateRangeFocusNode->widget();
}

// Changes only the cubit; the widgets follow through its changed signal and render.
void DeliveriesFilterDialog::onResetFilter()
{
    m_cubit->onFilterReset();
    m_dateRangeFocusNode->requestFocus(Qt::OtherFocusReason);
}

// Shows the filter sheet and waits for it. The cubits are taken by value, so the coroutine frame
// keeps them alive while it is suspended. Without either cubit nothing opens, but stores may be
// null, which merely leaves out the store section.
QCoro::Task<void> DeliveriesFilterDialog::open(QWidget* context,
                                               std::shared_ptr<DeliveriesInfinitePaginationSearchCubit> cubit,
                                               std::shared_ptr<UpdateDeliveriesCubit> updates,
                                               const StoreRepository* stores)
{
    if (!cubit || !updates)
        co_return;
    auto* content = new DeliveriesFilterDialog(cubit, updates, stores);
    co_await openFilterSheet(context, content, &DeliveriesFilterDialog::onResetFilter, cubit->state().totalCount,
                             QStringLiteral("deliveriesFilterFrame"), content->initialFocus());
}

// ---- Sold, not delivered

OrderHandlingSoldNotDeliveredPage::OrderHandlingSoldNotDeliveredPage(const OrderRepository& orders,
                                                                     const ProductRepository& products, QWidget* parent)
    : QWidget(parent)
{
    // Sets up the shared order search view with a fixed filter, limited to the store of this
    // device, and sorted by settledAt.
    setObjectName(QStringLiteral("soldNotDeliveredPage"));
    OrderSearchViewOptions o;
    const QString store = DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();
    o.filter = OrderSearchFilter::soldNotDelivered({store});
    o.sortBy = QStringLiteral("settledAt");
    o.withProductStockInfo = true;
    o.showReservationInfo = true;
    o.onFilterPressed = orderSearchFilterDialogOf();
    // Captures nothing from the page: the context and order come in as arguments, so the callback
    // does not depend on the page still being there.
    o.onItemPressed = [](QWidget* context, const Order& order) {
        spawn(onOrderSearchDetailsChosen(context, order), kDeliveriesPageLogName);
    };
    m_view = new OrderSearchView(orders, products, std::move(o));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(m_view));
}

} // namespace tallyra
