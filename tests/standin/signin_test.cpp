#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// Text that does not parse to a JSON object comes back as an empty object; no error is raised
// here.
QJsonObject signinObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// A PC linked to a store, with its device token, on a clock the test moves.
class StandinSignIn : public ::testing::Test {
protected:
    // Declared before the server, whose time function reads it: members are built in this order
    // and destroyed in reverse, so the clock outlives the server.
    QDateTime clock = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
    StandinServer server{[this] {
        StandinServer::Options o;
        // Captures the fixture and not a copy of the time, so a change to clock counts from the
        // server's next reading.
        o.now = [this] { return clock; };
        return o;
    }()};

    // Returns the whole authorization value, prefix included, ready to be the third argument of
    // answer. The status is checked with EXPECT because ASSERT works only in functions that return
    // void, so after a failed link the test still goes on.
    QByteArray link(const char* code = "DEMO1234")
    {
        const QByteArray body = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "1234"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto a = server.answer("POST", QStringLiteral("/device/%1/link").arg(QLatin1String(code)), {}, body);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return "Bearer " + signinObject(a).value("token").toString().toLatin1();
    }
    // Takes the device token, not a user's: the token stands for the PC and the body names the
    // user. The answer is returned unchecked because many callers expect a refusal.
    StandinServer::Answer signIn(const QByteArray& device, const char* code, const char* pin)
    {
        return server.answer(
            "POST", "/account", device,
            QJsonDocument(QJsonObject{{"userCode", code}, {"password", pin}}).toJson(QJsonDocument::Compact));
    }
    // Asks the server again on each call, so it shows the user's current lock and last sign-in. A
    // user who is not listed gives an empty object whose fields read as undefined. isNull() is
    // false for those, so the null checks on pinLockedUntil also prove that the user is in the
    // list.
    QJsonObject deviceUser(const QByteArray& device, const QString& code)
    {
        const auto users = signinObject(server.answer("GET", "/device/users", device, {})).value("items").toArray();
        for (const auto& u : users)
            if (u.toObject().value("userCode").toString() == code)
                return u.toObject();
        return {};
    }
};

} // namespace

TEST_F(StandinSignIn, WrongPinsWaitThenLockAndASuccessResets)
{
    const QByteArray device = link();
    EXPECT_EQ(signIn(device, "1002", "1111").status, 401);
    EXPECT_EQ(signIn(device, "1002", "1111").status, 401);
    EXPECT_TRUE(deviceUser(device, "1002").value("pinLockedUntil").isNull());
    const auto third = signIn(device, "1002", "1111");
    EXPECT_EQ(third.status, 401);
    EXPECT_EQ(signinObject(third).value("code").toString(), "ErrWrongCredentials");
    // The third failure came at 10:00:00 on the test's clock, so a wait of 60 seconds ends at
    // 10:01:00.
    EXPECT_EQ(deviceUser(device, "1002").value("pinLockedUntil").toString(), "2026-01-05T10:01:00.000Z");

    // While waiting even the right PIN is refused, and the refusal counts nothing.
    const auto waiting = signIn(device, "1002", "2345");
    EXPECT_EQ(waiting.status, 401);
    EXPECT_EQ(signinObject(waiting).value("code").toString(), "ErrPinWait");

    // One second past the end of the wait takes the clock to 10:01:01, the time the next sign-in
    // leaves in lastAccessed.
    clock = clock.addSecs(61);
    EXPECT_TRUE(deviceUser(device, "1002").value("pinLockedUntil").isNull());
    EXPECT_EQ(signIn(device, "1002", "2345").status, 200);
    EXPECT_EQ(deviceUser(device, "1002").value("lastAccessed").toString(), "2026-01-05T10:01:01.000Z");

    // Six wrong PINs in a row lock the PIN.
    for (int i = 0; i < 6; ++i) {
        // A step of 61 seconds outlasts the one-minute wait, so each try is judged as a wrong PIN.
        // Without it, tries made during the wait would be refused uncounted and six of them would
        // not reach the lock. The 401 alone cannot tell the two refusals apart, which is why
        // pinLocked is read after the loop.
        clock = clock.addSecs(61);
        EXPECT_EQ(signIn(device, "1002", "1111").status, 401);
    }
    EXPECT_TRUE(deviceUser(device, "1002").value("pinLocked").toBool());
    EXPECT_EQ(signinObject(signIn(device, "1002", "2345")).value("code").toString(), "ErrPinLocked");
    // Other users are not touched.
    EXPECT_FALSE(deviceUser(device, "1001").value("pinLocked").toBool());
}

TEST_F(StandinSignIn, DeviceUsersCarryTheirOwnLastSignIn)
{
    const QByteArray device = link();
    // User 1001 did the linking and these two have not signed in here, so the times are the ones
    // the server starts with.
    EXPECT_EQ(deviceUser(device, "1002").value("lastAccessed").toString(), "2025-12-30T12:40:00.000Z");
    EXPECT_EQ(deviceUser(device, "1003").value("lastAccessed").toString(), "2026-01-01T00:00:00.000Z");
    const auto support = signinObject(server.answer("GET", "/device/users?accountType=SUPPORT", device, {}));
    // ASSERT ends the test before [0] is read from an empty list.
    ASSERT_EQ(support.value("items").toArray().size(), 1);
    EXPECT_EQ(support.value("items").toArray()[0].toObject().value("userCode").toString(), "9001");
    // Repeating accountType widens the filter: users of either type are returned.
    const auto staff =
        signinObject(server.answer("GET", "/device/users?accountType=FULL&accountType=REGULAR", device, {}));
    EXPECT_EQ(staff.value("items").toArray().size(), 4);
}

TEST_F(StandinSignIn, TheAccountAnswersTheSignedInUserWithItsLock)
{
    const QByteArray device = link();
    // The sign-in comes before the wrong PINs, because during the wait they cause the right PIN is
    // refused too and would give no access token.
    const auto ok = signIn(device, "1001", "1234");
    ASSERT_EQ(ok.status, 200);
    const QByteArray user = "Bearer " + signinObject(ok).value("accessToken").toString().toLatin1();
    // Three failures start the wait but do not lock the PIN, so the record shows pinLocked as
    // false beside an end time. The access token issued earlier keeps working meanwhile.
    for (int i = 0; i < 3; ++i)
        signIn(device, "1001", "0000");
    const auto account = server.answer("GET", "/tenants/tenant-demo/account", user, {});
    ASSERT_EQ(account.status, 200) << account.body.constData();
    const QJsonObject record = signinObject(account);
    EXPECT_EQ(record.value("tenantUserUid").toString(), "user-demo-1");
    EXPECT_FALSE(record.value("pinLocked").toBool());
    EXPECT_EQ(record.value("pinLockedUntil").toString(), "2026-01-05T10:01:00.000Z");
    // A linked device is not a signed-in user: its token is refused where the access token got
    // 200.
    EXPECT_EQ(server.answer("GET", "/tenants/tenant-demo/account", device, {}).status, 401);
}

TEST_F(StandinSignIn, TheTouchCodeLinksATouchModeDeviceWithItsOwnTill)
{
    // The link code decides the device's till and its settings, both read back below.
    const QByteArray device = link("TOUCH001");
    const QJsonObject info = signinObject(server.answer("GET", "/device", device, {}));
    EXPECT_EQ(info.value("tillInfo").toObject().value("tillUid").toString(), "till-demo-5");
    const QJsonArray settings = info.value("settings").toArray();
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings[0].toObject().value("key").toString(), "TOUCH_MODE");
    EXPECT_EQ(settings[0].toObject().value("value").toString(), "ALWAYS");
    EXPECT_TRUE(
        info.value("tenantInfo").toObject().value("appSettings").toObject().value("requirePinCodeForSale").toBool());
    EXPECT_FALSE(
        info.value("tenantInfo").toObject().value("appSettings").toObject().value("requirePinCodeForCredit").toBool());
}

// A new PIN of ASCII digits signs in on the pad and at the keyboard; any other text only at the
// keyboard. Either way the data file loads again at the next start.
TEST_F(StandinSignIn, AChangedPinSignsInAndTheDataFileLoadsAgain)
{
    // onThePad says whether the saved user should hold a pinHash besides the passwordHash.
    struct Case {
        const char* pin;
        bool onThePad;
    };
    // The last PIN is in full-width digits, which are digits in Unicode but not ASCII 0 to 9, so
    // it belongs with the keyboard-only texts.
    const Case cases[] = {{"4321", true}, {"abcd", false}, {"１２３４", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        // Each case gets its own directory, so none starts from the data that the case before it
        // saved.
        QTemporaryDir dir;
        StandinServer::Options o;
        o.now = [this] { return clock; };
        o.dataFile = dir.filePath("standin.json");
        QByteArray deviceToken;
        {
            // The inner block ends this server's life before the second one starts, so the second
            // can know the link and the new PIN only from the data file.
            StandinServer first(o);
            const auto linked =
                first.answer("POST", "/device/DEMO1234/link", {},
                             QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                       {"userCode", "1001"},
                                                       {"password", "1234"},
                                                       {"systemInformation", "Test PC"}})
                                 .toJson(QJsonDocument::Compact));
            ASSERT_EQ(linked.status, 200);
            deviceToken = "Bearer " + signinObject(linked).value("token").toString().toLatin1();
            const auto ok = first.answer("POST", "/account", deviceToken, R"({"userCode":"1001","password":"1234"})");
            ASSERT_EQ(ok.status, 200);
            const QByteArray user = "Bearer " + signinObject(ok).value("accessToken").toString().toLatin1();
            const auto changed =
                first.answer("PUT", "/tenants/tenant-demo/account", user,
                             QJsonDocument(QJsonObject{{"password", QString::fromUtf8(c.pin)}}).toJson());
            ASSERT_EQ(changed.status, 200) << changed.body.constData();
        }
        std::unique_ptr<StandinServer> second;
        // The pointer is declared outside because ASSERT_NO_THROW runs its statement in a block of
        // its own, and the server has to live on after it.
        ASSERT_NO_THROW(second = std::make_unique<StandinServer>(o));
        const QByteArray body =
            QJsonDocument(QJsonObject{{"userCode", "1001"}, {"password", QString::fromUtf8(c.pin)}}).toJson();
        // The token was issued by the first server, so a 200 shows that the link was saved as well
        // as the PIN.
        EXPECT_EQ(second->answer("POST", "/account", deviceToken, body).status, 200);
        EXPECT_EQ(second->answer("POST", "/account", deviceToken, R"({"userCode":"1001","password":"1234"})").status,
                  401);
        const QJsonObject saved = QJsonDocument::fromJson([&] {
                                      QFile f(o.dataFile);
                                      f.open(QIODevice::ReadOnly);
                                      return f.readAll();
                                  }())
                                      .object();
        const QJsonArray users = saved.value("store").toObject().value("users").toArray();
        // The file keeps the new PIN only as hashes: a pad PIN's too, none for another.
        for (const auto& u : users) {
            if (u.toObject().value("userCode").toString() == "1001") {
                EXPECT_FALSE(u.toObject().contains("pin"));
                EXPECT_FALSE(u.toObject().contains("password"));
                // A missing pinHash and an empty one both read as an empty string. For 4321 there
                // must be a hash; for abcd and the full-width digits there must be none.
                EXPECT_EQ(u.toObject().value("pinHash").toString().isEmpty(), !c.onThePad);
                EXPECT_TRUE(u.toObject().value("passwordHash").toString().startsWith("pbkdf2-sha256$"));
                // toJson writes UTF-8, so the full-width digits would be found too if the record
                // held them as text.
                EXPECT_FALSE(QJsonDocument(u.toObject()).toJson().contains(QByteArray(c.pin)));
            }
        }
    }
}
