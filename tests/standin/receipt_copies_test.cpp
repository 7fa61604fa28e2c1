#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/areas/receipt_copies.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;
namespace copy_order_figures = tallyra::standin::order_figures;
namespace receipt_copies = tallyra::standin::receipt_copies;

namespace {

QJsonObject copyAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari signed in on Kasse 1 of Storgata, with one order settled on one receipt.
class StandinReceiptCopies : public ::testing::Test {
protected:
    // Signs in first, since creating the order needs the access token, and then adds the receipt,
    // which needs the order's uid. One test calls this again to get a new order and receipt on the
    // same server, so every member set here must simply be overwritten.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + copyAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + copyAnswerObject(login).value("accessToken").toString().toLatin1();
        orderUid = copyAnswerObject(inStore("POST", "/orders", R"({"type":"ORDER","vatFree":false})"))
                       .value("orderUid")
                       .toString();
        // Written straight into the store in its completed state, so the tests need not sell
        // anything first.
        receiptUid = copy_order_figures::addReceipt(server.store(), orderUid, tallyra::api::ReceiptStateENUM::complete,
                                                    server.now());
        // Built from the receipt's uid and not read from a reply. It must match the uid that the
        // stored settlement has, because the payment paths below are made from it.
        settlementUid = receiptUid + "-settlement";
    }

    // The store is only a part of the path; the token stays that of the device in store-demo-1.
    // That lets a test ask through another store with the same sign-in.
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {},
                                  const char* store = "store-demo-1")
    {
        // The path is added after arg() has run, so a percent sign in it is never taken for a
        // placeholder.
        return server.answer(method, QStringLiteral("/tenants/tenant-demo/stores/%1").arg(store) + path, access, body);
    }
    // Checks the body even when the status is wrong, so one run reports both problems. For a
    // refusal compare the status of inStore() alone, as an error body need not follow the schema.
    QJsonObject fits(const StandinServer::Answer& a, const char* schema, int status = 200)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return copyAnswerObject(a);
    }
    // Makes the receipt's settlement an invoice of 1 000,00 on the order and the receipt.
    void makeInvoice()
    {
        auto& orders = server.store().table(copy_order_figures::kOrders);
        // A copy, which is changed and then put back under the same uid.
        Json order = *orders.find(orderUid);
        for (Json& s : order["settlements"]) {
            s["settlementCode"] = "INVOICE";
            s["amount"] = 100000;
        }
        orders.put(orderUid, order);
        auto& receipts = server.store().table(copy_order_figures::kOrderReceipts);
        Json receipt = *receipts.find(receiptUid);
        // Takes over the order's settlements as a whole, so that both sides start with the same
        // invoice. With only one of them changed, a later comparison would fail for reasons that
        // have nothing to do with the payment.
        receipt["settlements"] = order["settlements"];
        receipts.put(receiptUid, receipt);
    }
    // Goes through the API and not the store, so it shows the settlement as a client sees it. With
    // no settlement at all it returns an empty object, since reading past the end of a QJsonArray
    // gives an undefined value.
    QJsonObject receiptSettlement()
    {
        return fits(inStore("GET", "/receipts/" + receiptUid), "ReceiptResponseSchema")
            .value("settlements")
            .toArray()
            .at(0)
            .toObject();
    }
    // Takes a reply and not a path, because starting the tasks again and reading them answer with
    // the same kind of list.
    QStringList taskStatuses(const StandinServer::Answer& a)
    {
        QStringList out;
        for (const auto& t : fits(a, "OrderReceiptTaskListResponse").value("items").toArray())
            out << t.toObject().value("status").toString();
        return out;
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
    QString orderUid;
    QString receiptUid;
    QString settlementUid;
};

TEST_F(StandinReceiptCopies, TheReceiptPdfOpensAndTheEmailIsRecorded)
{
    // Not const, as the buffer below needs a pointer to the body it reads from. Here the body is
    // the PDF itself, not JSON around it.
    auto pdf = inStore("POST", "/receipts/" + receiptUid + "/pdf");
    ASSERT_EQ(pdf.status, 200) << pdf.body.constData();
    EXPECT_EQ(pdf.contentType, "application/pdf");
    QBuffer buffer(&pdf.body);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(document.pageCount(), 1);
    // The PDF can only be had through the receipt's own store.
    EXPECT_EQ(inStore("POST", "/receipts/" + receiptUid + "/pdf", {}, "store-demo-2").status, 404);

    // The e-mail goes through the device's store, wherever the receipt was made.
    EXPECT_EQ(inStore("POST", "/receipts/" + receiptUid + "/email", R"({"type":"RECEIPT","email":"ola@epost.example"})",
                      "store-demo-2")
                  .status,
              204);
    EXPECT_EQ(inStore("POST", "/receipts/" + receiptUid + "/email", R"({"type":"RECEIPT","email":"ola"})").status, 422);
    EXPECT_EQ(inStore("POST", "/receipts/no-such/email", R"({"type":"RECEIPT","email":"ola@epost.example"})").status,
              404);
    const auto& sent = server.store().table(receipt_copies::kReceiptEmails).rows();
    // Of the three requests only the accepted one may be recorded; the invalid address and the
    // unknown receipt leave nothing behind.
    ASSERT_EQ(sent.size(), 1u);
    // The default value turns a missing key into a mismatch instead of an exception.
    EXPECT_EQ(sent[0].second.value("email", ""), "ola@epost.example");
    EXPECT_EQ(sent[0].second.value("receiptUid", ""), receiptUid.toStdString());
}

// Walks three tasks from failed to complete and checks the receipt's state along the way: FAILED
// with failed tasks, IN_PROGRESS while one is pending, COMPLETE once all are.
TEST_F(StandinReceiptCopies, RetriedTasksFinishOnePerReadAndCompleteTheReceipt)
{
    receipt_copies::setTasks(server.store(), receiptUid, Json::parse(R"([
        {"orderReceiptTaskUid":"t-1","taskType":"PRINT_RECEIPT","status":"FAILED","attempts":[]},
        {"orderReceiptTaskUid":"t-2","taskType":"WAREHOUSE_STOCK_UPDATE","status":"COMPLETE","attempts":[]},
        {"orderReceiptTaskUid":"t-3","taskType":"LOYALTY_POINTS_SYNC","status":"FAILED","attempts":[]}])"));
    EXPECT_EQ(
        fits(inStore("GET", "/receipts/" + receiptUid), "ReceiptResponseSchema").value("orderReceiptState").toString(),
        "FAILED");
    // Trying again resets the two failed tasks to pending and leaves the completed one alone.
    // Nothing is finished by this request itself.
    EXPECT_EQ(taskStatuses(inStore("POST", "/receipts/" + receiptUid + "/tasks")),
              QStringList({"PENDING", "COMPLETE", "PENDING"}));
    // Reading the list is what moves the work on: this read finishes t-1 and the next one t-3. An
    // additional read placed between them would therefore change the statuses expected below.
    EXPECT_EQ(taskStatuses(inStore("GET", "/receipts/" + receiptUid + "/tasks?waitSeconds=10")),
              QStringList({"COMPLETE", "COMPLETE", "PENDING"}));
    EXPECT_EQ(
        fits(inStore("GET", "/receipts/" + receiptUid), "ReceiptResponseSchema").value("orderReceiptState").toString(),
        "IN_PROGRESS");
    EXPECT_EQ(taskStatuses(inStore("GET", "/receipts/" + receiptUid + "/tasks")),
              QStringList({"COMPLETE", "COMPLETE", "COMPLETE"}));
    const QJsonObject receipt = fits(inStore("GET", "/receipts/" + receiptUid), "ReceiptResponseSchema");
    EXPECT_EQ(receipt.value("orderReceiptState").toString(), "COMPLETE");
    EXPECT_EQ(receipt.value("tasks").toArray().size(), 3);
    EXPECT_EQ(inStore("GET", "/receipts/" + receiptUid + "/tasks", {}, "store-demo-2").status, 404);
}

TEST_F(StandinReceiptCopies, EhfStatusComesFromWhatIsSet)
{
    // Without a stored row there is no status to show, so this has to run before the put().
    EXPECT_EQ(inStore("GET", "/receipts/" + receiptUid + "/ehf").status, 404);
    // Stored under the receipt's uid, the same uid the request path carries.
    server.store().table(receipt_copies::kEhfInvoices).put(receiptUid, Json::parse(R"({
        "voucherNumber":"1","orderUid":"o","orderNumber":"100001","orderSettlementUid":"s",
        "statusOk":false,"statusAt":"2026-01-05T10:00:00.000Z","statusMessage":"Rejected by the receiver"})"));
    EXPECT_EQ(fits(inStore("GET", "/receipts/" + receiptUid + "/ehf"), "EhfInvoiceResponseSchema")
                  .value("statusMessage")
                  .toString(),
              "Rejected by the receiver");
    // Sending again does not turn a rejected invoice into an accepted one, but it does give the
    // status a new time.
    const QJsonObject sent = fits(inStore("POST", "/receipts/" + receiptUid + "/ehf"), "EhfInvoiceResponseSchema");
    EXPECT_FALSE(sent.value("statusOk").toBool());
    EXPECT_NE(sent.value("statusAt").toString(), "2026-01-05T10:00:00.000Z");
}

// Changes the due date and registers two payments, then checks that the receipt shows the same as
// the order's settlement.
TEST_F(StandinReceiptCopies, DueDateAndPaymentsOfAnInvoice)
{
    makeInvoice();
    const QString settlementPath = "/orders/" + orderUid + "/settlements/" + settlementUid;
    const QJsonObject changed = fits(
        inStore("PUT", settlementPath, R"({"parameters":[{"key":"DUE_DATE","value":"2026-02-01T00:00:00.000Z"}]})"),
        "SettlementResponseSchema");
    EXPECT_EQ(changed.value("parameters").toArray().at(0).toObject().value("value").toString(),
              "2026-02-01T00:00:00.000Z");
    // The change was made on the order's settlement, so finding it here proves that it was carried
    // over to the receipt.
    EXPECT_EQ(receiptSettlement().value("parameters").toArray().at(0).toObject().value("key").toString(), "DUE_DATE");

    EXPECT_EQ(fits(inStore("GET", settlementPath + "/payments"), "PaymentListResponse").value("items").toArray().size(),
              0);
    const QJsonObject payment =
        fits(inStore("POST", settlementPath + "/payments", R"({"amount":25050,"externalReference":"KID 1"})"),
             "PaymentResponseSchema");
    EXPECT_EQ(payment.value("amount").toInt(), 25050);
    EXPECT_EQ(payment.value("externalReference").toString(), "KID 1");
    EXPECT_EQ(payment.value("paymentSettlementUid").toString(), settlementUid);
    (void)fits(inStore("POST", settlementPath + "/payments", R"({"amount":100,"paidAt":"2026-01-02T00:00:00.000Z"})"),
               "PaymentResponseSchema");
    // Neither 0 nor a negative amount is a payment. They are tried before the sums are read, so a
    // wrongly accepted one would also show there.
    for (const char* refused : {R"({"amount":0})", R"({"amount":-5})"})
        EXPECT_EQ(inStore("POST", settlementPath + "/payments", refused).status, 400) << refused;

    const QJsonObject settlement = receiptSettlement();
    // 25050 + 100 from the two accepted payments.
    EXPECT_EQ(settlement.value("paymentAmount").toInt(), 25150);
    EXPECT_EQ(settlement.value("paymentCount").toInt(), 2);
    const QJsonArray listed =
        fits(inStore("GET", settlementPath + "/payments"), "PaymentListResponse").value("items").toArray();
    ASSERT_EQ(listed.size(), 2);
    // The second entry is the second payment sent, and it keeps the date it was given.
    EXPECT_EQ(listed.at(1).toObject().value("paidAt").toString(), "2026-01-02T00:00:00.000Z");
    EXPECT_EQ(listed.at(1).toObject().value("externalReference").toString(), "");
    EXPECT_EQ(inStore("GET", "/orders/" + orderUid + "/settlements/no-such/payments").status, 404);
}

// Paying an invoice creates an order of its own, of type PAYMENT, whose settlement is complete at
// once for cash. The invoice stays on the first order and only its paid amount grows, here by
// 40000 of 100000.
TEST_F(StandinReceiptCopies, AnInvoicePaidAtTheCounterIsPaidOnItsReceiptToo)
{
    makeInvoice();
    const QString settlementPath = "/orders/" + orderUid + "/settlements/" + settlementUid;
    const QJsonObject paymentOrder =
        fits(inStore("POST", settlementPath + "/payment-settlements",
                     R"({"amount":40000,"storePaymentMethodUid":"payment-method-demo-cash",)"
                     R"("settlementUid":"counter-payment-1","parameters":[]})"),
             "OrderResponseSchema");
    EXPECT_EQ(paymentOrder.value("type").toString(), "PAYMENT");
    ASSERT_EQ(paymentOrder.value("settlements").toArray().size(), 1);
    EXPECT_EQ(paymentOrder.value("settlements").toArray().at(0).toObject().value("state").toString(), "COMPLETE");

    // The receipt shows the invoice as the order holds it: 400,00 paid in, one payment, listed.
    const QJsonObject onReceipt = receiptSettlement();
    EXPECT_EQ(onReceipt.value("paymentAmount").toInt(), 40000);
    EXPECT_EQ(onReceipt.value("paymentCount").toInt(), 1);
    // Read from the store to compare the order's own copy with what the receipt showed above.
    const Json& order = *server.store().table(copy_order_figures::kOrders).find(orderUid);
    EXPECT_EQ(order["settlements"][0].value("paymentAmount", qint64(0)), 40000);
    const QJsonArray listed =
        fits(inStore("GET", settlementPath + "/payments"), "PaymentListResponse").value("items").toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).toObject().value("amount").toInt(), 40000);
    // The payment points to the invoice's settlement, not to counter-payment-1, which settles the
    // payment order.
    EXPECT_EQ(listed.at(0).toObject().value("paymentSettlementUid").toString(), settlementUid);
}

// Paid on the terminal, the invoice is paid in only once a read of the payment finds it approved;
// a declined one pays nothing in.
TEST_F(StandinReceiptCopies, AnInvoicePaidOnTheTerminalIsPaidInOnceTheTerminalApproves)
{
    // Both outcomes run on one server, each with an invoice of its own so that the amounts start
    // from nothing.
    struct Case {
        const char* outcome;
        const char* state;
        qint64 paidIn;
        int listed;
    } cases[] = {{"approve", "COMPLETE", 40000, 1}, {"decline", "TERMINATED", 0, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // googletest has already run SetUp() for the first case. Without the second call the
        // declined case would still see the 40000 paid in by the approved one.
        if (n > 0)
            SetUp(); // a new order with its invoice
        makeInvoice();
        // Has to be set before the payment starts. With one read scripted, the first read of the
        // payment already brings the outcome.
        server.parties().script("paymentTerminal", Json{{"outcome", c.outcome}, {"reads", "1"}});
        const QString settlementPath = "/orders/" + orderUid + "/settlements/" + settlementUid;
        // The number makes the uid different for each case, since the first payment is still in
        // the same store.
        const QString uid = QStringLiteral("terminal-payment-%1").arg(++n);
        const QJsonObject paymentOrder = fits(inStore("POST", settlementPath + "/payment-settlements",
                                                      R"({"amount":40000,"storePaymentMethodUid":)"
                                                      R"("payment-method-demo-NETS_CARD","settlementUid":")"
                                                          + uid.toUtf8() + R"(","parameters":[]})"),
                                              "OrderResponseSchema");
        EXPECT_EQ(paymentOrder.value("settlements").toArray().at(0).toObject().value("state").toString(),
                  "IN_PROGRESS");
        EXPECT_EQ(receiptSettlement().value("paymentAmount").toInt(), 0) << "nothing paid in while it runs";

        // Follows the payment under the payment order's uid, not under that of the order with the
        // invoice. This read is the step that ends the payment.
        const QJsonObject followed =
            fits(inStore("GET", "/orders/" + paymentOrder.value("orderUid").toString() + "/settlements/" + uid),
                 "SettlementResponseSchema");
        EXPECT_EQ(followed.value("state").toString(), c.state);
        EXPECT_EQ(receiptSettlement().value("paymentAmount").toInt(), c.paidIn);
        const Json& order = *server.store().table(copy_order_figures::kOrders).find(orderUid);
        // A declined payment may leave the amount out altogether; the default then reads as 0,
        // which is what is expected.
        EXPECT_EQ(order["settlements"][0].value("paymentAmount", qint64(0)), c.paidIn);
        EXPECT_EQ(
            fits(inStore("GET", settlementPath + "/payments"), "PaymentListResponse").value("items").toArray().size(),
            c.listed);
        // A second read of the ended payment pays nothing more in.
        (void)fits(inStore("GET", "/orders/" + paymentOrder.value("orderUid").toString() + "/settlements/" + uid),
                   "SettlementResponseSchema");
        // The paid amount must be added when the payment changes to approved and not on every read
        // that finds it so; otherwise this would be 80000.
        EXPECT_EQ(receiptSettlement().value("paymentAmount").toInt(), c.paidIn);
    }
}

// A settlement's parameters are named and typed as the method asks for them, so the receipt
// shows the due date as "Forfallsdato", a date; a key the method does not ask for keeps its key.
TEST_F(StandinReceiptCopies, ASettlementsParametersCarryTheMethodsNamesAndTypes)
{
    // Sends one parameter the method asks for and one it does not, with nothing but key and value.
    // Creating a settlement answers 201, hence the explicit status.
    const QJsonObject invoice =
        fits(inStore("POST", "/orders/" + orderUid + "/settlements",
                     R"({"amount":1000,"storePaymentMethodUid":"payment-method-demo-INVOICE",)"
                     R"("settlementUid":"invoice-parameters","parameters":[)"
                     R"({"key":"DUE_DATE","value":"2026-02-04T00:00:00.000Z"},{"key":"OTHER","value":"x"}]})"),
             "SettlementResponseSchema", 201);
    const QJsonArray parameters = invoice.value("parameters").toArray();
    ASSERT_EQ(parameters.size(), 2);
    EXPECT_EQ(parameters.at(0).toObject().value("key").toString(), "DUE_DATE");
    EXPECT_EQ(parameters.at(0).toObject().value("name").toString(), "Forfallsdato");
    EXPECT_EQ(parameters.at(0).toObject().value("type").toString(), "DATE");
    EXPECT_EQ(parameters.at(0).toObject().value("value").toString(), "2026-02-04T00:00:00.000Z");
    // With no name known for the key, the key itself serves as the name.
    EXPECT_EQ(parameters.at(1).toObject().value("name").toString(), "OTHER");
    // Passes when the type is missing and when it is null; only a real type on the unknown key
    // fails.
    EXPECT_FALSE(parameters.at(1).toObject().contains("type") && !parameters.at(1).toObject().value("type").isNull());
}

} // namespace
