#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct TenantExtensionResponse;

// The details of the tenant's extensions.
class ExtensionRepository {
public:
    explicit ExtensionRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<TenantExtensionResponse> getTenantExtensionDetails(QString tenantExtensionUid, QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
