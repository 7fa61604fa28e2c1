#include "data/models/receipt/receipt_response.h"

#include <algorithm>

#include "data/models/list_from_tallyra_core.h"
#include "tallyra_api/gen/ReceiptListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

namespace tallyra {

ReceiptResponse ReceiptResponse::fromTallyraCore(const api::ReceiptResponseSchema& wire)
{
    ReceiptResponse r;
    r.storeUid = wire.storeUid;
    r.storeName = wire.storeName;
    r.orderUid = wire.orderUid;
    r.orderNumber = wire.orderNumber;
    r.orderReceiptUid = wire.orderReceiptUid;
    r.settleState = toClientEnum(wire.settleState);
    r.orderReceiptState = toClientEnum(wire.orderReceiptState);
    r.voucherNumber = wire.voucherNumber;
    r.externalIds = listFromTallyraCore<OrderExternalId>(wire.externalIds);
    r.sellerDisplayName = wire.sellerDisplayName;
    r.settledAt = wire.settledAt;
    r.deliveryState = toClientEnum(wire.deliveryState);
    r.grandTotal = wire.grandTotal;
    r.totals = OrderTotals::fromTallyraCore(wire.totals);
    r.settlementTotals = OrderSettlementTotals::fromTallyraCore(wire.settlementTotals);
    r.settlements = listFromTallyraCore<Settlement>(wire.settlements);
    r.items = listFromTallyraCore<OrderItem>(wire.items);
    r.address = OrderAddress::fromTallyraCore(wire.address);
    r.customerUid = wire.customerUid;
    r.customerContact = OrderCustomerContact::fromTallyraCore(wire.customerContact);
    r.note = wire.note;
    r.tasks = listFromTallyraCore<BasicOrderReceiptTask>(wire.tasks);
    return r;
}

ReceiptResponse ReceiptResponse::updateTasks(const QList<BasicOrderReceiptTask>& newTasks) const
{
    ReceiptResponse copy = *this;
    copy.tasks = newTasks;
    return copy;
}

bool ReceiptResponse::hasSettlementsInProgress() const
{
    return std::any_of(settlements.cbegin(), settlements.cend(),
                       [](const Settlement& s) { return s.state == SettlementStateENUM::inProgress; });
}

bool ReceiptResponse::hasCompletedSettlements() const
{
    return std::any_of(settlements.cbegin(), settlements.cend(),
                       [](const Settlement& s) { return s.state == SettlementStateENUM::complete; });
}

bool ReceiptResponse::hasNoPayments() const
{
    return settleState == ReceiptStateENUM::notStarted
        && std::all_of(settlements.cbegin(), settlements.cend(),
                       [](const Settlement& s) { return s.isCancelledOrTerminated(); });
}

qint64 ReceiptResponse::settlementAmountOnReceipt(const Settlement& settlement) const
{
    if (settlement.isAuthorizedReservation())
        return settlement.capturedAmountOnReceipt(orderReceiptUid);
    return settlement.amount;
}

qint64 ReceiptResponse::amountPaidWith(const Settlement& settlement) const
{
    if (settlement.settlementCode != SettlementCodeENUM::paymentGateway)
        return settlementAmountOnReceipt(settlement);
    qint64 sum = 0;
    for (const auto& s : settlements) {
        if (s.settlementCode == SettlementCodeENUM::paymentGateway)
            sum += settlementAmountOnReceipt(s);
    }
    return sum;
}

ReceiptListResponse ReceiptListResponse::fromTallyraCore(const api::ReceiptListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ReceiptResponse::fromTallyraCore)};
}

} // namespace tallyra
