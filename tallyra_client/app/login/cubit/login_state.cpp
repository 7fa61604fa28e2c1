#include "app/login/cubit/login_state.h"

#include "app/device/device_manager.h"

namespace tallyra {

LoginState LoginState::copyWith(LoginStateChange change) const
{
    LoginState next = *this;
    if (change.status)
        next.status = *change.status;
    if (change.deviceInfo)
        next.deviceInfo = std::move(change.deviceInfo);
    next.error = std::move(change.error);
    next.accessToken = std::move(change.accessToken);
    next.user = std::move(change.user);
    if (change.deviceUsers)
        next.deviceUsers = std::move(*change.deviceUsers);
    if (change.otherUserFromTouchmode)
        next.otherUserFromTouchmode = *change.otherUserFromTouchmode;
    if (change.refusedUserCode)
        next.refusedUserCode = std::move(*change.refusedUserCode);
    if (change.signedOutTenantUserUid)
        next.signedOutTenantUserUid = std::move(*change.signedOutTenantUserUid);
    return next;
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
