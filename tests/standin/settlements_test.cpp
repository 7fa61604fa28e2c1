#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/areas/settlements.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;
namespace setl_orders = tallyra::standin::order_figures;

namespace {

// A body that is not a JSON object gives an empty object, whose values read as "" or 0. A bad
// answer then fails the comparisons that follow and does not crash the test.
QJsonObject setlObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari on Kasse 1 of Storgata with an open order of 520,50.
class StandinSettlements : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        // Linking gives the device token that the login needs, and the login gives the access
        // token that inStore() sends. Each step depends on the one before.
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + setlObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        access = "Bearer " + setlObject(login).value("accessToken").toString().toLatin1();
        orderUid =
            setlObject(inStore("POST", "/orders", R"({"type":"ORDER","vatFree":false})")).value("orderUid").toString();
        auto& orders = server.store().table(setl_orders::kOrders);
        // A copy, so the changed order has to be put back below for the server to see it.
        Json order = *orders.find(orderUid);
        // Amounts are in hundredths: 520,50 is 52050. The totals are written straight into the
        // store and the order has no lines, so adding a line makes the server work them out
        // afresh.
        order["orderTotals"]["grandTotal"] = 52050;
        order["settlementTotals"]["remaining"] = 52050;
        // 520,50 rounded to whole kroner is 521,00.
        order["settlementTotals"]["remainingRounded"] = 52100;
        orders.put(orderUid, order);
    }
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, QStringLiteral("/tenants/tenant-demo/stores/store-demo-1") + path, access, body);
    }
    // Checks status and schema and returns the body in any case. checkedBody() throws when the
    // body does not fit; the exception becomes a test failure here, so the test goes on and can
    // show which values are wrong.
    QJsonObject fits(const StandinServer::Answer& a, const char* schema, int status = 200)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return setlObject(a);
    }
    // The caller picks the settlement uid, which lets a test send the same payment twice. The
    // params text goes into the body unquoted and must be a JSON array. The amount is in
    // hundredths of the currency paid with.
    StandinServer::Answer pay(const char* method, qint64 amount, const QString& uid, const QString& params = "[]")
    {
        return inStore(
            "POST", "/orders/" + orderUid + "/settlements",
            QStringLiteral(R"({"amount":%1,"storePaymentMethodUid":"%2","settlementUid":"%3","parameters":%4})")
                .arg(amount)
                .arg(QString::fromLatin1(method), uid, params)
                .toUtf8());
    }
    QJsonObject order() { return fits(inStore("GET", "/orders/" + orderUid), "OrderResponseSchema"); }
    // Each call is one read of the settlement and counts towards the "reads" of a terminal script,
    // so an extra call for debugging can change the outcome of a test.
    QJsonObject read(const QString& uid)
    {
        return fits(inStore("GET", "/orders/" + orderUid + "/settlements/" + uid + "?includeDisplayMessages=true"),
                    "SettlementResponseSchema");
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
    QString orderUid;
};

// Cash is complete as soon as it is created, with no read needed. 600,00 on 520,50 gives 79,50 in
// change, counted from the exact rest and not from the rounded 521,00. The repeated uid answers
// 409 and leaves one settlement on the order.
TEST_F(StandinSettlements, CashAboveTheRestGivesChangeAndARepeatedUidBooksNothing)
{
    const QJsonObject s = fits(pay("payment-method-demo-cash", 60000, "u-cash"), "SettlementResponseSchema", 201);
    EXPECT_EQ(s.value("state").toString(), "COMPLETE");
    const auto again = pay("payment-method-demo-cash", 60000, "u-cash");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(setlObject(again).value("code").toString(), "ErrDuplicatePrimaryKey");
    const QJsonObject paid = order();
    EXPECT_EQ(paid.value("settlements").toArray().size(), 1);
    EXPECT_EQ(paid.value("settleState").toString(), "COMPLETE");
    EXPECT_EQ(paid.value("settlementTotals").toObject().value("change").toInteger(), 60000 - 52050);
}

// The new line replaces the fixture's total: 249,00 and not 520,50 plus 249,00. The 200,00 already
// paid stays, so 49,00 remains.
TEST_F(StandinSettlements, ALineAddedAfterAPartPaymentKeepsWhatWasPaid)
{
    fits(pay("payment-method-demo-cash", 20000, "u-part"), "SettlementResponseSchema", 201);
    // The visor: 249,00; the order's figures now come from its lines.
    const QJsonObject o = fits(inStore("POST", "/orders/" + orderUid + "/items",
                                       R"({"productUid":"product-sale-visor","quantityOrdered":100})"),
                               "OrderResponseSchema");
    const QJsonObject totals = o.value("settlementTotals").toObject();
    EXPECT_EQ(o.value("orderTotals").toObject().value("grandTotal").toInteger(), 24900);
    EXPECT_EQ(totals.value("totals").toInteger(), 20000) << "paid is what the settlements paid";
    EXPECT_EQ(totals.value("remaining").toInteger(), 4900);
}

// Takes a card payment through each scripted ending. With "reads" at 2, the first read must still
// find it in progress and the second finds the end state; "pending" is in progress even then.
TEST_F(StandinSettlements, ATerminalPaymentEndsAsScriptedAfterItsReads)
{
    struct Case {
        const char* outcome;
        const char* state;
        const char* status;
    };
    const Case cases[] = {{"approve", "COMPLETE", "CAPTURED"},
                          {"decline", "TERMINATED", "DENIED"},
                          {"cancelByCustomer", "TERMINATED", "CANCELLED_BY_USER"},
                          {"timeout", "TERMINATED", "FAILED"},
                          {"pending", "IN_PROGRESS", "PROCESSING"}};
    int n = 0;
    for (const Case& c : cases) {
        // The script is set before the payment it is meant for and replaces the one from the
        // previous round.
        server.parties().script("paymentTerminal", Json{{"outcome", c.outcome}, {"reads", "2"}});
        // A new uid each round, since a used one would be refused as a duplicate. The payments are
        // 10,00 each, 50,00 in all, so the order of 520,50 is never paid in full.
        const QString uid = QStringLiteral("u-%1").arg(++n);
        fits(pay("payment-method-demo-NETS_CARD", 1000, uid), "SettlementResponseSchema", 201);
        EXPECT_EQ(read(uid).value("state").toString(), "IN_PROGRESS") << c.outcome;
        const QJsonObject ended = read(uid);
        EXPECT_EQ(ended.value("state").toString(), c.state) << c.outcome;
        EXPECT_EQ(ended.value("status").toString(), c.status) << c.outcome;
    }
}

// An unforced cancel only asks: with "keepRunning" it answers 200 and yet the payment goes on, so
// the state has to be read and not taken from the status code. A forced cancel ends it, and the
// final status tells the two kinds apart.
TEST_F(StandinSettlements, CancelStopsUnlessKeptRunningAndForceAlwaysEndsIt)
{
    server.parties().script("paymentTerminal", Json{{"outcome", "pending"}, {"onDelete", "keepRunning"}});
    fits(pay("payment-method-demo-NETS_CARD", 52050, "u-1"), "SettlementResponseSchema", 201);
    EXPECT_EQ(inStore("DELETE", "/orders/" + orderUid + "/settlements/u-1?forceDelete=false").status, 200);
    EXPECT_EQ(read("u-1").value("state").toString(), "IN_PROGRESS");
    EXPECT_EQ(inStore("DELETE", "/orders/" + orderUid + "/settlements/u-1?forceDelete=true").status, 200);
    EXPECT_EQ(read("u-1").value("status").toString(), "CANCELLED_FORCE");
    // This script names no "onDelete", and the earlier "keepRunning" no longer applies: the
    // unforced cancel now ends the payment.
    server.parties().script("paymentTerminal", Json{{"outcome", "pending"}});
    fits(pay("payment-method-demo-NETS_CARD", 52050, "u-2"), "SettlementResponseSchema", 201);
    EXPECT_EQ(inStore("DELETE", "/orders/" + orderUid + "/settlements/u-2?forceDelete=false").status, 200);
    EXPECT_EQ(read("u-2").value("status").toString(), "CANCELLED_BY_MERCHANT");
    // Two cancelled payments of the full amount leave the order as if nothing had been paid.
    EXPECT_EQ(order().value("settleState").toString(), "NOT_STARTED");
}

// The 504 says nothing about whether the payment was stored, and here it was. Sending it again
// with the same uid gives 409 and not a second payment, and a read by that uid finds the first
// one.
TEST_F(StandinSettlements, ALostAnswerStoresTheCreateOnce)
{
    server.parties().script("paymentTerminal", Json{{"outcome", "approve"}, {"answer", "lost"}});
    const auto lost = pay("payment-method-demo-NETS_CARD", 52050, "u-lost");
    EXPECT_EQ(lost.status, 504);
    EXPECT_TRUE(lost.body.isEmpty());
    EXPECT_EQ(pay("payment-method-demo-NETS_CARD", 52050, "u-lost").status, 409);
    EXPECT_EQ(read("u-lost").value("state").toString(), "IN_PROGRESS");
    EXPECT_EQ(order().value("settlements").toArray().size(), 1);
}

// The delay is only reported in delayMs, so the test need not wait. The settlement is on the order
// before the answer is due, which is why the same uid is already refused. The delay is used up by
// one payment, while "reads" stays in force for the next.
TEST_F(StandinSettlements, ALateAnswerStoresTheCreateAtOnceAndHoldsItsAnswerOnce)
{
    server.parties().script("paymentTerminal",
                            Json{{"outcome", "approve"}, {"reads", "1"}, {"answer", "late"}, {"lateMs", "500"}});
    const auto late = pay("payment-method-demo-NETS_CARD", 20000, "u-late");
    EXPECT_EQ(late.status, 201);
    EXPECT_EQ(late.delayMs, 500);
    EXPECT_TRUE(late.body.contains("u-late")) << "the stored record, only later";
    EXPECT_EQ(order().value("settlements").toArray().size(), 1) << "booked before the answer goes";
    EXPECT_EQ(pay("payment-method-demo-NETS_CARD", 20000, "u-late").status, 409);
    const auto next = pay("payment-method-demo-NETS_CARD", 10000, "u-next");
    EXPECT_EQ(next.status, 201);
    EXPECT_EQ(next.delayMs, 0) << "held once";
    EXPECT_EQ(server.parties().behaviour(tallyra::standin::OutsideParties::kPaymentTerminal, "reads"), "1")
        << "the rest of the script stays";
    EXPECT_EQ(order().value("settlements").toArray().size(), 2);
}

// Refused gift card payments book nothing: only the 200,00 counts, so a card payment of 320,50
// completes the 520,50. A failed print neither holds back the fiscal signing nor reopens the
// order.
TEST_F(StandinSettlements, AFullyPaidOrderGetsItsReceiptWithTasksAndAGiftCardNeedsItsBalance)
{
    const auto refused =
        pay("payment-method-demo-TALLYRAGIFTCARD", 60000, "u-g1", R"([{"key":"REFERENCE","value":"70001234"}])");
    EXPECT_EQ(refused.status, 422);
    // The gift card number must not come back in the refusal text.
    EXPECT_FALSE(refused.body.contains("70001234"));
    fits(pay("payment-method-demo-TALLYRAGIFTCARD", 20000, "u-g2", R"([{"key":"REFERENCE","value":"70001234"}])"),
         "SettlementResponseSchema", 201);
    EXPECT_EQ(
        pay("payment-method-demo-TALLYRAGIFTCARD", 40000, "u-g3", R"([{"key":"REFERENCE","value":"70001234"}])").status,
        422);
    server.parties().script("receiptPrinter", Json{{"outcome", "fail"}});
    // The rest, with a card that approves on its first read.
    server.parties().script("paymentTerminal", Json{{"outcome", "approve"}, {"reads", "1"}});
    fits(pay("payment-method-demo-NETS_CARD", 32050, "u-c"), "SettlementResponseSchema", 201);
    // This read is what completes the payment, so it has to come before the order is fetched.
    // Until then the order is not fully paid.
    const QJsonObject card = read("u-c");
    EXPECT_EQ(card.value("state").toString(), "COMPLETE");
    const QJsonObject paid = order();
    EXPECT_EQ(paid.value("settleState").toString(), "COMPLETE");
    // The settlement that completes the order carries the uid of the receipt made for it.
    const QString receiptUid = card.value("orderReceiptUid").toString();
    ASSERT_FALSE(receiptUid.isEmpty());
    const QJsonObject tasks =
        fits(inStore("GET", "/receipts/" + receiptUid + "/tasks?waitSeconds=5"), "OrderReceiptTaskListResponse");
    QStringList statuses;
    for (const auto& t : tasks.value("items").toArray())
        statuses << t.toObject().value("taskType").toString() + ":" + t.toObject().value("status").toString();
    // The tasks are compared as an ordered list, so the print must come before the signing.
    EXPECT_EQ(statuses, QStringList({"PRINT_RECEIPT:FAILED", "FISCAL_SIGN_RECEIPT:COMPLETE"}));
}

} // namespace

// The amount sent is in the foreign currency, and the settlement's own amount is in kroner. The
// rate is in hundredths too: 20000 times 1050 divided by 100 is 210000, and 4537 times 1150
// divided by 100 is 52175.5, which rounds up to 52176.
TEST_F(StandinSettlements, ForeignCashIsSettledAtTheCurrencysRate)
{
    // 200,00 USD at 10,50 is 2 100,00; 45,37 EUR at 11,50 is 521,755, rounded to 521,76.
    const QJsonObject usd =
        fits(pay("payment-method-demo-FOREIGN_CASH", 20000, "u-usd", R"([{"key":"CURRENCY","value":"USD"}])"),
             "SettlementResponseSchema", 201);
    EXPECT_EQ(usd.value("amount").toInteger(), 210000);
    const QJsonObject currency = usd.value("currency").toObject();
    EXPECT_EQ(currency.value("code").toString(), "USD");
    EXPECT_EQ(currency.value("amount").toInteger(), 20000);
    EXPECT_EQ(currency.value("exchangeRate").toInteger(), 1050);
    EXPECT_EQ(order().value("settlementTotals").toObject().value("change").toInteger(), 210000 - 52050);

    // Gives a new order of 520,50 on the same server. The first one is already overpaid by the
    // dollars, so the euro payment could not be judged on it.
    SetUp();
    const QJsonObject eur =
        fits(pay("payment-method-demo-FOREIGN_CASH", 4537, "u-eur", R"([{"key":"CURRENCY","value":"EUR"}])"),
             "SettlementResponseSchema", 201);
    EXPECT_EQ(eur.value("amount").toInteger(), 52176);
    EXPECT_EQ(order().value("settleState").toString(), "COMPLETE");

    // A currency the tenant does not have books nothing.
    SetUp();
    const auto unknown =
        pay("payment-method-demo-FOREIGN_CASH", 1000, "u-xyz", R"([{"key":"CURRENCY","value":"XYZ"}])");
    EXPECT_EQ(unknown.status, 422) << unknown.body.constData();
    EXPECT_EQ(setlObject(unknown).value("code").toString(), "ErrCurrencyNotFound");
    EXPECT_TRUE(order().value("settlements").toArray().isEmpty());
}

// A pre-payment is money set aside and pays nothing until it is used. After 300,00 is pre-paid and
// then used, the rest is 220,50, so it counts once and not twice.
TEST_F(StandinSettlements, UsingAPrePaymentLowersWhatIsLeftOfItAndNeverMore)
{
    // 300,00 pre-paid in cash.
    const auto pre = inStore("POST", "/orders/" + orderUid + "/pre-payments",
                             R"({"amount":30000,"settlementCode":"CASH","settlementUid":"u-pre"})");
    ASSERT_EQ(pre.status, 201) << pre.body.constData();
    EXPECT_EQ(order().value("settlementTotals").toObject().value("remainingPrePayment").toInteger(), 30000);
    // One hundredth above what is left is refused as a whole; it is not cut down to 300,00.
    const auto above = pay("payment-method-demo-PREPAYMENT", 30001, "u-use-1");
    EXPECT_EQ(above.status, 422) << above.body.constData();
    EXPECT_EQ(setlObject(above).value("code").toString(), "ErrPrePaymentAmountTooHigh");
    fits(pay("payment-method-demo-PREPAYMENT", 30000, "u-use-2"), "SettlementResponseSchema", 201);
    const QJsonObject totals = order().value("settlementTotals").toObject();
    EXPECT_EQ(totals.value("remainingPrePayment").toInteger(), 0);
    EXPECT_EQ(totals.value("remaining").toInteger(), 52050 - 30000);
}

TEST_F(StandinSettlements, CapturesTakeFromAReservationOnceEachAndFollowTheGatewayScript)
{
    namespace figures = tallyra::standin::settlement_figures;
    // Two reservations of 400,00 and 200,00 on an order of 500,00. Together they exceed the order,
    // so the second is captured only in part.
    const QString web =
        figures::seedWebOrder(server.store(), "store-demo-1", 50000,
                              {{"res-old", 40000, "2026-12-01T10:00:00Z"}, {"res-new", 20000, "2026-12-02T10:00:00Z"}});
    const QJsonObject before = fits(inStore("GET", "/orders/" + web), "OrderResponseSchema");
    EXPECT_EQ(before.value("settleState").toString(), "NOT_STARTED") << "a reservation pays nothing";
    EXPECT_EQ(before.value("settlementTotals").toObject().value("remaining").toInteger(), 50000);
    const QString line = before.value("items").toArray().first().toObject().value("orderItemUid").toString();
    const QString receipt =
        fits(inStore("POST", "/receipts", QStringLiteral(R"({"orderItemUids":["%1"]})").arg(line).toUtf8()),
             "ReceiptResponseSchema")
            .value("orderReceiptUid")
            .toString();
    // The capture uid names this one take and the settlement uid names the reservation it takes
    // from, so several captures can draw on the same reservation.
    auto capture = [&](const char* uid, const char* reservation, qint64 amount) {
        return inStore("POST", "/receipts/" + receipt + "/captures",
                       QStringLiteral(R"({"captureUid":"%1","settlementUid":"%2","amount":%3})")
                           .arg(QLatin1String(uid), QLatin1String(reservation))
                           .arg(amount)
                           .toUtf8());
    };
    struct Scripted {
        const char* capture;
        int status;
        const char* code;
    };
    for (const Scripted& c : {Scripted{"refuse", 422, "ErrOrderReceiptPaymentGatewayCaptureFailed"},
                              Scripted{"unconfirmed", 502, "ErrOrderReceiptPaymentGatewayCaptureUnconfirmed"}}) {
        SCOPED_TRACE(c.capture);
        server.parties().script("paymentGateway", Json{{"capture", c.capture}});
        // Both rounds use the same capture uid. That works because neither attempt is booked, so
        // the uid is still free.
        const auto refused = capture("c-refused", "res-old", 40000);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(setlObject(refused).value("code").toString(), c.code);
        // A scripted failure is used up by one capture, after which the gateway is back to "take".
        EXPECT_EQ(server.parties().behaviour("paymentGateway", "capture"), "take") << "once";
    }
    EXPECT_EQ(server.store().table(figures::kCaptures).size(), 0);

    // Lost: taken, then a 504 without a body; the same uid again answers the receipt.
    server.parties().script("paymentGateway", Json{{"capture", "lost"}});
    const auto lost = capture("c-1", "res-old", 40000);
    EXPECT_EQ(lost.status, 504);
    EXPECT_TRUE(lost.body.isEmpty());
    // Unlike a repeated settlement, which answers 409, a repeated capture answers 200 with the
    // receipt. Nothing is taken twice: 500,00 less 400,00 leaves 100,00.
    const QJsonObject again = fits(capture("c-1", "res-old", 40000), "ReceiptResponseSchema");
    EXPECT_EQ(again.value("settlementTotals").toObject().value("remaining").toInteger(), 10000);
    EXPECT_EQ(again.value("settleState").toString(), "IN_PROGRESS");
    const auto tooMuch = capture("c-2", "res-new", 20001);
    EXPECT_EQ(tooMuch.status, 422) << "never above what is left of the reservation";
    // Takes the last 100,00 and completes the order; the other half of this reservation stays
    // uncaptured.
    fits(capture("c-3", "res-new", 10000), "ReceiptResponseSchema");
    const QJsonObject paid = fits(inStore("GET", "/orders/" + web), "OrderResponseSchema");
    EXPECT_EQ(paid.value("settleState").toString(), "COMPLETE");
    qint64 captured = 0;
    for (const auto& v : paid.value("settlements").toArray())
        captured += v.toObject().value("capturedAmount").toInteger();
    EXPECT_EQ(captured, 50000);
    // The rows are c-1 and c-3. The refused attempts, the capture above the reservation and the
    // repeat of c-1 add none.
    EXPECT_EQ(server.store().table(figures::kCaptures).size(), 2);
}
