#include "app/login/cubit/login_state.h"

#include "core/state/take_given.h"
#include "data/device/device_manager.h"

namespace tallyra {

LoginState LoginState::copyWith(LoginStateChange c) const
{
    LoginState out = *this;
    TALLYRA_TAKE_GIVEN(status, deviceUsers, otherUserFromTouchmode, refusedUserCode, signedOutTenantUserUid);
    if (c.deviceInfo)
        out.deviceInfo = std::move(c.deviceInfo);
    out.error = std::move(c.error);
    out.accessToken = std::move(c.accessToken);
    out.user = std::move(c.user);
    return out;
}

std::optional<DeviceUser> LoginState::deviceUserByUid(const QString& uid) const
{
    if (!deviceUsers.data)
        return std::nullopt;
    for (const DeviceUser& u : *deviceUsers.data)
        if (u.tenantUserUid == uid)
            return u;
    return std::nullopt;
}

std::optional<TenantUserPinLock> LoginState::refusedPinLockFor(const QString& userCode) const
{
    const QString typed = userCode.trimmed().toLower();
    if (typed.isEmpty() || typed != refusedUserCode.trimmed().toLower())
        return std::nullopt;
    if (!deviceUsers.data)
        return std::nullopt;
    for (const DeviceUser& u : *deviceUsers.data)
        if (u.userCode.toLower() == typed)
            return u.pinLock();
    return std::nullopt;
}

bool LoginState::showDeviceUserList() const
{
    return DeviceManager::instance().isTouchMode() && !otherUserFromTouchmode;
}

std::optional<DeviceUser> LoginState::signedOutDeviceUser() const
{
    if (signedOutTenantUserUid.isEmpty() || !refusedUserCode.isEmpty())
        return std::nullopt;
    return deviceUserByUid(signedOutTenantUserUid);
}

} // namespace tallyra
