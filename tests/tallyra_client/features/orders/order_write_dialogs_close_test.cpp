#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/customer_repository.h"
#include "features/orders/exchange_note/exchange_note_print_dialog.h"
#include "features/orders/invoice_payments/invoice_payments_dialogs.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "features/orders/receipt_details/receipt_details_dialog.h"
#include "features/orders/receipts/order_receipts_dialogs.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kWriteCloseTasksPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/tasks");
const QString kWriteCloseReceiptEmailPath = OrderReceiptContext::tenantPath("/stores/store-device/receipts/r-9/email");
const QString kWriteCloseOrderEmailPath = OrderReceiptContext::tenantPath("/stores/store-device/orders/order-1/email");
const QString kWriteCloseCustomerPath = OrderReceiptContext::tenantPath("/customers/cust-1");
const QString kWriteCloseOrderPrintPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/print");
const QString kWriteCloseReceiptPrintPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/print");
const QString kWriteClosePaymentsPath =
    OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/settlements/settlement-inv/payments");

class OrderWriteDialogsClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    GlobalDialog* dialogNamed(const QString& name) const { return window.findChild<GlobalDialog*>(name); }

public:
    OrderReceiptContext ctx;
    QWidget window;
    // The dialogs' ends, outliving the dialogs that TearDown closes.
    std::optional<ReceiptDetailsDialogResult> details;
    std::optional<SettlementPayment> payment;
};

QCoro::Task<void> keepWriteDialogEnd(QCoro::Task<std::optional<ReceiptDetailsDialogResult>> task,
                                     std::optional<ReceiptDetailsDialogResult>& out)
{
    out = co_await std::move(task);
}
QCoro::Task<void> keepWriteDialogEnd(QCoro::Task<std::optional<SettlementPayment>> task,
                                     std::optional<SettlementPayment>& out)
{
    out = co_await std::move(task);
}

// One dialog that writes: how it is opened and its write started (held open by the backend).
struct WriteDialogCase {
    const char* name;
    // The frame's object name.
    const char* dialog;
    QString method;
    QString path;
    // Opens the dialog and starts the write; false when it could not.
    std::function<bool(OrderWriteDialogsClose&, QWidget& window, OrderReceiptContext& ctx)> start;
    // The dialog closes itself when the write succeeds.
    bool closesOnSuccess;
};

// Each write dialog refuses Escape and its close button while its write runs, and closes again
// once the write has ended.
TEST_F(OrderWriteDialogsClose, EachRefusesToCloseWhileItsWriteRuns)
{
    const WriteDialogCase cases[] = {
        {"receipt details, retrying the receipt's tasks", "receiptDetailsDialog", QStringLiteral("POST"),
         kWriteCloseTasksPath,
         [](OrderWriteDialogsClose& t, QWidget& window, OrderReceiptContext& ctx) {
             ctx.client->script("GET", kWriteCloseTasksPath, 200, fixtureAnswer("payments", "receipt_tasks.json"));
             ctx.client->script("POST", kWriteCloseTasksPath, 200, R"({"items":[]})");
             ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1"), 200,
                                QByteArray::fromStdString(receiptContextJson().dump()));
             auto api = ctx.api();
             ReceiptDetailsDialogArgs args{
                 std::nullopt,
                 receiptContextOrder(),
                 receiptContextReceipt([](api::Json& r) { r["settlements"] = {receiptContextInvoice(100000, 25050)}; }),
                 false,
                 {ReceiptRepository(api), OrderRepository(api), EhfRepository(api)},
                 {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)},
                 PrinterRepository(api)};
             spawn(keepWriteDialogEnd(ReceiptDetailsView::open(&window, std::move(args)), t.details),
                   QStringLiteral("test"));
             if (!pumpUntil([&] {
                     auto* view = window.findChild<ReceiptDetailsView*>();
                     return view && view->tasksSection() && view->tasksSection()->retryButton();
                 }))
                 return false;
             pumpEvents(20);
             QTest::mouseClick(window.findChild<ReceiptDetailsView*>()->tasksSection()->retryButton(), Qt::LeftButton);
             return true;
         },
         false},
        {"a receipt's failed tasks, retrying them", "orderReceiptTasksDialog", QStringLiteral("POST"),
         kWriteCloseTasksPath,
         [](OrderWriteDialogsClose&, QWidget& window, OrderReceiptContext& ctx) {
             ctx.client->script("POST", kWriteCloseTasksPath, 200, R"({"items":[]})");
             ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1"), 200,
                                QByteArray::fromStdString(receiptContextJson().dump()));
             spawn(OrderReceiptTasksView::open(&window, receiptContextReceipt(), ReceiptRepository(ctx.api())),
                   QStringLiteral("test"));
             if (!pumpUntil([&] { return window.findChild<OrderReceiptTasksView*>() != nullptr; }))
                 return false;
             pumpEvents(20);
             QTest::mouseClick(window.findChild<OrderReceiptTasksView*>()->retryButton(), Qt::LeftButton);
             return true;
         },
         false},
        {"the receipts of an order, printing one", "orderReceiptsDialog", QStringLiteral("POST"),
         kWriteCloseReceiptPrintPath,
         [](OrderWriteDialogsClose&, QWidget& window, OrderReceiptContext& ctx) {
             api::Json page = {{"items", api::Json::array({receiptContextJson([](api::Json& r) {
                                    r["orderReceiptState"] = "COMPLETE";
                                    r["tasks"] = {{{"taskType", "FISCAL_SIGN_RECEIPT"}, {"status", "COMPLETE"}}};
                                })})},
                               {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 1}}}};
             ctx.client->script("POST", OrderReceiptContext::tenantPath("/receipts/search"), 200,
                                QByteArray::fromStdString(page.dump()));
             ctx.client->script("POST", kWriteCloseReceiptPrintPath, 200, "{}");
             spawn(OrderReceiptsView::open(&window, receiptContextOrder(), ReceiptRepository(ctx.api()),
                                           PrinterRepository(ctx.api())),
                   QStringLiteral("test"));
             if (!pumpUntil([&] {
                     auto* view = window.findChild<OrderReceiptsView*>();
                     return view && !view->rows().isEmpty();
                 }))
                 return false;
             pumpEvents(20);
             for (auto* a :
                  window.findChild<OrderReceiptsView*>()->rows().at(0)->findChildren<GlobalListItemActionWidget*>())
                 if (a->isPrimary())
                     QTest::mouseClick(a->button(), Qt::LeftButton);
             return true;
         },
         false},
        {"printing an exchange note for a line", "exchangeNotePrintDialog", QStringLiteral("POST"),
         kWriteCloseOrderPrintPath,
         [](OrderWriteDialogsClose&, QWidget& window, OrderReceiptContext& ctx) {
             ctx.client->script("POST", kWriteCloseOrderPrintPath, 200, "{}");
             auto api = ctx.api();
             ExchangeNotePrintDialogArgs args;
             args.order = receiptContextOrder();
             args.printerUid = QStringLiteral("pr-receipt-1");
             args.backend = ExchangeNotePrintBackend::of(OrderRepository(api), ReceiptRepository(api));
             args.tenantUid = kReceiptTenant;
             args.validDays = 14;
             spawn(ExchangeNotePrintDialog::open(&window, std::move(args)), QStringLiteral("test"));
             if (!pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("exchangeNotePrint")) != nullptr; }))
                 return false;
             pumpEvents(20);
             QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("exchangeNotePrint")), Qt::LeftButton);
             return true;
         },
         false},
        {"registering a payment on an invoice", "registerPaymentDialog", QStringLiteral("POST"),
         kWriteClosePaymentsPath,
         [](OrderWriteDialogsClose& t, QWidget& window, OrderReceiptContext& ctx) {
             ctx.client->script("POST", kWriteClosePaymentsPath, 200,
                                R"({"paymentUid":"pay-1","amount":150000,"paidAt":"2026-01-05T00:00:00.000Z",
                                    "externalReference":"","paymentSettlementUid":"settlement-inv",
                                    "orderReceiptUid":"","createdAt":"2026-01-05T10:00:00.000Z","createdBy":"Kari"})");
             const Settlement invoice = Settlement::fromTallyraCore(
                 api::SettlementResponseSchema::fromJson(receiptContextInvoice(200000, 50000)));
             spawn(keepWriteDialogEnd(
                       RegisterPaymentView::open(&window, receiptContextOrder(), invoice, OrderRepository(ctx.api())),
                       t.payment),
                   QStringLiteral("test"));
             if (!pumpUntil([&] { return window.findChild<RegisterPaymentView*>() != nullptr; }))
                 return false;
             pumpEvents(20);
             tap(Qt::Key_Return, Qt::ControlModifier);
             return true;
         },
         true},
        {"the copy dialog, sending the receipt by e-mail", "receiptCopyDialog", QStringLiteral("POST"),
         kWriteCloseReceiptEmailPath,
         [](OrderWriteDialogsClose&, QWidget& window, OrderReceiptContext& ctx) {
             auto api = ctx.api();
             OrderReceiptCopyDialogArgs args{std::nullopt,
                                             receiptContextOrder([](api::Json& o) { o["customerUid"] = ""; }),
                                             ReceiptCopyEmailKind::receipt,
                                             QStringLiteral("r-9"),
                                             {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)},
                                             PrinterRepository(api)};
             spawn(OrderReceiptCopyDialog::open(&window, std::move(args)), QStringLiteral("test"));
             if (!pumpUntil([&] { return window.findChild<OrderReceiptCopyDialog*>() != nullptr; }))
                 return false;
             pumpEvents(20);
             for (auto* tile : window.findChild<OrderReceiptCopyDialog*>()->tiles())
                 if (tile->objectName() == "receiptCopySendReceipt")
                     QTest::mouseClick(tile, Qt::LeftButton);
             if (!pumpUntil([&] { return window.findChild<OrderReceiptSendReceiptToEmailView*>() != nullptr; }))
                 return false;
             pumpEvents(20);
             window.findChild<OrderReceiptSendReceiptToEmailView*>()->emailField()->setText(QString());
             typeText(QStringLiteral("kari@example.no"));
             tap(Qt::Key_Return);
             return true;
         },
         false},
        {"sending the receipt by e-mail, then taking the address onto the customer", "receiptCopyEmailDialog",
         QStringLiteral("PUT"), kWriteCloseCustomerPath,
         [](OrderWriteDialogsClose&, QWidget& window, OrderReceiptContext& ctx) {
             ctx.client->script("PUT", kWriteCloseCustomerPath, 200,
                                fixtureAnswer("customers", "customer_person.json"));
             auto api = ctx.api();
             spawn(OrderReceiptSendReceiptToEmailView::openAsDialog(
                       &window, receiptContextOrder(), ReceiptCopyEmailKind::receipt, std::nullopt,
                       {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)}),
                   QStringLiteral("test"));
             if (!pumpUntil([&] { return window.findChild<OrderReceiptSendReceiptToEmailView*>() != nullptr; }))
                 return false;
             pumpEvents(20);
             window.findChild<OrderReceiptSendReceiptToEmailView*>()->emailField()->setText(QString());
             typeText(QStringLiteral("ola@example.no"));
             tap(Qt::Key_Return);
             // Yes to taking the new address onto the customer.
             if (!pumpUntil([&] { return window.findChild<QLabel*>(QStringLiteral("confirmDialogBody")) != nullptr; }))
                 return false;
             pumpEvents(20);
             tap(Qt::Key_Return, Qt::ControlModifier);
             return true;
         },
         false},
    };

    for (const WriteDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.client->sent.clear();
        ctx.client->hold(c.method, c.path);
        ASSERT_TRUE(c.start(*this, window, ctx));
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& s : ctx.client->sent)
                if (s.method == c.method && s.url.path() == c.path)
                    return true;
            return false;
        })) << "the write was sent";
        GlobalDialog* dialog = dialogNamed(QString::fromLatin1(c.dialog));
        ASSERT_NE(dialog, nullptr);

        tap(Qt::Key_Escape);
        pumpEvents(20);
        EXPECT_NE(dialogNamed(QString::fromLatin1(c.dialog)), nullptr) << "Escape closed it mid-write";
        if (auto* open = dialogNamed(QString::fromLatin1(c.dialog)); open && open->closeButton()) {
            QTest::mouseClick(open->closeButton(), Qt::LeftButton);
            pumpEvents(20);
        }
        EXPECT_NE(dialogNamed(QString::fromLatin1(c.dialog)), nullptr) << "its close button closed it mid-write";

        ctx.client->release(c.method, c.path);
        if (c.closesOnSuccess) {
            EXPECT_TRUE(pumpUntil([&] { return dialogNamed(QString::fromLatin1(c.dialog)) == nullptr; }));
        } else {
            pumpEvents(60);
            tap(Qt::Key_Escape);
            EXPECT_TRUE(pumpUntil([&] { return dialogNamed(QString::fromLatin1(c.dialog)) == nullptr; }))
                << "the dialog closes once the write has ended";
        }
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

} // namespace
