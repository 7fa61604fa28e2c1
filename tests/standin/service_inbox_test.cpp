#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/areas/service_inbox.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace standin_service_inbox_tests {

// Parsing runs without exceptions: a body that is not JSON becomes a discarded value instead of a
// throw.
Json inboxJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

class StandinServiceInbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before linking, so tokens and calls share one time and the timestamps expected below
        // are exact.
        server.setClock(QDateTime(QDate(2026, 12, 29), QTime(8, 0), Qt::UTC));
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + QByteArray::fromStdString(inboxJson(linked).value("token", ""));
        kari = signIn("1001", "demo1001");
    }
    QByteArray signIn(const char* code, const char* password)
    {
        const auto login =
            server.answer("POST", "/account", device,
                          QByteArray(R"({"userCode":")") + code + R"(","password":")" + password + R"("})");
        // EXPECT and not ASSERT, because a fatal assertion returns void and cannot stand in a
        // function with a result.
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + QByteArray::fromStdString(inboxJson(login).value("accessToken", ""));
    }
    Answer call(const QByteArray& method, const QString& path, const QByteArray& as)
    {
        return server.answer(method, "/tenants/tenant-demo/serviceorders/usernotifications" + path, as, {});
    }
    qint64 unread(const QByteArray& as)
    {
        // No real count is -1, so an answer without a count fails the comparison instead of
        // passing as zero.
        return inboxJson(call("GET", "/unreadcount", as)).value("count", qint64(-1));
    }

    StandinServer server;
    QByteArray device;
    QByteArray kari;
};

TEST_F(StandinServiceInbox, PagesOfTwentyNewestFirstWithTheTotal)
{
    const Json first = inboxJson(call("GET", "?unreadOnly=false&pageNumber=1&pageSize=20", kari));
    ASSERT_EQ(first["items"].size(), 20u);
    EXPECT_EQ(first["paging"]["totalCount"], 45);
    EXPECT_EQ(first["items"][0]["serviceUserNotificationUid"], "inbox-demo-01");
    EXPECT_FALSE(first["items"][0].contains("tenantUserUid")) << "the line as the backend answers it";
    // Times are compared as text, which follows time order while they share one fixed-width UTC
    // form such as 2026-12-29T08:00:00.000Z. Equal times are allowed.
    for (std::size_t i = 1; i < first["items"].size(); ++i)
        EXPECT_GE(first["items"][i - 1]["createdAt"].get<std::string>(),
                  first["items"][i]["createdAt"].get<std::string>());
    // 45 lines in pages of 20 leave 45 - 40 = 5 for the third page.
    const Json third = inboxJson(call("GET", "?pageNumber=3&pageSize=20", kari));
    EXPECT_EQ(third["items"].size(), 5u);
    const Json unreadOnly = inboxJson(call("GET", "?unreadOnly=true&pageSize=50", kari));
    EXPECT_EQ(unreadOnly["items"].size(), 14u);
    EXPECT_EQ(unread(kari), 14);
    // Every type, a shipment line and a line without a case.
    std::set<std::string> types;
    bool shipment = false;
    bool noCase = false;
    // No page size is sent, so three pages reach all 45 lines only while the default is at least
    // 15.
    for (int number = 1; number <= 3; ++number) {
        const Json page = inboxJson(call("GET", QStringLiteral("?pageNumber=%1").arg(number), kari));
        for (const Json& line : page["items"]) {
            types.insert(line["type"].get<std::string>());
            shipment = shipment || !line["serviceShipmentUid"].get<std::string>().empty();
            // A shipment line without a case does not count here; a line of another type has to
            // supply it.
            noCase =
                noCase || (line["serviceOrderUid"].get<std::string>().empty() && line["type"] != "SHIPMENT_INCOMING");
        }
    }
    EXPECT_EQ(types.size(), 12u);
    EXPECT_TRUE(shipment);
    EXPECT_TRUE(noCase);
}

TEST_F(StandinServiceInbox, MarksReadAndUnreadAnswerTheLineAndCount)
{
    const Answer read = call("POST", "/inbox-demo-01/read", kari);
    ASSERT_EQ(read.status, 200) << read.body.constData();
    EXPECT_EQ(inboxJson(read)["readAt"], "2026-12-29T08:00:00.000Z");
    EXPECT_EQ(unread(kari), 13);
    // Read again: the first time stays.
    server.setClock(QDateTime(QDate(2026, 12, 29), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(inboxJson(call("POST", "/inbox-demo-01/read", kari))["readAt"], "2026-12-29T08:00:00.000Z");
    const Answer back = call("POST", "/inbox-demo-01/unread", kari);
    const Json unreadLine = inboxJson(back);
    // A missing readAt and a null one both mean unread. contains() comes first because a const
    // lookup needs the key to exist.
    EXPECT_TRUE(!unreadLine.contains("readAt") || unreadLine["readAt"].is_null()) << unreadLine.dump();
    EXPECT_EQ(unread(kari), 14);
    EXPECT_EQ(call("POST", "/no-such-line/read", kari).status, 404);
}

TEST_F(StandinServiceInbox, MarkAllReadsOnlyTheUsersOwnLines)
{
    const QByteArray ola = signIn("1002", "demo1002");
    // Taken before the other user's calls, so the same 2 at the end shows that neither call
    // touched these lines.
    EXPECT_EQ(unread(ola), 2);
    EXPECT_EQ(call("POST", "/inbox-demo-ola-1/read", kari).status, 404) << "another user's line";
    EXPECT_EQ(call("POST", "/readall", kari).status, 200);
    EXPECT_EQ(unread(kari), 0);
    EXPECT_EQ(unread(ola), 2);
}

TEST_F(StandinServiceInbox, AUserWithoutTheServicePermissionIsRefused)
{
    const QByteArray emma = signIn("1003", "demo1003");
    // The sign-in itself succeeded, so the 403 concerns the inbox and not the login.
    EXPECT_EQ(call("GET", "/unreadcount", emma).status, 403);
    EXPECT_EQ(call("GET", "?pageNumber=1", emma).status, 403);
    EXPECT_EQ(call("POST", "/readall", emma).status, 403);
}

TEST_F(StandinServiceInbox, TheControlChannelAddsANotificationMadeNow)
{
    // This path takes no token; the user is named in the path instead.
    const Answer added =
        server.answer("POST", "/_standin/users/user-demo-1/service-notifications", {},
                      R"({"type": "NOTE", "title": "Ring Ingrid", "serviceOrderUid": "service-workspace-4002"})");
    ASSERT_EQ(added.status, 201) << added.body.constData();
    const Json line = inboxJson(added);
    EXPECT_FALSE(line["serviceUserNotificationUid"].get<std::string>().empty());
    EXPECT_EQ(line["createdAt"], "2026-12-29T08:00:00.000Z");
    // The 14 from the start plus the new line, which therefore arrives unread.
    EXPECT_EQ(unread(kari), 15);
    EXPECT_EQ(inboxJson(call("GET", "?pageNumber=1", kari))["items"][0]["title"], "Ring Ingrid");
    EXPECT_EQ(
        server.answer("POST", "/_standin/users/user-nobody/service-notifications", {}, R"({"title": "x"})").status,
        404);
    // The user exists here, so the 400 comes from the title being a number and not a string.
    EXPECT_EQ(
        server
            .answer("POST", "/_standin/users/user-demo-1/service-notifications", {}, R"({"type": "NOTE", "title": 7})")
            .status,
        400);
}

} // namespace standin_service_inbox_tests
