#pragma once

#include <QList>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class DeviceApi;
}

namespace tallyra {

struct DeviceHealthStatusResponse;
struct DeviceInfo;
struct DeviceUserListResponse;
enum class TenantAccountTypeENUM;

// What the device itself reads with its device token: its context, the backend's health and the
// users who may sign in on it.
class DeviceRepository {
public:
    explicit DeviceRepository(std::shared_ptr<const api::DeviceApi> api);

    // A device without a store fails with "Device has no store".
    QCoro::Task<DeviceInfo> getDeviceInformation() const;
    QCoro::Task<DeviceHealthStatusResponse> getHealth() const;
    // The users of these account types, by display name, ascending.
    QCoro::Task<DeviceUserListResponse> listDeviceUsers(QList<TenantAccountTypeENUM> accountTypes) const;

private:
    std::shared_ptr<const api::DeviceApi> m_api;
};

} // namespace tallyra
