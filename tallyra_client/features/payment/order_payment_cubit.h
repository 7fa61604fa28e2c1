#pragma once

#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "features/orders/order_additional_data.h"
#include "features/payment/payment_session_repository.h"

namespace tallyra {

struct OrderPaymentState {
    AsyncState<> initState;
    std::optional<PaymentData> paymentData;
    // Not carried over: every new state has these idle unless the change sets them.
    AsyncState<> addCustomerState;
    AsyncState<> addCustomerContactState;
    AsyncState<> deleteSettlementState;
    AsyncData<QList<OrderDeliveryWithDetails>> deliveries;
    AsyncData<QList<ItemStockInfo>> stockInfo;
    bool showGrossProfit = false;
    bool showSellerName = false;

    // Need loaded payment data.
    const Order& order() const { return *paymentData->order; }
    bool isPrePayment() const { return paymentData->options.type == PaymentTypeENUM::prePayment; }
    bool isPrePaymentRefund() const { return paymentData->options.type == PaymentTypeENUM::prePaymentRefund; }
    bool isUnlinkedPayment() const { return paymentData->options.type == PaymentTypeENUM::unlinkedPayment; }
    bool canExitPayment() const;
    bool canEditCustomer() const;
    bool canRemoveSettlement(const Settlement& settlement) const;
    // The tenant's external invoicing turns it off.
    bool showSettlementBalanceInfo(const Settlement& settlement, bool sendInvoicesExternally) const;

    bool operator==(const OrderPaymentState&) const = default;
};

// Loads the payment session and serves the order panel.
class OrderPaymentCubit : public PaymentSessionCubit<OrderPaymentState> {
public:
    static std::shared_ptr<OrderPaymentCubit> create(std::shared_ptr<PaymentSessionRepository> session,
                                                     OrderAdditionalDataReads reads);

    QCoro::Task<void> onInit();
    QCoro::Task<void> onCustomerAdded(Customer customer);
    QCoro::Task<void> onCustomerContactAdded(CustomerContact contact);
    QCoro::Task<void> onRefreshOrderCustomer();
    QCoro::Task<void> onDeleteSettlement(Settlement settlement);
    void onSetShowGrossProfit(bool value);
    void onSetShowSellerName(bool value);
    // Disposes the session store.
    void close() override;

private:
    OrderPaymentCubit(std::shared_ptr<PaymentSessionRepository> session, OrderAdditionalDataReads reads);
    // A new state with the three operation states idle unless set.
    OrderPaymentState next() const;
    QCoro::Task<void> loadStockInfo(Order order);

    OrderAdditionalDataReads m_reads;
    int m_loadGeneration = 0;
};

} // namespace tallyra
