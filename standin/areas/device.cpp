#include "standin/areas/areas.h"
#include "standin/areas/users.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>
#include <tuple>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/areas/printers.h"
#include "standin/body_check.h"
#include "standin/call.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/AccountLoginResponse.h"
#include "tallyra_api/gen/DeviceAuthorizationTokenResponse.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/DeviceLinkResponseSchema.h"
#include "tallyra_api/gen/DeviceUserListResponse.h"
#include "tallyra_api/gen/GeneralParameterResponseSchema.h"
#include "tallyra_api/gen/HealthStatusResponse.h"
#include "tallyra_api/gen/TenantUserResponseSchema.h"

// The device and public operations: health, linking a PC, renewing its token, its context, the
// users who may sign in on it, and signing in.
namespace tallyra::standin {

namespace {

// The refusal of a wrong sign-in, in the demo tenant's language: every user signs in with a PIN.
RefusalText wrongCodeOrPin() { return refusalText("Feil brukerkode eller PIN"); }

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (auto& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString deviceToken(Call& call, const StandinDevice& device)
{
    return call.server.tokens().issue(QJsonObject{{"typ", "device"},
                                                  {"sub", device.deviceUid},
                                                  {"tenant", call.store.tenantUid()},
                                                  {"gen", device.tokenGeneration}},
                                      call.server.options().deviceTokenTtlSeconds, call.now());
}

Answer health(Call&)
{
    api::HealthStatusResponse h;
    h.status = api::HealthStatusENUM::ok;
    h.message = QStringLiteral("The stand-in backend is running");
    h.environment = api::EnvironmentENUM::developer;
    h.version = QStringLiteral("standin");
    h.buildNumber = QStringLiteral("1");
    h.buildDate = QStringLiteral("2026-01-01");
    return recordAnswer(h);
}

Answer link(Call& call)
{
    if (textMember(call.body, "appId") != api::ApiConfig::applicationId())
        throw Refusal(400, QStringLiteral("ErrUnknownApp"), refusalText("Unknown application"));
    const StandinDeviceCode* code = call.store.deviceCode(call.path(QStringLiteral("deviceCode")));
    if (!code)
        throw Refusal(404, QStringLiteral("ErrDeviceCodeNotFound"), refusalText("No device with this code"));
    const StandinUser* user = call.store.user(textMember(call.body, "userCode"), textMember(call.body, "password"));
    if (!user)
        throw Refusal(401, QStringLiteral("ErrInvalidCredentials"), wrongCodeOrPin());
    if (!user->hasStore(code->storeUid))
        throw Refusal::forbidden(refusalText("The user has no access to the store of this device code"));

    const QString systemInformation = textMember(call.body, "systemInformation");
    const QString linkDigest = credentialDigest(code->code + u'\n' + user->userCode + u'\n' + systemInformation);
    const QString refreshToken = randomHex(24);
    // The same link again while the device it made is unused (its answer was lost): that device
    // with new credentials, so one PC is one device; the credentials of before are void.
    for (StandinDevice& unused : call.store.devices) {
        if (unused.used || unused.linkDigest != linkDigest)
            continue;
        unused.refreshTokenDigest = credentialDigest(refreshToken);
        ++unused.tokenGeneration;
        api::DeviceLinkResponseSchema answer;
        answer.expires = call.server.options().deviceTokenTtlSeconds;
        answer.token = deviceToken(call, unused);
        answer.refreshToken = refreshToken;
        return recordAnswer(answer);
    }

    StandinDevice device;
    device.deviceUid = newUid();
    device.deviceIdentifier = newUid();
    device.name = QStringLiteral("PC %1").arg(call.store.devices.size() + 1);
    device.refreshTokenDigest = credentialDigest(refreshToken);
    device.systemInformation = systemInformation;
    device.linkDigest = linkDigest;
    device.used = false;
    device.storeUid = code->storeUid;
    device.tillUid = code->tillUid;
    device.settings = code->settings;
    call.store.devices.append(device);

    api::DeviceLinkResponseSchema answer;
    answer.expires = call.server.options().deviceTokenTtlSeconds;
    answer.token = deviceToken(call, device);
    answer.refreshToken = refreshToken;
    return recordAnswer(answer);
}

Answer renewDeviceToken(Call& call)
{
    if (textMember(call.body, "appId") != api::ApiConfig::applicationId())
        throw Refusal(400, QStringLiteral("ErrUnknownApp"), refusalText("Unknown application"));
    StandinDevice* device = call.store.deviceByCredential(textMember(call.body, "refreshToken"));
    if (!device)
        throw Refusal(401, QStringLiteral("ErrInvalidRefreshToken"), refusalText("The refresh token is not valid"));
    device->used = true;
    api::DeviceAuthorizationTokenResponse answer;
    answer.expires = call.server.options().deviceTokenTtlSeconds;
    answer.token = deviceToken(call, *device);
    answer.token_type = QStringLiteral("Bearer");
    return recordAnswer(answer);
}

// A device linked without a till (a back-office PC) is told an empty till.
Answer deviceInfo(Call& call)
{
    const StandinDevice& device = *call.device;
    const StandinShop* shop = call.store.shop(device.storeUid);
    const StandinTill* till = device.tillUid.isEmpty() ? nullptr : call.store.till(device.tillUid);
    if (!shop || (!device.tillUid.isEmpty() && !till))
        throw Refusal::notFound(refusalText("The store or till of this device is gone"));
    const StandinServer::Options& options = call.server.options();

    api::DeviceInfoResponseSchema info;
    info.availablePaymentMethods = shop->paymentMethods;
    info.zeroAmountPaymentMethod = shop->paymentMethods.first();
    info.deviceIdentifier = device.deviceIdentifier;
    info.deviceUid = device.deviceUid;
    info.storeInfo = shop->store;
    info.tenantInfo = call.store.tenant;
    if (options.autoLogoutSeconds)
        info.tenantInfo.settings.autoLogout = *options.autoLogoutSeconds;
    if (till) {
        info.tillInfo = till->till;
        info.tillInfo.device = api::TillDeviceResponseSchema{device.deviceUid, device.deviceIdentifier, device.name};
        std::tie(info.tillInfo.lastOrderUid, info.tillInfo.lastOrderNumber) =
            order_figures::lastOpenOrder(call.store, till->till.tillUid);
    } else {
        info.tillInfo.createdAt = shop->store.createdAt;
        info.tillInfo.lastModifiedAt = shop->store.createdAt;
    }
    info.currencyDenominations = call.store.currencyDenominations;
    info.name = device.name;
    info.printers = printer_figures::devicePrinters(call.store, device);
    auto addSetting = [&](const QString& key, const QString& value) {
        api::GeneralParameterResponseSchema setting;
        setting.key = key;
        setting.value = value;
        setting.name = key;
        info.settings.append(setting);
    };
    const QString autoLogoutKey = QStringLiteral("AUTO_LOGOUT");
    for (const auto& [key, value] : device.settings)
        if (key != autoLogoutKey || !options.deviceAutoLogout)
            addSetting(key, value);
    if (options.deviceAutoLogout)
        addSetting(autoLogoutKey, *options.deviceAutoLogout);
    // ---- Order lines: the tenant's discount and return reasons offered on the device
    for (const auto& [uid, row] : call.store.table(QStringLiteral("reasons")).rows()) {
        api::AvailableReasonResponseSchema reason;
        reason.code = QString::fromStdString(row.value("code", std::string()));
        reason.description = QString::fromStdString(row.value("description", std::string()));
        reason.requiresReference = row.value("requiresReference", false);
        reason.reasonUid = uid;
        const std::string type = row.value("type", std::string());
        if (type == "DISCOUNT") {
            reason.discountBehavior = row.value("discountBehavior", std::string()) == "PRICEREDUCTION"
                ? api::DiscountReasonBehaviorENUM::pricereduction
                : api::DiscountReasonBehaviorENUM::discount;
            info.availableReasons.discount.append(reason);
        } else if (type == "RETURN") {
            info.availableReasons.return_.append(reason);
        }
    }
    // ----
    return recordAnswer(info);
}

Answer deviceUsers(Call& call)
{
    const QStringList types = call.query().list(QStringLiteral("accountType"));
    QList<api::DeviceUserResponseSchema> users;
    for (const StandinUser& u : call.store.users) {
        if (!u.hasStore(call.device->storeUid) || (!types.isEmpty() && !types.contains(u.accountType)))
            continue;
        api::DeviceUserResponseSchema item;
        item.accountType = api::tenantAccountTypeENUMFromJson(Json(u.accountType.toStdString()));
        item.displayName = u.displayName();
        item.firstname = u.firstname;
        // A user who never signed in is given the day the tenant was made.
        item.lastAccessed =
            api::DateTime::fromQDateTime(u.lastSignedInAt.value_or(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)));
        item.lastname = u.lastname;
        item.pinLocked = u.pinLocked;
        if (u.pinLockedUntil && *u.pinLockedUntil > call.now())
            item.pinLockedUntil = api::DateTime::fromQDateTime(*u.pinLockedUntil);
        item.tenantUserUid = u.tenantUserUid;
        item.userCode = u.userCode;
        item.languageCode = u.languageCode;
        users.append(item);
    }
    const SortKeys<api::DeviceUserResponseSchema> sortKeys = {
        {QStringLiteral("displayName"),
         [](const api::DeviceUserResponseSchema& a, const api::DeviceUserResponseSchema& b) {
             return a.displayName.localeAwareCompare(b.displayName) < 0;
         }}};
    PageRequest request = PageRequest::read(call.query(), sortKeyNames(sortKeys), std::max<qint64>(users.size(), 1));
    if (!request.sortBy)
        request.sortBy = QStringLiteral("displayName");
    auto [items, paging] = pageOf(users, request, sortKeys);
    api::DeviceUserListResponse answer;
    answer.items = items;
    answer.paging = paging;
    return recordAnswer(answer);
}

} // namespace

// The tenant user record of a user, with the PIN lock as it stands now.
api::TenantUserResponseSchema tenantUserRecord(Call& call, const StandinUser& user)
{
    api::TenantUserResponseSchema tenantUser;
    tenantUser.accountType = api::tenantAccountTypeENUMFromJson(Json(user.accountType.toStdString()));
    tenantUser.createdAt = api::DateTime::utc(2026, 1, 1);
    if (!user.stores.isEmpty())
        tenantUser.defaultStoreUid = user.stores.first().storeUid;
    tenantUser.displayName = user.displayName();
    tenantUser.email = user.email;
    tenantUser.firstname = user.firstname;
    tenantUser.lastAccessed = api::DateTime::fromQDateTime(user.lastSignedInAt.value_or(call.now()));
    tenantUser.lastModifiedAt = tenantUser.createdAt;
    tenantUser.lastname = user.lastname;
    tenantUser.mobile = user.mobile;
    tenantUser.pinLocked = user.pinLocked;
    if (user.pinLockedUntil && *user.pinLockedUntil > call.now())
        tenantUser.pinLockedUntil = api::DateTime::fromQDateTime(*user.pinLockedUntil);
    tenantUser.status = api::TenantUserStatusENUM::active;
    tenantUser.tenantUid = call.store.tenantUid();
    tenantUser.tenantName = call.store.tenant.name;
    tenantUser.tenantRole = api::tenantRoleENUMFromJson(Json(user.tenantRole.toStdString()));
    tenantUser.tenantUserUid = user.tenantUserUid;
    tenantUser.userCode = user.userCode;
    tenantUser.languageCode = user.languageCode;
    tenantUser.permissions.tenant = user.permissions;
    for (const StandinUser::StoreAccess& a : user.stores) {
        api::UserStoreAccessResponseSchema access;
        access.createdAt = tenantUser.createdAt;
        access.lastModifiedAt = tenantUser.createdAt;
        access.storeAccessUid = QStringLiteral("store-access-%1-%2").arg(user.tenantUserUid, a.storeUid);
        access.storeUid = a.storeUid;
        access.storeRole = api::storeRoleENUMFromJson(Json(a.storeRole.toStdString()));
        tenantUser.storeAccess.append(access);
        if (!a.permissions.isEmpty()) {
            api::StorePermissionResponseSchema granted;
            granted.store.storeUid = a.storeUid;
            if (const StandinShop* shop = call.store.shop(a.storeUid)) {
                granted.store.name = shop->store.name;
                granted.store.organizationUid = shop->store.organizationUid;
            }
            granted.permissions = a.permissions;
            tenantUser.permissions.stores.append(granted);
        }
    }
    return tenantUser;
}

namespace {

// A refusal of a sign-in that books the wrong PIN it counted.
Answer countedRefusal(const QString& code, const RefusalText& message)
{
    Answer a = errorAnswer(401, code, message);
    a.keepsChanges = true;
    return a;
}

Answer accountLogin(Call& call)
{
    const QString secret = textMember(call.body, "password");
    StandinUser* user = call.store.userByCode(textMember(call.body, "userCode"));
    if (!user)
        throw Refusal(401, QStringLiteral("ErrWrongCredentials"), wrongCodeOrPin());
    if (user->pinLocked)
        throw Refusal(401, QStringLiteral("ErrPinLocked"), refusalText("PIN-koden er sperret"));
    const QDateTime now = call.now();
    if (user->pinLockedUntil && *user->pinLockedUntil > now)
        throw Refusal(401, QStringLiteral("ErrPinWait"),
                      refusalText("For mange feil forsøk, vent litt før du prøver igjen"));
    if (!user->signsInWith(secret)) {
        const StandinServer::Options& o = call.server.options();
        ++user->wrongPins;
        if (user->wrongPins >= o.pinLockAfter) {
            user->pinLocked = true;
            user->pinLockedUntil.reset();
        } else if (user->wrongPins >= o.pinWaitAfter) {
            user->pinLockedUntil = now.addSecs(o.pinWaitSeconds);
        }
        return countedRefusal(QStringLiteral("ErrWrongCredentials"), wrongCodeOrPin());
    }
    if (!user->hasStore(call.device->storeUid))
        throw Refusal::forbidden(refusalText("The user has no access to the store of this device"));
    user->wrongPins = 0;
    user->pinLockedUntil.reset();
    user->lastSignedInAt = now;
    const QString token = call.server.tokens().issue(QJsonObject{{"typ", "user"},
                                                                 {"sub", user->tenantUserUid},
                                                                 {"tenant", call.store.tenantUid()},
                                                                 {"dev", call.device->deviceUid}},
                                                     call.server.options().accessTokenTtlSeconds, now);

    api::AccountLoginResponse answer;
    answer.accessToken = token;
    answer.tenantUser = tenantUserRecord(call, *user);
    if (!answer.tenantUser.defaultStoreUid)
        answer.tenantUser.defaultStoreUid = call.device->storeUid;
    return recordAnswer(answer);
}

// The signed-in user's own account with its PIN lock.
Answer tenantAccount(Call& call)
{
    if (call.path(QStringLiteral("tenantUid")) != call.store.tenantUid())
        throw Refusal::notFound(refusalText("No such tenant"));
    return recordAnswer(tenantUserRecord(call, *call.user));
}

} // namespace

void registerDeviceArea(Operations& operations)
{
    operations.add(QStringLiteral("getHealth"), health);
    operations.add(QStringLiteral("linkPhysicalDevice"), link);
    operations.add(QStringLiteral("requestDeviceToken"), renewDeviceToken);
    operations.add(QStringLiteral("getDeviceInfo"), deviceInfo);
    operations.add(QStringLiteral("listDeviceUsers"), deviceUsers);
    operations.add(QStringLiteral("accountLogin"), accountLogin);
    operations.add(QStringLiteral("getTenantAccountInfo"), tenantAccount);
}

} // namespace tallyra::standin
