#pragma once

#include <QString>

#include "core/state/observable_bool.h"

namespace tallyra {

// The channel through which the HTTP client tells the app that renewing a token failed.
class TokenRefreshNotifier {
public:
    using Handler = ObservableBool::Handler;
    using HandlerId = ObservableBool::HandlerId;

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<TokenRefreshNotifier>, nullptr gives the process's own back.
    static TokenRefreshNotifier& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static TokenRefreshNotifier& rootDefault();

public:
    // Both flags back to false, the listeners dropped (once at start-up).
    void init();

    ObservableBool& deviceTokenRefreshFailed() { return m_deviceTokenRefreshFailed; }
    ObservableBool& accessTokenRefreshFailed() { return m_accessTokenRefreshFailed; }

    HandlerId addDeviceTokenRefreshFailedHandler(Handler handler);
    void removeDeviceTokenRefreshFailedHandler(HandlerId id);
    HandlerId addAccessTokenRefreshFailedHandler(Handler handler);
    void removeAccessTokenRefreshFailedHandler(HandlerId id);

    // Keeps the uid of the user whose sign-in was ended; an empty text changes nothing.
    void recordAccessTokenRefusal(const QString& tenantUserUid);
    // The kept uid, which is then forgotten.
    QString takeAccessTokenRefusedTenantUserUid();

private:
    ObservableBool m_deviceTokenRefreshFailed{false};
    ObservableBool m_accessTokenRefreshFailed{false};
    QString m_refusedTenantUserUid;
};

} // namespace tallyra
