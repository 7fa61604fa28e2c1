#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is no JSON object gives an empty object, so later lookups read as missing values and
// the expectations on them fail.
QJsonObject objectOf(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

class StandinAuth : public ::testing::Test {
protected:
    // Stands before the server because members are built in the order they are declared, and the
    // server's options read this clock.
    QDateTime clock = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
    // The now option holds the fixture's address and reads clock at each call, so a changed clock
    // is the server's time at the next request. The two lifetimes differ, so an answer that
    // reports the wrong one is noticed.
    StandinServer server{[this] {
        StandinServer::Options o;
        o.deviceTokenTtlSeconds = 60;
        o.accessTokenTtlSeconds = 120;
        o.now = [this] { return clock; };
        return o;
    }()};

    // The defaults make a link that succeeds. A test changes one argument and knows that the
    // refusal comes from that one.
    static QByteArray linkBody(const QString& userCode = "1001", const QString& password = "demo1001",
                               const QString& appId = tallyra::api::ApiConfig::applicationId(),
                               const QString& systemInformation = "Test PC, 12, 8000 MB memory, 4 cores")
    {
        return QJsonDocument(QJsonObject{{"appId", appId},
                                         {"userCode", userCode},
                                         {"password", password},
                                         {"systemInformation", systemInformation}})
            .toJson(QJsonDocument::Compact);
    }
    // The refresh token may also be a device identifier as far as this body is concerned; the
    // server takes both in the same field.
    static QByteArray renewalBody(const QString& refreshToken)
    {
        return QJsonDocument(
                   QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()}, {"refreshToken", refreshToken}})
            .toJson(QJsonDocument::Compact);
    }
    static QByteArray bearer(const QString& token) { return "Bearer " + token.toLatin1(); }

    // Links a device and returns the link answer.
    QJsonObject linked()
    {
        // Reports a failed link but does not stop the test; the object returned then has no token.
        const auto a = server.answer("POST", "/device/DEMO-1234/link", {}, linkBody());
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return objectOf(a);
    }

    // An error body holds exactly code and message. The size check catches a further field that
    // would otherwise slip out unnoticed.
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
    // The lifetime set in the options, in seconds, comes back to the device with the token.
    EXPECT_EQ(link.value("expires").toInt(), 60);
    // Two dots, so three parts, the shape of a JSON Web Token.
    EXPECT_EQ(link.value("token").toString().count(u'.'), 2);
    EXPECT_FALSE(link.value("refreshToken").toString().isEmpty());
    // One device after five refused links and one good one: a refusal leaves nothing behind in the
    // store.
    ASSERT_EQ(server.store().devices.size(), 1);
    EXPECT_EQ(server.store().devices[0].systemInformation, "Test PC, 12, 8000 MB memory, 4 cores");
}

TEST_F(StandinAuth, DeviceRoutesCheckTheDeviceToken)
{
    const QJsonObject link = linked();
    const QString token = link.value("token").toString();

    // No token at all and a token of the right shape but with made-up parts get the same answer.
    expectError(server.answer("GET", "/device/users", {}, {}), 401, "ErrInvalidToken");
    expectError(server.answer("GET", "/device/users", "Bearer abc.def.ghi", {}), 401, "ErrInvalidToken");
    // The last but one character is changed, as the last one of a base64 text can carry bits that
    // decoding drops. Swapping A for B, and anything else for A, makes sure the text really
    // differs.
    QString forged = token;
    forged[forged.size() - 2] = forged[forged.size() - 2] == u'A' ? u'B' : u'A';
    expectError(server.answer("GET", "/device/users", bearer(forged), {}), 401, "ErrInvalidToken");

    EXPECT_EQ(server.answer("GET", "/device/users", bearer(token), {}).status, 200);

    // Exactly the lifetime later the token is already out: it holds for less than 60 seconds, not
    // for 60 and a little. The code differs from that of a forged token and tells the device to
    // renew.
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

    // The clock stands still here, so the fresh token is refused because of this call and not
    // because of its age.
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

    // An unknown refresh token has a code of its own, apart from RequestDeviceTokenRefresh, since
    // another renewal with it would not help.
    expectError(server.answer("POST", "/device/token", {},
                              QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                        {"refreshToken", "unknown"}})
                                  .toJson()),
                401, "ErrInvalidRefreshToken");
}

TEST_F(StandinAuth, SignInAndTenantPaths)
{
    const QString device = linked().value("token").toString();
    // The password is wrong while the device token is good; the code differs from the
    // ErrInvalidCredentials of a link.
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
        // The first server lives only in this block, so it is gone before the second one reads the
        // file.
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
    // The user count is the same as in a fresh store: reading the file back neither loses the
    // staff nor adds them a second time.
    EXPECT_EQ(second.store().users.size(), 5);
}

// A link whose answer was lost leaves a device the PC never got the credentials of. The same link
// sent again takes that device over while nothing has used it; any other link, or one after the
// device was used, is a device of its own.
TEST_F(StandinAuth, TheSameLinkAgainTakesOverItsUnusedDeviceAndAnyOtherMakesOne)
{
    // What happens between the answer that was lost and the link that is sent again.
    enum class Between { nothing, deviceRead, tokenRenewed, storeReloaded, readThenReloaded };
    // The path, user, password and system information belong to the second link; devices is the
    // number the store holds after it, 1 for a takeover and 2 for a new device.
    struct Case {
        const char* name;
        Between between;
        const char* path;
        const char* userCode;
        const char* password;
        const char* systemInformation;
        int devices;
    };
    const char* pc = "Test PC, 12, 8000 MB memory, 4 cores";
    // The last three rows each change one thing about the link, the user, the PC or the device
    // code, and leave the first device unused.
    const Case cases[] = {
        {"the same link again", Between::nothing, "/device/DEMO1234/link", "1001", "demo1001", pc, 1},
        {"the same link after the store was read again", Between::storeReloaded, "/device/DEMO1234/link", "1001",
         "demo1001", pc, 1},
        {"after the device read its context", Between::deviceRead, "/device/DEMO1234/link", "1001", "demo1001", pc, 2},
        {"after the device read its context and the store was read again", Between::readThenReloaded,
         "/device/DEMO1234/link", "1001", "demo1001", pc, 2},
        {"after the device renewed its token", Between::tokenRenewed, "/device/DEMO1234/link", "1001", "demo1001", pc,
         2},
        {"another user", Between::nothing, "/device/DEMO1234/link", "1003", "demo1003", pc, 2},
        {"another PC", Between::nothing, "/device/DEMO1234/link", "1001", "demo1001", "Other PC, 11, 16000 MB, 8 cores",
         2},
        {"another device code", Between::nothing, "/device/DEMO5678/link", "1001", "demo1001", pc, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        StandinServer::Options o;
        o.dataFile = dir.filePath("standin.json");
        // Held by pointer so that a case can destroy the server and build another on the same
        // file. It hides the fixture's server of the same name.
        auto server = std::make_unique<StandinServer>(o);
        const auto first = server->answer("POST", "/device/DEMO1234/link", {},
                                          linkBody("1001", "demo1001", tallyra::api::ApiConfig::applicationId(), pc));
        ASSERT_EQ(first.status, 200);
        const QJsonObject lost = objectOf(first);
        switch (c.between) {
        case Between::nothing:
            break;
        case Between::deviceRead:
            // One read of the device's own context counts as use. A failed assertion leaves the
            // whole test, so the cases after it do not run.
            ASSERT_EQ(
                server->answer("GET", "/device", "Bearer " + lost.value("token").toString().toLatin1(), {}).status,
                200);
            break;
        case Between::tokenRenewed:
            // Renewal counts as use as well, even though no device route was opened with the
            // token.
            ASSERT_EQ(
                server->answer("POST", "/device/token", {}, renewalBody(lost.value("refreshToken").toString())).status,
                200);
            break;
        case Between::storeReloaded:
            // The old server goes first; only then is the file read by the new one.
            server.reset();
            server = std::make_unique<StandinServer>(o);
            break;
        case Between::readThenReloaded:
            // Here the use has to reach the file too: a server that forgot it on reloading would
            // take the device over and hold 1 instead of 2.
            ASSERT_EQ(
                server->answer("GET", "/device", "Bearer " + lost.value("token").toString().toLatin1(), {}).status,
                200);
            server.reset();
            server = std::make_unique<StandinServer>(o);
            break;
        }
        const auto again = server->answer(
            "POST", c.path, {},
            linkBody(c.userCode, c.password, tallyra::api::ApiConfig::applicationId(), c.systemInformation));
        ASSERT_EQ(again.status, 200) << again.body.constData();
        const QJsonObject linked = objectOf(again);
        EXPECT_EQ(server->store().devices.size(), c.devices);
        // The device of the second answer is the PC's: its token opens the device routes.
        const auto context =
            server->answer("GET", "/device", "Bearer " + linked.value("token").toString().toLatin1(), {});
        ASSERT_EQ(context.status, 200);
        // The last device in the list is the right one in both outcomes: the newly added one, or
        // the only one.
        EXPECT_EQ(objectOf(context).value("deviceUid").toString(), server->store().devices.last().deviceUid);
        // After a takeover two holders could otherwise act as the same device, so both the old
        // refresh token and the old token have to be refused.
        if (c.devices == 1) {
            // The credentials of the lost answer are void.
            EXPECT_EQ(
                server->answer("POST", "/device/token", {}, renewalBody(lost.value("refreshToken").toString())).status,
                401);
            EXPECT_EQ(
                server->answer("GET", "/device", "Bearer " + lost.value("token").toString().toLatin1(), {}).status,
                401);
        }
    }
}
