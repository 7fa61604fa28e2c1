/*
 * Copies two sets of backend-computed totals into client models; each field list names every
 * member its struct declares, so a new member has to be added to the list too.
 */
#include "data/models/order/order_totals.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderSettlementTotalsSchema.h"
#include "tallyra_api/gen/OrderTotalsResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(OrderTotals, api::OrderTotalsResponseSchema, subtotal, costTotal, grandTotal, totalDiscount,
                        grossProfitAmount, grossProfitPercentage)

TALLYRA_MODEL_FROM_WIRE(OrderSettlementTotals, api::OrderSettlementTotalsSchema, change, remaining, remainingRounded,
                        remainingPrePayment, totals)

} // namespace tallyra
