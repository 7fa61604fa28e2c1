#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_stock_logs_test {

QJsonObject logsObjectOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }
QByteArray logsCompact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

const QString kLogStore = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");

// Kari signed in at Storgata; the helmet's stock in Storgata Lager is counted, then some of it
// moved to the back room.
class StandinStockLogs : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-built stock.
    void SetUp() override
    {
        const QJsonObject link{{"appId", tallyra::api::ApiConfig::applicationId()},
                               {"userCode", "1001"},
                               {"password", "demo1001"},
                               {"systemInformation", "Test PC"}};
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, logsCompact(link));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + logsObjectOf(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + logsObjectOf(login.body).value("accessToken").toString().toLatin1();
        // The count comes first because the move takes from it: 1200 - 200 leaves 1000 here and
        // puts 200 in the other warehouse. The move is logged in both warehouses, so this one ends
        // with two entries and the other with one.
        const auto counted = call("PUT", kLogStore + "/warehouses/warehouse-demo-1/stock/product-demo-1",
                                  R"({"quantity": 1200, "reason": "Telling", "serialnumbers": []})");
        ASSERT_EQ(counted.status, 200) << counted.body.constData();
        const auto moved = call("POST", kLogStore + "/warehouses/warehouse-demo-1/stock/product-demo-1/move",
                                R"({"quantity": 200, "serialnumbers": [], "warehouseUid": "warehouse-demo-3"})");
        ASSERT_EQ(moved.status, 200) << moved.body.constData();
    }
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, path, access, body);
    }
    // The query string carries sorting and paging, the body carries the filter. Failures are
    // recorded without stopping the caller, which gets the parsed body either way.
    QJsonObject search(const QString& query, const QJsonObject& body, const char* schema)
    {
        const auto a = call("POST", kLogStore + "/warehouses/logs/search" + query, logsCompact(body));
        EXPECT_EQ(a.status, 200) << a.body.constData();
        // checkedBody throws on a body it does not accept. Catching that turns it into a failure
        // that names the schema, and the checks after it still run.
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return logsObjectOf(a.body);
    }
    // SetUp's movements carry the current time, so the period is built around today's date in UTC.
    // On 10 March it runs from 9 March 00:00:00 to 11 March 23:59:59, which leaves room for a run
    // across midnight and for a tenant clock ahead of UTC. An empty types list leaves the type
    // open.
    static QJsonObject today(QJsonArray warehouses, QJsonArray types = {})
    {
        const QDate d = QDateTime::currentDateTimeUtc().date();
        return {{"fromDateTime", d.addDays(-1).toString(Qt::ISODate) + "T00:00:00Z"},
                {"toDateTime", d.addDays(1).toString(Qt::ISODate) + "T23:59:59Z"},
                {"warehouseUids", warehouses},
                {"transactionTypes", types}};
    }

    StandinServer server;
    // Filled at the end of the sign-in in SetUp; call sends it with each request, so call cannot
    // be used before that.
    QByteArray access;
};

TEST_F(StandinStockLogs, EveryMovementIsLoggedAndSearchedNewestFirstByWarehouseTypeAndPage)
{
    const QJsonObject all =
        search("?sortBy=createdAt&sortDirection=DESC", today({"warehouse-demo-1"}), "WarehouseStockLogListResponse");
    const QJsonArray items = all.value("items").toArray();
    // Stops the test here if an entry is missing, since the checks below read positions 0 and 1.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(all.value("paging").toObject().value("totalCount").toInt(), 2);
    const QJsonObject move = items.at(0).toObject();
    EXPECT_EQ(move.value("transactionType").toString(), "MOVE");
    // An entry holds both the change and the stock after it: 1200 - 200 = 1000 in this warehouse.
    EXPECT_EQ(move.value("quantityDelta").toInt(), -200);
    EXPECT_EQ(move.value("quantityNew").toInt(), 1000);
    EXPECT_EQ(move.value("tenantUserName").toString(), "Kari Nordmann");
    EXPECT_EQ(move.value("warehouseName").toString(), "Storgata Lager");
    const QJsonObject count = items.at(1).toObject();
    EXPECT_EQ(count.value("transactionType").toString(), "SET_STOCK");
    EXPECT_EQ(count.value("quantityNew").toInt(), 1200);
    EXPECT_EQ(count.value("referenceDetails").toObject().value("responseType").toString(), "noReference");

    // One kind, the other warehouse, a page of one.
    EXPECT_EQ(search("", today({"warehouse-demo-1"}, {"SET_STOCK"}), "WarehouseStockLogListResponse")
                  .value("items")
                  .toArray()
                  .size(),
              1);
    const QJsonArray backRoom =
        search("", today({"warehouse-demo-3"}), "WarehouseStockLogListResponse").value("items").toArray();
    // The receiving side of the same move is the only entry here, because SetUp counts nothing in
    // this warehouse.
    ASSERT_EQ(backRoom.size(), 1);
    EXPECT_EQ(backRoom.at(0).toObject().value("quantityDelta").toInt(), 200);
    // Pages are numbered from 1, so with one entry a page the second page holds the older entry,
    // the count. No sorting is asked for, which shows that newest first is also the default.
    // totalCount stays 2 because it covers all matches and not just the page.
    const QJsonObject paged =
        search("?pageNumber=2&pageSize=1", today({"warehouse-demo-1"}), "WarehouseStockLogListResponse");
    EXPECT_EQ(paged.value("items").toArray().at(0).toObject().value("transactionType").toString(), "SET_STOCK");
    EXPECT_EQ(paged.value("paging").toObject().value("totalCount").toInt(), 2);

    // Another period holds nothing.
    QJsonObject past = today({"warehouse-demo-1"});
    // Only the period changes and the warehouse stays, so the empty result is due to the dates.
    past["fromDateTime"] = "2020-01-01T00:00:00Z";
    past["toDateTime"] = "2020-01-31T23:59:59Z";
    EXPECT_TRUE(search("", past, "WarehouseStockLogListResponse").value("items").toArray().isEmpty());
}

TEST_F(StandinStockLogs, OneProductsLogCarriesNoProductFieldsAndAnotherStoreIsRefused)
{
    // The path already names the warehouse and the product, so the body needs only a period. The
    // entries follow a schema of their own, without product fields.
    const auto a =
        call("POST", kLogStore + "/warehouses/warehouse-demo-1/stock/product-demo-1/logs/search",
             logsCompact({{"fromDateTime", "2020-01-01T00:00:00Z"}, {"toDateTime", "2099-12-31T23:59:59Z"}}));
    ASSERT_EQ(a.status, 200) << a.body.constData();
    (void)tallyra::standin::checkedBody(a.body, "StockLogListResponse");
    const QJsonArray items = logsObjectOf(a.body).value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_FALSE(items.at(0).toObject().contains("productUId"));
    EXPECT_EQ(items.at(0).toObject().value("transactionType").toString(), "MOVE");

    // Drammen Outlet is not Kari's store.
    const auto refused =
        call("POST", "/tenants/tenant-demo/stores/store-demo-3/warehouses/logs/search", logsCompact(today({})));
    // The body names no warehouse, so the 403 is due to the store in the path.
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(logsObjectOf(refused.body).contains("code"));
}

// The client writes a day's bounds as the tenant's wall clock marked UTC: a count at 23:30 UTC on
// 30 December is 00:30 on the 31st in Oslo, so it lies in the 31st's search, not the 30th's.
TEST_F(StandinStockLogs, TheDaysBoundsAreReadOnTheTenantsWallClock)
{
    // The control route takes no token. The clock must be pinned before the count, which is logged
    // at the server's time; the access token from SetUp is still accepted afterwards.
    const auto pinned = server.answer("PUT", "/_standin/clock", {}, R"({"now": "2026-12-30T23:30:00Z"})");
    ASSERT_EQ(pinned.status, 200) << pinned.body.constData();
    const auto counted = call("PUT", kLogStore + "/warehouses/warehouse-demo-3/stock/product-demo-1",
                              R"({"quantity": 700, "reason": "Telling", "serialnumbers": []})");
    ASSERT_EQ(counted.status, 200) << counted.body.constData();
    // Gives the number of counts logged on one calendar day in the back room. The type filter
    // keeps out the MOVE that SetUp made into the same warehouse, so only the count above can be
    // found.
    const auto dayOf = [&](const char* day) {
        const QJsonObject body{{"fromDateTime", QStringLiteral("%1T00:00:00Z").arg(QLatin1String(day))},
                               {"toDateTime", QStringLiteral("%1T23:59:59Z").arg(QLatin1String(day))},
                               {"warehouseUids", QJsonArray{"warehouse-demo-3"}},
                               {"transactionTypes", QJsonArray{"SET_STOCK"}}};
        return search("", body, "WarehouseStockLogListResponse").value("items").toArray().size();
    };
    // If the bounds were read as true UTC, the two results would be swapped, since 23:30 UTC lies
    // within the 30th.
    EXPECT_EQ(dayOf("2026-12-31"), 1);
    EXPECT_EQ(dayOf("2026-12-30"), 0);
}

} // namespace standin_stock_logs_test
