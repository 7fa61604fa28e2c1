/*
 * Converts a turnover report from its wire form: the rows go through listFromTallyraCore, the
 * total through its own fromTallyraCore.
 */
#include "data/models/reports/turnover_response.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/TurnoverResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(TurnoverResponseItem, api::ReportTurnoverItemSchema, costAmount, count, discountAmount, id,
                        revenueAmount, revenuePercent, text, turnoverAmount)

TurnoverResponse TurnoverResponse::fromTallyraCore(const api::TurnoverResponse& wire)
{
    // Filled by position, so the order must stay that of the members: items, then total.
    return {listFromTallyraCore<TurnoverResponseItem>(wire.items), ReportTurnoverTotal::fromTallyraCore(wire.total)};
}

} // namespace tallyra
