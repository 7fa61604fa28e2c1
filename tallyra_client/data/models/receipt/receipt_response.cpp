/*
 * Builds receipts from wire data and answers payment questions about them. The state checks scan
 * the receipt's own settlements, while the amount methods build on each other: amountPaidWith
 * relies on settlementAmountOnReceipt for each figure it returns or adds up.
 */
#include "data/models/receipt/receipt_response.h"

#include <algorithm>

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ReceiptListResponse.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

namespace tallyra {

ReceiptResponse ReceiptResponse::fromTallyraCore(const api::ReceiptResponseSchema& wire)
{
    ReceiptResponse model;
    TALLYRA_FIELDS_FROM_WIRE(storeUid, storeName, orderUid, orderNumber, orderReceiptUid, settleState,
                             orderReceiptState, voucherNumber, externalIds, sellerDisplayName, settledAt, deliveryState,
                             grandTotal, totals, settlementTotals, settlements, items, address, customerUid,
                             customerContact, note, tasks);
    return model;
}

ReceiptResponse ReceiptResponse::updateTasks(const QList<BasicOrderReceiptTask>& newTasks) const
{
    ReceiptResponse copy = *this;
    // Only the copy changes; the receipt this is called on keeps its tasks.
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
    // With no settlements all_of is true, so settleState alone decides.
    return settleState == ReceiptStateENUM::notStarted
        && std::all_of(settlements.cbegin(), settlements.cend(),
                       [](const Settlement& s) { return s.isCancelledOrTerminated(); });
}

qint64 ReceiptResponse::settlementAmountOnReceipt(const Settlement& settlement) const
{
    // A reservation's own amount may differ from what was captured for this receipt, so the
    // capture is looked up by orderReceiptUid.
    if (settlement.isAuthorizedReservation())
        return settlement.capturedAmountOnReceipt(orderReceiptUid);
    return settlement.amount;
}

qint64 ReceiptResponse::amountPaidWith(const Settlement& settlement) const
{
    if (settlement.settlementCode != SettlementCodeENUM::paymentGateway)
        return settlementAmountOnReceipt(settlement);
    // Gateway settlements of 300 and 200 give 500 whichever is passed in. Adding up this method's
    // results over all settlements would therefore count them twice, giving 1000.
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
