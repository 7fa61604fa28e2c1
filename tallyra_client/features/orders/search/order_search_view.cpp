/*
 * Shows a searchable, endlessly scrolling list of orders whose columns and day total follow the
 * current filter. The view makes one controller and hands it to the list. Each change the
 * controller signals goes through onPublished, which refreshes the header and footer, while rows
 * are made on demand by makeRow. Header and rows both take their columns from
 * OrderSearchViewFlags, so they have to read the same filter to line up. Submitted text first goes
 * to an exact-match lookup, which may open an order directly, and becomes an ordinary query only
 * when nothing matches.
 */
#include "features/orders/search/order_search_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/scan_detector.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/text_theme.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "features/orders/search/order_exact_match.h"
#include "features/orders/search/order_search_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

using OrderList =
    InfinitePaginationListView<Order, OrderListResponse, OrderSearchFilter, OrderInfinitePaginationSearchCubit>;

const QString kOrderSearchViewLogName = QStringLiteral("OrderSearchView");
const QString kValidUntilSortField = QStringLiteral("validUntil");
constexpr int kOrderRowGap = 2;
constexpr int kOrderFooterGap = 16;

GlobalListItemBodyColumnWidget* orderHeaderCell(ListColumnConfig column, const QString& title, const char* name)
{
    QWidget* label = infinitePaginationHeaderTitle(title);
    label->setObjectName(QLatin1String(name));
    return new GlobalListItemBodyColumnWidget(column, label);
}

// Gives the sort state a stable text for the header key in rebuildHeader. A value outside the
// enumerators also ends up as "none".
QString headerSortName(HeaderSortStateENUM state)
{
    switch (state) {
    case HeaderSortStateENUM::ascending:
        return QStringLiteral("asc");
    case HeaderSortStateENUM::descending:
        return QStringLiteral("desc");
    case HeaderSortStateENUM::none:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

// Derives the optional columns from the filter alone, so a column appears only where its value can
// differ or matter. With states {open, complete} and no delivery filter, orderState, settledAt and
// deliveryState are all set; adding a delivery state to the filter clears orderState and leaves
// the other two.
OrderSearchViewFlags OrderSearchViewFlags::of(const OrderSearchFilter& f)
{
    const auto& states = f.orderStates.value;
    OrderSearchViewFlags flags;
    flags.orderType = f.orderTypes.value.isEmpty() || f.orderTypes.value.contains(OrderTypeENUM::offer);
    flags.orderState =
        f.deliveryStates.value.isEmpty() && (states.isEmpty() || states.contains(OrderOrderStateENUM::open));
    flags.settledAt = states.contains(OrderOrderStateENUM::complete);
    flags.deliveryState = states.contains(OrderOrderStateENUM::complete) || !f.deliveryStates.value.isEmpty();
    // Needs both a parked filter and a default lifespan of at least one day: with a lifespan of 0
    // the column stays away even when parked orders are listed.
    flags.validUntil = DeviceManager::instance().deviceInfo().tenantInfo.appSettings.defaultParkedOrderLifespanDays >= 1
        && states.contains(OrderOrderStateENUM::parked);
    // With exactly one store chosen each row would repeat the same store, so the column is
    // dropped; none chosen or two and more keep it.
    flags.store = f.storeUids.value.isEmpty() || f.storeUids.value.size() > 1;
    return flags;
}

OrderSearchView::OrderSearchView(const OrderRepository& orders, const ProductRepository& products,
                                 OrderSearchViewOptions options, QWidget* parent)
    : QWidget(parent), m_orders(orders), m_options(std::move(options))
{
    setObjectName(QStringLiteral("orderSearchView"));
    OrderSearchCubitOptions cubitOptions;
    cubitOptions.initialSearchText = m_options.initialSearchText;
    cubitOptions.sortDirection = m_options.sortDirection;
    cubitOptions.withProductStockInfo = m_options.withProductStockInfo;
    // Reads m_options, not the options parameter, which was already moved from in the initialiser
    // list.
    m_cubit =
        OrderInfinitePaginationSearchCubit::create(m_options.filter, orders, products, m_options.sortBy, cubitOptions);
    // A caller that supplies its own row body but no header columns gets no header, since the
    // standard titles would not describe its rows.
    m_hasHeader = bool(m_options.listHeaderColumns) || !m_options.itemBodyBuilder;
    // Before the list, which may already hold its first page when it is made.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { onPublished(); });

    const AppLocalizations& l = AppLocalizations::current();
    InfinitePaginationSearchData search;
    search.hintText = m_options.searchHint.value_or(l.orderSearchHintText());
    search.onFilterPressed = m_options.onFilterPressed;
    search.focusNode = m_options.searchFocusNode;
    search.onArrowLeft = m_options.onSearchArrowLeft;
    // The submit callback is guarded by a QPointer, so text submitted after the view is gone is
    // dropped. The header, footer and row builders capture plain this instead and rely on the
    // destructor deleting the list first.
    QPointer<OrderSearchView> self = this;
    search.onSubmitted = [self](QWidget*, const QString& text) {
        if (self)
            self->onSubmitted(text);
    };

    OrderList::Options o;
    auto cubit = m_cubit;
    // Returns the controller made above, so the list and this view work on the same state; the
    // destructor here closes it.
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.searchData = search;
    o.autofocus = m_options.searchAutofocus;
    if (m_hasHeader)
        o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    o.footerBuilder = [this](QWidget*, auto&) { return makeFooter(); };
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<Order>& d) {
        return makeRow(context, d.item);
    };
    // The builders can run inside this constructor, before m_list is assigned, so makeHeader,
    // makeFooter and makeRow must not use m_list.
    m_list = new OrderList(std::move(o), this);
    // An order or service number is scanned into the search, and its Return opens it.
    ScanDetector::takeScansIn(m_list);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(m_options.padding, m_options.padding, m_options.padding, m_options.padding);
    outer->addWidget(m_list);
    // Brings header and footer in line with whatever state the controller reached while the list
    // was being made. Both refresh steps return early if their widgets do not exist yet.
    onPublished();
}

OrderSearchView::~OrderSearchView()
{
    // The list reads the controller while it goes.
    delete m_list;
    m_list = nullptr;
    // Closed last, after the list that reads it has been deleted.
    m_cubit->close();
}

// Walks up from the context, which counts itself, to the nearest enclosing view. A null context or
// one outside such a view gives null.
OrderSearchView* OrderSearchView::of(QWidget* context)
{
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<OrderSearchView*>(w))
            return view;
    return nullptr;
}

// Lets a widget inside a row or header reload the list without holding the controller. Outside a
// view it does nothing.
void OrderSearchView::refreshResultsOf(QWidget* context)
{
    if (OrderSearchView* view = of(context))
        spawn(view->m_cubit->onRefreshResults(false), kOrderSearchViewLogName);
}

// Tests isHidden rather than isVisible, so the answer depends on the footer's own flag and not on
// whether the window around it is already on screen.
QLabel* OrderSearchView::footerAmount() const { return m_footer && !m_footer->isHidden() ? m_footerAmount : nullptr; }

QList<Order> OrderSearchView::loadedOrders() const { return m_cubit->state().result.allItems; }

OrderSearchViewFlags OrderSearchView::flags() const { return OrderSearchViewFlags::of(m_cubit->state().filter); }

// The total is for a single day: both ends of the created-at range must be set, at least one order
// must be loaded, and the end must lie less than 24 hours after the start. From 00:00:00 to
// 23:59:59 of one day qualifies; an end at exactly start plus 24 hours does not.
bool OrderSearchView::showsDayFooter(const OrderSearchFilter& filter, int loadedCount)
{
    const std::optional<DateRange>& range = filter.createdAt.value.value;
    if (!range || !range->start || !range->end || loadedCount < 1)
        return false;
    return *range->end < range->start->addSecs(24 * 60 * 60);
}

void OrderSearchView::onSubmitted(const QString& text)
{
    // " 1042 " is looked up as "1042"; blank input neither searches nor clears the current query.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    spawn(lookUp(trimmed), kOrderSearchViewLogName);
}

// Takes the text by value because the coroutine outlives the call in onSubmitted, whose local
// string is gone by the time the lookup resumes.
QCoro::Task<void> OrderSearchView::lookUp(QString text)
{
    QPointer<OrderSearchView> self = this;
    auto lookup = onSearchForOrderExactMatch(this, m_orders, text);
    const OrderExactMatchResult result = co_await std::move(lookup);
    // The view may have been destroyed during the wait, so no member may be touched before this
    // check. The same holds after the details dialog below.
    if (!self)
        co_return;
    switch (result.kind) {
    case OrderExactMatchResult::Kind::order: {
        auto details = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(this, *result.order, {});
        const std::optional<bool> changed = co_await std::move(details);
        // Reloads only when the dialog reports a change; closing it without a result counts as
        // unchanged.
        if (self && changed.value_or(false))
            spawn(self->m_cubit->onRefreshResults(false), kOrderSearchViewLogName);
        break;
    }
    case OrderExactMatchResult::Kind::selectionCancelled:
        // The user backed out of choosing between matches, so the list and its query stay as they
        // are and typing can go on in the search field.
        if (FocusNode* node = m_list->searchFocusNode())
            node->requestFocus(Qt::OtherFocusReason);
        break;
    case OrderExactMatchResult::Kind::none:
        // No exact match: the trimmed text becomes the list's normal query.
        m_cubit->onQueryChanged(text);
        break;
    }
}

void OrderSearchView::onPublished()
{
    rebuildHeader();
    updateFooter();
}

QWidget* OrderSearchView::makeHeader()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("orderSearchHeader"));
    m_headerSlot = new QVBoxLayout(holder);
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    rebuildHeader();
    return holder;
}

// Runs on every controller change, so it compares keys first and replaces widgets only if needed.
// Before makeHeader has set the slot, or when the list has no header, it returns at once.
void OrderSearchView::rebuildHeader()
{
    if (!m_headerSlot)
        return;
    const auto& state = m_cubit->state();
    const OrderSearchViewFlags f = OrderSearchViewFlags::of(state.filter);
    std::optional<QList<GlobalListItemAction>> actions;
    // The first loaded order stands in for all rows when sizing the header's action area. The
    // builder is therefore called on each change as well as per row, and should have no side
    // effects.
    if (m_options.itemActionsBuilder && !state.result.allItems.isEmpty())
        actions = m_options.itemActionsBuilder(this, state.result.allItems.first());
    // The header is made again only when its columns change; other actions only change its
    // room for them.
    const QString key = QStringLiteral("%1%2%3%4%5%6|%7")
                            .arg(f.orderType)
                            .arg(f.orderState)
                            .arg(f.settledAt)
                            .arg(f.deliveryState)
                            .arg(f.validUntil)
                            .arg(f.store)
                            .arg(headerSortName(state.getSortStateForField(kValidUntilSortField)));
    // "-1" means no actions at all, "0" an empty list, so the two are told apart. Labels and keys
    // are included because the same number of actions can still need different room.
    QString actionsKey = QString::number(actions ? actions->size() : -1);
    if (actions)
        for (const auto& a : *actions)
            actionsKey += QLatin1Char('|') + a.label.value_or(QString()) + a.key;
    if (key == m_headerKey && m_headerColumns && m_header) {
        if (actionsKey != m_headerActionsKey) {
            m_headerActionsKey = actionsKey;
            m_header->setActions(actions, m_options.actionsHeaderSpacing);
        }
        return;
    }
    m_headerKey = key;
    m_headerActionsKey = actionsKey;
    while (QLayoutItem* item = m_headerSlot->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, since a tap on the sort title inside this very
            // header can lead here and its handler must be able to finish. Hiding keeps the old
            // header from showing beside the new one until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }

    QWidget* columns = nullptr;
    if (m_options.listHeaderColumns) {
        // Called again for each rebuild, so it has to return a new widget every time; the previous
        // one goes with the old header.
        columns = m_options.listHeaderColumns();
    } else {
        const AppLocalizations& l = AppLocalizations::current();
        QList<GlobalListItemBodyColumnWidget*> cells;
        if (f.orderType)
            cells.append(orderHeaderCell(OrderColumns::orderType, l.type(), "orderHeaderType"));
        if (f.orderState)
            cells.append(
                orderHeaderCell(OrderColumns::orderState, l.orderSearchFilterStatusTitle(), "orderHeaderStatus"));
        cells.append(orderHeaderCell(OrderColumns::orderNumber, l.orderNumber(), "orderHeaderNumber"));
        cells.append(orderHeaderCell(OrderColumns::createdBy, l.createdBy(), "orderHeaderCreatedBy"));
        if (f.settledAt)
            cells.append(orderHeaderCell(OrderColumns::settledDate, l.settled(), "orderHeaderSettled"));
        if (f.validUntil) {
            // Held weakly so that the title widget does not keep the controller alive.
            std::weak_ptr<OrderInfinitePaginationSearchCubit> weak = m_cubit;
            auto* sort = new GlobalHeaderSortWidget(
                l.validUntilDate(),
                [weak] {
                    if (auto c = weak.lock())
                        c->onSortChanged(kValidUntilSortField);
                },
                state.getSortStateForField(kValidUntilSortField));
            sort->setObjectName(QStringLiteral("orderHeaderValidUntil"));
            cells.append(new GlobalListItemBodyColumnWidget(OrderColumns::validUntilDate, sort));
        }
        cells.append(orderHeaderCell(OrderColumns::customer, l.customer(), "orderHeaderCustomer"));
        if (f.store)
            cells.append(orderHeaderCell(OrderColumns::store, l.store(), "orderHeaderStore"));
        if (m_options.showReservationInfo)
            cells.append(orderHeaderCell(OrderColumns::reservationInfo, l.reservations(), "orderHeaderReservations"));
        if (m_options.withProductStockInfo)
            cells.append(orderHeaderCell(OrderColumns::stockStatus, l.stockStatus(), "orderHeaderStockStatus"));
        if (f.deliveryState)
            cells.append(orderHeaderCell(OrderColumns::deliveryState, l.deliveredOut(), "orderHeaderDelivered"));
        cells.append(orderHeaderCell(OrderColumns::total, l.total(), "orderHeaderTotal"));
        columns = new GlobalTouchListItemBodyColumnsWidget(cells);
    }
    m_headerColumns = columns;
    GlobalListHeaderOptions header;
    header.columns = columns;
    header.actions = actions;
    header.actionsGap = m_options.actionsHeaderSpacing;
    auto* widget = new GlobalListHeaderWidget(header);
    widget->setObjectName(QStringLiteral("orderListHeader"));
    m_header = widget;
    m_headerSlot->addWidget(widget);
}

QWidget* OrderSearchView::makeFooter()
{
    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("orderSearchDayFooter"));
    auto* row = new QHBoxLayout(m_footer);
    row->setContentsMargins(0, 12, kOrderFooterGap, 0);
    row->setSpacing(kOrderFooterGap);
    row->addStretch(1);
    auto* title = plainLabel(AppLocalizations::current().total());
    title->setObjectName(QStringLiteral("orderSearchDayFooterTitle"));
    row->addWidget(title);
    m_footerAmount = styledLabel(QString(), [](const TextTheme& t, const ColorTheme&) {
        TextStyle s = t.bodyLarge;
        s.fontWeight = 700;
        return s;
    });
    m_footerAmount->setObjectName(QStringLiteral("orderSearchDayFooterAmount"));
    row->addWidget(m_footerAmount);
    // Stays hidden until updateFooter finds a one-day range with orders loaded.
    m_footer->hide();
    return m_footer;
}

void OrderSearchView::updateFooter()
{
    if (!m_footer)
        return;
    const auto& state = m_cubit->state();
    const bool shown = showsDayFooter(state.filter, int(state.result.allItems.size()));
    if (shown) {
        // Adds up the loaded orders only, so the amount grows as further pages arrive: totals of
        // 1250 and 800 give 2050, and a third order of 300 on the next page makes it 2350.
        qint64 sum = 0;
        for (const Order& o : state.result.allItems)
            sum += o.orderTotals.grandTotal;
        m_footerAmount->setText(Price::fromInt(sum).displayable());
    }
    m_footer->setVisible(shown);
}

QWidget* OrderSearchView::makeRow(QWidget* context, const Order& order)
{
    GlobalListItemOptions item;
    if (m_options.itemBodyBuilder)
        item.body = m_options.itemBodyBuilder(context, order);
    // Also reached when the custom builder returns null for an order, which then gets the standard
    // body.
    if (!item.body) {
        const OrderSearchViewFlags f = flags();
        GlobalListItemBodyOrderOptions body;
        body.showOrderTypeChip = f.orderType;
        body.showOrderStateChip = f.orderState;
        body.showOrderSettledAt = f.settledAt;
        body.showValidUntilDate = f.validUntil;
        body.showStore = f.store;
        body.showOrderDeliveryState = f.deliveryState;
        body.showTotal = true;
        body.showCustomer = true;
        body.showReservationInfo = m_options.showReservationInfo;
        body.showStockStatus = m_options.withProductStockInfo;
        item.body = new GlobalListItemBodyOrderWidget(order, body);
    }
    // The row itself is the anchor, known once it is made.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    if (m_options.onItemPressed) {
        auto pressed = m_options.onItemPressed;
        // The order is captured by value, so the tap acts on the order this row was built from.
        // The anchor is shared because this callback exists before the row does; once the row is
        // deleted the pointer is null and the tap is ignored.
        item.onTap = [anchor, pressed, order] {
            if (*anchor)
                pressed(*anchor, order);
        };
    }
    item.copyText = order.orderNumber;
    item.copyLabel = AppLocalizations::current().orderNumber();
    if (m_options.itemActionsBuilder) {
        // An empty list leaves the row's actions unset instead of setting an empty area.
        QList<GlobalListItemAction> actions = m_options.itemActionsBuilder(context, order);
        if (!actions.isEmpty())
            item.actions = std::move(actions);
    }
    item.actionsGap = m_options.actionsBodySpacing;
    auto* row = new GlobalListItem(std::move(item));
    *anchor = row;
    row->setObjectName(QStringLiteral("orderRow-%1").arg(order.orderNumber));
    // The gap below the row inside it: no holder widget per row.
    row->layout()->setContentsMargins(0, 0, 0, kOrderRowGap);
    return row;
}

} // namespace tallyra
