/*
 * Changes an order line on a StandinServer and checks what the line, the other store's stock and
 * the fault switch hold afterwards. SetUp leaves an open order with one bike line, and the request
 * paths are built from the two uids it stores. onOrder() adds the order path and calls inStore(),
 * which adds the store and the access token. Successful order replies go through order() for
 * status and schema and then bike() for the line, while refused() checks error replies. control()
 * reaches the server's own endpoints, which take no token.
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

QJsonObject cdObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }
QByteArray cdBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Kari at Kasse 1 of Storgata with an open order holding the bike.
class StandinChangeDelivery : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = cdBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                   {"userCode", "1001"},
                                                   {"password", "demo1001"},
                                                   {"systemInformation", "Test PC"}});
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        // Stops SetUp, and with it the test, before an unusable token can cause a trail of later
        // failures.
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + cdObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + cdObject(login).value("accessToken").toString().toLatin1();
        // orderUid has to be filled before the next statement, because onOrder() builds its path
        // from it.
        orderUid =
            cdObject(inStore("POST", "/orders", R"({"type":"ORDER","vatFree":false})")).value("orderUid").toString();
        // Quantities are in hundredths, so 100 is one bike.
        const QJsonObject withBike =
            order(onOrder("POST", "/items", R"({"productUid":"product-bike-1","quantityOrdered":100})"));
        // Position is enough here because the new order has a single line. Later lookups go by
        // this uid through bike().
        bikeUid = withBike.value("items").toArray().first().toObject().value("orderItemUid").toString();
    }

    // Hands back the raw answer without checking it, so the same helper serves requests that
    // should succeed and requests that should be refused.
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }
    StandinServer::Answer onOrder(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return inStore(method, "/orders/" + orderUid + path, body);
    }
    // Neither check is fatal: a reply with the wrong status or shape marks the test as failed, and
    // the parsed object is still returned. Only for replies that carry a whole order with status
    // 200.
    QJsonObject order(const StandinServer::Answer& a)
    {
        EXPECT_EQ(a.status, 200) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, "OrderResponseSchema");
        } catch (const std::exception& e) {
            // Turns the exception into a recorded failure with its text, so the remaining checks
            // of the test still run.
            ADD_FAILURE() << e.what();
        }
        return cdObject(a);
    }
    // Without a matching line the test is marked as failed and gets an empty object, whose fields
    // then read as empty strings.
    QJsonObject bike(const QJsonObject& o) const
    {
        for (const auto& v : o.value("items").toArray())
            if (v.toObject().value("orderItemUid").toString() == bikeUid)
                return v.toObject();
        ADD_FAILURE() << "no bike line";
        return {};
    }
    // Compares the code as well as the status, since different refusals share a status: 422 stands
    // for both the same store and too large a quantity.
    static void refused(const StandinServer::Answer& a, int status, const char* code)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        EXPECT_EQ(cdObject(a).value("code").toString(), QLatin1String(code)) << a.body.constData();
    }
    StandinServer::Answer control(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/_standin/" + path, {}, body);
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
    QString orderUid;
    QString bikeUid;
};

TEST_F(StandinChangeDelivery, ALinePutTakesDeliveryWarehouseReservationPurchaseLineAndSerial)
{
    // The delivery comes first because the line's PUT needs its uid. Creating one answers 201, so
    // the reply cannot go through order(), which expects 200.
    const auto created = onOrder("POST", "/deliveries", R"({"storePickup":{"agreedPickupDate":null}})");
    ASSERT_EQ(created.status, 201) << created.body.constData();
    const QString pickupUid = cdObject(created).value("deliveryUid").toString();
    ASSERT_FALSE(pickupUid.isEmpty());
    // All four fields go in one PUT and are read back from the order in its reply, not from a
    // second request.
    QJsonObject line = bike(order(onOrder("PUT", "/items/" + bikeUid,
                                          cdBody({{"deliveryUid", pickupUid},
                                                  {"warehouseUid", "warehouse-demo-3"},
                                                  {"reservationType", "WAREHOUSE"},
                                                  {"serialnumber", "TM5-1001"}}))));
    EXPECT_EQ(line.value("deliveryUid").toString(), pickupUid);
    EXPECT_EQ(line.value("warehouseUid").toString(), "warehouse-demo-3");
    EXPECT_EQ(line.value("reservationType").toString(), "WAREHOUSE");
    EXPECT_EQ(line.value("serialnumber").toString(), "TM5-1001");

    // Moves the reservation from the warehouse to a purchase order line. The uid is sent flat but
    // comes back nested under reservationDetails.purchaseOrder, and the empty serialnumber clears
    // the one set above.
    line = bike(order(onOrder(
        "PUT", "/items/" + bikeUid,
        cdBody({{"reservationType", "PURCHASEORDER"}, {"purchaseOrderItemUid", "poi-77"}, {"serialnumber", ""}}))));
    EXPECT_EQ(line.value("reservationType").toString(), "PURCHASEORDER");
    EXPECT_EQ(line.value("reservationDetails")
                  .toObject()
                  .value("purchaseOrder")
                  .toObject()
                  .value("purchaseOrderItemUid")
                  .toString(),
              "poi-77");
    EXPECT_TRUE(line.value("serialnumber").toString().isEmpty());

    // An empty string takes the line off its delivery; leaving the field out, as the PUT before
    // did, is a different request.
    line =
        bike(order(onOrder("PUT", "/items/" + bikeUid,
                           cdBody({{"reservationType", "NONE"}, {"deliveryUid", ""}, {"purchaseOrderItemUid", ""}}))));
    EXPECT_EQ(line.value("reservationType").toString(), "NONE");
    EXPECT_TRUE(line.value("deliveryUid").toString().isEmpty());
    // isNull() is false for a missing key, so the reply has to carry purchaseOrder as an explicit
    // null.
    EXPECT_TRUE(line.value("reservationDetails").toObject().value("purchaseOrder").isNull());
}

TEST_F(StandinChangeDelivery, AnotherStoresPurchaseOrderLineReservesTheLine)
{
    struct Refused {
        const char* store;
        const char* po;
        const char* poItem;
        int quantity;
        int status;
        const char* code;
    };
    // Each row differs in one value from the request accepted below: the line's own store as
    // seller, an unknown item, 300 where 200 are free, and an unknown store.
    const QList<Refused> cases{
        {"store-demo-1", "po-demo-bryggen-1", "poi-demo-bryggen-1", 100, 422, "ErrInterStoreReservationSameStore"},
        {"store-demo-2", "po-demo-bryggen-1", "poi-unknown", 100, 404, "ErrNotFound"},
        {"store-demo-2", "po-demo-bryggen-1", "poi-demo-bryggen-1", 300, 422, "ErrInterStoreReservationQuantity"},
        {"store-nowhere", "po-demo-bryggen-1", "poi-demo-bryggen-1", 100, 404, "ErrNotFound"},
    };
    const QString path = "/items/" + bikeUid + "/inter-store-reservations";
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.poItem);
        refused(onOrder("POST", path,
                        cdBody({{"sellerStoreUid", c.store},
                                {"sellerPurchaseOrderUid", c.po},
                                {"sellerPurchaseOrderItemUid", c.poItem},
                                {"quantity", c.quantity}})),
                c.status, c.code);
    }
    // Follows the refusals on the same line, so it also shows that they did not get in the way of
    // a valid reservation.
    const QJsonObject line = bike(order(onOrder("POST", path,
                                                cdBody({{"sellerStoreUid", "store-demo-2"},
                                                        {"sellerPurchaseOrderUid", "po-demo-bryggen-1"},
                                                        {"sellerPurchaseOrderItemUid", "poi-demo-bryggen-1"},
                                                        {"quantity", 100}}))));
    EXPECT_EQ(line.value("reservationType").toString(), "PURCHASEORDER");
    const QJsonObject other = line.value("reservationDetails").toObject().value("interStorePurchaseOrder").toObject();
    EXPECT_EQ(other.value("storeName").toString(), "Bryggen");
    EXPECT_EQ(other.value("purchaseOrderNumber").toString(), "50001");
    EXPECT_EQ(other.value("purchaseOrderItemUid").toString(), "poi-demo-bryggen-1");
    // Becomes true if any property of the line has the key, wherever it stands in the list.
    bool owner = false;
    for (const auto& p : line.value("properties").toArray())
        owner = owner || p.toObject().value("key").toString() == "INTER_STORE_RESERVATION";
    EXPECT_TRUE(owner);
    // 2 free, the line holds 1 of them: reserved again, the line gives its own back first. 3 are too
    // many, and the same reservation made twice takes its quantity once.
    const auto again = [&](int quantity) {
        return onOrder("POST", path,
                       cdBody({{"sellerStoreUid", "store-demo-2"},
                               {"sellerPurchaseOrderUid", "po-demo-bryggen-1"},
                               {"sellerPurchaseOrderItemUid", "poi-demo-bryggen-1"},
                               {"quantity", quantity}}));
    };
    // Reads the server's table directly, because the order replies describe the line and not what
    // the seller has left. The fallback of -1 keeps a missing field apart from a real 0.
    const auto free = [&] {
        return server.store()
            .table(QStringLiteral("interStorePurchaseOrderItems"))
            .find(QStringLiteral("poi-demo-bryggen-1"))
            ->value("quantityAvailable", qint64(-1));
    };
    // 200 were free and the first reservation took 100.
    EXPECT_EQ(free(), 100);
    // The line's own 100 come back first, which makes 200 available, still short of 300.
    refused(again(300), 422, "ErrInterStoreReservationQuantity");
    EXPECT_EQ(free(), 100) << "a refused one changes nothing";
    bike(order(again(100)));
    EXPECT_EQ(free(), 100) << "made twice, taken once";
    // 100 free plus the 100 given back cover 200 exactly, leaving 0.
    bike(order(again(200)));
    EXPECT_EQ(free(), 0);
    // The line deleted gives its reservation back.
    order(onOrder("DELETE", "/items/" + bikeUid));
    EXPECT_EQ(free(), 200);
}

TEST_F(StandinChangeDelivery, TheNthWriteFailsAndBooksNothing)
{
    // The number is a countdown of writes: with 2 the next one passes and the one after it fails.
    // Once the failure has happened it stands at 0, meaning none is pending.
    EXPECT_EQ(cdObject(control("PUT", "faults", R"({"failWrite": 2})")).value("writesBeforeFailure").toInt(), 2);
    const QString item = "/items/" + bikeUid;
    EXPECT_EQ(onOrder("PUT", item, R"({"warehouseUid":"warehouse-demo-3"})").status, 200);
    EXPECT_EQ(onOrder("GET", "").status, 200) << "reads do not count";
    refused(onOrder("PUT", item, R"({"warehouseUid":"warehouse-demo-1"})"), 500, "ErrInternal");
    // Reads the order again, since the error reply carries no line: the warehouse is still the one
    // from the first PUT.
    EXPECT_EQ(bike(order(onOrder("GET", ""))).value("warehouseUid").toString(), "warehouse-demo-3");
    // The very request that failed is sent again and now goes through.
    EXPECT_EQ(onOrder("PUT", item, R"({"warehouseUid":"warehouse-demo-1"})").status, 200) << "only the one fails";
    EXPECT_EQ(cdObject(control("GET", "faults")).value("writesBeforeFailure").toInt(), 0);

    control("PUT", "faults", R"({"failWrite": 1})");
    // From here on the test uses control() alone, so it needs neither the token nor the order
    // after the reset.
    control("POST", "reset");
    EXPECT_EQ(cdObject(control("GET", "faults")).value("writesBeforeFailure").toInt(), 0) << "a reset forgets it";
    EXPECT_EQ(control("PUT", "faults", R"({"failWrite": -1})").status, 400);
    // Sets the fault again so that the DELETE has something to clear.
    control("PUT", "faults", R"({"failWrite": 1})");
    EXPECT_EQ(control("DELETE", "faults").status, 200);
    EXPECT_EQ(cdObject(control("GET", "faults")).value("writesBeforeFailure").toInt(), 0);
}

TEST_F(StandinChangeDelivery, TheStoreShipsFromItsTwoWarehouses)
{
    QStringList names;
    for (const auto& v : cdObject(inStore("GET", "/warehouses/access?warehouseRole=SHIP")).value("items").toArray())
        names << v.toObject().value("warehouseUid").toString();
    // Sorting leaves the reply's order out of the check, while a missing, extra or repeated
    // warehouse still fails.
    names.sort();
    EXPECT_EQ(names, QStringList({"warehouse-demo-1", "warehouse-demo-3"}));
}

} // namespace
