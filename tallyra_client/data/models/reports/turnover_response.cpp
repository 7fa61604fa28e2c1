#include "data/models/reports/turnover_response.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/TurnoverResponse.h"

namespace tallyra {

TurnoverResponseItem TurnoverResponseItem::fromTallyraCore(const api::ReportTurnoverItemSchema& wire)
{
    return {wire.costAmount,    wire.count,          wire.discountAmount, wire.id,
            wire.revenueAmount, wire.revenuePercent, wire.text,           wire.turnoverAmount};
}

std::size_t TurnoverResponseItem::hash() const
{
    return model_hash::fields("TurnoverResponseItem", costAmount, count, discountAmount, id, revenueAmount,
                              revenuePercent, text, turnoverAmount);
}

TurnoverResponse TurnoverResponse::fromTallyraCore(const api::TurnoverResponse& wire)
{
    return {listFromTallyraCore<TurnoverResponseItem>(wire.items), ReportTurnoverTotal::fromTallyraCore(wire.total)};
}

} // namespace tallyra
