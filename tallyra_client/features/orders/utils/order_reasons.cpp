#include "features/orders/utils/order_reasons.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"

namespace tallyra {

namespace {

std::optional<QString> reasonTextIn(const QList<DeviceReason>& reasons, const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    for (const DeviceReason& reason : reasons) {
        if (reason.code == code)
            return reason.description.isEmpty() ? code : reason.description;
    }
    return code;
}

} // namespace

std::optional<QString> discountReasonText(const QString& code)
{
    return reasonTextIn(DeviceManager::instance().deviceInfo().availableReasons.discount, code);
}

std::optional<QString> returnReasonText(const QString& code)
{
    return reasonTextIn(DeviceManager::instance().deviceInfo().availableReasons.return_, code);
}

} // namespace tallyra
