/*
 * Builds turnover totals from wire data plus an optional period from the caller, and hashes them.
 */
#include "data/models/reports/report_turnover_total.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ReportTurnoverTotalSchema.h"

namespace tallyra {

ReportTurnoverTotal ReportTurnoverTotal::fromTallyraCore(const api::ReportTurnoverTotalSchema& wire,
                                                         std::optional<api::DateTime> fromDate,
                                                         std::optional<api::DateTime> toDate)
{
    // Filled by position, so this order must match the member declarations; the seven amounts and
    // counts could be swapped unnoticed.
    return {wire.costAmount,     wire.count,         wire.orderCount,
            wire.discountAmount, wire.revenueAmount, wire.revenuePercent,
            wire.turnoverAmount, fromDate,           toDate};
}

std::size_t ReportTurnoverTotal::hash() const
{
    // Covers the same fields operator== compares, period included, so equal totals hash equally.
    return model_hash::fields("ReportTurnoverTotal", costAmount, count, orderCount, discountAmount, revenueAmount,
                              revenuePercent, turnoverAmount, fromDate, toDate);
}

} // namespace tallyra
