#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that does not parse gives an empty object, so a missing code reads as "" and fails its
// comparison instead of crashing.
QJsonObject serialAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

class StandinSerials : public ::testing::Test {
protected:
    // The link has to come first, as its token authorises the login, whose own token is kept for
    // the tests. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + serialAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + serialAnswerObject(login).value("accessToken").toString().toLatin1();
    }
    StandinServer::Answer get(const QString& path)
    {
        return server.answer("GET", "/tenants/tenant-demo" + path, access, {});
    }
    // The serial becomes part of the path and must arrive percent-encoded: "TM5/2024+07" is passed
    // as "TM5%2F2024%2B07", since a bare slash would split it into two path parts.
    StandinServer::Answer check(const QString& store, const QString& warehouse, const QString& product,
                                const QString& encodedSerial, const char* direction)
    {
        // All values go into one arg() call, which fills the places in a single pass. With chained
        // calls the "%2F" of an encoded serial would be taken for place %2 by the next call and
        // the path would be garbled.
        return get(QStringLiteral("/stores/%1/warehouses/%2/stock/%3/serialnumbers/%4?availabilityType=%5")
                       .arg(store, warehouse, product, encodedSerial, QLatin1String(direction)));
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

TEST_F(StandinSerials, DeliverNeedsTheUnitInStockAndReceiveNeedsItAbsent)
{
    struct Case {
        const char* store;
        const char* warehouse;
        const char* serial; // as sent, percent-encoded
        const char* direction;
        int status;
        const char* code;
    };
    // The two directions mirror each other: a unit in stock can be delivered but not received, an
    // absent one the reverse. Serials are matched by case, so "tm5-1001" is not found. In the last
    // row the unit does lie in warehouse-demo-2, but asked through store-demo-1 the answer is the
    // general ErrNotFound, not the serial's own code.
    const Case cases[] = {
        {"store-demo-1", "warehouse-demo-1", "TM5-1001", "DELIVER", 200, ""},
        {"store-demo-1", "warehouse-demo-1", "TM5-1001", "RECEIVE", 409, "ErrWarehouseProductSerialExists"},
        {"store-demo-1", "warehouse-demo-1", "TM5-2001", "DELIVER", 404, "ErrWarehouseProductSerialNotFound"},
        {"store-demo-1", "warehouse-demo-1", "TM5-2001", "RECEIVE", 200, ""},
        {"store-demo-2", "warehouse-demo-2", "TM5-2001", "DELIVER", 200, ""},
        {"store-demo-1", "warehouse-demo-1", "TM5%2F2024%2B07", "DELIVER", 200, ""},
        {"store-demo-1", "warehouse-demo-1", "tm5-1001", "DELIVER", 404, "ErrWarehouseProductSerialNotFound"},
        {"store-demo-1", "warehouse-demo-2", "TM5-2001", "DELIVER", 404, "ErrNotFound"},
    };
    for (const Case& c : cases) {
        const auto a = check(c.store, c.warehouse, "product-bike-1", c.serial, c.direction);
        EXPECT_EQ(a.status, c.status) << c.serial << " " << c.direction << " " << a.body.constData();
        // The code is empty for the cases answered with 200, where there is no error to compare.
        if (*c.code) {
            EXPECT_EQ(serialAnswerObject(a).value("code").toString(), QLatin1String(c.code)) << c.serial;
        }
    }
    // An unknown direction is refused as a bad request and not treated as one of the two known
    // ones.
    EXPECT_EQ(check("store-demo-1", "warehouse-demo-1", "product-bike-1", "TM5-1001", "SIDEWAYS").status, 400);
}

TEST_F(StandinSerials, TheUnitsOfAProductInAWarehouseComePaged)
{
    // Three units at two per page leave one for the second page. "TM5/2024+07" comes last because
    // '-' sorts before '/' in character order.
    const auto first = get("/stores/store-demo-1/warehouses/warehouse-demo-1/stock/product-bike-1/serialnumbers"
                           "?pageNumber=1&pageSize=2&sortBy=serialnumber&sortDirection=ASC");
    ASSERT_EQ(first.status, 200) << first.body.constData();
    const QJsonObject page = serialAnswerObject(first);
    EXPECT_EQ(page.value("paging").toObject().value("totalCount").toInt(), 3);
    const QJsonArray items = page.value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject().value("serialnumber").toString(), "TM5-1001");
    EXPECT_EQ(items[1].toObject().value("serialnumber").toString(), "TM5-1002");
    // Sent without a sortDirection, so it also shows that ascending is the default: the unit left
    // over is the same as with ASC.
    const auto second = get("/stores/store-demo-1/warehouses/warehouse-demo-1/stock/product-bike-1/serialnumbers"
                            "?pageNumber=2&pageSize=2&sortBy=serialnumber");
    EXPECT_EQ(serialAnswerObject(second).value("items").toArray()[0].toObject().value("serialnumber").toString(),
              "TM5/2024+07");
    // A sort field that the list does not offer gives 400 and is not silently ignored.
    EXPECT_EQ(
        get("/stores/store-demo-1/warehouses/warehouse-demo-1/stock/product-bike-1/serialnumbers?sortBy=price").status,
        400);
}

TEST_F(StandinSerials, SupplyForecastAndTheCentralWarehouseExtension)
{
    // Asks for one known and one unknown product. The unknown one is left out of the items without
    // failing the request, so two products in give one item back.
    const auto forecast = server.answer("POST", "/tenants/tenant-demo/stores/store-demo-1/supply-forecast", access,
                                        R"({"products":[{"productUid":"product-bike-1","quantity":100},)"
                                        R"({"productUid":"product-none","quantity":100}]})");
    ASSERT_EQ(forecast.status, 200) << forecast.body.constData();
    const QJsonArray items = serialAnswerObject(forecast).value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toObject().value("confirmedDate").toString(), "2026-02-02");

    const auto extension = get("/extensions/ext-demo-central-warehouse");
    ASSERT_EQ(extension.status, 200) << extension.body.constData();
    const QJsonObject e = serialAnswerObject(extension);
    EXPECT_EQ(e.value("extensionCode").toString(), "CENTRAL_WAREHOUSE");
    // A switched-off extension is still answered with 200 and its parameters, so a reader has to
    // look at this flag and not at the status.
    EXPECT_FALSE(e.value("active").toBool()) << "switched off in the demo data";
    EXPECT_EQ(e.value("tenantParameters").toArray()[0].toObject().value("value").toString(), "warehouse-central");
    EXPECT_EQ(get("/extensions/ext-none").status, 404);
}

} // namespace
