#include "data/repository/extension_repository.h"

#include "data/models/tenant.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"

namespace tallyra {

ExtensionRepository::ExtensionRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<TenantExtensionResponse> ExtensionRepository::getTenantExtensionDetails(QString tenantExtensionUid,
                                                                                    QString tenantUid) const
{
    return guarded<TenantExtensionResponse>(
        [coreApi = m_api, tenantExtensionUid, tenantUid]() -> QCoro::Task<TenantExtensionResponse> {
            auto call = coreApi->getTenantExtensionDetails(tenantUid, tenantExtensionUid);
            const auto wire = co_await std::move(call);
            co_return TenantExtensionResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
