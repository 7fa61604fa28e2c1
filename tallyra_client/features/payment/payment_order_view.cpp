#include "features/payment/payment_order_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <tuple>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/sections/order_customer_section.h"
#include "features/orders/sections/order_deviations_section.h"
#include "features/orders/sections/order_info_section.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_settlements_section.h"
#include "features/orders/sections/order_totals.h"
#include "features/payment/order_payment_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list_tiles.h"

namespace tallyra {

PaymentOrderViewWidget::PaymentOrderViewWidget(std::shared_ptr<OrderPaymentCubit> cubit, Args args, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_args(std::move(args))
{
    setObjectName(QStringLiteral("paymentOrderView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("paymentOrderViewScroll"));
    // Not a stop of its own: what is inside takes the keys, the wheel scrolls it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(12);
    scroll->setWidget(m_content);
    m_content->installEventFilter(this);
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentOrderViewWidget::render);
    render();
}

namespace {

// What the lines section shows: the lines with what the rows read of the order, and the side data.
struct PanelLinesKey {
    QList<OrderItem> items;
    QString orderUid;
    QList<Settlement> settlements;
    QList<OrderDiscount> discounts;
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries;
    AsyncData<QList<ItemStockInfo>> stockInfo;
    QList<Order> linkedOrders;
    bool showGrossProfit = false;
    bool showSellerName = false;
    bool operator==(const PanelLinesKey&) const = default;
};

struct PanelPaymentsKey {
    QList<Settlement> settlements;
    bool showSellerName = false;
    QList<bool> balanceInfo;
    QList<bool> removable;
    bool operator==(const PanelPaymentsKey&) const = default;
};

// The lines are made this long after the panel's first paint: the step beside it fades in
// first. Unpainted, the panel makes them after the longer wait.
constexpr int kPanelLinesAfterPaintMs = 150;
constexpr int kPanelLinesUnpaintedMs = 300;

enum PanelSection {
    panelDeviations,
    panelInfo,
    panelCustomer,
    panelNotes,
    panelTotals,
    panelLines,
    panelPayments,
    panelSectionCount
};

} // namespace

struct PaymentOrderViewWidget::Section {
    QPointer<QWidget> widget;
    // The key the widget was made for; each section has one key type.
    std::shared_ptr<const void> key;
};

PaymentOrderViewWidget::~PaymentOrderViewWidget() = default;

template <typename Key, typename Make>
void PaymentOrderViewWidget::place(int which, std::optional<Key> key, Make make)
{
    Section& section = *m_sections[which];
    const auto* shown = static_cast<const Key*>(section.key.get());
    if (key && section.widget && shown && *shown == *key)
        return;
    if (section.widget) {
        m_column->removeWidget(section.widget);
        section.widget->hide();
        section.widget->deleteLater();
    }
    section.widget = nullptr;
    section.key.reset();
    if (!key)
        return;
    int index = 0;
    for (int i = 0; i < which; ++i)
        if (m_sections[i]->widget)
            ++index;
    QWidget* made = make();
    m_column->insertWidget(index, made);
    section.widget = made;
    section.key = std::make_shared<const Key>(std::move(*key));
}

bool PaymentOrderViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Paint && !m_linesMayShow && !m_linesAfterPaint) {
        m_linesAfterPaint = true;
        scheduleLines(kPanelLinesAfterPaintMs);
    }
    return QWidget::eventFilter(watched, event);
}

void PaymentOrderViewWidget::scheduleLines(int ms)
{
    // On the clock of the step's fade.
    QPointer<PaymentOrderViewWidget> self = this;
    m_linesTimer = std::make_unique<TimerHandle>(appClock().singleShot(ms, [self] {
        if (self)
            self->linesMayShow();
    }));
}

void PaymentOrderViewWidget::linesMayShow()
{
    if (m_linesMayShow)
        return;
    m_linesMayShow = true;
    m_content->removeEventFilter(this);
    render();
}

void PaymentOrderViewWidget::render()
{
    if (m_sections.empty()) {
        for (int i = 0; i < panelSectionCount; ++i)
            m_sections.push_back(std::make_unique<Section>());
        m_column->addStretch(1);
    }
    const OrderPaymentState& state = m_cubit->state();
    if (!state.paymentData || !state.paymentData->order) {
        for (int i = 0; i < panelSectionCount; ++i)
            place<bool>(i, std::nullopt, []() -> QWidget* { return nullptr; });
        return;
    }
    const PaymentData& data = *state.paymentData;
    const Order& order = *data.order;
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<OrderPaymentCubit> weak = m_cubit;
    QPointer<PaymentOrderViewWidget> self = this;

    place(panelDeviations, order.deviations.isEmpty() ? std::nullopt : std::optional(order.deviations),
          [&] { return new GlobalOrderDeviationsSectionWidget(order); });
    place(panelInfo, std::optional(order), [&] {
        return new GlobalOrderInfoSectionWidget(order,
                                                {GlobalOrderInfoRow::orderNumber, GlobalOrderInfoRow::paymentState,
                                                 GlobalOrderInfoRow::seller, GlobalOrderInfoRow::store});
    });

    GlobalOrderCustomerSectionArgs customer;
    customer.customerUid = order.customerUid;
    customer.customerAddress = order.customerAddress;
    customer.customerContact = order.customerContact;
    if (data.customer)
        customer.customerNote = data.customer->internalNote;
    const bool editCustomer = state.canEditCustomer() && bool(m_args.onSelectCustomer);
    if (editCustomer) {
        customer.onAddCustomer = [self] {
            if (self)
                spawn(self->onEditCustomer(), QStringLiteral("PaymentEditCustomer"));
        };
    }
    place(panelCustomer,
          std::optional(std::tuple(customer.customerUid, customer.customerAddress, customer.customerContact,
                                   customer.customerNote, editCustomer)),
          [&] { return new GlobalOrderCustomerSectionWidget(customer); });

    GlobalOrderNotesSectionArgs notes;
    notes.note = order.note;
    notes.internalNote = order.internalNote;
    place(panelNotes, std::optional(std::pair(notes.note, notes.internalNote)), [&] {
        auto* notesView = new GlobalOrderNotesSectionWidget(notes);
        if (notesView->isEmptySection())
            notesView->hide();
        return notesView;
    });

    GlobalOrderTotalsRowArgs totals;
    totals.values = data.totalsValues();
    totals.showGrossProfit = state.showGrossProfit;
    totals.onShowGrossProfitChanged = [weak](bool v) {
        if (auto c = weak.lock())
            c->onSetShowGrossProfit(v);
    };
    totals.onShowSellerNameChanged = [weak](bool v) {
        if (auto c = weak.lock())
            c->onSetShowSellerName(v);
    };
    const OrderSettlementTotals sums = data.settlementTotals();
    const bool paymentOrder = order.orderType == OrderTypeENUM::payment;
    totals.paidAmount = paymentViewPaidAmount(order, sums);
    totals.outstandingAmount = order.outstandingInvoiceAmount();
    totals.remainingAmount = paymentViewRemainingAmount(order, sums);
    if (!paymentOrder)
        totals.changeAmount = sums.change;
    place(panelTotals,
          std::optional(std::tuple(totals.values, totals.showGrossProfit, totals.paidAmount, totals.outstandingAmount,
                                   totals.remainingAmount, totals.changeAmount)),
          [&] {
              auto* totalsView = new GlobalSectionWidget(l.totals(), new GlobalOrderTotalsRowWidget(totals));
              totalsView->setObjectName(QStringLiteral("paymentOrderTotals"));
              return totalsView;
          });

    PanelLinesKey linesKey{.items = data.orderItems(),
                           .orderUid = order.orderUid,
                           .settlements = order.settlements,
                           .discounts = order.discounts,
                           .deliveries = state.deliveries,
                           .stockInfo = state.stockInfo,
                           .linkedOrders = data.linkedOrders,
                           .showGrossProfit = state.showGrossProfit,
                           .showSellerName = state.showSellerName};
    // Until the panel has painted and the step has begun to fade in, the lines wait; unpainted,
    // they show after a while all the same.
    if (!m_linesMayShow && !m_linesFallback) {
        m_linesFallback = true;
        scheduleLines(kPanelLinesUnpaintedMs);
    }
    if (m_linesMayShow)
        place(panelLines, std::optional(linesKey), [&] {
            GlobalOrderItemsSectionsArgs lines;
            lines.order = order;
            lines.items = linesKey.items;
            lines.groupingMode = OrderItemGroupingMode::open;
            lines.deliveries = state.deliveries;
            lines.stockInfo = state.stockInfo;
            lines.linkedOrders = data.linkedOrders;
            lines.showGrossProfit = state.showGrossProfit;
            lines.showSellerName = state.showSellerName;
            const QMargins margins = m_column->contentsMargins();
            lines.width = m_content->width() - margins.left() - margins.right();
            auto* linesView = new GlobalOrderItemsSectionsWidget(std::move(lines));
            linesView->setObjectName(QStringLiteral("paymentOrderLines"));
            return linesView;
        });

    GlobalOrderSettlementsSectionArgs payments;
    PanelPaymentsKey paymentsKey;
    const bool external = m_args.sendInvoicesExternally;
    for (const Settlement& s : data.settlements())
        if (s.state != SettlementStateENUM::inProgress) {
            payments.settlements.append(s);
            paymentsKey.balanceInfo.append(state.showSettlementBalanceInfo(s, external));
            paymentsKey.removable.append(state.canRemoveSettlement(s));
        }
    paymentsKey.settlements = payments.settlements;
    paymentsKey.showSellerName = state.showSellerName;
    payments.showSellerName = state.showSellerName;
    payments.showInvoicePayments = !external;
    payments.showBalanceInfo = [weak, external](const Settlement& s) {
        auto c = weak.lock();
        return c && c->state().showSettlementBalanceInfo(s, external);
    };
    payments.canRemove = [weak](const Settlement& s) {
        auto c = weak.lock();
        return c && c->state().canRemoveSettlement(s);
    };
    payments.onRemove = [self](const Settlement& s) {
        if (self)
            spawn(self->onRemoveSettlement(s), QStringLiteral("PaymentRemoveSettlement"));
    };
    place(panelPayments, std::optional(paymentsKey), [&] {
        auto* paymentsView = new GlobalOrderSettlementsSectionWidget(payments);
        paymentsView->setObjectName(QStringLiteral("paymentOrderSettlements"));
        return paymentsView;
    });
}

QCoro::Task<void> PaymentOrderViewWidget::onRemoveSettlement(Settlement settlement)
{
    QPointer<PaymentOrderViewWidget> self = this;
    std::shared_ptr<OrderPaymentCubit> cubit = m_cubit;
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().removePayment() + QStringLiteral(": ") + settlement.displayName();
    auto ask = GlobalConfirmDialog::open(this, GlobalConfirmDialogType::remove, options);
    const std::optional<bool> answer = co_await std::move(ask);
    if (answer != true || !self)
        co_return;
    auto step1 = cubit->onDeleteSettlement(std::move(settlement));
    co_await std::move(step1);
}

QCoro::Task<void> PaymentOrderViewWidget::onEditCustomer()
{
    QPointer<PaymentOrderViewWidget> self = this;
    std::shared_ptr<OrderPaymentCubit> cubit = m_cubit;
    auto choose = m_args.onSelectCustomer(this);
    const std::optional<Customer> chosen = co_await std::move(choose);
    if (!chosen || !self)
        co_return;
    auto step2 = cubit->onCustomerAdded(*chosen);
    co_await std::move(step2);
    if (!self || cubit->state().addCustomerState.isError() || !m_args.onSelectCompanyCustomerContact)
        co_return;
    auto pick = m_args.onSelectCompanyCustomerContact(this, *chosen);
    const std::optional<CustomerContact> contact = co_await std::move(pick);
    if (!contact || !self)
        co_return;
    auto step3 = cubit->onCustomerContactAdded(*contact);
    co_await std::move(step3);
}

qint64 paymentViewPaidAmount(const Order& order, const OrderSettlementTotals& sums)
{
    return sums.totals - order.outstandingInvoiceAmount();
}

std::optional<qint64> paymentViewRemainingAmount(const Order& order, const OrderSettlementTotals& sums)
{
    if (order.orderType == OrderTypeENUM::payment)
        return std::nullopt;
    // Paid above the total, the rest handed back: -58,40 beside the change 58,40 is nothing left.
    const bool nothingLeft = sums.remaining == 0 || (sums.remaining < 0 && sums.remaining == -sums.change);
    if (order.settleState == OrderSettleStateENUM::complete && nothingLeft)
        return std::nullopt;
    return sums.remaining;
}

} // namespace tallyra
