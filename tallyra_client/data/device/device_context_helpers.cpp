#include "data/device/device_context_helpers.h"

#include "core/ui/display_helpers.h"
#include "data/device/device_manager.h"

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
