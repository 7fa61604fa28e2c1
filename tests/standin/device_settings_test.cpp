/*
 * Checks what a linked PC is told about its store, till and settings, and how server options
 * change those settings. The steps build on each other: linkForSettings() turns a device code into
 * a token, and deviceInfoOf() uses that token to fetch the device information, holds it against
 * its schema and returns it for the checks. Every case runs on a server of its own, so options and
 * links do not mix.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is not a JSON object gives an empty object, so later look-ups read empty values
// instead of failing to parse.
QJsonObject settingsAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// The device token of a PC linked with the code.
QByteArray linkForSettings(StandinServer& server, const char* code)
{
    const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                      {"userCode", "1001"},
                                                      {"password", "demo1001"},
                                                      {"systemInformation", "Test PC"}})
                                .toJson(QJsonDocument::Compact);
    const auto linked = server.answer("POST", QStringLiteral("/device/%1/link").arg(code), {}, link);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(linked.status, 200) << linked.body.constData();
    return "Bearer " + settingsAnswerObject(linked).value("token").toString().toLatin1();
}

QJsonObject deviceInfoOf(StandinServer& server, const QByteArray& device)
{
    const auto a = server.answer("GET", "/device", device, {});
    EXPECT_EQ(a.status, 200) << a.body.constData();
    // Only whether the check throws matters, so its result is dropped. Every test that reads
    // device information through this helper checks the schema as well.
    EXPECT_NO_THROW((void)tallyra::standin::checkedBody(a.body, "DeviceInfoResponseSchema"));
    return settingsAnswerObject(a);
}

// Keeps "no such setting" (nullopt) apart from a setting with an empty value. If a key stood
// twice, the first entry would count.
std::optional<QString> deviceSetting(const QJsonObject& info, const char* key)
{
    for (const auto& s : info.value("settings").toArray())
        if (s.toObject().value("key").toString() == QLatin1String(key))
            return s.toObject().value("value").toString();
    return std::nullopt;
}

TEST(StandinDeviceSettings, TheBackOfficeCodeLinksAPcWithoutATill)
{
    StandinServer server{StandinServer::Options{}};
    // OFFICE01 is a code without a till, so the store is filled in below while the till fields
    // stay empty.
    const QByteArray device = linkForSettings(server, "OFFICE01");
    const QJsonObject info = deviceInfoOf(server, device);
    EXPECT_EQ(info.value("storeInfo").toObject().value("storeUid").toString(), "store-demo-1");
    EXPECT_EQ(info.value("tillInfo").toObject().value("tillUid").toString(), "");
    EXPECT_EQ(info.value("tillInfo").toObject().value("lastOrderUid").toString(), "");

    // The user signs in through this device's token, so the user's requests below come from a PC
    // without a till.
    const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
    ASSERT_EQ(login.status, 200) << login.body.constData();
    const QByteArray access = "Bearer " + settingsAnswerObject(login).value("accessToken").toString().toLatin1();
    const auto till = server.answer("GET", "/tenants/tenant-demo/stores/store-demo-1/till/status", access, {});
    EXPECT_EQ(till.status, 404);
    // The code tells this 404 apart from one for an unknown path or store.
    EXPECT_EQ(settingsAnswerObject(till).value("code").toString(), "ErrTillNotFound");
    // Orders made there belong to no till.
    const auto made = server.answer("POST", "/tenants/tenant-demo/stores/store-demo-1/orders", access, "{}");
    ASSERT_EQ(made.status, 200) << made.body.constData();
    EXPECT_EQ(settingsAnswerObject(made).value("tillUid").toString(), "");
    // Asked again after the order was made: without a till there is nowhere to note the last
    // order, so the field is still empty.
    EXPECT_EQ(deviceInfoOf(server, device).value("tillInfo").toObject().value("lastOrderUid").toString(), "");
}

TEST(StandinDeviceSettings, AutoLogoutTimesFromTheOptions)
{
    // The first two values go into the options; the last two are what the PC must then be sent. An
    // unset tenant time leaves the demo's 300 seconds in force, whereas 0 is a value of its own
    // and is sent as 0.
    struct AutoLogoutCase {
        const char* name;
        std::optional<qint64> tenantSeconds;
        std::optional<QString> deviceValue;
        qint64 tenantSent;
        std::optional<QString> deviceSent;
    };
    // Tenant and device times do not influence each other: with 45 and "-1" the PC gets both, each
    // in its own place, and "-1" goes out unchanged as text.
    const QList<AutoLogoutCase> autoLogoutCases = {
        {"demo data", std::nullopt, std::nullopt, 300, std::nullopt},
        {"tenant time", 30, std::nullopt, 30, std::nullopt},
        {"tenant off", 0, std::nullopt, 0, std::nullopt},
        {"device time", std::nullopt, QStringLiteral("15"), 300, QStringLiteral("15")},
        {"device -1", 45, QStringLiteral("-1"), 45, QStringLiteral("-1")},
    };
    for (const AutoLogoutCase& c : autoLogoutCases) {
        SCOPED_TRACE(c.name);
        StandinServer::Options options;
        options.autoLogoutSeconds = c.tenantSeconds;
        options.deviceAutoLogout = c.deviceValue;
        StandinServer server{options};
        // The touch-mode PC keeps its own settings beside the one given.
        const QJsonObject info = deviceInfoOf(server, linkForSettings(server, "TOUCH001"));
        EXPECT_EQ(info.value("tenantInfo").toObject().value("settings").toObject().value("autoLogout").toInt(),
                  c.tenantSent);
        // Compares optionals, so the cases without a device value pass only if the key is absent
        // from the list, not if it is there but empty.
        EXPECT_EQ(deviceSetting(info, "AUTO_LOGOUT"), c.deviceSent);
        EXPECT_EQ(deviceSetting(info, "TOUCH_MODE"), QStringLiteral("ALWAYS"));
        // The option changes what is sent, not what is stored: in the 30 second case the answer
        // says 30 while the store still says 300.
        EXPECT_EQ(server.store().tenant.settings.autoLogout, 300) << "the store keeps its own time";
    }
}

} // namespace
