/*
 * Drives the receipt copy dialog and its print and e-mail views as a user would, with real key
 * presses and mouse clicks on a shown window, against a scripted HTTP client and a clock that
 * moves only when a test advances it. A test first scripts or holds the answers, then opens a
 * dialog, sends keys and pumps the event loop until the expected view is shown. It then checks
 * texts, the requests that went out and the closing two seconds after success. The fixture's
 * helpers look only into the topmost dialog, so a confirm question on top hides the dialog below
 * from them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/customer_repository.h"
#include "data/repository/printer_repository.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Marks the order and its first settlement as complete under the given code; further settlements
// keep their state. The code steers what the dialog offers: with "INVOICE" the receipt row of a
// whole order is disabled, and titles speak of an invoice.
void copyViewsSettle(api::Json& order, const char* code)
{
    order["settleState"] = "COMPLETE";
    order["settlements"][0]["settlementCode"] = code;
    order["settlements"][0]["state"] = "COMPLETE";
}

// Holds one window and one context per test. Members are destroyed in reverse order, so the window
// and the widgets in it go before the context whose client and clock they work with.
class ReceiptCopyViewsTest : public ::testing::Test {
protected:
    // The window has to be shown and active before any key is sent: the tests read the
    // application's focus widget, and typed text goes to whatever has the focus.
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Closes what a test left open and lets the event loop finish that work while the window still
    // exists. The banner is reset last, before the window it was set up with is destroyed.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Builds the dialog's arguments with all repositories on one api object from the context, so
    // every request of the dialog lands in the same recorded list. Without a receiptUid the dialog
    // covers the whole order; with one it is scoped to that receipt.
    OrderReceiptCopyDialogArgs args(Order order, std::optional<QString> receiptUid = {},
                                    ReceiptCopyEmailKind kind = ReceiptCopyEmailKind::receipt)
    {
        auto api = ctx.api();
        return {std::nullopt,
                std::move(order),
                kind,
                std::move(receiptUid),
                {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)},
                PrinterRepository(api)};
    }
    // Opening is spawned and not awaited, because the test must go on while the dialog is open.
    // The wait is met by whichever copy dialog is on top, so an earlier one must be closed first.
    // ASSERT_TRUE leaves only this helper, not the calling test.
    void openDialog(OrderReceiptCopyDialogArgs a)
    {
        spawn(OrderReceiptCopyDialog::open(&window, std::move(a)), QStringLiteral("test"));
        ASSERT_TRUE(pumpUntil([&] { return content() != nullptr; }));
        pumpEvents(20);
    }
    // Gives null when no dialog is open, and also while a confirm question lies on top, since only
    // the top dialog is searched. Tests that go through a question therefore fetch their view
    // beforehand and keep the pointer, or look it up after the answer. The cast is there because
    // the method is const and DialogHost takes a plain pointer.
    OrderReceiptCopyDialog* content() const
    {
        auto* top = DialogHost::of(const_cast<QWidget*>(&window))->top();
        return top ? top->findChild<OrderReceiptCopyDialog*>() : nullptr;
    }
    // Object names in the order of the rows, so one comparison checks both which choices are
    // offered and how they are sorted. An open copy dialog is required.
    QStringList tileNames() const
    {
        QStringList out;
        for (auto* t : content()->tiles())
            out << t->objectName();
        return out;
    }
    // Null when nothing has the focus or when the focused widget is not a tile, so a test asserts
    // on it before reading the name.
    GlobalListTileWidget* focusedTile() const
    {
        return qobject_cast<GlobalListTileWidget*>(QApplication::focusWidget());
    }
    // True for whatever dialog is on top, a confirm question included.
    bool dialogOpen() const { return DialogHost::of(const_cast<QWidget*>(&window))->top() != nullptr; }
    // In the top dialog only: a closed dialog's widgets may wait for their deletion.
    template <class T>
    T shown(const QString& name = QString()) const
    {
        // Callers name a pointer type, as in shown<QLabel*>, and the pointer is stripped for
        // findChild. Without a name the first child of that type is taken; with no dialog open the
        // result is null, which lets the method serve as a wait condition.
        auto* top = DialogHost::of(const_cast<QWidget*>(&window))->top();
        return top ? top->findChild<std::remove_pointer_t<T>*>(name) : nullptr;
    }

    OrderReceiptContext ctx;
    QWidget window;
};

// Opens three dialogs in turn on the same window. Each is closed and the events pumped before the
// next, otherwise openDialog would be content with the old dialog and the checks would read its
// rows.
TEST_F(ReceiptCopyViewsTest, TheListOfChoicesByOrder)
{
    // Unsettled, whole order: the A4 title, no receipt print, A4 focused.
    openDialog(args(receiptContextOrder()));
    EXPECT_EQ(content()->title(), "Print (A4)");
    EXPECT_EQ(tileNames(), QStringList({"receiptCopyPrintA4", "receiptCopyDownloadA4", "receiptCopySendReceipt"}));
    ASSERT_NE(focusedTile(), nullptr);
    EXPECT_EQ(focusedTile()->objectName(), "receiptCopyPrintA4");
    screenshot(&window, "receipt_copy_unsettled");
    tap(Qt::Key_Down);
    EXPECT_EQ(focusedTile()->objectName(), "receiptCopyDownloadA4") << "arrows move between the rows";
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    // Invoiced, whole order: the receipt row disabled with its hint.
    openDialog(args(receiptContextOrder([](api::Json& o) { copyViewsSettle(o, "INVOICE"); })));
    EXPECT_EQ(content()->title(), "Print / download");
    ASSERT_EQ(tileNames().first(), "receiptCopyPrintReceipt");
    // The row stays in the list although it cannot be used, so the user sees the hint that
    // explains why.
    EXPECT_TRUE(content()->tiles().first()->options().disabled);
    auto* hint = content()->findChild<QLabel*>("receiptCopyPrintHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Invoice is printed as A4");
    screenshot(&window, "receipt_copy_invoiced");
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    // The same order scoped to a receipt: the row is enabled and speaks of the receipt.
    openDialog(args(receiptContextOrder([](api::Json& o) { copyViewsSettle(o, "INVOICE"); }), QStringLiteral("r-9")));
    // Same settlement as before, only the receipt uid differs: the scope alone enables the row and
    // removes the hint.
    EXPECT_FALSE(content()->tiles().first()->options().disabled);
    EXPECT_EQ(content()->findChild<QLabel*>("receiptCopyPrintHint"), nullptr);
    screenshot(&window, "receipt_copy_scoped");
}

// Follows a print from the focused row to the automatic closing, with the clock stopped just short
// of the limit and then moved onto it.
TEST_F(ReceiptCopyViewsTest, PrintingOnTheOnlyReceiptPrinterAndClosingAfterTwoSeconds)
{
    ctx.client->script("POST", OrderReceiptContext::tenantPath("/stores/store-1/receipts/r-9/print"), 200, "{}");
    openDialog(args(receiptContextOrder(), QStringLiteral("r-9")));
    // With a receipt uid the receipt row comes first in focus even though the order is unsettled,
    // so Return alone starts the print.
    ASSERT_EQ(focusedTile()->objectName(), "receiptCopyPrintReceipt");
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return content()->findChild<OrderReceiptPrintOrderView*>() != nullptr; }));
    auto* view = content()->findChild<OrderReceiptPrintOrderView*>();
    // The view appears before the answer has been handled, so its text is waited for separately.
    ASSERT_TRUE(pumpUntil([&] { return view->shownText() == "The receipt was sent to printer"; }));
    EXPECT_EQ(content()->title(), "Print receipt");
    EXPECT_EQ(ctx.pathsOf("POST").last(), OrderReceiptContext::tenantPath("/stores/store-1/receipts/r-9/print"))
        << "one printer: no choice asked";
    pumpEvents(20);
    screenshot(&window, "receipt_copy_print_sent");
    // The closing timer runs on the context's clock: at 1900 ms the dialog must still be there,
    // and the next 100 ms complete the 2000 ms after which it closes.
    ctx.clock.advance(1900);
    pumpEvents(10);
    EXPECT_TRUE(dialogOpen());
    ctx.clock.advance(100);
    EXPECT_TRUE(pumpUntil([&] { return !dialogOpen(); }));
}

// Checks that the timed closing belongs to success only, so an error message does not vanish
// before it is read.
TEST_F(ReceiptCopyViewsTest, PrintFailureOffersARetry)
{
    ctx.client->script("POST", OrderReceiptContext::tenantPath("/stores/store-1/receipts/r-9/print"), 404,
                       R"({"code":"ErrNotFound","message":"No printer pr-receipt-1"})");
    openDialog(args(receiptContextOrder(), QStringLiteral("r-9")));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return content()->findChild<QWidget*>("receiptCopyPrintError") != nullptr; }));
    pumpEvents(20);
    screenshot(&window, "receipt_copy_print_failed");
    // Well past the 2000 ms after which a successful print closes its dialog, so a timer started
    // by mistake would show here.
    ctx.clock.advance(5000);
    pumpEvents(10);
    EXPECT_TRUE(dialogOpen()) << "a failed print stays open";
}

// A print whose answer was lost may have printed: "Try again" asks first, and prints once more
// only on the user's yes; a refused print is tried again at once.
TEST_F(ReceiptCopyViewsTest, APrintWhoseAnswerWasLostPrintsAgainOnlyOnTheUsersYes)
{
    const QString path = OrderReceiptContext::tenantPath("/stores/store-1/receipts/r-9/print");
    const AppLocalizations& l = AppLocalizations::current();
    // The lambdas search the top dialog afresh on every call. A null question therefore means that
    // it is no longer on top, and a found error means that the print dialog is back on top.
    const auto question = [&] { return shown<QLabel*>(QStringLiteral("confirmDialogBody")); };
    // Counts over the whole test, as the request list is not cleared between the cases. Each case
    // compares with its own starting count: the first goes from 0 to 1 and 2, the second starts at
    // 2, the third at 4.
    const auto posts = [&] { return ctx.pathsOf("POST").count(path); };
    const auto failedShown = [&] { return shown<QWidget*>(QStringLiteral("receiptCopyPrintError")) != nullptr; };
    // One way for the first print to go wrong: fail arms the client with that outcome, and asks
    // tells whether the retry must pass through the question. Only the first print is armed; the
    // repeated one is expected to succeed.
    struct Case {
        const char* label;
        std::function<void(RecordingClient&)> fail;
        bool asks;
    };
    // What separates the cases is whether the backend itself answered. A 504 with an empty body
    // and a timeout leave open whether the receipt was printed; a 404 with a code and message says
    // that it was not.
    const std::vector<Case> cases = {
        {"a gateway's 504", [&](RecordingClient& c) { c.script("POST", path, 504, QByteArray()); }, true},
        {"timed out",
         [&](RecordingClient& c) {
             // The request ends in an exception here and not in a status, so the view has to
             // recognise a lost answer in both forms.
             c.scriptFailure("POST", path, std::make_exception_ptr(RequestTimedOutException()));
         },
         true},
        {"refused",
         [&](RecordingClient& c) {
             c.script("POST", path, 404, R"({"code":"ErrNotFound","message":"No printer pr-receipt-1"})");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype before = posts();
        c.fail(*ctx.client);
        openDialog(args(receiptContextOrder(), QStringLiteral("r-9")));
        tap(Qt::Key_Return);
        ASSERT_TRUE(pumpUntil(failedShown));
        EXPECT_EQ(posts(), before + 1);
        pumpEvents(20);
        // In the error view Ctrl+Return is the retry, while plain Return started the first print
        // from the list.
        tap(Qt::Key_Return, Qt::ControlModifier);
        if (c.asks) {
            ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second print is asked for";
            pumpEvents(300);
            EXPECT_EQ(question()->text(), l.printAgainAfterLostAnswer());
            EXPECT_EQ(posts(), before + 1) << "nothing printed before the answer";
            if (c.label == cases.front().label)
                screenshot(&window, "receipt_copy_print_again_question");
            // Escape answers the question with no and must close the question alone; the print
            // dialog below keeps its error, so the user can still retry.
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
            pumpEvents(50);
            EXPECT_EQ(posts(), before + 1) << "a no prints nothing";
            EXPECT_TRUE(failedShown());
            // The first no must not be remembered as an answer, nor may it use up the retry: the
            // same shortcut has to bring the question up again.
            tap(Qt::Key_Return, Qt::ControlModifier);
            ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
            pumpEvents(300);
            // Inside the question the same shortcut means yes, and only this press may send the
            // second POST.
            tap(Qt::Key_Return, Qt::ControlModifier);
        }
        // Looked up only now, because the question was on top before and would have hidden the
        // print view from shown(). In the refused case the retry has gone straight here.
        auto* view = shown<OrderReceiptPrintOrderView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return view->shownText() == "The receipt was sent to printer"; }));
        EXPECT_EQ(posts(), before + 2) << "printed once more";
        // Lets the success timer close the dialog, since the next case must start without one.
        ctx.clock.advance(2000);
        ASSERT_TRUE(pumpUntil([&] { return !dialogOpen(); }));
        pumpEvents(20);
    }
}

// Runs the print view without the list of choices around it. The answer is held back, so the
// working state lasts as long as the test needs to look at it.
TEST_F(ReceiptCopyViewsTest, TheStandAlonePrintShowsItsWorkAndCannotBeClosedMeanwhile)
{
    // The title and both texts depend on the order as well as on the type: the invoice case prints
    // with type receipt, and only its settlement turns the wording to invoice.
    struct PrintViewCase {
        const char* name;
        std::function<void(api::Json&)> order;
        OrderPrintTypeENUM type;
        const char* title;
        const char* working;
        const char* done;
    };
    const PrintViewCase cases[] = {
        {"receipt",
         {},
         OrderPrintTypeENUM::receipt,
         "Print receipt",
         "Sending receipt to printer",
         "The receipt was sent to printer"},
        {"invoice", [](api::Json& o) { copyViewsSettle(o, "INVOICE"); }, OrderPrintTypeENUM::receipt, "Print invoice",
         "Sending invoice to printer", "Invoice was sent to printer"},
        {"giftcard",
         {},
         OrderPrintTypeENUM::giftcard,
         "Print giftcard",
         "Printing giftcard",
         "The giftcard was sent to the printer"},
    };
    // Without a receipt uid the print goes to the order's path, unlike the receipts/r-9 path of
    // the tests above.
    const QString printPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/print");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto api = ctx.api();
        // Must come before the view is opened, as the view prints by itself; otherwise the answer
        // could arrive before the working text was seen. The release further down ends the hold,
        // so each case sets its own.
        ctx.client->hold("POST", printPath);
        spawn(OrderReceiptPrintOrderView::openAsDialog(
                  &window, receiptContextOrder(c.order), QStringLiteral("pr-1"), c.type, std::nullopt,
                  {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)}),
              QStringLiteral("test"));
        // The dialog may not exist yet while this is polled, so the view is checked for null
        // before its text.
        ASSERT_TRUE(pumpUntil([&] {
            auto* v = shown<OrderReceiptPrintOrderView*>();
            return v && v->shownText() == QString::fromUtf8(c.working);
        }));
        // The title is read from the surrounding GlobalDialog, because content() looks for the
        // copy dialog, which is not what was opened here.
        auto* dialog = DialogHost::of(&window)->top()->findChild<GlobalDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->options().dialogTitle.value_or(QString()), QString::fromUtf8(c.title));
        pumpEvents(20);
        screenshot(&window, QStringLiteral("receipt_copy_print_sending_") + QString::fromLatin1(c.name));
        auto* working = shown<OrderReceiptPrintOrderView*>()->findChild<GlobalWorkingWidget*>();
        ASSERT_NE(working, nullptr);
        auto* message = working->findChild<QLabel*>();
        // The text's natural width must fit into the label, so a longer wording that would wrap or
        // be cut off fails here.
        EXPECT_LE(message->fontMetrics().horizontalAdvance(message->text()), message->width())
            << "one line in the dialog's width";
        // Escape is pressed while the POST is still held, which is the only stretch in which
        // closing is refused.
        tap(Qt::Key_Escape);
        pumpEvents(20);
        EXPECT_TRUE(dialogOpen()) << "no closing while printing";
        ctx.client->release("POST", printPath);
        auto* view = shown<OrderReceiptPrintOrderView*>();
        ASSERT_TRUE(pumpUntil([&] { return view->shownText() == QString::fromUtf8(c.done); }));
        // The invoice case is expected to send RECEIPT too: the request carries the print type,
        // not the wording shown to the user.
        EXPECT_EQ(ctx.lastBody().value("type").toString(),
                  c.type == OrderPrintTypeENUM::giftcard ? QStringLiteral("GIFTCARD") : QStringLiteral("RECEIPT"));
        ctx.clock.advance(2000);
        ASSERT_TRUE(pumpUntil([&] { return !dialogOpen(); })) << "closes 2 s after the print";
    }
}

// Replaces the customer's address in the form and answers the resulting question with yes or by
// dismissing it. Both answers send the receipt; only yes also changes the customer.
TEST_F(ReceiptCopyViewsTest, AChangedAddressAsksWhetherTheCustomerTakesIt)
{
    // One answer to the question, given as a key press, and whether a PUT on the customer must
    // follow from it.
    struct UpdateAnswerCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool updates;
    };
    const UpdateAnswerCase cases[] = {
        {"yes", Qt::Key_Return, Qt::ControlModifier, true},
        {"dismissed", Qt::Key_Escape, {}, false},
    };
    const QString emailPath = OrderReceiptContext::tenantPath("/stores/store-device/orders/order-1/email");
    const QString customerPath = OrderReceiptContext::tenantPath("/customers/cust-1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The yes case runs first and leaves a PUT in the list. Without clearing, the dismissed
        // case would find that PUT and fail its check that none was sent.
        ctx.client->sent.clear();
        auto api = ctx.api();
        ctx.client->script("PUT", customerPath, 200, fixtureAnswer("customers", "customer_person.json"));
        // Both requests are held, so the test can see the sending layer and the updating layer one
        // after the other and release each when it has looked.
        ctx.client->hold("POST", emailPath);
        ctx.client->hold("PUT", customerPath);
        spawn(OrderReceiptSendReceiptToEmailView::openAsDialog(
                  &window, receiptContextOrder(), ReceiptCopyEmailKind::receipt, std::nullopt,
                  {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)}),
              QStringLiteral("test"));
        ASSERT_TRUE(pumpUntil([&] { return shown<OrderReceiptSendReceiptToEmailView*>() != nullptr; }));
        auto* view = shown<OrderReceiptSendReceiptToEmailView*>();
        pumpEvents(20);
        EXPECT_EQ(view->emailField()->text(), QStringLiteral("kari@example.no")) << "the customer's address first";
        // The field is emptied first, as typed text would otherwise be added to the customer's
        // address. Typing goes to the focused widget, so this also relies on the field having the
        // focus when the view opens.
        view->emailField()->setText(QString());
        typeText(QStringLiteral("ola@example.no"));
        tap(Qt::Key_Return);
        QLabel* question = nullptr;
        // The question is the dialog's wrapped body (a title would cut its two lines off).
        ASSERT_TRUE(pumpUntil([&] {
            question = shown<QLabel*>(QStringLiteral("confirmDialogBody"));
            return question && question->isVisible();
        }));
        // heightForWidth gives the height the wrapped text needs at the present width; a lower
        // label would cut off the second part of the question.
        EXPECT_GE(question->height(), question->heightForWidth(question->width()));
        EXPECT_EQ(
            question->text(),
            QStringLiteral("The email address is not the same as on the order\n\nDo you want to update the customer?"));
        if (c.updates)
            screenshot(&window, QStringLiteral("receipt_copy_email_update_question"));
        tap(c.key, c.modifiers);
        ASSERT_TRUE(pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::sending; }))
            << "a dismissed question still sends";
        EXPECT_EQ(view->sendingText(), QStringLiteral("Sending receipt..."));
        pumpEvents(20);
        if (c.updates)
            screenshot(&window, QStringLiteral("receipt_copy_email_sending"));
        // Sending blocks Escape just as printing does, and the held POST guarantees that it is
        // still under way.
        tap(Qt::Key_Escape);
        pumpEvents(20);
        EXPECT_TRUE(dialogOpen()) << "no closing while sending";
        // The mail goes first and the customer after it: the updating layer is awaited only once
        // the POST has been answered.
        ctx.client->release("POST", emailPath);
        if (c.updates) {
            ASSERT_TRUE(pumpUntil(
                [&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::updatingCustomer; }));
            pumpEvents(20);
            screenshot(&window, QStringLiteral("receipt_copy_email_updating_customer"));
            ctx.client->release("PUT", customerPath);
            // After an update the outcome is told in the banner, whereas the dismissed case ends
            // on the sent layer. Only the fixed start and end of the text are compared, which
            // leaves the customer's name between them free.
            ASSERT_TRUE(pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
            EXPECT_TRUE(GlobalBanner::current()->text().startsWith(QStringLiteral("Customer ")));
            EXPECT_TRUE(GlobalBanner::current()->text().endsWith(QStringLiteral(" was updated")));
            // The PUT is the latest request by now, so the last body is the customer's and must
            // carry the newly typed address.
            EXPECT_EQ(ctx.lastBody().value("email").toString(), QStringLiteral("ola@example.no"));
        } else {
            ASSERT_TRUE(
                pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::sent; }));
            EXPECT_EQ(view->sentLabel()->text(), QStringLiteral("The receipt was sent to ola@example.no"));
            // No PUT is waiting in this case; the release only takes back the hold set at the
            // start of the round.
            ctx.client->release("PUT", customerPath);
        }
        EXPECT_EQ(ctx.pathsOf("PUT").contains(customerPath), c.updates);
        ctx.clock.advance(2000);
        ASSERT_TRUE(pumpUntil([&] { return !dialogOpen(); })) << "closes 2 s after it is done";
        // A banner left from this round would satisfy the next wait for one at once, so it is
        // removed and the banner set up anew.
        GlobalBanner::reset();
        GlobalBanner::init(&window);
    }
}

// With customerUid blanked out, a typed address goes straight to sending, without the question
// about updating the customer. The test takes the row from the list, tries an unfinished address
// and then completes it.
TEST_F(ReceiptCopyViewsTest, SendingTheReceiptByEmail)
{
    openDialog(args(receiptContextOrder([](api::Json& o) { o["customerUid"] = ""; }), QStringLiteral("r-9")));
    // The row is found by its object name, so the test does not depend on its place in the list.
    for (auto* tile : content()->tiles())
        if (tile->objectName() == "receiptCopySendReceipt")
            QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return content()->findChild<OrderReceiptSendReceiptToEmailView*>() != nullptr; }));
    auto* view = content()->findChild<OrderReceiptSendReceiptToEmailView*>();
    EXPECT_EQ(content()->title(), "Send receipt");
    pumpEvents(20);
    view->emailField()->setText(QString());
    typeText(QStringLiteral("kari"));
    tap(Qt::Key_Return);
    pumpEvents(10);
    EXPECT_EQ(view->shownLayer(), OrderReceiptSendReceiptToEmailView::Layer::form) << "an invalid address stays";
    // The address is checked before any request is made, so the invalid one must leave no POST at
    // all.
    EXPECT_EQ(ctx.pathsOf("POST").size(), 0);
    screenshot(&window, "receipt_copy_email_invalid");

    typeText(QStringLiteral("@example.no"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::sent; }));
    // The receipt uid puts the mail on the receipt's path; the order's own path is used when no
    // uid is given.
    EXPECT_EQ(ctx.pathsOf("POST").last(), OrderReceiptContext::tenantPath("/stores/store-device/receipts/r-9/email"));
    EXPECT_EQ(view->sentLabel()->text(), "The receipt was sent to kari@example.no");
    // Plain text keeps Qt from reading a typed address as rich text, so it is shown exactly as
    // entered.
    EXPECT_EQ(view->sentLabel()->textFormat(), Qt::PlainText);
    pumpEvents(20);
    screenshot(&window, "receipt_copy_email_sent");
    ctx.clock.advance(2000);
    EXPECT_TRUE(pumpUntil([&] { return !dialogOpen(); }));
}

// The backend refuses with a code and message, which counts as a real failure: the failed layer
// comes up, and the surrounding dialog's title changes with it from "Send receipt".
TEST_F(ReceiptCopyViewsTest, AFailedSendTurnsTheTitle)
{
    ctx.client->script("POST", OrderReceiptContext::tenantPath("/stores/store-device/receipts/r-9/email"), 422,
                       R"({"code":"ErrInvalidEmail","message":"Not an e-mail address"})");
    openDialog(args(receiptContextOrder([](api::Json& o) { o["customerUid"] = ""; }), QStringLiteral("r-9")));
    for (auto* tile : content()->tiles())
        if (tile->objectName() == "receiptCopySendReceipt")
            QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return content()->findChild<OrderReceiptSendReceiptToEmailView*>() != nullptr; }));
    auto* view = content()->findChild<OrderReceiptSendReceiptToEmailView*>();
    pumpEvents(20);
    view->emailField()->setText(QString());
    typeText(QStringLiteral("kari@example.no"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::failed; }));
    EXPECT_EQ(content()->title(), "Sending failed");
    pumpEvents(20);
    screenshot(&window, "receipt_copy_email_failed");
}

// A send whose answer was lost may have gone: the view says so, not that it failed, and a second
// send goes out only on the user's yes. A refusal in the backend's words sends again at once.
TEST_F(ReceiptCopyViewsTest, ALostAnswerSaysTheReceiptMayHaveGoneAndSendsAgainOnlyOnTheUsersYes)
{
    const QString path = OrderReceiptContext::tenantPath("/stores/store-device/receipts/r-9/email");
    // Unlike the print cases there is no asks flag, because all of these lose the answer and must
    // ask. The refusal is tested separately after the loop.
    struct Case {
        const char* label;
        std::function<void(RecordingClient&)> fail;
    };
    const std::vector<Case> cases = {
        {"a gateway's 504", [&](RecordingClient& c) { c.script("POST", path, 504, QByteArray()); }},
        {"timed out",
         [&](RecordingClient& c) {
             c.scriptFailure("POST", path, std::make_exception_ptr(RequestTimedOutException()));
         }},
        {"connection lost",
         [&](RecordingClient& c) {
             c.scriptFailure("POST", path, std::make_exception_ptr(ConnectionLostException()));
         }},
    };
    const AppLocalizations& l = AppLocalizations::current();
    const auto question = [&] { return shown<QLabel*>(QStringLiteral("confirmDialogBody")); };
    // Requests add up over the test: the three rounds start at 0, 2 and 4, and each adds the lost
    // send and the confirmed one.
    const auto posts = [&] { return ctx.pathsOf("POST").count(path); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype before = posts();
        c.fail(*ctx.client);
        openDialog(args(receiptContextOrder([](api::Json& o) { o["customerUid"] = ""; }), QStringLiteral("r-9")));
        for (auto* tile : content()->tiles())
            if (tile->objectName() == "receiptCopySendReceipt")
                QTest::mouseClick(tile, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return content()->findChild<OrderReceiptSendReceiptToEmailView*>() != nullptr; }));
        // Fetched once and kept for the whole round, since content() gives null while the question
        // lies on top.
        auto* view = content()->findChild<OrderReceiptSendReceiptToEmailView*>();
        pumpEvents(20);
        view->emailField()->setText(QString());
        typeText(QStringLiteral("kari@example.no"));
        tap(Qt::Key_Return);
        ASSERT_TRUE(
            pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::answerLost; }));
        EXPECT_EQ(posts(), before + 1);
        // The title must differ from the failure text, because a receipt that may have arrived
        // should not be reported as not sent.
        EXPECT_NE(content()->title(), l.sendingToEmailErrorText()) << "not a failure";
        EXPECT_NE(content()->findChild<QWidget*>(QStringLiteral("receiptCopyEmailAnswerLost")), nullptr);
        pumpEvents(20);
        // Compares pointers, not characters, which is enough as both labels are read from the same
        // vector. The picture is thus taken in the first round only.
        if (c.label == cases.front().label)
            screenshot(&window, "receipt_copy_email_answer_lost");

        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "a second send is asked for";
        pumpEvents(300);
        EXPECT_EQ(question()->text(), l.sendEmailAgainAfterLostAnswer());
        EXPECT_EQ(posts(), before + 1) << "nothing goes out before the answer";
        if (c.label == cases.front().label)
            screenshot(&window, "receipt_copy_email_send_again_question");
        // The no closes the question alone. The dialog stays open with the count unchanged, so the
        // choice to send again is still there.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return question() == nullptr; }));
        pumpEvents(50);
        EXPECT_EQ(posts(), before + 1) << "a no sends nothing";
        EXPECT_TRUE(dialogOpen());

        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; })) << "asked again after a no";
        pumpEvents(300);
        // The yes sends the second POST, which has no failure armed and so reaches the sent layer
        // in the same view.
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::sent; }));
        EXPECT_EQ(posts(), before + 2) << "the yes sends it once more";
        ctx.clock.advance(2000);
        ASSERT_TRUE(pumpUntil([&] { return !dialogOpen(); }));
        pumpEvents(20);
    }

    // A refusal is the backend's answer: the failure shows, and a retry sends at once.
    const qsizetype before = posts();
    ctx.client->script("POST", path, 422, R"({"code":"ErrInvalidEmail","message":"Not an e-mail address"})");
    openDialog(args(receiptContextOrder([](api::Json& o) { o["customerUid"] = ""; }), QStringLiteral("r-9")));
    for (auto* tile : content()->tiles())
        if (tile->objectName() == "receiptCopySendReceipt")
            QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return content()->findChild<OrderReceiptSendReceiptToEmailView*>() != nullptr; }));
    auto* view = content()->findChild<OrderReceiptSendReceiptToEmailView*>();
    pumpEvents(20);
    view->emailField()->setText(QString());
    typeText(QStringLiteral("kari@example.no"));
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::failed; }));
    EXPECT_EQ(content()->title(), l.sendingToEmailErrorText());
    // The same shortcut as after a lost answer, but here it must lead to the sent layer without
    // any question, as a refusal leaves no doubt that nothing went out.
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return view->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::sent; }));
    EXPECT_EQ(posts(), before + 2);
    EXPECT_EQ(question(), nullptr);
}

// Covers the gift card list in an open dialog, then calls the static title and address functions
// directly, which need no dialog.
TEST_F(ReceiptCopyViewsTest, TheGiftcardChoicesAndTitles)
{
    // A gift card order is recognised by its items, so the first one gets the gift card product
    // type; the settlement by card makes the order a completed one.
    const Order giftcardOrder = receiptContextOrder([](api::Json& o) {
        copyViewsSettle(o, "CARD");
        o["items"][0]["productType"] = "TALLYRAGIFTCARD";
        o["items"][0]["quantityOrdered"] = 100;
        o["items"][0]["quantityDelivered"] = 100;
    });
    // The device is changed before the dialog opens, so that a gift card printer is known when the
    // rows are built.
    DeviceInfo info = ctx.deviceInfo();
    info.printers = {kReceiptPrinter, kGiftcardPrinter};
    ctx.setDevice(info);
    openDialog(args(giftcardOrder, {}, ReceiptCopyEmailKind::giftcard));
    // The kind replaces the whole list: sending comes first here, and there are no A4 rows.
    EXPECT_EQ(tileNames(), QStringList({"receiptCopySendGiftcard", "receiptCopyPrintGiftcard"}));
    EXPECT_EQ(OrderReceiptCopyDialog::sendReceiptDialogTitle(giftcardOrder, ReceiptCopyEmailKind::giftcard, false),
              "Send gift cards");
    const Order invoiced = receiptContextOrder([](api::Json& o) {
        copyViewsSettle(o, "INVOICE");
        o["invoiceAddress"]["email"] = "faktura@example.no";
    });
    // For the same invoiced order the last argument alone turns the title from invoice to receipt.
    EXPECT_EQ(OrderReceiptCopyDialog::sendReceiptDialogTitle(invoiced, ReceiptCopyEmailKind::receipt, false),
              "Send invoice");
    EXPECT_EQ(OrderReceiptCopyDialog::sendReceiptDialogTitle(invoiced, ReceiptCopyEmailKind::receipt, true),
              "Send receipt");
    // An invoice goes to the address on the invoice, while gift cards go to the customer's own
    // address even when the order carries an invoice address.
    EXPECT_EQ(OrderReceiptCopyDialog::initialCustomerEmail(invoiced, ReceiptCopyEmailKind::receipt),
              "faktura@example.no");
    EXPECT_EQ(OrderReceiptCopyDialog::initialCustomerEmail(invoiced, ReceiptCopyEmailKind::giftcard),
              QStringLiteral("kari@example.no"));
}

} // namespace
