#include "data/models/auth/device_user.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/DeviceUserListResponse.h"

namespace tallyra {

DeviceUser DeviceUser::fromTallyraCore(const api::DeviceUserResponseSchema& wire)
{
    DeviceUser u;
    u.accountType = toClientEnum(wire.accountType);
    u.displayName = wire.displayName;
    u.firstname = wire.firstname;
    u.lastAccessed = wire.lastAccessed;
    u.lastname = wire.lastname;
    u.tenantUserUid = wire.tenantUserUid;
    u.userCode = wire.userCode;
    u.languageCode = wire.languageCode;
    u.pinLocked = wire.pinLocked;
    u.pinLockedUntil = wire.pinLockedUntil;
    return u;
}

QString DeviceUser::name() const
{
    if (!displayName.isEmpty())
        return displayName;
    return (firstname + QLatin1Char(' ') + lastname).trimmed();
}

std::size_t DeviceUser::hash() const
{
    return model_hash::fields("DeviceUser", accountType, displayName, firstname, lastAccessed, lastname, tenantUserUid,
                              userCode, languageCode, pinLocked, pinLockedUntil);
}

DeviceUserListResponse DeviceUserListResponse::fromTallyraCore(const api::DeviceUserListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &DeviceUser::fromTallyraCore)};
}

} // namespace tallyra
