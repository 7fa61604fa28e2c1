#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfDocument>

#include <nlohmann/json.hpp>

#include "core/files/download_file.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/orders/invoice_payments/invoice_payments_cubits.h"
#include "features/orders/receipt_copy/order_receipt_copy_cubit.h"
#include "features/orders/receipt_details/receipt_details_cubit.h"
#include "standin/areas/orders.h"
#include "standin/areas/receipt_copies.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Stands in for the save dialog: it keeps the suggested name and the bytes for the test to check
// and answers with a path at once, so nothing is written to disk.
struct CopiesSaveDialog : SaveFileDialog {
    QString suggested;
    QByteArray bytes;
    QCoro::Task<std::optional<QString>> saveFile(QString name, std::optional<QString>, QByteArray b) override
    {
        suggested = name;
        bytes = b;
        co_return QStringLiteral("/tmp/") + name;
    }
};

// Kari's PC at Kasse 1 of Storgata, Kari signed in, and an order of cust-demo-1 with one receipt.
class ReceiptCopiesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global root gets plain addresses of fixture members, so TearDown has to take them
        // out again before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        users.setUser(kari);
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        create.customerUid = QStringLiteral("cust-demo-1");
        order = runTask(repositories.orderRepository().createOrder(create, store, tenant));
        receiptUid = standin::order_figures::addReceipt(
            h.standin().store(), order.orderUid, api::ReceiptStateENUM::complete, QDateTime::currentDateTimeUtc());
    }
    void TearDown() override
    {
        // The dialog a test sets is a local of that test body, so the global pointer to it is
        // dropped here for the next test.
        setSaveFileDialog(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Bundles the three repositories the copy cubit takes, so that each test can build a fresh
    // cubit from the same holder.
    OrderReceiptCopyRepositories copies()
    {
        return {repositories.orderRepository(), repositories.receiptRepository(), repositories.customerRepository()};
    }
    ReceiptResponse readReceipt()
    {
        return runTask(repositories.receiptRepository().getReceipt(receiptUid, store, tenant));
    }
    // The receipt's settlement becomes an invoice of 1 000,00 on the order and the receipt.
    void makeInvoice()
    {
        // Both rows are edited as copies and put back, because the change has to reach the store
        // that the API answers from. The order's settlements are then copied onto the receipt,
        // which keeps the two in step. With no settlement on the order the loop would change
        // nothing and the receipt would end up without an invoice.
        standin::StandinStore& st = h.standin().store();
        auto& orders = st.table(standin::order_figures::kOrders);
        api::Json row = *orders.find(order.orderUid);
        for (api::Json& s : row["settlements"]) {
            s["settlementCode"] = "INVOICE";
            s["amount"] = 100000;
        }
        orders.put(order.orderUid, row);
        auto& receipts = st.table(standin::order_figures::kOrderReceipts);
        api::Json receipt = *receipts.find(receiptUid);
        receipt["settlements"] = row["settlements"];
        receipts.put(receiptUid, receipt);
    }

    // The notifier and the user manager are declared before the harness, so they are destroyed
    // after it and after the repositories.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    const QString tenant = QStringLiteral("tenant-demo");
    const QString store = QStringLiteral("store-demo-1");
    Order order;
    QString receiptUid;
};

} // namespace

TEST_F(ReceiptCopiesEndToEnd, AReceiptIsEmailedAndRecorded)
{
    // With a receipt uid the cubit works on that receipt; the PDF test below passes none to get
    // the whole order.
    auto cubit = OrderReceiptCopyCubit::create(order, receiptUid, std::nullopt, copies());
    cubit->onEmailChanged(QStringLiteral("ingrid@epost.example"));
    runTask(cubit->onSendReceipt(ReceiptCopyEmailKind::receipt, false));
    ASSERT_TRUE(cubit->state().sendState.isComplete()) << cubit->state().sendState.error.value_or("").toStdString();
    const auto& sent = h.standin().store().table(standin::receipt_copies::kReceiptEmails).rows();
    // One row proves that the mail went out once. A row is a pair of key and JSON, so the stored
    // mail is in second.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.value("receiptUid", ""), receiptUid.toStdString());
    EXPECT_EQ(sent[0].second.value("email", ""), "ingrid@epost.example");

    // The gift card goes through the order.
    runTask(cubit->onSendReceipt(ReceiptCopyEmailKind::giftcard, false));
    EXPECT_TRUE(cubit->state().sendState.isComplete()) << cubit->state().sendState.error.value_or("").toStdString();
    // This mail is recorded in the order's own table, not among the receipt mails checked above.
    EXPECT_EQ(h.standin().store().table(QStringLiteral("orderEmails")).size(), 1);
}

TEST_F(ReceiptCopiesEndToEnd, TheOrderPdfIsSavedAndOpens)
{
    CopiesSaveDialog dialog;
    setSaveFileDialog(&dialog);
    auto cubit = OrderReceiptCopyCubit::create(order, std::nullopt, std::nullopt, copies());
    runTask(cubit->onDownloadOrderAsPdf());
    ASSERT_TRUE(cubit->state().downloadPdfState.isComplete())
        << cubit->state().downloadPdfState.error.value_or("").toStdString();
    EXPECT_EQ(dialog.suggested, QStringLiteral("Order %1.pdf").arg(order.orderNumber));
    // The buffer reads the saved bytes in place and is declared before the document, so it
    // outlives the document that loads from it.
    QBuffer buffer(&dialog.bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Ready means that the bytes were parsed as a PDF, which says more than a look at the header;
    // the page count has no meaning before that.
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(document.pageCount(), 1);

    // The receipt's own PDF, scoped.
    auto scoped = OrderReceiptCopyCubit::create(order, receiptUid, std::nullopt, copies());
    // The dialog set above is still in place, so a save from this cubit replaces the order's
    // bytes.
    runTask(scoped->onDownloadOrderAsPdf());
    ASSERT_TRUE(scoped->state().downloadPdfState.isComplete())
        << scoped->state().downloadPdfState.error.value_or("").toStdString();
    EXPECT_TRUE(dialog.bytes.startsWith("%PDF"));
}

TEST_F(ReceiptCopiesEndToEnd, ARegisteredPaymentShowsInTheReReadReceipt)
{
    makeInvoice();
    // Read after makeInvoice, since a receipt read earlier would still carry the old settlement.
    const ReceiptResponse receipt = readReceipt();
    ASSERT_EQ(receipt.settlements.size(), 1);
    const Settlement invoice = receipt.settlements.first();
    EXPECT_EQ(invoice.balanceAmount(), 100000);

    auto registering = RegisterPaymentCubit::create(order, repositories.orderRepository(), invoice);
    // The amount starts out as the whole balance of the invoice, before anything is typed.
    EXPECT_EQ(registering->state().amount, 100000);
    // The typed text has a decimal comma: 250,50 becomes 25050.
    registering->onAmountChanged(RegisterPaymentCubit::amountOf(QStringLiteral("250,50")));
    registering->onExternalReferenceChanged(QStringLiteral("KID 4711"));
    runTask(registering->onSubmitted());
    ASSERT_TRUE(registering->state().registerPaymentState.isComplete())
        << registering->state().registerPaymentState.error.value_or("").toStdString();
    EXPECT_EQ(registering->state().registerPaymentState.result->amount, 25050);

    // The cubit is given the receipt as read before the payment, so the paid amount checked below
    // has to come from the reload.
    auto details = ReceiptDetailsCubit::create(
        std::nullopt, order, receipt,
        {repositories.receiptRepository(), repositories.orderRepository(), repositories.ehfRepository()});
    runTask(details->onReceiptChanged());
    ASSERT_TRUE(details->state().reloadReceiptState.isComplete());
    const Settlement reread = details->state().receipt.settlements.first();
    EXPECT_EQ(reread.paymentAmount, 25050);
    // 100000 less 25050 leaves 74950 to pay.
    EXPECT_EQ(reread.balanceAmount(), 100000 - 25050);
    EXPECT_TRUE(details->state().wasUpdated);

    // The invoice passed in also dates from before the payment, so the listed payment is one that
    // onInit fetched.
    auto listed = PaymentsListCubit::create(order, repositories.orderRepository(), invoice);
    runTask(listed->onInit());
    ASSERT_TRUE(listed->state().payments.isComplete());
    ASSERT_EQ(listed->state().payments.data->size(), 1);
    EXPECT_EQ(listed->state().payments.data->first().externalReference, QStringLiteral("KID 4711"));
    details->close();
}

// The stand-in books the payment and loses the answer: the invoice's payments read back show it,
// so the registration completes with it and nothing is booked twice.
TEST_F(ReceiptCopiesEndToEnd, APaymentWhoseAnswerIsLostIsReadBackNotBookedTwice)
{
    makeInvoice();
    const Settlement invoice = readReceipt().settlements.first();
    // The fault is set after the invoice has been read and before the payment is submitted, so it
    // meets the registration itself.
    h.standin().faultRoute(QStringLiteral("addPaymentForSettlement"), {standin::RouteFault::Kind::Lost});
    auto registering = RegisterPaymentCubit::create(order, repositories.orderRepository(), invoice);
    registering->onAmountChanged(RegisterPaymentCubit::amountOf(QStringLiteral("400")));
    runTask(registering->onSubmitted());
    const RegisterPaymentState& s = registering->state();
    ASSERT_TRUE(s.registerPaymentState.isComplete()) << s.registerPaymentState.error.value_or("").toStdString();
    // Text without decimals counts as whole units: 400 becomes 40000.
    EXPECT_EQ(s.registerPaymentState.result->amount, 40000);
    // The payment was found again, so no earlier try is left with an open outcome.
    EXPECT_FALSE(s.earlierTryMayLand);

    standin::StandinStore& st = h.standin().store();
    int booked = 0;
    // Payments are counted in the store and not through the cubit, and just for this order, so
    // payments of other orders would not disturb the count.
    for (const auto& [uid, row] : st.table(standin::receipt_copies::kSettlementPayments).rows())
        if (row.value("orderUid", std::string()) == order.orderUid.toStdString())
            ++booked;
    EXPECT_EQ(booked, 1) << "one payment in the books";
    const Settlement reread = readReceipt().settlements.first();
    EXPECT_EQ(reread.paymentAmount, 40000);
    registering->close();
}
