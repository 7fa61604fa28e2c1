#include "app/auth/auth_cubit.h"

#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
#include "data/repository/device_repository.h"
#include "data/repository/extension_repository.h"

namespace tallyra {

AuthBackend AuthBackend::of(const DeviceRepository& device, const ExtensionRepository& extensions)
{
    AuthBackend b;
    b.getDeviceInformation = [&device] { return device.getDeviceInformation(); };
    b.getHealth = [&device] { return device.getHealth(); };
    b.getTenantExtensionDetails = [&extensions](QString extensionUid, QString tenantUid) {
        return extensions.getTenantExtensionDetails(std::move(extensionUid), std::move(tenantUid));
    };
    return b;
}

} // namespace tallyra
