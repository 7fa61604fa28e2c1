#include "data/repository/extension_repository.h"

#include "data/models/tenant.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"

namespace tallyra {

ExtensionRepository::ExtensionRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<TenantExtensionResponse> ExtensionRepository::getTenantExtensionDetails(QString tenantExtensionUid,
                                                                                    QString tenantUid) const
{
    return guardedConverted<TenantExtensionResponse>([coreApi = m_api, tenantExtensionUid, tenantUid] {
        return coreApi->getTenantExtensionDetails(tenantUid, tenantExtensionUid);
    });
}

} // namespace tallyra
