#include "data/models/reports/tenant_user_report_turnover.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"

namespace tallyra {

TenantUserReportTurnover TenantUserReportTurnover::fromTallyraCore(const api::TenantUserReportTurnoverSchema& wire)
{
    return {wire.position,      wire.costAmount,     wire.orderCount,     wire.discountAmount,
            wire.revenueAmount, wire.revenuePercent, wire.turnoverAmount, wire.vatAmount,
            wire.firstName,     wire.lastName,       wire.displayName,    wire.tenantUserUid};
}

std::size_t TenantUserReportTurnover::hash() const
{
    return model_hash::fields("TenantUserReportTurnover", position, costAmount, orderCount, discountAmount,
                              revenueAmount, revenuePercent, turnoverAmount, vatAmount, firstName, lastName,
                              displayName, tenantUserUid);
}

TenantUserReportTurnoverResponse
TenantUserReportTurnoverResponse::fromTallyraCore(const api::TenantUserReportTurnoverResponse& wire)
{
    return {listFromTallyraCore<TenantUserReportTurnover>(wire.items)};
}

} // namespace tallyra
