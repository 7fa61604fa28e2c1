#include "app/device/device_context_helpers.h"

#include "app/device/device_manager.h"
#include "core/ui/display_helpers.h"

namespace tallyra {

QString formatStoreName(const QString& storeName)
{
    const DeviceManager& device = DeviceManager::instance();
    if (!device.hasDeviceInfo())
        return storeName;
    return formatStoreName(storeName, device.deviceInfo().tenantInfo.name);
}

bool isTouchModeActive() { return DeviceManager::instance().isTouchMode(); }

} // namespace tallyra
