#include "data/models/order/order_totals.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderSettlementTotalsSchema.h"
#include "tallyra_api/gen/OrderTotalsResponseSchema.h"

namespace tallyra {

OrderTotals OrderTotals::fromTallyraCore(const api::OrderTotalsResponseSchema& wire)
{
    return {wire.subtotal,      wire.costTotal,         wire.grandTotal,
            wire.totalDiscount, wire.grossProfitAmount, wire.grossProfitPercentage};
}

std::size_t OrderTotals::hash() const
{
    return model_hash::fields("OrderTotals", subtotal, costTotal, grandTotal, totalDiscount, grossProfitAmount,
                              grossProfitPercentage);
}

OrderSettlementTotals OrderSettlementTotals::fromTallyraCore(const api::OrderSettlementTotalsSchema& wire)
{
    return {wire.change, wire.remaining, wire.remainingRounded, wire.remainingPrePayment, wire.totals};
}

std::size_t OrderSettlementTotals::hash() const
{
    return model_hash::fields("OrderSettlementTotals", change, remaining, remainingRounded, remainingPrePayment,
                              totals);
}

} // namespace tallyra
