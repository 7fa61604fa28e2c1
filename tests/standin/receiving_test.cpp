#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;

namespace standin_receiving_test {

// Text that does not parse gives an empty object, whose lookups then yield empty strings, zeros
// and empty arrays.
QJsonObject objectOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

const QString kStore = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");

// Kari signed in at Storgata, with the purchase order 40101 sent to the supplier: a helmet line, a
// serial-numbered bike line, a package of a lock and a bell, and a bottle line fully received.
class StandinReceiving : public ::testing::Test {
protected:
    // Links the device, logs in with the device token and keeps the access token for call(). The
    // purchase order is put in the store last, directly from its fixture, so each test starts with
    // the same unreceived helmet and bike lines.
    void SetUp() override
    {
        const QJsonObject link{{"appId", tallyra::api::ApiConfig::applicationId()},
                               {"userCode", "1001"},
                               {"password", "demo1001"},
                               {"systemInformation", "Test PC"}};
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, compact(link));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + objectOf(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + objectOf(login.body).value("accessToken").toString().toLatin1();
        server.store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"),
                 tallyra::test::loadWireFixture("receiving", "standin_purchase_order.json"));
    }

    // The body defaults to empty, which suits the GET and DELETE requests. The token is added
    // here, so the tests need not handle it.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, path, access, body);
    }
    // Checks the status and the schema of an answer and returns it parsed. A schema mismatch is
    // thrown by the checker and recorded as a failure, so the rest of the test still runs. Callers
    // that need no field cast the result to void.
    QJsonObject fitting(const StandinServer::Answer& a, const char* schema, int status = 200)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return objectOf(a.body);
    }
    // Reads the stock row of the product in warehouse-demo-1 and gives zero when there is none, so
    // a product never stocked before still has a usable baseline. Quantities are in hundredths:
    // 200 is two pieces.
    qint64 stock(const char* product)
    {
        const Json* row =
            server.store().table(QStringLiteral("stock")).find(QString::fromLatin1(product) + "/warehouse-demo-1");
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    // A serial-numbered piece counts as in stock when its row exists, keyed by warehouse, product
    // and serial. Both texts go into one arg() call, so a percent sign in the first would not be
    // taken for a placeholder by the second.
    bool inStock(const char* product, const char* serial)
    {
        return server.store()
            .table(QStringLiteral("serialUnits"))
            .contains(QStringLiteral("warehouse-demo-1|%1|%2").arg(QLatin1String(product), QLatin1String(serial)));
    }
    // Returns a copy, so a value taken before a request does not change with the store. The result
    // of find() is dereferenced directly and relies on the order SetUp put there.
    Json purchaseOrder() { return *server.store().table(QStringLiteral("purchaseOrders")).find("po-receiving-1"); }
    // Works on a copy of the order and returns the line by value, so nothing points into the store
    // afterwards. An unknown uid records a failure and gives a null Json, on which the callers'
    // at() throws and ends the test.
    Json poLine(const char* uid)
    {
        const Json order = purchaseOrder();
        for (const Json& l : order.at("items"))
            if (l.at("purchaseOrderItemUid") == uid)
                return l;
        ADD_FAILURE() << "no line " << uid;
        return {};
    }
    // A customer order of Storgata with one helmet line reserved in the warehouse.
    QString seedCustomerOrder(const char* lineUid, qint64 quantity)
    {
        // The order is created through the server, so it has a real uid and the server's own
        // defaults. Its line is then written into the store, which lets the caller choose the line
        // uid and start with a finished warehouse reservation.
        const QString uid = objectOf(call("POST", kStore + "/orders", R"({"type":"ORDER","vatFree":false})").body)
                                .value("orderUid")
                                .toString();
        auto& orders = server.store().table(tallyra::standin::order_figures::kOrders);
        // This is a copy of the stored order; the changes below count once it is put back under
        // the same uid.
        auto wire = *orders.get<tallyra::api::OrderResponseSchema>(uid);
        tallyra::api::OrderItemResponseSchema line;
        line.orderItemUid = QLatin1String(lineUid);
        line.productUid = QStringLiteral("product-demo-1");
        line.name = QStringLiteral("Sykkelhjelm Pro");
        line.productType = tallyra::api::ProductTypeENUM::stock;
        // Ordered and reserved are equal, so the whole line is covered and a later move carries
        // the full quantity.
        line.quantityOrdered = quantity;
        line.quantityReserved = quantity;
        line.warehouseUid = QStringLiteral("warehouse-demo-1");
        line.reservationType = tallyra::api::SalesReservationTypeENUM::warehouse;
        wire.items = {line};
        orders.put(uid, wire.toJson());
        return uid;
    }
    // The meaning of target follows the type: for PURCHASEORDER the tests pass a purchase order
    // line, for PURCHASEORDER_CONFIRMED a receipt line of a receivement. Each entry in lines names
    // a customer order and its line.
    StandinServer::Answer move(const char* type, const QString& target, const QJsonArray& lines)
    {
        return call("POST", "/tenants/tenant-demo/orders/reservations",
                    compact({{"uid", target}, {"reservationType", type}, {"orders", lines}}));
    }
    // Looks at the first line, which is the one line seedCustomerOrder() gives an order. An
    // unknown order or one without lines must not be passed, as neither is checked.
    tallyra::api::SalesReservationTypeENUM salesType(const QString& order)
    {
        return server.store()
            .table(tallyra::standin::order_figures::kOrders)
            .get<tallyra::api::OrderResponseSchema>(order)
            ->items.front()
            .reservationType;
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

// Two helmets share one line of 200, while the two bikes take a line of 100 each, because a line
// has room for a single serial number. The tests rely on this order: item 0 is the helmet and item
// 2 the bike TM5-9002.
const QByteArray kReceived = R"({"receivementUid":"rc-1","items":[
 {"purchaseOrderItemUid":"rcv-line-helmet","quantity":200,"serialnumber":null,"unitCost":null,"note":"Two boxes"},
 {"purchaseOrderItemUid":"rcv-line-bike","quantity":100,"serialnumber":"TM5-9001","unitCost":324950,"note":null},
 {"purchaseOrderItemUid":"rcv-line-bike","quantity":100,"serialnumber":"TM5-9002","unitCost":324950,"note":null}],
 "packingList":"PL-40101","purchaseOrderUid":"po-receiving-1","status":"RECEIVED","warehouseUid":"warehouse-demo-1",
 "expectedArrival":null,"expectedDispatch":null,"supplierOrderReference":null})";

TEST_F(StandinReceiving, AReceivementBooksItsLinesOnceAndTheOrderIsPartlyReceived)
{
    // Both baselines are taken before the receivement is posted, so the later sums show what the
    // receivement itself booked.
    const qint64 helmets = stock("product-demo-1");
    const qint64 bikes = stock("product-bike-1");
    const QJsonObject created = fitting(call("POST", kStore + "/receivements", kReceived), "ReceivementResponseSchema");
    EXPECT_EQ(created.value("receivementUid").toString(), "rc-1");
    // Items 0 and 2 are used further down, so the test stops here if the answer does not hold all
    // three.
    ASSERT_EQ(created.value("items").toArray().size(), 3);
    EXPECT_EQ(created.value("warehouse").toObject().value("name").toString(), "Storgata Lager");
    EXPECT_EQ(stock("product-demo-1"), helmets + 200);
    // Two lines of 100 on the same order line add up to 200, and the order line lists both receipt
    // lines below.
    EXPECT_EQ(stock("product-bike-1"), bikes + 200);
    EXPECT_TRUE(inStock("product-bike-1", "TM5-9001"));
    EXPECT_TRUE(inStock("product-bike-1", "TM5-9002"));
    EXPECT_EQ(purchaseOrder().at("status"), "PARTIALLY_RECEIVED");
    EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReceived"), 200);
    EXPECT_EQ(poLine("rcv-line-bike").at("quantityReceived"), 200);
    EXPECT_EQ(poLine("rcv-line-bike").at("receivementItems").size(), 2u);
    EXPECT_EQ(poLine("rcv-line-bike").at("receivementItems")[0].at("receivementStatus"), "RECEIVED");
    // The seeded received line keeps its figure.
    EXPECT_EQ(poLine("rcv-line-bottle").at("quantityReceived"), 300);
    (void)fitting(call("GET", kStore + "/purchase-orders/po-receiving-1"), "PurchaseOrderResponseSchema");

    // Repeated writes book nothing more: the same uid again, the same header, the same line.
    const auto again = call("POST", kStore + "/receivements", kReceived);
    // Sending a known receivementUid again is refused as a conflict, so a client that repeats a
    // request after a lost answer cannot book the goods twice.
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(objectOf(again.body).value("code").toString(), "ErrDuplicatePrimaryKey");
    (void)fitting(call("PUT", kStore + "/receivements/rc-1",
                       R"({"packingList":"PL-40101","status":"RECEIVED","warehouseUid":"warehouse-demo-1"})"),
                  "ReceivementResponseSchema");
    // The request carried no uid for its lines, so the one the server gave is taken from the
    // answer.
    const QString helmetLine = created.value("items").toArray()[0].toObject().value("receivementItemUid").toString();
    const QByteArray sameLine =
        R"({"purchaseOrderItemUid":"rcv-line-helmet","quantity":200,"unitCost":29950,"note":"Two boxes"})";
    (void)fitting(call("PUT", kStore + "/receivements/rc-1/items/" + helmetLine, sameLine),
                  "ReceivementItemResponseSchema");
    // Checked after all three repeats: the refused POST, the header written again with RECEIVED,
    // and the line written again with the same quantity.
    EXPECT_EQ(stock("product-demo-1"), helmets + 200);
    EXPECT_EQ(stock("product-bike-1"), bikes + 200);

    // A changed line books the difference; a deleted one takes its goods out again.
    (void)fitting(call("PUT", kStore + "/receivements/rc-1/items/" + helmetLine,
                       R"({"purchaseOrderItemUid":"rcv-line-helmet","quantity":150,"unitCost":29950})"),
                  "ReceivementItemResponseSchema");
    // The line went from 200 to 150, so 50 leave the stock again. Booking the new quantity on top
    // would have given 350.
    EXPECT_EQ(stock("product-demo-1"), helmets + 150);
    const QString bikeLine = created.value("items").toArray()[2].toObject().value("receivementItemUid").toString();
    EXPECT_EQ(call("DELETE", kStore + "/receivements/rc-1/items/" + bikeLine).status, 204);
    // Deleting the line of TM5-9002 removes its 100 from the 200 bikes and its serial unit with
    // it, while TM5-9001 stays. The second delete finds no line and must not subtract again.
    EXPECT_EQ(stock("product-bike-1"), bikes + 100);
    EXPECT_FALSE(inStock("product-bike-1", "TM5-9002"));
    EXPECT_EQ(call("DELETE", kStore + "/receivements/rc-1/items/" + bikeLine).status, 404);
    EXPECT_EQ(poLine("rcv-line-bike").at("quantityReceived"), 100);

    // Received goods are not deleted.
    EXPECT_EQ(call("DELETE", kStore + "/receivements/rc-1").status, 409);

    // The serial number's timeline names the receivement, newest first, page by page.
    const QJsonObject timeline = fitting(
        call("GET", "/tenants/tenant-demo/serialnumbers/TM5-9001/timeline?pageSize=30"), "SerialTimelineListResponse");
    // One entry, although the receivement was posted twice and its header written again: the
    // repeats add nothing to the timeline either.
    ASSERT_EQ(timeline.value("items").toArray().size(), 1);
    const QJsonObject entry = timeline.value("items").toArray()[0].toObject();
    EXPECT_EQ(entry.value("kind").toString(), "STOCK_RECEIVED");
    EXPECT_EQ(entry.value("receivement").toObject().value("receivementUid").toString(), "rc-1");
    EXPECT_EQ(entry.value("receivement").toObject().value("packingList").toString(), "PL-40101");
    EXPECT_EQ(entry.value("product").toObject().value("sku").toString(), "TM5");
    EXPECT_EQ(objectOf(call("GET", "/tenants/tenant-demo/serialnumbers/TM5-0000/timeline").body)
                  .value("paging")
                  .toObject()
                  .value("totalCount")
                  .toInt(),
              0);
}

TEST_F(StandinReceiving, AConfirmationBooksNothingUntilReceivedAndCarriesTheCustomerLines)
{
    // The two quantities differ, so the reservations can be told apart later: the second is
    // recognised by its 200.
    const QString first = seedCustomerOrder("line-first", 100);
    const QString second = seedCustomerOrder("line-second", 200);
    // The same pair of lines is sent with every move in this test; the type and target alone
    // decide where they go.
    const QJsonArray both{QJsonObject{{"orderUid", first}, {"orderItemUid", "line-first"}},
                          QJsonObject{{"orderUid", second}, {"orderItemUid", "line-second"}}};
    const auto moved = move("PURCHASEORDER", "rcv-line-helmet", both);
    ASSERT_EQ(moved.status, 200) << moved.body.constData();
    // Both customer lines have left the warehouse reservation and now sit on the helmet line: 100
    // + 200 = 300.
    EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReserved"), 300);

    // Taken after the moves, so the comparisons below measure the receivements alone.
    const qint64 helmets = stock("product-demo-1");
    // Confirms 300 helmets, just enough for the 300 reserved by the two customers.
    const QByteArray confirmation = R"({"receivementUid":"rc-conf-1","items":[
      {"purchaseOrderItemUid":"rcv-line-helmet","quantity":300,"serialnumber":null,"unitCost":null,"note":null}],
      "purchaseOrderUid":"po-receiving-1","status":"CONFIRMED","warehouseUid":"warehouse-demo-1",
      "expectedArrival":"2027-01-20T22:59:59.000Z"})";
    const QJsonObject created =
        fitting(call("POST", kStore + "/receivements", confirmation), "ReceivementResponseSchema");
    // The server names the receipt line, and that uid is the target the customer lines move onto
    // next.
    const QString receiptLine = created.value("items").toArray()[0].toObject().value("receivementItemUid").toString();
    EXPECT_EQ(stock("product-demo-1"), helmets);
    // A confirmation leaves both the stock and the order's status alone. What changes on the order
    // is the flag that it has confirmed receivements.
    EXPECT_EQ(purchaseOrder().at("status"), "SENT_TO_SUPPLIER");
    EXPECT_TRUE(purchaseOrder().at("hasConfirmedReceivements").get<bool>());

    // Both customer lines move onto the receipt line; doing it again changes nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(move("PURCHASEORDER_CONFIRMED", receiptLine, both).status, 200);
        // Copied into a value of its own, because at() gives a reference into the temporary line,
        // which is gone when the statement ends.
        const Json reservations = poLine("rcv-line-helmet").at("reservations");
        // Still two in the second round: moving replaces a reservation rather than adding another,
        // and the reserved quantity stays 300 instead of growing to 600.
        ASSERT_EQ(reservations.size(), 2u);
        EXPECT_EQ(reservations[0].at("reservationType"), "PURCHASEORDER_CONFIRMED");
        EXPECT_EQ(reservations[1].at("quantity"), 200);
        EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReserved"), 300);
        const QJsonObject read = fitting(call("GET", kStore + "/receivements/rc-conf-1"), "ReceivementResponseSchema");
        // The same two reservations are also visible from the receivement's side, on its receipt
        // line.
        EXPECT_EQ(read.value("items").toArray()[0].toObject().value("reservations").toArray().size(), 2);
        EXPECT_EQ(salesType(first), tallyra::api::SalesReservationTypeENUM::purchaseorderConfirmed);
    }
    EXPECT_EQ(move("PURCHASEORDER_CONFIRMED", "rci-none", both).status, 404);

    // A confirmation with customer lines on it is not deleted; released, it is.
    EXPECT_EQ(call("DELETE", kStore + "/receivements/rc-conf-1").status, 409);
    // Moving the lines back to the purchase order line frees the receipt line, which is what lets
    // the delete below succeed. The customers keep their reservations, now with the type
    // PURCHASEORDER again.
    ASSERT_EQ(move("PURCHASEORDER", "rcv-line-helmet", both).status, 200);
    EXPECT_EQ(salesType(second), tallyra::api::SalesReservationTypeENUM::purchaseorder);
    EXPECT_EQ(poLine("rcv-line-helmet").at("reservations").size(), 2u);
    EXPECT_EQ(poLine("rcv-line-helmet").at("reservations")[0].at("reservationType"), "PURCHASEORDER");
    EXPECT_EQ(call("DELETE", kStore + "/receivements/rc-conf-1").status, 204);
    // With the confirmation gone the flag falls back to false, and the order line no longer lists
    // its receipt line.
    EXPECT_FALSE(purchaseOrder().at("hasConfirmedReceivements").get<bool>());
    EXPECT_TRUE(poLine("rcv-line-helmet").at("receivementItems").empty());

    // Received later in another receivement, the goods are booked then.
    const QByteArray received = R"({"receivementUid":"rc-2","items":[
      {"purchaseOrderItemUid":"rcv-line-helmet","quantity":100,"serialnumber":null,"unitCost":null,"note":null}],
      "purchaseOrderUid":"po-receiving-1","status":"CONFIRMED","warehouseUid":"warehouse-demo-1"})";
    (void)fitting(call("POST", kStore + "/receivements", received), "ReceivementResponseSchema");
    EXPECT_EQ(stock("product-demo-1"), helmets);
    (void)fitting(call("PUT", kStore + "/receivements/rc-2", R"({"status":"RECEIVED"})"), "ReceivementResponseSchema");
    // The PUT sends nothing but the status, so the 100 come from the lines stored with the
    // confirmation. Passing from CONFIRMED to RECEIVED is the moment they are booked.
    EXPECT_EQ(stock("product-demo-1"), helmets + 100);
    EXPECT_EQ(purchaseOrder().at("status"), "PARTIALLY_RECEIVED");
    // The way back is closed: a received receivement cannot become a confirmation again, since its
    // goods are already in stock.
    EXPECT_EQ(call("PUT", kStore + "/receivements/rc-2", R"({"status":"CONFIRMED"})").status, 409);
}

} // namespace standin_receiving_test

namespace standin_receiving_test {

TEST_F(StandinReceiving, AReceivementsEmailIsKeptWithItsRecipientsAndBadAddressesAreRefused)
{
    // The mails below are addressed to rc-1, so nothing after this makes sense if it was not
    // created.
    ASSERT_EQ(call("POST", kStore + "/receivements", kReceived).status, 200);
    struct Case {
        const char* body;
        int status;
    };
    // An empty recipient list is refused, and one malformed entry refuses the whole mail even
    // beside a good one. Blanks around an address are accepted, which the stored row below shows
    // trimmed. The request spells the key recepients, the stored row recipients.
    const Case cases[] = {
        {R"({"recepients":[],"subject":"S","body":"B","includePDF":true,"attachments":[]})", 422},
        {R"({"recepients":["lager@example.no","kari"],"subject":"S","body":"B","includePDF":true,"attachments":[]})",
         422},
        {R"({"recepients":[" lager@example.no "],"subject":"Mottak 40101","body":"Se vedlegg","includePDF":true,"attachments":[]})",
         200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("POST", kStore + "/receivements/rc-1/email", c.body).status, c.status) << c.body;
    // The body is one that would pass, so the 404 comes from the unknown receivement and not from
    // its content.
    EXPECT_EQ(call("POST", kStore + "/receivements/rc-none/email",
                   R"({"recepients":["a@b.no"],"subject":"S","body":"B","includePDF":false,"attachments":[]})")
                  .status,
              404);

    const auto& mails = server.store().table(QStringLiteral("receivementEmails"));
    // One row for four requests: the refused ones left nothing behind. The ASSERT also guards
    // front() below, which needs a row to exist.
    ASSERT_EQ(mails.size(), 1);
    // A row is a pair of key and content, and the content is what the checks read.
    const Json mail = mails.rows().front().second;
    EXPECT_EQ(mail.at("receivementUid"), "rc-1");
    EXPECT_EQ(mail.at("recipients"), Json::array({"lager@example.no"}));
    EXPECT_EQ(mail.at("subject"), "Mottak 40101");
    EXPECT_EQ(mail.at("includePDF"), true);
}

} // namespace standin_receiving_test
