/*
 * Fills an AuthBackend with functions that forward to the two repositories. They capture the
 * repositories by reference, so both must outlive the backend and its copies.
 */
#include "auth/auth_cubit.h"

#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
#include "data/repository/device_repository.h"
#if __has_include("data/repository/extension_repository.h") // TEMP until the repository lands
#include "data/repository/extension_repository.h"
#define TEMP_HAS_EXTENSIONS 1
#endif

namespace tallyra {

AuthBackend AuthBackend::of(const DeviceRepository& device, const ExtensionRepository& extensions)
{
    AuthBackend b;
    b.getDeviceInformation = [&device] { return device.getDeviceInformation(); };
    b.getHealth = [&device] { return device.getHealth(); };
#ifdef TEMP_HAS_EXTENSIONS
    b.getTenantExtensionDetails = [&extensions](QString extensionUid, QString tenantUid) {
        return extensions.getTenantExtensionDetails(std::move(extensionUid), std::move(tenantUid));
    };
#else
    // In this branch getTenantExtensionDetails keeps its default value, and the macro avoids a
    // warning about the unused parameter.
    Q_UNUSED(extensions);
#endif
    return b;
}

} // namespace tallyra
