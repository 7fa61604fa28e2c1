#include "core/state/token_refresh_notifier.h"

#include "core/root/app_root.h"

namespace tallyra {

TokenRefreshNotifier& TokenRefreshNotifier::instance() { return AppRoot::self().part<TokenRefreshNotifier>(); }

TokenRefreshNotifier& TokenRefreshNotifier::rootDefault()
{
    static TokenRefreshNotifier process;
    return process;
}

void TokenRefreshNotifier::init()
{
    m_deviceTokenRefreshFailed = ObservableBool(false);
    m_accessTokenRefreshFailed = ObservableBool(false);
}

TokenRefreshNotifier::HandlerId TokenRefreshNotifier::addDeviceTokenRefreshFailedHandler(Handler handler)
{
    return m_deviceTokenRefreshFailed.addListener(std::move(handler));
}

void TokenRefreshNotifier::removeDeviceTokenRefreshFailedHandler(HandlerId id)
{
    m_deviceTokenRefreshFailed.removeListener(id);
}

TokenRefreshNotifier::HandlerId TokenRefreshNotifier::addAccessTokenRefreshFailedHandler(Handler handler)
{
    return m_accessTokenRefreshFailed.addListener(std::move(handler));
}

void TokenRefreshNotifier::removeAccessTokenRefreshFailedHandler(HandlerId id)
{
    m_accessTokenRefreshFailed.removeListener(id);
}

void TokenRefreshNotifier::recordAccessTokenRefusal(const QString& tenantUserUid)
{
    if (!tenantUserUid.isEmpty())
        m_refusedTenantUserUid = tenantUserUid;
}

QString TokenRefreshNotifier::takeAccessTokenRefusedTenantUserUid()
{
    QString uid = m_refusedTenantUserUid;
    m_refusedTenantUserUid.clear();
    return uid;
}

} // namespace tallyra
