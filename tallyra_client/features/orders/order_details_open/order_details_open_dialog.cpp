/*
 * Builds the order details dialog on a DialogLayer and keeps it in step with the state of an
 * OrderDetailsOpenCubit. OrderDetailsOpenDialog::open() makes the cubit, the layer and a
 * controller owned by that layer; the controller picks a loading, error or full view from the
 * order data and builds it anew when that data changes. The left column listens to the same cubit
 * and renews just the sections whose input changed, while the buttons column is made from a
 * snapshot of facts. User actions run from a widget callback into a controller coroutine, which
 * opens a further dialog and hands its answer to the cubit, so the outcome comes back as a new
 * state. Since the dialog can close during such a wait, the coroutines test for that before
 * touching the controller again.
 */
#include "features/orders/order_details_open/order_details_open_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/keyboard/hold_shortcut.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/till_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/notifications/search/notification_search_filter.h"
#include "features/notifications/search/notification_search_view.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/openers/service_sale_cases_openers.h"
#include "features/orders/exchange_note/exchange_note_print_dialog.h"
#include "features/orders/order_deliver/order_deliver_dialog.h"
#include "features/orders/order_details_open/order_details_new_service_order.h"
#include "features/orders/order_details_open/order_details_open_cubit.h"
#include "features/orders/order_history/order_history_dialog.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/order_open_already_open/order_open_already_open_dialog.h"
#include "features/orders/order_pickup_label/order_pickup_label_dialog.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "features/orders/receipt_details/receipt_details_dialog.h"
#include "features/orders/sections/order_customer_section.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/sections/order_info_section.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_receipts_section.h"
#include "features/orders/sections/order_totals.h"
#include "features/orders/widgets/order_notes_dialog.h"
#include "features/orders/widgets/order_widgets.h"
#include "features/printer/global_print_action_button.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/input_dialogs.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/popover.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// For loads that fail while the order is already on screen: the dialog stays as it is and the
// failure passes by as a banner.
void detailsDialogErrorBanner(const std::optional<QString>& text) { GlobalBanner::showErrorBanner(failureText(text)); }

// A rounded box of one text in the given colours.
class DetailsNoticeBox : public QWidget {
public:
    DetailsNoticeBox(const QString& text, QColor foreground, QColor background, const QString& objectName)
        : m_background(background)
    {
        setObjectName(objectName);
        // The type style follows the text theme and just the colour is the caller's. It is
        // captured by value, so the function stays usable after the constructor has returned.
        auto* label = styledLabel(
            text, [foreground](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withColor(foreground); },
            true);
        label->setObjectName(objectName + QStringLiteral("Text"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 12, 14, 12);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The fill is painted here because the widget has no background of its own; without a pen
        // there is no outline round it. The label is a child, so it is drawn on top.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_background);
        p.drawRoundedRect(rect(), 6, 6);
    }

private:
    QColor m_background;
};

// Replaces what a slot holds with the widget (none leaves it empty).
void detailsFillSlot(QWidget* slot, QWidget* widget)
{
    auto* layout = slot->layout();
    // takeAt() hands over the layout item but not its widget, so the two are freed separately. The
    // widget goes through deleteLater() because the swap may be started by that very widget: a
    // toggle in the totals row changes the cubit, whose change signal can lead back here while the
    // row's handler is still running. It is hidden at once so that the old and the new section
    // don't show together until then.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (widget)
        layout->addWidget(widget);
    // A hidden slot counts as empty in the column's layout, so a missing section leaves no 12
    // pixel gap behind.
    slot->setVisible(widget != nullptr);
}

// Reserves a place in the column for a section that may come late, be replaced or be absent.
// Because the slot itself stays put, a section rebuilt after the others still lands in its own
// position. It has the layout detailsFillSlot() relies on and stays hidden until that function
// gives it content.
QWidget* detailsSlot(QVBoxLayout* column)
{
    auto* slot = new QWidget;
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot);
    slot->hide();
    return slot;
}

// After the first frame, moves the focus to the first control inside, while the dialog is the
// topmost layer and nothing in it has the focus yet.
class DetailsFirstFocusStop : public QWidget {
public:
    explicit DetailsFirstFocusStop(QWidget* child)
    {
        setObjectName(QStringLiteral("orderDetailsFirstFocusStop"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (m_done)
            return;
        // Set before the checks run, so there is one attempt per instance: showing the dialog
        // again doesn't pull the focus away from where the user left it, even if the first attempt
        // gave up.
        m_done = true;
        // Queued so that the rest of the show handling, including a focus set during it, is over
        // when the checks look. With this widget as context the call is dropped if the widget is
        // destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                DialogLayer* layer = nullptr;
                for (QWidget* w = parentWidget(); w && !layer; w = w->parentWidget())
                    layer = qobject_cast<DialogLayer*>(w);
                if (!layer || !isVisible() || layer->isFinished())
                    return;
                DialogHost* host = DialogHost::of(this);
                // Another dialog may have opened on top between the show and this call, and the
                // focus must stay there. Without a host the test is skipped.
                if (host && host->top() != layer)
                    return;
                // The whole dialog is searched, not just this wrapper, so a focus already in the
                // header also counts. A focus outside the dialog, or none, is moved inside.
                QWidget* focused = QApplication::focusWidget();
                if (focused && layer->dialog() && layer->dialog()->isAncestorOf(focused))
                    return;
                const QList<QWidget*> controls = focusableControls(this);
                if (!controls.isEmpty())
                    FocusNodeX::requestFocus(controls.first());
            },
            Qt::QueuedConnection);
    }

private:
    bool m_done = false;
};

} // namespace

// Collects the backends the dialog and its follow-ups need from one holder. isOrderOpenInSale and
// addons are not filled in here, and the controller tests both before use: without the first no
// order counts as open in the sale, and without the second a line's popover has no add-ons entry.
OrderDetailsOpenDialogContext OrderDetailsOpenDialogContext::of(RepositoryHolder& held)
{
    OrderDetailsOpenDialogContext c;
    c.backend = OrderDetailsOpenBackend::of(held.customerRepository(), held.deliveryRepository(),
                                            held.orderRepository(), held.receiptRepository(), held.stockRepository());
    c.receipts = {held.receiptRepository(), held.orderRepository(), held.ehfRepository()};
    c.copies = {held.orderRepository(), held.receiptRepository(), held.customerRepository()};
    c.printers = held.printerRepository();
    c.deliver = {held.orderRepository(), held.stockRepository(), held.warehouseRepository()};
    c.history = OrderHistoryCubit::readOf(held.orderRepository());
    c.tills = OrderOpenAlreadyOpenCubit::readOf(held.tillRepository());
    const NotificationRepository& notifications = held.notificationRepository();
    // Keeps a reference to the repository, and the messages entry below keeps a pointer to the
    // store repository. The holder's repositories must therefore outlive this context and the
    // dialogs that copy it.
    c.sendSms = [&notifications](NotificationCreateRequest request, QString store, QString tenant) {
        return notifications.sendNotification(std::move(request), store, tenant);
    };
    c.messages = {searchNotificationsOf(notifications), &held.storeRepository()};
    c.exchangeNotes = ExchangeNotePrintBackend::of(held.orderRepository(), held.receiptRepository());
    return c;
}

// ---- Left column

OrderDetailsLeftColumnWidget::OrderDetailsLeftColumnWidget(std::shared_ptr<OrderDetailsOpenCubit> cubit,
                                                           const OrderDetailsDialogOptions& options,
                                                           Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_options(options), m_callbacks(std::move(callbacks))
{
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    setObjectName(QStringLiteral("orderDetailsLeftColumn"));
    // The order must be loaded before this column is made, because the order data is read below
    // without a test. showDetails() meets this: it runs after showFrame() found no loading or
    // error frame to show.
    const OrderDetailsOpenState& s = m_cubit->state();
    // The state the sections are built from. render() compares later states with it, so it has to
    // be taken before the first section is made.
    m_last = std::make_unique<OrderDetailsOpenState>(s);
    const Order& order = s.orderData.data->order;
    const std::optional<Customer>& customer = s.orderData.data->customer;

    m_column = new QVBoxLayout(this);
    // Never squeezed below what the sections need: the column scrolls instead.
    m_column->setSizeConstraint(QLayout::SetMinimumSize);
    m_column->setContentsMargins(0, 0, 8, 0);
    m_column->setSpacing(12);

    if (m_options.viewMode) {
        m_viewModeBox = new DetailsNoticeBox(l.orderDetailsDialogViewModeInfo(), palette.info, palette.infoBackground,
                                             QStringLiteral("orderDetailsViewModeBox"));
        m_column->addWidget(m_viewModeBox);
    }
    // The slots and the fixed sections are added in the order they appear on screen, so moving one
    // of these statements moves the section. Content that can change while the order stays the
    // same gets a slot; the rest is added directly.
    m_failedTaskSlot = detailsSlot(m_column);
    buildFailedTask(s);
    if (order.hasDeviations())
        m_column->addWidget(new GlobalOrderDeviationsSectionWidget(order));
    if (order.interStorePurchaseOrder)
        m_column->addWidget(new GlobalInterStoreConnectionInfoWidget(
            GlobalInterStoreConnectionInfoShownOnENUM::purchaseOrder, order.interStorePurchaseOrder->purchaseNumber,
            order.interStorePurchaseOrder->storeName));

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* info = new GlobalOrderInfoSectionWidget(
        order,
        {GlobalOrderInfoRow::paymentState, GlobalOrderInfoRow::deliveryState, GlobalOrderInfoRow::total,
         GlobalOrderInfoRow::prePaid, GlobalOrderInfoRow::seller, GlobalOrderInfoRow::created,
         GlobalOrderInfoRow::store, GlobalOrderInfoRow::validUntil, GlobalOrderInfoRow::externalIds});
    info->setObjectName(QStringLiteral("orderDetailsInfo"));
    top->addWidget(info, 1, Qt::AlignTop);
    GlobalOrderCustomerSectionArgs customerArgs;
    customerArgs.customerUid = order.customerUid;
    customerArgs.customerAddress = order.customerAddress;
    customerArgs.customerContact = order.customerContact;
    // The customer is optional next to the order. Without one the note stays unset, and the
    // section still gets the uid, address and contact kept on the order itself.
    if (customer)
        customerArgs.customerNote = customer->internalNote;
    auto* customerSection = new GlobalOrderCustomerSectionWidget(customerArgs);
    customerSection->setObjectName(QStringLiteral("orderDetailsCustomer"));
    top->addWidget(customerSection, 1, Qt::AlignTop);
    m_column->addLayout(top);

    m_notesSlot = detailsSlot(m_column);
    buildNotes(s);
    auto* handlings = new GlobalOrderHandlingsSectionWidget(order.orderhandlings);
    // Hidden when there is nothing to list, so it takes no space. No later update is needed, since
    // the handlings are part of the order and a changed order gets a new column.
    if (handlings->isEmptySection())
        handlings->hide();
    m_column->addWidget(handlings);
    m_totalsSlot = detailsSlot(m_column);
    buildTotals(s);
    m_itemsSlot = detailsSlot(m_column);
    buildItems(s);
    m_receiptsSlot = detailsSlot(m_column);
    buildReceipts(s);
    m_column->addStretch(1);

    // Connected last, when the slots and sections render() works on exist. The column is the
    // context object, so the connection ends with it although the cubit lives on and serves the
    // next column.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

// Defined in this file, where the state type held by the m_last pointer is complete, as deleting
// it requires.
OrderDetailsLeftColumnWidget::~OrderDetailsLeftColumnWidget() = default;

// Decides whether notes and delivery dates get an edit handler. Outside view mode just the open
// state blocks editing, so a complete or canceled order passes. The line actions follow another
// rule, given in buildItems().
bool OrderDetailsLeftColumnWidget::isEditable(const Order& order, const OrderDetailsDialogOptions& options)
{
    return !options.viewMode && order.orderState != OrderOrderStateENUM::open;
}

void OrderDetailsLeftColumnWidget::buildFailedTask(const OrderDetailsOpenState& s)
{
    // Cleared first, because the former box is about to be removed from its slot; without failed
    // tasks the null pointer then empties and hides the slot.
    m_failedTaskBox = nullptr;
    if (s.hasOrderReceiptsWithFailedTasks()) {
        const ColorTheme& palette = ThemeManager::instance().palette();
        m_failedTaskBox =
            new DetailsNoticeBox(AppLocalizations::current().orderDetailsDialogHasReceiptWithFailedTaskWarning(),
                                 palette.white, palette.error, QStringLiteral("orderDetailsFailedTaskBox"));
    }
    detailsFillSlot(m_failedTaskSlot, m_failedTaskBox);
}

void OrderDetailsLeftColumnWidget::buildNotes(const OrderDetailsOpenState& s)
{
    const Order& order = s.orderData.data->order;
    GlobalOrderNotesSectionArgs notes;
    notes.note = order.note;
    notes.internalNote = order.internalNote;
    // An empty list stands in until the additional notes arrive, so the order's own two notes show
    // without waiting for them.
    notes.additionalNotes = s.additionalNotes.data.value_or(QList<OrderAdditionalNote>{});
    if (isEditable(order, m_options) && m_callbacks.onEditNote)
        notes.onEditNote = m_callbacks.onEditNote;
    // Made in its slot: a section placed there after it was made is styled again in full.
    m_notes = new GlobalOrderNotesSectionWidget(notes, m_notesSlot);
    m_notes->setObjectName(QStringLiteral("orderDetailsNotes"));
    // An empty section is kept, hidden, in a hidden slot. This leaves m_notes pointing at a live
    // widget and lets the next fill remove it like other slot content. The slot is emptied first
    // so the former section goes too.
    if (m_notes->isEmptySection()) {
        detailsFillSlot(m_notesSlot, nullptr);
        m_notesSlot->layout()->addWidget(m_notes);
        m_notes->hide();
        return;
    }
    detailsFillSlot(m_notesSlot, m_notes);
}

void OrderDetailsLeftColumnWidget::buildTotals(const OrderDetailsOpenState& s)
{
    const Order& order = s.orderData.data->order;
    // Held weakly, so a section that waits for its deletion doesn't prolong the cubit's life. Once
    // the cubit is gone a toggle does nothing.
    std::weak_ptr<OrderDetailsOpenCubit> weak = m_cubit;
    GlobalOrderTotalsRowArgs totals;
    totals.values = GlobalOrderTotalsValues::fromOrder(order);
    totals.showGrossProfit = s.showGrossProfit;
    totals.onShowGrossProfitChanged = [weak](bool show) {
        if (auto c = weak.lock())
            c->onSetShowGrossProfit(show);
    };
    totals.onShowSellerNameChanged = [weak](bool show) {
        if (auto c = weak.lock())
            c->onSetShowSellerName(show);
    };
    // An invoice still owed is outstanding, not paid.
    totals.paidAmount = order.settlementTotals.totals - order.outstandingInvoiceAmount();
    // The paid and the outstanding amount add up to the settlement total. With a settlement total
    // of 1000 and 300 still owed on an invoice, the row gets 700 as paid and 300 as outstanding.
    totals.outstandingAmount = order.outstandingInvoiceAmount();
    // The remainder after prepayment has a meaning while the settlement is unfinished; for a
    // complete one it is left unset rather than given as zero.
    if (order.settleState != OrderSettleStateENUM::complete)
        totals.prePaidRemaining = order.remainingAfterPrePayment();
    auto* section =
        new GlobalSectionWidget(AppLocalizations::current().totals(), new GlobalOrderTotalsRowWidget(totals));
    section->setObjectName(QStringLiteral("orderDetailsTotals"));
    detailsFillSlot(m_totalsSlot, section);
}

void OrderDetailsLeftColumnWidget::buildItems(const OrderDetailsOpenState& s)
{
    const Order& order = s.orderData.data->order;
    GlobalOrderItemsSectionsArgs lines;
    lines.order = order;
    lines.items = order.items;
    // The settlement state chooses the grouping, not the order state that isEditable() looks at,
    // so the two can differ for one order.
    lines.groupingMode = order.settleState == OrderSettleStateENUM::complete ? OrderItemGroupingMode::settled
                                                                             : OrderItemGroupingMode::open;
    // Deliveries and stock go in with their loading or error state, while linked orders are
    // reduced to a list. A linked orders load without data, whether running or failed, therefore
    // looks the same here as an order without links.
    lines.deliveries = s.deliveries;
    lines.stockInfo = s.stockInfo;
    lines.linkedOrders = s.linkedOrders.data.value_or(QList<Order>{});
    lines.showGrossProfit = s.showGrossProfit;
    lines.showSellerName = s.showSellerName;
    lines.onOpenDelivery = m_callbacks.onOpenDelivery;
    if (isEditable(order, m_options))
        lines.onChangeDeliveryDate = m_callbacks.onChangeDeliveryDate;
    lines.onOpenOrder = m_callbacks.onOpenLinkedOrder;
    // Wider than isEditable() in one way and narrower in another: an open order still gets line
    // actions, but hiding the actions column removes them as well.
    if (!m_options.viewMode && !m_options.hideActions)
        lines.onItemActions = m_callbacks.onItemActions;
    // Counts the calls of this method, including those that just pass new arguments to the
    // existing widget.
    ++m_itemsBuilds;
    // A second-wave answer keeps the sections and the rows it does not change.
    if (m_items) {
        m_items->setArgs(std::move(lines));
        return;
    }
    // Reached on the first call. The widget then stays in its slot for the life of the column and
    // takes later changes through setArgs(), so nothing else may empty this slot.
    m_items = new GlobalOrderItemsSectionsWidget(std::move(lines));
    m_items->setObjectName(QStringLiteral("orderDetailsLines"));
    detailsFillSlot(m_itemsSlot, m_items);
}

void OrderDetailsLeftColumnWidget::buildReceipts(const OrderDetailsOpenState& s)
{
    m_receipts = new GlobalOrderReceiptsSectionWidget(s.orderReceipts, m_callbacks.onOpenReceipt, m_receiptsSlot);
    m_receipts->setObjectName(QStringLiteral("orderDetailsReceipts"));
    detailsFillSlot(m_receiptsSlot, m_receipts);
    // Filling the slot has just made it visible. For an empty section it is hidden again while the
    // section stays inside, so m_receipts remains valid until the next build.
    if (m_receipts->isEmptySection())
        m_receiptsSlot->hide();
}

void OrderDetailsLeftColumnWidget::render()
{
    // The controller hears the same signal and makes a new frame when the order data differs. This
    // column must then leave the state alone, or it would mix sections of the new state with the
    // fixed sections of its old order.
    const OrderDetailsOpenState& s = m_cubit->state();
    // The dialog builds a new column for a new order.
    if (!s.orderData.data || !(s.orderData == m_last->orderData))
        return;
    // A copy is needed because the stored state is overwritten in the next step. Storing first
    // means that a further change raised during the rebuilding is compared with the state being
    // drawn, and not with the older one.
    const OrderDetailsOpenState previous = *m_last;
    *m_last = s;
    // The receipts feed two places, the warning box at the top and the list at the bottom. The
    // whole load state is compared, since the list section is given that state and not just its
    // data.
    if (!(previous.orderReceipts == s.orderReceipts)) {
        buildFailedTask(s);
        buildReceipts(s);
    }
    // Just the data is compared, because buildNotes() reads nothing else of this load. A switch to
    // loading or to an error leaves the notes widget, and a focus in it, untouched.
    if (!(previous.additionalNotes.data == s.additionalNotes.data))
        buildNotes(s);
    // The order can't differ at this point, and the only other state the totals read is this flag.
    // The seller name flag is set from the totals row but affects the order lines, so it leads to
    // buildItems().
    if (previous.showGrossProfit != s.showGrossProfit)
        buildTotals(s);
    if (!(previous.deliveries == s.deliveries) || !(previous.stockInfo == s.stockInfo)
        || !(previous.linkedOrders.data == s.linkedOrders.data) || previous.showGrossProfit != s.showGrossProfit
        || previous.showSellerName != s.showSellerName)
        buildItems(s);
}

// ---- Actions column

OrderDetailsActionsColumnWidget::OrderDetailsActionsColumnWidget(const Order& order, Facts facts, Callbacks callbacks,
                                                                 QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("orderDetailsActions"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(20);

    const bool complete = order.orderState == OrderOrderStateENUM::complete;
    const bool isOrderType = order.orderType == OrderTypeENUM::order;
    const bool showOpen = !complete;
    // The rule depends on the order state. A complete order offers the hand-over while its
    // delivery is unfinished; another order offers it as soon as something is ready to go out. A
    // complete, fully delivered order shows neither this button nor the open button.
    const bool showDelivery =
        complete ? order.deliveryState != OrderDeliveryStateENUM::complete : order.hasItemsReadyToBeDeliveredOut();
    const bool showReturn = order.itemsHasReceipts() && isOrderType;
    // Exactly one shown button takes the first focus.
    if (showOpen)
        m_firstFocus = QStringLiteral("open");
    else if (showDelivery)
        m_firstFocus = QStringLiteral("delivery");
    else if (showReturn && !facts.viewMode)
        m_firstFocus = QStringLiteral("returnOrExchange");
    else
        m_firstFocus = QStringLiteral("printOrDownload");

    // The key does three jobs: it is compared with m_firstFocus, it names the widget through
    // add(), and button() finds the widget by it. It must be unique in the column. For a complete,
    // delivered order with receipts the first focus is on returnOrExchange; in view mode that
    // button is disabled, so printOrDownload is chosen instead.
    auto makeButton = [this, column](const QString& key, const QString& label, std::function<void()> onPressed,
                                     bool disabled) {
        ButtonOptions o;
        o.leftAligned = true;
        o.expandWidth = true;
        o.disabled = disabled;
        o.autofocus = key == m_firstFocus && !disabled;
        auto* button = new GlobalButton(GlobalButtonKind::secondary, label, std::move(onPressed), o);
        column->addWidget(button);
        add(key, button);
    };
    auto heading = [column](const QString& text, const QString& name) {
        column->addSpacing(16);
        auto* label = styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; });
        label->setObjectName(name);
        column->addWidget(label);
    };

    // An order that isn't complete keeps this button in its place and just disables it when the
    // order is already open in the sale, is canceled or is shown in view mode.
    if (showOpen)
        makeButton(QStringLiteral("open"), l.openAsVerb(), callbacks.onOpen,
                   facts.isOpenInSale || order.orderState == OrderOrderStateENUM::canceled || facts.viewMode);
    if (showDelivery)
        makeButton(QStringLiteral("delivery"), l.extradition(), callbacks.onDeliver, false);
    if (showReturn)
        makeButton(QStringLiteral("returnOrExchange"), l.returnOrExchange(), callbacks.onReturnOrExchange,
                   facts.viewMode);
    if (facts.offersNewServiceOrder)
        makeButton(QStringLiteral("newServiceOrder"), l.serviceIntakeTitle(), callbacks.onNewServiceOrder,
                   facts.viewMode);
    makeButton(QStringLiteral("printOrDownload"), l.printOrDownload(), callbacks.onPrintOrDownload, false);

    heading(l.sendAndHistory(), QStringLiteral("orderDetailsSendAndHistory"));
    if (facts.hasSmsExtension)
        makeButton(QStringLiteral("sendSms"), l.sendSms(), callbacks.onSendSms, false);
    if (facts.showGiftcard)
        makeButton(QStringLiteral("giftcard"), l.giftcard(), callbacks.onGiftcard, false);
    makeButton(QStringLiteral("messageHistory"), l.messageHistory(), callbacks.onMessageHistory, false);
    makeButton(QStringLiteral("history"), l.history(), callbacks.onHistory, false);

    if (isOrderType) {
        heading(l.print(), QStringLiteral("orderDetailsPrintHeading"));
        // facts is captured by reference, so this function must not be kept beyond the
        // constructor. What a button needs later is copied into its options. The handler differs
        // from those above: it gets the uid of the chosen printer and returns a task.
        auto printButton = [this, column, &facts](const QString& key, AvailablePrintActionENUM action,
                                                  const QString& label,
                                                  std::function<QCoro::Task<void>(QString)> onPrinter, bool disabled) {
            GlobalPrintActionButtonOptions p;
            p.printAction = action;
            p.label = label;
            p.onPrinterSelected = std::move(onPrinter);
            p.expandWidth = true;
            p.leftAligned = true;
            p.disabled = disabled;
            p.repository = facts.printers;
            auto* button = new GlobalPrintActionButton(p);
            column->addWidget(button);
            add(key, button);
        };
        // Disabled rather than left out when no item takes a pickup label, so the print buttons
        // keep their places. The exchange note, by contrast, is added for complete orders alone.
        printButton(QStringLiteral("pickupLabel"), AvailablePrintActionENUM::pickupLabel, l.pickupLabel(),
                    callbacks.onPickupLabel, order.pickupLabelItems().isEmpty());
        if (complete)
            printButton(QStringLiteral("exchangeNote"), AvailablePrintActionENUM::exchangenote,
                        l.printActionExchangeNote(), callbacks.onExchangeNote, false);
    }
    column->addStretch(1);
}

void OrderDetailsActionsColumnWidget::add(const QString& key, QWidget* button)
{
    button->setObjectName(QStringLiteral("orderDetailsAction_") + key);
    // The map serves the lookup by key, and m_order keeps the sequence from top to bottom.
    m_buttons.insert(key, button);
    m_order.append(key);
}

// Null for a button this order doesn't show, so the caller has to test the result before using it.
QWidget* OrderDetailsActionsColumnWidget::button(const QString& key) const { return m_buttons.value(key); }

// ---- Line actions

QCoro::Task<void> OrderItemActionsPopover::open(QWidget* context, Actions actions)
{
    // The chosen action runs once the popover is closed.
    auto chosen = std::make_shared<std::function<void()>>();
    // The handlers and the waiting coroutine share one function object: a handler writes it and
    // the coroutine reads it later. The actions are captured by value, so the content doesn't
    // depend on variables of this call.
    GlobalPopover::Builder builder = [actions, chosen](GlobalPopover* popover) -> QWidget* {
        const AppLocalizations& l = AppLocalizations::current();
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("orderItemActionsPopover"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(12);
        auto add = [&](const QString& name, const QString& label, const std::function<void()>& action, bool disabled,
                       bool first) {
            ButtonOptions o;
            o.leftAligned = true;
            o.expandWidth = true;
            o.disabled = disabled;
            o.autofocus = first;
            auto* button = new GlobalButton(
                GlobalButtonKind::secondary, label,
                [popover, chosen, action] {
                    *chosen = action;
                    // The choice is stored before closing, because the close is what lets the
                    // waiting coroutine go on and read it.
                    popover->close();
                },
                o);
            button->setObjectName(name);
            button->setMinimumWidth(220);
            column->addWidget(button);
        };
        add(QStringLiteral("orderItemActionShowProduct"), l.showProduct(), actions.onShowProduct, false, true);
        // A missing handler leaves the entry out, while addonsDisabled shows it without letting it
        // be pressed. The two cases are kept apart by the caller in itemActions().
        if (actions.onAddons)
            add(QStringLiteral("orderItemActionAddons"), l.addons(), actions.onAddons, actions.addonsDisabled, false);
        add(QStringLiteral("orderItemActionNote"), l.note(), actions.onNote, actions.noteDisabled, false);
        return content;
    };
    auto showing = GlobalPopover::show(context, std::move(builder), Qt::LeftEdge);
    co_await std::move(showing);
    // Still empty when the popover was closed without a choice; then nothing runs.
    if (*chosen)
        (*chosen)();
}

// ---- The dialog

namespace {

// Shared by the controller, which writes it, and the open() coroutine, which reads it at the end.
// It is a separate object because the controller belongs to the layer and may be gone by then.
struct DetailsDialogResult {
    // The order last shown; none while none was.
    std::optional<Order> shown;
};

// Shows the loading view, the error view or the dialog proper on the layer, follows the
// controller and runs the follow-ups of the actions.
class OrderDetailsDialogController : public QObject {
public:
    OrderDetailsDialogController(DialogLayer* layer, std::shared_ptr<OrderDetailsOpenCubit> cubit,
                                 OrderDetailsOpenDialogParams params, OrderDetailsOpenDialogContext context,
                                 std::shared_ptr<DetailsDialogResult> result)
        : QObject(layer), m_layer(layer), m_cubit(std::move(cubit)), m_params(std::move(params)),
          m_context(std::move(context)), m_result(std::move(result)), m_last(m_cubit->state())
    {
        connect(m_cubit.get(), &CubitBase::changed, this, [this] { onChanged(); });
        const ServiceSaleCasesOpeners& cases = openerSet<ServiceSaleCasesOpeners>();
        // The linked cases need both a registered opener set and the tenant's extension, and
        // makeHolder() may still give nothing. A null m_saleCases is therefore a normal state that
        // the code below has to allow for.
        if (cases && DeviceManager::instance().deviceInfo().tenantHasServiceExtension()) {
            m_saleCases = cases.makeHolder(m_params.order.orderUid, m_params.options.opensServiceOrdersReadOnly,
                                           m_params.options.onServiceOrderChanged);
            if (m_saleCases)
                connect(m_saleCases.get(), &CubitBase::changed, this, [this] { onSaleCasesChanged(); });
        }
        // A press outside the dialog goes through the dialog's own close request when there is
        // one, so the rules set in showDetails() for a running write can apply. A frame of another
        // kind has no such step and the layer finishes directly.
        m_layer->setBarrierHandler([this] {
            if (auto* dialog = qobject_cast<GlobalDialog*>(m_layer->dialog()))
                dialog->requestClose();
            else
                m_layer->finish();
        });
        // The cubit started loading when it was created, before this controller was connected. The
        // state it has reached is drawn here instead of waiting for a signal that may have passed.
        showFrame();
    }

    ~OrderDetailsDialogController() override
    {
        // Closed explicitly, because the list in the dialog header was given the same shared
        // pointer and could keep the object alive.
        if (m_saleCases)
            m_saleCases->close();
    }

    void releaseHolds()
    {
        // Reached both from closeStep() and from open() after the layer has ended. A second call
        // finds an empty list and a null pointer and changes nothing.
        m_follows.clear();
        m_carriedHold.reset();
    }

private:
    // The test for follow-ups after a wait. The pointer to the layer turns null by itself when the
    // layer is destroyed; a layer that has finished but still exists counts as gone too.
    bool isShown() const { return m_layer && !m_layer->isFinished() && m_layer->isVisible(); }
    // The widget from which further dialogs are opened. The cast gives both branches one type, and
    // the layer itself stands in while it has no dialog.
    QWidget* at() const { return m_layer->dialog() ? m_layer->dialog() : static_cast<QWidget*>(m_layer); }
    // Needs a loaded order. The reference points into the cubit's state, which may be replaced
    // during a wait, so a coroutine that needs the order afterwards takes a copy first.
    const Order& order() const { return m_cubit->state().orderData.data->order; }

    // The note, a line's note and an agreed date: the dialog stays while one of them is written.
    std::function<bool()> writing() const
    {
        // Returns a test and not an answer: the close guard keeps it and asks at the moment of
        // closing, while a caller that wants the answer now writes writing()(). The cubit is held
        // weakly, so the stored test doesn't keep it alive.
        return writesRunning(
            std::weak_ptr<OrderDetailsOpenCubit>(m_cubit), &OrderDetailsOpenState::updateOrderNoteState,
            &OrderDetailsOpenState::updateOrderItemNoteState, &OrderDetailsOpenState::updateAgreedDateState);
    }

    // The writes as the frame follows them, in the dialog now shown. A dialog made again while one
    // runs (its order came first) keeps the overlay up until it ends and leaves the end to the new
    // dialog, so it is told once.
    void followWrites(GlobalDialog* dialog)
    {
        // m_layer->dialog() is still the former dialog here, while the parameter is the one about
        // to replace it. The carried hold is taken once and kept through further rebuilds; react()
        // drops it when no write is running.
        if (writing()()) {
            if (!m_carriedHold)
                m_carriedHold = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(m_layer)->hold());
            // Removes the connections that have the former dialog as their context object. Without
            // this both dialogs would report the same result.
            if (QWidget* shown = m_layer->dialog())
                QObject::disconnect(m_cubit.get(), &CubitBase::changed, shown, nullptr);
        }
        std::weak_ptr<OrderDetailsOpenCubit> weak = m_cubit;
        WriteFollowOptions note;
        note.successText = &AppLocalizations::noteWasUpdatedSuccessBannerText;
        note.staysOpen = true;
        WriteFollowOptions date;
        date.staysOpen = true;
        // Worked out when the message is wanted, since the date isn't known while the follow-up is
        // being set up. If the cubit or the result is gone, the text gets an empty date.
        date.successMessage = [weak] {
            auto c = weak.lock();
            const std::optional<api::DateTime> d = c ? c->state().updateAgreedDateState.result : std::nullopt;
            return AppLocalizations::current().agreedDateWasChangedSuccessText(d ? formatDate(d->toQDateTime())
                                                                                 : QString());
        };
        // The new follow-ups exist before the assignment lets go of the former ones. The order's
        // note and a line's note share one set of options, and so one success text.
        m_follows = {followWrite(dialog, m_cubit, &OrderDetailsOpenState::updateOrderNoteState, note),
                     followWrite(dialog, m_cubit, &OrderDetailsOpenState::updateOrderItemNoteState, note),
                     followWrite(dialog, m_cubit, &OrderDetailsOpenState::updateAgreedDateState, date)};
    }

    void onChanged()
    {
        const OrderDetailsOpenState& s = m_cubit->state();
        const OrderDetailsOpenState previous = m_last;
        m_last = s;
        // Runs before a new frame is made, so a carried hold whose write has ended is gone before
        // followWrites() decides whether to take one. The state was stored above for the same
        // reason as in the left column: a nested change must be compared with this state.
        react(previous, s);
        if (!(previous.orderData == s.orderData))
            showFrame();
    }

    void react(const OrderDetailsOpenState& previous, const OrderDetailsOpenState& s)
    {
        if (m_carriedHold && !writing()())
            m_carriedHold.reset();
        // The comparison limits the banner to the change that brought the error. Without it an
        // unrelated change, such as the gross profit flag, would show the same error again.
        if (!(previous.stockInfo == s.stockInfo) && s.stockInfo.isError())
            detailsDialogErrorBanner(s.stockInfo.error);
        if (!(previous.deliveries == s.deliveries) && s.deliveries.isError())
            detailsDialogErrorBanner(s.deliveries.error);
        if (!(previous.orderReceipts == s.orderReceipts) && s.orderReceipts.isError())
            detailsDialogErrorBanner(s.orderReceipts.error);
    }

    std::optional<QStringList> knownCaseUids() const
    {
        // No value is different from an empty list. makeActions() passes on 2 for two known cases
        // and 0 for an empty list, but no count at all when there is no holder.
        if (!m_saleCases)
            return std::nullopt;
        return openerSet<ServiceSaleCasesOpeners>().knownCaseUids(m_saleCases);
    }

    // The actions column follows the known linked cases.
    void onSaleCasesChanged()
    {
        const std::optional<QStringList> known = knownCaseUids();
        // Many changes of the holder leave the uids as they are; returning here spares the column
        // and the focus in it.
        if (known == m_knownCases)
            return;
        // Stored even if there is no actions column at the moment, for instance while the error
        // view is shown, so that the next makeActions() starts from the current list.
        m_knownCases = known;
        if (!m_actionsBox || !m_actions || !m_cubit->state().orderData.data)
            return;
        // Has to be read before the column is deleted, as the focused button goes with it.
        const bool hadFocus = m_actions->isAncestorOf(QApplication::focusWidget());
        // Deleted at once and not later, which also takes it out of the box's layout before its
        // successor is added. The box stays, so the scroll view round it doesn't have to be
        // rebuilt.
        delete m_actions.data();
        m_actions = makeActions(m_cubit->state().orderData.data->order);
        m_actionsBox->layout()->addWidget(m_actions);
        // The focus returns to the new column only if the old one had it, and goes to the first
        // focus button, which need not be the one that had it before.
        if (hadFocus)
            if (auto* first = m_actions->button(m_actions->firstFocusKey()); first && first->isEnabled())
                FocusNodeX::requestFocus(first);
    }

    void setFrame(QWidget* frame, QWidget* focus)
    {
        m_layer->setDialog(frame);
        m_layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(focus));
        // This is for a frame swapped in while the layer is already on screen. The call is queued
        // so that the new frame is in place first, and both pointers are guarded because either
        // object may be gone by then. If the target already has the focus nothing is moved.
        if (m_layer->isVisible() && focus)
            QMetaObject::invokeMethod(
                m_layer,
                [layer = QPointer<DialogLayer>(m_layer), focus = QPointer<QWidget>(focus)] {
                    if (layer && layer->isVisible() && focus && !focus->hasFocus())
                        layer->focusInside();
                },
                Qt::QueuedConnection);
    }

    void showFrame()
    {
        const OrderDetailsOpenState& s = m_cubit->state();
        // The former widgets belong to the frame being replaced. Clearing the pointers keeps
        // onSaleCasesChanged() from rebuilding a column inside an old frame while a loading or
        // error view is up.
        m_left = nullptr;
        m_actions = nullptr;
        m_actionsBox = nullptr;
        // A returned frame is the loading or the error view, with a retry that starts the cubit's
        // load again. No frame means there is an order to show, and the code after this block
        // reads it without a further test.
        if (const auto frame = dialogReadFrame(
                m_layer, s.orderData.isError(), s.orderData.data.has_value(), s.orderData.error,
                retryInit(m_cubit, QStringLiteral("OrderDetailsOpenDialog.retry")), QStringLiteral("orderDetails"))) {
            setFrame(frame->frame, frame->focus);
            return;
        }
        // Overwritten with each order that gets shown and left alone by a later error view, so it
        // keeps the last order the user has seen.
        m_result->shown = s.orderData.data->order;
        showDetails();
    }

    OrderDetailsActionsColumnWidget* makeActions(const Order& shownOrder)
    {
        const OrderDetailsOpenState& s = m_cubit->state();
        const DeviceInfo& device = DeviceManager::instance().deviceInfo();
        const OrderDetailsDialogOptions& options = m_params.options;
        QPointer<OrderDetailsDialogController> self(this);
        // Turns a member coroutine into a button handler. The guarded pointer makes a press after
        // the controller's end do nothing. The label is kept as a bare pointer until the press, so
        // it must be a string literal or something that lives as long.
        auto run = [self](auto method, const char* where) {
            return [self, method, where] {
                if (self)
                    spawn((self->*method)(), QString::fromLatin1(where));
            };
        };
        OrderDetailsActionsColumnWidget::Facts facts;
        facts.viewMode = options.viewMode;
        // Read while the buttons are being made. A later change in the sale doesn't reach them
        // until the column is built again.
        facts.isOpenInSale = m_context.isOrderOpenInSale && m_context.isOrderOpenInSale(shownOrder.orderUid);
        facts.showGiftcard = s.showGiftcardButton();
        facts.hasSmsExtension = device.tenantHasSMSExtension();
        facts.offersNewServiceOrder = orderDetailsOffersNewServiceOrder(
            shownOrder, m_knownCases ? std::optional<qsizetype>(m_knownCases->size()) : std::nullopt);
        facts.printers = m_context.printers;
        OrderDetailsActionsColumnWidget::Callbacks actions;
        actions.onOpen = run(&OrderDetailsDialogController::openInSale, "OrderDetailsOpenDialog.open");
        actions.onDeliver = run(&OrderDetailsDialogController::deliver, "OrderDetailsOpenDialog.deliver");
        actions.onReturnOrExchange =
            run(&OrderDetailsDialogController::returnOrExchange, "OrderDetailsOpenDialog.return");
        actions.onNewServiceOrder =
            run(&OrderDetailsDialogController::newServiceOrder, "OrderDetailsOpenDialog.newServiceOrder");
        // Written out because openCopy() takes a parameter, which run() doesn't pass on. The gift
        // card button uses the same coroutine with another kind.
        actions.onPrintOrDownload = [self] {
            if (self)
                spawn(self->openCopy(ReceiptCopyEmailKind::receipt), QStringLiteral("OrderDetailsOpenDialog.copy"));
        };
        actions.onGiftcard = [self] {
            if (self)
                spawn(self->openCopy(ReceiptCopyEmailKind::giftcard),
                      QStringLiteral("OrderDetailsOpenDialog.giftcard"));
        };
        actions.onSendSms = run(&OrderDetailsDialogController::sendSms, "OrderDetailsOpenDialog.sms");
        actions.onMessageHistory =
            run(&OrderDetailsDialogController::messageHistory, "OrderDetailsOpenDialog.messages");
        actions.onHistory = run(&OrderDetailsDialogController::history, "OrderDetailsOpenDialog.history");
        // The captures belong to the lambda object and not to the coroutine's frame, and the
        // button that holds the lambda may be destroyed while the opened dialog is up. For that
        // reason self isn't read after the wait; the printer uid is a parameter by value and so
        // lives in the frame.
        actions.onPickupLabel = [self](QString printerUid) -> QCoro::Task<void> {
            if (!self)
                co_return;
            auto opening =
                OrderPickupLabelDialog::open(self->at(), self->order(), printerUid, self->m_context.deliver.orders);
            co_await std::move(opening);
        };
        actions.onExchangeNote = [self](QString printerUid) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const DeviceInfo& info = DeviceManager::instance().deviceInfo();
            ExchangeNotePrintDialogArgs args;
            args.order = self->order();
            args.printerUid = printerUid;
            args.backend = self->m_context.exchangeNotes;
            args.tenantUid = info.tenantInfo.tenantUid;
            args.validDays = info.storeInfo.exchangenoteValidDays;
            auto opening = ExchangeNotePrintDialog::open(self->at(), std::move(args));
            co_await std::move(opening);
        };
        facts.knownCaseUids = m_knownCases;
        return new OrderDetailsActionsColumnWidget(shownOrder, facts, std::move(actions));
    }

    void showDetails()
    {
        const OrderDetailsOpenState& s = m_cubit->state();
        const Order& shownOrder = s.orderData.data->order;
        const OrderDetailsDialogOptions& options = m_params.options;
        QPointer<OrderDetailsDialogController> self(this);
        auto run = [self](auto method, const char* where) {
            return [self, method, where] {
                if (self)
                    spawn((self->*method)(), QString::fromLatin1(where));
            };
        };

        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("orderDetailsBody"));
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);

        OrderDetailsLeftColumnWidget::Callbacks left;
        left.onEditNote = [self](int tab) {
            if (self)
                spawn(self->editNotes(tab), QStringLiteral("OrderDetailsOpenDialog.notes"));
        };
        left.onOpenDelivery = [self](const OrderDeliveryWithDetails& delivery) {
            if (self)
                spawn(self->openDelivery(delivery.delivery), QStringLiteral("OrderDetailsOpenDialog.delivery"));
        };
        left.onChangeDeliveryDate = [self](const OrderDeliveryWithDetails& delivery) {
            if (self)
                spawn(self->changeAgreedDate(delivery.delivery), QStringLiteral("OrderDetailsOpenDialog.date"));
        };
        // A linked order opens in view mode, so its notes and dates can't be edited from there,
        // whatever state it is in.
        left.onOpenLinkedOrder = [self](const Order& linked) {
            if (self)
                spawn(
                    openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(self->at(), linked, {.viewMode = true}),
                    QStringLiteral("OrderDetailsOpenDialog.linked"));
        };
        left.onItemActions = [self](QWidget* line, const OrderItem& item) {
            if (self)
                spawn(self->itemActions(line, item), QStringLiteral("OrderDetailsOpenDialog.lineActions"));
        };
        left.onOpenReceipt = [self](const ReceiptResponse& receipt) {
            if (self)
                spawn(self->openReceipt(receipt), QStringLiteral("OrderDetailsOpenDialog.receipt"));
        };
        m_left = new OrderDetailsLeftColumnWidget(m_cubit, options, std::move(left));
        QWidget* leftView = new GlobalSingleChildScrollViewWidget(m_left, Qt::Vertical, true);
        // Without the actions column there is no first button to hold the focus, so this wrapper
        // looks for the first control in the left column instead.
        if (options.hideActions)
            leftView = new DetailsFirstFocusStop(leftView);
        row->addWidget(leftView, 3);

        if (!options.hideActions) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::VLine);
            row->addWidget(divider);
            m_actions = makeActions(shownOrder);
            // A box of its own between the scroll view and the buttons lets onSaleCasesChanged()
            // exchange the buttons alone.
            m_actionsBox = new QWidget;
            m_actionsBox->setObjectName(QStringLiteral("orderDetailsActionsBox"));
            auto* box = new QVBoxLayout(m_actionsBox);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(m_actions);
            // The stretch factors are 3 for the left column and 1 here. Of 1200 free pixels about
            // 900 go to the left column and 300 to the buttons, as far as their minimum sizes
            // allow.
            row->addWidget(new GlobalSingleChildScrollViewWidget(m_actionsBox, Qt::Vertical, true), 1);
        }

        std::weak_ptr<OrderDetailsOpenCubit> weak = m_cubit;
        // Passes the held state straight on, so letting go switches the gross profit off even if
        // it was switched on in the totals row.
        auto* held = new GlobalHoldShortcut(
            ShortcutsHelper::defined().showMargin,
            [weak](bool isHeld) {
                if (auto c = weak.lock())
                    c->onSetShowGrossProfit(isHeld);
            },
            body);

        GlobalDialogOptions frame;
        QWidget* cases = m_saleCases ? openerSet<ServiceSaleCasesOpeners>().makeList(m_saleCases) : nullptr;
        frame.header = new OrderDialogHeaderWidget(shownOrder, cases);
        frame.fullWidth = true;
        frame.fullHeight = true;
        // The test for a running write is handed over as a function and asked when the user
        // closes, because a write can start long after this dialog was built.
        frame.onClose = closeUnlessWriting(writing(), [self] {
            if (self)
                self->closeStep();
        });
        auto* dialog = new GlobalDialog(frame, held);
        dialog->setObjectName(QStringLiteral("orderDetailsDialog"));
        // Must come before setFrame(), because it looks for the former dialog through the layer,
        // which setFrame() points at the new one.
        followWrites(dialog);
        // Stays null when the actions are hidden or the first focus button is disabled; setFrame()
        // then queues no focus call.
        QWidget* focus = nullptr;
        if (m_actions)
            if (auto* first = m_actions->button(m_actions->firstFocusKey()); first && first->isEnabled())
                focus = first;
        setFrame(dialog, focus);
    }

    void closeStep()
    {
        // The overlays are released before the dialog goes, so none is left standing over the
        // window beneath.
        releaseHolds();
        if (auto* dialog = qobject_cast<GlobalDialog*>(m_layer->dialog()))
            dialog->pop();
        else
            m_layer->finish();
    }

    // ---- Follow-ups; each stops when the dialog is gone by the time its wait ends.

    QCoro::Task<void> openInSale()
    {
        // The pattern of the follow-ups: a guarded pointer is taken while the controller surely
        // exists, and after a wait members are reached through it alone, since the controller may
        // have been destroyed meanwhile.
        QPointer<OrderDetailsDialogController> self(this);
        const Order current = order();
        // An order already in the open state needs a confirmed takeover first. Closing the
        // question without an answer counts the same as a no.
        if (current.orderState == OrderOrderStateENUM::open) {
            auto asking = OrderOpenAlreadyOpenDialog::open(at(), current, m_context.tills);
            const std::optional<bool> takeOver = co_await std::move(asking);
            if (!takeOver || !*takeOver || !self || !self->isShown())
                co_return;
        }
        auto opening = openerSet<FeatureDialogOpeners>().onOpenOrder(self->at(), current, current.hasReturns());
        co_await std::move(opening);
    }

    QCoro::Task<void> deliver()
    {
        QPointer<OrderDetailsDialogController> self(this);
        const Order current = order();
        auto opening = OrderDeliverDialog::open(at(), {m_context.deliver, current.orderUid, current.storeUid, {}});
        const std::optional<Order> delivered = co_await std::move(opening);
        // The returned order goes to the cubit as it is, without a reload. No order means the
        // delivery was not carried through and the dialog stays unchanged.
        if (delivered && self && self->isShown())
            self->m_cubit->onOrderUpdated(*delivered);
    }

    QCoro::Task<void> returnOrExchange()
    {
        QPointer<OrderDetailsDialogController> self(this);
        // Used again after the waits, so it must refer to a set that outlives this coroutine. The
        // steps build on one another: the sale is made free, the credit order is made, then that
        // order is opened. A no or an empty answer ends the chain there.
        const FeatureDialogOpeners& openers = openerSet<FeatureDialogOpeners>();
        const Order current = order();
        auto preparing =
            openers.onPrepareSaleForNewOrder(at(), AppLocalizations::current().openOrderOnCreditDialogText());
        const bool free = co_await std::move(preparing);
        if (!free || !self || !self->isShown())
            co_return;
        auto crediting = openers.openOrderCreditDialog(self->at(), current);
        const std::optional<Order> credit = co_await std::move(crediting);
        if (!credit || !self || !self->isShown())
            co_return;
        // In return mode and through the password gate: a seller who has just confirmed in the
        // return dialog is let through by the gate without being asked again.
        auto opening = openers.onOpenOrder(self->at(), *credit, true);
        co_await std::move(opening);
    }

    QCoro::Task<void> newServiceOrder()
    {
        QPointer<OrderDetailsDialogController> self(this);
        // The helper is given the same test the other follow-ups use, so it can stop by itself
        // when this dialog closes between its steps.
        auto registering = onOrderDetailsNewServiceOrder(
            at(), order(), [self] { return self && self->isShown(); }, m_params.options.onServiceOrderChanged);
        const bool registered = co_await std::move(registering);
        // The linked cases are read again, so the new case is listed and the offer follows it.
        const ServiceSaleCasesOpeners& cases = openerSet<ServiceSaleCasesOpeners>();
        // The outcome arrives as a change of the holder, which leads through onSaleCasesChanged()
        // to new buttons. Both a closed holder and an opener set without a reread function are
        // skipped.
        if (registered && self && self->m_saleCases && !self->m_saleCases->isClosed() && cases.reread)
            cases.reread(self->m_saleCases);
    }

    QCoro::Task<void> openCopy(ReceiptCopyEmailKind kind)
    {
        // One copy of the customer and the order together, so the two match even if the cubit
        // publishes another order while the copy dialog is open.
        const OrderDetailsOpenData data = *m_cubit->state().orderData.data;
        OrderReceiptCopyDialogArgs args{data.customer, data.order,       kind,
                                        std::nullopt,  m_context.copies, m_context.printers};
        auto opening = OrderReceiptCopyDialog::open(at(), std::move(args));
        co_await std::move(opening);
    }

    QCoro::Task<void> sendSms()
    {
        const Order current = order();
        CreateSmsNotificationDialog::Args args;
        args.orderUid = current.orderUid;
        // An order without a customer leaves the uid unset, which keeps "no customer" apart from
        // an empty uid.
        if (!current.customerUid.isEmpty())
            args.customerUid = current.customerUid;
        args.recipientName = current.customerAddress.displayName;
        args.recipientMobileNumber = current.customerAddress.mobile;
        auto opening = CreateSmsNotificationDialog::open(at(), m_context.sendSms, std::move(args));
        co_await std::move(opening);
    }

    QCoro::Task<void> messageHistory()
    {
        const Order current = order();
        auto opening = openNotificationSearchDialog(
            at(), AppLocalizations::current().orderMessageHistoryDialogTitle(current.orderNumber),
            NotificationSearchFilter::order(current.orderUid), m_context.messages);
        co_await std::move(opening);
    }

    QCoro::Task<void> history()
    {
        auto opening = OrderHistoryDialog::open(at(), order(), m_context.history);
        co_await std::move(opening);
    }

    QCoro::Task<void> editNotes(int tab)
    {
        QPointer<OrderDetailsDialogController> self(this);
        auto asking = askOrderNotes(at(), order(), tab);
        const std::optional<OrderNotesChange> change = co_await std::move(asking);
        if (!change || !self || !self->isShown())
            co_return;
        // A shared pointer of its own keeps the cubit alive until the write has ended, even if the
        // dialog and its controller go away during it. The refreshes and the date change below do
        // the same.
        auto cubit = self->m_cubit;
        auto saving = cubit->onOrderNoteUpdated(change->note, change->internalNote);
        co_await std::move(saving);
    }

    QCoro::Task<void> changeAgreedDate(OrderDelivery delivery)
    {
        QPointer<OrderDetailsDialogController> self(this);
        const AppLocalizations& l = AppLocalizations::current();
        // The moment is moved into the local time zone before its date is taken. At 23:30 UTC on
        // the 1st, in a zone two hours ahead, it is 01:30 on the 2nd, so today is the 2nd.
        const QDate today = Clock::instance().now().toTimeZone(localTimeZone()).date();
        std::optional<QString> text;
        QString title;
        std::optional<QDateTime> initial;
        std::optional<QDate> last;
        if (delivery.storePickup) {
            const OrderDeliveryStorePickup& pickup = *delivery.storePickup;
            title = l.changeDeliveryAgreedPickupDate();
            if (pickup.earliestPickupDate)
                text = l.earliestPickupDateText(formatDate(pickup.earliestPickupDate->toQDateTime()));
            if (pickup.agreedPickupDate)
                initial = pickup.agreedPickupDate->toQDateTime();
            // Only a store pickup can have a last selectable day, and even then it may be absent.
            // For a shipped delivery the value stays unset.
            if (const auto lastDate = pickup.agreedPickupLastDate(today))
                last = lastDate->toQDateTime().date();
        } else {
            title = l.agreedDeliveryDate();
            if (delivery.shipping.expectedDeliveryDate)
                text = l.expectedDeliveryDateText(formatDate(delivery.shipping.expectedDeliveryDate->toQDateTime()));
            if (delivery.shipping.agreedDeliveryDate)
                initial = delivery.shipping.agreedDeliveryDate->toQDateTime();
        }
        auto asking = GlobalDateDialog::open(at(), text, title, today, initial, last);
        const std::optional<QDate> date = co_await std::move(asking);
        if (!date || !self || !self->isShown())
            co_return;
        auto cubit = self->m_cubit;
        // The picked day is passed on as local year, month and day, so it stays the same calendar
        // day instead of being converted from another zone. The delivery is moved here because
        // this is its last use.
        auto saving = cubit->onAgreedDateChanged(api::DateTime::local(date->year(), date->month(), date->day()),
                                                 std::move(delivery));
        co_await std::move(saving);
    }

    QCoro::Task<void> openDelivery(OrderDelivery opened)
    {
        QPointer<OrderDetailsDialogController> self(this);
        const Order current = order();
        auto opening = openerSet<FeatureDialogOpeners>().openDeliveryDialog(at(), opened.deliveryUid, current.orderUid,
                                                                            current.storeUid);
        const std::optional<OrderDelivery> returned = co_await std::move(opening);
        if (!self || !self->isShown())
            co_return;
        // Closing the delivery dialog without a returned delivery still leads to a refresh. The
        // refresh is skipped just when a delivery came back and the comparison with the opened one
        // asks for none.
        if (returned && !OrderDetailsOpenState::shouldRefreshAfterDeliveryChange(*returned, opened))
            co_return;
        auto cubit = self->m_cubit;
        auto refreshing = cubit->onRefresh();
        co_await std::move(refreshing);
    }

    QCoro::Task<void> openReceipt(ReceiptResponse receipt)
    {
        QPointer<OrderDetailsDialogController> self(this);
        const OrderDetailsOpenState& s = m_cubit->state();
        const OrderDetailsDialogOptions& options = m_params.options;
        // The arguments are put together before the wait, because they read the state through a
        // reference. Deliveries or stock without data go in as idle, so the receipt dialog isn't
        // handed a loading or error state that belongs to this dialog's cubit.
        ReceiptDetailsDialogArgs args{s.orderData.data->customer,
                                      s.orderData.data->order,
                                      std::move(receipt),
                                      options.hideActions || options.showReadOnlyReceipts,
                                      m_context.receipts,
                                      m_context.copies,
                                      m_context.printers,
                                      s.deliveries.data ? s.deliveries
                                                        : AsyncData<QList<OrderDeliveryWithDetails>>::idle(),
                                      s.stockInfo.data ? s.stockInfo : AsyncData<QList<ItemStockInfo>>::idle(),
                                      s.linkedOrders.data.value_or(QList<Order>{})};
        auto opening = ReceiptDetailsView::open(at(), std::move(args));
        const std::optional<ReceiptDetailsDialogResult> result = co_await std::move(opening);
        // Closing without a result and a result without an update both leave the order as it is; a
        // reload follows only a reported update.
        if (!result || !result->wasUpdated || !self || !self->isShown())
            co_return;
        auto cubit = self->m_cubit;
        auto refreshing = cubit->onRefresh();
        co_await std::move(refreshing);
    }

    QCoro::Task<void> itemActions(QWidget* line, OrderItem item)
    {
        QPointer<OrderDetailsDialogController> self(this);
        const OrderDetailsOpenState& s = m_cubit->state();
        const Order current = s.orderData.data->order;
        const bool openInSale = m_context.isOrderOpenInSale && m_context.isOrderOpenInSale(current.orderUid);
        std::weak_ptr<OrderDetailsOpenCubit> weak = m_cubit;
        OrderItemActionsPopover::Actions actions;
        QPointer<QWidget> anchor(line);
        actions.onShowProduct = [self, productUid = item.productUid] {
            if (self)
                openerSet<FeatureDialogOpeners>().openProductInfoDialog(self->at(), productUid);
        };
        if (m_context.addons && item.canSellAddonsAfterSale()) {
            // Credited items no longer count. Of 3 ordered with 1 credited, 2 are left and the
            // entry can be used; with 3 credited nothing is left and it is disabled.
            actions.addonsDisabled = item.quantityOrdered - item.quantityCredited <= 0;
            actions.onAddons = [self, item, current] {
                if (!self || !self->m_context.addons)
                    return;
                // Read at the moment of the choice, since the linked orders may have arrived while
                // the popover was open. The order and the line, by contrast, are those from when
                // it was opened.
                const QList<Order> linked = self->m_cubit->state().linkedOrders.data.value_or(QList<Order>{});
                spawn(onAddAddonsAfterSale(self->at(), *self->m_context.addons, linked, current, item),
                      QStringLiteral("OrderDetailsOpenDialog.addons"));
            };
        }
        actions.noteDisabled = openInSale;
        // Both the controller and the cubit must still exist. The locked pointer is passed on to
        // the edit, not the weak one.
        actions.onNote = [self, weak, item] {
            auto c = weak.lock();
            if (self && c)
                spawn(onEditOrderItemNote(self->at(), c, item), QStringLiteral("OrderDetailsOpenDialog.lineNote"));
        };
        // The popover is placed against the line's widget, so without that widget there is nowhere
        // to show it.
        if (!anchor)
            co_return;
        auto showing = OrderItemActionsPopover::open(anchor, std::move(actions));
        co_await std::move(showing);
    }

    QPointer<DialogLayer> m_layer;
    std::shared_ptr<OrderDetailsOpenCubit> m_cubit;
    OrderDetailsOpenDialogParams m_params;
    OrderDetailsOpenDialogContext m_context;
    std::shared_ptr<DetailsDialogResult> m_result;
    // The last state handled by onChanged(), starting from the cubit's state at construction.
    OrderDetailsOpenState m_last;
    // These three point into the frame now shown and don't own it. They become null when the
    // widgets are destroyed, and showFrame() clears them before it puts up another frame.
    QPointer<OrderDetailsLeftColumnWidget> m_left;
    QPointer<OrderDetailsActionsColumnWidget> m_actions;
    QPointer<QWidget> m_actionsBox;
    // Held by its base type; the work that needs the concrete one goes through the opener set that
    // made it.
    std::shared_ptr<CubitBase> m_saleCases;
    std::optional<QStringList> m_knownCases;
    std::vector<std::shared_ptr<std::unique_ptr<LoadingOverlayHold>>> m_follows;
    // Keeps the overlay up for a write that began under an earlier dialog; null when no write
    // crossed a rebuild.
    std::unique_ptr<LoadingOverlayHold> m_carriedHold;
};

} // namespace

QCoro::Task<std::optional<bool>> OrderDetailsOpenDialog::open(QWidget* context, OrderDetailsOpenDialogParams params,
                                                              OrderDetailsOpenDialogContext dialogContext)
{
    // Copied before the parameters are moved into the controller, and needed unchanged at the end
    // for the comparison.
    const Order given = params.order;
    auto cubit = OrderDetailsOpenCubit::create(dialogContext.backend, given.orderUid, given.storeUid);
    auto result = std::make_shared<DetailsDialogResult>();
    auto* layer = new DialogLayer;
    layer->setObjectName(QStringLiteral("orderDetailsLayer"));
    auto* controller =
        new OrderDetailsDialogController(layer, cubit, std::move(params), std::move(dialogContext), result);
    // The controller is a child of the layer and may be destroyed with it during the wait, so it
    // is reached afterwards through this guarded pointer.
    QPointer<OrderDetailsDialogController> guard(controller);
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    if (guard)
        guard->releaseHolds();
    // Closed after the wait, when the dialog no longer follows the cubit. A write still running
    // may hold the cubit itself, so dropping this pointer alone need not end it.
    cubit->close();
    std::optional<bool> changed;
    // No value means no order was ever shown, for instance when the first load failed and the user
    // closed the error view. Otherwise the last shown order is compared with the given one, so a
    // difference found by loading alone also counts as a change.
    if (result->shown)
        changed = !(*result->shown == given);
    co_return changed;
}

} // namespace tallyra
