#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/server.h"
#include "support/standin_sign_in.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;
namespace books_orders = tallyra::standin::order_figures;

namespace {

// A body that is no JSON object reads as an empty one, and lookups in it give empty strings and
// zeros.
QJsonObject booksObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari on Kasse 1 of Storgata (till-demo-1, warehouse-demo-1), signed in.
class StandinBooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device has to be linked before anyone can sign in on it, so the device token is
        // fetched first and handed on.
        access = tallyra::test::standinAccessToken(server, tallyra::test::standinDeviceToken(server, "DEMO1234"));
        // The value is sent as it is in the authorization header; 7 is the length of the "Bearer "
        // in front, so more than that means there is a token.
        ASSERT_GT(access.size(), 7) << "signed in";
    }
    // The path is appended as it stands and has to begin with a slash.
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, QStringLiteral("/tenants/tenant-demo/stores/store-demo-1") + path, access, body);
    }
    // A wrong status is reported together with the answer's body, but the test goes on with
    // whatever was parsed.
    QJsonObject ok(const StandinServer::Answer& a, int status = 200)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        return booksObject(a);
    }
    QString newOrder() { return ok(inStore("POST", "/orders", R"({"type":"ORDER"})")).value("orderUid").toString(); }
    QJsonObject addLine(const QString& orderUid, const QByteArray& body)
    {
        return ok(inStore("POST", "/orders/" + orderUid + "/items", body));
    }
    // The method is the full payment method uid, and a negative amount pays money back. Each call
    // counts up settlements, so the uids within a test are u-1, u-2 and so on and do not collide.
    // The parameters go in last, because arg() would also replace a percent marker inside text
    // that is already filled in.
    QJsonObject pay(const QString& orderUid, const char* method, qint64 amount, const QString& params = "[]")
    {
        return ok(inStore("POST", "/orders/" + orderUid + "/settlements",
                          QStringLiteral(
                              R"({"amount":%1,"storePaymentMethodUid":"%2","settlementUid":"u-%3","parameters":%4})")
                              .arg(amount)
                              .arg(QString::fromLatin1(method))
                              .arg(++settlements)
                              .arg(params)
                              .toUtf8()),
                  201);
    }
    QJsonObject order(const QString& uid) { return ok(inStore("GET", "/orders/" + uid)); }
    // The stored receipts of the order.
    QList<Json> receiptsOf(const QString& orderUid)
    {
        // Read from the table and not through a route, so the count is what the store holds. A row
        // without an orderUid counts as belonging to no order.
        QList<Json> out;
        for (const auto& [uid, row] : server.store().table(books_orders::kOrderReceipts).rows())
            if (row.value("orderUid", std::string()) == orderUid.toStdString())
                out.append(row);
        return out;
    }
    qint64 stockOf(const char* productUid, const char* warehouseUid = "warehouse-demo-1")
    {
        // Stock rows are keyed by product and warehouse with a slash between them; a missing row
        // counts as no stock.
        const Json* row = server.store().table("stock").find(QStringLiteral("%1/%2").arg(productUid, warehouseUid));
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    // Serial units have a different key from stock rows: warehouse, product and serial number with
    // bars between them.
    bool unitInStock(const char* key) { return server.store().table("serialUnits").contains(QLatin1String(key)); }
    static QJsonObject lineOf(const QJsonObject& order, const QString& productUid)
    {
        // Gives the first line of the product, so it suits orders that hold a product on one line
        // only.
        for (const auto& l : order.value("items").toArray())
            if (l.toObject().value("productUid").toString() == productUid)
                return l.toObject();
        ADD_FAILURE() << "no line of " << productUid.toStdString();
        return {};
    }

    // The text of the first page of a report file the stand-in answered.
    QString pdfText(const StandinServer::Answer& a)
    {
        // The report arrives as JSON with the PDF in base64. The array and the buffer are declared
        // before the document because it reads from them and has to be destroyed first.
        QByteArray pdf = QByteArray::fromBase64(ok(a).value("content").toString().toLatin1());
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // A document that did not load has no pages and gives an empty text, so the searches in it
        // fail and print nothing.
        return document.pageCount() > 0 ? document.getAllText(0).text() : QString();
    }
    // The text of a till's X or Z report of the day.
    QString tillReport(const char* tillUid = "till-demo-1")
    {
        // Built as a full request because a language has to go along: the checks look for
        // Norwegian labels such as Kontantsalg.
        return pdfText(server.answer(tallyra::standin::Request::make(
            "POST",
            QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/tills/%1/xzreport/download")
                .arg(QLatin1String(tillUid)),
            R"({"date":"2026-03-05"})", {{"authorization", access}, {"accept-language", "nb"}})));
    }
    // The text of the store's cash control report of the day.
    QString cashControlReport()
    {
        return pdfText(server.answer(tallyra::standin::Request::make(
            "POST", "/tenants/tenant-demo/reports/cashcontrolreport/stores/store-demo-1", R"({"date":"2026-03-05"})",
            {{"authorization", access}, {"accept-language", "nb"}})));
    }
    QJsonObject tillStatus() { return ok(inStore("GET", "/till/status")); }

    // Thursday 5 March 2026 at 10:00 in the store.
    QDateTime clock = QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone("America/Bogota")).toUTC();
    // Declared after clock, which its now option reads. Ten o'clock in America/Bogota is 15:00
    // UTC, so it is 5 March in both, the date the reports are asked for.
    StandinServer server{[this] {
        StandinServer::Options o;
        o.now = [this] { return clock; };
        return o;
    }()};
    QByteArray access;
    int settlements = 0;
};

TEST_F(StandinBooks, CashWithChangeSettlesTheOrderReceiptsItAndTakesWhatLeftAtPaymentFromStock)
{
    // Stock is compared with what was there before, so the test does not depend on the amounts the
    // store starts with.
    const qint64 co2Before = stockOf("product-sale-co2");
    const qint64 bikesBefore = stockOf("product-bike-1");
    const QString uid = newOrder();
    addLine(uid, R"({"productUid":"product-sale-co2","quantityOrdered":200})");
    // A bike is sold as one particular unit; the serial number decides which one leaves the stock
    // at payment.
    addLine(uid, R"({"productUid":"product-bike-1","quantityOrdered":100,"serialnumber":"TM5-1001"})");
    // The helmet light waits in the warehouse for a later pickup.
    const QJsonObject open = addLine(
        uid,
        R"({"productUid":"product-sale-light","quantityOrdered":100,"reservationType":"WAREHOUSE","warehouseUid":"warehouse-demo-1"})");
    EXPECT_EQ(lineOf(open, "product-sale-co2").value("quantityReserved").toInteger(), 200)
        << "an open line holds its goods until it is handed out";
    // Each is taken from a warehouse the line names: the store's, or the one asked for.
    for (const char* product : {"product-sale-co2", "product-sale-light"}) {
        EXPECT_EQ(lineOf(open, product).value("warehouseUid").toString(), "warehouse-demo-1") << product;
        EXPECT_EQ(lineOf(open, product).value("warehouseName").toString(), "Storgata Lager") << product;
    }
    const qint64 due = open.value("orderTotals").toObject().value("grandTotal").toInteger();
    // Two cartridges at 149,00, the bike at its line total and the light at 399,00. The light
    // counts in full although it is picked up later.
    ASSERT_EQ(due, 2 * 14900 + lineOf(open, "product-bike-1").value("totalPrice").toInteger() + 39900);
    EXPECT_EQ(open.value("settlementTotals").toObject().value("remainingRounded").toInteger() % 100, 0)
        << "what cash pays is in whole kroner";

    // Part by card on its first read, the rest in cash with 58,40 back.
    server.parties().script("paymentTerminal", Json{{"outcome", "approve"}, {"reads", "1"}});
    const QString card = pay(uid, "payment-method-demo-NETS_CARD", 100000).value("settlementUid").toString();
    // This read is the one that approves the card payment; without it the 1 000,00 would still be
    // pending.
    ok(inStore("GET", "/orders/" + uid + "/settlements/" + card));
    EXPECT_EQ(order(uid).value("orderState").toString(), "OPEN");
    // What the card left open plus 58,40, so the change to expect is known whatever the bike
    // costs.
    const qint64 given = due - 100000 + 5840;
    const QJsonObject cash = pay(uid, "payment-method-demo-cash", given);
    EXPECT_EQ(cash.value("tillUid").toString(), "till-demo-1") << "taken on the device's till";

    const QJsonObject paid = order(uid);
    // The order is complete although its delivery is not: payment settles it, and the goods still
    // waiting stay reserved.
    EXPECT_EQ(paid.value("orderState").toString(), "COMPLETE");
    EXPECT_EQ(paid.value("settleState").toString(), "COMPLETE");
    EXPECT_FALSE(paid.value("settledAt").isNull());
    EXPECT_EQ(paid.value("deliveryState").toString(), "IN_PROGRESS") << "the light is still to be picked up";
    const QJsonObject totals = paid.value("settlementTotals").toObject();
    EXPECT_EQ(totals.value("change").toInteger(), 5840);
    EXPECT_EQ(totals.value("remaining").toInteger(), 0) << "nothing is left to pay once the change is given";
    EXPECT_EQ(totals.value("remainingRounded").toInteger(), 0);

    const QList<Json> receipts = receiptsOf(uid);
    // The first, partial payment made no receipt of its own; the single receipt carries both
    // payments and all three lines.
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts[0]["settlements"].size(), 2u);
    EXPECT_EQ(receipts[0]["items"].size(), 3u);
    EXPECT_EQ(receipts[0]["settleState"], "COMPLETE");
    const QString receiptUid = QString::fromStdString(receipts[0]["orderReceiptUid"].get<std::string>());
    // The tasks are compared as a list, so their order counts too.
    QStringList tasks;
    for (const auto& t : ok(inStore("GET", "/receipts/" + receiptUid + "/tasks")).value("items").toArray())
        tasks << t.toObject().value("taskType").toString();
    EXPECT_EQ(tasks, QStringList({"PRINT_RECEIPT", "FISCAL_SIGN_RECEIPT"}));

    const QJsonObject co2 = lineOf(paid, "product-sale-co2");
    EXPECT_EQ(co2.value("quantityDelivered").toInteger(), 200);
    EXPECT_EQ(co2.value("quantityReserved").toInteger(), 0);
    EXPECT_EQ(co2.value("warehouseUid").toString(), "warehouse-demo-1") << "the store's warehouse gave it";
    // Not handed out, so its quantity is still reserved, while the cartridges' reservation went
    // down to 0 as they were delivered.
    const QJsonObject light = lineOf(paid, "product-sale-light");
    EXPECT_EQ(light.value("quantityDelivered").toInteger(), 0);
    EXPECT_EQ(light.value("quantityReserved").toInteger(), 100);
    EXPECT_EQ(stockOf("product-sale-co2"), co2Before - 200);
    EXPECT_EQ(stockOf("product-bike-1"), bikesBefore - 100);
    // Only the unit named on the line is gone; another one of the same model is still there.
    EXPECT_FALSE(unitInStock("warehouse-demo-1|product-bike-1|TM5-1001"));
    EXPECT_TRUE(unitInStock("warehouse-demo-1|product-bike-1|TM5-1002"));

    // Settled: the order takes no more lines and no more payments, and keeps its one receipt.
    EXPECT_EQ(inStore("POST", "/orders/" + uid + "/items", R"({"productUid":"product-sale-co2","quantityOrdered":100})")
                  .status,
              409);
    // Asking for the tasks again must not write a second receipt.
    ok(inStore("GET", "/receipts/" + receiptUid + "/tasks"));
    EXPECT_EQ(receiptsOf(uid).size(), 1);
}

TEST_F(StandinBooks, TheTillCountsTheCashKeptSoACountOfWhatIsThereClosesWithoutDifference)
{
    // The till starts with 2 000,00. The uid in this answer names the cash report of the period
    // that begins here.
    const QJsonObject opened = ok(inStore("POST", "/till/status", R"({"status":"OPEN","cashAmount":200000})"));
    // 149,00 paid with 200: 51,00 goes back.
    const QString cashSale = newOrder();
    addLine(cashSale, R"({"productUid":"product-sale-co2","quantityOrdered":100})");
    // 200,00 handed over for 149,00. The till has to count the 149,00 it keeps, not the note it
    // was given.
    pay(cashSale, "payment-method-demo-cash", 20000);
    // The visor by card adds nothing to the cash.
    const QString cardSale = newOrder();
    addLine(cardSale, R"({"productUid":"product-sale-visor","quantityOrdered":100})");
    server.parties().script("paymentTerminal", Json{{"outcome", "approve"}, {"reads", "1"}});
    const QString card = pay(cardSale, "payment-method-demo-NETS_CARD", 24900).value("settlementUid").toString();
    // The terminal approves on this read, which completes the card sale.
    ok(inStore("GET", "/orders/" + cardSale + "/settlements/" + card));
    ASSERT_EQ(order(cardSale).value("settleState").toString(), "COMPLETE");
    const QString report = "/tills/till-demo-1/cashreports/" + opened.value("cashreportUid").toString();
    ok(inStore("POST", report + "/withdrawals", R"({"amount":10000,"comment":"Safe"})"));

    // Neither the opening amount, the card sale nor the withdrawal is part of the cash revenue.
    EXPECT_EQ(tillStatus().value("cashRevenueAmount").toInteger(), 14900);
    const QString x = tillReport();
    EXPECT_TRUE(x.contains("Kontantsalg: 149,00")) << x.toStdString();
    EXPECT_TRUE(x.contains("Kontant: 149,00")) << x.toStdString();
    // 2 000,00 at opening plus 149,00 kept, less 100,00 withdrawn.
    EXPECT_TRUE(x.contains("Forventet i kassen: 2 049,00")) << x.toStdString();
    EXPECT_TRUE(x.contains("Kort: 249,00")) << x.toStdString();
    // The store's cash control report counts the same cash on Kasse 1.
    const QString cashControl = cashControlReport();
    EXPECT_TRUE(cashControl.contains("Kontantsalg: 149,00")) << cashControl.toStdString();
    EXPECT_TRUE(cashControl.contains("Kontant: 149,00")) << cashControl.toStdString();

    // Moves the time on to 10:50 of the same day before the till is counted.
    clock = clock.addSecs(50 * 60);
    const QJsonObject closed =
        ok(inStore("POST", "/till/status", R"({"status":"CLOSED","cashAmount":204900,"bankdepositAmount":0})"));
    EXPECT_EQ(closed.value("cashRevenueAmount").toInteger(), 14900);
    EXPECT_EQ(closed.value("cashDifferenceAmount").toInteger(), 0) << "2 000 + 149 - 100 counted";
    // A sale of the next period leaves the closed report as it was counted.
    ok(inStore("POST", "/till/status", R"({"status":"OPEN","cashAmount":0})"));
    const QString later = newOrder();
    addLine(later, R"({"productUid":"product-sale-co2","quantityOrdered":100})");
    // Paid exactly, so both periods have one cash sale of 149,00. Were the periods mixed, one of
    // the two figures below would read 29800.
    pay(later, "payment-method-demo-cash", 14900);
    EXPECT_EQ(ok(inStore("GET", report)).value("cashRevenueAmount").toInteger(), 14900);
    EXPECT_EQ(tillStatus().value("cashRevenueAmount").toInteger(), 14900);
}

TEST_F(StandinBooks, AReturnPaysBackWhatTheLineWasSoldForAndTakesTheGoodsBack)
{
    ok(inStore("POST", "/till/status", R"({"status":"OPEN","cashAmount":100000})"));
    const qint64 before = stockOf("product-sale-co2");
    const QString sale = newOrder();
    // The uid of the sold line is needed three times: to change its price, to discount it and to
    // link the return to it.
    const QString sold =
        lineOf(addLine(sale, R"({"productUid":"product-sale-co2","quantityOrdered":200})"), "product-sale-co2")
            .value("orderItemUid")
            .toString();
    // 149,00 lowered to 129,50 with a reason, then 10 % off: 116,55 a piece.
    ok(inStore("PUT", "/orders/" + sale + "/items/" + sold, R"({"itemPrice":12950,"priceReductionReasonCode":"P1"})"));
    ok(inStore("POST", "/orders/" + sale + "/discounts",
               QStringLiteral(R"({"orderItemUid":"%1","type":"PERCENTAGE","amount":1000})").arg(sold).toUtf8()),
       201);
    const QJsonObject soldLine = lineOf(order(sale), "product-sale-co2");
    // 129,50 less 10 % is 116,55, and two of them make 233,10.
    ASSERT_EQ(soldLine.value("totalPrice").toInteger(), 23310);
    // Cash is paid in whole kroner, so 233,10 is settled with 233,00 and the 0,10 is not left
    // open.
    pay(sale, "payment-method-demo-cash", 23300);
    ASSERT_EQ(order(sale).value("settleState").toString(), "COMPLETE");
    EXPECT_EQ(stockOf("product-sale-co2"), before - 200);

    // One of the two back, as the return dialog asks for it: the sold line's discount, no price.
    const QString credit = newOrder();
    // A negative quantity makes the line a return, and the CREDIT link names the line it was sold
    // on. No price is sent, so the server has to take it from there.
    const QJsonObject open = addLine(
        credit,
        QStringLiteral(R"({"productUid":"product-sale-co2","quantityOrdered":-100,"discountReasonCode":"",)"
                       R"("itemDiscountAmount":%1,"itemDiscountPercentage":%2,"warehouseUid":"warehouse-demo-1",)"
                       R"("returnReasonCode":"R1","orderItemLink":{"linkType":"CREDIT","orderItemUid":"%3"}})")
            .arg(soldLine.value("itemDiscountAmount").toInteger())
            .arg(soldLine.value("itemDiscountPercentage").toInteger())
            .arg(sold)
            .toUtf8());
    const QJsonObject back = lineOf(open, "product-sale-co2");
    // The reduced price of the sale, not the 149,00 of the product.
    EXPECT_EQ(back.value("itemPrice").toInteger(), 12950);
    EXPECT_EQ(back.value("totalPrice").toInteger(), -11655);
    EXPECT_EQ(back.value("quantityReserved").toInteger(), -100) << "taken back at the refund";
    EXPECT_EQ(back.value("warehouseName").toString(), "Storgata Lager") << "the warehouse it goes back to";
    // One piece is 116,55 back, which rounds to 117,00 in cash; the sale rounded down, the return
    // rounds up.
    EXPECT_EQ(open.value("settlementTotals").toObject().value("remainingRounded").toInteger(), -11700);
    // Gives an empty string both when the till has no last order and when the till is not in the
    // list.
    const auto lastOrder = [&] {
        for (const auto& t : ok(inStore("GET", "/tills")).value("items").toArray())
            if (t.toObject().value("tillUid").toString() == "till-demo-1")
                return t.toObject().value("lastOrderUid").toString();
        return QString();
    };
    EXPECT_EQ(lastOrder(), credit) << "the open return is the till's last order";

    pay(credit, "payment-method-demo-cash", -11700);
    const QJsonObject refunded = order(credit);
    EXPECT_EQ(refunded.value("settleState").toString(), "COMPLETE");
    EXPECT_EQ(refunded.value("orderState").toString(), "COMPLETE");
    // Nothing is left although 117,00 was paid back for 116,55: the 0,45 is rounding.
    EXPECT_EQ(refunded.value("settlementTotals").toObject().value("remaining").toInteger(), 0);
    EXPECT_EQ(lineOf(refunded, "product-sale-co2").value("quantityDelivered").toInteger(), -100);
    EXPECT_EQ(receiptsOf(credit).size(), 1);
    // Two went out and one came back, so one is missing from the stock at the start.
    EXPECT_EQ(stockOf("product-sale-co2"), before - 100);
    EXPECT_EQ(lastOrder(), QString()) << "a settled return is no order to go back to";
    // Cash paid back lowers the revenue by the rounded amount that left the till: 233,00 less
    // 117,00 is 116,00.
    EXPECT_EQ(tillStatus().value("cashRevenueAmount").toInteger(), 23300 - 11700);
}

TEST_F(StandinBooks, TheLookUpAndThePaymentsReadTheSameGiftCards)
{
    // Asks the look-up route, while the payments below go through the order; the two have to agree
    // after each step.
    const auto balance = [&](const char* number) {
        return ok(inStore("GET", QStringLiteral("/giftcards/%1").arg(QLatin1String(number))))
            .value("balance")
            .toInteger();
    };
    const QString uid = newOrder();
    addLine(uid, R"({"productUid":"product-sale-helmet","quantityOrdered":100})");
    // Unlike pay, this returns the raw answer, because refusals are expected here. The card number
    // travels as the REFERENCE parameter, and the method is only the end of the payment method
    // uid.
    const auto payWith = [&](const char* method, const char* number, qint64 amount) {
        return inStore("POST", "/orders/" + uid + "/settlements",
                       QStringLiteral(R"({"amount":%1,"storePaymentMethodUid":"payment-method-demo-%2",)"
                                      R"("settlementUid":"u-%3","parameters":[{"key":"REFERENCE","value":"%4"}]})")
                           .arg(amount)
                           .arg(QLatin1String(method))
                           .arg(++settlements)
                           .arg(QLatin1String(number))
                           .toUtf8());
    };
    struct Refused {
        const char* number;
        qint64 amount;
        const char* code;
    } const refused[] = {
        {"7000123400000027", 100, "ErrGiftcardNotFound"},            // inactive
        {"7000123400000035", 100, "ErrGiftcardNotFound"},            // expired in 2025
        {"7000123400000019", 100, "ErrGiftcardInsufficientBalance"}, // empty
        {"7000123400000001", 30100, "ErrGiftcardInsufficientBalance"},
        {"7000000000000000", 100, "ErrGiftcardNotFound"},
    };
    // The fourth row asks for 301,00 of a card that holds 300,00, so it is refused by a single
    // krone. No refusal may change a balance or the order.
    for (const Refused& r : refused) {
        const auto a = payWith("TALLYRAGIFTCARD", r.number, r.amount);
        EXPECT_EQ(a.status, 422) << r.number;
        EXPECT_EQ(booksObject(a).value("code").toString(), QLatin1String(r.code)) << r.number;
        EXPECT_FALSE(a.body.contains(r.number)) << "a refusal does not repeat the number";
    }
    EXPECT_EQ(payWith("TALLYRAGIFTCARD", "7000123400000001", 10000).status, 201);
    // 100,00 off leaves 200,00, which also shows that the refused 301,00 took nothing.
    EXPECT_EQ(balance("7000123400000001"), 20000);
    // A payment may use up a store credit to the last øre; what it pays equals what it holds.
    EXPECT_EQ(payWith("STORE_CREDIT", "7000123490000002", 15000).status, 201);
    EXPECT_EQ(balance("7000123490000002"), 0);
    // The helmet costs 1 799,00 and the two accepted payments make 250,00; the refused ones do not
    // count.
    EXPECT_EQ(order(uid).value("settlementTotals").toObject().value("remaining").toInteger(), 179900 - 25000);

    // A return paid back onto a gift card, and onto a new store credit.
    const QString credit = newOrder();
    // The order the line belongs to is only partly paid, and the return is linked to it all the
    // same.
    const QString sold = lineOf(order(uid), "product-sale-helmet").value("orderItemUid").toString();
    addLine(credit,
            QStringLiteral(R"({"productUid":"product-sale-helmet","quantityOrdered":-100,)"
                           R"("orderItemLink":{"linkType":"CREDIT","orderItemUid":"%1"}})")
                .arg(sold)
                .toUtf8());
    EXPECT_EQ(
        inStore(
            "POST", "/orders/" + credit + "/settlements",
            R"({"amount":-5000,"storePaymentMethodUid":"payment-method-demo-TALLYRAGIFTCARD","settlementUid":"u-back",)"
            R"("parameters":[{"key":"REFERENCE","value":"7000123400000001"}]})")
            .status,
        201);
    // A negative amount with a card's number puts money on that card: 200,00 and 50,00 make
    // 250,00.
    EXPECT_EQ(balance("7000123400000001"), 25000);
    {
        // Part of the refund paid back: the return stays open for the rest, without a receipt.
        const QJsonObject part = order(credit);
        EXPECT_EQ(part.value("settleState").toString(), "IN_PROGRESS");
        EXPECT_EQ(part.value("orderState").toString(), "OPEN");
        // Less than zero, since the shop still owes the customer: 1 799,00 less the 50,00 already
        // paid back.
        EXPECT_EQ(part.value("settlementTotals").toObject().value("remaining").toInteger(), -174900);
        EXPECT_TRUE(receiptsOf(credit).isEmpty());
    }
    // No number is sent with this one, so the server issues a new store credit and returns its
    // number among the parameters.
    const QJsonObject issued =
        ok(inStore("POST", "/orders/" + credit + "/settlements",
                   R"({"amount":-174900,"storePaymentMethodUid":"payment-method-demo-STORE_CREDIT",)"
                   R"("settlementUid":"u-new","parameters":[]})"),
           201);
    QString number;
    for (const auto& p : issued.value("parameters").toArray())
        if (p.toObject().value("key").toString() == "STORECREDIT_NUMBER")
            number = p.toObject().value("value").toString();
    // An assertion, as the look-up below needs a number; it stays empty if the parameter is
    // missing.
    ASSERT_EQ(number.size(), 16);
    // The new credit holds the whole rest of the refund and can be looked up at once, like the
    // cards the store started with.
    EXPECT_EQ(balance(number.toLatin1().constData()), 174900);
    EXPECT_EQ(order(credit).value("settleState").toString(), "COMPLETE");
}

} // namespace
