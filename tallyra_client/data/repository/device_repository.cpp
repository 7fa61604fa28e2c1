/*
 * Fetches the device's own context, its health and its user list through the device API, each call
 * wrapped in guarded. Inside the wrapper the call is started, its wire answer awaited and then
 * turned into the app's model by fromTallyraCore, so no wire type leaves this class. The shared
 * API pointer is the only state.
 */
#include "data/repository/device_repository.h"

#include "core/enums/tenant_enums.h"
#include "data/models/auth/device_user.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/device_info.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_device_api.h"

namespace tallyra {

DeviceRepository::DeviceRepository(std::shared_ptr<const api::DeviceApi> api) : m_api(std::move(api)) {}

QCoro::Task<DeviceInfo> DeviceRepository::getDeviceInformation() const
{
    // The lambda captures the API pointer and not this, so the running call does not reach back
    // into the repository.
    return guarded<DeviceInfo>([deviceApi = m_api]() -> QCoro::Task<DeviceInfo> {
        auto call = deviceApi->getDeviceInfo();
        const auto wire = co_await std::move(call);
        co_return DeviceInfo::fromTallyraCore(wire);
    });
}

QCoro::Task<DeviceHealthStatusResponse> DeviceRepository::getHealth() const
{
    return guarded<DeviceHealthStatusResponse>([deviceApi = m_api]() -> QCoro::Task<DeviceHealthStatusResponse> {
        auto call = deviceApi->getHealth();
        const auto wire = co_await std::move(call);
        co_return DeviceHealthStatusResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<DeviceUserListResponse> DeviceRepository::listDeviceUsers(QList<TenantAccountTypeENUM> accountTypes) const
{
    return guarded<DeviceUserListResponse>([deviceApi = m_api, accountTypes]() -> QCoro::Task<DeviceUserListResponse> {
        // Types are converted one by one in the caller's order, duplicates included; an empty list
        // still makes the call, with an empty filter.
        QList<api::TenantAccountTypeENUM> wireTypes;
        for (const auto t : accountTypes)
            wireTypes.append(toTallyraCoreEnum(t));
        auto call = deviceApi->listDeviceUsers(wireTypes, api::SortDirectionENUM::asc);
        const auto wire = co_await std::move(call);
        co_return DeviceUserListResponse::fromTallyraCore(wire);
    });
}

} // namespace tallyra
