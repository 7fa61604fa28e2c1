/*
 * Runs the receipt details dialog against scripted backend answers and checks which actions it
 * offers, what a payment or a resent EHF invoice changes, and what result it closes with. A test
 * scripts the answers, installs a payment opener where it needs one, opens the dialog through the
 * fixture's openDetails and then clicks or presses Escape like a user. Requests and answers pass
 * through the shared context object, so a test can also check which paths were read. The dialog
 * runs as a coroutine, so its effects are awaited by pumping the event loop until a condition
 * holds. Scripts and openers must stand ready before the step that uses them.
 */
#include <gtest/gtest.h>

#include "features/orders/sections/order_customer_section.h"
#include "features/orders/sections/order_section_parts.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/customer/customer.h"
#include "data/models/device_info.h"
#include "data/models/tenant.h"
#include "data/repository/customer_repository.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/receipt_details/receipt_details_dialog.h"
#include "features/orders/sections/order_receipts_section.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "features/orders/widgets/order_widgets.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Holds the window, the scripted backend and the slot for the dialog's outcome. Members are
// destroyed in reverse order, so the window and its widgets go before the context whose
// repositories they use.
class ReceiptDetailsViewTest : public ::testing::Test {
protected:
    // The window is shown and made active before a dialog opens, since the tests check keyboard
    // focus and send Escape through the keyboard. The banner needs the window, so it is set up
    // after it.
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        TallyraUser admin;
        TenantUser tenantUser;
        tenantUser.tenantUserUid = QStringLiteral("user-1");
        tenantUser.displayName = QStringLiteral("Kari");
        // The signed-in user holds just the tenant admin permission, and is set here so that it is
        // in place when a test builds its dialog.
        tenantUser.permissions.tenant = {PermissionCode::tenantAdmin};
        admin.tenantUser = tenantUser;
        ctx.device.user().setUser(admin);
    }
    // Closes what a test left open, also after a failed ASSERT, and pumps so the closing can
    // finish while the banner and the members still exist.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // The opener set outlives the test object. An opener left behind would leak into the next
        // test, and the one that captures a local by reference would point at a dead variable.
        openerSet<FeatureDialogOpeners>().openInvoicePayment = {};
    }
    // Collects the outcome of one dialog. The coroutine run() writes through this object, so it
    // must stay at its address until the dialog has closed.
    struct Closed {
        bool done = false;
        std::optional<ReceiptDetailsDialogResult> result;
        QCoro::Task<void> run(QCoro::Task<std::optional<ReceiptDetailsDialogResult>> task)
        {
            // The result is stored before done is set, so a test that has waited for done can read
            // the result at once.
            result = co_await std::move(task);
            done = true;
        }
        // Last: it ends the task while the outcome is still there.
        std::optional<test::Started<>> running;
    };
    // Starts the dialog and returns its view while the dialog's own task goes on in closed. If the
    // view never appears the wait runs out and the result is nullptr, which is why callers assert
    // it first. Without a customer argument the dialog gets nullopt.
    ReceiptDetailsView* openDetails(ReceiptResponse receipt, bool readOnly, Closed& closed,
                                    std::optional<Customer> customer = std::nullopt)
    {
        // The repositories share the context's api, so their requests get the scripted answers and
        // show up in pathsOf.
        auto api = ctx.api();
        ReceiptDetailsDialogArgs args{std::move(customer),
                                      receiptContextOrder(),
                                      std::move(receipt),
                                      readOnly,
                                      {ReceiptRepository(api), OrderRepository(api), EhfRepository(api)},
                                      {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)},
                                      PrinterRepository(api)};
        // The task is kept in closed rather than awaited: open() answers when the dialog closes,
        // and waiting for that here would never return.
        closed.running.emplace(closed.run(ReceiptDetailsView::open(&window, std::move(args))));
        pumpUntil([&] { return window.findChild<ReceiptDetailsView*>() != nullptr; });
        // Lets the first reads and the layout settle before a test looks at buttons, focus or
        // sizes.
        pumpEvents(30);
        return window.findChild<ReceiptDetailsView*>();
    }
    // A receipt whose settlements are replaced by one invoice, so the view has exactly one set of
    // invoice actions. The tests rely on that when they take first().
    ReceiptResponse invoiceReceipt()
    {
        return receiptContextReceipt([](api::Json& r) {
            r["settlements"] = {receiptContextInvoice(100000, 25050)};
            r["note"] = "Levering bak";
        });
    }

    OrderReceiptContext ctx;
    // Parent of the dialogs and the banner, so findChild on it reaches the dialog's widgets
    // wherever they sit.
    QWidget window;
    // Outlives the dialog that TearDown closes.
    Closed closed;
    const QString tasksPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/tasks");
};

TEST_F(ReceiptDetailsViewTest, AnInvoiceReceiptOffersItsActions)
{
    ctx.client->script("GET", tasksPath, 200, fixtureAnswer("payments", "receipt_tasks.json"));
    bool paid = false;
    // Stands in for the payment dialog: it notes the call and answers true, meaning paid in full.
    // It captures the local above, which is valid until TearDown empties the opener.
    openerSet<FeatureDialogOpeners>().openInvoicePayment = [&paid](QWidget*, Order, Settlement) -> QCoro::Task<bool> {
        paid = true;
        co_return true;
    };
    auto* view = openDetails(invoiceReceipt(), false, closed);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->invoiceActions().size(), 1);
    OrderInvoiceActionsWidget* actions = view->invoiceActions().first();
    ASSERT_NE(actions->payButton(), nullptr);
    EXPECT_NE(actions->manualPaymentButton(), nullptr);
    EXPECT_NE(actions->paymentsButton(), nullptr);
    // The retry button comes with the scripted tasks. The read-only test uses the same answer and
    // expects none.
    EXPECT_NE(view->tasksSection()->retryButton(), nullptr);
    EXPECT_EQ(view->giftcardButton(), nullptr) << "no delivered gift card";
    EXPECT_TRUE(view->printButton()->hasFocus());
    // The receipt's one line, in the settled sections, without an actions column.
    auto* lines = view->findChild<GlobalOrderItemsSectionsWidget*>(QStringLiteral("receiptDetailsLines"));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->rows().size(), 1);
    screenshot(&window, "receipt_details_invoice");
    // The wrapped rows get the height they need at the width they have: the last row inside the box.
    auto* info = view->findChild<GlobalReceiptInfoSectionWidget*>(QStringLiteral("receiptInfoSection"));
    ASSERT_NE(info, nullptr);
    // A section whose labels wrap needs more height as it gets narrower, so the height is compared
    // with what the section asks for at its actual width, not with a fixed number.
    EXPECT_GE(info->height(), info->heightForWidth(info->width()));
    QWidget* last = info->row(QStringLiteral("externalId0"));
    ASSERT_NE(last, nullptr);
    // The bottom edge of the last row, in the section's coordinates, must stay at least 4 pixels
    // above the section's lower edge: in a section 200 high it may reach 196 at most.
    EXPECT_LE(last->mapTo(info, QPoint(0, last->height())).y(), info->height() - 4);

    // Paying answers with a banner and a re-read of the receipt.
    ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1"), 200,
                       QByteArray::fromStdString(receiptContextJson().dump()));
    QTest::mouseClick(view->invoiceActions().first()->payButton(), Qt::LeftButton);
    // The click only starts the payment coroutine, so both the opener's mark and the banner have
    // to be waited for.
    ASSERT_TRUE(pumpUntil([&] { return paid && GlobalBanner::current() != nullptr; }));
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Payment completed"));
    ASSERT_TRUE(pumpUntil([&] {
        return ctx.pathsOf("GET").contains(OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1"));
    }));
    // The path is listed as soon as the request is made. This pump lets its answer arrive before
    // Escape closes the dialog.
    pumpEvents(20);
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }));
    ASSERT_TRUE(closed.result.has_value());
    EXPECT_TRUE(closed.result->wasUpdated) << "the payment changed the receipt";
}

TEST_F(ReceiptDetailsViewTest, APaymentClosedBeforeTheInvoiceIsPaidReadsTheReceiptAgain)
{
    // Part of the invoice was paid and the payment closed before the rest: it answers false.
    ctx.client->script("GET", tasksPath, 200, fixtureAnswer("payments", "receipt_tasks.json"));
    openerSet<FeatureDialogOpeners>().openInvoicePayment = [](QWidget*, Order, Settlement) -> QCoro::Task<bool> {
        co_return false;
    };
    auto* view = openDetails(invoiceReceipt(), false, closed);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->invoiceActions().size(), 1);
    // Pins the count before the payment, so that the 2 awaited further down can only come from the
    // receipt read again.
    EXPECT_EQ(view->invoiceActions().first()->paymentsButton()->text(), QStringLiteral("Show payments (1)"));
    const QString receiptPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1");
    ctx.client->script("GET", receiptPath, 200, QByteArray::fromStdString(receiptContextJson([](api::Json& r) {
                                                                              api::Json invoice =
                                                                                  receiptContextInvoice(100000, 75050);
                                                                              // The payment count goes from 1 to 2 in the answer,
                                                                              // which turns the button's text into "Show payments
                                                                              // (2)".
                                                                              invoice["paymentCount"] = 2;
                                                                              r["settlements"] = {invoice};
                                                                          }).dump()));
    QTest::mouseClick(view->invoiceActions().first()->payButton(), Qt::LeftButton);
    // The receipt is read again, so the invoice shows what is paid on it now: no second charge of
    // what is already paid. No success banner: the invoice is not paid in full.
    ASSERT_TRUE(pumpUntil([&] { return ctx.pathsOf("GET").contains(receiptPath); }));
    // The actions are fetched anew on each poll, because showing the new receipt may replace their
    // widgets. The size check comes first, as first() must not be called on an empty list.
    ASSERT_TRUE(pumpUntil([&] {
        return view->invoiceActions().size() == 1
            && view->invoiceActions().first()->paymentsButton()->text() == QStringLiteral("Show payments (2)");
    }));
    // Checked after the new count is shown, so a banner raised along the way would already be
    // there.
    EXPECT_EQ(GlobalBanner::current(), nullptr);
    pumpEvents(40);
    screenshot(&window, "receipt_details_part_paid_read_again");
}

TEST_F(ReceiptDetailsViewTest, ReadOnlyShowsTheSameWithoutChanges)
{
    ctx.client->script("GET", tasksPath, 200, fixtureAnswer("payments", "receipt_tasks.json"));
    // The opener is installed as in the first test and the receipt is the same, so a missing pay
    // button here follows from readOnly.
    openerSet<FeatureDialogOpeners>().openInvoicePayment = [](QWidget*, Order, Settlement) -> QCoro::Task<bool> {
        co_return true;
    };
    auto* view = openDetails(invoiceReceipt(), true, closed);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->invoiceActions().size(), 1);
    OrderInvoiceActionsWidget* actions = view->invoiceActions().first();
    EXPECT_EQ(actions->payButton(), nullptr);
    EXPECT_EQ(actions->manualPaymentButton(), nullptr);
    EXPECT_NE(actions->paymentsButton(), nullptr) << "the list stays";
    EXPECT_EQ(view->tasksSection()->retryButton(), nullptr);
    EXPECT_NE(view->printButton(), nullptr);
    screenshot(&window, "receipt_details_read_only");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return closed.done; }));
    // Nothing was paid or retried, so the caller is told that it need not treat the receipt as
    // changed.
    EXPECT_FALSE(closed.result->wasUpdated);
}

TEST_F(ReceiptDetailsViewTest, TheEhfStatusShowsOnlyWithTheExtensionAndASentInvoiceReportsAChange)
{
    Customer ehfCustomer;
    ehfCustomer.customerUid = QStringLiteral("cust-1");
    // The customer takes EHF in both rounds, which leaves the tenant's extension as the one thing
    // that differs between them.
    ehfCustomer.ehf.enabled = true;
    const QString ehfPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/ehf");
    for (const bool extension : {false, true}) {
        DeviceInfo info = ctx.deviceInfo();
        // Removes the extension in both rounds first. The round without it then really lacks it,
        // and the round with it holds one entry instead of two.
        info.tenantInfo.extensions.removeIf(
            [](const TenantExtension& e) { return e.extensionCode == ExtensionCodeENUM::ehf; });
        if (extension)
            info.tenantInfo.extensions.append(
                TenantExtension{QStringLiteral("EHF"), true, ExtensionCodeENUM::ehf, QStringLiteral("ext-ehf")});
        ctx.setDevice(info);
        ctx.client->script("GET", tasksPath, 200, fixtureAnswer("payments", "receipt_tasks.json"));
        ctx.client->script("GET", ehfPath, 200, fixtureAnswer("payments", "ehf_invoice.json"));
        // A fresh outcome for each round: done stays true once set, so a reused object would end
        // the second round's wait at once.
        Closed run;
        auto* view = openDetails(invoiceReceipt(), false, run, ehfCustomer);
        ASSERT_NE(view, nullptr);
        // The status is read either way; only a tenant with the extension sees it.
        ASSERT_TRUE(pumpUntil([&] { return ctx.pathsOf("GET").contains(ehfPath); })) << extension;
        pumpEvents(30);
        ASSERT_EQ(view->invoiceActions().size(), 1);
        auto* section = view->invoiceActions().first()->findChild<EhfInvoiceSection*>();
        EXPECT_EQ(section != nullptr, extension);
        if (!extension) {
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return run.done; }));
            EXPECT_FALSE(run.result->wasUpdated);
            continue;
        }
        // Not ok: the red chip with the backend's message; resending it succeeds.
        ASSERT_TRUE(pumpUntil([&] {
            // An empty list gives nullptr here, so the poll just goes on while the actions are
            // being rebuilt.
            auto* s = view->invoiceActions().isEmpty()
                ? nullptr
                : view->invoiceActions().first()->findChild<EhfInvoiceSection*>();
            return s && s->findChild<QWidget*>(QStringLiteral("ehfInvoiceStatusMessage"));
        }));
        screenshot(&window, "receipt_details_ehf_error");
        // Reuses the failing answer and changes just the status, so the POST reply keeps the shape
        // of the GET reply.
        api::Json sent = api::Json::parse(fixtureAnswer("payments", "ehf_invoice.json").toStdString());
        sent["statusOk"] = true;
        sent["statusMessage"] = "";
        ctx.client->script("POST", ehfPath, 200, QByteArray::fromStdString(sent.dump()));
        auto* resend = view->invoiceActions().first()->findChild<GlobalButton*>(QStringLiteral("ehfInvoiceResend"));
        ASSERT_NE(resend, nullptr);
        QTest::mouseClick(resend, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] {
            // The banner may not exist yet on the first polls, so it is checked before its text is
            // read. The failure message does the same.
            return GlobalBanner::current() && GlobalBanner::current()->text() == QStringLiteral("EHF invoice was sent");
        })) << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string("no banner"));
        pumpEvents(20);
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return run.done; }));
        ASSERT_TRUE(run.result.has_value());
        EXPECT_TRUE(run.result->wasUpdated) << "the sent invoice changed the receipt";
    }
}

TEST_F(ReceiptDetailsViewTest, TheHeadersStateChipFollowsTheReceiptReadAgainAfterAPayment)
{
    ctx.client->script("GET", tasksPath, 200, fixtureAnswer("payments", "receipt_tasks.json"));
    openerSet<FeatureDialogOpeners>().openInvoicePayment = [](QWidget*, Order, Settlement) -> QCoro::Task<bool> {
        co_return true;
    };
    // Reads the chip's text, or an empty string when the header, the chip or its label is missing
    // or the chip is hidden. It asks isVisibleTo(header) because the headers built below are never
    // shown, and isVisible() would be false for them.
    const auto stateText = [](QWidget* header) {
        auto* chip = header ? header->findChild<QWidget*>(QStringLiteral("receiptDetailsState")) : nullptr;
        auto* text = chip ? chip->findChild<QLabel*>() : nullptr;
        return text && chip->isVisibleTo(header) ? text->text() : QString();
    };
    ReceiptResponse paying = invoiceReceipt();
    paying.settleState = ReceiptStateENUM::inProgress;
    ReceiptResponse paid = invoiceReceipt();
    paid.settleState = ReceiptStateENUM::complete;
    // The expected texts come from the header builder itself, so the test does not depend on their
    // wording. These headers have no parent, so the unique_ptrs own them.
    std::unique_ptr<QWidget> completeHeader(ReceiptDetailsView::buildHeader(paid));
    std::unique_ptr<QWidget> payingHeader(ReceiptDetailsView::buildHeader(paying));
    const QString completeText = stateText(completeHeader.get());
    // An empty expected text would match a header without a chip, and two equal texts would end
    // the later wait before anything changed. Both are ruled out first.
    ASSERT_FALSE(completeText.isEmpty());
    ASSERT_NE(stateText(payingHeader.get()), completeText);

    auto* view = openDetails(paying, false, closed);
    ASSERT_NE(view, nullptr);
    // The same header pointer is used after the payment, so the header has to be updated in place
    // and not replaced.
    QWidget* header = window.findChild<QWidget*>(QStringLiteral("receiptDetailsHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(stateText(header), stateText(payingHeader.get()));
    ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1"), 200,
                       QByteArray::fromStdString(receiptContextJson([](api::Json& r) {
                                                     r["settlements"] = {receiptContextInvoice(100000, 0)};
                                                     // Raw JSON gets the backend's spelling of the state,
                                                     // where the model above uses
                                                     // ReceiptStateENUM::complete.
                                                     r["settleState"] = "COMPLETE";
                                                 }).dump()));
    QTest::mouseClick(view->invoiceActions().first()->payButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return stateText(header) == completeText; })) << stateText(header).toStdString();
    // The old chip must be gone when the new one is in, not left beside it or hidden under it.
    EXPECT_EQ(header->findChildren<QWidget*>(QStringLiteral("receiptDetailsState")).size(), 1);
    screenshot(header, "receipt_details_paid_state");
}

// The customer section shows the receipt's own customer only for a complete receipt with an
// address; a receipt still being paid, or one without an address, shows the order's customer.
struct ReceiptCustomerCase {
    // Ends up in the test's name and in the screenshot's, so it must be unique and made of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    const char* settleState;
    // False blanks the text fields of the address but keeps its keys, so the address object is
    // still sent.
    bool receiptAddress;
    // The start of the name expected in the section.
    QString shown;
};

// Builds on the view fixture, so the cases share its window, openDetails and TearDown.
class ReceiptDetailsCustomerTest : public ReceiptDetailsViewTest,
                                   public ::testing::WithParamInterface<ReceiptCustomerCase> {};

TEST_P(ReceiptDetailsCustomerTest, IsTheReceiptsOnlyWhenItIsCompleteWithAnAddress)
{
    const ReceiptCustomerCase& c = GetParam();
    ReceiptResponse receipt = receiptContextReceipt([&](api::Json& r) {
        r["settleState"] = c.settleState;
        if (c.receiptAddress) {
            // A name unlike the order customer's, so the text shown tells which of the two was
            // used.
            r["address"]["firstname"] = "Per";
            r["address"]["lastname"] = "Hansen";
            r["address"]["displayName"] = "Per Hansen";
        } else {
            // The loop takes the values by reference and so edits the JSON in place. Values that
            // are not strings keep their content and type.
            for (auto& [key, value] : r["address"].items()) {
                if (value.is_string())
                    value = "";
            }
        }
    });
    ReceiptDetailsView* view = openDetails(receipt, true, closed);
    ASSERT_TRUE(view);
    auto* section = view->findChild<GlobalOrderCustomerSectionWidget*>(QStringLiteral("receiptDetailsCustomer"));
    ASSERT_TRUE(section && section->nameText());
    // Compares just the beginning, which leaves room for more text after the name.
    EXPECT_TRUE(section->nameText()->text().startsWith(c.shown)) << section->nameText()->text().toStdString();
    screenshot(&window, QStringLiteral("receipt_details_customer_") + QLatin1String(c.name));
}

// Each of the last two cases breaks one of the two conditions. The receipt in progress carries Per
// Hansen in its address and must still show Kari Nordmann.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptDetailsCustomerTest,
    ::testing::Values(ReceiptCustomerCase{"completeWithAddress", "COMPLETE", true, QStringLiteral("Per Hansen")},
                      ReceiptCustomerCase{"inProgress", "IN_PROGRESS", true, QStringLiteral("Kari Nordmann")},
                      ReceiptCustomerCase{"completeWithoutAddress", "COMPLETE", false,
                                          QStringLiteral("Kari Nordmann")}),
    [](const ::testing::TestParamInfo<ReceiptCustomerCase>& i) { return std::string(i.param.name); });

} // namespace
