#include "standin/store.h"

#include <QJsonArray>

namespace tallyra::standin {

StandinStore StandinStore::demo()
{
    StandinStore s;
    s.tenantUid = QStringLiteral("tenant-demo");
    s.tenantName = QStringLiteral("Demo Sport AS");
    s.countryCode = QStringLiteral("NO");
    s.languageCode = QStringLiteral("nb");
    s.currencyCode = QStringLiteral("NOK");
    s.timezone = QStringLiteral("Europe/Oslo");
    s.organizationUid = QStringLiteral("organization-demo");
    s.storeUid = QStringLiteral("store-demo-1");
    s.storeName = QStringLiteral("Storgata");
    s.tillUid = QStringLiteral("till-demo-1");
    s.tillName = QStringLiteral("Kasse 1");
    s.tillNumber = 1;
    s.users = {
        {QStringLiteral("user-demo-1"), QStringLiteral("1001"), QStringLiteral("demo1001"), QStringLiteral("Kari"),
         QStringLiteral("Nordmann"), QStringLiteral("FULL"), QStringLiteral("nb"), QStringLiteral("kari@demo.example")},
        {QStringLiteral("user-demo-2"), QStringLiteral("1002"), QStringLiteral("demo1002"), QStringLiteral("Ola"),
         QStringLiteral("Hansen"), QStringLiteral("REGULAR"), QStringLiteral("nb"), QStringLiteral("ola@demo.example")},
        {QStringLiteral("user-demo-3"), QStringLiteral("1003"), QStringLiteral("demo1003"), QStringLiteral("Emma"),
         QStringLiteral("Svensson"), QStringLiteral("REGULAR"), QStringLiteral("sv"), QStringLiteral("emma@demo.example")},
    };
    s.deviceCodes = {QStringLiteral("DEMO-1234")};
    return s;
}

QJsonObject StandinStore::toJson() const
{
    QJsonArray users;
    for (const auto& u : this->users) {
        users.append(QJsonObject{{"tenantUserUid", u.tenantUserUid}, {"userCode", u.userCode}, {"password", u.password},
                                 {"firstname", u.firstname}, {"lastname", u.lastname}, {"accountType", u.accountType},
                                 {"languageCode", u.languageCode}, {"email", u.email}});
    }
    QJsonArray devices;
    for (const auto& d : this->devices) {
        devices.append(QJsonObject{{"deviceUid", d.deviceUid}, {"deviceIdentifier", d.deviceIdentifier}, {"name", d.name},
                                   {"refreshToken", d.refreshToken}, {"systemInformation", d.systemInformation},
                                   {"tokenGeneration", d.tokenGeneration}});
    }
    return QJsonObject{{"tenantUid", tenantUid}, {"tenantName", tenantName}, {"countryCode", countryCode},
                       {"languageCode", languageCode}, {"currencyCode", currencyCode}, {"timezone", timezone},
                       {"organizationUid", organizationUid}, {"storeUid", storeUid}, {"storeName", storeName},
                       {"tillUid", tillUid}, {"tillName", tillName}, {"tillNumber", double(tillNumber)},
                       {"users", users}, {"deviceCodes", QJsonArray::fromStringList(deviceCodes)}, {"devices", devices}};
}

std::optional<StandinStore> StandinStore::fromJson(const QJsonObject& json)
{
    if (!json.value("tenantUid").isString() || !json.value("users").isArray())
        return std::nullopt;
    StandinStore s;
    auto text = [&json](const char* key) { return json.value(QLatin1String(key)).toString(); };
    s.tenantUid = text("tenantUid");
    s.tenantName = text("tenantName");
    s.countryCode = text("countryCode");
    s.languageCode = text("languageCode");
    s.currencyCode = text("currencyCode");
    s.timezone = text("timezone");
    s.organizationUid = text("organizationUid");
    s.storeUid = text("storeUid");
    s.storeName = text("storeName");
    s.tillUid = text("tillUid");
    s.tillName = text("tillName");
    s.tillNumber = qint64(json.value("tillNumber").toDouble(1));
    for (const auto& v : json.value("users").toArray()) {
        const QJsonObject u = v.toObject();
        s.users.append({u.value("tenantUserUid").toString(), u.value("userCode").toString(), u.value("password").toString(),
                        u.value("firstname").toString(), u.value("lastname").toString(), u.value("accountType").toString(),
                        u.value("languageCode").toString(), u.value("email").toString()});
    }
    for (const auto& v : json.value("deviceCodes").toArray())
        s.deviceCodes.append(v.toString());
    for (const auto& v : json.value("devices").toArray()) {
        const QJsonObject d = v.toObject();
        s.devices.append({d.value("deviceUid").toString(), d.value("deviceIdentifier").toString(), d.value("name").toString(),
                          d.value("refreshToken").toString(), d.value("systemInformation").toString(),
                          d.value("tokenGeneration").toInt()});
    }
    return s;
}

const StandinUser* StandinStore::user(const QString& userCode, const QString& password) const
{
    for (const auto& u : users) {
        if (u.userCode == userCode && u.password == password)
            return &u;
    }
    return nullptr;
}

const StandinUser* StandinStore::userByUid(const QString& tenantUserUid) const
{
    for (const auto& u : users) {
        if (u.tenantUserUid == tenantUserUid)
            return &u;
    }
    return nullptr;
}

StandinDevice* StandinStore::deviceByUid(const QString& deviceUid)
{
    for (auto& d : devices) {
        if (d.deviceUid == deviceUid)
            return &d;
    }
    return nullptr;
}

StandinDevice* StandinStore::deviceByCredential(const QString& credential)
{
    if (credential.isEmpty())
        return nullptr;
    for (auto& d : devices) {
        if (d.refreshToken == credential || d.deviceIdentifier == credential)
            return &d;
    }
    return nullptr;
}

} // namespace tallyra::standin
