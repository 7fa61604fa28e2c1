#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/areas/payment.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;
namespace order_figures = tallyra::standin::order_figures;

namespace {

QJsonObject payAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari signed in at Kasse 1 of Storgata, and an order of two lines of 500.00.
class StandinPayment : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests can rely on
    // orderUid naming a real order.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", QStringLiteral("/device/DEMO-1234/link"), {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + payAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        access = "Bearer " + payAnswerObject(login).value("accessToken").toString().toLatin1();
        const auto made = inStore("POST", "/orders", R"({"type":"ORDER","deviceIdentifier":"x"})");
        ASSERT_EQ(made.status, 200) << made.body.constData();
        orderUid = payAnswerObject(made).value("orderUid").toString();
        // Lines and payments are written straight into the store, so the totals that go with them
        // have to be set by hand as well.
        auto& orders = server.store().table(order_figures::kOrders);
        // A typed copy of the row. Changes to it reach the server only through the put at the end
        // of SetUp.
        auto o = *orders.get<tallyra::api::OrderResponseSchema>(orderUid);
        // Gives the lines the uids pay-1 and pay-2, which the receipt and status tests name.
        for (int i = 1; i <= 2; ++i) {
            tallyra::api::OrderItemResponseSchema line;
            line.orderItemUid = QStringLiteral("pay-%1").arg(i);
            line.name = QStringLiteral("Hjelm");
            line.quantityOrdered = 100;
            line.totalPrice = 50000;
            o.items.append(line);
        }
        // Two lines of 50000 each.
        o.orderTotals.grandTotal = 100000;
        tallyra::api::SettlementResponseSchema cash;
        cash.settlementUid = QStringLiteral("cash-1");
        cash.settlementCode = QStringLiteral("CASH");
        cash.settlementName = QStringLiteral("Kontant");
        cash.amount = 30000;
        cash.state = tallyra::api::SettlementStateENUM::complete;
        cash.status = tallyra::api::SettlementStatusENUM::captured;
        o.settlements.append(cash);
        o.settlementTotals.totals = 30000;
        // 100000 less the 30000 paid in cash. With a part paid and a part open, the settle state
        // below is in progress.
        o.settlementTotals.remaining = 70000;
        o.settleState = tallyra::api::OrderSettleStateENUM::inProgress;
        orders.put(orderUid, o.toJson());
    }
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }

    StandinServer server;
    QByteArray access;
    QString orderUid;
};

TEST_F(StandinPayment, StatusesComeFromTheStore)
{
    // Without a status row for the order, the answer is an empty list and not an error.
    EXPECT_TRUE(
        payAnswerObject(inStore("GET", "/orders/" + orderUid + "/status")).value("orderItems").toArray().isEmpty());
    // The row is keyed by the order uid. The outer braces around the entry make orderItems an
    // array holding one object, which is why one item is expected below.
    server.store()
        .table(QString::fromLatin1(tallyra::standin::payment_figures::kOrderStatuses))
        .put(orderUid,
             Json{{"orderItems",
                   {{{"severity", "ERROR"}, {"message", "Mangler serienummer"}, {"orderItemUid", "pay-1"}}}},
                  {"deliveries", Json::array()}});
    const auto a = inStore("GET", "/orders/" + orderUid + "/status");
    ASSERT_EQ(a.status, 200) << a.body.constData();
    const QJsonArray items = payAnswerObject(a).value("orderItems").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].toObject().value("severity").toString(), "ERROR");
}

TEST_F(StandinPayment, AReceiptForChosenLinesAndNoSecondOneForThem)
{
    // Just one of the two lines, so the receipt comes to 50000 and not to the order's 100000.
    const auto made = inStore("POST", "/receipts", R"({"orderItemUids":["pay-1"]})");
    ASSERT_EQ(made.status, 200) << made.body.constData();
    const QJsonObject receipt = payAnswerObject(made);
    EXPECT_EQ(receipt.value("grandTotal").toInteger(), 50000);
    EXPECT_EQ(receipt.value("settleState").toString(), "NOT_STARTED");
    // pay-2 is still free, but pay-1 is already on a receipt, and one such line is enough to
    // refuse the whole request.
    const auto again = inStore("POST", "/receipts", R"({"orderItemUids":["pay-1","pay-2"]})");
    EXPECT_EQ(again.status, 409) << again.body.constData();
    EXPECT_EQ(payAnswerObject(again).value("code").toString(), "ErrOrderItemAlreadyOnReceipt");

    // Deleting the receipt frees its line.
    const QString uid = receipt.value("orderReceiptUid").toString();
    EXPECT_EQ(inStore("DELETE", "/receipts/" + uid).status, 200);
    // The same request as the first one. It succeeds again because the deleted receipt no longer
    // holds the line.
    EXPECT_EQ(inStore("POST", "/receipts", R"({"orderItemUids":["pay-1"]})").status, 200);
}

// Removing a payment marks it and keeps it in the order's settlements, so a reader of that list
// must look at the state before adding up amounts.
TEST_F(StandinPayment, ARemovedPaymentIsTerminatedAndNoLongerCounts)
{
    const auto gone = inStore("DELETE", "/orders/" + orderUid + "/settlements/cash-1");
    ASSERT_EQ(gone.status, 200) << gone.body.constData();
    // Read anew through the API, so the checks cover what was stored and not just the answer to
    // the delete.
    const QJsonObject o = payAnswerObject(inStore("GET", "/orders/" + orderUid));
    const QJsonObject s = o.value("settlements").toArray().at(0).toObject();
    EXPECT_EQ(s.value("state").toString(), "TERMINATED");
    EXPECT_EQ(s.value("status").toString(), "DELETED");
    // The 30000 in cash no longer counts, so what remains goes from 70000 back to the full 100000.
    // With no other payment the order returns to NOT_STARTED.
    EXPECT_EQ(o.value("settlementTotals").toObject().value("remaining").toInteger(), 100000);
    EXPECT_EQ(o.value("settleState").toString(), "NOT_STARTED");
    EXPECT_EQ(inStore("DELETE", "/orders/" + orderUid + "/settlements/nothing").status, 404);
}

TEST_F(StandinPayment, DemoMethodsAndTheLoyaltyBalance)
{
    const auto a = inStore("POST", "/orders/" + orderUid + "/payment-methods", R"({})");
    ASSERT_EQ(a.status, 200) << a.body.constData();
    QStringList codes;
    for (const auto& m : payAnswerObject(a).value("items").toArray())
        codes << m.toObject().value("paymentCode").toString();
    // Checks that these codes are among the methods, in whatever order; further methods do not
    // break the test.
    for (const char* code : {"CASH", "NETS_CARD", "VIPPS", "INVOICE", "TALLYRAGIFTCARD", "STORE_CREDIT", "PREPAYMENT"})
        EXPECT_TRUE(codes.contains(QLatin1String(code))) << code;
    // This path has no store part, so it is written out in full instead of going through inStore.
    const auto balance = server.answer("GET", "/tenants/tenant-demo/orders/" + orderUid + "/loyalty", access, {});
    ASSERT_EQ(balance.status, 200) << balance.body.constData();
    // SetUp creates the order without a customer, and the balance of such an order is a plain 0
    // with status 200.
    EXPECT_EQ(payAnswerObject(balance).value("balance").toInteger(), 0);
}

} // namespace
