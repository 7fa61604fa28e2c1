#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;

namespace {

// A body that is not a JSON object comes back as an empty object, so lookups in it yield empty
// strings or defaults and the checks fail with a message instead of crashing.
QJsonObject handlingAreaObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// A handling entry of an order; the handling's uid names the step, the entry's uid is the order's.
tallyra::api::OrderHandlingResponseSchema handlingAreaEntry(const QString& handlingUid, const QString& entryUid,
                                                            tallyra::api::HandlingStateENUM state)
{
    tallyra::api::OrderHandlingResponseSchema h;
    h.active = true;
    h.handlingUid = handlingUid;
    h.orderHandlingUid = entryUid;
    h.name = handlingUid;
    h.state = state;
    return h;
}

// Kari signed in at Kasse 1 of Storgata; orders are made through the API and then given their
// lines, handlings and deviations in the store.
class StandinOrderHandlingArea : public ::testing::Test {
protected:
    // Runs in two steps because the login needs the token that the link returns, and the later
    // requests need the token that the login returns. The ASSERT checks matter here: a fatal
    // failure in SetUp makes gtest skip the test body, so no test runs without a valid token.
    void SetUp() override
    {
        const QJsonObject link{{"appId", tallyra::api::ApiConfig::applicationId()},
                               {"userCode", "1001"},
                               {"password", "demo1001"},
                               {"systemInformation", "Test PC"}};
        // The authorization argument is empty since no token exists before the device is linked.
        const auto linked =
            server.answer("POST", "/device/DEMO-1234/link", {}, QJsonDocument(link).toJson(QJsonDocument::Compact));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + handlingAreaObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + handlingAreaObject(login).value("accessToken").toString().toLatin1();
    }

    // The path is appended as it is, so it must begin with a slash. Routes of the tenant, such as
    // the counts and the reservations, go through here directly; so does a request that must name
    // another store.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return call(method, "/stores/store-demo-1" + path, body);
    }
    // Both checks are non-fatal and the parsed body is returned either way, so one bad answer is
    // reported with its status, its schema error and the caller's own checks. checkedBody reports
    // a mismatch by throwing, which is turned into a test failure here so that the exception does
    // not end the test.
    QJsonObject fitting(const StandinServer::Answer& a, const char* schema, int status = 200)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return handlingAreaObject(a);
    }
    // Without a code just the status is compared; pass one where several refusals share a status,
    // as the 409 answers of a delivery do.
    static void refusedWith(const StandinServer::Answer& a, int status, const char* code = nullptr)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        if (code) {
            EXPECT_EQ(handlingAreaObject(a).value("code").toString(), QLatin1String(code)) << a.body.constData();
        }
    }

    // A new order of the store, changed by edit before it is kept.
    QString seedOrder(const std::function<void(tallyra::api::OrderResponseSchema&)>& edit)
    {
        // The order is created through the API first, so it starts with whatever the server gives
        // a new order, and is then read as a typed copy, edited and put back whole under the same
        // uid. The edit passes no request handler, so a test must set each dependent field itself,
        // for instance the order's handling state next to that of its entries. The creation must
        // have succeeded, because the row is dereferenced without a check.
        const QString uid =
            fitting(inStore("POST", "/orders", R"({"type":"ORDER","vatFree":false})"), "OrderResponseSchema")
                .value("orderUid")
                .toString();
        auto& orders = server.store().table(tallyra::standin::order_figures::kOrders);
        auto wire = *orders.get<tallyra::api::OrderResponseSchema>(uid);
        edit(wire);
        orders.put(uid, wire.toJson());
        return uid;
    }
    // The whole ordered quantity is reserved, so quantity is also the most that can be delivered
    // from the line. Quantities are in hundredths: 100 is one piece, 150 one and a half.
    static tallyra::api::OrderItemResponseSchema reservedLine(const char* uid, qint64 quantity, bool paid)
    {
        tallyra::api::OrderItemResponseSchema line;
        line.orderItemUid = QLatin1String(uid);
        line.productUid = QStringLiteral("product-demo-1");
        line.name = QStringLiteral("Sykkelhjelm");
        line.productType = tallyra::api::ProductTypeENUM::stock;
        line.quantityOrdered = quantity;
        line.quantityReserved = quantity;
        line.warehouseUid = QStringLiteral("warehouse-demo-1");
        line.reservationType = tallyra::api::SalesReservationTypeENUM::warehouse;
        // The receipt's uid is what tells a paid line from an unpaid one here; a line without it
        // is refused delivery with ErrNotPaid.
        if (paid)
            line.orderReceiptUid = QStringLiteral("receipt-test-1");
        return line;
    }
    // Returns a copy of the row as it is at the time of the call, so call it again after each
    // request whose effect is to be seen. The uid must exist in the orders table, since the result
    // is dereferenced.
    tallyra::api::OrderResponseSchema stored(const QString& uid)
    {
        return *server.store()
                    .table(tallyra::standin::order_figures::kOrders)
                    .get<tallyra::api::OrderResponseSchema>(uid);
    }
    // The hash gives access by query key but loses the order of the results; a check on that order
    // has to read the answer itself.
    QHash<QString, qint64> counts(const QByteArray& body)
    {
        const QJsonObject answer = fitting(call("POST", "/orders/search/counts", body), "OrderCountResponseListSchema");
        QHash<QString, qint64> out;
        for (const auto& r : answer.value("results").toArray())
            out.insert(r.toObject().value("queryKey").toString(), r.toObject().value("count").toInteger());
        return out;
    }

    // gtest builds a new fixture for each test, so every test talks to a server object of its own.
    StandinServer server{StandinServer::Options{}};
    // Holds the complete authorization value including the Bearer prefix, ready to be passed on
    // unchanged.
    QByteArray access;
};

// The tiles' queries: per handling the orders of the store whose entry for it has not started,
// and the orders with deviations.
const QByteArray kHandlingAreaCountQueries = R"({"queries":[
  {"queryKey":"handling-test-pick","query":{"orderTypes":["ORDER"],"orderHandlingStates":["NOT_STARTED"],
    "orderHandlingUids":["handling-test-pick"],"deliverFromStoreUids":["store-demo-1"]}},
  {"queryKey":"handling-test-pack","query":{"orderTypes":["ORDER"],"orderHandlingStates":["NOT_STARTED"],
    "orderHandlingUids":["handling-test-pack"],"deliverFromStoreUids":["store-demo-1"]}},
  {"queryKey":"deviations","query":{"storeUids":[],"deliverFromStoreUids":["store-demo-1"],
    "deliveryStates":["NOT_STARTED","IN_PROGRESS"],"orderTypes":["ORDER"],"hasDeviations":true,"deviationTypes":[]}}
]})";

TEST_F(StandinOrderHandlingArea, CountsOrdersPerHandlingStepAndWithDeviations)
{
    using tallyra::api::HandlingStateENUM;
    // The counts before seeding serve as a baseline. The two handling uids belong to this test and
    // must start at zero, while orders with deviations may already exist, so that count is later
    // compared by its increase.
    const QHash<QString, qint64> before = counts(kHandlingAreaCountQueries);
    // The default of -1 keeps a missing result apart from a count of zero.
    EXPECT_EQ(before.value("handling-test-pick", -1), 0);
    EXPECT_EQ(before.value("handling-test-pack", -1), 0);
    // Fatal because the later comparison reads this key without a default, and a missing key would
    // pass for zero.
    ASSERT_TRUE(before.contains("deviations"));

    // Picking not started twice (one also not started in packing); one picking in progress, whose
    // packing has not started; a deviation on one order.
    seedOrder([](auto& o) {
        o.orderhandlings = {handlingAreaEntry("handling-test-pick", "oh-1", HandlingStateENUM::notStarted),
                            handlingAreaEntry("handling-test-pack", "oh-2", HandlingStateENUM::notStarted)};
    });
    seedOrder([](auto& o) {
        o.orderhandlings = {handlingAreaEntry("handling-test-pick", "oh-3", HandlingStateENUM::notStarted)};
        tallyra::api::OrderDeviationResponseSchema d;
        d.type = tallyra::api::OrderDeviationTypeENUM::stockIsMissing;
        d.description = QStringLiteral("Mangler på lager");
        o.deviations = {d};
    });
    seedOrder([](auto& o) {
        o.orderhandlings = {handlingAreaEntry("handling-test-pick", "oh-4", HandlingStateENUM::inProgress),
                            handlingAreaEntry("handling-test-pack", "oh-5", HandlingStateENUM::notStarted)};
        // The order as a whole is in progress while its packing entry has not started. It must
        // still count for packing, which shows that the query looks at the state of the entry and
        // not at that of the order.
        o.orderhandlingState = HandlingStateENUM::inProgress;
    });
    const QHash<QString, qint64> after = counts(kHandlingAreaCountQueries);
    // Picking counts the first and second order. The third has a picking entry in progress and a
    // packing entry not started, so matching the uid on one entry and the state on another would
    // wrongly give 3.
    EXPECT_EQ(after.value("handling-test-pick"), 2);
    // Packing counts the first and third order; the second has no packing entry at all.
    EXPECT_EQ(after.value("handling-test-pack"), 2);
    // The query sends storeUids and deviationTypes as empty lists, and the new order is still
    // counted, so an empty list does not narrow the result.
    EXPECT_EQ(after.value("deviations"), before.value("deviations") + 1);

    // The answer keeps the order of the queries.
    const QJsonObject answer = handlingAreaObject(call("POST", "/orders/search/counts", kHandlingAreaCountQueries));
    QStringList keys;
    for (const auto& r : answer.value("results").toArray())
        keys << r.toObject().value("queryKey").toString();
    EXPECT_EQ(keys, QStringList({"handling-test-pick", "handling-test-pack", "deviations"}));

    // Three malformed bodies: queries is an object instead of a list, an entry has no query, and
    // an entry has no queryKey. Each has to be refused as a whole with 400.
    for (const QByteArray& wrong : {QByteArray(R"({"queries":{}})"), QByteArray(R"({"queries":[{"queryKey":"a"}]})"),
                                    QByteArray(R"({"queries":[{"query":{}}]})")})
        refusedWith(call("POST", "/orders/search/counts", wrong), 400);
}

TEST_F(StandinOrderHandlingArea, MovesAHandlingEntryAndTheOrdersHandlingState)
{
    using tallyra::api::HandlingStateENUM;
    // The order gets a single entry, so completing that entry leaves nothing open and the order's
    // own handling state has to follow.
    const QString uid = seedOrder([](auto& o) {
        o.orderhandlings = {handlingAreaEntry("handling-test-pick", "oh-1", HandlingStateENUM::notStarted)};
    });
    // The path names the entry by the uid it has within the order, oh-1, and not by the uid of the
    // handling step.
    const QJsonObject entry = fitting(inStore("PUT", "/orders/" + uid + "/handlings/oh-1", R"({"state":"COMPLETE"})"),
                                      "OrderHandlingResponseSchema");
    EXPECT_EQ(entry.value("state").toString(), "COMPLETE");
    // The seeded entry had no such value; the server fills it in from the account behind the
    // access token.
    EXPECT_EQ(entry.value("lastModifiedBy").toString(), "Kari Nordmann");
    // Read from the store, to show that both states were kept and not just written into the
    // answer.
    const auto order = stored(uid);
    EXPECT_EQ(order.orderhandlings.front().state, HandlingStateENUM::complete);
    EXPECT_EQ(order.orderhandlingState, HandlingStateENUM::complete);

    refusedWith(inStore("PUT", "/orders/" + uid + "/handlings/oh-none", R"({"state":"COMPLETE"})"), 404);
    // The order belongs to the first demo store, so through the second one it counts as not found,
    // although both the order and the entry exist.
    refusedWith(call("PUT", "/stores/store-demo-2/orders/" + uid + "/handlings/oh-1", R"({"state":"ON_HOLD"})"), 404);
    // Still complete: the refused request asked for ON_HOLD, so a write before the store check
    // would show here.
    EXPECT_EQ(stored(uid).orderhandlings.front().state, HandlingStateENUM::complete);
}

TEST_F(StandinOrderHandlingArea, DeliversPaidReservedQuantitiesIntoADeliveryOfTheOrder)
{
    // Both lines are fully reserved and differ in payment and quantity, so a refusal of the unpaid
    // line's full quantity can be put down to the missing payment.
    const QString uid = seedOrder([](auto& o) {
        o.items = {reservedLine("line-paid", 200, true), reservedLine("line-unpaid", 100, false)};
    });
    // The delivery has to exist before quantities can be delivered into it; the item requests
    // below refer to it by the uid returned here.
    const QJsonObject delivery =
        fitting(inStore("POST", "/orders/" + uid + "/deliveries", R"({"externalDeliveryReference":"REF-1"})"),
                "OrderDeliveryResponseSchema", 201);
    const QString deliveryUid = delivery.value("deliveryUid").toString();
    ASSERT_FALSE(deliveryUid.isEmpty());
    EXPECT_EQ(delivery.value("externalDeliveryReference").toString(), "REF-1");

    // Builds the request for one line, with the line in the path and the target delivery in the
    // body, so that each call below can vary one of them and leave the rest valid.
    auto deliver = [&](const char* line, qint64 quantity, const QString& into) {
        const QJsonObject body{{"deliveryUid", into}, {"quantityDelivered", quantity}, {"serialnumber", "SN-7"}};
        return inStore("POST", "/orders/" + uid + "/items/" + line + "/deliveries",
                       QJsonDocument(body).toJson(QJsonDocument::Compact));
    };
    refusedWith(deliver("line-unpaid", 100, deliveryUid), 409, "ErrNotPaid");
    // 300 is more than the 200 reserved on the line.
    refusedWith(deliver("line-paid", 300, deliveryUid), 409, "ErrQuantityNotReserved");
    // A quantity of zero is refused with the same code as one that is too large.
    refusedWith(deliver("line-paid", 0, deliveryUid), 409, "ErrQuantityNotReserved");
    refusedWith(deliver("line-none", 100, deliveryUid), 404);
    // Line and quantity are valid here, so the 404 comes from the unknown delivery.
    refusedWith(deliver("line-paid", 100, QStringLiteral("delivery-of-nobody")), 404);

    // Stock rows are keyed by product uid and warehouse uid joined with a slash, matching the
    // product and warehouse that reservedLine sets. The row must exist because the result of find
    // is dereferenced.
    const auto helmetsInStock = [&] {
        return server.store().table("stock").find("product-demo-1/warehouse-demo-1")->value("quantityStock", qint64(0));
    };
    // Read after the refusals, so the difference below measures the one accepted delivery.
    const qint64 before = helmetsInStock();
    const QJsonObject order = fitting(deliver("line-paid", 150, deliveryUid), "OrderResponseSchema");
    EXPECT_EQ(helmetsInStock(), before - 150) << "the goods left the line's warehouse";
    // 150 of the paid line's 200 are out and none of the unpaid line's 100, so the order's
    // delivery has begun but is not finished.
    EXPECT_EQ(order.value("deliveryState").toString(), "IN_PROGRESS");
    QJsonObject paid;
    for (const auto& v : order.value("items").toArray())
        if (v.toObject().value("orderItemUid").toString() == "line-paid")
            paid = v.toObject();
    EXPECT_EQ(paid.value("quantityDelivered").toInteger(), 150);
    // Delivering uses up the reservation: 200 reserved less 150 delivered leaves 50. That is why
    // the next request for 100 is refused even though 200 were ordered.
    EXPECT_EQ(paid.value("quantityReserved").toInteger(), 50);
    EXPECT_EQ(paid.value("deliveryUid").toString(), deliveryUid);
    EXPECT_EQ(paid.value("serialnumber").toString(), "SN-7");
    // What is left may still go out, but no more than that.
    refusedWith(deliver("line-paid", 100, deliveryUid), 409, "ErrQuantityNotReserved");

    // A delivery belongs to its order only.
    const QString other = seedOrder([](auto& o) { o.items = {reservedLine("line-other", 100, true)}; });
    // The other order's line is paid and has the full 100 reserved, so the 404 can come only from
    // the delivery uid, which belongs to the first order.
    refusedWith(inStore("POST", "/orders/" + other + "/items/line-other/deliveries",
                        QJsonDocument(QJsonObject{{"deliveryUid", deliveryUid}, {"quantityDelivered", 100}})
                            .toJson(QJsonDocument::Compact)),
                404);
}

TEST_F(StandinOrderHandlingArea, MovesReservationsToAnotherWarehouse)
{
    // The two lines sit in different orders, so that one request has to write to both.
    const QString first = seedOrder([](auto& o) { o.items = {reservedLine("line-a", 100, false)}; });
    const QString second = seedOrder([](auto& o) { o.items = {reservedLine("line-b", 100, false)}; });
    const QJsonObject move{{"uid", "warehouse-demo-2"},
                           {"reservationType", "WAREHOUSE"},
                           {"orders",
                            QJsonArray{QJsonObject{{"orderUid", first}, {"orderItemUid", "line-a"}},
                                       QJsonObject{{"orderUid", second}, {"orderItemUid", "line-b"}}}}};
    // Sent to the tenant's route rather than a store's, as one request can cover several orders.
    const auto moved = call("POST", "/orders/reservations", QJsonDocument(move).toJson(QJsonDocument::Compact));
    EXPECT_EQ(moved.status, 200) << moved.body.constData();
    EXPECT_EQ(stored(first).items.front().warehouseUid, "warehouse-demo-2");
    EXPECT_EQ(stored(second).items.front().warehouseUid, "warehouse-demo-2");

    // The order is known but has no line-x, so the lookup of the line itself is what fails.
    const QJsonObject unknown{{"uid", "warehouse-demo-1"},
                              {"reservationType", "WAREHOUSE"},
                              {"orders", QJsonArray{QJsonObject{{"orderUid", first}, {"orderItemUid", "line-x"}}}}};
    refusedWith(call("POST", "/orders/reservations", QJsonDocument(unknown).toJson(QJsonDocument::Compact)), 404);

    // A line of a demo order that no write has touched yet moves the same way.
    const QJsonObject demo{{"uid", "warehouse-demo-3"},
                           {"reservationType", "WAREHOUSE"},
                           {"orders",
                            QJsonArray{QJsonObject{{"orderUid", "delivery-order-200001"},
                                                   {"orderItemUid", "delivery-order-200001-line-1"}}}}};
    const auto demoMoved = call("POST", "/orders/reservations", QJsonDocument(demo).toJson(QJsonDocument::Compact));
    EXPECT_EQ(demoMoved.status, 200) << demoMoved.body.constData();
    EXPECT_EQ(stored("delivery-order-200001").items.front().warehouseUid, "warehouse-demo-3");
    // The name has to change along with the uid; an order that kept its old warehouse name would
    // contradict its new reservation.
    EXPECT_EQ(stored("delivery-order-200001").items.front().warehouseName, "Storgata Bakrom") << "named as it is now";
}

// A sales line and a purchase request line reserved on a line of the new order 40014: both show in
// the line's reservations and reserved quantity, the request no longer waits; moving the sales line
// back to a warehouse takes it off the purchase order line again.
TEST_F(StandinOrderHandlingArea, ReservesSalesLinesOnAPurchaseOrderLineAndTakesThemOff)
{
    // The sales line reserves 300 and the request line turns out to bring 200; the different
    // amounts make it visible in the sums below which of the two has moved.
    const QString sales = seedOrder([](auto& o) { o.items = {reservedLine("line-a", 300, false)}; });
    // One request shape serves both directions: with PURCHASEORDER the target is the uid of a
    // purchase order line, with WAREHOUSE it is the uid of a warehouse.
    const auto move = [&](const char* type, const char* target, const QJsonArray& lines) {
        const QJsonObject body{{"uid", target}, {"reservationType", type}, {"orders", lines}};
        return call("POST", "/orders/reservations", QJsonDocument(body).toJson(QJsonDocument::Compact));
    };
    const QJsonObject salesLine{{"orderUid", sales}, {"orderItemUid", "line-a"}};
    const QJsonObject requestLine{{"orderUid", "order-request-01"}, {"orderItemUid", "order-request-01-line-1"}};
    // Looks the row up anew on each call and returns a copy of its first line, so a call after a
    // move shows the new state while an earlier result stays as it was.
    const auto poLine = [&] {
        const Json* po = server.store().table(QStringLiteral("purchaseOrders")).find(QStringLiteral("po-demo-14"));
        return po->at("items").at(0);
    };
    // Fatal because the helper picks the line by position, and the checks below would be
    // meaningless if another line came first.
    ASSERT_EQ(poLine().at("purchaseOrderItemUid"), "po-demo-14-line-1");

    const auto reserved = move("PURCHASEORDER", "po-demo-14-line-1", QJsonArray{salesLine, requestLine});
    ASSERT_EQ(reserved.status, 200) << reserved.body.constData();
    // 300 from the sales line and 200 from the request line.
    EXPECT_EQ(poLine().at("quantityReserved"), 500);
    const Json reservations = poLine().at("reservations");
    ASSERT_EQ(reservations.size(), 2u);
    // The reservations are listed in the order in which the lines were sent, so index 0 is the
    // sales line and index 1 the request line.
    EXPECT_EQ(reservations[0].at("orderItemUid"), "line-a");
    EXPECT_EQ(reservations[0].at("quantity"), 300);
    EXPECT_EQ(reservations[0].at("reservationType"), "PURCHASEORDER");
    EXPECT_EQ(reservations[1].at("orderNumber"), "200101");
    EXPECT_EQ(reservations[1].at("quantity"), 200);
    const auto line = stored(sales).items.front();
    EXPECT_EQ(line.reservationType, tallyra::api::SalesReservationTypeENUM::purchaseorder);
    // Has to hold before the number and uid are read through the optional.
    ASSERT_TRUE(line.reservationDetails.purchaseOrder.has_value());
    EXPECT_EQ(line.reservationDetails.purchaseOrder->purchaseOrderNumber, "40014");
    // The request named just the purchase order's line; the server found the order that owns it
    // and noted its number and uid on the sales line.
    EXPECT_EQ(line.reservationDetails.purchaseOrder->purchaseOrderUid, "po-demo-14");
    const Json* request =
        server.store().table(QStringLiteral("purchaseRequestOrders")).find(QStringLiteral("order-request-01"));
    // The request order itself stays in the table; what has gone is its line, as the loop below
    // checks.
    ASSERT_NE(request, nullptr);
    for (const Json& l : request->at("items"))
        EXPECT_NE(l.at("orderItemUid"), "order-request-01-line-1");

    // The request line, no longer a request, moves on to the order's second line with its number
    // and quantity.
    ASSERT_EQ(move("PURCHASEORDER", "po-demo-14-line-2", QJsonArray{requestLine}).status, 200);
    // Moving takes the 200 off the first line, so 500 falls to 300, and the second line gains the
    // same amount. Nothing is reserved twice.
    EXPECT_EQ(poLine().at("quantityReserved"), 300);
    const Json second =
        server.store().table(QStringLiteral("purchaseOrders")).find(QStringLiteral("po-demo-14"))->at("items").at(1);
    EXPECT_EQ(second.at("quantityReserved"), 200);
    EXPECT_EQ(second.at("reservations").at(0).at("orderNumber"), "200101");
    // Back to the first line, which then holds 300 and 200 again, so that the next step can remove
    // one of two reservations.
    ASSERT_EQ(move("PURCHASEORDER", "po-demo-14-line-1", QJsonArray{requestLine}).status, 200);

    ASSERT_EQ(move("WAREHOUSE", "warehouse-demo-1", QJsonArray{salesLine}).status, 200);
    // 500 less the sales line's 300 leaves the request's 200 as the single reservation.
    EXPECT_EQ(poLine().at("quantityReserved"), 200);
    EXPECT_EQ(poLine().at("reservations").size(), 1u);
    EXPECT_EQ(stored(sales).items.front().reservationType, tallyra::api::SalesReservationTypeENUM::warehouse);
    // The link to the purchase order must go when the type changes back, or the line would point
    // to an order it no longer waits for.
    EXPECT_FALSE(stored(sales).items.front().reservationDetails.purchaseOrder.has_value());

    // Refused moves change nothing.
    const struct {
        const char* type;
        const char* target;
        QJsonObject line;
        int status;
    } refused[] = {
        {"PURCHASEORDER", "po-demo-none-line", salesLine, 404},
        {"PURCHASEORDER", "po-demo-04-line-1", salesLine, 409},
        {"PURCHASEORDER", "po-demo-14-line-1", QJsonObject{{"orderUid", sales}, {"orderItemUid", "line-x"}}, 404},
        {"SOMEWHERE", "po-demo-14-line-1", salesLine, 400},
    };
    // In turn: an unknown target, a target that answers with a conflict, an order line that does
    // not exist, and an unknown reservation type. After each case the first purchase order line
    // must still hold 200 and the sales line must still be reserved in the warehouse.
    for (const auto& c : refused) {
        // The checks inside refusedWith report the helper's own line, so the trace names the case
        // that failed.
        SCOPED_TRACE(std::string(c.type) + " " + c.target);
        refusedWith(move(c.type, c.target, QJsonArray{c.line}), c.status);
        EXPECT_EQ(poLine().at("quantityReserved"), 200);
        EXPECT_EQ(stored(sales).items.front().reservationType, tallyra::api::SalesReservationTypeENUM::warehouse);
    }
}

TEST_F(StandinOrderHandlingArea, ServesThePickupNoteTemplateOfTheDemo)
{
    const QJsonObject pickup =
        fitting(call("GET", "/templates/template-pickup-note"), "TransactionTemplateResponseSchema");
    EXPECT_EQ(pickup.value("type").toString(), "SMS_PICKUP_NOTE");
    // The placeholders must arrive unfilled, since the template is served as text and not rendered
    // for an order.
    for (const char* placeholder : {"{{.CustomerName}}", "{{.OrderNumber}}", "{{.OrderProductLines}}"})
        EXPECT_TRUE(pickup.value("template").toString().contains(QLatin1String(placeholder))) << placeholder;
    refusedWith(call("GET", "/templates/template-none"), 404);
}

TEST_F(StandinOrderHandlingArea, BooksACarrierShipmentOnceAndPrintsItsLabelAgain)
{
    // The empty edit keeps the order as the API made it; the deliveries below live in a table of
    // their own.
    const QString uid = seedOrder([](auto&) {});
    const QString shipped = QStringLiteral("delivery-test-shipped");
    const QString pickup = QStringLiteral("delivery-test-pickup");
    tallyra::api::OrderDeliveryResponseSchema d;
    d.deliveryUid = shipped;
    // An empty shipping object is enough to make the delivery one that can be booked; its presence
    // counts, not its content.
    d.shipping = tallyra::api::OrderDeliveryShippingResponseSchema{};
    auto& deliveries = server.store().table(QStringLiteral("orderDeliveries"));
    // Each row pairs the delivery with the uid of its order, which ties it to the order named in
    // the request path. toJson writes out the values at this point, so d can be changed and used
    // again for the second delivery.
    deliveries.put(shipped, Json{{"orderUid", uid.toStdString()}, {"delivery", d.toJson()}});
    d.deliveryUid = pickup;
    // Without the shipping object the same delivery counts as one that is not sent by carrier.
    d.shipping.reset();
    deliveries.put(pickup, Json{{"orderUid", uid.toStdString()}, {"delivery", d.toJson()}});
    const QString base = "/orders/" + uid + "/deliveries/";

    // Asked for before any booking, so there is no shipment whose label could be printed again.
    refusedWith(inStore("POST", base + shipped + "/profrakt/print-label"), 409, "ErrNoShipment");
    const QJsonObject booked =
        fitting(inStore("POST", base + shipped + "/profrakt", R"({"autoPrint":true})"), "OrderDeliveryResponseSchema");
    EXPECT_GT(booked.value("shipping").toObject().value("shippingId").toInteger(), 0);
    // A repeated booking must be refused, not answered with a second shipment.
    refusedWith(inStore("POST", base + shipped + "/profrakt", R"({"autoPrint":true})"), 409, "ErrShipmentExists");
    EXPECT_EQ(inStore("POST", base + shipped + "/profrakt/print-label").status, 200);
    // One label from the booking with autoPrint and one from printing it again. The print request
    // before the booking and the refused second booking added none.
    EXPECT_EQ(server.store().table(QStringLiteral("profraktLabels")).size(), 2);

    refusedWith(inStore("POST", base + pickup + "/profrakt", R"({"autoPrint":true})"), 409, "ErrNoShipping");
    refusedWith(inStore("POST", base + "delivery-none/profrakt", R"({"autoPrint":true})"), 404);
}

} // namespace
