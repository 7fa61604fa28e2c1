#pragma once

// One receipt of an order: the lines it covers, its own settlements and the tasks the backend runs
// on it after the sale.

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"
#include "data/base_list_response.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_customer_contact.h"
#include "data/models/order/order_external_id.h"
#include "data/models/order/order_item.h"
#include "data/models/order/order_totals.h"
#include "data/models/payment/settlement.h"
#include "data/models/receipt/order_receipt_task.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ReceiptListResponse;
struct ReceiptResponseSchema;
} // namespace tallyra::api

namespace tallyra {

struct ReceiptResponse {
    QString storeUid;
    QString storeName;
    QString orderUid;
    QString orderNumber;
    QString orderReceiptUid;
    ReceiptStateENUM settleState = ReceiptStateENUM::unknown;
    OrderReceiptStateENUM orderReceiptState = OrderReceiptStateENUM::unknown;
    QString voucherNumber;
    QList<OrderExternalId> externalIds;
    QString sellerDisplayName;
    api::DateTime settledAt;
    OrderDeliveryStateENUM deliveryState = OrderDeliveryStateENUM::unknown;
    qint64 grandTotal = 0;
    OrderTotals totals;
    OrderSettlementTotals settlementTotals;
    QList<Settlement> settlements;
    // The order lines on this receipt.
    QList<OrderItem> items;
    OrderAddress address;
    QString customerUid;
    OrderCustomerContact customerContact;
    QString note;
    QList<BasicOrderReceiptTask> tasks;

    static ReceiptResponse fromTallyraCore(const api::ReceiptResponseSchema& wire);

    // A copy with the tasks replaced.
    ReceiptResponse updateTasks(const QList<BasicOrderReceiptTask>& newTasks) const;

    bool isSettled() const { return settleState == ReceiptStateENUM::complete; }
    bool hasSettlementsInProgress() const;
    bool hasCompletedSettlements() const;
    // Not started, and every settlement on it cancelled or terminated.
    bool hasNoPayments() const;
    // What a settlement counts for on this receipt: for an authorized gateway reservation the amount
    // captured from it here, else its amount.
    qint64 settlementAmountOnReceipt(const Settlement& settlement) const;
    // For a gateway settlement, what all gateway settlements of this receipt count for together.
    qint64 amountPaidWith(const Settlement& settlement) const;

    bool operator==(const ReceiptResponse&) const = default;
};

struct ReceiptListResponse : BaseListResponse<ReceiptResponse> {
    static ReceiptListResponse fromTallyraCore(const api::ReceiptListResponse& wire);
};

} // namespace tallyra
