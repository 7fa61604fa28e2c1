/*
 * Checks that amounts near the edge of a signed 64-bit integer are either computed exactly or
 * refused whole. begin() builds a fresh server and walks it through linking, sign-in, an order
 * with a line and an opened till, keeping the uids and the access token that later calls need.
 * store() and tenant() send requests under the two path roots with that token. The refusal test
 * runs a table of writes, each on a new server, and compares the server's store before and after.
 * The other tests cover a large amount that fits and the language of the refusal.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;
using tallyra::standin::StandinStore;

namespace {

// A body that is no JSON object gives an empty object, so a value read from it fails its
// comparison instead of crashing the test.
QJsonObject boundsObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari at Kasse 1 of Storgata, with an open order holding one helmet (1 299,00) and the till open.
class StandinMoneyBounds : public ::testing::Test {
protected:
    void SetUp() override { begin(); }

    // A stand-in of its own, from the demo data.
    void begin()
    {
        // Replacing the server drops all that an earlier run booked, and with it the old token and
        // uids, which is why the steps below fetch them anew.
        server = std::make_unique<StandinServer>(StandinServer::Options{});
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server->answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // Linking yields a device token that is used just for signing in; the access token from
        // that sign-in goes with the later calls.
        const QByteArray device = "Bearer " + boundsObject(linked).value("token").toString().toLatin1();
        const auto login = server->answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + boundsObject(login).value("accessToken").toString().toLatin1();
        const auto made = store("POST", "/orders", R"({"type":"ORDER","vatFree":false})");
        ASSERT_EQ(made.status, 200) << made.body.constData();
        orderUid = boundsObject(made).value("orderUid").toString();
        // Quantities are in hundredths, as amounts are: 100 is one piece, and a price of 129900 is
        // 1 299,00.
        const auto line =
            store("POST", "/orders/" + orderUid + "/items", R"({"productUid":"product-demo-1","quantityOrdered":100})");
        ASSERT_EQ(line.status, 200) << line.body.constData();
        // The order was made just above, so its first item is the line added here.
        lineUid = QString::fromStdString(
            tallyra::api::Json::parse(line.body.toStdString())["items"][0]["orderItemUid"].get<std::string>());
        // An opened till gives the report uid that the withdrawal paths need, and its 100000 in
        // cash is what the close is later counted against.
        const auto opened = store("POST", "/till/status", R"({"status":"OPEN","cashAmount":100000})");
        ASSERT_EQ(opened.status, 200) << opened.body.constData();
        reportUid = boundsObject(opened).value("cashreportUid").toString();
    }

    StandinServer::Answer store(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server->answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }
    StandinServer::Answer tenant(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server->answer(method, "/tenants/tenant-demo" + path, access, body);
    }

    std::unique_ptr<StandinServer> server;
    // The whole header value, "Bearer " included, ready to be sent as it stands.
    QByteArray access;
    QString orderUid;
    QString lineUid;
    QString reportUid;
};

// Every write whose amounts the stand-in works out from what it is sent: a figure the 64 bits of
// the wire cannot hold is refused with its reason, and nothing of the request is booked.
TEST_F(StandinMoneyBounds, AnAmountTooLargeToHoldIsRefusedAndNothingIsBooked)
{
    // {order}, {line} and {report}: the fresh stand-in's order, its line and the till's report.
    const QString order = QStringLiteral("/orders/{order}");
    const QString withdrawals = QStringLiteral("/tills/till-demo-1/cashreports/{report}/withdrawals");
    // The limit is 9223372036854775807. A price of 9000000000000000000 times 300, which is three
    // pieces, gives 27000000000000000000 and is over. The two-line case first books one piece at
    // 9223372036854770000, which leaves room for 5807, so a helmet at 129900 no longer fits. Two
    // withdrawals of 9000000000000000000 fit singly but not summed. In the close, taking the
    // opening 100000 from -9223372036854775807 falls below the lowest value.
    const struct {
        const char* name;
        // Run first, and accepted: brings the figures near the edge.
        QByteArray firstMethod;
        // The paths hold placeholders because the uids change with every begin() and are not known
        // when the table is built.
        QString firstPath;
        QByteArray firstBody;
        QByteArray method;
        QString path;
        QByteArray body;
        // True sends the path straight under the tenant, false under the store; the return to
        // supplier is the one case here that needs true.
        bool inTenant;
    } cases[] = {
        {"a line of more pieces than its total holds",
         {},
         {},
         {},
         "POST",
         order + "/items",
         R"({"productUid":"product-demo-1","quantityOrdered":9000000000000000000})",
         false},
        {"a line's price times its pieces",
         {},
         {},
         {},
         "PUT",
         order + "/items/{line}",
         R"({"itemPrice":9000000000000000000,"quantityOrdered":300})",
         false},
        {"a line's pieces times its price",
         {},
         {},
         {},
         "PUT",
         order + "/items/{line}",
         R"({"quantityOrdered":9223372036854775807})",
         false},
        {"the order's total of two lines", "PUT", order + "/items/{line}",
         R"({"itemPrice":9223372036854770000,"quantityOrdered":100})", "POST", order + "/items",
         R"({"productUid":"product-demo-1","quantityOrdered":100})", false},
        {"foreign cash at its rate",
         {},
         {},
         {},
         "POST",
         order + "/settlements",
         R"({"amount":9000000000000000000,"storePaymentMethodUid":"payment-method-demo-FOREIGN_CASH",
             "settlementUid":"u-big","parameters":[{"key":"CURRENCY","value":"EUR"}]})",
         false},
        {"the till's withdrawals together", "POST", withdrawals, R"({"amount":9000000000000000000,"comment":"Safe"})",
         "POST", withdrawals, R"({"amount":9000000000000000000,"comment":"Safe"})", false},
        {"the close's difference",
         {},
         {},
         {},
         "POST",
         "/till/status",
         R"({"status":"CLOSED","cashAmount":-9223372036854775807})",
         false},
        {"a purchase order line",
         {},
         {},
         {},
         "POST",
         "/purchase-orders/po-demo-14/purchase-order-items",
         R"({"productUid":"product-gps-1","quantityOrdered":9000000000000000000,"unitPrice":900000})",
         false},
        {"a return to supplier's line",
         {},
         {},
         {},
         "POST",
         "/rma-orders/rma-demo-new/items",
         R"({"requestedQuantity":9000000000000000000,"requestedUnitPrice":900000,"productUid":"product-demo-1",
             "warehouseUid":"warehouse-demo-1"})",
         true},
        {"a part on a repair case",
         {},
         {},
         {},
         "POST",
         "/serviceorders/service-case-detail-1/items",
         R"({"serviceOrderItemUid":"big-part","productUid":"product-service-chain","warehouseUid":"warehouse-demo-1",
             "quantity":9000000000000000000,"price":900000})",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() has already run begin() once, but each case needs its own start, or the large
        // price or withdrawal booked by an earlier one would change the figures.
        begin();
        // The path is taken by value since replace() changes the string in place, and the table's
        // own must stay as it is.
        const auto filled = [this](QString path) {
            return path.replace(QStringLiteral("{order}"), orderUid)
                .replace(QStringLiteral("{line}"), lineUid)
                .replace(QStringLiteral("{report}"), reportUid);
        };
        // An empty method means that the case needs no write ahead of the one tested.
        if (!c.firstMethod.isEmpty()) {
            const auto first = store(c.firstMethod, filled(c.firstPath), c.firstBody);
            ASSERT_LT(first.status, 300) << first.body.constData();
        }
        // A copy, taken after the preparing write and before the tested one, so the comparison
        // below covers the refused request alone.
        const StandinStore before = server->store();
        const QString path = filled(c.path);
        const auto answer = c.inTenant ? tenant(c.method, path, c.body) : store(c.method, path, c.body);
        EXPECT_EQ(answer.status, 422) << answer.body.constData();
        EXPECT_EQ(boundsObject(answer).value("code").toString(), "ErrAmountTooLarge") << answer.body.constData();
        // No language is sent with these calls, and the message comes in English.
        EXPECT_EQ(boundsObject(answer).value("message").toString(), "The amount is too large to be kept");
        EXPECT_TRUE(server->store() == before) << "nothing booked";
    }
}

// What fits is computed exactly, past where a 64-bit product of its parts would have wrapped.
TEST_F(StandinMoneyBounds, ALargeLineThatFitsIsComputedExactly)
{
    // 10 000 000 000 000 helmets at 1 299,00: 12 990 000 000 000 000,00, in hundredths, still fits.
    const auto answer =
        store("PUT", "/orders/" + orderUid + "/items/" + lineUid, R"({"quantityOrdered":1000000000000000})");
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const auto o = tallyra::api::Json::parse(answer.body.toStdString());
    // The quantity 1000000000000000 times 129900 is 129900000000000000000, too large for 64 bits,
    // yet divided by the 100 of a piece it is 1299000000000000000, which fits. An intermediate
    // product held in 64 bits would spoil this result.
    EXPECT_EQ(o["items"][0]["totalPrice"].get<qint64>(), 1299000000000000000LL);
    EXPECT_EQ(o["orderTotals"]["grandTotal"].get<qint64>(), 1299000000000000000LL);
    // The price includes 25 percent VAT, which is a fifth of the total: 1039200000000000000 net
    // and 259800000000000000 VAT.
    EXPECT_EQ(o["orderTotals"]["totalVat"].get<qint64>(), 259800000000000000LL);
}

// The stand-in's refusal speaks the request's language, as its other refusals do.
TEST_F(StandinMoneyBounds, TheRefusalComesInTheRequestsLanguage)
{
    // The request is built whole here because the shorter answer() call used elsewhere is given no
    // language. The quantity is the same as in the table's case of pieces times price.
    const auto answer = server->answer(tallyra::standin::Request::make(
        "PUT", "/tenants/tenant-demo/stores/store-demo-1/orders/" + orderUid + "/items/" + lineUid,
        R"({"quantityOrdered":9223372036854775807})", {{"authorization", access}, {"accept-language", "nb-NO"}}));
    EXPECT_EQ(answer.status, 422);
    EXPECT_EQ(boundsObject(answer).value("message").toString(), QStringLiteral("Beløpet er for stort til å lagres"));
}

} // namespace
