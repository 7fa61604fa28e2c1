#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPdfDocument>

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is not a JSON object gives an empty object, so a later value() lookup yields an
// empty string, 0 or false instead of crashing. An expectation of exactly those values therefore
// also passes when the key is missing.
QJsonObject openOrderObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// Ends in a slash so that an order uid can be appended directly. Creating an order uses the same
// path without the slash.
const QString kStoragataOrders = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/purchase-orders/");

// A PC of Storgata with Kari signed in; the EUR order 40014 (new, Bike Import, three lines) and
// the other demo orders as seeded.
class StandinPurchaseOrders : public ::testing::Test {
protected:
    // The order of the steps matters: linking needs no token and yields the device token, and
    // signing in with the device token yields the access token. A failed ASSERT here is fatal, and
    // googletest then skips the test body, so no test runs with an empty token.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        // The empty third argument is the authorization value; there is no token to send yet.
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + openOrderObject(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        // Kept with its "Bearer " prefix because answer() is handed the whole authorization value,
        // not the bare token.
        access = "Bearer " + openOrderObject(login.body).value("accessToken").toString().toLatin1();
    }

    // Leaving out the body sends an empty one, as the GET and DELETE calls do. Use server.answer()
    // directly for a request that must go without the access token.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, path, access, body);
    }

    // The order as the stand-in answers it, checked against the answer record.
    QJsonObject order(const char* uid)
    {
        // Every use of order() is a fresh GET, so it shows what the server holds now and not what
        // an earlier PUT or POST replied.
        const auto a = call("GET", kStoragataOrders + uid);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return checkedOrder(a);
    }
    // Checks the shape of the reply but not its status, so callers that care about the status
    // check it themselves. It is meant for replies that carry a whole order; an error body belongs
    // in openOrderObject().
    QJsonObject checkedOrder(const StandinServer::Answer& a)
    {
        // A body that breaks the schema arrives as an exception. Turning it into a non-fatal
        // failure keeps the message and lets the test go on to compare the single fields.
        try {
            (void)tallyra::standin::checkedBody(a.body, "PurchaseOrderResponseSchema");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        return openOrderObject(a.body);
    }

    // Keeps the sequence of the reply, which is what lets the tests check where a line was placed
    // and not just that it exists.
    static QStringList lineUids(const QJsonObject& o)
    {
        QStringList out;
        for (const auto& l : o.value("items").toArray())
            out << l.toObject().value("purchaseOrderItemUid").toString();
        return out;
    }

    // Sets how an outside party behaves from now on, for this server instance. The ASSERT leaves
    // only this helper, so a refused script marks the test as failed while its remaining lines
    // still run.
    void script(const char* party, const QByteArray& body)
    {
        const auto a = server.answer("PUT", QStringLiteral("/_standin/parties/") + party, {}, body);
        ASSERT_EQ(a.status, 200) << a.body.constData();
    }

    // googletest builds a new fixture for each test, so edits to the store, scripted parties and
    // created orders do not reach the next test.
    StandinServer server;
    QByteArray access;
};

// Works one order through discount, freight and currency. The rounding happens per piece for the
// discount but per line for the freight, so the order of the steps decides the last cent.
TEST_F(StandinPurchaseOrders, LineFiguresAddUpToGoodsAfterDiscountPlusFreight)
{
    // The discount rate is in hundredths of a percent, so 1000 is 10 %. The PUT names three
    // fields; the checks at the end make sure others, such as the delivery name, survive it.
    const auto put = call("PUT", kStoragataOrders + "po-demo-14",
                          R"({"discountRate":1000,"freight":5000,"supplierUid":"supplier-demo-3"})");
    ASSERT_EQ(put.status, 200) << put.body.constData();
    const QJsonObject o = checkedOrder(put);
    // Unit price, quantity: 282,56 x 4, 143,43 x 5, 26,04 x 2; 10 % off each piece; 50,00 freight
    // by value after discount, the cent left over on the bike.
    const struct {
        // First line: 10 % of 28256 is 2825,6, rounded to 2826, leaving 25430 x 4 = 101720. Its
        // share of the freight is 5000 x 101720 / 170953, cut to 2975. The other lines get 1887
        // and 137, which makes 4999, so the missing cent lifts the first to 2976. That gives a
        // total of 104696, 744 freight per piece and a unit cost of 26174. The local total is the
        // line total times 11,5, rounded: 4825 becomes 55488.
        qint64 discount, freightPerPiece, total, unitCost, localTotal;
    } expected[] = {
        {2826, 744, 104696, 26174, 1204004},
        {1434, 377, 66432, 13286, 763968},
        {260, 69, 4825, 2413, 55488},
    };
    const QJsonArray lines = o.value("items").toArray();
    // Fatal, because the loop below indexes three lines and three expected rows.
    ASSERT_EQ(lines.size(), 3);
    qint64 sum = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject l = lines[i].toObject();
        EXPECT_EQ(l.value("discountAmount").toInteger(), expected[i].discount);
        // The freight per piece is rounded for display and cannot rebuild the line: 1887 over 5
        // pieces shows as 377, and 5 x 377 is only 1885. The same goes for the unit cost, where
        // 4825 / 2 gives 2413.
        EXPECT_EQ(l.value("freightAmount").toInteger(), expected[i].freightPerPiece);
        EXPECT_EQ(l.value("totalLinePrice").toInteger(), expected[i].total);
        EXPECT_EQ(l.value("unitCost").toInteger(), expected[i].unitCost);
        EXPECT_EQ(l.value("localCurrency").toObject().value("totalLinePrice").toInteger(), expected[i].localTotal);
        sum += l.value("totalLinePrice").toInteger();
    }
    // The three goods amounts after discount plus the whole freight. It fails if spreading the
    // freight loses or adds a cent, even when the single lines look plausible.
    EXPECT_EQ(sum, 101720 + 64545 + 4688 + 5000);
    // The rest of the order is as it was.
    EXPECT_EQ(o.value("deliveryName").toString(), "Demo Sport Storgata");
    EXPECT_EQ(o.value("status").toString(), "NEW");
    // Read again with a GET, so the freight must have been stored and not merely echoed in the PUT
    // reply.
    EXPECT_EQ(order("po-demo-14").value("freight").toInteger(), 5000);
}

// Tries permitted and refused moves. Every row uses a different order, so a move that goes through
// cannot change the starting status of a later row; keep it that way when adding rows.
TEST_F(StandinPurchaseOrders, OnlyTheDialogsStatusMovesAreTaken)
{
    const struct {
        const char* order;
        const char* to;
        int status;
    } cases[] = {
        {"po-demo-07", "SENT_TO_SUPPLIER", 200}, {"po-demo-01", "IN_TRANSIT", 200},
        {"po-demo-21", "CLOSED", 200},           {"po-demo-08", "CLOSED", 200},
        {"po-demo-03", "RECEIVED", 200},         {"po-demo-04", "PARTIALLY_RECEIVED", 200},
        {"po-demo-02", "CLOSED", 409},           {"po-demo-05", "NEW", 409},
        {"po-demo-28", "RECEIVED", 409},         {"po-demo-09", "SENT_TO_SUPPLIER", 409},
    };
    for (const auto& c : cases) {
        // The std::string is needed because two plain character pointers cannot be joined with a
        // plus sign.
        SCOPED_TRACE(std::string(c.order) + " to " + c.to);
        // Taken before the PUT, since a refused move must leave exactly this status behind.
        const QString before = order(c.order).value("status").toString();
        const auto a = call("PUT", kStoragataOrders + c.order,
                            QStringLiteral(R"({"status":"%1"})").arg(QLatin1String(c.to)).toUtf8());
        EXPECT_EQ(a.status, c.status) << a.body.constData();
        // An accepted move must show on a new read, and a refused one must not have been half
        // applied. For po-demo-02 the reply is 409 and the status stays what it was before.
        EXPECT_EQ(order(c.order).value("status").toString(), c.status == 200 ? QString::fromLatin1(c.to) : before);
        if (c.status == 409) {
            EXPECT_EQ(openOrderObject(a.body).value("code").toString(), "ErrInvalidStatusChange");
        }
    }
}

// Follows one line through its life: added, changed, moved and removed. The later steps depend on
// the uid found in the first reply.
TEST_F(StandinPurchaseOrders, NewLinesComeFirstAndLinesChangeAndGo)
{
    const QString lines = kStoragataOrders + "po-demo-14/purchase-order-items";
    // Sends only the product and the quantity, 300 for three pieces, so the price and item code
    // have to come from elsewhere.
    const auto added = call("POST", lines, R"({"productUid":"product-gps-1","quantityOrdered":300})");
    ASSERT_EQ(added.status, 200) << added.body.constData();
    const QJsonObject o = checkedOrder(added);
    const QJsonObject first = o.value("items").toArray().first().toObject();
    EXPECT_EQ(o.value("items").toArray().size(), 4);
    EXPECT_EQ(first.value("productName").toString(), "Garmin Edge 540");
    // Without a unit price the supplier's purchase price and item code.
    EXPECT_EQ(first.value("unitPrice").toInteger(), 14343);
    EXPECT_EQ(first.value("supplierSku").toString(), "BI-GE540");
    // 14343 x 3 pieces. The quantity is divided by 100 before it multiplies the price.
    EXPECT_EQ(first.value("totalLinePrice").toInteger(), 43029);
    const QString newUid = first.value("purchaseOrderItemUid").toString();

    // Changes the price and the note but not the quantity, which must stay at 300: the new total
    // is 15000 x 3 = 45000.
    const auto changed = call("PUT", lines + "/" + newUid, R"({"unitPrice":15000,"note":"Black"})");
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    const QJsonObject line = checkedOrder(changed).value("items").toArray().first().toObject();
    EXPECT_EQ(line.value("totalLinePrice").toInteger(), 45000);
    EXPECT_EQ(line.value("note").toString(), "Black");
    EXPECT_EQ(line.value("quantityOrdered").toInteger(), 300);

    // A new line starts at the top, so a sort order of 10 has to carry it past the three seeded
    // lines to the end.
    const auto moved = call("PUT", lines + "/" + newUid, R"({"sortOrder":10})");
    EXPECT_EQ(lineUids(checkedOrder(moved)).last(), newUid);

    const auto removed = call("DELETE", lines + "/" + newUid);
    ASSERT_EQ(removed.status, 200) << removed.body.constData();
    // Compares the uids in sequence, so the removal must take the right line and leave the seeded
    // ones in their old order.
    EXPECT_EQ(lineUids(checkedOrder(removed)),
              (QStringList{"po-demo-14-line-1", "po-demo-14-line-2", "po-demo-14-line-3"}));
}

// Collects requests that must be turned down, with the status and code for each, and then makes
// sure that they left no trace.
TEST_F(StandinPurchaseOrders, LineRefusals)
{
    // A line with goods booked against it.
    auto& orders = server.store().table(QStringLiteral("purchaseOrders"));
    // A reference into the server's own table: the assignment below changes the stored order at
    // once, with no put() needed.
    tallyra::api::Json& stored = *orders.find(QStringLiteral("po-demo-03"));
    stored["items"][0]["receivementItems"] = tallyra::api::Json::array(
        {tallyra::api::Json::parse(R"({"receivementUid":"rcv-demo","receivementStatus":"RECEIVED",
            "createdAt":"2026-12-01T10:00:00.000Z","createdBy":"Ola Hansen","externalId":"",
            "lastModifiedAt":"2026-12-01T10:00:00.000Z","lastModifiedBy":"Ola Hansen",
            "product":{"productUid":"product-demo-1","name":"Sykkelhjelm Pro","sku":"HJELM-PRO"},
            "purchaseOrderItemUid":"x","quantity":100,"unitCost":null,"receivementItemUid":"rci-demo",
            "serialnumber":null,"status":"RECEIVED","note":"","tenantUserUid":"u","tenantUserDisplayName":"Ola",
            "reservations":[]})")});
    // Read from the stored order, so the test does not depend on how the lines of this order are
    // named.
    const QString line03 = QString::fromStdString(stored["items"][0]["purchaseOrderItemUid"].get<std::string>());
    const struct {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        const char* code;
    } cases[] = {
        {"unknown product", "POST", kStoragataOrders + "po-demo-14/purchase-order-items",
         R"({"productUid":"product-none","quantityOrdered":100})", 404, "ErrNotFound"},
        {"no quantity", "POST", kStoragataOrders + "po-demo-14/purchase-order-items",
         R"({"productUid":"product-gps-1","quantityOrdered":0})", 422, "ErrInvalidQuantity"},
        {"a key missing", "POST", kStoragataOrders + "po-demo-14/purchase-order-items",
         R"({"productUid":"product-gps-1"})", 400, "ErrBadRequest"},
        {"a received order", "POST", kStoragataOrders + "po-demo-04/purchase-order-items",
         R"({"productUid":"product-gps-1","quantityOrdered":100})", 409, "ErrPurchaseOrderLocked"},
        {"deleting a received line",
         "DELETE",
         kStoragataOrders + "po-demo-03/purchase-order-items/" + line03,
         {},
         409,
         "ErrPurchaseOrderItemHasReceivements"},
        {"deleting the order with receivements",
         "DELETE",
         kStoragataOrders + "po-demo-03",
         {},
         409,
         "ErrPurchaseOrderHasReceivements"},
        {"another store's order",
         "GET",
         "/tenants/tenant-demo/stores/store-demo-1/purchase-orders/po-demo-31",
         {},
         404,
         "ErrNotFound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = call(c.method, c.path, c.body);
        EXPECT_EQ(a.status, c.status) << a.body.constData();
        EXPECT_EQ(openOrderObject(a.body).value("code").toString(), c.code);
    }
    // None of the refused POSTs may have added a line to the order, so the three seeded ones are
    // still all there is.
    EXPECT_EQ(lineUids(order("po-demo-14")).size(), 3);
    // A new order goes, receivements or not.
    EXPECT_EQ(call("DELETE", kStoragataOrders + "po-demo-07").status, 204);
    // The 204 has no body to inspect, so a second read proves that the order is gone.
    EXPECT_EQ(call("GET", kStoragataOrders + "po-demo-07").status, 404);
}

// Reserves goods from a line of another store's order for a line of this one. The checks follow
// the seller's free quantity and the reservation together, since the two must change in step.
TEST_F(StandinPurchaseOrders, ALineIsSourcedFromAnotherStoresLineAsFarAsItHasGoods)
{
    const QString line1 = kStoragataOrders + "po-demo-14/purchase-order-items/po-demo-14-line-1";
    const QByteArray bryggen =
        R"({"sellerStoreUid":"store-demo-2","sellerPurchaseOrderUid":"po-demo-bryggen-1","sellerPurchaseOrderItemUid":"poi-demo-bryggen-1"})";
    // Both refusals run before the line is cut to two pieces. The first depends on that: the line
    // still asks for 400 while the seller has 200 free.
    const struct {
        const char* name;
        QString path;
        int status;
        const char* code;
    } refused[] = {
        // Four bikes, two free.
        {"too many", line1, 422, "ErrInterStoreReservationQuantity"},
        {"another product", kStoragataOrders + "po-demo-14/purchase-order-items/po-demo-14-line-2", 422,
         "ErrInterStoreReservationProduct"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto a = call("POST", c.path + "/inter-store-reservations", bryggen);
        EXPECT_EQ(a.status, c.status) << a.body.constData();
        EXPECT_EQ(openOrderObject(a.body).value("code").toString(), c.code);
    }
    // Two pieces is exactly what the seller has free, so the sourcing just fits and leaves 0.
    ASSERT_EQ(call("PUT", line1, R"({"quantityOrdered":200})").status, 200);
    const auto sourced = call("POST", line1 + "/inter-store-reservations", bryggen);
    ASSERT_EQ(sourced.status, 200) << sourced.body.constData();
    (void)checkedOrder(sourced);
    const auto* seller =
        server.store().table(QStringLiteral("interStorePurchaseOrderItems")).find(QStringLiteral("poi-demo-bryggen-1"));
    EXPECT_EQ(seller->at("quantityAvailable").get<qint64>(), 0);
    // The same sourcing again books once; a line grown past what is free with its own goods back is refused.
    const auto free = [this] {
        return server.store()
            .table(QStringLiteral("interStorePurchaseOrderItems"))
            .find(QStringLiteral("poi-demo-bryggen-1"))
            ->value("quantityAvailable", qint64(-1));
    };
    // The reservation is stored under the uid of the buying line, so a line has at most one. No
    // row gives -1.
    const auto sourcedQuantity = [this] {
        const auto* row = server.store()
                              .table(QStringLiteral("interStorePurchaseReservations"))
                              .find(QStringLiteral("po-demo-14-line-1"));
        return row ? row->value("quantity", qint64(-1)) : qint64(-1);
    };
    // The line's own 200 count as free again when it is sourced anew. Without that, 200 wanted
    // against 0 free would be refused; if they were booked on top, the free quantity would drop
    // below 0.
    EXPECT_EQ(call("POST", line1 + "/inter-store-reservations", bryggen).status, 200);
    EXPECT_EQ(free(), 0);
    // Growing the line is accepted by itself and leaves the reservation alone. Only the new
    // sourcing fails, as 300 is more than 0 free plus the 200 the line already holds.
    ASSERT_EQ(call("PUT", line1, R"({"quantityOrdered":300})").status, 200);
    EXPECT_EQ(call("POST", line1 + "/inter-store-reservations", bryggen).status, 422);
    EXPECT_EQ(free(), 0);
    // A refused sourcing must keep the old reservation. Giving the goods back first and then
    // failing would show here as -1 or as free stock above.
    EXPECT_EQ(sourcedQuantity(), 200);
}

TEST_F(StandinPurchaseOrders, ThePdfIsOnePageAndEmailsAreKeptUnlessTheMailFails)
{
    const auto pdf = call("GET", kStoragataOrders + "po-demo-14/download");
    ASSERT_EQ(pdf.status, 200) << pdf.body.constData();
    const QJsonObject file = openOrderObject(pdf.body);
    EXPECT_EQ(file.value("contentType").toString(), "application/pdf");
    // This download answers JSON with the PDF as base64 text, so it has to be decoded before it
    // can be opened.
    QByteArray bytes = QByteArray::fromBase64(file.value("content").toString().toLatin1());
    // The buffer reads from bytes and the document reads from the buffer. Declared in this order
    // they are destroyed in reverse, so neither outlives what it reads.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    EXPECT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_TRUE(document.getAllText(0).text().contains(u"Purchase order 40014"));

    const QString mail = kStoragataOrders + "po-demo-14/email";
    EXPECT_EQ(call("POST", mail, R"({"recipients":["post@supplier3.example"]})").status, 204);
    EXPECT_EQ(call("POST", mail, R"({"recipients":["not an address"]})").status, 422);
    // Comes after the successful mail because the script stays in force for later requests.
    script("purchasing", R"({"email":"fail"})");
    EXPECT_EQ(call("POST", mail, R"({"recipients":["post@supplier3.example"]})").status, 502);
    const auto& kept = server.store().table(QStringLiteral("purchaseOrderEmails"));
    // Three mails were tried and one is kept: neither the invalid address (422) nor the failed
    // delivery (502) may leave a row.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.rows().front().second.at("recipients"), tallyra::api::Json::array({"post@supplier3.example"}));
    EXPECT_EQ(kept.rows().front().second.at("purchaseOrderUid"), "po-demo-14");
}

// Reads a supplier and then changes the purchase price on its entry for one product, reading the
// list again to see the result.
TEST_F(StandinPurchaseOrders, SupplierAndItsProductEntries)
{
    const auto supplier = call("GET", "/tenants/tenant-demo/suppliers/supplier-demo-3");
    ASSERT_EQ(supplier.status, 200);
    EXPECT_EQ(openOrderObject(supplier.body).value("name").toString(), "Bike Import");
    EXPECT_EQ(call("GET", "/tenants/tenant-demo/suppliers/supplier-none").status, 404);

    const QString entries = QStringLiteral("/tenants/tenant-demo/products/product-gps-1/suppliers");
    const QJsonObject listed = openOrderObject(call("GET", entries).body);
    ASSERT_EQ(listed.value("items").toArray().size(), 1);
    // The update path needs the uid of the entry, which is not the product's uid, so it is taken
    // from the list.
    const QString entryUid = listed.value("items").toArray()[0].toObject().value("supplierProductUid").toString();

    const auto updated = call("PUT", "/tenants/tenant-demo/suppliers/supplier-demo-3/products/" + entryUid,
                              R"({"purchasePrice":15000})");
    ASSERT_EQ(updated.status, 200) << updated.body.constData();
    const QJsonObject entry = openOrderObject(call("GET", entries).body).value("items").toArray()[0].toObject();
    EXPECT_EQ(entry.value("purchasePrice").toInteger(), 15000);
    // The price update did not mention the item code, so it must still be there.
    EXPECT_EQ(entry.value("supplierSku").toString(), "BI-GE540");
    EXPECT_EQ(
        call("PUT", "/tenants/tenant-demo/suppliers/supplier-demo-3/products/" + entryUid, R"({"supplierSku":"X"})")
            .status,
        400);
}

TEST_F(StandinPurchaseOrders, ReceivementsByOrderAndStatusOrRefused)
{
    auto& receivements = server.store().table(QStringLiteral("receivements"));
    const auto receivement = [](const char* uid, const char* order, const char* status) {
        return tallyra::api::Json{
            {"receivementUid", uid}, {"purchaseOrderUid", order}, {"status", status}, {"storeUid", "store-demo-1"}};
    };
    // One row matches both filters, one has the wrong status and one the wrong order. If the
    // server ignored either filter, the list would hold more than one row.
    receivements.put("rcv-1", receivement("rcv-1", "po-demo-03", "CONFIRMED"));
    receivements.put("rcv-2", receivement("rcv-2", "po-demo-03", "RECEIVED"));
    receivements.put("rcv-3", receivement("rcv-3", "po-demo-10", "CONFIRMED"));
    const QString path = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/"
                                        "receivements?receivementPurchaseOrderUid=po-demo-03&status=CONFIRMED");
    const auto listed = call("GET", path);
    ASSERT_EQ(listed.status, 200) << listed.body.constData();
    const QJsonArray items = openOrderObject(listed.body).value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toObject().value("receivementUid").toString(), "rcv-1");
    // The same request that just succeeded is now forbidden, so the 403 comes from the script and
    // not from the path or the token.
    script("purchasing", R"({"receivements":"forbid"})");
    EXPECT_EQ(call("GET", path).status, 403);
}

// Storgata's addresses: two delivery addresses (the second the default) and an invoice address.
TEST_F(StandinPurchaseOrders, StoreAddressesOfBothTypes)
{
    const auto listed = call("GET", "/tenants/tenant-demo/stores/store-demo-1/addresses");
    ASSERT_EQ(listed.status, 200) << listed.body.constData();
    (void)tallyra::standin::checkedBody(listed.body, "StoreAddressListResponse");
    const QJsonArray items = openOrderObject(listed.body).value("items").toArray();
    ASSERT_EQ(items.size(), 3);
    const struct {
        const char* company;
        const char* type;
        bool isDefault;
        // An empty text is also what a missing or null country code reads as, so the first address
        // passes in any of these forms.
        const char* countryCode;
    } expected[] = {{"Demo Sport Lager", "DELIVERY_ADDRESS", false, ""},
                    {"Demo Sport Storgata", "DELIVERY_ADDRESS", true, "NO"},
                    {"Demo Sport AS", "PURCHASE_INVOICE_ADDRESS", true, "NO"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject a = items[i].toObject();
        EXPECT_EQ(a.value("companyName").toString(), expected[i].company);
        EXPECT_EQ(a.value("type").toString(), expected[i].type);
        EXPECT_EQ(a.value("default").toBool(), expected[i].isDefault);
        EXPECT_EQ(a.value("countryCode").toString(), expected[i].countryCode);
    }
    const auto other = call("GET", "/tenants/tenant-demo/stores/store-demo-2/addresses");
    ASSERT_EQ(other.status, 200);
    // A store without addresses answers 200 with an empty list, not 404.
    EXPECT_TRUE(openOrderObject(other.body).value("items").toArray().isEmpty());
}

// A new order is new, numbered after the last (40047, the order being received), holds the lines
// sent at the supplier's prices and, with a proposal, Bike Import's products below their minimum in
// Storgata's warehouse up to their maximum: the Garmin (2 of min 3, max 6) always, the helmet (3 less
// 1 reserved of min 2,5, max 5) only when reserved stock counts. A uid sent again is a duplicate and
// makes no second order.
TEST_F(StandinPurchaseOrders, CreatesANewOrderWithItsLinesAndTheStockProposal)
{
    const QString path = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/purchase-orders");
    // The uid is chosen by the sender, which is what makes a repeated request recognizable as the
    // same order.
    const QByteArray body = R"({"purchaseOrderUid":"2b6f1c1e-3c1d-4c55-9e36-0d7f1a2b3c4d",
        "supplierUid":"supplier-demo-3","currency":"EUR","exchangeRate":1150,
        "deliveryName":"Demo Sport Lager","deliveryAddress":"Lagerveien 4","deliveryCity":"Oslo",
        "deliveryPostalCode":"0668","items":[{"productUid":"product-bike-1","quantityOrdered":200,"note":"Kunde"}],
        "invoiceAddress":{"companyName":"Demo Sport AS","vatNumber":"NO912345678MVA"}})";
    const auto created = call("POST", path, body);
    ASSERT_EQ(created.status, 200) << created.body.constData();
    const QJsonObject o = checkedOrder(created);
    EXPECT_EQ(o.value("status").toString(), "NEW");
    EXPECT_EQ(o.value("purchaseNumber").toString(), "40048");
    EXPECT_EQ(o.value("supplierName").toString(), "Bike Import");
    EXPECT_EQ(o.value("deliveryName").toString(), "Demo Sport Lager");
    EXPECT_EQ(o.value("currency").toObject().value("exchangeRate").toInteger(), 1150);
    EXPECT_EQ(o.value("invoiceAddress").toObject().value("vatNumber").toString(), "NO912345678MVA");
    const QJsonArray lines = o.value("items").toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].toObject().value("quantityOrdered").toInteger(), 200);
    EXPECT_EQ(lines[0].toObject().value("note").toString(), "Kunde");
    EXPECT_EQ(order("2b6f1c1e-3c1d-4c55-9e36-0d7f1a2b3c4d").value("purchaseNumber").toString(), "40048");

    const auto again = call("POST", path, body);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(openOrderObject(again.body).value("code").toString(), "ErrDuplicatePrimaryKey");
    // Counted after both requests: the 47 orders there before plus the one created. The refused
    // repeat must not add a 49th.
    EXPECT_EQ(server.store().table(QStringLiteral("purchaseOrders")).size(), 48);

    // The quantities fill up to the maximum: the Garmin 6 - 2 = 4, so 400. The helmet has 3, which
    // is above 2,5, until the reserved one is taken off; then 2 is below it and 5 - 2 = 3 are
    // ordered, so 300.
    const struct {
        bool countReserved;
        QMap<QString, qint64> lines;
    } proposals[] = {
        {false, {{"product-gps-1", 400}}},
        {true, {{"product-gps-1", 400}, {"product-demo-1", 300}}},
    };
    for (const auto& c : proposals) {
        SCOPED_TRACE(c.countReserved);
        // Sends no uid, so the two proposals make separate orders and neither is refused as a
        // duplicate.
        const auto proposed = call("POST", path,
                                   QStringLiteral(R"({"supplierUid":"supplier-demo-3","autoOrderProposal":)"
                                                  R"({"warehouseUid":"warehouse-demo-1","countReservedItems":%1,)"
                                                  R"("honorTradeUnits":true}})")
                                       .arg(c.countReserved ? "true" : "false")
                                       .toUtf8());
        ASSERT_EQ(proposed.status, 200) << proposed.body.constData();
        // A map makes the comparison independent of the sequence of the lines, and an unexpected
        // product still fails it.
        QMap<QString, qint64> got;
        for (const auto& l : checkedOrder(proposed).value("items").toArray())
            got.insert(l.toObject().value("productUid").toString(), l.toObject().value("quantityOrdered").toInteger());
        EXPECT_EQ(got, c.lines);
    }
    EXPECT_EQ(call("POST", path, R"({"supplierUid":"supplier-none"})").status, 404);
}

} // namespace
