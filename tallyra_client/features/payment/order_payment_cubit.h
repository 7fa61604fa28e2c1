#pragma once

#include <QList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/repository/write_ways.h"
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
    // The settlement as the session holds it (on the receipt when there is one); empty when none.
    Settlement heldSettlement(const QString& settlementUid) const;
    // The order (and the receipt) read again, and the settlement as they hold it.
    QCoro::Task<Settlement> readSettlement(QString settlementUid);
    // Whether a removal whose answer was lost landed; while it may still land it is looked for.
    QCoro::Task<bool> settlementGoneAfterLostDelete(std::exception_ptr failure, Settlement before);
    QCoro::Task<void> afterSettlementRemoved();
    // A load whose receipt of the chosen lines may still be made: looked for, then loaded again.
    void lookForReceiptOfChosenLines(QStringList before);

    OrderAdditionalDataReads m_reads;
    int m_loadGeneration = 0;
    LandingLook m_landingLook;
};

} // namespace tallyra
