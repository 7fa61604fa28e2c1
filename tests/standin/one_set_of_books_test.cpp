#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/areas/books.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using tallyra::standin::Json;
using tallyra::standin::StandinServer;

namespace standin_one_set_of_books_test {

QJsonObject booksObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

const QString kBooksStore = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");

// Kari at Storgata with purchase order 40101 sent to the supplier (helmets at 299,50, serial-numbered
// bikes at 3 249,50): what one area writes, the others read.
class StandinOneSetOfBooks : public ::testing::Test {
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
        const QByteArray device = "Bearer " + booksObject(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + booksObject(login.body).value("accessToken").toString().toLatin1();
        server.store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"),
                 tallyra::test::loadWireFixture("receiving", "standin_purchase_order.json"));
    }

    QJsonObject call(const QByteArray& method, const QString& path, const QByteArray& body = {}, int status = 200)
    {
        const auto a = server.answer(method, path, access, body);
        EXPECT_EQ(a.status, status) << method.constData() << " " << path.toStdString() << ": " << a.body.constData();
        return booksObject(a.body);
    }
    QJsonObject poLine(const char* uid)
    {
        const QJsonObject order = call("GET", kBooksStore + "/purchase-orders/po-receiving-1");
        for (const auto& v : order.value("items").toArray())
            if (v.toObject().value("purchaseOrderItemUid").toString() == QLatin1String(uid))
                return v.toObject();
        ADD_FAILURE() << "no line " << uid;
        return {};
    }
    // The stock log's lines of the product in Storgata Lager, oldest first.
    QList<Json> logOf(const char* productUid)
    {
        QList<Json> out;
        for (const auto& [uid, row] : server.store().table(QStringLiteral("stockLogs")).rows())
            if (row.value("productUId", std::string()) == productUid
                && row.value("warehouseUid", std::string()) == "warehouse-demo-1")
                out.append(row);
        return out;
    }
    // The serial number's history, oldest first: its kinds.
    QStringList timelineOf(const char* serial)
    {
        QStringList out;
        for (const auto& [uid, row] : server.store().table(QStringLiteral("serialTimeline")).rows())
            if (row.value("serialnumber", std::string()) == serial)
                out.append(QString::fromStdString(row.at("entry").value("kind", std::string())));
        return out;
    }
    qint64 stock(const char* product)
    {
        const Json* row =
            server.store().table(QStringLiteral("stock")).find(QString::fromLatin1(product) + "/warehouse-demo-1");
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    qsizetype bikeUnits()
    {
        qsizetype n = 0;
        for (const auto& [uid, row] : server.store().table(QStringLiteral("serialUnits")).rows())
            n += uid.startsWith(QStringLiteral("warehouse-demo-1|product-bike-1|")) ? 1 : 0;
        return n;
    }
    bool unitHeld(const char* serial)
    {
        return server.store()
            .table(QStringLiteral("serialUnits"))
            .contains(QStringLiteral("warehouse-demo-1|product-bike-1|%1").arg(QLatin1String(serial)));
    }
    // The running quantity of the log never jumps: each line starts where the one before ended.
    static void expectRunning(const QList<Json>& log)
    {
        for (qsizetype i = 1; i < log.size(); ++i)
            EXPECT_EQ(log[i].value("quantityOrigin", qint64(-1)), log[i - 1].value("quantityNew", qint64(-2)))
                << "line " << i << " of " << log.size();
    }
    void receiveBikes(const QStringList& serials)
    {
        QJsonArray items;
        for (const QString& s : serials)
            items.append(QJsonObject{{"purchaseOrderItemUid", "rcv-line-bike"}, {"quantity", 100}, {"serialnumber", s}});
        call("POST", kBooksStore + "/receivements",
             QJsonDocument(QJsonObject{{"receivementUid", "rc-bikes"},
                                       {"items", items},
                                       {"packingList", "PL-1"},
                                       {"purchaseOrderUid", "po-receiving-1"},
                                       {"status", "RECEIVED"},
                                       {"warehouseUid", "warehouse-demo-1"}})
                 .toJson(QJsonDocument::Compact));
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

} // namespace standin_one_set_of_books_test

using namespace standin_one_set_of_books_test;

TEST_F(StandinOneSetOfBooks, ACounterLineReservedOnAPurchaseLineIsListedThereUntilItLeaves)
{
    const QString order =
        call("POST", kBooksStore + "/orders", R"({"type":"ORDER","customerUid":"cust-demo-1"})").value("orderUid").toString();
    const QJsonObject sale = call("POST", kBooksStore + "/orders/" + order + "/items",
                                  R"({"productUid":"product-demo-1","quantityOrdered":200})");
    const QString line = sale.value("items").toArray().first().toObject().value("orderItemUid").toString();
    // "Hentes senere", reserved against purchase.
    QJsonObject changed = call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
                               R"({"reservationType":"PURCHASEORDER","purchaseOrderItemUid":"rcv-line-helmet"})");
    const QJsonObject po = changed.value("items").toArray().first().toObject().value("reservationDetails").toObject()
                               .value("purchaseOrder").toObject();
    EXPECT_EQ(po.value("purchaseOrderUid").toString(), "po-receiving-1");
    EXPECT_EQ(po.value("purchaseOrderNumber").toString(), "40101");
    EXPECT_EQ(po.value("purchaseOrderItemUid").toString(), "rcv-line-helmet");
    QJsonObject helmet = poLine("rcv-line-helmet");
    EXPECT_EQ(helmet.value("quantityReserved").toInteger(), 200);
    ASSERT_EQ(helmet.value("reservations").toArray().size(), 1);
    EXPECT_EQ(helmet.value("reservations").toArray().first().toObject().value("orderItemUid").toString(), line);

    // The same move again changes nothing; back to the warehouse it leaves the purchase line.
    call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
         R"({"reservationType":"PURCHASEORDER","purchaseOrderItemUid":"rcv-line-helmet"})");
    EXPECT_EQ(poLine("rcv-line-helmet").value("quantityReserved").toInteger(), 200);
    call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
         R"({"reservationType":"WAREHOUSE","purchaseOrderItemUid":"","warehouseUid":"warehouse-demo-1"})");
    helmet = poLine("rcv-line-helmet");
    EXPECT_EQ(helmet.value("quantityReserved").toInteger(), 0);
    EXPECT_TRUE(helmet.value("reservations").toArray().isEmpty());
}

TEST_F(StandinOneSetOfBooks, TheDemosRequestOrdersAreOrdersTheOrderReadsAnswer)
{
    QJsonObject request = call("GET", "/tenants/tenant-demo/orders/order-request-29");
    EXPECT_EQ(request.value("orderNumber").toString(), "200129");
    EXPECT_EQ(request.value("items").toArray().size(), 3);
    EXPECT_EQ(request.value("customerAddress").toObject().value("displayName").toString(), "Fjordkanten Kafé AS");
    // Reserved on the purchase line, the line reads as waiting for that purchase.
    call("POST", "/tenants/tenant-demo/orders/reservations",
         R"({"uid":"rcv-line-helmet","reservationType":"PURCHASEORDER",
             "orders":[{"orderUid":"order-request-24","orderItemUid":"order-request-24-line-1"}]})");
    request = call("GET", "/tenants/tenant-demo/orders/order-request-24");
    const QJsonObject line = request.value("items").toArray().first().toObject();
    EXPECT_EQ(line.value("reservationType").toString(), "PURCHASEORDER");
    EXPECT_EQ(line.value("reservationDetails").toObject().value("purchaseOrder").toObject().value("purchaseOrderNumber")
                  .toString(),
              "40101");
    EXPECT_EQ(request.value("customerUid").toString(), "cust-demo-1") << "Ingrid Solberg, who gets the SMS";
    EXPECT_EQ(poLine("rcv-line-helmet").value("quantityReserved").toInteger(), 100);
}
