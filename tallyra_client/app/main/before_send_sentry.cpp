/*
 * Decides whether a crash event is sent: an empty optional drops it, otherwise the event comes
 * back labelled. The facts come from the process-wide device and user managers at the time of the
 * event. The device is read first and the user is reached only through it, so a chain of pointers
 * that may be null settles which tags carry a real value.
 */
#include "app/main/before_send_sentry.h"

#include "data/device/device_manager.h"
#include "data/user/user_manager.h"

namespace tallyra {

namespace {
// Keeps a known but blank value apart from an unknown one: "" becomes "empty", while "Till 3"
// stays as it is.
QString presentOrEmpty(const QString& value) { return value.isEmpty() ? QStringLiteral("empty") : value; }
} // namespace

std::optional<CrashEvent> beforeSendSentry(CrashEvent event)
{
    const DeviceManager& device = DeviceManager::instance();
    const QString environmentUrl = device.environmentUrl();
    if (environmentUrl.contains(QLatin1String("localhost")))
        return std::nullopt;

    // Without device information of this run, the held user counts as absent too.
    const DeviceInfo* info = device.hasDeviceInfo() ? &device.deviceInfo() : nullptr;
    const TallyraUser* user = info ? &UserManager::instance().user() : nullptr;
    // A user may be held without a tenant user; the three user tags then read "null" although the
    // device tags are filled.
    const TenantUser* tenantUser = user && user->tenantUser ? &*user->tenantUser : nullptr;

    event.environment = device.environmentName();

    // Starts from the tags the event already has; insert replaces the value of a key that is
    // present.
    QMap<QString, QString> tags = event.tags;
    tags.insert(QStringLiteral("environmentUrl"), environmentUrl);
    tags.insert(QStringLiteral("environmentVersion"), device.environmentVersion());
    const QString null = QStringLiteral("null");
    // Whether "null" is written depends on info, not on the value, so the empty QString that the
    // calls below pass without device information never turns into "empty".
    auto deviceTag = [&](const QString& key, const QString& value) {
        tags.insert(key, info ? presentOrEmpty(value) : null);
    };
    deviceTag(QStringLiteral("deviceIdentifier"), info ? info->deviceIdentifier : QString());
    deviceTag(QStringLiteral("tenantName"), info ? info->tenantInfo.name : QString());
    deviceTag(QStringLiteral("tenantUid"), info ? info->tenantInfo.tenantUid : QString());
    deviceTag(QStringLiteral("storeName"), info ? info->storeInfo.name : QString());
    deviceTag(QStringLiteral("storeUid"), info ? info->storeInfo.storeUid : QString());
    deviceTag(QStringLiteral("tillName"), info ? info->tillInfo.name : QString());
    deviceTag(QStringLiteral("tillUid"), info ? info->tillInfo.tillUid : QString());
    deviceTag(QStringLiteral("tillNumber"), info ? QString::number(info->tillInfo.tlllNumber) : QString());
    auto userTag = [&](const QString& key, const QString& value) {
        tags.insert(key, tenantUser ? presentOrEmpty(value) : null);
    };
    userTag(QStringLiteral("tenantUserUid"), tenantUser ? tenantUser->tenantUserUid : QString());
    userTag(QStringLiteral("tenantUserName"), tenantUser ? tenantUser->displayName : QString());
    userTag(QStringLiteral("tenantUserEmail"), tenantUser ? tenantUser->email : QString());
    event.tags = std::move(tags);
    return event;
}

} // namespace tallyra
