#include "standin/server.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpServer>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/AccountLoginResponse.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"

namespace tallyra::standin {

namespace {

using Json = nlohmann::ordered_json;

StandinServer::Answer json(const Json& body, int status = 200) { return {status, QByteArray::fromStdString(body.dump())}; }

StandinServer::Answer error(int status, const char* code, const QString& message)
{
    return json(Json{{"code", code}, {"message", message.toStdString()}}, status);
}

std::string s(const QString& text) { return text.toStdString(); }

std::optional<Json> parseObject(const QByteArray& body)
{
    Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

QString textOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (auto& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString bearerToken(const QByteArray& authorization)
{
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromLatin1(authorization.mid(7)).trimmed();
}

} // namespace

StandinServer::StandinServer() : StandinServer(Options{}) {}

StandinServer::StandinServer(Options options) : m_options(std::move(options)), m_store(StandinStore::demo())
{
    if (!m_options.dataFile.isEmpty()) {
        QFile file(m_options.dataFile);
        if (file.open(QIODevice::ReadOnly)) {
            const auto doc = QJsonDocument::fromJson(file.readAll());
            if (auto loaded = StandinStore::fromJson(doc.object()))
                m_store = std::move(*loaded);
        } else {
            save();
        }
    }
}

StandinServer::~StandinServer() = default;

QDateTime StandinServer::now() const
{
    return m_options.now ? m_options.now().toUTC() : QDateTime::currentDateTimeUtc();
}

void StandinServer::save() const
{
    if (m_options.dataFile.isEmpty())
        return;
    QSaveFile file(m_options.dataFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(m_store.toJson()).toJson());
        file.commit();
    }
}

quint16 StandinServer::listen(quint16 port)
{
    m_server = std::make_unique<QHttpServer>();
    m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        QByteArray method;
        switch (request.method()) {
        case QHttpServerRequest::Method::Get:
            method = "GET";
            break;
        case QHttpServerRequest::Method::Post:
            method = "POST";
            break;
        case QHttpServerRequest::Method::Put:
            method = "PUT";
            break;
        case QHttpServerRequest::Method::Delete:
            method = "DELETE";
            break;
        case QHttpServerRequest::Method::Head:
            method = "HEAD";
            break;
        default:
            method = "OTHER";
            break;
        }
        const Answer a = answer(method, request.url().path(QUrl::FullyEncoded), request.value("authorization"),
                                request.body());
        responder.write(a.body, "application/json", static_cast<QHttpServerResponder::StatusCode>(a.status));
    });
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    return m_port;
}

void StandinServer::close() { m_server.reset(); }

int StandinServer::count(const QByteArray& method, const QString& path) const
{
    return int(std::count_if(m_received.begin(), m_received.end(),
                             [&](const Received& r) { return r.method == method && r.path == path; }));
}

void StandinServer::invalidateDeviceTokens()
{
    for (auto& d : m_store.devices)
        ++d.tokenGeneration;
    save();
}

StandinServer::Answer StandinServer::answer(const QByteArray& method, const QString& encodedPath,
                                            const QByteArray& authorization, const QByteArray& body)
{
    QStringList segments;
    for (const QString& part : encodedPath.split(u'/', Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(part.toLatin1()));
    Answer a;
    try {
        a = route(method, segments, authorization, body);
    } catch (const std::exception& e) {
        a = error(500, "ErrInternal", QString::fromUtf8(e.what()));
    }
    m_received.append({method, QLatin1Char('/') + segments.join(u'/'), authorization, body, a.status});
    return a;
}

StandinServer::Answer StandinServer::route(const QByteArray& method, const QStringList& path,
                                           const QByteArray& authorization, const QByteArray& body)
{
    const auto is = [&](const char* m, std::initializer_list<const char*> segments) {
        if (method != m || path.size() != qsizetype(segments.size()))
            return false;
        qsizetype i = 0;
        for (const char* seg : segments) {
            if (seg[0] != '*' && path[i] != QLatin1String(seg))
                return false;
            ++i;
        }
        return true;
    };

    if (is("GET", {"health"}) || is("HEAD", {"health"}))
        return health();
    if (is("POST", {"device", "*", "link"}))
        return link(path[1], body);
    if (is("POST", {"device", "token"}))
        return deviceToken(body);

    const bool deviceRoute = is("GET", {"device"}) || is("GET", {"device", "users"}) || is("POST", {"account"});
    if (deviceRoute) {
        const auto checked = m_tokens.check(bearerToken(authorization), now());
        StandinDevice* device = checked && checked->claims.value("typ").toString() == u"device"
                                    ? m_store.deviceByUid(checked->claims.value("sub").toString())
                                    : nullptr;
        if (!device)
            return error(401, "ErrInvalidToken", QStringLiteral("The device token is not valid"));
        if (checked->expired || checked->claims.value("gen").toInt() != device->tokenGeneration)
            return error(401, "RequestDeviceTokenRefresh", QStringLiteral("The device token must be renewed"));
        if (path.size() == 1 && path[0] == u"device")
            return deviceInfo(*device);
        if (path.size() == 2)
            return deviceUsers();
        return accountLogin(body);
    }

    if (!path.isEmpty() && path[0] == u"tenants") {
        const auto checked = m_tokens.check(bearerToken(authorization), now());
        if (!checked || checked->claims.value("typ").toString() != u"user")
            return error(401, "ErrInvalidToken", QStringLiteral("The access token is not valid"));
        if (checked->expired)
            return error(401, "ErrTokenExpired", QStringLiteral("The access token has expired"));
        if (path.size() < 2 || path[1] != checked->claims.value("tenant").toString())
            return error(403, "ErrForbidden", QStringLiteral("The token does not belong to this tenant"));
        return error(404, "ErrNotFound", QStringLiteral("No such operation"));
    }
    return error(404, "ErrNotFound", QStringLiteral("No such operation"));
}

StandinServer::Answer StandinServer::health()
{
    return json(Json{{"status", "OK"},
                     {"message", "The stand-in backend is running"},
                     {"environment", "DEVELOPER"},
                     {"version", "standin"},
                     {"buildNumber", "1"},
                     {"buildDate", "2026-01-01"},
                     {"minimumVersions", Json::array()}});
}

StandinServer::Answer StandinServer::link(const QString& deviceCode, const QByteArray& body)
{
    const auto request = parseObject(body);
    if (!request)
        return error(400, "ErrBadRequest", QStringLiteral("The body is not a JSON object"));
    if (textOf(*request, "appId") != api::ApiConfig::applicationId())
        return error(400, "ErrUnknownApp", QStringLiteral("Unknown application"));
    if (!m_store.deviceCodes.contains(deviceCode))
        return error(404, "ErrDeviceCodeNotFound", QStringLiteral("No device with this code"));
    if (!m_store.user(textOf(*request, "userCode"), textOf(*request, "password")))
        return error(401, "ErrInvalidCredentials", QStringLiteral("Wrong user code or password"));

    StandinDevice device;
    device.deviceUid = newUid();
    device.deviceIdentifier = newUid();
    device.name = QStringLiteral("PC %1").arg(m_store.devices.size() + 1);
    device.refreshToken = randomHex(24);
    device.systemInformation = textOf(*request, "systemInformation");
    m_store.devices.append(device);
    save();

    const QString token = m_tokens.issue(
        QJsonObject{{"typ", "device"}, {"sub", device.deviceUid}, {"tenant", m_store.tenantUid}, {"gen", 0}},
        m_options.deviceTokenTtlSeconds, now());
    return json(Json{{"expires", m_options.deviceTokenTtlSeconds}, {"token", s(token)}, {"refreshToken", s(device.refreshToken)}});
}

StandinServer::Answer StandinServer::deviceToken(const QByteArray& body)
{
    const auto request = parseObject(body);
    if (!request)
        return error(400, "ErrBadRequest", QStringLiteral("The body is not a JSON object"));
    if (textOf(*request, "appId") != api::ApiConfig::applicationId())
        return error(400, "ErrUnknownApp", QStringLiteral("Unknown application"));
    StandinDevice* device = m_store.deviceByCredential(textOf(*request, "refreshToken"));
    if (!device)
        return error(401, "ErrInvalidRefreshToken", QStringLiteral("The refresh token is not valid"));
    const QString token = m_tokens.issue(QJsonObject{{"typ", "device"},
                                                     {"sub", device->deviceUid},
                                                     {"tenant", m_store.tenantUid},
                                                     {"gen", device->tokenGeneration}},
                                         m_options.deviceTokenTtlSeconds, now());
    return json(Json{{"expires", m_options.deviceTokenTtlSeconds}, {"token", s(token)}, {"token_type", "Bearer"}});
}

StandinServer::Answer StandinServer::deviceInfo(const StandinDevice& device)
{
    const api::DateTime created = api::DateTime::utc(2026, 1, 1);

    api::DevicePaymentMethodResponseSchema cash;
    cash.allowRefund = true;
    cash.allowSale = true;
    cash.allowCashback = false;
    cash.allowAmount = true;
    cash.allowPrepayment = false;
    cash.name = QStringLiteral("Kontant");
    cash.paymentCode = api::PaymentMethodCodeENUM::cash;
    cash.storePaymentMethodUid = QStringLiteral("payment-method-demo-cash");
    cash.settlementCode = QStringLiteral("CASH");
    cash.visibility = api::PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.description = QStringLiteral("Kontant betaling");
    cash.receiptText = QStringLiteral("Kontant");
    cash.amountInput = api::TenantPaymentMethodAmountInputENUM::autofillRemaining;
    cash.useRounding = true;

    api::StoreResponseSchema store;
    store.address = QStringLiteral("Storgata 1");
    store.city = QStringLiteral("Oslo");
    store.countryCode = m_store.countryCode;
    store.createdAt = created;
    store.defaultWarehouseUid = QStringLiteral("warehouse-demo-1");
    store.defaultReturnWarehouseUid = QStringLiteral("warehouse-demo-1");
    store.defaultDeliveryWarehouseUid = QStringLiteral("warehouse-demo-1");
    store.email = QStringLiteral("storgata@demo.example");
    store.isActive = true;
    store.lastModifiedAt = created;
    store.latitude = 59.9139;
    store.longitude = 10.7522;
    store.name = m_store.storeName;
    store.postalCode = QStringLiteral("0150");
    store.phone = QStringLiteral("+4722000000");
    store.exchangenoteValidDays = 30;
    store.storeUid = m_store.storeUid;
    store.organizationUid = m_store.organizationUid;
    store.openingHours.monday = store.openingHours.tuesday = store.openingHours.wednesday =
        store.openingHours.thursday = store.openingHours.friday = QStringLiteral("10-20");
    store.openingHours.saturday = QStringLiteral("10-18");
    store.openingHours.sunday = QStringLiteral("");
    store.cashReconciliationCutOffTime = QStringLiteral("00:00");

    api::TenantResponseSchema tenant;
    tenant.countryCode = m_store.countryCode;
    tenant.createdAt = created;
    tenant.lastModifiedAt = created;
    tenant.name = m_store.tenantName;
    tenant.pricelistUid = QStringLiteral("pricelist-demo");
    tenant.tenantUid = m_store.tenantUid;
    tenant.vatNumber = QStringLiteral("NO999999999MVA");
    tenant.settings.autoLogout = 300;
    tenant.settings.autoPrintReceipt = true;
    tenant.settings.printReceiptNumber = true;
    tenant.appSettings.defaultParkedOrderLifespanDays = 14;
    tenant.timezone = m_store.timezone;
    tenant.languageCode = m_store.languageCode;
    tenant.currency.code = m_store.currencyCode;
    tenant.currency.name = QStringLiteral("Norske kroner");
    tenant.currency.symbol = QStringLiteral("kr");
    tenant.currency.symbolPosition = QStringLiteral("BEFORE");
    tenant.currency.decimalSeparator = QStringLiteral(",");
    tenant.currency.thousandSeparator = QStringLiteral(" ");
    tenant.currency.cashRounding = 100;

    api::TillResponseSchema till;
    till.createdAt = created;
    till.lastModifiedAt = created;
    till.name = m_store.tillName;
    till.paymentTerminal = api::TillPaymentTerminalENUM::none;
    till.status = api::TillOpenStatusENUM::open;
    till.tillUid = m_store.tillUid;
    till.tillNumber = m_store.tillNumber;
    till.device = api::TillDeviceResponseSchema{device.deviceUid, device.deviceIdentifier, device.name};

    api::DeviceInfoResponseSchema info;
    info.availablePaymentMethods = {cash};
    info.zeroAmountPaymentMethod = cash;
    info.deviceIdentifier = device.deviceIdentifier;
    info.deviceUid = device.deviceUid;
    info.storeInfo = store;
    info.tenantInfo = tenant;
    info.tillInfo = till;
    for (const qint64 value : {100, 500, 1000, 2000}) {
        info.currencyDenominations.append(
            {m_store.currencyCode, value, api::CurrencyDenominationMaterialENUM::coin});
    }
    for (const qint64 value : {5000, 10000, 20000, 50000, 100000}) {
        info.currencyDenominations.append(
            {m_store.currencyCode, value, api::CurrencyDenominationMaterialENUM::note});
    }
    info.name = device.name;
    return json(info.toJson());
}

StandinServer::Answer StandinServer::deviceUsers()
{
    Json items = Json::array();
    QList<StandinUser> users = m_store.users;
    std::sort(users.begin(), users.end(), [](const StandinUser& a, const StandinUser& b) {
        return a.displayName().localeAwareCompare(b.displayName()) < 0;
    });
    for (const auto& u : users) {
        items.push_back(Json{{"accountType", s(u.accountType)},
                             {"displayName", s(u.displayName())},
                             {"firstname", s(u.firstname)},
                             {"lastAccessed", s(now().toString(Qt::ISODateWithMs))},
                             {"lastname", s(u.lastname)},
                             {"pinLocked", false},
                             {"pinLockedUntil", nullptr},
                             {"tenantUserUid", s(u.tenantUserUid)},
                             {"userCode", s(u.userCode)},
                             {"languageCode", s(u.languageCode)}});
    }
    const auto count = qint64(items.size());
    return json(Json{{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", count}, {"totalCount", count}}}});
}

StandinServer::Answer StandinServer::accountLogin(const QByteArray& body)
{
    const auto request = parseObject(body);
    if (!request)
        return error(400, "ErrBadRequest", QStringLiteral("The body is not a JSON object"));
    const StandinUser* user = m_store.user(textOf(*request, "userCode"), textOf(*request, "password"));
    if (!user)
        return error(401, "ErrWrongCredentials", QStringLiteral("Wrong user code or password"));
    const QString token = m_tokens.issue(
        QJsonObject{{"typ", "user"}, {"sub", user->tenantUserUid}, {"tenant", m_store.tenantUid}},
        m_options.accessTokenTtlSeconds, now());

    api::AccountLoginResponse answer;
    answer.accessToken = token;
    api::TenantUserResponseSchema& tenantUser = answer.tenantUser;
    tenantUser.accountType = api::tenantAccountTypeENUMFromJson(Json(s(user->accountType)));
    tenantUser.createdAt = api::DateTime::utc(2026, 1, 1);
    tenantUser.defaultStoreUid = m_store.storeUid;
    tenantUser.displayName = user->displayName();
    tenantUser.email = user->email;
    tenantUser.firstname = user->firstname;
    tenantUser.lastAccessed = api::DateTime::fromQDateTime(now());
    tenantUser.lastModifiedAt = tenantUser.createdAt;
    tenantUser.lastname = user->lastname;
    tenantUser.status = api::TenantUserStatusENUM::active;
    tenantUser.tenantUid = m_store.tenantUid;
    tenantUser.tenantName = m_store.tenantName;
    tenantUser.tenantRole = api::TenantRoleENUM::access;
    tenantUser.tenantUserUid = user->tenantUserUid;
    tenantUser.userCode = user->userCode;
    tenantUser.languageCode = user->languageCode;
    api::UserStoreAccessResponseSchema access;
    access.createdAt = tenantUser.createdAt;
    access.lastModifiedAt = tenantUser.createdAt;
    access.storeAccessUid = QStringLiteral("store-access-") + user->tenantUserUid;
    access.storeUid = m_store.storeUid;
    access.storeRole = api::StoreRoleENUM::regular;
    tenantUser.storeAccess = {access};
    return json(answer.toJson());
}

} // namespace tallyra::standin
