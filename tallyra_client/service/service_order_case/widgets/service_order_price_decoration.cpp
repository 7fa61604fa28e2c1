/*
 * Builds the decoration of a price field from a label, an optional error and the currency in the
 * device data.
 */
#include "service/service_order_case/widgets/service_order_price_decoration.h"

#include "data/device/device_manager.h"

namespace tallyra {

GlobalTextFieldDecoration serviceOrderPriceDecoration(const QString& label, std::optional<QString> errorText)
{
    GlobalTextFieldDecoration decoration;
    decoration.label = label;
    decoration.errorText = std::move(errorText);
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the suffix keeps its default.
    if (device.hasDeviceInfo())
        decoration.suffix = device.deviceInfo().tenantInfo.currency.trimmed();
    return decoration;
}

} // namespace tallyra
