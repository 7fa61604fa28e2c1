/*
 * Reads one tenant extension by its uid through the base class's callApi, which is given the
 * tenant uid first although the method takes it last.
 */
#include "data/repository/extension_repository.h"

#include "data/models/tenant.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"

namespace tallyra {

QCoro::Task<TenantExtensionResponse> ExtensionRepository::getTenantExtensionDetails(QString tenantExtensionUid,
                                                                                    QString tenantUid) const
{
    return callApi<TenantExtensionResponse>(&api::CoreApi::getTenantExtensionDetails, tenantUid, tenantExtensionUid);
}

} // namespace tallyra
