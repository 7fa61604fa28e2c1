#pragma once

#include <QString>
#include <optional>

#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

// Whether this PC must be linked, a user must sign in, or a user is signed in.
enum class AuthStatus {
    initiating,
    // Published by no operation; treated like onboardingRequired.
    enviromentRequired,
    onboardingRequired,
    unauthenticated,
    savingLoginDetails,
    authenticated,
};
QString toString(AuthStatus status);

// The authentication state: every transition publishes a whole new one.
struct AuthState {
    AuthStatus status = AuthStatus::initiating;
    // The empty user and device information in every status but authenticated.
    TallyraUser user;
    DeviceInfo deviceInfo;
    // Only in initiating, after a failed read of the device context.
    std::optional<QString> errorText;

    static AuthState initiating() { return {}; }
    static AuthState initiatingWithError(QString text) { return {AuthStatus::initiating, {}, {}, std::move(text)}; }
    static AuthState onboardingRequired() { return {AuthStatus::onboardingRequired, {}, {}, std::nullopt}; }
    static AuthState unauthenticated() { return {AuthStatus::unauthenticated, {}, {}, std::nullopt}; }
    static AuthState savingLoginDetails() { return {AuthStatus::savingLoginDetails, {}, {}, std::nullopt}; }
    static AuthState authenticated(TallyraUser user, DeviceInfo info)
    {
        return {AuthStatus::authenticated, std::move(user), std::move(info), std::nullopt};
    }

    bool operator==(const AuthState&) const = default;
};

} // namespace tallyra
