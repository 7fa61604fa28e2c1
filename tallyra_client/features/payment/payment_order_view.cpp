#include "features/payment/payment_order_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/state/spawn.h"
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
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(12);
    scroll->setWidget(m_content);
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentOrderViewWidget::render);
    render();
}

void PaymentOrderViewWidget::render()
{
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const OrderPaymentState& state = m_cubit->state();
    if (!state.paymentData || !state.paymentData->order)
        return;
    const PaymentData& data = *state.paymentData;
    const Order& order = *data.order;
    const AppLocalizations& l = AppLocalizations::current();

    if (!order.deviations.isEmpty())
        m_column->addWidget(new GlobalOrderDeviationsSectionWidget(order));
    m_column->addWidget(
        new GlobalOrderInfoSectionWidget(order,
                                         {GlobalOrderInfoRow::orderNumber, GlobalOrderInfoRow::paymentState,
                                          GlobalOrderInfoRow::seller, GlobalOrderInfoRow::store}));

    GlobalOrderCustomerSectionArgs customer;
    customer.customerUid = order.customerUid;
    customer.customerAddress = order.customerAddress;
    customer.customerContact = order.customerContact;
    if (data.customer)
        customer.customerNote = data.customer->internalNote;
    if (state.canEditCustomer() && m_args.onSelectCustomer) {
        QPointer<PaymentOrderViewWidget> self = this;
        customer.onAddCustomer = [self] {
            if (self)
                spawn(self->onEditCustomer(), QStringLiteral("PaymentEditCustomer"));
        };
    }
    m_column->addWidget(new GlobalOrderCustomerSectionWidget(customer));

    GlobalOrderNotesSectionArgs notes;
    notes.note = order.note;
    notes.internalNote = order.internalNote;
    auto* notesView = new GlobalOrderNotesSectionWidget(notes);
    if (notesView->isEmptySection())
        notesView->hide();
    m_column->addWidget(notesView);

    GlobalOrderTotalsRowArgs totals;
    totals.values = data.totalsValues();
    totals.showGrossProfit = state.showGrossProfit;
    std::weak_ptr<OrderPaymentCubit> weak = m_cubit;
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
    totals.paidAmount = sums.totals;
    if (!paymentOrder && !(order.settleState == OrderSettleStateENUM::complete && sums.remaining == 0))
        totals.remainingAmount = sums.remaining;
    if (!paymentOrder)
        totals.changeAmount = sums.change;
    auto* totalsView = new GlobalSectionWidget(l.totals(), new GlobalOrderTotalsRowWidget(totals));
    totalsView->setObjectName(QStringLiteral("paymentOrderTotals"));
    m_column->addWidget(totalsView);

    GlobalOrderItemsSectionsArgs lines;
    lines.order = order;
    lines.items = data.orderItems();
    lines.groupingMode = OrderItemGroupingMode::open;
    lines.deliveries = state.deliveries;
    lines.stockInfo = state.stockInfo;
    lines.linkedOrders = data.linkedOrders;
    lines.showGrossProfit = state.showGrossProfit;
    lines.showSellerName = state.showSellerName;
    auto* linesView = new GlobalOrderItemsSectionsWidget(lines);
    linesView->setObjectName(QStringLiteral("paymentOrderLines"));
    m_column->addWidget(linesView);

    GlobalOrderSettlementsSectionArgs payments;
    for (const Settlement& s : data.settlements())
        if (s.state != SettlementStateENUM::inProgress)
            payments.settlements.append(s);
    payments.showSellerName = state.showSellerName;
    payments.showInvoicePayments = !m_args.sendInvoicesExternally;
    const bool external = m_args.sendInvoicesExternally;
    payments.showBalanceInfo = [weak, external](const Settlement& s) {
        auto c = weak.lock();
        return c && c->state().showSettlementBalanceInfo(s, external);
    };
    payments.canRemove = [weak](const Settlement& s) {
        auto c = weak.lock();
        return c && c->state().canRemoveSettlement(s);
    };
    QPointer<PaymentOrderViewWidget> self = this;
    payments.onRemove = [self](const Settlement& s) {
        if (self)
            spawn(self->onRemoveSettlement(s), QStringLiteral("PaymentRemoveSettlement"));
    };
    auto* paymentsView = new GlobalOrderSettlementsSectionWidget(payments);
    paymentsView->setObjectName(QStringLiteral("paymentOrderSettlements"));
    m_column->addWidget(paymentsView);
    m_column->addStretch(1);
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

} // namespace tallyra
