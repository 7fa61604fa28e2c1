#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <optional>

#include "standin/areas/books.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/standin_sign_in.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using tallyra::standin::Json;
using tallyra::standin::StandinServer;

namespace standin_one_set_of_books_test {

// A body that is not a JSON object gives an empty object, so later lookups read as empty strings
// or zeros instead of stopping the test.
QJsonObject booksObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// Prefix of the requests made for Storgata. Requests at tenant level, such as order reservations
// and supplier returns, spell out their own paths.
const QString kBooksStore = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");

// Kari at Storgata with purchase order 40101 sent to the supplier (helmets at 299,50, serial-numbered
// bikes at 3 249,50): what one area writes, the others read.
class StandinOneSetOfBooks : public ::testing::Test {
protected:
    // Signs in by two steps that depend on each other: linking gives a device token, and that
    // token authorises the login that gives the access token. The ASSERTs are fatal, and
    // googletest skips the test body when SetUp fails fatally, so no test runs without a sign-in.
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
        // The purchase order is put straight into the table, so no test has to create and send one
        // first. The key must be the uid that the request paths and receipts use, po-receiving-1.
        server.store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"),
                 tallyra::test::loadWireFixture("receiving", "standin_purchase_order.json"));
    }

    // Sends a request with Storgata's access token and returns the parsed body. A wrong status is
    // recorded but does not stop the test, so the checks after it may fail as well. Callers pass
    // 201 for settlements and deliveries; requests from another store go through server.answer
    // with that store's token.
    QJsonObject call(const QByteArray& method, const QString& path, const QByteArray& body = {}, int status = 200)
    {
        const auto a = server.answer(method, path, access, body);
        EXPECT_EQ(a.status, status) << method.constData() << " " << path.toStdString() << ": " << a.body.constData();
        return booksObject(a.body);
    }
    // Reads the order from the server at each call, so the object returned is a snapshot and has
    // to be fetched again after a change.
    QJsonObject poLine(const char* uid)
    {
        const QJsonObject order = call("GET", kBooksStore + "/purchase-orders/po-receiving-1");
        for (const auto& v : order.value("items").toArray())
            if (v.toObject().value("purchaseOrderItemUid").toString() == QLatin1String(uid))
                return v.toObject();
        // Without this failure a missing line would go unseen where a test expects
        // quantityReserved to be 0, because an empty object reads as 0 too.
        ADD_FAILURE() << "no line " << uid;
        return {};
    }
    // The stock log's lines of the product in Storgata Lager, oldest first.
    QList<Json> logOf(const char* productUid)
    {
        // The rows are copied out, so the list stays valid while later requests change the table.
        // The oldest-first order is that of rows(), and tests rely on it when they take last() as
        // the newest move.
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
        // Filters on the serial number alone, so events from different stores and warehouses end
        // up in the same list.
        QStringList out;
        for (const auto& [uid, row] : server.store().table(QStringLiteral("serialTimeline")).rows())
            if (row.value("serialnumber", std::string()) == serial)
                out.append(QString::fromStdString(row.at("entry").value("kind", std::string())));
        return out;
    }
    // Stock rows are keyed product/warehouse. A missing row counts as 0, the same as an empty one.
    qint64 stock(const char* product)
    {
        const Json* row =
            server.store().table(QStringLiteral("stock")).find(QString::fromLatin1(product) + "/warehouse-demo-1");
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    qsizetype bikeUnits()
    {
        // Counts whole units, not hundredths: three bikes leaving lower this by 3 and stock() by
        // 300. The closing bar in the prefix keeps out a product whose uid merely begins the same
        // way, such as product-bike-10.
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
        // The two defaults differ on purpose: if both lines lacked their field, -1 and -2 would
        // still not match and the check would fail. A log with fewer than two lines has nothing to
        // compare and passes.
        for (qsizetype i = 1; i < log.size(); ++i)
            EXPECT_EQ(log[i].value("quantityOrigin", qint64(-1)), log[i - 1].value("quantityNew", qint64(-2)))
                << "line " << i << " of " << log.size();
    }
    // Receives one bike per serial number, as separate items of 100 on the same purchase line;
    // four serials make four items and 400 in stock. The receipt uid and packing list are fixed,
    // and the timeline test looks for them, so call this once per test.
    void receiveBikes(const QStringList& serials)
    {
        QJsonArray items;
        for (const QString& s : serials)
            items.append(
                QJsonObject{{"purchaseOrderItemUid", "rcv-line-bike"}, {"quantity", 100}, {"serialnumber", s}});
        call("POST", kBooksStore + "/receivements",
             QJsonDocument(QJsonObject{{"receivementUid", "rc-bikes"},
                                       {"items", items},
                                       {"packingList", "PL-1"},
                                       {"purchaseOrderUid", "po-receiving-1"},
                                       {"status", "RECEIVED"},
                                       {"warehouseUid", "warehouse-demo-1"}})
                 .toJson(QJsonDocument::Compact));
    }

    // googletest makes a new fixture object for each test, so stock, orders and serial units
    // changed in one test do not reach the next.
    StandinServer server{StandinServer::Options{}};
    // The complete header value with "Bearer " in front, ready to pass to server.answer, not the
    // bare token.
    QByteArray access;
};

} // namespace standin_one_set_of_books_test

using namespace standin_one_set_of_books_test;

TEST_F(StandinOneSetOfBooks, ACounterLineReservedOnAPurchaseLineIsListedThereUntilItLeaves)
{
    const QString order = call("POST", kBooksStore + "/orders", R"({"type":"ORDER","customerUid":"cust-demo-1"})")
                              .value("orderUid")
                              .toString();
    // Two helmets. The line is added without a reservation, so what the purchase line shows later
    // comes from the PUT that follows.
    const QJsonObject sale = call("POST", kBooksStore + "/orders/" + order + "/items",
                                  R"({"productUid":"product-demo-1","quantityOrdered":200})");
    const QString line = sale.value("items").toArray().first().toObject().value("orderItemUid").toString();
    // "Hentes senere", reserved against purchase.
    QJsonObject changed = call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
                               R"({"reservationType":"PURCHASEORDER","purchaseOrderItemUid":"rcv-line-helmet"})");
    // The answer to the PUT already carries the new reservation. The request named just the
    // purchase line, so the order uid and the number 40101 were looked up from it by the server.
    const QJsonObject po = changed.value("items")
                               .toArray()
                               .first()
                               .toObject()
                               .value("reservationDetails")
                               .toObject()
                               .value("purchaseOrder")
                               .toObject();
    EXPECT_EQ(po.value("purchaseOrderUid").toString(), "po-receiving-1");
    EXPECT_EQ(po.value("purchaseOrderNumber").toString(), "40101");
    EXPECT_EQ(po.value("purchaseOrderItemUid").toString(), "rcv-line-helmet");
    // The other side of the same reservation: the purchase line must count the 200 and name the
    // counter line that holds them.
    QJsonObject helmet = poLine("rcv-line-helmet");
    EXPECT_EQ(helmet.value("quantityReserved").toInteger(), 200);
    // Fatal, because first() on an empty array is not allowed.
    ASSERT_EQ(helmet.value("reservations").toArray().size(), 1);
    EXPECT_EQ(helmet.value("reservations").toArray().first().toObject().value("orderItemUid").toString(), line);

    // The same move again changes nothing; back to the warehouse it leaves the purchase line.
    call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
         R"({"reservationType":"PURCHASEORDER","purchaseOrderItemUid":"rcv-line-helmet"})");
    // Booking the repeated move a second time would give 400 here.
    EXPECT_EQ(poLine("rcv-line-helmet").value("quantityReserved").toInteger(), 200);
    call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
         R"({"reservationType":"WAREHOUSE","purchaseOrderItemUid":"","warehouseUid":"warehouse-demo-1"})");
    // Fetched again, since the object read earlier still shows the 200.
    helmet = poLine("rcv-line-helmet");
    EXPECT_EQ(helmet.value("quantityReserved").toInteger(), 0);
    EXPECT_TRUE(helmet.value("reservations").toArray().isEmpty());
}

TEST_F(StandinOneSetOfBooks, ADeletedCounterLineLeavesThePurchaseLineItWasReservedOn)
{
    const QString order = call("POST", kBooksStore + "/orders", R"({"type":"ORDER"})").value("orderUid").toString();
    const QJsonObject sale = call("POST", kBooksStore + "/orders/" + order + "/items",
                                  R"({"productUid":"product-demo-1","quantityOrdered":100})");
    const QString line = sale.value("items").toArray().first().toObject().value("orderItemUid").toString();
    call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
         R"({"reservationType":"PURCHASEORDER","purchaseOrderItemUid":"rcv-line-helmet"})");
    // Shows that the reservation was really there. Without this step the zero after the delete
    // would also be met by a line that had never been reserved.
    ASSERT_EQ(poLine("rcv-line-helmet").value("quantityReserved").toInteger(), 100);
    call("DELETE", kBooksStore + "/orders/" + order + "/items/" + line);
    EXPECT_EQ(poLine("rcv-line-helmet").value("quantityReserved").toInteger(), 0);
    EXPECT_TRUE(poLine("rcv-line-helmet").value("reservations").toArray().isEmpty());
}

TEST_F(StandinOneSetOfBooks, TheDemosRequestOrdersAreOrdersTheOrderReadsAnswer)
{
    // This order comes with the server's own demo data; the test creates nothing before reading
    // it. The path has no store in it, unlike the counter's order requests.
    QJsonObject request = call("GET", "/tenants/tenant-demo/orders/order-request-29");
    EXPECT_EQ(request.value("orderNumber").toString(), "200129");
    EXPECT_EQ(request.value("items").toArray().size(), 3);
    EXPECT_EQ(request.value("customerAddress").toObject().value("displayName").toString(), "Fjordkanten Kafé AS");
    // Reserved on the purchase line, the line reads as waiting for that purchase.
    call("POST", "/tenants/tenant-demo/orders/reservations",
         R"({"uid":"rcv-line-helmet","reservationType":"PURCHASEORDER",
             "orders":[{"orderUid":"order-request-24","orderItemUid":"order-request-24-line-1"}]})");
    // The answer to the reservation request is not used, so this read shows that the change was
    // stored with the order and not just echoed back.
    request = call("GET", "/tenants/tenant-demo/orders/order-request-24");
    const QJsonObject line = request.value("items").toArray().first().toObject();
    EXPECT_EQ(line.value("reservationType").toString(), "PURCHASEORDER");
    EXPECT_EQ(line.value("reservationDetails")
                  .toObject()
                  .value("purchaseOrder")
                  .toObject()
                  .value("purchaseOrderNumber")
                  .toString(),
              "40101");
    EXPECT_EQ(request.value("customerUid").toString(), "cust-demo-1") << "Ingrid Solberg, who gets the SMS";
    // The reservation request carries no quantity, so the 100 on the purchase line had to be
    // worked out by the server.
    EXPECT_EQ(poLine("rcv-line-helmet").value("quantityReserved").toInteger(), 100);
}

TEST_F(StandinOneSetOfBooks, AReceiptComesInAtThePurchaseLinesCostNamingItsOrderAndLine)
{
    call("POST", kBooksStore + "/receivements",
         R"({"receivementUid":"rc-helmets","items":[{"purchaseOrderItemUid":"rcv-line-helmet","quantity":200}],
             "packingList":"PL-2","purchaseOrderUid":"po-receiving-1","status":"RECEIVED",
             "warehouseUid":"warehouse-demo-1"})");
    // The receipt named a purchase line and no product, so finding the move under product-demo-1
    // also shows that the line was resolved to its product.
    const QList<Json> log = logOf("product-demo-1");
    ASSERT_FALSE(log.isEmpty());
    const Json& in = log.last();
    EXPECT_EQ(in.value("transactionType", std::string()), "RECEIVE");
    EXPECT_EQ(in.value("quantityDelta", qint64(0)), 200);
    // Here the cost just has to be above zero. The exact figure is checked with the bike below,
    // once its row has been emptied.
    EXPECT_GT(in.value("costNew", qint64(0)), 0) << in.dump();
    const Json ref = in.at("referenceDetails").at("receivement");
    EXPECT_EQ(ref.value("purchaseOrderUid", std::string()), "po-receiving-1");
    EXPECT_EQ(ref.value("purchaseNumber", std::string()), "40101");
    EXPECT_EQ(ref.value("purchaseOrderItemUid", std::string()), "rcv-line-helmet");
    // The request sent no uid for the item, so the server has to make one for the log to refer to.
    EXPECT_FALSE(ref.value("receivementItemUid", std::string()).empty());
    // A first receipt into a row without a cost comes in at the line's cost.
    Json empty = server.store().table(QStringLiteral("stock")).find("product-bike-1/warehouse-demo-1")
        ? *server.store().table(QStringLiteral("stock")).find("product-bike-1/warehouse-demo-1")
        : Json::object();
    // Removing the cost and the quantity leaves nothing from the demo data to blend into the
    // receipt's cost, so the log must show the purchase line's price alone.
    empty.erase("averageCost");
    empty["quantityStock"] = 0;
    // The changes were made on a copy, so they take effect when the row is put back, and that has
    // to happen before the receipt.
    server.store().table(QStringLiteral("stock")).put("product-bike-1/warehouse-demo-1", empty);
    receiveBikes({"TM5-7001"});
    // The bike's 3 249,50 in hundredths.
    EXPECT_EQ(logOf("product-bike-1").last().value("costNew", qint64(0)), 324950);
    // The unit's history names the purchase order it came on, and opens its receipt.
    const QJsonArray timeline =
        call("GET", "/tenants/tenant-demo/serialnumbers/TM5-7001/timeline?pageNumber=1&pageSize=10")
            .value("items")
            .toArray();
    // The serial number is new to the server, so its receipt is the one event. The check is fatal
    // because the entry is read by index next.
    ASSERT_EQ(timeline.size(), 1);
    const QJsonObject received = timeline[0].toObject();
    EXPECT_EQ(received.value("kind").toString(), "STOCK_RECEIVED");
    EXPECT_EQ(received.value("title").toString(), QStringLiteral("Mottatt på lager fra innkjøpsordre 40101"));
    EXPECT_EQ(received.value("receivement").toObject().value("receivementUid").toString(), "rc-bikes");
    EXPECT_EQ(received.value("receivement").toObject().value("packingList").toString(), "PL-1");
    EXPECT_EQ(received.value("store").toObject().value("name").toString(), "Storgata");
}

TEST_F(StandinOneSetOfBooks, AReturnToSupplierTakesTheQuantityAndItsSerialUnitsWithTheirHistory)
{
    receiveBikes({"TM5-7001", "TM5-7002", "TM5-7003", "TM5-7004"});
    // Both baselines are taken after the receipt, so the differences checked below come from the
    // return alone.
    const qint64 bikes = stock("product-bike-1");
    const qsizetype units = bikeUnits();
    const QString rma = call("POST", "/tenants/tenant-demo/rma-orders",
                             R"({"storeUid":"store-demo-1","supplierUid":"supplier-demo-2","rmaOrderUid":"rma-bikes"})")
                            .value("rmaOrderUid")
                            .toString();
    // Three bikes, one of them named; the others go in the order they came (the demo's first).
    call("POST", "/tenants/tenant-demo/rma-orders/rma-bikes/items",
         R"({"requestedQuantity":300,"requestedUnitPrice":324950,"productUid":"product-bike-1",
             "serialNumber":"TM5-7003","warehouseUid":"warehouse-demo-1","originalPurchaseNumber":"40101"})");
    // The return is moved on one status at a time, through approval and then to the supplier,
    // before it is completed.
    call("PUT", "/tenants/tenant-demo/rma-orders/rma-bikes", R"({"status":"WAITING_FOR_APPROVAL"})");
    call("PUT", "/tenants/tenant-demo/rma-orders/rma-bikes", R"({"status":"SENT_TO_SUPPLIER"})");
    (void)server.answer("POST", "/tenants/tenant-demo/rma-orders/rma-bikes/complete", access, {});

    // The status of the complete request is ignored on purpose; what counts is the stock after it.
    // Three bikes must be gone once: taking them both at sending and at completion would show as
    // 600.
    EXPECT_EQ(stock("product-bike-1"), bikes - 300);
    EXPECT_EQ(bikeUnits(), units - 3) << "the units leave with the stock";
    EXPECT_FALSE(unitHeld("TM5-7003")) << "the one named";
    // TM5-7003 goes because it is named, and the two others are picked from the oldest. TM5-7001
    // and TM5-7002 both came before TM5-7004, so even with no older demo bikes the last one is not
    // reached.
    EXPECT_EQ(timelineOf("TM5-7003"), (QStringList{"STOCK_RECEIVED", "RMA_SENT"}));
    EXPECT_EQ(timelineOf("TM5-7004"), (QStringList{"STOCK_RECEIVED"})) << "the last one in stays";
    const QList<Json> log = logOf("product-bike-1");
    // The newest line is the return. The line before it exists, since receiving the bikes has
    // logged moves of its own.
    const Json& out = log.last();
    EXPECT_EQ(out.value("transactionType", std::string()), "RMA_ORDER");
    EXPECT_EQ(out.value("quantityDelta", qint64(0)), -300);
    EXPECT_EQ(out.at("referenceDetails").at("rmaOrder").value("rmaOrderUid", std::string()), rma.toStdString());
    // The defaults 0 and -1 differ, so a cost missing from both lines cannot pass as equal.
    EXPECT_EQ(out.value("costNew", qint64(0)), log[log.size() - 2].value("costNew", qint64(-1))) << "leaves at cost";
    expectRunning(log);
}

TEST_F(StandinOneSetOfBooks, AUnitSoldTakenBackAndSoldAgainReadsSoInItsHistory)
{
    receiveBikes({"TM5-7001"});
    // The order is built in memory and never sent to the server. handOut gets the order and line
    // directly, so they must carry the store, warehouse, product and serial number that the log
    // and history are checked for.
    tallyra::api::OrderResponseSchema order;
    order.orderUid = QStringLiteral("order-books-1");
    order.orderNumber = QStringLiteral("90001");
    order.storeUid = QStringLiteral("store-demo-1");
    order.storeName = QStringLiteral("Storgata");
    tallyra::api::OrderItemResponseSchema line;
    line.orderItemUid = QStringLiteral("order-books-1-line");
    line.productUid = QStringLiteral("product-bike-1");
    line.name = QStringLiteral("Trek Marlin 5");
    line.productType = tallyra::api::ProductTypeENUM::stock;
    line.serialnumber = QStringLiteral("TM5-7001");
    line.warehouseUid = QStringLiteral("warehouse-demo-1");
    line.quantityOrdered = 100;
    order.items = {line};
    // A fixed time in UTC keeps the test independent of the clock and the time zone. The later
    // calls add one minute each, so the three moves have a clear order.
    const QDateTime at(QDate(2026, 12, 31), QTime(10, 0), Qt::UTC);
    namespace books = tallyra::standin::books;
    // The sign of the quantity gives the direction: 100 hands one bike out, -100 takes it back.
    books::handOut(server.store(), order, order.items[0], 100, at);
    EXPECT_FALSE(unitHeld("TM5-7001"));
    books::handOut(server.store(), order, order.items[0], -100, at.addSecs(60));
    EXPECT_TRUE(unitHeld("TM5-7001"));
    books::handOut(server.store(), order, order.items[0], 100, at.addSecs(120));
    // Taking the bike back reads as STOCK_RECEIVED in the serial history, the same kind as the
    // first receipt, while the stock log calls that move RETURN.
    EXPECT_EQ(timelineOf("TM5-7001"), (QStringList{"STOCK_RECEIVED", "SOLD", "STOCK_RECEIVED", "SOLD"}));
    const QList<Json> log = logOf("product-bike-1");
    // Guards the index size - 2 below.
    ASSERT_GE(log.size(), 3);
    // The last line is the second sale, so the take-back is the one before it.
    EXPECT_EQ(log[log.size() - 2].value("transactionType", std::string()), "RETURN");
    expectRunning(log);
}

TEST_F(StandinOneSetOfBooks, AMoveOfAProductWhoseRowHoldsNoCostIsLoggedAtTheStoresCostPrice)
{
    tallyra::api::OrderResponseSchema order;
    order.orderUid = QStringLiteral("order-books-2");
    order.orderNumber = QStringLiteral("90002");
    order.storeUid = QStringLiteral("store-demo-1");
    order.storeName = QStringLiteral("Storgata");
    tallyra::api::OrderItemResponseSchema line;
    line.orderItemUid = QStringLiteral("order-books-2-line");
    line.productUid = QStringLiteral("product-sale-visor");
    line.name = QStringLiteral("Bell Z20 visir");
    line.productType = tallyra::api::ProductTypeENUM::stock;
    line.warehouseUid = QStringLiteral("warehouse-demo-1");
    line.quantityOrdered = 100;
    order.items = {line};
    // The case under test needs a stock row that exists but has no averageCost. Both are asserted
    // first, so a change in the demo data shows up here and not as a puzzling cost further down.
    const Json* row = server.store().table(QStringLiteral("stock")).find("product-sale-visor/warehouse-demo-1");
    ASSERT_TRUE(row);
    ASSERT_FALSE(row->contains("averageCost"));
    tallyra::standin::books::handOut(server.store(), order, order.items[0], 100,
                                     QDateTime(QDate(2026, 12, 31), QTime(10, 0), Qt::UTC));
    const QList<Json> log = logOf("product-sale-visor");
    ASSERT_FALSE(log.isEmpty());
    const Json& out = log.last();
    EXPECT_EQ(out.value("transactionType", std::string()), "DELIVERY");
    EXPECT_EQ(out.value("costNew", qint64(0)), 9000) << "the visor's cost price in Storgata";
    // Falling back on the store's cost price must not be logged as a change of cost. The default
    // -1 makes a missing field fail.
    EXPECT_EQ(out.value("costDelta", qint64(-1)), 0);
}

// A transfer Storgata makes and sends to Bryggen is taken in by Bryggen, the store the goods go to;
// one Bryggen asks for, Bryggen takes in too. The sending store never takes in what it sent.
TEST_F(StandinOneSetOfBooks, ATransferIsTakenInByTheStoreItGoesToWhicheverStoreMadeIt)
{
    // A second sign-in on the same server, from a device belonging to Bryggen, so both stores act
    // on the same transfer.
    const QByteArray bryggen = tallyra::test::standinAccessToken(
        server, tallyra::test::standinDeviceToken(server, QStringLiteral("BERGEN01")));
    const QByteArray storgata = access;
    // Returns the whole answer rather than the body, because one step below expects a refusal and
    // has to compare the status.
    const auto as = [&](const QByteArray& who, const QByteArray& method, const QString& path, const QByteArray& body) {
        return server.answer(
            method, "/tenants/tenant-demo/organizations/organization-demo/internal-purchase-orders" + path, who, body);
    };
    // The maker's token must belong to the store named as creating. The sending and receiving
    // stores are the same in both cases, so who made the transfer is the one thing that differs.
    struct Case {
        const char* name;
        const char* creating;
        QByteArray maker;
    };
    for (const Case& c : {Case{"pushed by Storgata", "store-demo-1", storgata},
                          Case{"asked for by Bryggen", "store-demo-2", bryggen}}) {
        // Both cases run on one server, so the uid is built from the creating store to keep the
        // transfers apart: ipo-store-demo-1 and ipo-store-demo-2.
        const QString uid = QStringLiteral("ipo-%1").arg(QLatin1String(c.creating));
        ASSERT_EQ(as(c.maker, "POST", {},
                     QStringLiteral(R"({"internalPurchaseOrderUid":"%1","sendingStoreUid":"store-demo-1",
                                        "receivingStoreUid":"store-demo-2","creatingStoreUid":"%2"})")
                         .arg(uid, QLatin1String(c.creating))
                         .toUtf8())
                      .status,
                  200)
            << c.name;
        const auto added = as(c.maker, "POST", "/" + uid + "/items",
                              R"({"productUid":"product-sale-visor","quantityOrdered":100,"costPrice":9000})");
        // The server gives the line its uid, and the send and receive paths need it.
        const QString line =
            QJsonDocument::fromJson(added.body).object().value("internalPurchaseOrderItemUid").toString();
        EXPECT_EQ(as(c.maker, "PUT", "/" + uid, R"({"status":"READY_FOR_CONFIRMATION"})").status, 200) << c.name;
        // From here Storgata acts in both cases, because preparing and sending belong to the store
        // that holds the goods, not to the one that made the transfer.
        EXPECT_EQ(as(storgata, "PUT", "/" + uid, R"({"status":"PREPARING_FOR_SHIPMENT"})").status, 200) << c.name;
        EXPECT_EQ(as(storgata, "PUT", "/" + uid + "/items/" + line + "/send",
                     R"({"quantitySent":100,"serialnumbers":[],"shipFromWarehouseUid":"warehouse-demo-1"})")
                      .status,
                  200)
            << c.name;
        EXPECT_EQ(as(storgata, "PUT", "/" + uid, R"({"status":"IN_TRANSIT"})").status, 200) << c.name;
        // Tried where Bryggen made the transfer. The refusal must also leave the transfer in
        // transit, since Bryggen's own ARRIVED follows at once and has to succeed.
        if (c.maker != storgata) {
            EXPECT_EQ(as(storgata, "PUT", "/" + uid, R"({"status":"ARRIVED"})").status, 409)
                << c.name << ": the sender does not take in";
        }
        EXPECT_EQ(as(bryggen, "PUT", "/" + uid, R"({"status":"ARRIVED"})").status, 200) << c.name;
        // The goods are received into Bryggen's own warehouse, after arrival and before the
        // transfer is completed.
        EXPECT_EQ(as(bryggen, "PUT", "/" + uid + "/items/" + line + "/receive",
                     R"({"quantityReceived":100,"receiveToWarehouseUid":"warehouse-demo-2"})")
                      .status,
                  200)
            << c.name;
        EXPECT_EQ(as(bryggen, "PUT", "/" + uid, R"({"status":"COMPLETE"})").status, 200) << c.name;
    }
}

namespace standin_one_set_of_books_test {

// The helmet in Storgata Lager as the stock row and the counter's product read see it.
struct HeldStock {
    // Both figures are in hundredths and are copied out of the row, so a value taken before a
    // request can be compared with one taken after it.
    qint64 stock = 0;
    qint64 reserved = 0;
};

// How a line reserved on stock for a customer stops holding the unit.
struct ReservationEnd {
    const char* name;
    // Given the order uid, the line uid and the amount left to pay. The ends that involve no
    // payment ignore the amount.
    std::function<void(const QString& order, const QString& line, qint64 total)> end;
    // What the end takes out of the warehouse (the goods leave with it).
    qint64 leaves = 0;
};

} // namespace standin_one_set_of_books_test

TEST_F(StandinOneSetOfBooks, ALineReservedOnStockHoldsItsUnitsInTheStockRowUntilTheReservationEnds)
{
    // Looks the row up at each call, so no pointer into the table is kept while requests change
    // it.
    const auto held = [&] {
        const Json* row = server.store().table(QStringLiteral("stock")).find("product-demo-1/warehouse-demo-1");
        return HeldStock{row ? row->value("quantityStock", qint64(0)) : 0,
                         row ? row->value("quantityReserved", qint64(0)) : 0};
    };
    // What the counter reads: the product's warehouse figures and the stock line of the warehouse.
    const auto counterReads = [&] {
        const QJsonObject product = call("GET", kBooksStore + "/products/product-demo-1");
        // Starts at -1 so that a product answer without this warehouse disagrees with the stock
        // line, instead of passing as nothing reserved.
        qint64 reserved = -1;
        for (const auto& w : product.value("storeProductDetails").toObject().value("warehouseStockDetails").toArray())
            if (w.toObject().value("warehouseUid").toString() == u"warehouse-demo-1")
                reserved = w.toObject().value("quantityReserved").toInteger();
        const QJsonObject line = call("GET", kBooksStore + "/warehouses/warehouse-demo-1/stock/product-demo-1");
        EXPECT_EQ(line.value("quantityReserved").toInteger(), reserved) << "both reads agree";
        return reserved;
    };
    // Pays the order in full in cash. The settlement uid contains the order uid, so the two cases
    // that pay do not share one.
    const auto pay = [this](const QString& order, qint64 total) {
        call("POST", kBooksStore + "/orders/" + order + "/settlements",
             QStringLiteral(R"({"amount":%1,"storePaymentMethodUid":"payment-method-demo-cash",)"
                            R"("settlementUid":"pay-%2","parameters":[]})")
                 .arg(total)
                 .arg(order)
                 .toUtf8(),
             201);
    };
    // The first two ends take the unit out of the warehouse and set leaves to 100. The other three
    // leave it out, so it stays 0 and the stock must not change.
    const ReservationEnd ends[] = {
        {"handed out after payment",
         [this, pay](const QString& order, const QString& line, qint64 total) {
             pay(order, total);
             // Handing out takes two requests: the first opens an empty delivery, the second puts
             // the line's 100 on it using the uid from the first.
             const QString delivery = call("POST", kBooksStore + "/orders/" + order + "/deliveries", "{}", 201)
                                          .value("deliveryUid")
                                          .toString();
             call("POST", kBooksStore + "/orders/" + order + "/items/" + line + "/deliveries",
                  QStringLiteral(R"({"deliveryUid":"%1","quantityDelivered":100})").arg(delivery).toUtf8());
         },
         100},
        {"sold at the counter: taken at payment",
         [this, pay](const QString& order, const QString& line, qint64 total) {
             // The reservation is dropped before payment and no delivery is ever sent, so paying
             // by itself has to take the unit out of stock.
             call("PUT", kBooksStore + "/orders/" + order + "/items/" + line, R"({"reservationType":"NONE"})");
             pay(order, total);
         },
         100},
        {"moved onto a purchase order line",
         [this](const QString& order, const QString& line, qint64) {
             // The unit is now awaited on the purchase line, so the warehouse row must let go of
             // it while its stock stays as it was.
             call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
                  R"({"reservationType":"PURCHASEORDER","purchaseOrderItemUid":"rcv-line-helmet"})");
         }},
        {"line deleted",
         [this](const QString& order, const QString& line, qint64) {
             call("DELETE", kBooksStore + "/orders/" + order + "/items/" + line);
         }},
        {"order deleted",
         [this](const QString& order, const QString&, qint64) { call("DELETE", kBooksStore + "/orders/" + order); }},
    };
    for (const ReservationEnd& c : ends) {
        // Taken anew for each case, because the earlier ones have changed the stock: starting from
        // 1000, the first two ends would leave 900 and then 800, and the last three would stay at
        // 800.
        const HeldStock before = held();
        const QString order = call("POST", kBooksStore + "/orders", R"({"type":"ORDER","customerUid":"cust-demo-1"})")
                                  .value("orderUid")
                                  .toString();
        const QJsonObject withLine =
            call("POST", kBooksStore + "/orders/" + order + "/items",
                 R"({"productUid":"product-demo-1","quantityOrdered":100,"reservationType":"WAREHOUSE",)"
                 R"("warehouseUid":"warehouse-demo-1"})");
        const QString line = withLine.value("items").toArray().first().toObject().value("orderItemUid").toString();
        EXPECT_EQ(held().reserved, before.reserved + 100) << c.name << ": the customer's unit is held";
        EXPECT_EQ(held().stock, before.stock) << c.name;
        // The stock row and the counter's reads are checked apart, so a hold that is written to
        // the table but not shown to the counter is caught.
        EXPECT_EQ(counterReads(), before.reserved + 100) << c.name;
        // A change of another kind books nothing twice.
        call("PUT", kBooksStore + "/orders/" + order + "/items/" + line, R"({"note":"Hentes fredag"})");
        EXPECT_EQ(held().reserved, before.reserved + 100) << c.name;

        // The amount to pay comes from the answer that added the line. The note set in between has
        // no price in it, so the amount still holds.
        c.end(order, line, withLine.value("settlementTotals").toObject().value("remaining").toInteger());
        EXPECT_EQ(held().reserved, before.reserved) << c.name << ": the unit is free again or gone";
        // The hold and the goods are separate figures: every end frees the 100 reserved, but stock
        // falls just by what the case says leaves with it.
        EXPECT_EQ(held().stock, before.stock - c.leaves) << c.name;
        EXPECT_EQ(counterReads(), before.reserved) << c.name;
    }
}

TEST_F(StandinOneSetOfBooks, GoodsReceivedForACustomerAndMadeReadyAreReservedInTheWarehouse)
{
    const QString order = call("POST", kBooksStore + "/orders", R"({"type":"ORDER","customerUid":"cust-demo-1"})")
                              .value("orderUid")
                              .toString();
    const QString line = call("POST", kBooksStore + "/orders/" + order + "/items",
                              R"({"productUid":"product-demo-1","quantityOrdered":200})")
                             .value("items")
                             .toArray()
                             .first()
                             .toObject()
                             .value("orderItemUid")
                             .toString();
    call("PUT", kBooksStore + "/orders/" + order + "/items/" + line,
         R"({"reservationType":"PURCHASEORDER","purchaseOrderItemUid":"rcv-line-helmet"})");
    const Json* row = server.store().table(QStringLiteral("stock")).find("product-demo-1/warehouse-demo-1");
    ASSERT_TRUE(row);
    // Read after the line was put on the purchase order and before the goods arrive, so the
    // receipt and the later move to the warehouse can each be measured against it.
    const qint64 reserved = row->value("quantityReserved", qint64(0));
    call("POST", kBooksStore + "/receivements",
         R"({"receivementUid":"rc-held","items":[{"purchaseOrderItemUid":"rcv-line-helmet","quantity":200}],
             "packingList":"PL-3","purchaseOrderUid":"po-receiving-1","status":"RECEIVED",
             "warehouseUid":"warehouse-demo-1"})");
    // Looked up again, because the receipt writes to the stock table and the earlier pointer may
    // no longer lead to the current row.
    row = server.store().table(QStringLiteral("stock")).find("product-demo-1/warehouse-demo-1");
    EXPECT_EQ(row->value("quantityReserved", qint64(0)), reserved) << "still waiting on the purchase line";
    // "Klar til utlevering": the goods wait in Storgata Lager for the customer.
    call("POST", "/tenants/tenant-demo/orders/reservations",
         QStringLiteral(R"({"uid":"warehouse-demo-1","reservationType":"WAREHOUSE",)"
                        R"("orders":[{"orderUid":"%1","orderItemUid":"%2"}]})")
             .arg(order, line)
             .toUtf8());
    // In a WAREHOUSE reservation the uid names the warehouse, while in a PURCHASEORDER one it
    // names the purchase line. The row is looked up once more, as the request has changed it.
    row = server.store().table(QStringLiteral("stock")).find("product-demo-1/warehouse-demo-1");
    // Both helmets of the line are now held, though the request gave no quantity.
    EXPECT_EQ(row->value("quantityReserved", qint64(0)), reserved + 200);
}

TEST_F(StandinOneSetOfBooks, ATransferredUnitCarriesItsSerialOutOfOneStoreAndIntoTheOther)
{
    receiveBikes({"TM5-7101", "TM5-7102"});
    const QByteArray bryggen = tallyra::test::standinAccessToken(
        server, tallyra::test::standinDeviceToken(server, QStringLiteral("BERGEN01")));
    // Checks for status 200 on its own and returns the parsed body, since no step of this transfer
    // is expected to be refused.
    const auto as = [&](const QByteArray& who, const QByteArray& method, const QString& path, const QByteArray& body) {
        const auto a = server.answer(
            method, "/tenants/tenant-demo/organizations/organization-demo/internal-purchase-orders" + path, who, body);
        EXPECT_EQ(a.status, 200) << method.constData() << ' ' << path.toStdString() << ": " << a.body.constData();
        return QJsonDocument::fromJson(a.body).object();
    };
    // The server assigns the number, and the title in the serial history has to repeat it, so it
    // is kept for the last checks.
    const QString number = as(access, "POST", {},
                              R"({"internalPurchaseOrderUid":"ipo-bikes","sendingStoreUid":"store-demo-1",
                                  "receivingStoreUid":"store-demo-2","creatingStoreUid":"store-demo-1"})")
                               .value("internalPurchaseOrderNumber")
                               .toString();
    const QString line = as(access, "POST", "/ipo-bikes/items",
                            R"({"productUid":"product-bike-1","quantityOrdered":200,"costPrice":300000})")
                             .value("internalPurchaseOrderItemUid")
                             .toString();
    as(access, "PUT", "/ipo-bikes", R"({"status":"READY_FOR_CONFIRMATION"})");
    as(access, "PUT", "/ipo-bikes", R"({"status":"PREPARING_FOR_SHIPMENT"})");
    // The serial numbers must match the quantity: 200 is two bikes, so two are named.
    as(access, "PUT", "/ipo-bikes/items/" + line + "/send",
       R"({"quantitySent":200,"serialnumbers":["TM5-7101","TM5-7102"],"shipFromWarehouseUid":"warehouse-demo-1"})");
    as(access, "PUT", "/ipo-bikes", R"({"status":"IN_TRANSIT"})");
    as(bryggen, "PUT", "/ipo-bikes", R"({"status":"ARRIVED"})");
    // Names no serial numbers, so the ones booked in at Bryggen must come from what Storgata sent.
    const QByteArray receive = R"({"quantityReceived":200,"receiveToWarehouseUid":"warehouse-demo-2"})";
    as(bryggen, "PUT", "/ipo-bikes/items/" + line + "/receive", receive);
    // Sent twice on purpose. The repeat must still answer 200, yet leave the stock log with one
    // incoming move.
    as(bryggen, "PUT", "/ipo-bikes/items/" + line + "/receive", receive);

    // Both moves of the stock log name the units, out of Storgata Lager and into Bryggen's.
    QList<Json> moves;
    // No filter on the warehouse, so both halves of the transfer are found. The sending was booked
    // first and therefore comes first in the list.
    for (const auto& [uid, row] : server.store().table(QStringLiteral("stockLogs")).rows())
        if (row.value("transactionType", std::string()) == "INTERNAL"
            && row.value("productUId", std::string()) == "product-bike-1")
            moves.append(row);
    ASSERT_EQ(moves.size(), 2) << "a receive sent again books nothing";
    EXPECT_EQ(moves[0].value("warehouseUid", std::string()), "warehouse-demo-1");
    EXPECT_EQ(moves[0].value("quantityDelta", qint64(0)), -200);
    EXPECT_EQ(moves[1].value("warehouseUid", std::string()), "warehouse-demo-2");
    EXPECT_EQ(moves[1].value("quantityDelta", qint64(0)), 200);
    // A move of several units is one log line, with the serial numbers joined by a comma and a
    // space, in the order they were sent.
    for (const Json& m : moves)
        EXPECT_EQ(m.value("serialnumber", std::string()), "TM5-7101, TM5-7102") << m.dump();
    // The key begins with the warehouse, so finding it under warehouse-demo-2 means the unit is
    // now held at Bryggen.
    EXPECT_TRUE(
        server.store().table(QStringLiteral("serialUnits")).contains("warehouse-demo-2|product-bike-1|TM5-7101"));

    // The unit's history: received at Storgata, then at Bryggen from Storgata on the transfer.
    const QJsonArray timeline =
        call("GET", "/tenants/tenant-demo/serialnumbers/TM5-7101/timeline?pageNumber=1&pageSize=10")
            .value("items")
            .toArray();
    // The timeline request answers newest first, so the arrival at Bryggen is entry 0 and the
    // receipt at Storgata entry 1. This is the reverse of timelineOf, which reads the table oldest
    // first.
    ASSERT_EQ(timeline.size(), 2);
    const QJsonObject arrived = timeline[0].toObject();
    EXPECT_EQ(arrived.value("kind").toString(), "STOCK_RECEIVED");
    EXPECT_EQ(arrived.value("store").toObject().value("name").toString(), "Bryggen");
    EXPECT_EQ(arrived.value("title").toString(), QStringLiteral("Mottatt fra Storgata på intern ordre %1").arg(number));
    EXPECT_EQ(timeline[1].toObject().value("store").toObject().value("name").toString(), "Storgata");
}

// Every way the stand-in moves stock logs the warehouse's cost, also for a row that holds none (the
// visor's cost price in Storgata is 90,00): a case's part out and back, a move out and in, a count
// and an adjustment.
TEST_F(StandinOneSetOfBooks, EveryStockChangeOfAProductWhoseRowHoldsNoCostIsLoggedAtTheStoresCostPrice)
{
    const QString caseItems = kBooksStore + "/serviceorders/service-case-detail-1/items";
    const QString visor = kBooksStore + "/warehouses/warehouse-demo-1/stock/product-sale-visor";
    // What to do, and the log line it should leave, found by its warehouse and transaction type.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* warehouseUid;
        const char* transactionType;
        // 0 means that the quantity is not compared, not that it should be zero.
        qint64 quantityDelta;
    };
    // The cases run in this order on the same stock and build on each other: the part has to be
    // taken before it can come back, and the move must be made before its incoming half can be
    // looked for.
    const Case cases[] = {
        {"a case's part taken",
         [&] {
             call("POST", caseItems,
                  R"({"serviceOrderItemUid":"visor-part","productUid":"product-sale-visor","quantity":100,)"
                  R"("warehouseUid":"warehouse-demo-1"})");
         },
         "warehouse-demo-1", "DELIVERY", -100},
        {"the part back", [&] { call("DELETE", caseItems + "/visor-part"); }, "warehouse-demo-1", "RETURN", 100},
        {"moved out",
         [&] {
             call("POST", visor + "/move", R"({"quantity":100,"serialnumbers":[],"warehouseUid":"warehouse-demo-3"})");
         },
         "warehouse-demo-1", "MOVE", -100},
        {"moved in", [] {}, "warehouse-demo-3", "MOVE", 100},
        {"counted", [&] { call("PUT", visor, R"({"quantity":5000,"reason":"Telling","serialnumbers":[]})"); },
         "warehouse-demo-1", "SET_STOCK", 0},
        {"adjusted", [&] { call("PUT", visor, R"({"changeQuantity":-100,"reason":"Knust","serialnumbers":[]})"); },
         "warehouse-demo-1", "ADJUST_STOCK", -100},
    };
    // The fallback is reached just when the row exists without a cost, so both are confirmed
    // before the first move.
    const Json* row = server.store().table(QStringLiteral("stock")).find("product-sale-visor/warehouse-demo-1");
    ASSERT_TRUE(row);
    ASSERT_FALSE(row->contains("averageCost"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // Later matches overwrite earlier ones, so this ends as the newest line of that kind. The
        // warehouse is part of the match because both halves of the move are logged as MOVE.
        std::optional<Json> last;
        for (const auto& [uid, entry] : server.store().table(QStringLiteral("stockLogs")).rows())
            if (entry.value("productUId", std::string()) == "product-sale-visor"
                && entry.value("warehouseUid", std::string()) == c.warehouseUid
                && entry.value("transactionType", std::string()) == c.transactionType)
                last = entry;
        // Fatal, since the checks below read from it. It ends the whole test, which fits, as later
        // cases build on this one.
        ASSERT_TRUE(last.has_value());
        if (c.quantityDelta != 0) {
            EXPECT_EQ(last->value("quantityDelta", qint64(0)), c.quantityDelta);
        }
        // 90,00 in hundredths. A row without a cost must not bring the log down to 0, whichever
        // way the stock was changed.
        EXPECT_EQ(last->value("costNew", qint64(0)), 9000) << last->dump();
    }
}
