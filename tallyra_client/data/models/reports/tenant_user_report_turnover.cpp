/*
 * Turns the wire form of a store's turnover report into client rows: the response hands its items
 * to listFromTallyraCore, which yields the list of TenantUserReportTurnover.
 */
#include "data/models/reports/tenant_user_report_turnover.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"

namespace tallyra {

// A field added to the struct must be named here too, or it keeps its default after conversion.
TALLYRA_MODEL_FROM_WIRE(TenantUserReportTurnover, api::TenantUserReportTurnoverSchema, position, costAmount, orderCount,
                        discountAmount, revenueAmount, revenuePercent, turnoverAmount, vatAmount, firstName, lastName,
                        displayName, tenantUserUid)

TenantUserReportTurnoverResponse
TenantUserReportTurnoverResponse::fromTallyraCore(const api::TenantUserReportTurnoverResponse& wire)
{
    return {listFromTallyraCore<TenantUserReportTurnover>(wire.items)};
}

} // namespace tallyra
