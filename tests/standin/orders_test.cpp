#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;
namespace order_figures = tallyra::standin::order_figures;

namespace {

// A body that is not a JSON object, an empty one included, gives an empty object, so a wrong
// answer shows up as failed expectations on its values and not as a crash.
QJsonObject orderAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Keeps the order of the array, so comparisons with a QStringList also check the sequence. A value
// that is not an array gives an empty list.
QStringList orderTexts(const QJsonValue& list)
{
    QStringList out;
    for (const auto& v : list.toArray())
        out << v.toString();
    return out;
}

// A PC linked to Kasse 1 of Storgata with Kari signed in, and the orders it makes.
class StandinOrders : public ::testing::Test {
protected:
    // Both tokens are set here: signIn writes the device token into the member through its
    // reference parameter and returns the access token.
    void SetUp() override { access = signIn("DEMO-1234", device); }

    // Links a PC with the code, signs Kari in on it and gives the access token.
    QByteArray signIn(const char* code, QByteArray& deviceToken)
    {
        // The application id is taken from ApiConfig, so the link request follows the configured
        // value instead of repeating it.
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        // The code is part of the path, and the token argument is empty because the PC gets its
        // device token from this very answer.
        const auto linked = server.answer("POST", QStringLiteral("/device/%1/link").arg(code), {}, link);
        // EXPECT and not ASSERT, since the ASSERT macros work only in functions returning void.
        // After a failed link the code runs on with a bare "Bearer ", and the printed body tells
        // what went wrong first.
        EXPECT_EQ(linked.status, 200) << linked.body.constData();
        // The prefix is stored with the token, so callers hand the member over as the complete
        // authorization value.
        deviceToken = "Bearer " + orderAnswerObject(linked).value("token").toString().toLatin1();
        const auto login =
            server.answer("POST", "/account", deviceToken, R"({"userCode":"1001","password":"demo1001"})");
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + orderAnswerObject(login).value("accessToken").toString().toLatin1();
    }

    // For paths below the tenant. The leading slash belongs to the caller's path: "/handlings"
    // becomes "/tenants/tenant-demo/handlings".
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    // Goes through call, so "/orders" ends up as
    // "/tenants/tenant-demo/stores/store-demo-1/orders". Tests that need another store spell the
    // store out with call.
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return call(method, "/stores/store-demo-1" + path, body);
    }
    // A 200 whose body is the record the API description names.
    QJsonObject fits(const StandinServer::Answer& a, const char* schema)
    {
        EXPECT_EQ(a.status, 200) << a.body.constData();
        // checkedBody reports a mismatch by throwing. Catching it here turns it into a non-fatal
        // failure that names the schema, so the test goes on and the caller still gets the parsed
        // object.
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return orderAnswerObject(a);
    }
    QJsonObject order(const StandinServer::Answer& a) { return fits(a, "OrderResponseSchema"); }
    // Needs nothing from the fixture's server, hence static. The code must match exactly, while
    // the message just has to be there, so its wording can change without breaking tests.
    static void refused(const StandinServer::Answer& a, int status, const char* code)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        EXPECT_EQ(orderAnswerObject(a).value("code").toString(), QLatin1String(code)) << a.body.constData();
        EXPECT_FALSE(orderAnswerObject(a).value("message").toString().isEmpty());
    }
    // Returns the uid for use in later paths. Since the answer passes through order, a create that
    // is not a 200 fails the test here; the uid is then empty.
    QString create(const QByteArray& body = R"({"type":"ORDER","vatFree":false})")
    {
        return order(inStore("POST", "/orders", body)).value("orderUid").toString();
    }
    // Returns the state the server answers with, not the one asked for. The status is pasted into
    // the JSON unescaped, which suits plain words such as PARKED. It expects a 200, so refused
    // changes must be sent with inStore instead.
    QString setStatus(const QString& uid, const char* status)
    {
        return order(inStore("PUT", "/orders/" + uid + "/status", QByteArray(R"({"status":")") + status + "\"}"))
            .value("orderState")
            .toString();
    }
    // Asks with the device token and not the access token, because the answer is about the till
    // that device is linked to. A null uid also reads as an empty string, which is what the tests
    // compare with when no order is open.
    QString tillLastOrder(const QByteArray& deviceToken)
    {
        return fits(server.answer("GET", "/device", deviceToken, {}), "DeviceInfoResponseSchema")
            .value("tillInfo")
            .toObject()
            .value("lastOrderUid")
            .toString();
    }

    // Lives in the fixture and is built anew for each test, so orders, receipts and number series
    // do not leak from one test to the next.
    StandinServer server{StandinServer::Options{}};
    QByteArray device;
    QByteArray access;
};

// vatFree is sent as true here, unlike the default body of create, so the answer has to reflect
// the request and cannot pass on a default of false.
TEST_F(StandinOrders, ANewOrderCarriesEveryKeyAndZeroTotals)
{
    const QJsonObject made =
        order(inStore("POST", "/orders", R"({"type":"ORDER","vatFree":true,"deviceIdentifier":"x"})"));
    EXPECT_EQ(made.value("orderState").toString(), "OPEN");
    EXPECT_EQ(made.value("settleState").toString(), "NOT_STARTED");
    EXPECT_EQ(made.value("type").toString(), "ORDER");
    EXPECT_TRUE(made.value("vatFree").toBool());
    // The first order on a fresh server. The order made at the end of this test, from an empty
    // JSON object, gets 100002.
    EXPECT_EQ(made.value("orderNumber").toString(), "100001");
    EXPECT_EQ(made.value("storeName").toString(), "Storgata");
    EXPECT_EQ(made.value("tillUid").toString(), "till-demo-1");
    EXPECT_EQ(made.value("tenantUserDisplayName").toString(), "Kari Nordmann");
    // DELETE is offered while the order has no receipts; DeletingIsRefusedOnceReceiptsExist shows
    // it gone once there are some.
    EXPECT_EQ(orderTexts(made.value("allowedActions")), (QStringList{"DELETE", "OFFER", "LOYALTY_POINTS"}));
    EXPECT_TRUE(made.value("items").toArray().isEmpty());
    // With -1 as the fallback, a missing or non-numeric total fails the comparison; a plain
    // toInt() would give 0 and let it pass.
    for (const char* total : {"grandTotal", "subtotal", "totalVat", "totalDiscount", "costTotal"})
        EXPECT_EQ(made.value("orderTotals").toObject().value(total).toInt(-1), 0) << total;
    EXPECT_EQ(made.value("settlementTotals").toObject().value("remaining").toInt(-1), 0);

    const QString uid = made.value("orderUid").toString();
    // Compares the whole object, so a read must return precisely what the create answered, key by
    // key.
    EXPECT_EQ(order(inStore("GET", "/orders/" + uid)), made);
    EXPECT_EQ(order(call("GET", "/orders/" + uid)), made) << "the tenant-wide read";
    // The order exists but belongs to store-demo-1. Under another store's path it is answered like
    // an unknown uid.
    refused(call("GET", "/stores/store-demo-2/orders/" + uid), 404, "ErrNotFound");
    refused(call("GET", "/orders/no-such-order"), 404, "ErrNotFound");
    EXPECT_EQ(order(inStore("POST", "/orders", "{}")).value("orderNumber").toString(), "100002");
}

TEST_F(StandinOrders, StatusChangesAllowedAndRefused)
{
    // before holds the statuses set in turn on a new order ahead of the tested request. body is
    // raw JSON so that a request without a status can be a case too, and result is read according
    // to status.
    struct StatusCase {
        const char* name;
        QList<const char*> before;
        const char* body;
        int status;
        const char* result; // the order state, or the error code
    };
    // Repeating a status is accepted: "park twice" sets PARKED, sends PARKED again and expects
    // 200. CANCELED and COMPLETE are refused with 400, the same answer as for a missing status, so
    // a client cannot set them by this route.
    const QList<StatusCase> statusCases = {
        {"park", {}, R"({"status":"PARKED"})", 200, "PARKED"},
        {"confirm", {}, R"({"status":"CONFIRMED"})", 200, "CONFIRMED"},
        {"reopen parked", {"PARKED"}, R"({"status":"OPEN"})", 200, "OPEN"},
        {"reopen confirmed", {"CONFIRMED"}, R"({"status":"OPEN"})", 200, "OPEN"},
        {"park twice", {"PARKED"}, R"({"status":"PARKED"})", 200, "PARKED"},
        {"cancel", {}, R"({"status":"CANCELED"})", 400, "ErrBadRequest"},
        {"complete", {}, R"({"status":"COMPLETE"})", 400, "ErrBadRequest"},
        {"no status", {}, R"({})", 400, "ErrBadRequest"},
    };
    for (const StatusCase& c : statusCases) {
        SCOPED_TRACE(c.name);
        // A new order for each case keeps the state left by one case out of the next.
        const QString uid = create();
        for (const char* s : c.before)
            setStatus(uid, s);
        // Sent with inStore and not setStatus, which would report the expected refusals as
        // failures.
        const auto a = inStore("PUT", "/orders/" + uid + "/status", c.body);
        if (c.status == 200)
            EXPECT_EQ(order(a).value("orderState").toString(), QLatin1String(c.result));
        else
            refused(a, c.status, c.result);
    }
    // A settled order stays as it is.
    const QString settled = create();
    // A reference into the stored row, so the two assignments below take effect at once without a
    // put. The completed state is written directly because the status route refuses COMPLETE, as
    // the table above shows.
    Json& row = *server.store().table(order_figures::kOrders).find(settled);
    row["orderState"] = "COMPLETE";
    row["settleState"] = "COMPLETE";
    // 409 and not 400: OPEN is a valid status, and it is the state of the order that forbids the
    // change.
    refused(inStore("PUT", "/orders/" + settled + "/status", R"({"status":"OPEN"})"), 409, "ErrOrderClosed");
    // Head data is closed as well, though not as a whole: validUntil is refused here while note is
    // accepted next.
    refused(inStore("PUT", "/orders/" + settled, R"({"validUntil":"2026-03-08T22:59:59.000Z"})"), 409,
            "ErrOrderClosed");
    // Its notes still change, as the order details offer them.
    EXPECT_EQ(order(inStore("PUT", "/orders/" + settled, R"({"note":"x"})")).value("note").toString(),
              QStringLiteral("x"));
    refused(inStore("PUT", "/orders/no-such-order/status", R"({"status":"OPEN"})"), 404, "ErrNotFound");
}

// A PUT on an order works as a partial update. Keys that are left out keep their values, so the
// test sets fields in several requests and looks again at the earlier ones.
TEST_F(StandinOrders, HeadDataChangesOnlyWhatIsSent)
{
    const QString uid = create();
    const QString path = "/orders/" + uid;
    QJsonObject o = order(inStore("PUT", path, R"({"validUntil":"2026-03-08T22:59:59.000Z"})"));
    EXPECT_EQ(o.value("validUntil").toString(), "2026-03-08T22:59:59.000Z");
    // Changes two fields in one request; the validUntil from the request before must survive it.
    o = order(inStore("PUT", path, R"({"type":"OFFER","note":"Kunden ringer"})"));
    EXPECT_EQ(o.value("type").toString(), "OFFER");
    EXPECT_EQ(o.value("note").toString(), "Kunden ringer");
    EXPECT_EQ(o.value("validUntil").toString(), "2026-03-08T22:59:59.000Z");
    o = order(inStore("PUT", path, R"({"internalNote":"Sykkel på lager 2"})"));
    EXPECT_EQ(o.value("internalNote").toString(), "Sykkel på lager 2");
    EXPECT_EQ(o.value("note").toString(), "Kunden ringer");
    EXPECT_EQ(o.value("type").toString(), "OFFER");
    // An explicit null clears the date, in contrast to leaving the key out, which keeps it.
    EXPECT_TRUE(order(inStore("PUT", path, R"({"validUntil":null})")).value("validUntil").isNull());
    // Valid JSON with a string in the right place, but not a timestamp, so the value itself is
    // checked and not just its type.
    refused(inStore("PUT", path, R"({"validUntil":"next week"})"), 400, "ErrBadRequest");
    refused(inStore("PUT", path, R"({"type":"SOMETHING"})"), 400, "ErrBadRequest");
    // Reads the order again after both refusals, since a refused request must leave the stored
    // order as it was.
    EXPECT_EQ(order(inStore("GET", path)).value("note").toString(), "Kunden ringer")
        << "a refused change books nothing";
}

TEST_F(StandinOrders, DeletingIsRefusedOnceReceiptsExist)
{
    const QString loose = create();
    EXPECT_EQ(inStore("DELETE", "/orders/" + loose).status, 200);
    refused(inStore("GET", "/orders/" + loose), 404, "ErrNotFound");
    // A second delete is a 404, so repeating the request is not answered as a success.
    refused(inStore("DELETE", "/orders/" + loose), 404, "ErrNotFound");

    const QString uid = create();
    // Puts a receipt on the order through the store and returns its uid. This one has not been
    // started and can be deleted further down.
    const QString first =
        order_figures::addReceipt(server.store(), uid, tallyra::api::ReceiptStateENUM::notStarted, server.now());
    // In progress, so this receipt stands for one with payments and blocks its own deletion.
    const QString paying =
        order_figures::addReceipt(server.store(), uid, tallyra::api::ReceiptStateENUM::inProgress, server.now());
    const QJsonObject withReceipts = order(inStore("GET", "/orders/" + uid));
    // The action list and the delete route must agree: DELETE is missing here, and the request
    // below is refused with 409.
    EXPECT_EQ(orderTexts(withReceipts.value("allowedActions")), (QStringList{"OFFER", "LOYALTY_POINTS"}));
    // Receipts appear on the order as entries of settlements, one for each of the two added above.
    EXPECT_EQ(withReceipts.value("settlements").toArray().size(), 2);
    refused(inStore("DELETE", "/orders/" + uid), 409, "ErrOrderHasReceipts");

    const QJsonObject read = fits(inStore("GET", "/receipts/" + paying), "ReceiptResponseSchema");
    EXPECT_EQ(read.value("orderUid").toString(), uid);
    EXPECT_EQ(read.value("settleState").toString(), "IN_PROGRESS");
    refused(call("GET", "/stores/store-demo-2/receipts/" + paying), 404, "ErrNotFound");
    refused(inStore("GET", "/receipts/receipt-nowhere"), 404, "ErrNotFound");

    // The uid and the store are right, so this refusal comes from the receipt's state. The same
    // request for the receipt that was not started succeeds two steps later.
    refused(inStore("DELETE", "/receipts/" + paying), 409, "ErrReceiptHasPayments");
    refused(call("DELETE", "/stores/store-demo-2/receipts/" + first), 404, "ErrNotFound");
    EXPECT_EQ(inStore("DELETE", "/receipts/" + first).status, 200);
    EXPECT_EQ(order(inStore("GET", "/orders/" + uid)).value("settlements").toArray().size(), 1);
    // Going from two receipts to one is not enough; a single remaining receipt still keeps the
    // order from being deleted.
    refused(inStore("DELETE", "/orders/" + uid), 409, "ErrOrderHasReceipts");
}

// Deletes the newest order, the case in which a number derived from the highest remaining one
// would be handed out twice. The orders get 100001 and 100002, the second is deleted, and the next
// must be 100003.
TEST_F(StandinOrders, ADeletedOrdersNumberIsNotGivenAgain)
{
    const QString first = create();
    const QString firstNumber = order(inStore("GET", "/orders/" + first)).value("orderNumber").toString();
    const QString last = create();
    const QString lastNumber = order(inStore("GET", "/orders/" + last)).value("orderNumber").toString();
    // ASSERT, because the comparison of numbers proves nothing unless the order is really gone.
    ASSERT_EQ(inStore("DELETE", "/orders/" + last).status, 200);
    const QString next = create();
    const QString nextNumber = order(inStore("GET", "/orders/" + next)).value("orderNumber").toString();
    EXPECT_NE(nextNumber, lastNumber) << "the deleted order keeps its number";
    // Order numbers travel as strings, so they are converted before the arithmetic.
    EXPECT_EQ(nextNumber.toLongLong(), lastNumber.toLongLong() + 1);
    EXPECT_EQ(lastNumber.toLongLong(), firstNumber.toLongLong() + 1);
}

// The reported order must follow the states of the till's orders and not just the last creation,
// so the test parks, confirms, reopens and deletes, and asks again after each step.
TEST_F(StandinOrders, TheTillReportsItsNewestOpenOrder)
{
    // A second device linked with its own code, which gives the test another till in the same
    // store.
    QByteArray touchDevice;
    const QByteArray touchAccess = signIn("TOUCH001", touchDevice);
    EXPECT_EQ(tillLastOrder(device), "");
    const QString older = create();
    EXPECT_EQ(tillLastOrder(device), older);
    const QString newer = create();
    EXPECT_EQ(tillLastOrder(device), newer);
    // An order made on another till is that till's.
    const auto elsewhere = server.answer("POST", "/tenants/tenant-demo/stores/store-demo-1/orders", touchAccess, "{}");
    EXPECT_EQ(tillLastOrder(touchDevice), order(elsewhere).value("orderUid").toString());
    // The order made on the other till is younger than newer, yet it does not displace it here.
    EXPECT_EQ(tillLastOrder(device), newer);

    // Parking the newest order makes the till fall back to the older open one. Once that is
    // confirmed none is left, and reopening newer brings it back.
    setStatus(newer, "PARKED");
    EXPECT_EQ(tillLastOrder(device), older);
    setStatus(older, "CONFIRMED");
    EXPECT_EQ(tillLastOrder(device), "");
    setStatus(newer, "OPEN");
    EXPECT_EQ(tillLastOrder(device), newer);
    const QJsonArray tills = fits(inStore("GET", "/tills"), "TillListResponse").value("items").toArray();
    // The till list must carry the same uid as the device answer; the first entry is the till this
    // fixture is linked to.
    EXPECT_EQ(tills.first().toObject().value("lastOrderUid").toString(), newer);
    EXPECT_EQ(tills.first().toObject().value("lastOrderNumber").toString(), "100002");
    // older is still CONFIRMED at this point, so deleting newer leaves the till with no open
    // order.
    EXPECT_EQ(inStore("DELETE", "/orders/" + newer).status, 200);
    EXPECT_EQ(tillLastOrder(device), "");
}

TEST_F(StandinOrders, ReceiptSearchPagesWithTheTotalCount)
{
    // A fixed UTC time, so that the settledAt values can be compared as exact strings at the end
    // of the test.
    const QDateTime at(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // The first order on this server, so it is the 100001 that the searches ask for; other becomes
    // 100002, and its receipt must stay out of those results.
    const QString uid = create();
    const QString other = create();
    for (int i = 0; i < 3; ++i)
        order_figures::addReceipt(server.store(), uid, tallyra::api::ReceiptStateENUM::notStarted, at.addSecs(i));
    order_figures::addReceipt(server.store(), other, tallyra::api::ReceiptStateENUM::complete, at);
    // items is the number of rows on the page asked for, total the count over all pages; paging
    // must change the first and leave the second alone.
    struct SearchCase {
        const char* query;
        QByteArray body;
        int items;
        int total;
    };
    // Three receipts match order 100001. With two to a page, page 1 has 2, page 2 has 1 and page 3
    // is empty, while the total stays 3. Without a page size the last case fills a page of 50 out
    // of 265.
    const QList<SearchCase> searchCases = {
        {"", R"({"storeUids":["store-demo-1"],"orderNumber":"100001"})", 3, 3},
        {"?pageNumber=1&pageSize=2", R"({"storeUids":["store-demo-1"],"orderNumber":"100001"})", 2, 3},
        {"?pageNumber=2&pageSize=2", R"({"storeUids":["store-demo-1"],"orderNumber":"100001"})", 1, 3},
        {"?pageNumber=3&pageSize=2", R"({"orderNumber":"100001"})", 0, 3},
        {"", R"({"storeUids":["store-demo-2"],"orderNumber":"100001"})", 0, 0},
        // Beside the receipts of the demo's four sold sales, its eight paid deliveries, the 248 sales
        // of the seeded history and 90501, the settled order of the demo files: the first page.
        {"", R"({})", 50, 4 + 4 + 8 + 248 + 1},
    };
    for (const SearchCase& c : searchCases) {
        // The cases have no names, so the query and body identify the failing one.
        SCOPED_TRACE(std::string(c.query) + " " + c.body.toStdString());
        const QJsonObject page =
            fits(call("POST", QStringLiteral("/receipts/search") + c.query, c.body), "ReceiptListResponse");
        EXPECT_EQ(page.value("items").toArray().size(), c.items);
        EXPECT_EQ(page.value("paging").toObject().value("totalCount").toInt(), c.total);
    }
    // The receipts of the order are stamped 12:00:00, 12:00:01 and 12:00:02, so in descending
    // order the last one made comes first.
    const QJsonObject sorted =
        fits(call("POST", "/receipts/search?sortBy=settledAt&sortDirection=DESC", R"({"orderNumber":"100001"})"),
             "ReceiptListResponse");
    EXPECT_EQ(sorted.value("items").toArray().first().toObject().value("settledAt").toString().toStdString(),
              "2026-03-01T12:00:02.000Z");
    // A page size of zero is an error and not an empty page.
    refused(call("POST", "/receipts/search?pageSize=0", "{}"), 400, "ErrBadRequest");
}

TEST_F(StandinOrders, HandlingsOnTheOrder)
{
    const QJsonArray handlings = fits(call("GET", "/handlings"), "HandlingListResponse").value("items").toArray();
    // ASSERT, because the entries are indexed right below.
    ASSERT_EQ(handlings.size(), 3);
    const QString assembly = handlings[0].toObject().value("handlingUid").toString();
    const QString uid = create();
    const QString path = "/orders/" + uid + "/handlings";
    // Attaching gives the handling a second uid, orderHandlingUid, which identifies it on this
    // order; handlingUid identifies it in the tenant's list.
    const QJsonObject attached =
        fits(inStore("POST", path, QByteArray(R"({"handlingUid":")") + assembly.toLatin1() + "\"}"),
             "OrderHandlingResponseSchema");
    EXPECT_EQ(attached.value("name").toString(), handlings[0].toObject().value("name").toString());
    // The key is written orderhandlings, with a small h; another spelling would read as an empty
    // array.
    const QJsonArray onOrder = order(inStore("GET", "/orders/" + uid)).value("orderhandlings").toArray();
    ASSERT_EQ(onOrder.size(), 1);
    EXPECT_EQ(onOrder[0].toObject().value("orderHandlingUid"), attached.value("orderHandlingUid"));

    // The same handling cannot be on an order twice. This is a 409, while an unknown handling is a
    // 404 and a missing uid a 400.
    refused(inStore("POST", path, QByteArray(R"({"handlingUid":")") + assembly.toLatin1() + "\"}"), 409,
            "ErrHandlingOnOrder");
    refused(inStore("POST", path, R"({"handlingUid":"no-such-handling"})"), 404, "ErrNotFound");
    refused(inStore("POST", path, R"({})"), 400, "ErrBadRequest");
    // The path names the handling on the order, not the tenant's handling.
    refused(inStore("DELETE", path + "/" + assembly), 404, "ErrNotFound");
    EXPECT_EQ(inStore("DELETE", path + "/" + attached.value("orderHandlingUid").toString()).status, 200);
    EXPECT_TRUE(order(inStore("GET", "/orders/" + uid)).value("orderhandlings").toArray().isEmpty());
}

TEST_F(StandinOrders, ThePdfAndTheEmailOfAnOrder)
{
    const QString uid = create();
    // The PDF comes as Base64 inside a JSON record, so it has to be decoded before the checks on
    // its bytes.
    const QJsonObject file =
        fits(inStore("POST", "/orders/" + uid + "/pdf", R"({"type":"RECEIPT"})"), "Base64EncodedFileContentSchema");
    EXPECT_EQ(file.value("contentType").toString(), "application/pdf");
    EXPECT_EQ(file.value("filename").toString(), "Order 100001.pdf");
    QByteArray pdf = QByteArray::fromBase64(file.value("content").toString().toLatin1());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // QBuffer works on the pdf array itself and the document reads through the buffer. Declared in
    // this order, the document is destroyed first and the data it reads from last.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    EXPECT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(document.pageCount(), 1);
    // Reads the text of the page with index 0, which proves that the number is real text in the
    // PDF and that the page is not blank.
    EXPECT_TRUE(document.getAllText(0).text().contains("100001")) << document.getAllText(0).text().toStdString();
    refused(inStore("POST", "/orders/" + uid + "/pdf", R"({"type":"INVOICE"})"), 400, "ErrBadRequest");
    refused(inStore("POST", "/orders/no-such-order/pdf", R"({"type":"RECEIPT"})"), 404, "ErrNotFound");

    // Success is a 204 without a body, so fits cannot be used here: it expects a 200 and a schema.
    EXPECT_EQ(
        inStore("POST", "/orders/" + uid + "/email", R"({"type":"RECEIPT","email":"ingrid@epost.example"})").status,
        204);
    refused(inStore("POST", "/orders/" + uid + "/email", R"({"type":"RECEIPT","email":"ingrid"})"), 422,
            "ErrInvalidEmail");
    // A missing address gets the same 422 and code as a malformed one.
    refused(inStore("POST", "/orders/" + uid + "/email", R"({"type":"RECEIPT"})"), 422, "ErrInvalidEmail");
    const auto& sent = server.store().table("orderEmails").rows();
    // Three requests were made and one row is expected: the two refused ones must not be recorded.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.value("email", ""), "ingrid@epost.example");
    EXPECT_EQ(sent[0].second.value("orderUid", ""), uid.toStdString());
}

TEST_F(StandinOrders, WhatTheSaleReadsBesideTheOrder)
{
    const QString uid = create();
    const QJsonArray methods =
        fits(inStore("POST", "/orders/" + uid + "/payment-methods"), "AvailableOrderPaymentMethodListResponse")
            .value("items")
            .toArray();
    // The store's cash first, then the demo methods of the payment area.
    ASSERT_EQ(methods.size(), 11);
    EXPECT_EQ(methods[0].toObject().value("paymentCode").toString(), "CASH");
    EXPECT_EQ(methods[0].toObject().value("visibility").toString(), "FEATURED");
    EXPECT_TRUE(methods[0].toObject().value("presentation").toObject().value("selectable").toBool());

    const QJsonObject deliveries = fits(inStore("GET", "/orders/" + uid + "/deliveries"), "OrderDeliveryListResponse");
    EXPECT_TRUE(deliveries.value("items").toArray().isEmpty());
    // The fallback of -1 tells a missing totalCount from a real 0.
    EXPECT_EQ(deliveries.value("paging").toObject().value("totalCount").toInt(-1), 0);
    const QJsonObject notes =
        fits(inStore("GET", "/orders/" + uid + "/additional-notes"), "OrderAdditionalNoteListResponse");
    EXPECT_EQ(notes.value("paging").toObject().value("totalCount").toInt(-1), 0);
    refused(inStore("GET", "/orders/no-such-order/deliveries"), 404, "ErrNotFound");

    const QJsonArray providers =
        fits(call("GET", "/delivery-providers"), "DeliveryProviderListResponse").value("items").toArray();
    ASSERT_EQ(providers.size(), 2);
    // Collected in the order of the provider list, so the check below ties two methods to the
    // first provider and one to the second.
    QList<int> methodCounts;
    for (const auto& p : providers)
        methodCounts << fits(call("GET",
                                  "/delivery-providers/" + p.toObject().value("deliveryProviderUid").toString()
                                      + "/methods"),
                             "DeliveryProviderMethodListResponse")
                            .value("items")
                            .toArray()
                            .size();
    EXPECT_EQ(methodCounts, (QList<int>{2, 1}));
    refused(call("GET", "/delivery-providers/no-such-provider/methods"), 404, "ErrNotFound");

    EXPECT_EQ(fits(call("GET", "/customers/cust-demo-3/contacts/contact-demo-1"), "CustomerContactResponseSchema")
                  .value("displayName")
                  .toString(),
              "Per Hansen");
    // The contact is real but belongs to cust-demo-3; under another customer it must be as good as
    // unknown.
    refused(call("GET", "/customers/cust-demo-1/contacts/contact-demo-1"), 404, "ErrNotFound");
    EXPECT_EQ(fits(call("GET", "/customers/cust-demo-1/loyalty/points"), "CustomerLoyaltyPointResponseSchema")
                  .value("balance")
                  .toInt(),
              2500);
    // A customer without points has a balance of 0 and a normal answer, unlike the unknown
    // customer below, who gives a 404.
    EXPECT_EQ(fits(call("GET", "/customers/cust-demo-2/loyalty/points"), "CustomerLoyaltyPointResponseSchema")
                  .value("balance")
                  .toInt(-1),
              0);
    refused(call("GET", "/customers/no-such-customer/loyalty/points"), 404, "ErrNotFound");
}

TEST_F(StandinOrders, AnOrderWithACustomer)
{
    // Taken before the first create so that the check at the end does not depend on how many
    // orders the demo store already holds.
    const qsizetype before = server.store().table(order_figures::kOrders).size();
    const QJsonObject o =
        order(inStore("POST", "/orders", R"({"customerUid":"cust-demo-3","customerContactUid":"contact-demo-1"})"));
    EXPECT_EQ(o.value("customerUid").toString(), "cust-demo-3");
    EXPECT_EQ(o.value("customerContact").toObject().value("customerContactUid").toString(), "contact-demo-1");
    // The request carried just the two uids, so the address must have been filled in by the
    // server.
    EXPECT_FALSE(o.value("customerAddress").toObject().value("displayName").toString().isEmpty());
    refused(inStore("POST", "/orders", R"({"customerUid":"no-such-customer"})"), 404, "ErrNotFound");
    // With n orders before, n + 1 are expected after one accepted and one refused create.
    EXPECT_EQ(server.store().table(order_figures::kOrders).size(), before + 1) << "a refused create makes nothing";
}

} // namespace
