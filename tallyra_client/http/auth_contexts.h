#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

namespace tallyra {

// What the middlewares read and write of the contexts above the HTTP layer. The device context,
// the user context and the network watch implement these; whoever builds the clients hands the
// middlewares a way to reach the current ones.

// The tokens of the current registration.
class RegistrationTokens {
public:
    virtual ~RegistrationTokens() = default;

    virtual QString getDeviceToken() const = 0;
    virtual QString getDeviceRefreshToken() const = 0;
    virtual bool isDeviceTokenValid() const = 0;
    // Completes once the new device token is stored.
    virtual QCoro::Task<void> saveDeviceToken(QString token) = 0;

    virtual QString accessToken() const = 0;
    virtual bool isAccessTokenValid() const = 0;
    // Completes once the new access token is stored.
    virtual QCoro::Task<void> saveAccessToken(QString token) = 0;
};

// The credentials the user authentication signs in with again.
struct SignInCredentials {
    QString username;
    QString password;
    // Empty without a tenant user.
    QString tenantUserUid;
};

// The signed-in user as the user authentication sees it.
class SignedInUser {
public:
    virtual ~SignedInUser() = default;
    virtual SignInCredentials signInCredentials() const = 0;
};

// The network watch as the internet check sees it.
class InternetConnectionWatch {
public:
    virtual ~InternetConnectionWatch() = default;
    virtual bool hasInternetConnection() const = 0;
    // A request was refused because the watch said offline.
    virtual void notifyFailedHttpRequest() = 0;
};

// Each call answers the context in effect now (tests install others while clients live).
using RegistrationTokensAccess = std::function<RegistrationTokens&()>;
using SignedInUserAccess = std::function<const SignedInUser&()>;
using InternetConnectionWatchAccess = std::function<InternetConnectionWatch&()>;

} // namespace tallyra
