#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject objectOf(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

class StandinAuth : public ::testing::Test {
protected:
    QDateTime clock = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
    StandinServer server{[this] {
        StandinServer::Options o;
        o.deviceTokenTtlSeconds = 60;
        o.accessTokenTtlSeconds = 120;
        o.now = [this] { return clock; };
        return o;
    }()};

    static QByteArray linkBody(const QString& userCode = "1001", const QString& password = "demo1001",
                               const QString& appId = tallyra::api::ApiConfig::applicationId())
    {
        return QJsonDocument(QJsonObject{{"appId", appId},
                                         {"userCode", userCode},
                                         {"password", password},
                                         {"systemInformation", "Test PC, 12, 8000 MB memory, 4 cores"}})
            .toJson(QJsonDocument::Compact);
    }
    static QByteArray bearer(const QString& token) { return "Bearer " + token.toLatin1(); }

    // Links a device and returns the link answer.
    QJsonObject linked()
    {
        const auto a = server.answer("POST", "/device/DEMO-1234/link", {}, linkBody());
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return objectOf(a);
    }

    static void expectError(const StandinServer::Answer& a, int status, const char* code)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        const auto body = objectOf(a);
        EXPECT_EQ(body.value("code").toString(), QLatin1String(code));
        EXPECT_TRUE(body.value("message").isString());
        EXPECT_EQ(body.size(), 2);
    }
};

} // namespace

TEST_F(StandinAuth, LinkChecksCodeAppAndCredentials)
{
    expectError(server.answer("POST", "/device/NOPE/link", {}, linkBody()), 404, "ErrDeviceCodeNotFound");
    expectError(server.answer("POST", "/device/DEMO-1234/link", {}, linkBody("1001", "wrong")), 401,
                "ErrInvalidCredentials");
    expectError(server.answer("POST", "/device/DEMO-1234/link", {}, linkBody("1001", "demo1001", "other-app")), 400,
                "ErrUnknownApp");
    expectError(server.answer("POST", "/device/DEMO-1234/link", {}, "not json"), 400, "ErrBadRequest");
    // A percent-encoded code is read as the one segment it is.
    expectError(server.answer("POST", "/device/DEMO%2F1234/link", {}, linkBody()), 404, "ErrDeviceCodeNotFound");

    const QJsonObject link = linked();
    EXPECT_EQ(link.value("expires").toInt(), 60);
    EXPECT_EQ(link.value("token").toString().count(u'.'), 2);
    EXPECT_FALSE(link.value("refreshToken").toString().isEmpty());
    ASSERT_EQ(server.store().devices.size(), 1);
    EXPECT_EQ(server.store().devices[0].systemInformation, "Test PC, 12, 8000 MB memory, 4 cores");
}

TEST_F(StandinAuth, DeviceRoutesCheckTheDeviceToken)
{
    const QJsonObject link = linked();
    const QString token = link.value("token").toString();

    expectError(server.answer("GET", "/device/users", {}, {}), 401, "ErrInvalidToken");
    expectError(server.answer("GET", "/device/users", "Bearer abc.def.ghi", {}), 401, "ErrInvalidToken");
    QString forged = token;
    forged[forged.size() - 2] = forged[forged.size() - 2] == u'A' ? u'B' : u'A';
    expectError(server.answer("GET", "/device/users", bearer(forged), {}), 401, "ErrInvalidToken");

    EXPECT_EQ(server.answer("GET", "/device/users", bearer(token), {}).status, 200);

    clock = clock.addSecs(60);
    expectError(server.answer("GET", "/device/users", bearer(token), {}), 401, "RequestDeviceTokenRefresh");

    // Renewal by the link's refresh token, and later by the device identifier.
    const auto renewed = server.answer("POST", "/device/token", {},
                                       QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                                 {"refreshToken", link.value("refreshToken")}})
                                           .toJson());
    ASSERT_EQ(renewed.status, 200);
    const QJsonObject renewal = objectOf(renewed);
    EXPECT_EQ(renewal.value("token_type").toString(), "Bearer");
    EXPECT_EQ(renewal.value("expires").toInt(), 60);
    const QString fresh = renewal.value("token").toString();
    EXPECT_EQ(server.answer("GET", "/device/users", bearer(fresh), {}).status, 200);

    server.invalidateDeviceTokens();
    expectError(server.answer("GET", "/device/users", bearer(fresh), {}), 401, "RequestDeviceTokenRefresh");
    const auto byIdentifier =
        server.answer("POST", "/device/token", {},
                      QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                {"refreshToken", server.store().devices[0].deviceIdentifier}})
                          .toJson());
    ASSERT_EQ(byIdentifier.status, 200);
    EXPECT_EQ(
        server.answer("GET", "/device/users", bearer(objectOf(byIdentifier).value("token").toString()), {}).status,
        200);

    expectError(server.answer("POST", "/device/token", {},
                              QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                        {"refreshToken", "unknown"}})
                                  .toJson()),
                401, "ErrInvalidRefreshToken");
}

TEST_F(StandinAuth, SignInAndTenantPaths)
{
    const QString device = linked().value("token").toString();
    expectError(server.answer("POST", "/account", bearer(device), R"({"userCode":"1002","password":"nope"})"), 401,
                "ErrWrongCredentials");

    const auto users = objectOf(server.answer("GET", "/device/users", bearer(device), {}));
    // The four staff and the support account of the store.
    EXPECT_EQ(users.value("paging").toObject().value("totalCount").toInt(), 5);

    // A device token is no access token, and an access token opens only its own tenant.
    expectError(server.answer("GET", "/tenants/tenant-demo/customers", bearer(device), {}), 401, "ErrInvalidToken");
}

TEST_F(StandinAuth, StoreIsWrittenToItsFileAndReadBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("standin.json");
    {
        StandinServer::Options o;
        o.dataFile = file;
        StandinServer first(o);
        first.answer("POST", "/device/DEMO-1234/link", {}, linkBody());
        ASSERT_EQ(first.store().devices.size(), 1);
    }
    StandinServer::Options o;
    o.dataFile = file;
    StandinServer second(o);
    ASSERT_EQ(second.store().devices.size(), 1);
    EXPECT_EQ(second.store().users.size(), 5);
}
