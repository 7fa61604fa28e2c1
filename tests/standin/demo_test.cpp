#include <gtest/gtest.h>

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

// The last argument turns parse exceptions off: a body that is not JSON gives a discarded value,
// and the test fails where it reads that value.
Json demoJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// The three values go in with one arg() call, so a %2 inside a value is not filled in again. They
// are not escaped for JSON, so they must hold no quote or backslash.
QByteArray linkBody(const QString& userCode, const QString& secret)
{
    return QStringLiteral(R"({"appId":"%1","userCode":"%2","password":"%3","systemInformation":"Test PC"})")
        .arg(tallyra::api::ApiConfig::applicationId(), userCode, secret)
        .toUtf8();
}

} // namespace

TEST(StandinDemo, DeviceCodesAreOnesTheOnboardingFieldTakes)
{
    const StandinStore demo = StandinStore::demo();
    // The onboarding field takes eight letters or digits and writes them in capitals.
    const QRegularExpression typeable(QStringLiteral("^[A-Z0-9]{8}$"));
    // Counts the codes that met the pattern, so that the check at the end fails if the list is
    // empty or holds little more than the hyphenated code.
    int typeableCodes = 0;
    for (const StandinDeviceCode& c : demo.deviceCodes) {
        SCOPED_TRACE(c.code.toStdString());
        // A code without a till links a back-office PC of the store.
        if (c.tillUid.isEmpty()) {
            EXPECT_NE(demo.shop(c.storeUid), nullptr);
        } else {
            // Stops the test here when the till is unknown, because the next line dereferences it.
            // The store of the code and the store of its till must then agree.
            ASSERT_NE(demo.till(c.tillUid), nullptr);
            EXPECT_EQ(demo.till(c.tillUid)->storeUid, c.storeUid);
        }
        // The older code of the API tests stays; every other one can be typed.
        if (c.code != u"DEMO-1234") {
            EXPECT_TRUE(typeable.match(c.code).hasMatch());
            ++typeableCodes;
        }
    }
    EXPECT_GE(typeableCodes, 3);
}

TEST(StandinDemo, UsersSignInWithPasswordOrDigitPin)
{
    StandinServer server;
    // A copy: each sign-in books the user's last sign-in in the server's store.
    const StandinStore demo = server.store();
    // Five users for the five seeds below. A user added to the demo without a seed fails here or
    // at the seeds.contains() check.
    ASSERT_EQ(demo.users.size(), 5);
    // One device token serves all sign-ins of this test. If the link is refused, value() gives an
    // empty token and the sign-ins below fail with their bodies printed.
    const QByteArray device = "Bearer "
        + QByteArray::fromStdString(demoJson(server.answer("POST", "/device/DEMO1234/link", {},
                                                           linkBody("1001", "demo1001")))
                                        .value("token", ""));
    // The documented demo seed (users.json); the store keeps only their hashes.
    const QHash<QString, QStringList> seeds{{"1001", {"demo1001", "1234"}},
                                            {"1002", {"demo1002", "2345"}},
                                            {"1003", {"demo1003", "3456"}},
                                            {"1004", {"demo1004", "4567"}},
                                            {"9001", {"support9001", "9001"}}};
    for (const StandinUser& u : demo.users) {
        SCOPED_TRACE(u.userCode.toStdString());
        ASSERT_TRUE(seeds.contains(u.userCode));
        EXPECT_FALSE(u.pinHash.isEmpty());
        // Password and PIN travel in the same "password" field, so 1001 must get in with
        // "demo1001" and with "1234".
        for (const QString& secret : seeds.value(u.userCode)) {
            EXPECT_FALSE(u.passwordHash.contains(secret));
            const Answer a =
                server.answer("POST", "/account", device,
                              QStringLiteral(R"({"userCode":"%1","password":"%2"})").arg(u.userCode, secret).toUtf8());
            EXPECT_EQ(a.status, 200) << a.body.constData();
            // A 200 alone could be for someone else; the answer has to name the user who was asked
            // for.
            EXPECT_EQ(demoJson(a)["tenantUser"]["userCode"], u.userCode.toStdString());
        }
    }
}

TEST(StandinDemo, APcOfAStoreSeesTheUsersOfThatStore)
{
    StandinServer server;
    // Emma (1003) links with her PIN here, while the test above links with a password: the link
    // takes either.
    const QByteArray bergen =
        "Bearer "
        + QByteArray::fromStdString(
            demoJson(server.answer("POST", "/device/BERGEN01/link", {}, linkBody("1003", "3456"))).value("token", ""));
    const Json info = demoJson(server.answer("GET", "/device", bergen, {}));
    EXPECT_EQ(info["storeInfo"]["storeUid"], "store-demo-2");
    EXPECT_EQ(info["tillInfo"]["tillUid"], "till-demo-3");
    // The till must name the very device that asks, not just some device.
    EXPECT_EQ(info["tillInfo"]["device"]["deviceUid"], info["deviceUid"]);

    const Json users =
        demoJson(server.answer("GET", "/device/users?sortBy=displayName&sortDirection=DESC", bergen, {}));
    // Nora works at the workshop in Bryggen as well.
    ASSERT_EQ(users["items"].size(), 3u);
    // Descending by display name: Nora, Kari, Emma. The size is asserted first because these lines
    // index into the list.
    EXPECT_EQ(users["items"][0]["displayName"], "Nora Bakken");
    EXPECT_EQ(users["items"][1]["displayName"], "Kari Nordmann");
    EXPECT_EQ(users["items"][2]["displayName"], "Emma Svensson");
    const Json full = demoJson(server.answer("GET", "/device/users?accountType=FULL", bergen, {}));
    ASSERT_EQ(full["items"].size(), 1u);
    // The total is counted after the filter: 1, not the 3 users of the store.
    EXPECT_EQ(full["paging"]["totalCount"], 1);

    // Ola works in Storgata only.
    const Answer ola = server.answer("POST", "/account", bergen, R"({"userCode":"1002","password":"demo1002"})");
    // 1002 with "demo1002" is a valid pair, as the sign-in test shows, so the 403 is about the
    // store and not about the password.
    EXPECT_EQ(ola.status, 403);
    EXPECT_EQ(server.answer("POST", "/device/BERGEN01/link", {}, linkBody("1002", "demo1002")).status, 403);
}

TEST(StandinDemo, CustomersAndConsentsAreRowsOfTheirTables)
{
    StandinStore demo = StandinStore::demo();
    // Five with numbers 10001 to 10005, three with 1001 to 1003.
    ASSERT_EQ(demo.table("customers").size(), 8);
    QStringList numbers;
    for (const auto& [uid, row] : demo.table("customers").rows()) {
        SCOPED_TRACE(uid.toStdString());
        // A row's key and its own customerUid must be the same; a row without the field reads as
        // an empty text and fails against its key.
        EXPECT_EQ(QString::fromStdString(row.value("customerUid", "")), uid);
        numbers << QString::fromStdString(row.value("customerNumber", ""));
    }
    // Two customers sharing a number would leave 7 entries here instead of 8.
    numbers.removeDuplicates();
    EXPECT_EQ(numbers.size(), 8);
    EXPECT_EQ(demo.table("consents").size(), 2);
    EXPECT_TRUE(demo.table("consents").contains("consent-news"));
}
