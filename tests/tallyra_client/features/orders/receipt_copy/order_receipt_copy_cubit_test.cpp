/*
 * Runs OrderReceiptCopyCubit against a recording HTTP client and checks the requests it sends, the
 * bytes and names it hands to the print and save dialogs, and the state it publishes. Tests build
 * an order with receiptContextOrder, often passing a function that edits the order's JSON, and get
 * the cubit from the fixture's make. Giving make a receipt uid scopes the cubit to that receipt
 * instead of the whole order. Operations are coroutines, so runTask drives them before state is
 * asserted. Scripted answers, fake dialogs and the last sent body are shared by all cubits in one
 * test, so statement order matters.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/files/download_file.h"
#include "data/repository/customer_repository.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "support/order_receipt_context.h"
#include "widgets/pdf/pdf_printer.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Keeps what it was last asked to print and replies with answer, so setting answer to false plays
// a user who cancels the print dialog.
struct CopyFakePrinter : PdfPrinter {
    bool answer = true;
    QByteArray bytes;
    QString jobName;
    QCoro::Task<bool> printPdf(QByteArray b, QString name) override
    {
        bytes = b;
        jobName = name;
        co_return answer;
    }
};

// Writes nothing to disk: it records the suggested name and bytes, then returns answer as the
// chosen path. An empty answer plays a cancelled dialog.
struct CopyFakeSaveDialog : SaveFileDialog {
    std::optional<QString> answer = QStringLiteral("/home/kari/Order 1001.pdf");
    QString suggested;
    QByteArray bytes;
    QCoro::Task<std::optional<QString>> saveFile(QString name, std::optional<QString>, QByteArray b) override
    {
        suggested = name;
        bytes = b;
        co_return answer;
    }
};

class ReceiptCopyCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setPdfPrinter(&printer);
        setSaveFileDialog(&saver);
    }
    void TearDown() override
    {
        // The hooks hold raw pointers to members of this fixture, and GoogleTest builds a new
        // fixture for each test, so they must be cleared before the members are destroyed.
        setPdfPrinter(nullptr);
        setSaveFileDialog(nullptr);
    }
    // The repositories share one api from ctx, so order, receipt and customer requests land in the
    // same record, and ctx.lastBody() is whichever was sent last.
    std::shared_ptr<OrderReceiptCopyCubit> make(Order order, std::optional<QString> receiptUid = {},
                                                std::optional<QString> email = {})
    {
        auto api = ctx.api();
        return OrderReceiptCopyCubit::create(std::move(order), std::move(receiptUid), std::move(email),
                                             {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)});
    }

    OrderReceiptContext ctx;
    CopyFakePrinter printer;
    CopyFakeSaveDialog saver;
};

// Marks both the order and its first settlement complete, so a case that needs a running
// settlement has to overwrite the state after this call.
void settleWith(api::Json& order, const char* code)
{
    order["settleState"] = "COMPLETE";
    order["settlements"][0]["settlementCode"] = code;
    order["settlements"][0]["state"] = "COMPLETE";
}

TEST_F(ReceiptCopyCubitTest, WhenTheReceiptPrintIsOffered)
{
    struct PrintRowCase {
        const char* name;
        std::function<void(api::Json&)> order;
        std::optional<QString> receiptUid;
        bool printer;
        bool offered;
    };
    // Without a printer nothing is offered. With one, a scoped cubit offers the print whatever the
    // settlement, while a whole order needs a completed settlement that is not by invoice: INVOICE
    // alone gives false, INVOICE with r-9 gives true.
    const PrintRowCase cases[] = {
        {"unsettled whole order", {}, {}, true, false},
        {"settled by card", [](api::Json& o) { settleWith(o, "CARD"); }, {}, true, true},
        {"settled by card, no printer", [](api::Json& o) { settleWith(o, "CARD"); }, {}, false, false},
        {"invoiced", [](api::Json& o) { settleWith(o, "INVOICE"); }, {}, true, false},
        {"two-invoice", [](api::Json& o) { settleWith(o, "TWO_INVOICE"); }, {}, true, false},
        {"invoice still running",
         [](api::Json& o) {
             settleWith(o, "INVOICE");
             o["settlements"][0]["state"] = "IN_PROGRESS";
         },
         {},
         true,
         false},
        {"invoiced, scoped to a receipt", [](api::Json& o) { settleWith(o, "INVOICE"); }, QStringLiteral("r-9"), true,
         true},
        {"unsettled, scoped", {}, QStringLiteral("r-9"), true, true},
        {"scoped, no printer", {}, QStringLiteral("r-9"), false, false},
        {"blank receipt uid is the whole order", {}, QStringLiteral("  "), true, false},
    };
    for (const auto& c : cases) {
        DeviceInfo info = ctx.deviceInfo();
        // The whole list is replaced for each row, so a row without a printer cannot inherit one
        // from the row before.
        info.printers = c.printer ? QList<BasicPrinter>{kReceiptPrinter} : QList<BasicPrinter>{};
        ctx.setDevice(info);
        auto cubit = make(receiptContextOrder(c.order), c.receiptUid);
        EXPECT_EQ(cubit->state().showPrintReceiptButton(), c.offered) << c.name;
    }
    // QString() is a present optional holding a null string, unlike the {} in the table, and it
    // must also count as the whole order.
    auto blank = make(receiptContextOrder([](api::Json& o) { settleWith(o, "INVOICE"); }), QString());
    EXPECT_FALSE(blank->state().scopedToReceipt());
    EXPECT_TRUE(blank->state().isInvoiceDocument());
    auto scoped = make(receiptContextOrder([](api::Json& o) { settleWith(o, "INVOICE"); }), QStringLiteral("r-9"));
    EXPECT_FALSE(scoped->state().isInvoiceDocument()) << "a receipt of an invoiced order speaks of the receipt";
}

TEST_F(ReceiptCopyCubitTest, GiftCardRules)
{
    struct GiftcardCase {
        const char* name;
        qint64 ordered, delivered, credited;
        bool send;
    };
    // In the second row 200 ordered less 100 credited leaves 100, which equals the delivered
    // quantity, so sending is offered. The return also has equal quantities, -100 and -100, yet is
    // refused, so equality alone is not enough.
    const GiftcardCase cases[] = {
        {"delivered", 100, 100, 0, true},
        {"delivered less the credited", 200, 100, 100, true},
        {"not delivered", 100, 0, 0, false},
        {"a return", -100, -100, 0, false},
    };
    for (const auto& c : cases) {
        auto order = receiptContextOrder([&](api::Json& o) {
            o["items"][0]["productType"] = "TALLYRAGIFTCARD";
            o["items"][0]["quantityOrdered"] = c.ordered;
            o["items"][0]["quantityDelivered"] = c.delivered;
            o["items"][0]["quantityCredited"] = c.credited;
        });
        // Sending must not depend on a printer, while printing needs both a sendable card and a
        // gift card printer. The loop's bool hides the fixture's printer member inside this block.
        for (bool printer : {false, true}) {
            DeviceInfo info = ctx.deviceInfo();
            info.printers = printer ? QList<BasicPrinter>{kGiftcardPrinter} : QList<BasicPrinter>{};
            ctx.setDevice(info);
            auto cubit = make(order);
            EXPECT_EQ(cubit->state().showSendGiftcardButton(), c.send) << c.name;
            EXPECT_EQ(cubit->state().showPrintGiftcardButton(), c.send && printer) << c.name << printer;
        }
    }
}

// Two choices shape each path: printing goes through the order's store, store-1, and e-mail
// through store-device; the scope then picks the order or the receipt, except that a gift card
// e-mail stays on the order.
TEST_F(ReceiptCopyCubitTest, ReceiptAndOrderRoutes)
{
    const Order order = receiptContextOrder();
    auto whole = make(order);
    runTask(whole->onPrintOrder(OrderPrintTypeENUM::receipt, QStringLiteral("pr-receipt-1")));
    EXPECT_EQ(ctx.pathsOf("POST").last(), ctx.tenantPath("/stores/store-1/orders/order-1/print"));
    EXPECT_EQ(ctx.lastBody().value("type").toString(), "RECEIPT");
    EXPECT_EQ(ctx.lastBody().value("printerUid").toString(), "pr-receipt-1");
    // A missing key also reads as an empty array here, so this accepts either form, whereas the
    // two contains checks below require the keys to be absent.
    EXPECT_TRUE(ctx.lastBody().value("orderItemUids").toArray().isEmpty()) << "no lines named";
    EXPECT_FALSE(ctx.lastBody().contains("orderHandlingUid"));
    EXPECT_FALSE(ctx.lastBody().contains("exchangenoteValidUntil"));
    EXPECT_TRUE(whole->state().printState.isComplete());

    auto scoped = make(order, QStringLiteral("r-9"), QStringLiteral("kari@example.no"));
    runTask(scoped->onPrintOrder(OrderPrintTypeENUM::giftcard, QStringLiteral("pr-gift-1")));
    EXPECT_EQ(ctx.pathsOf("POST").last(), ctx.tenantPath("/stores/store-1/receipts/r-9/print"))
        << "a gift card printed from a receipt goes through the receipt";

    // No address has been typed yet, so the one given to make is used.
    runTask(scoped->onSendReceipt(ReceiptCopyEmailKind::receipt, std::nullopt));
    EXPECT_EQ(ctx.pathsOf("POST").last(), ctx.tenantPath("/stores/store-device/receipts/r-9/email"));
    EXPECT_EQ(ctx.lastBody().value("email").toString(), "kari@example.no");
    runTask(scoped->onSendReceipt(ReceiptCopyEmailKind::giftcard, std::nullopt));
    EXPECT_EQ(ctx.pathsOf("POST").last(), ctx.tenantPath("/stores/store-device/orders/order-1/email"));
    EXPECT_EQ(ctx.lastBody().value("type").toString(), "GIFTCARD");
    EXPECT_TRUE(scoped->state().sendState.isComplete());

    // The address goes as typed; a refusal is the operation's error.
    scoped->onEmailChanged(QStringLiteral(" Ola@Example.no "));
    // The same route succeeded just above; this answer has to be scripted before the send to make
    // it fail.
    ctx.client->script("POST", ctx.tenantPath("/stores/store-device/orders/order-1/email"), 422,
                       R"({"code":"ErrInvalidEmail","message":"Not an e-mail address"})");
    runTask(scoped->onSendReceipt(ReceiptCopyEmailKind::giftcard, true));
    EXPECT_EQ(ctx.lastBody().value("email").toString(), " Ola@Example.no ");
    ASSERT_TRUE(scoped->state().sendState.isError());
    EXPECT_EQ(scoped->state().sendState.error, QStringLiteral("Not an e-mail address"));
    // The choice to update the customer is kept even though the send was refused.
    EXPECT_TRUE(scoped->state().updateCustomerAfterSend);
}

TEST_F(ReceiptCopyCubitTest, PdfCopiesAndCancelledDialogs)
{
    const QByteArray pdf("%PDF-1.4 order");
    // The order route wraps the PDF as base64 inside JSON, so the cubit has to decode it before
    // the bytes can match pdf.
    const QByteArray file =
        QStringLiteral(R"({"content":"%1","contentType":"application/pdf","filename":"Order 1001.pdf"})")
            .arg(QString::fromLatin1(pdf.toBase64()))
            .toUtf8();
    const QString orderPdf = ctx.tenantPath("/stores/store-device/orders/order-1/pdf");
    auto whole = make(receiptContextOrder());
    ctx.client->script("POST", orderPdf, 200, file);
    runTask(whole->onPrintOrderAsPdf());
    EXPECT_EQ(printer.bytes, pdf);
    // The job name is the backend's filename without its extension.
    EXPECT_EQ(printer.jobName, "Order 1001");
    EXPECT_TRUE(whole->state().printAsPdfState.isComplete());

    printer.answer = false;
    ctx.client->script("POST", orderPdf, 200, file);
    runTask(whole->onPrintOrderAsPdf());
    EXPECT_TRUE(whole->state().printAsPdfState.isIdle()) << "a cancelled print dialog is no failure";

    ctx.client->script("POST", orderPdf, 200, file);
    runTask(whole->onDownloadOrderAsPdf());
    EXPECT_EQ(saver.suggested, "Order 1001.pdf") << "the order PDF takes the backend's extension";
    EXPECT_EQ(saver.bytes, pdf);
    EXPECT_EQ(whole->state().downloadPdfState.result, QStringLiteral("Order 1001"));

    saver.answer.reset();
    ctx.client->script("POST", orderPdf, 200, file);
    runTask(whole->onDownloadOrderAsPdf());
    EXPECT_TRUE(whole->state().downloadPdfState.isIdle()) << "a cancelled save dialog is no failure";

    // Scoped: the receipt's bytes from the order's store, always saved as ".pdf".
    saver.answer = QStringLiteral("/home/kari/x.pdf");
    auto scoped = make(receiptContextOrder(), QStringLiteral("r-9"));
    const QString receiptPdf = ctx.tenantPath("/stores/store-1/receipts/r-9/pdf");
    // The receipt route answers with the raw PDF and no filename in the body, unlike the order
    // route's JSON, yet the suggested name is the same.
    ctx.client->script("POST", receiptPdf, RecordingClient::respond(200, "%PDF-1.4 receipt", "application/pdf"));
    runTask(scoped->onDownloadOrderAsPdf());
    EXPECT_EQ(saver.suggested, "Order 1001.pdf");
    EXPECT_EQ(saver.bytes, QByteArray("%PDF-1.4 receipt"));
    ctx.client->script("POST", orderPdf, 200, file);
    // The fake printer still answers false from the earlier cancel, so only the bytes are checked;
    // the two PDFs differ in their last word, which shows which route was used.
    runTask(scoped->onPrintOrderAsPdf(true));
    EXPECT_EQ(printer.bytes, pdf) << "ignoring the scope prints the whole order";

    ctx.client->script("POST", receiptPdf, 500, R"({"code":"ErrInternal","message":"down"})");
    runTask(scoped->onPrintOrderAsPdf());
    // An error rather than idle shows that the failed fetch is reported as such and not taken for
    // a cancelled dialog.
    ASSERT_TRUE(scoped->state().printAsPdfState.isError());
    EXPECT_FALSE(scoped->state().printAsPdfState.error->isEmpty());
}

TEST_F(ReceiptCopyCubitTest, TheUpdateCustomerQuestion)
{
    struct PromptCase {
        const char* typed;
        std::optional<QString> start;
        bool customer;
        bool asks;
    };
    // The question needs a customer and a typed address that differs from the starting one after
    // trimming and ignoring case: the second row differs only in spaces and capitals, so it does
    // not ask.
    const PromptCase cases[] = {
        {"kari@example.no", QStringLiteral("kari@example.no"), true, false},
        {"  KARI@example.NO ", QStringLiteral("kari@example.no"), true, false},
        {"ola@example.no", QStringLiteral("kari@example.no"), true, true},
        {"ola@example.no", std::nullopt, true, true},
        {"", std::nullopt, true, false},
        {"ola@example.no", QStringLiteral("kari@example.no"), false, false},
    };
    for (const auto& c : cases) {
        auto cubit = make(receiptContextOrder([&](api::Json& o) {
                              if (!c.customer)
                                  o["customerUid"] = "";
                          }),
                          {}, c.start);
        cubit->onEmailChanged(QString::fromUtf8(c.typed));
        EXPECT_EQ(cubit->state().shouldPromptUpdateCustomerEmail(), c.asks) << c.typed;
    }

    auto cubit = make(receiptContextOrder(), {}, QStringLiteral("kari@example.no"));
    cubit->onEmailChanged(QStringLiteral(" ola@example.no "));
    // Passing true sets updateCustomerAfterSend, and onUpdateCustomerEmail clears it again once
    // the update is done.
    runTask(cubit->onSendReceipt(ReceiptCopyEmailKind::receipt, true));
    EXPECT_TRUE(cubit->state().updateCustomerAfterSend);
    ctx.client->script("PUT", ctx.tenantPath("/customers/cust-1"), 200,
                       fixtureAnswer("customers", "customer_person.json"));
    runTask(cubit->onUpdateCustomerEmail());
    // Taking credit out first lets the next check compare the whole remaining body, so any other
    // customer field sent along would fail it. The address is trimmed here, although the send
    // passes it on as typed.
    QJsonObject updated = ctx.lastBody();
    EXPECT_TRUE(updated.take("credit").toObject().isEmpty()) << "the customer model's empty credit, no limit";
    EXPECT_EQ(updated, QJsonObject({{"email", "ola@example.no"}})) << "only the trimmed address";
    EXPECT_TRUE(cubit->state().updateCustomerState.isComplete());
    EXPECT_TRUE(cubit->state().sendState.isComplete()) << "the send's state passes through";
    EXPECT_FALSE(cubit->state().updateCustomerAfterSend);

    // Comparing the number of sent requests proves that no call of any kind was made, which a
    // check on the last body could not show.
    const qsizetype before = ctx.client->sent.size();
    cubit->onEmailChanged(QStringLiteral("   "));
    runTask(cubit->onUpdateCustomerEmail());
    EXPECT_EQ(ctx.client->sent.size(), before) << "a blank address updates nothing";
}

TEST_F(ReceiptCopyCubitTest, TypingResetsFinishedStates)
{
    auto cubit = make(receiptContextOrder());
    // The print finishes first so that there is a completed state for the send to reset.
    runTask(cubit->onPrintOrder(OrderPrintTypeENUM::receipt, QStringLiteral("pr-receipt-1")));
    runTask(cubit->onSendReceipt(ReceiptCopyEmailKind::receipt, std::nullopt));
    EXPECT_TRUE(cubit->state().sendState.isComplete());
    EXPECT_TRUE(cubit->state().printState.isIdle()) << "a new publication idles the other operations";
    cubit->onEmailChanged(QStringLiteral("o"));
    EXPECT_TRUE(cubit->state().sendState.isIdle());
    EXPECT_EQ(cubit->state().email, "o");
}

} // namespace
