/*
 * Reads the tenant's reasons inside guarded, optionally narrowed by type and sorted, and converts
 * the wire response to the app's model.
 */
#include "data/repository/reasons_repository.h"

#include "data/models/reasons/reason.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ReasonListResponse.h"
#include "tallyra_api/gen/ReasonTypeENUM.h"

namespace tallyra {

QCoro::Task<ReasonListResponse> ReasonsRepository::listReasons(ReasonTypeENUM reasonType, QString tenantUid,
                                                               std::optional<QString> sortBy) const
{
    return guarded<ReasonListResponse>(
        [coreApi = m_api, reasonType, tenantUid, sortBy]() -> QCoro::Task<ReasonListResponse> {
            // The client takes the sort before the type, the reverse of this signature. An empty
            // sortBy is passed on as empty; no default sort is put in its place.
            auto call = coreApi->listReasons(tenantUid, sortBy, toTallyraCoreEnum(reasonType));
            const auto wire = co_await std::move(call);
            co_return ReasonListResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
