#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is no JSON object gives an empty object, whose fields read as "" or 0.
QJsonObject warehouseStockObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

class StandinWarehouseStock : public ::testing::Test {
protected:
    // The order is fixed: linking gives the device token, the sign-in needs that token, and its
    // answer holds the access token. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + warehouseStockObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + warehouseStockObject(login).value("accessToken").toString().toLatin1();
    }
    // The suffix is put straight after the product, so it brings its own slash: "/move" gives
    // ".../stock/product-demo-1/move".
    StandinServer::Answer stock(const QByteArray& method, const char* warehouse, const char* product,
                                const QByteArray& body = {}, const char* suffix = "")
    {
        return server.answer(method,
                             QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/warehouses/%1/stock/%2%3")
                                 .arg(QLatin1String(warehouse), QLatin1String(product), QLatin1String(suffix)),
                             access, body);
    }
    // Reads 0 for a missing record as well as for an empty stock; check the status of stock()
    // where the difference matters.
    qint64 inStock(const char* warehouse, const char* product)
    {
        return warehouseStockObject(stock("GET", warehouse, product)).value("quantityStock").toInteger();
    }

    // New for each test, so both start from 300 of product-demo-1 whatever the other did.
    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

TEST_F(StandinWarehouseStock, AChangeAppliesToTheRecordAndAMissingRecordIsNotFound)
{
    EXPECT_EQ(inStock("warehouse-demo-1", "product-demo-1"), 300);
    const auto missing = stock("GET", "warehouse-demo-3", "product-gps-1");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(warehouseStockObject(missing).value("code").toString(), "ErrWarehouseProductNotFound");
    // A change to a missing record is refused too, not taken as a request to create it.
    EXPECT_EQ(
        stock("PUT", "warehouse-demo-3", "product-gps-1", R"({"changeQuantity":-100,"reason":"x","serialnumbers":[]})")
            .status,
        404);

    struct Case {
        QByteArray body;
        int status;
        qint64 stockAfter;
    };
    // The order matters, as all rows act on one record: 300 - 200 = 100, then quantity sets 700
    // outright, and a cost alone leaves 700. The last two, with an empty reason and with nothing
    // to change, are refused and leave 700.
    const Case cases[] = {
        {R"({"changeQuantity":-200,"reason":"Knust","serialnumbers":[]})", 200, 100},
        {R"({"quantity":700,"averageCost":12000,"reason":"Telling","serialnumbers":[]})", 200, 700},
        {R"({"averageCost":13000,"reason":"Ny pris","serialnumbers":[]})", 200, 700},
        {R"({"changeQuantity":-100,"reason":"","serialnumbers":[]})", 400, 700},
        {R"({"reason":"Ingenting","serialnumbers":[]})", 400, 700},
    };
    for (const Case& c : cases) {
        const auto answer = stock("PUT", "warehouse-demo-1", "product-demo-1", c.body);
        EXPECT_EQ(answer.status, c.status) << c.body.constData() << answer.body.constData();
        EXPECT_EQ(inStock("warehouse-demo-1", "product-demo-1"), c.stockAfter) << c.body.constData();
    }
    // 13000 comes from the third case, so it replaced the 12000 of the second and the refused
    // requests left it alone.
    EXPECT_EQ(warehouseStockObject(stock("GET", "warehouse-demo-1", "product-demo-1")).value("averageCost").toInteger(),
              13000);
}

TEST_F(StandinWarehouseStock, AMoveTakesFromTheSourceAndAddsToTheTarget)
{
    const auto moved = stock("POST", "warehouse-demo-1", "product-demo-1",
                             R"({"quantity":50,"serialnumbers":[],"warehouseUid":"warehouse-demo-3"})", "/move");
    ASSERT_EQ(moved.status, 200) << moved.body.constData();
    // 300 - 50 = 250 at the source; the target's 200 means it held 150 before the move.
    EXPECT_EQ(inStock("warehouse-demo-1", "product-demo-1"), 250);
    EXPECT_EQ(inStock("warehouse-demo-3", "product-demo-1"), 200);
    // 5000 is more than the 250 left at the source.
    const auto tooMuch = stock("POST", "warehouse-demo-1", "product-demo-1",
                               R"({"quantity":5000,"serialnumbers":[],"warehouseUid":"warehouse-demo-3"})", "/move");
    EXPECT_EQ(tooMuch.status, 422);
    EXPECT_EQ(inStock("warehouse-demo-1", "product-demo-1"), 250) << "a refused move changes nothing";
}

} // namespace
