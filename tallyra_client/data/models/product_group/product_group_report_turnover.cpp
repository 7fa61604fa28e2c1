#include "data/models/product_group/product_group_report_turnover.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ReportTurnoverProductGroupResponseSchema.h"

namespace tallyra {

ProductGroupReportTurnover
ProductGroupReportTurnover::fromTallyraCore(const api::ReportTurnoverProductGroupResponseSchema& wire)
{
    return {wire.costAmount,    wire.count,          wire.discountAmount, wire.hasChildren,   wire.productGroupUid,
            wire.revenueAmount, wire.revenuePercent, wire.text,           wire.turnoverAmount};
}

std::size_t ProductGroupReportTurnover::hash() const
{
    return model_hash::fields("ProductGroupReportTurnover", costAmount, count, discountAmount, hasChildren,
                              productGroupUid, revenueAmount, revenuePercent, text, turnoverAmount);
}

} // namespace tallyra
