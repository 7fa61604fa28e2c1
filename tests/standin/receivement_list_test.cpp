#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "standin/store.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_config.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;

namespace standin_receivement_list_test {

// A body that is not valid JSON gives an empty object here, so later lookups yield empty strings
// and zeros, and the comparison on those values fails rather than the parse.
QJsonObject listObjectOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }
QByteArray listCompact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

const QString kStore = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");

// Kari at Storgata with four receivements: three of purchase order po-a (a confirmation and two
// receipts, one of them without the helmet) and one receipt of po-b.
class StandinReceivementList : public ::testing::Test {
protected:
    // Two tokens are involved: linking gives a device token, which authorises the login, and the
    // login gives the access token used from then on. The ASSERTs stop at the first refused step
    // and print the body, so a failed link does not show up as a string of list errors.
    void SetUp() override
    {
        const QJsonObject link{{"appId", tallyra::api::ApiConfig::applicationId()},
                               {"userCode", "1001"},
                               {"password", "demo1001"},
                               {"systemInformation", "Test PC"}};
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, listCompact(link));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + listObjectOf(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + listObjectOf(login.body).value("accessToken").toString().toLatin1();
        // The creation times deliberately disagree with the uid order: rc-3 is from 2 May and rc-2
        // from 3 May. A list sorted by uid, or left in insertion order, would therefore give a
        // different answer from one sorted by createdAt.
        put("rc-1", "po-a", "CONFIRMED", "2025-05-01T08:00:00.000000Z", true);
        put("rc-2", "po-a", "RECEIVED", "2025-05-03T08:00:00.000000Z", true);
        put("rc-3", "po-a", "RECEIVED", "2025-05-02T08:00:00.000000Z", false);
        put("rc-4", "po-b", "RECEIVED", "2025-05-04T08:00:00.000000Z", true);
    }

    // Starts from a complete wire fixture and overwrites the fields the list filters or sorts on.
    // The row keeps the shape of a real receivement without spelling it all out.
    void put(const char* uid, const char* order, const char* status, const char* createdAt, bool withHelmet)
    {
        Json r = tallyra::test::loadWireFixture("receiving", "confirmed_receivement.json");
        r["receivementUid"] = uid;
        r["status"] = status;
        r["createdAt"] = createdAt;
        r["storeUid"] = "store-demo-1";
        r["purchaseOrderUid"] = order;
        // The kept lines are collected in a new array and swapped in afterwards, because erasing
        // from the array while looping over it would invalidate the loop.
        Json items = Json::array();
        for (const Json& line : r["items"])
            if (withHelmet || line["product"]["productUid"] != "prod-helmet")
                items.push_back(line);
        r["items"] = items;
        server.store().table(QStringLiteral("receivements")).put(QString::fromLatin1(uid), r);
    }

    // The uids listed and the total count.
    std::pair<QStringList, int> list(const QString& query, int status = 200)
    {
        // The query is appended as it stands, so callers must pass it already encoded and can
        // repeat a key such as status.
        const auto a = server.answer("GET", kStore + "/receivements?" + query, access, {});
        // EXPECT is used because an ASSERT cannot return from a function with a return value.
        // After an unexpected status the function still returns what it could read.
        EXPECT_EQ(a.status, status) << query.toStdString() << ": " << a.body.constData();
        const QJsonObject o = listObjectOf(a.body);
        QStringList uids;
        for (const auto& v : o.value("items").toArray())
            uids << v.toObject().value("receivementUid").toString();
        return {uids, o.value("paging").toObject().value("totalCount").toInt()};
    }

    StandinServer server;
    QByteArray access;
};

TEST_F(StandinReceivementList, ListsByOrderProductAndRepeatedStatusSortedByCreationEitherWay)
{
    struct Case {
        const char* query;
        QStringList uids;
    };
    // The third case shows the filters working together: of po-a's three rows, rc-1 drops out as
    // CONFIRMED and rc-3 for lacking the helmet, leaving rc-2. In the fourth, a repeated status
    // widens the match to either value. The fifth leaves out the order, so rc-4 of po-b joins in.
    // The last matches nothing and is still a 200 with an empty list.
    const Case cases[] = {
        {"receivementPurchaseOrderUid=po-a&sortBy=createdAt&sortDirection=ASC", {"rc-1", "rc-3", "rc-2"}},
        {"receivementPurchaseOrderUid=po-a&sortBy=createdAt&sortDirection=DESC", {"rc-2", "rc-3", "rc-1"}},
        {"receivementPurchaseOrderUid=po-a&receivementProductUid=prod-helmet&status=RECEIVED&sortBy=createdAt&"
         "sortDirection=DESC",
         {"rc-2"}},
        {"receivementPurchaseOrderUid=po-a&status=RECEIVED&status=CONFIRMED&sortBy=createdAt&sortDirection=ASC",
         {"rc-1", "rc-3", "rc-2"}},
        {"receivementProductUid=prod-helmet&status=RECEIVED&sortBy=createdAt&sortDirection=DESC", {"rc-4", "rc-2"}},
        {"receivementProductUid=prod-none", {}},
    };
    for (const Case& c : cases) {
        const auto [uids, total] = list(QString::fromLatin1(c.query));
        EXPECT_EQ(uids, c.uids) << c.query;
        // The total can be compared with the listed uids because every case here fits on one page;
        // the paging test covers the two differing.
        EXPECT_EQ(total, c.uids.size()) << c.query;
    }
    // An unsupported sort field is refused with 400 instead of being ignored.
    list(QStringLiteral("sortBy=name"), 400);
}

TEST_F(StandinReceivementList, PagesThirtyAtATimeWithTheTotalCount)
{
    // Thirty-one rows are one more than a page holds. The numbers are padded to two digits, so i =
    // 5 gives rc-p05 at 08:05 and the timestamps stay well formed. Order po-c keeps these rows
    // apart from the four of SetUp.
    for (int i = 0; i < 31; ++i)
        put(qPrintable(QStringLiteral("rc-p%1").arg(i, 2, 10, QLatin1Char('0'))), "po-c", "RECEIVED",
            qPrintable(QStringLiteral("2025-06-01T08:%1:00.000000Z").arg(i, 2, 10, QLatin1Char('0'))), true);
    const auto [first, total] =
        list(QStringLiteral("receivementPurchaseOrderUid=po-c&sortBy=createdAt&sortDirection=DESC"));
    EXPECT_EQ(first.size(), 30);
    EXPECT_EQ(total, 31);
    EXPECT_EQ(first.first(), "rc-p30");
    // Pages count from 1. Newest first, page one runs from rc-p30 down to rc-p01, which leaves
    // rc-p00 alone on page two, while the total stays 31 on both.
    const auto [second, again] =
        list(QStringLiteral("receivementPurchaseOrderUid=po-c&sortBy=createdAt&sortDirection=DESC&pageNumber=2"));
    EXPECT_EQ(second, QStringList{"rc-p00"});
    EXPECT_EQ(again, 31);
}

TEST_F(StandinReceivementList, ReadsAWarehouseOfTheStoreAndNotAnotherStoresOne)
{
    const auto own = server.answer("GET", kStore + "/warehouses/warehouse-demo-1", access, {});
    ASSERT_EQ(own.status, 200) << own.body.constData();
    EXPECT_EQ(listObjectOf(own.body).value("name").toString(), "Storgata Lager");
    // The other warehouse gets the same 404 as one that does not exist, so the answer does not
    // tell the two apart.
    EXPECT_EQ(server.answer("GET", kStore + "/warehouses/warehouse-demo-2", access, {}).status, 404);
    EXPECT_EQ(server.answer("GET", kStore + "/warehouses/warehouse-none", access, {}).status, 404);
}

} // namespace standin_receivement_list_test
