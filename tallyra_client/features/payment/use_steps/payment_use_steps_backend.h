#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/payment/order_payment_method_list_response.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_requests.h"

namespace tallyra {

class OrderRepository;
class ReceiptRepository;

// What the use-pre-payments step writes through beyond the session store; fakes in tests.
struct PaymentUseStepsBackend {
    std::function<QCoro::Task<OrderPaymentMethodListResponse>(QString orderUid, QString storeUid, QString tenantUid,
                                                              std::optional<QList<QString>> orderItemUids)>
        listPaymentMethods;
    std::function<QCoro::Task<Settlement>(OrderSettlementCreate create, QString orderUid, QString storeUid,
                                          QString tenantUid)>
        createOrderSettlement;
    std::function<QCoro::Task<Settlement>(SettlementCreate create, QString receiptUid, QString storeUid,
                                          QString tenantUid)>
        createSettlementOnReceipt;
    // The device's tenant and store; throw when the device context is not loaded.
    std::function<QString()> tenantUid;
    std::function<QString()> deviceStoreUid;
    // A fresh version 4 UUID for a settlement the client creates.
    std::function<QString()> newSettlementUid;

    // The repositories outlive the backend (the root context holds them).
    static PaymentUseStepsBackend of(const OrderRepository& orders, const ReceiptRepository& receipts);
};

} // namespace tallyra
