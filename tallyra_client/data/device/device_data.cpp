#include "data/device/device_data.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/diagnostics/named_log.h"
#include "core/storage/secret_protection.h"
#include "core/time/clock.h"

namespace tallyra {

using Json = nlohmann::ordered_json;

QString environmentName(EnvironmentENUM environment)
{
    switch (environment) {
    case EnvironmentENUM::unknown:
        return QStringLiteral("unknown");
    case EnvironmentENUM::production:
        return QStringLiteral("production");
    case EnvironmentENUM::stage:
        return QStringLiteral("stage");
    case EnvironmentENUM::developer:
        return QStringLiteral("developer");
    }
    return QStringLiteral("unknown");
}

std::optional<EnvironmentENUM> environmentFromName(const QString& name)
{
    for (auto e :
         {EnvironmentENUM::unknown, EnvironmentENUM::production, EnvironmentENUM::stage, EnvironmentENUM::developer}) {
        if (environmentName(e) == name)
            return e;
    }
    return std::nullopt;
}

QString labelTypeWireText(LabelTypeENUM type)
{
    switch (type) {
    case LabelTypeENUM::barcodeNameSku:
        return QStringLiteral("BARCODE_NAME_SKU");
    case LabelTypeENUM::barcodeNameSkuPrice:
        return QStringLiteral("BARCODE_NAME_SKU_PRICE");
    case LabelTypeENUM::unknown:
        break;
    }
    return {};
}

std::optional<LabelTypeENUM> labelTypeFromWireText(const QString& text)
{
    if (text == labelTypeWireText(LabelTypeENUM::barcodeNameSku))
        return LabelTypeENUM::barcodeNameSku;
    if (text == labelTypeWireText(LabelTypeENUM::barcodeNameSkuPrice))
        return LabelTypeENUM::barcodeNameSkuPrice;
    return std::nullopt;
}

// --- LocalTimestamp ---

LocalTimestamp LocalTimestamp::now() { return LocalTimestamp{appClock().now().toLocalTime(), 0}; }

QString LocalTimestamp::toIsoText() const
{
    const QDateTime local = value.toLocalTime();
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

std::optional<LocalTimestamp> LocalTimestamp::fromIsoText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,6})\d*)?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QString fraction = m.captured(7);
    fraction = fraction.leftJustified(6, QLatin1Char('0'));
    const int micros = fraction.toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), micros / 1000);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    QDateTime value;
    if (zone.isEmpty()) {
        value = QDateTime(date, time, Qt::LocalTime);
    } else if (zone == QLatin1String("Z")) {
        value = QDateTime(date, time, Qt::UTC).toLocalTime();
    } else {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        value = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60))).toLocalTime();
    }
    return LocalTimestamp{value, micros % 1000};
}

// --- registrations ---

DeviceOnboardingData DeviceOnboardingData::create(const QString& uid)
{
    DeviceOnboardingData d;
    d.onboardingUid = uid;
    d.createdAt = LocalTimestamp::now();
    return d;
}

bool DeviceOnboardingData::isValid() const
{
    return !environmentUrl.trimmed().isEmpty() && !environmentVersion.trimmed().isEmpty() && hasDeviceToken();
}

bool DeviceOnboardingData::operator==(const DeviceOnboardingData& o) const
{
    return onboardingUid == o.onboardingUid && tenantUid == o.tenantUid && tenantName == o.tenantName
        && storeUid == o.storeUid && storeName == o.storeName && tillUid == o.tillUid && tillName == o.tillName
        && tillNumber == o.tillNumber && deviceToken == o.deviceToken && deviceRefreshToken == o.deviceRefreshToken
        && deviceName == o.deviceName && environmentUrl == o.environmentUrl
        && environmentVersion == o.environmentVersion && apiVersion == o.apiVersion && environment == o.environment
        && touchMode == o.touchMode && createdAt == o.createdAt && lastUsed == o.lastUsed;
}

namespace {
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString optionalText(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }

// The device identifier is the refresh credential once the device information is stored: never print it.
QString maskedCredential(const QString& v) { return v.isEmpty() ? QString() : QStringLiteral("******"); }
} // namespace

QString DeviceOnboardingData::toString() const
{
    QStringList lines;
    lines << QStringLiteral("OnboardingData(");
    lines << QStringLiteral("  uid: ") + onboardingUid;
    lines << QStringLiteral("  tenantUid: ") + tenantUid;
    lines << QStringLiteral("  tenantName: ") + tenantName;
    lines << QStringLiteral("  storeUid: ") + storeUid;
    lines << QStringLiteral("  storeName: ") + storeName;
    lines << QStringLiteral("  tillUid: ") + tillUid;
    lines << QStringLiteral("  tillName: ") + tillName;
    lines << QStringLiteral("  tillNumber: ") + tillNumber;
    lines << QStringLiteral("  deviceName: ") + deviceName;
    lines << QStringLiteral("  deviceIdentifier: ") + maskedCredential(deviceIdentifier);
    lines << QStringLiteral("  environmentUrl: ") + environmentUrl;
    lines << QStringLiteral("  environmentVersion: ") + environmentVersion;
    lines << QStringLiteral("  apiVersion: ") + apiVersion;
    lines << QStringLiteral("  environment: EnvironmentENUM.") + environmentName(environment);
    lines << QStringLiteral("  touchMode: ") + boolText(touchMode);
    lines << QStringLiteral("  createdAt: ") + createdAt.toIsoText();
    lines << QStringLiteral("  lastUsed: LastUsedData(productLabelType: ")
            + (lastUsed.productLabelType ? labelTypeWireText(*lastUsed.productLabelType) : QStringLiteral("null"))
            + QStringLiteral(", downloadDirectoryPath: ") + optionalText(lastUsed.downloadDirectoryPath)
            + QStringLiteral(")");
    lines << QStringLiteral("  #### GETTERS ####");
    lines << QStringLiteral("  hasDeviceToken: ") + boolText(hasDeviceToken());
    lines << QStringLiteral("  isValid: ") + boolText(isValid());
    lines << QStringLiteral(")");
    return lines.join(QLatin1Char('\n'));
}

// --- the record ---

QString createOnboardingUid() { return QString::number(appClock().nowUtc().toMSecsSinceEpoch()); }

DeviceData DeviceData::empty(const QString& appVersion)
{
    DeviceData d;
    d.currentOnboardingUid = createOnboardingUid();
    d.deviceOnboardingDataList = {DeviceOnboardingData::create(d.currentOnboardingUid)};
    d.appVersion = appVersion;
    return d;
}

DeviceOnboardingData DeviceData::currentOnboardingData() const
{
    for (const auto& r : deviceOnboardingDataList) {
        if (r.onboardingUid == currentOnboardingUid)
            return r;
    }
    QStringList uids;
    for (const auto& r : deviceOnboardingDataList)
        uids << r.onboardingUid;
    namedLog(lcDevice(), QStringLiteral("DeviceData"),
             QStringLiteral("Error: Could not find onboarding data for UID: ") + currentOnboardingUid
                 + QStringLiteral("\nAvailable UIDs: [") + uids.join(QStringLiteral(", ")) + QStringLiteral("]"));
    return DeviceOnboardingData::create(currentOnboardingUid);
}

bool DeviceData::hasValidOnboardingData() const
{
    return std::any_of(deviceOnboardingDataList.begin(), deviceOnboardingDataList.end(),
                       [](const DeviceOnboardingData& r) { return r.isValid(); });
}

DeviceData DeviceData::copyWithNewOnboardingData(const DeviceOnboardingData& registration) const
{
    DeviceData d = *this;
    d.deviceOnboardingDataList.append(registration);
    return d;
}

QString DeviceData::toString() const
{
    QStringList lines;
    lines << QStringLiteral("DeviceData(");
    lines << QStringLiteral("  currentOnboardingUid: ") + currentOnboardingUid;
    QStringList list;
    for (const auto& r : deviceOnboardingDataList)
        list << r.toString();
    lines << QStringLiteral("  deviceOnboardingDataList: [") + list.join(QStringLiteral(", ")) + QStringLiteral("]");
    lines << QStringLiteral("  labFeaturesEnabled: ") + boolText(labFeaturesEnabled);
    lines << QStringLiteral("  appVersion: ") + appVersion;
    lines << QStringLiteral("  #### GETTERS ####");
    lines << QStringLiteral("  hasOnboardingData: ") + boolText(hasOnboardingData());
    lines << QStringLiteral(")");
    return lines.join(QLatin1Char('\n'));
}

// --- stored form ---

namespace {

class RecordFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void formatError(const QString& message) { throw RecordFormatError(message.toStdString()); }

std::string k(const char* key) { return key; }

// Missing or null takes the default; another JSON type fails the read.
QString readText(const Json& obj, const char* key, const QString& fallback = {})
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return fallback;
    if (!it->is_string())
        formatError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> readOptionalText(const Json& obj, const char* key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        formatError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

bool readBool(const Json& obj, const char* key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        formatError(QStringLiteral("\"%1\" is not a boolean").arg(QLatin1String(key)));
    return it->get<bool>();
}

// Seals and unseals the secrets of one record, remembering or reusing the sealed texts by place.
struct SecretCodec {
    const SecretProtection& protection;
    DeviceData::SealedSecrets* read = nullptr;
    const DeviceData::SealedSecrets* reuse = nullptr;

    QString unseal(const QString& stored, const QString& place) const
    {
        if (stored.isEmpty())
            return stored;
        QString plain = protection.unprotect(stored);
        if (read)
            read->byPlace.insert(place, {plain, stored});
        return plain;
    }

    std::string seal(const QString& plain, const QString& place) const
    {
        if (plain.isEmpty())
            return {};
        if (reuse)
            if (auto it = reuse->byPlace.constFind(place); it != reuse->byPlace.constEnd() && it->first == plain)
                return it->second.toStdString();
        return protection.protect(plain).toStdString();
    }
};

QString placeOf(const QString& onboardingUid, const char* key) { return onboardingUid + u'/' + QLatin1String(key); }

DeviceOnboardingData readRegistration(const Json& obj, const SecretCodec& codec)
{
    if (!obj.is_object())
        formatError(QStringLiteral("a registration is not an object"));
    DeviceOnboardingData r;
    r.onboardingUid = readText(obj, "onboardingUid");
    r.tenantUid = readText(obj, "tenantUid");
    r.tenantName = readText(obj, "tenantName");
    r.storeUid = readText(obj, "storeUid");
    r.storeName = readText(obj, "storeName");
    r.tillUid = readText(obj, "tillUid");
    r.tillName = readText(obj, "tillName");
    r.tillNumber = readText(obj, "tillNumber");
    r.deviceToken = codec.unseal(readText(obj, "deviceToken"), placeOf(r.onboardingUid, "deviceToken"));
    r.deviceName = readText(obj, "deviceName");
    r.deviceIdentifier = codec.unseal(readText(obj, "deviceIdentifier"), placeOf(r.onboardingUid, "deviceIdentifier"));
    auto refresh = readOptionalText(obj, "deviceRefreshToken");
    r.deviceRefreshToken =
        refresh ? codec.unseal(*refresh, placeOf(r.onboardingUid, "deviceRefreshToken")) : r.deviceIdentifier;
    r.environmentUrl = readText(obj, "environmentUrl");
    r.environmentVersion = readText(obj, "environmentVersion");
    r.apiVersion = readText(obj, "apiVersion");
    const QString env = readText(obj, "environment", QStringLiteral("unknown"));
    if (auto e = environmentFromName(env)) {
        r.environment = *e;
    } else {
        // A name from another release must not cost the PC its other registrations: the
        // environment is reported again at the next sign-in.
        namedLog(
            lcDevice(), QStringLiteral("DeviceData"),
            QStringLiteral("Unknown environment \"%1\" of registration %2 read as unknown").arg(env, r.onboardingUid));
        r.environment = EnvironmentENUM::unknown;
    }
    r.touchMode = readBool(obj, "touchMode");
    if (auto created = readOptionalText(obj, "createdAt")) {
        auto parsed = LocalTimestamp::fromIsoText(*created);
        if (!parsed)
            formatError(QStringLiteral("\"createdAt\" is not a date-time: ") + *created);
        r.createdAt = *parsed;
    } else {
        r.createdAt = LocalTimestamp::now();
    }
    auto last = obj.find("lastUsed");
    if (last != obj.end() && !last->is_null()) {
        if (!last->is_object())
            formatError(QStringLiteral("\"lastUsed\" is not an object"));
        if (auto label = readOptionalText(*last, "productLabelType"))
            r.lastUsed.productLabelType = labelTypeFromWireText(*label);
        r.lastUsed.downloadDirectoryPath = readOptionalText(*last, "downloadDirectoryPath");
    }
    return r;
}

Json writeRegistration(const DeviceOnboardingData& r, const SecretCodec& codec)
{
    Json obj = Json::object();
    obj[k("onboardingUid")] = r.onboardingUid.toStdString();
    obj[k("tenantUid")] = r.tenantUid.toStdString();
    obj[k("tenantName")] = r.tenantName.toStdString();
    obj[k("storeUid")] = r.storeUid.toStdString();
    obj[k("storeName")] = r.storeName.toStdString();
    obj[k("tillUid")] = r.tillUid.toStdString();
    obj[k("tillName")] = r.tillName.toStdString();
    obj[k("tillNumber")] = r.tillNumber.toStdString();
    obj[k("deviceToken")] = codec.seal(r.deviceToken, placeOf(r.onboardingUid, "deviceToken"));
    obj[k("deviceRefreshToken")] = codec.seal(r.deviceRefreshToken, placeOf(r.onboardingUid, "deviceRefreshToken"));
    obj[k("deviceName")] = r.deviceName.toStdString();
    obj[k("deviceIdentifier")] = codec.seal(r.deviceIdentifier, placeOf(r.onboardingUid, "deviceIdentifier"));
    obj[k("environmentUrl")] = r.environmentUrl.toStdString();
    obj[k("environmentVersion")] = r.environmentVersion.toStdString();
    obj[k("apiVersion")] = r.apiVersion.toStdString();
    obj[k("environment")] = environmentName(r.environment).toStdString();
    obj[k("touchMode")] = r.touchMode;
    obj[k("createdAt")] = r.createdAt.toIsoText().toStdString();
    Json last = Json::object();
    // Only the two known layouts survive a write.
    if (r.lastUsed.productLabelType && *r.lastUsed.productLabelType != LabelTypeENUM::unknown)
        last[k("productLabelType")] = labelTypeWireText(*r.lastUsed.productLabelType).toStdString();
    else
        last[k("productLabelType")] = nullptr;
    if (r.lastUsed.downloadDirectoryPath)
        last[k("downloadDirectoryPath")] = r.lastUsed.downloadDirectoryPath->toStdString();
    else
        last[k("downloadDirectoryPath")] = nullptr;
    obj[k("lastUsed")] = std::move(last);
    return obj;
}

} // namespace

QString DeviceData::toStoredJson(const SecretProtection& protection, const SealedSecrets* reuse) const
{
    const SecretCodec codec{protection, nullptr, reuse};
    Json obj = Json::object();
    obj[k("currentOnboardingUid")] = currentOnboardingUid.toStdString();
    Json list = Json::array();
    for (const auto& r : deviceOnboardingDataList)
        list.push_back(writeRegistration(r, codec));
    obj[k("deviceOnboardingDataList")] = std::move(list);
    obj[k("accessToken")] = codec.seal(accessToken, QStringLiteral("accessToken"));
    obj[k("labFeaturesEnabled")] = labFeaturesEnabled;
    obj[k("appVersion")] = appVersion.toStdString();
    return QString::fromStdString(obj.dump());
}

DeviceData DeviceData::fromStoredJson(const QString& text, const SecretProtection& protection, SealedSecrets* sealed)
{
    const SecretCodec codec{protection, sealed, nullptr};
    const std::string utf8 = text.toStdString();
    const Json obj = Json::parse(utf8);
    if (!obj.is_object())
        formatError(QStringLiteral("the record is not an object"));
    DeviceData d;
    d.currentOnboardingUid = readText(obj, "currentOnboardingUid");
    auto list = obj.find("deviceOnboardingDataList");
    if (list != obj.end() && !list->is_null()) {
        if (!list->is_array())
            formatError(QStringLiteral("\"deviceOnboardingDataList\" is not a list"));
        for (const auto& item : *list)
            d.deviceOnboardingDataList.append(readRegistration(item, codec));
    }
    d.accessToken = codec.unseal(readText(obj, "accessToken"), QStringLiteral("accessToken"));
    d.labFeaturesEnabled = readBool(obj, "labFeaturesEnabled");
    d.appVersion = readText(obj, "appVersion");
    return d;
}

} // namespace tallyra
