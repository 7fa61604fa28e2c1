/*
 * Combines the backend's product group rows and total with the period the caller asked for, which
 * is taken from the arguments.
 */
#include "data/models/reports/product_group_turnover_response.h"

#include "data/models/list_from_tallyra_core.h"
#include "tallyra_api/gen/TurnoverResponseProductGroup.h"

namespace tallyra {

ProductGroupTurnoverResponse
ProductGroupTurnoverResponse::fromTallyraCore(const api::TurnoverResponseProductGroup& wire,
                                              const api::DateTime& fromDate, const api::DateTime& toDate)
{
    // Values follow the struct's member order, toDate before fromDate, the reverse of the
    // parameters. Both have the same type, so a swap would still compile.
    return {listFromTallyraCore<ProductGroupReportTurnover>(wire.items),
            ReportTurnoverTotal::fromTallyraCore(wire.total), toDate, fromDate};
}

} // namespace tallyra
