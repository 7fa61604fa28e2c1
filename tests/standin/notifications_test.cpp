/*
 * Tests the message log's search: its filters, order, paging and seeded contents. The fixture
 * links a PC and signs in, and call() sends requests under the tenant with the resulting token.
 * found() runs a search, checks the answer against its schema and reduces it to the uids in order
 * plus the total, which is what the filter and paging tests compare. The server is called
 * directly, without a socket.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject notificationAnswerObject(const StandinServer::Answer& a)
{
    return QJsonDocument::fromJson(a.body).object();
}

// A PC linked to Kasse 1 of Storgata with Kari signed in; the message log as seeded.
class StandinNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // The device token from linking authorises the sign-in, and the access token from the
        // sign-in authorises the searches, so the two calls cannot change places.
        const QByteArray device = "Bearer " + notificationAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + notificationAnswerObject(login).value("accessToken").toString().toLatin1();
    }

    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    // The uids found, in the order answered, and the total.
    std::pair<QStringList, int> found(const QByteArray& body, const QString& query = QStringLiteral("?pageNumber=1"))
    {
        const auto a = call("POST", "/notifications/search" + query, body);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        // checkedBody() reports a mismatch by throwing. Catching it here records a failure with
        // the reason and lets the remaining cases run.
        try {
            (void)tallyra::standin::checkedBody(a.body, "NotificationListResponse");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        const QJsonObject page = notificationAnswerObject(a);
        QStringList uids;
        for (const auto& v : page.value("items").toArray())
            uids << v.toObject().value("notificationUid").toString();
        // The list holds one page while the total counts the matches on all pages, so the two
        // differ once a search fills more than a page.
        return {uids, page.value("paging").toObject().value("totalCount").toInt()};
    }

    // gtest makes a new fixture for each test, so messages sent in one test do not turn up in the
    // log of another.
    StandinServer server;
    QByteArray access;
};

TEST_F(StandinNotifications, FiltersTheLogNewestFirst)
{
    struct LogCase {
        const char* name;
        QByteArray body;
        QStringList uids;
    };
    const QString org = QStringLiteral(R"("organizationUid":"organization-demo")");
    // The added text must bring its own leading comma, since it follows the organisation directly:
    // ,"query":"LARS" gives an object of two fields, and an empty text leaves the organisation
    // alone.
    const auto with = [&](const char* more) {
        return QStringLiteral("{%1%2}").arg(org, QString::fromUtf8(more)).toUtf8();
    };
    // The uids stand in the order expected, not just as a set. The organisation's five come as 3,
    // 2, 1, 4, 5, so the numbers in the names do not tell the age, and a filter must keep that
    // order among those it leaves.
    const LogCase logCases[] = {
        {"organisation",
         with(""),
         {"notification-demo-3", "notification-demo-2", "notification-demo-1", "notification-demo-4",
          "notification-demo-5"}},
        {"store", with(R"(,"storeUid":"store-demo-2")"), {"notification-demo-4"}},
        {"sms", with(R"(,"messageType":"SMS")"), {"notification-demo-3", "notification-demo-2"}},
        {"customer", with(R"(,"customerUid":"cust-demo-1")"), {"notification-demo-3", "notification-demo-1"}},
        {"order", with(R"(,"orderUid":"search-order-70001","messageType":"EMAIL")"), {"notification-demo-1"}},
        {"purchase order", with(R"(,"purchaseOrderUid":"purchase-order-demo-1")"), {"notification-demo-5"}},
        {"period",
         with(R"(,"fromDateTime":"2026-03-10T00:00:00.000Z","toDateTime":"2026-03-11T23:59:59.999Z")"),
         {"notification-demo-2", "notification-demo-1"}},
        {"message ignoring case", with(R"(,"query":"LARS")"), {"notification-demo-2"}},
        {"recipient ignoring case", with(R"(,"query":"INGRID.solberg")"), {"notification-demo-1"}},
        {"phone number", with(R"(,"query":"4741234567")"), {"notification-demo-2"}},
        {"message text", with(R"(,"query":"klar for HENTING")"), {"notification-demo-1"}},
        {"other organisation", R"({"organizationUid":"organization-outlet"})", {"notification-demo-6"}},
    };
    for (const LogCase& c : logCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.body).first, c.uids);
    }
    // A search that names no organisation is refused, not answered with the whole log.
    EXPECT_EQ(call("POST", "/notifications/search", "{}").status, 400);
}

TEST_F(StandinNotifications, ASentMessageIsSearchableAndPagesHoldThirty)
{
    // Thirty-one is one more than a page holds, the least that gives a second page. The arg() call
    // fills both places marked %1, so the last message is "Melding 1030" to +4790001030.
    for (int i = 0; i < 31; ++i) {
        const QByteArray body = QStringLiteral(R"({"messageType":"SMS","recipient":"+479000%1","message":"Melding %1",)"
                                               R"("customerUid":"cust-demo-5"})")
                                    .arg(1000 + i)
                                    .toUtf8();
        ASSERT_EQ(call("POST", "/stores/store-demo-1/notifications", body).status, 200);
    }
    // The totals of 31 also rely on the seeds having no message for this customer; a seeded one
    // would raise them.
    const QByteArray customer = R"({"organizationUid":"organization-demo","customerUid":"cust-demo-5"})";
    const auto [first, total] = found(customer, "?pageNumber=1&sortBy=createdAt&sortDirection=DESC");
    EXPECT_EQ(first.size(), 30);
    EXPECT_EQ(total, 31);
    // The sort must be the same for both pages, or a message could show up twice or be missed.
    const auto [second, again] = found(customer, "?pageNumber=2&sortBy=createdAt&sortDirection=DESC");
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(again, 31);
    // The number 1030 is in the last message alone, and the small m again shows that case is
    // ignored.
    EXPECT_EQ(found(R"({"organizationUid":"organization-demo","query":"melding 1030"})").first.size(), 1);
}

TEST_F(StandinNotifications, TheSeedsHoldAnHtmlEmailAFailedSmsAndAnUncertainOne)
{
    const auto a =
        call("POST", "/notifications/search", R"({"organizationUid":"organization-demo","storeUid":"store-demo-1"})");
    // Keyed by uid, so the checks do not depend on the order of the answer. A missing seed gives
    // an empty object, which fails the checks below.
    QHash<QString, QJsonObject> byUid;
    for (const auto& v : notificationAnswerObject(a).value("items").toArray())
        byUid.insert(v.toObject().value("notificationUid").toString(), v.toObject());
    EXPECT_TRUE(byUid.value("notification-demo-1").value("message").toString().contains("<p>"));
    EXPECT_EQ(byUid.value("notification-demo-2").value("state").toString(), "FAILED");
    EXPECT_FALSE(byUid.value("notification-demo-2").value("errorText").toString().isEmpty());
    EXPECT_EQ(byUid.value("notification-demo-3").value("state").toString(), "IN_PROGRESS");
    // Trimmed first, so an error text of nothing but spaces does not pass as a reason.
    EXPECT_FALSE(byUid.value("notification-demo-3").value("errorText").toString().trimmed().isEmpty());
}

} // namespace
