#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/state/async_data.h"
#include "data/models/auth/device_user.h"
#include "data/models/auth/tenant_user_pin_lock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

enum class LoginStatus { initiating, ready, inProgress, success, error };

// What a publication of the login state changes. Fields left empty keep their value, except
// error, accessToken and user, which are always replaced (empty clears them).
struct LoginStateChange {
    std::optional<LoginStatus> status = std::nullopt;
    std::optional<DeviceInfo> deviceInfo = std::nullopt;
    std::optional<QString> error = std::nullopt;
    std::optional<QString> accessToken = std::nullopt;
    std::optional<TallyraUser> user = std::nullopt;
    std::optional<AsyncData<QList<DeviceUser>>> deviceUsers = std::nullopt;
    std::optional<bool> otherUserFromTouchmode = std::nullopt;
    std::optional<QString> refusedUserCode = std::nullopt;
    std::optional<QString> signedOutTenantUserUid = std::nullopt;
};

// The login page's state. Holds the access token and the user (with the typed PIN) only in the
// success state; neither has a text form.
struct LoginState {
    LoginStatus status = LoginStatus::initiating;
    std::optional<DeviceInfo> deviceInfo;
    std::optional<QString> error;
    std::optional<QString> accessToken;
    std::optional<TallyraUser> user;
    AsyncData<QList<DeviceUser>> deviceUsers;
    bool otherUserFromTouchmode = false;
    QString refusedUserCode;
    QString signedOutTenantUserUid;

    LoginState copyWith(LoginStateChange change) const;

    // The first device user with exactly this tenant user uid.
    std::optional<DeviceUser> deviceUserByUid(const QString& uid) const;
    // The PIN lock of the typed code when the backend has just refused that code (blanks and
    // letter case aside); none otherwise.
    std::optional<TenantUserPinLock> refusedPinLockFor(const QString& userCode) const;
    // Touch mode of the current registration, unless the user chose the keyboard form.
    bool showDeviceUserList() const;
    // The user signed out by a refused token renewal, until a sign-in is refused.
    std::optional<DeviceUser> signedOutDeviceUser() const;

    bool operator==(const LoginState&) const = default;
};

} // namespace tallyra
