/*
 * Works the register dialog and the payments list as real widgets in a shown window, through key
 * presses, clicks and scripted answers. A test starts a dialog's coroutine, pumps the event loop
 * until the view turns up, acts on it, and then checks the requests sent, the texts shown and what
 * the coroutine returned. Answers are scripted before the key press that sends the request. The
 * key router, the dialog host and the banner are shared beyond a single view, so the fixture sets
 * them up and clears them around each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/repository/customer_repository.h"
#include "features/orders/invoice_payments/invoice_payments_dialogs.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Sums are in minor units: (200000, 50000) is 2 000,00 with 500,00 paid, which leaves the 1 500,00
// that several tests look for.
Settlement paymentsViewsInvoice(qint64 amount, qint64 paid)
{
    return Settlement::fromTallyraCore(api::SettlementResponseSchema::fromJson(receiptContextInvoice(amount, paid)));
}

// The answer to the keyboard test's registration; its amount is the 1250,50 typed there, in minor
// units.
const QByteArray kPaymentsViewsAnswer = R"({"paymentUid":"pay-1","amount":125050,
    "paidAt":"2026-01-05T00:00:00.000Z","externalReference":"","paymentSettlementUid":"settlement-inv",
    "orderReceiptUid":"","createdAt":"2026-01-05T10:00:00.000Z","createdBy":"Kari"})";

class InvoicePaymentsViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // typeText and tap name no target widget, so the window has to be active for the keys to
        // reach the field that has focus.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs close while ctx, window and out are still alive, since members go only after
        // TearDown. The pumping gives the closed dialogs' coroutines a chance to finish before the
        // banner is reset.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Keeps the outcome of one opened dialog. Two fields are needed because an empty payment has
    // two meanings: with done false the dialog is still open, with done true it closed without
    // registering anything.
    struct Registered {
        bool done = false;
        std::optional<SettlementPayment> payment;
        // The task is taken by value so that it lives in this coroutine's own frame across the
        // wait. The coroutine writes through this, so the object must stay where it is while the
        // task runs.
        QCoro::Task<void> run(QCoro::Task<std::optional<SettlementPayment>> task)
        {
            payment = co_await std::move(task);
            done = true;
        }
        // Last: it ends the task while the outcome is still there.
        std::optional<test::Started<>> running;
    };
    // Starts the dialog and returns its view, or null if it never appeared, which a test can
    // assert on. The outcome lands in out later, once the dialog closes.
    RegisterPaymentView* openRegister(const Settlement& invoice, Registered& out)
    {
        out.running.emplace(
            out.run(RegisterPaymentView::open(&window, receiptContextOrder(), invoice, OrderRepository(ctx.api()))));
        pumpUntil([&] { return window.findChild<RegisterPaymentView*>() != nullptr; });
        // Lets the new dialog settle, focus included, before a test sends it keys.
        pumpEvents(20);
        return window.findChild<RegisterPaymentView*>();
    }

    // Declared before window and out, so it is destroyed after both, and whatever they still hold
    // can reach the scripted client to the end.
    OrderReceiptContext ctx;
    QWidget window;
    // Outlives the dialog that TearDown closes.
    Registered out;
    const QString paymentsPath =
        OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/settlements/settlement-inv/payments");
};

TEST_F(InvoicePaymentsViewsTest, RegisteringAPaymentWithTheKeyboard)
{
    auto* view = openRegister(paymentsViewsInvoice(200000, 50000), out);
    ASSERT_NE(view, nullptr);
    // 200000 - 50000 = 150000 is filled in as the amount. The field leaves out zero decimals,
    // while the label below shows them as 1 500,00.
    EXPECT_EQ(view->amountField()->text(), tallyra::test::shownAmounts("1 500"));
    auto* outstanding = view->findChild<QLabel*>("registerPaymentOutstanding");
    EXPECT_EQ(outstanding->text(), tallyra::test::shownAmounts("1 500,00"));
    // Drawn in the error colour: some pixel of the text is clearly red.
    const QImage drawn = outstanding->grab().toImage();
    // The limits are loose because smoothed text edges blend with the background; one pixel with
    // strong red and little green and blue is enough, and both loops stop there.
    bool red = false;
    for (int y = 0; y < drawn.height() && !red; ++y)
        for (int x = 0; x < drawn.width() && !red; ++x) {
            const QColor c = drawn.pixelColor(x, y);
            red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_TRUE(red) << "the outstanding amount is red";
    // The four keys are drawn alike: the darkest pixel of each has one colour.
    const auto keyInk = [view](const QString& text) {
        // Darkness is the sum of the three channels, from 765 for white down to 0 for black.
        // Smoothed edges are lighter than the strokes, so on a light background the lowest sum is
        // the ink itself.
        for (QLabel* l : view->findChildren<QLabel*>())
            if (l->text() == text) {
                const QImage image = l->grab().toImage();
                QColor ink = Qt::white;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        if (c.red() + c.green() + c.blue() < ink.red() + ink.green() + ink.blue())
                            ink = c;
                    }
                return ink.name();
            }
        return QStringLiteral("missing");
    };
    // Three comparisons tie all four keys together: Order equals Invoice amount, Outstanding
    // equals Paid in, and Order equals Paid in.
    EXPECT_EQ(keyInk(QStringLiteral("Order")), keyInk(QStringLiteral("Invoice amount")));
    EXPECT_EQ(keyInk(QStringLiteral("Outstanding")), keyInk(QStringLiteral("Paid in")));
    EXPECT_EQ(keyInk(QStringLiteral("Order")), keyInk(QStringLiteral("Paid in")));
    EXPECT_TRUE(view->paidField()->valueText() == "05.01.2026") << view->paidField()->valueText().toStdString();
    screenshot(&window, "register_payment_open");

    // Only the filled-in text is cleared here. The typing that follows goes to whatever has focus,
    // so the 125050 checked below also shows that the dialog opens with focus in the amount field.
    view->amountField()->field()->setText(QString());
    typeText(QStringLiteral("1250,50"));
    ctx.client->script("POST", paymentsPath, 200, kPaymentsViewsAnswer);
    tap(Qt::Key_Return, Qt::ControlModifier);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return out.done; }));
    EXPECT_EQ(ctx.pathsOf("POST").size(), 1) << "a second submit registers nothing";
    EXPECT_EQ(ctx.lastBody().value("amount").toInt(), 125050);
    ASSERT_TRUE(out.payment.has_value());
    // A hold that was taken for the request and not given back would leave the count above zero.
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
}

// 200000 - 200000 leaves nothing to pay, so the amount starts at zero. The shortcut is tried as
// well as the button, because it is a second way to submit and has to respect the same condition.
// Typing 100 then makes the button usable, even though the invoice is already paid in full.
TEST_F(InvoicePaymentsViewsTest, APaidInvoiceStartsAtZeroWithRegisterDisabled)
{
    auto* view = openRegister(paymentsViewsInvoice(200000, 200000), out);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->registerButton()->isEnabled());
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_TRUE(ctx.pathsOf("POST").isEmpty());
    typeText(QStringLiteral("100"));
    pumpEvents(10);
    EXPECT_TRUE(view->registerButton()->isEnabled());
    screenshot(&window, "register_payment_paid_in_full");
}

TEST_F(InvoicePaymentsViewsTest, ASubmitWithoutAValidAmountSaysWhyAndSendsNothing)
{
    auto* view = openRegister(paymentsViewsInvoice(200000, 50000), out);
    ASSERT_NE(view, nullptr);
    GlobalTextFieldWidget* field = view->amountField()->field();
    const QString currency = DeviceManager::instance().deviceInfo().currencyCode();
    ASSERT_FALSE(currency.isEmpty());
    EXPECT_FALSE(field->options().label.contains(currency)) << "the caption is the amount alone";
    // The code may sit in any label inside the field, so all are searched. isVisibleTo asks
    // whether the label would show if the field did, which leaves out a label that exists but is
    // hidden.
    bool suffixShown = false;
    for (QLabel* l : field->findChildren<QLabel*>())
        suffixShown = suffixShown || (l->text() == currency && l->isVisibleTo(field));
    EXPECT_TRUE(suffixShown) << "the currency code follows the typed amount";

    EXPECT_EQ(field->shownError(), QString()) << "no error before a submit";
    // The two inputs are refused for different reasons: an empty field gets the fixed text for a
    // required field, and zero gets some other check's text, of which only the presence is tested.
    const struct {
        const char* typed;
        bool required;
    } cases[] = {{"", true}, {"0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* line = field->lineEdit();
        // Focus is set again on each pass, because typeText types wherever focus is. Select all
        // and Backspace then clear the old value, first the filled-in 1 500, by key events as a
        // user would.
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Backspace);
        typeText(QString::fromLatin1(c.typed));
        pumpEvents(10);
        tap(Qt::Key_Return, Qt::ControlModifier);
        pumpEvents(20);
        if (c.required) {
            EXPECT_EQ(field->shownError(), QStringLiteral("The field is required."));
        } else {
            EXPECT_FALSE(field->shownError().isEmpty()) << "zero is refused with a reason";
        }
        EXPECT_TRUE(ctx.pathsOf("POST").isEmpty());
        // A refused submit must leave the dialog open, so its coroutine has not returned.
        EXPECT_FALSE(out.done);
    }
    screenshot(&window, "register_payment_zero_refused");
}

TEST_F(InvoicePaymentsViewsTest, AFailedRegistrationKeepsTheDialog)
{
    auto* view = openRegister(paymentsViewsInvoice(200000, 0), out);
    ctx.client->script("POST", paymentsPath, 422, R"({"code":"ErrAmount","message":"The amount is too high"})");
    // Submits by a direct call instead of the shortcut. After the refusal the dialog stays open, a
    // banner is up and the loading hold is released, so the user can correct the amount.
    view->submit();
    pumpEvents(20);
    EXPECT_FALSE(out.done);
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
    screenshot(&window, "register_payment_failed");
}

// What the invoice's payments read back after the answer to a registration was lost: a payment
// of 500,00 before, and the registered one when it was booked.
const QByteArray kPaymentsViewsBefore = R"({"items":[
    {"paymentUid":"pay-0","amount":50000,"paidAt":"2026-01-02T00:00:00.000Z","externalReference":"",
     "paymentSettlementUid":"settlement-inv","orderReceiptUid":"","createdAt":"2026-01-02T09:00:00.000Z",
     "createdBy":"Ola Nordmann"}]})";
// pay-booked carries what the dialog sends when nothing is edited: 200000 - 50000 = 150000, paid
// on 2026-01-05. pay-0 is the earlier 50000 and must not be taken for the new payment.
const QByteArray kPaymentsViewsBooked = R"({"items":[
    {"paymentUid":"pay-0","amount":50000,"paidAt":"2026-01-02T00:00:00.000Z","externalReference":"",
     "paymentSettlementUid":"settlement-inv","orderReceiptUid":"","createdAt":"2026-01-02T09:00:00.000Z",
     "createdBy":"Ola Nordmann"},
    {"paymentUid":"pay-booked","amount":150000,"paidAt":"2026-01-05T00:00:00.000Z","externalReference":"",
     "paymentSettlementUid":"settlement-inv","orderReceiptUid":"","createdAt":"2026-01-05T10:00:00.000Z",
     "createdBy":"Kari"}]})";
// Has a uid of its own, so the outcome tells a payment from the second POST apart from one found
// by reading back.
const QByteArray kPaymentsViewsSecondAnswer = R"({"paymentUid":"pay-again","amount":150000,
    "paidAt":"2026-01-05T00:00:00.000Z","externalReference":"","paymentSettlementUid":"settlement-inv",
    "orderReceiptUid":"","createdAt":"2026-01-05T10:05:00.000Z","createdBy":"Kari"})";

// A registration whose answer is lost is read back from the invoice's payments: found, the dialog
// closes with it; not found, it says the payment may still land and a second try goes out only on
// the user's yes. A refusal in the backend's words books nothing and may be sent again at once.
TEST_F(InvoicePaymentsViewsTest, ALostAnswerIsReadBackAndNotSentAgainWithoutAYes)
{
    const struct {
        const char* name;
        // The POST's failure: a lost answer, or a refusal with this status.
        int refusedStatus;
        // The read-back's answer; status 0: no read-back expected.
        int readStatus;
        // The body that goes with readStatus; left empty where no read-back is expected.
        QByteArray read;
        // The uid of the payment the dialog closes with after the first submit, or null when it
        // has to stay open.
        const char* closedWith;
        // True where the payment's fate is unknown after the first submit, so that a second one
        // must raise the question first.
        bool asksBeforeSendingAgain;
    } cases[] = {
        {"the payment was booked", 0, 200, kPaymentsViewsBooked, "pay-booked", false},
        {"the payment is not on the invoice", 0, 200, kPaymentsViewsBefore, nullptr, true},
        {"the read-back fails too", 0, 503, R"({"code":"ErrInternal","message":"Down"})", nullptr, true},
        {"the backend refused it", 422, 0, {}, nullptr, false},
    };
    const QString mayLand = AppLocalizations::current().registerPaymentAnswerLostMayStillLand();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The client is shared by all cases, so its record is emptied to let the request counts
        // below start from zero.
        ctx.client->sent.clear();
        // Without a fresh outcome, done would still be true from the case before and the waits
        // below would end at once. The reset comes before the dialog opens, as the new task writes
        // into this object.
        out = Registered{};
        Registered& registered = out;
        RegisterPaymentView* view = openRegister(paymentsViewsInvoice(200000, 50000), registered);
        ASSERT_NE(view, nullptr);
        if (c.refusedStatus)
            ctx.client->script("POST", paymentsPath, c.refusedStatus,
                               R"({"code":"ErrAmount","message":"The amount is too high"})");
        else
            ctx.client->scriptFailure("POST", paymentsPath,
                                      std::make_exception_ptr(std::runtime_error("connection reset")));
        // The read-back follows the lost answer within the same submit, so its answer has to be
        // ready before the key press.
        if (c.readStatus)
            ctx.client->script("GET", paymentsPath, c.readStatus, c.read);
        tap(Qt::Key_Return, Qt::ControlModifier);
        // The view is looked up again on every round, because a dialog that closes takes its view
        // with it and the earlier pointer would dangle. The wait ends when the view is gone or its
        // button has stopped working, which covers both outcomes.
        ASSERT_TRUE(pumpUntil([&] {
            auto* v = window.findChild<RegisterPaymentView*>();
            return !v || !v->registerButton()->isWorking();
        }));
        pumpEvents(20);
        EXPECT_EQ(ctx.pathsOf("GET").size(), c.readStatus ? 1 : 0) << "read back only after a lost answer";
        EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
        // Booked after all: the dialog closes with the payment it read back, the banner names 1
        // 500,00 (150000 in minor units), and the single POST shows that nothing was sent twice.
        if (c.closedWith) {
            ASSERT_TRUE(pumpUntil([&] { return registered.done; }));
            ASSERT_TRUE(registered.payment.has_value());
            EXPECT_EQ(registered.payment->paymentUid, QString::fromLatin1(c.closedWith));
            ASSERT_NE(GlobalBanner::current(), nullptr);
            EXPECT_TRUE(GlobalBanner::current()->text().contains(tallyra::test::shownAmounts("1 500,00")))
                << GlobalBanner::current()->text().toStdString();
            EXPECT_EQ(ctx.pathsOf("POST").size(), 1);
            continue;
        }
        EXPECT_FALSE(registered.done);
        ASSERT_NE(GlobalBanner::current(), nullptr);
        if (c.asksBeforeSendingAgain)
            EXPECT_EQ(GlobalBanner::current()->text(), mayLand);
        else
            EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("The amount is too high"));
        if (c.refusedStatus == 0 && c.asksBeforeSendingAgain)
            screenshot(&window, "register_payment_answer_lost");

        // Scripted for both kinds of case. After a refusal the next press uses it directly; after
        // a lost answer it has to lie unused until the question gets its yes.
        ctx.client->script("POST", paymentsPath, 200, kPaymentsViewsSecondAnswer);
        tap(Qt::Key_Return, Qt::ControlModifier);
        pumpEvents(30);
        auto* question = window.findChild<QLabel*>(QStringLiteral("confirmDialogBody"));
        // A refusal leaves no doubt about whether the payment was booked, so the second submit
        // goes out unasked: the refused POST plus this one make 2.
        if (!c.asksBeforeSendingAgain) {
            EXPECT_EQ(question, nullptr);
            ASSERT_TRUE(pumpUntil([&] { return registered.done; }));
            EXPECT_EQ(ctx.pathsOf("POST").size(), 2);
            continue;
        }
        ASSERT_NE(question, nullptr) << "a second try is asked for";
        EXPECT_EQ(question->text(), AppLocalizations::current().registerPaymentAgainAfterLostAnswer());
        EXPECT_EQ(ctx.pathsOf("POST").size(), 1) << "nothing goes out before the answer";
        screenshot(&window, "register_payment_send_again_question");
        // Escape is the no. It closes only the question; the register dialog stays open
        // underneath.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return !window.findChild<QLabel*>(QStringLiteral("confirmDialogBody")); }));
        pumpEvents(20);
        EXPECT_EQ(ctx.pathsOf("POST").size(), 1) << "a no sends nothing";
        EXPECT_FALSE(registered.done);

        // Submitting again raises the question anew, so a no does not settle the doubt about the
        // first attempt.
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return window.findChild<QLabel*>(QStringLiteral("confirmDialogBody")); }));
        pumpEvents(20);
        // The same shortcut now answers the question on top and does not submit the form below it.
        // The count of 2 that follows is the lost POST plus the confirmed one.
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return registered.done; }));
        EXPECT_EQ(ctx.pathsOf("POST").size(), 2) << "the yes sends it once more";
        ASSERT_TRUE(registered.payment.has_value());
        // The outcome comes from the second POST's answer, not from a read-back.
        EXPECT_EQ(registered.payment->paymentUid, QStringLiteral("pay-again"));
    }
}

TEST_F(InvoicePaymentsViewsTest, ThePaymentsList)
{
    ctx.client->script("GET", paymentsPath, 200, R"({"items":[
        {"paymentUid":"pay-2","amount":125050,"paidAt":"2026-01-04T00:00:00.000Z","externalReference":"KID 4711",
         "paymentSettlementUid":"settlement-inv","orderReceiptUid":"r-2","createdAt":"2026-01-04T09:00:00.000Z",
         "createdBy":"Ola Nordmann"},
        {"paymentUid":"pay-1","amount":20000,"paidAt":"2026-01-03T00:00:00.000Z","externalReference":"",
         "paymentSettlementUid":"settlement-inv","orderReceiptUid":"","createdAt":"2026-01-03T09:00:00.000Z",
         "createdBy":"Kari"}]})");
    // Taken before the list opens, so that any top-level widget found later and not in here must
    // have been made by the list.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    auto api = ctx.api();
    // The paid sum matches the two scripted payments: 125050 + 20000 = 145050. The task is spawned
    // and not awaited, since the list stays open while the test looks at it.
    spawn(PaymentsListView::open(&window, receiptContextOrder(), paymentsViewsInvoice(200000, 145050),
                                 {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)},
                                 PrinterRepository(api)),
          QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] {
        auto* v = window.findChild<PaymentsListView*>();
        return v && v->rows().size() == 2;
    }));
    auto* view = window.findChild<PaymentsListView*>();
    // The first payment names the receipt r-2 and gets a print button. The second has an empty
    // receipt uid, and its row must not offer one.
    EXPECT_NE(view->rows().at(0)->findChild<QWidget*>("paymentsPrint"), nullptr);
    EXPECT_EQ(view->rows().at(1)->findChild<QWidget*>("paymentsPrint"), nullptr) << "no receipt, no print";
    // Every widget the list made sits in it: none is left over on its own, never freed.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_TRUE(windowsBefore.contains(w)) << "a " << w->metaObject()->className() << " outside any window";
    pumpEvents(20);
    screenshot(&window, "invoice_payments_list");
    // The click is on the print button of the row with a receipt, and has to open the receipt copy
    // dialog inside the same window.
    QTest::mouseClick(view->rows().at(0)->findChild<QWidget*>("paymentsPrint"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<QWidget*>("receiptCopyDialog") != nullptr; }));
}

// Both times lie just before midnight UTC, so the zone decides the day. Registered at 23:40 UTC on
// 17 December reads 00:40 on the 18th in Oslo (one hour ahead), 18:40 on the 17th in New York
// (five behind) and 12:40 on the 18th in Auckland (thirteen ahead in December). The paid time,
// 23:30 UTC, changes day in the same way but is shown as a date alone.
TEST_F(InvoicePaymentsViewsTest, PaidAndRegisteredDatesReadTheStoresZoneNotThePcs)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // Pins the process to UTC, so the unknown zone's fallback gives 23:40 on the 17th on any
    // machine, and a view that read the process's zone would fail the other cases.
    ScopedProcessTimeZone utc("UTC0");
    const struct {
        const char* zone;
        const char* paid;
        const char* registered;
    } cases[] = {
        {"Europe/Oslo", "18.12.2026", "18.12.2026, 00:40"},
        {"America/New_York", "17.12.2026", "17.12.2026, 18:40"},
        {"Pacific/Auckland", "18.12.2026", "18.12.2026, 12:40"},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", "17.12.2026", "17.12.2026, 23:40"},
    };
    for (const auto& c : cases) {
        // Set before the cubit and the view are made and undone at the end of each pass, so no
        // case sees the zone of the one before.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        ctx.client->script("GET", paymentsPath, 200, R"({"items":[
            {"paymentUid":"pay-1","amount":20000,"paidAt":"2026-12-17T23:30:00.000Z","externalReference":"KID 4711",
             "paymentSettlementUid":"settlement-inv","orderReceiptUid":"","createdAt":"2026-12-17T23:40:00.000Z",
             "createdBy":"Kari"}]})");
        auto cubit = PaymentsListCubit::create(receiptContextOrder(), OrderRepository(ctx.api()),
                                               paymentsViewsInvoice(200000, 20000));
        runTask(cubit->onInit());
        ASSERT_TRUE(cubit->state().payments.isComplete()) << c.zone;
        PaymentsListView view(cubit, {}, &window);
        view.resize(1000, 200);
        view.show();
        pumpEvents(10);
        ASSERT_EQ(view.rows().size(), 1) << c.zone;
        // The texts are compared in order, so this also fixes the columns: amount, paid day,
        // registration time, who registered it, and reference.
        QStringList cells;
        for (QLabel* label : view.rows().at(0)->findChildren<QLabel*>())
            cells << label->text();
        EXPECT_EQ(cells,
                  QStringList({QStringLiteral("200,00"), QString::fromLatin1(c.paid), QString::fromLatin1(c.registered),
                               QStringLiteral("Kari"), QStringLiteral("KID 4711")}))
            << c.zone;
        // Wrapped in QByteArray to compare the characters; two plain char pointers would compare
        // addresses.
        if (QByteArray(c.zone) == "Pacific/Auckland")
            screenshot(&view, "invoice_payments_list_auckland");
        cubit->close();
    }
}

} // namespace
