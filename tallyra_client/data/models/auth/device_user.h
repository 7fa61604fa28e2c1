#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/tenant_enums.h"
#include "data/base_list_response.h"
#include "data/models/auth/tenant_user_pin_lock.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct DeviceUserListResponse;
struct DeviceUserResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A user offered on this device's login screen.
struct DeviceUser {
    TenantAccountTypeENUM accountType = TenantAccountTypeENUM::unknown;
    QString displayName;
    QString firstname;
    api::DateTime lastAccessed;
    QString lastname;
    QString tenantUserUid;
    QString userCode;
    QString languageCode;
    bool pinLocked = false;
    std::optional<api::DateTime> pinLockedUntil;

    static DeviceUser fromTallyraCore(const api::DeviceUserResponseSchema& wire);

    // The display name when not empty, else first and last name, trimmed.
    QString name() const;
    TenantUserPinLock pinLock() const { return {pinLocked, pinLockedUntil}; }

    bool operator==(const DeviceUser&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const DeviceUser& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One page of the users that may sign in on this device.
struct DeviceUserListResponse : BaseListResponse<DeviceUser> {
    static DeviceUserListResponse fromTallyraCore(const api::DeviceUserListResponse& wire);
};

} // namespace tallyra
