/*
 * Drives the payment dialog in a real window with mouse clicks and key presses, and checks what is
 * drawn, where the focus is and what the fake backend was asked. The base fixture opens the dialog
 * as a coroutine over the fakes and stores its answer; loading, fades and step changes finish on
 * later turns of the event loop, so tests pump until a condition holds before they look. The last
 * entry of the flow's stack is the step on screen, and a payment has been accepted when that entry
 * is the processing step, which carries the amount in hundredths. A derived fixture adds the
 * backend of the input step, with gift cards and currencies. Expected texts are English with
 * Norwegian number formats.
 */
#include <gtest/gtest.h>

#include <QTextDocumentFragment>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "features/orders/order_items/order_item_row.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_settlements_section.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/order_statuses_view.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_flow_view.h"
#include "features/payment/payment_method_input_view.h"
#include "features/payment/payment_methods_view.h"
#include "features/payment/payment_side_dialogs.h"
#include "features/payment/payment_status_messages.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "support/device_context_fixture.h"
#include "support/drawn_text.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/shown_amount.h"
#include "tallyra_client/features/payment/payment_test_models.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/date_range_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/notes.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {
namespace {

using namespace paytest;

// Owns the window, the fakes and the slot for the dialog's result. Members are destroyed in
// reverse order, so the fakes go before the window; an open dialog still holds callables that
// point at the fakes, which is why TearDown closes the dialogs first.
class PaymentViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("device-store");
        // The device belongs to device-store while the dialog is opened for store-1, so the two
        // can be told apart. It is set before any dialog exists.
        test::runTask(context.device().setDeviceInfo(info));
        // The store's zone is fixed, so due dates and validity dates do not follow the machine the
        // tests run on.
        setLocalTimeZone(QTimeZone("Europe/Oslo"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // Qt reports a focus widget and delivers keys only for an active window, and nearly every
        // test here relies on one of them.
        test::showActive(&window);
        GlobalBanner::init(&window);
        // 125000 is 1 250,00: amount fields show it as 1 250, and a quarter of it is 312,50.
        fakes.order = payOrder(payTotals(125000));
        fakes.order.orderNumber = QStringLiteral("100042");
        fakes.order.storeName = QStringLiteral("Tallyra Sentrum");
        fakes.order.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
        fakes.order.orderTotals.grandTotal = 125000;
        // Nothing is settled at the start. A test with a payment on the order sets this to the
        // paid part, such as 25000 beside 100000 remaining.
        fakes.order.settlementTotals.totals = 0;
    }
    void TearDown() override
    {
        // Ends the dialog's coroutine while the result slot and the fakes it refers to still
        // exist; the pump afterwards lets the closing finish.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
    }

    // Returns after a short pump, usually with the load still running, so callers wait for
    // loaded() before they touch the view. A pump of 0 lets a test catch the first frames.
    void openPayment(PaymentDialogOptions options = {}, int pumpMs = 30)
    {
        PaymentDialogDeps deps;
        deps.backend = fakes.backend();
        // The input backend and the two selectors are read here, so a test has to fill them in
        // before it opens the dialog.
        deps.input = inputBackend;
        deps.selectCustomer = selectCustomer;
        deps.selectCompanyCustomerContact = selectContact;
        // The coroutine captures nothing and gets what it needs as parameters. Parameters live in
        // the coroutine's frame, while captures would be gone with the lambda object when this
        // function returns.
        auto run = [](QWidget* context, PaymentDialogOptions o, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, std::move(o), QStringLiteral("order-1"),
                                              QStringLiteral("store-1"), std::move(d));
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        // Runs on by itself from here; the test learns of its end through result.
        spawn(run(&window, std::move(options), std::move(deps), &result));
        test::pumpEvents(pumpMs);
    }
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    // The flow exists once the load has succeeded. While loading and after a failed load the view
    // is there without one, so this is false in both cases.
    bool loaded() const { return view() && view()->flow(); }
    // Finds the first widget of that type and name that is not hidden below the window. Covered
    // steps stay in the tree with the same names, so a plain findChild could return one of those.
    // A null name matches widgets of any name.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // 1 means the payment alone, 2 a question on top of it, 0 that everything is closed.
    int layers() const { return int(DialogHost::of(&window)->layers().size()); }
    // Pumps 260 ms first, so that fades and step changes can run on before the picture is taken.
    void shoot(const QString& name)
    {
        test::pumpEvents(260);
        test::screenshot(&window, name);
    }

    // Declared first and so destroyed last: the device data outlives the window and what is in it.
    test::TestDeviceContext context;
    QWidget window;
    PaySessionFakes fakes;
    // Empty in this fixture. Tests that reach the input step use the derived fixture, which fills
    // it.
    PaymentInputBackend inputBackend;
    std::function<QCoro::Task<std::optional<Customer>>(QWidget*)> selectCustomer;
    std::function<QCoro::Task<std::optional<CustomerContact>>(QWidget*, Customer)> selectContact;
    // The outer optional is empty while the dialog is open. The inner one is empty when the dialog
    // closed without an answer, so both has_value() checks are needed to tell the two apart.
    std::optional<std::optional<OrderPaymentModalResult>> result;
};

TEST_F(PaymentViewsTest, LoadingThenAFailedLoadOffersARetryThatLoads)
{
    // The held status read keeps the dialog in its loading state for as long as the test needs to
    // look at it.
    fakes.holdStatus = Completer<bool>();
    // Used up by the first read of the order, so the retry further down gets through.
    fakes.failNext.insert(QStringLiteral("getOrder"),
                          std::make_exception_ptr(std::runtime_error("The connection was lost")));
    openPayment();
    ASSERT_TRUE(find(QStringLiteral("paymentDialogLoading")));
    shoot(QStringLiteral("payment_loading"));

    // With the status answered the load can end, and the failed order read comes out as the error
    // view.
    fakes.holdStatus->complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentDialogLoadError")) != nullptr; }));
    auto* error = find<GlobalErrorWidget>(QStringLiteral("paymentDialogLoadError"));
    auto* why = error->findChild<QLabel*>(QStringLiteral("errorSubtitle"));
    ASSERT_TRUE(why);
    // Compared with exceptionMessage() for the same exception, so the test follows the shared
    // wording instead of repeating it.
    EXPECT_EQ(why->text(), exceptionMessage(std::make_exception_ptr(std::runtime_error("The connection was lost"))));
    shoot(QStringLiteral("payment_load_error"));

    // The gate has done its work; without it the retry reads the status straight away.
    fakes.holdStatus.reset();
    ASSERT_FALSE(error->buttons().isEmpty());
    QTest::mouseClick(error->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    EXPECT_EQ(view()->titleText(), QStringLiteral("Choose payment method"));
    // One read that failed and one from the retry: the fake records a call before it throws.
    EXPECT_EQ(fakes.calls.count(QStringLiteral("getOrder")), 2);
}

// The step that comes up is drawn in the first frame it is in: it fades in from there rather than
// staying undrawn until the fade's first tick.
TEST_F(PaymentViewsTest, TheMethodListIsDrawnInTheFirstFrameItIsUp)
{
    // Paints of the method list or anything in it, from the moment the payment opens.
    struct PaintCounter : QObject {
        // Counts paint events, not frames: one repaint of the list adds one for each of its
        // widgets that is painted.
        int paints = 0;
        // Walks up from the painted widget to see whether it lies in a method list, and stops at
        // the first match so that a paint counts once. Returning false lets the event go on to its
        // widget; true would stop the drawing being measured.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
                    if (qobject_cast<PaymentMethodsView*>(w)) {
                        ++paints;
                        break;
                    }
            return false;
        }
    } counter;
    // The fade runs on the app clock: held still, it cannot have run on before the test looks,
    // however slowly a loaded machine turns the event loop.
    ScopedVirtualClock clock;
    // Installed on the application, because the method list does not exist yet and its first paint
    // could otherwise be missed.
    qApp->installEventFilter(&counter);
    // No pumping here: the default 30 ms could run past the first frame the test wants to see.
    openPayment({}, 0);
    PaymentMethodsView* methods = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        // The current page is asked for through a cast, which gives null while another step is up,
        // so the wait ends on the first turn that has the method list.
        methods =
            view() && view()->pages() ? qobject_cast<PaymentMethodsView*>(view()->pages()->currentPage()) : nullptr;
        return methods != nullptr;
    }));
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(methods->graphicsEffect());
    ASSERT_TRUE(fade);
    // Guards the test itself: had the fade already run, a paint would prove nothing about the
    // first frame.
    ASSERT_LT(fade->opacity(), 0.5) << "caught after the fade had run";
    // repaint() paints before it returns, so the counter is up to date on the next line.
    window.repaint();
    EXPECT_GT(counter.paints, 0);
    // The counter is a local object; the filter comes off as soon as it is no longer needed.
    qApp->removeEventFilter(&counter);
    // Moves the held clock well past the fade. The end is seen by the opacity effect being taken
    // off the page.
    clock->advance(1000);
    EXPECT_TRUE(test::pumpUntil([&] { return methods->graphicsEffect() == nullptr; })) << "the fade never ended";
}

// continues tells whether a message of this severity lets the cashier go on to the payment
// methods.
struct PayStatusesViewCase {
    const char* name;
    SeverityENUM severity;
    bool continues;
};

class PaymentStatusesViewTest : public PaymentViewsTest, public ::testing::WithParamInterface<PayStatusesViewCase> {};

TEST_P(PaymentStatusesViewTest, FooterFollowsTheSeverity)
{
    const PayStatusesViewCase& c = GetParam();
    OrderStatus status;
    // The first message has the severity of the case and the second is a warning in both, so the
    // error case shows that one error among warnings is enough to block. The markup in the first
    // text is there for the plain text check.
    status.orderItems = {
        {c.severity, QStringLiteral("<b>Serial number</b> missing on the phone"), QStringLiteral("l1")},
        {SeverityENUM::warning, QStringLiteral("The delivery is late"), QStringLiteral("l2")}};
    fakes.status = status;
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    EXPECT_EQ(view()->titleText(), QStringLiteral("Status messages"));
    auto* statuses = find<OrderStatusesView>(QStringLiteral("orderStatusesView"));
    ASSERT_TRUE(statuses);
    // Backend texts stay plain.
    QLabel* first = statuses->findChild<QLabel*>(QStringLiteral("orderStatusMessage"));
    ASSERT_TRUE(first);
    // As plain text the tags are drawn as characters, so a backend text cannot change the look of
    // the view.
    EXPECT_EQ(first->textFormat(), Qt::PlainText);
    // The focus is set on a later turn, after the view is shown.
    test::pumpEvents(30);
    GlobalButton* cancel = statuses->footer()->secondaryButton();
    GlobalButton* ignore = statuses->footer()->primaryButton();
    EXPECT_EQ(ignore->isEnabled(), c.continues);
    // With an error the focus is on the cancel button; with warnings alone it must be somewhere
    // else.
    EXPECT_EQ(QApplication::focusWidget() == cancel, !c.continues);
    if (!c.continues)
        shoot(QStringLiteral("payment_statuses_error"));
    else
        shoot(QStringLiteral("payment_statuses_warning"));

    // Ctrl+Enter stands for the primary button. With a warning it puts the method list on the
    // stack, giving 2 entries; with an error the button is disabled and the stack stays at 1.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(view()->flow()->stack().size(), c.continues ? 2 : 1);
    EXPECT_EQ(view()->titleText(),
              c.continues ? QStringLiteral("Choose payment method") : QStringLiteral("Status messages"));
}

// The last argument names the cases after their first field. gtest wants these names unique and
// free of spaces, which is why they are short words.
INSTANTIATE_TEST_SUITE_P(PaymentViews, PaymentStatusesViewTest,
                         ::testing::Values(PayStatusesViewCase{"error", SeverityENUM::error, false},
                                           PayStatusesViewCase{"warning", SeverityENUM::warning, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long status message shows in at most five lines, the fifth cut with an ellipsis; a short one
// in one.
TEST_F(PaymentViewsTest, AStatusMessageTakesAtMostFiveLines)
{
    // Repeated twenty times this is over a thousand characters, far more than five lines hold. The
    // second message stays on one line for contrast.
    const QString words = QStringLiteral("Leveringen fra sentrallageret er forsinket og kunden må varsles ");
    OrderStatus status;
    status.orderItems = {{SeverityENUM::warning, words.repeated(20).trimmed(), QStringLiteral("l1")},
                         {SeverityENUM::warning, QStringLiteral("Mangler serienummer"), QStringLiteral("l2")}};
    fakes.status = status;
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    auto* statuses = find<OrderStatusesView>(QStringLiteral("orderStatusesView"));
    ASSERT_TRUE(statuses);
    test::pumpEvents(60);
    const QList<QLabel*> messages = statuses->findChildren<QLabel*>(QStringLiteral("orderStatusMessage"));
    ASSERT_EQ(messages.size(), 2);
    // In the order of the messages: the long one is cut at five lines, the short one is whole.
    const struct {
        int lines;
        bool cut;
    } expected[] = {{5, true}, {1, false}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QLabel* message = messages.at(i);
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        // The label holds its line breaks in its text, so the lines shown can be counted by
        // splitting it. The ellipsis, U+2026, must end the last of them when text was cut.
        const QStringList shown = message->text().split(u'\n');
        EXPECT_EQ(shown.size(), expected[i].lines);
        EXPECT_EQ(shown.last().endsWith(QChar(0x2026)), expected[i].cut) << shown.last().toStdString();
        const QFontMetrics metrics(message->font());
        // The first line needs the font's height and each further one a line spacing, so five
        // lines need height plus four spacings. Anything less would cut off the last line.
        EXPECT_GE(message->height(), metrics.height() + (expected[i].lines - 1) * metrics.lineSpacing())
            << "every line shows";
    }
    shoot(QStringLiteral("payment_statuses_long_message"));
}

TEST_F(PaymentViewsTest, EscapeOnTheMethodListLeavesWithThreeFalseFlags)
{
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    // Escape is an answer of its own: the inner optional is filled, with its three flags false.
    // Compare the dialog closed from outside, which leaves it empty.
    EXPECT_EQ(**result, (OrderPaymentModalResult{false, false, false}));
    EXPECT_EQ(layers(), 0);
}

// Closed from outside (the sign-out closes every dialog), the payment ends with no result at all,
// not with three false flags.
TEST_F(PaymentViewsTest, ADialogClosedFromOutsideEndsWithNoResult)
{
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    // Takes the dialog away without going through its own close button or Escape handling.
    DialogHost::of(&window)->closeAll();
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(layers(), 0);
}

TEST_F(PaymentViewsTest, CloseIsGuardedWhileASettlementRuns)
{
    // A settlement still in progress makes the dialog open on its progress step instead of the
    // method list.
    fakes.order.settlements = {
        paySettlement(QStringLiteral("card"), SettlementCodeENUM::netsCard, 125000, SettlementStateENUM::inProgress)};
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    EXPECT_EQ(view()->titleText(), QStringLiteral("Payment in progress"));

    QTest::mouseClick(static_cast<QAbstractButton*>(view()->window()->findChild<GlobalDialog*>()->closeButton()),
                      Qt::LeftButton);
    // The click did not close the payment: the warning came up as a second layer over it.
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }));
    ASSERT_TRUE(find(QStringLiteral("paymentCloseWarningDialog")));
    shoot(QStringLiteral("payment_close_warning"));
    // Ctrl+Enter confirms the warning, which takes away the warning alone and leaves the payment.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 1; }));

    // Escape in the dialog asks the same; the payment stays.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }));
    // The second Escape goes to the warning on top, not to the payment below it.
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 1; }));
    // The outer optional is still empty, so the payment has not ended through any of this.
    EXPECT_FALSE(result.has_value());
}

// The close warning gives the reason the payment cannot be closed: a payment that runs is not a
// partly settled order.
TEST_F(PaymentViewsTest, TheCloseWarningSaysWhyThePaymentCannotBeClosed)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Expected texts are taken from the localizations, so the cases hold in whatever language is
    // current. Both settlement and settle state vary, as a paid part shows in both.
    const struct {
        const char* name;
        Settlement settlement;
        OrderSettleStateENUM settleState;
        QString title;
        QString text;
    } cases[] = {
        {"a card payment runs",
         paySettlement(QStringLiteral("card"), SettlementCodeENUM::netsCard, 125000, SettlementStateENUM::inProgress),
         OrderSettleStateENUM::notStarted, l.paymentDialogCloseWarningRunningTitle(),
         l.paymentDialogCloseWarningRunningText()},
        {"part of the order is paid",
         paySettlement(QStringLiteral("cash"), SettlementCodeENUM::cash, 50000, SettlementStateENUM::complete),
         OrderSettleStateENUM::inProgress, l.paymentDialogCloseWarningDialogTitle(),
         l.paymentDialogCloseWarningDialogText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is changed before the dialog opens, so the warning has to come from this
        // case's order.
        fakes.order.settlements = {c.settlement};
        fakes.order.settleState = c.settleState;
        // Clears the answer left by the case before, so that an old value is not taken for this
        // dialog's.
        result.reset();
        openPayment();
        ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
        QTest::mouseClick(static_cast<QAbstractButton*>(view()->window()->findChild<GlobalDialog*>()->closeButton()),
                          Qt::LeftButton);
        ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }));
        auto* warning = find(QStringLiteral("paymentCloseWarningDialog"));
        ASSERT_TRUE(warning);
        QStringList shown;
        // Hidden labels are left out, since a text the cashier cannot see must not satisfy the
        // check.
        for (const QLabel* label : warning->findChildren<QLabel*>())
            if (label->isVisibleTo(warning))
                shown << label->text();
        EXPECT_TRUE(shown.contains(c.title)) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.contains(c.text)) << shown.join(u'|').toStdString();
        // The case name doubles as the picture's name, with its spaces turned into underscores.
        shoot(QStringLiteral("payment_close_warning_%1").arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
        DialogHost::of(&window)->closeAll();
        // Closed widgets are deleted later, and pumping events alone does not run those deletions
        // in Qt. They are sent here by hand, or the next case could find the old view and think it
        // had loaded.
        ASSERT_TRUE(test::pumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return layers() == 0 && !view();
        }));
    }
    // The third reason is checked on the deciding function itself, with data made by hand, and not
    // through a dialog.
    PaymentData doubt;
    doubt.hasCaptureInDoubt = true;
    EXPECT_EQ(paymentCloseBlockOf(doubt), PaymentCloseBlock::captureInDoubt);
}

TEST_F(PaymentViewsTest, HeaderOfARefundInputAndHoldingShowsGrossProfit)
{
    // Nothing remains to pay and 300,00 of pre-payment is left, which is the amount the refund
    // below asks for.
    fakes.order.settlementTotals = payTotals(0, 30000);
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::prePaymentRefund;
    options.amount = 30000;
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    // A method chosen beforehand skips the list, so the title names both the refund and the method
    // it is paid out with.
    options.preselectedPaymentMethod = cash;
    openPayment(options);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    EXPECT_EQ(view()->titleText(), QStringLiteral("Refund pre-payment - Pay out with Kontant"));

    // Gives the profit widget only when it can really be seen. One that is visible but has no
    // height counts as hidden, so the null checks below also catch a collapsed row.
    const auto shownProfit = [&] {
        auto* totals = view()->findChild<QWidget*>(QStringLiteral("paymentOrderTotals"));
        auto* profit = totals ? totals->findChild<QWidget*>(QStringLiteral("grossProfit")) : nullptr;
        return profit && profit->isVisible() && profit->height() > 0 ? profit : nullptr;
    };
    EXPECT_EQ(shownProfit(), nullptr) << "hidden until the keys are held";
    // Presses without letting go: the profit shows between this and the matching keyUp, not as a
    // switch.
    test::keyDown(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    test::pumpEvents(20);
    EXPECT_TRUE(view()->orderPayment()->state().showGrossProfit);
    EXPECT_NE(shownProfit(), nullptr) << "the totals show the gross profit while the keys are held";
    shoot(QStringLiteral("payment_gross_profit_held"));
    test::keyUp(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    test::pumpEvents(20);
    // State and widget are both checked after the release, since the state alone would not show
    // that the totals were redrawn.
    EXPECT_FALSE(view()->orderPayment()->state().showGrossProfit);
    EXPECT_EQ(shownProfit(), nullptr);
}

TEST_F(PaymentViewsTest, RemovingAPaymentAsksFirstAndCancelSendsNothing)
{
    // 250,00 has been paid of the 1 250,00 that the fixture's order costs, so 1 000,00 remains and
    // the settled total is set to 25000 to match.
    Settlement cash = paySettlement(QStringLiteral("cash-1"), SettlementCodeENUM::cash, 25000);
    cash.settlementName = QStringLiteral("Kontant");
    cash.status = SettlementStatusENUM::new_;
    fakes.order.settlements = {cash};
    fakes.order.settlementTotals = payTotals(100000);
    fakes.order.settlementTotals.totals = 25000;
    // Two lines with names, so the order panel has something to show beside the payment.
    fakes.order.items = {payLine(QStringLiteral("l1")), payLine(QStringLiteral("l2"))};
    fakes.order.items[0].name = QStringLiteral("Sykkelhjelm Pro");
    fakes.order.items[1].name = QStringLiteral("Sykkellykt");
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    // The order's lines stand in the panel.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return find<GlobalOrderItemsSectionsWidget>(QStringLiteral("paymentOrderLines")) != nullptr; }));
    auto* lines = find<GlobalOrderItemsSectionsWidget>(QStringLiteral("paymentOrderLines"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->rows().size(), 2);
    shoot(QStringLiteral("payment_order_panel"));
    auto* row = find<OrderSettlementRowWidget>(QString());
    for (OrderSettlementRowWidget* r : window.findChildren<OrderSettlementRowWidget*>())
        if (r->isVisibleTo(&window))
            row = r;
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->removeButton());
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }));
    auto* body = find<QLabel>(QStringLiteral("confirmDialogBody"));
    ASSERT_TRUE(body);
    // Only the start is compared; the name shows that the question is about the row clicked.
    EXPECT_TRUE(body->text().startsWith(QStringLiteral("Remove payment: Kontant")));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("confirmDialogCancel")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 1; }));
    // Gives a wrongly sent delete call time to be recorded. Without the pump the next check could
    // pass too early.
    test::pumpEvents(30);
    EXPECT_FALSE(fakes.calls.contains(QStringLiteral("deleteOrderSettlement")));

    // The same row is used again, as the cancelled question changed nothing. This time the answer
    // is yes, and one call to the backend follows.
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("confirmDialogConfirm")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return fakes.calls.contains(QStringLiteral("deleteOrderSettlement")); }));
}

// contactChosen is empty when the cashier leaves the contact question without choosing. The two
// expected uids are what the session's order holds at the end, and contactAsked is how often the
// question came up.
struct PanelCustomerCase {
    const char* name;
    std::optional<QString> contactChosen;
    bool failUpdate;
    const char* customerAfter;
    const char* contactAfter;
    int contactAsked;
};

class PaymentPanelCustomerTest : public PaymentViewsTest, public ::testing::WithParamInterface<PanelCustomerCase> {};

TEST_P(PaymentPanelCustomerTest, TheEditActionChangesTheCustomerThenAsksForTheCompanysContact)
{
    const PanelCustomerCase& c = GetParam();
    fakes.customer.customerUid = QStringLiteral("cust-9");
    // A company customer is what makes the dialog go on to ask for a contact.
    fakes.customer.customerType = CustomerTypeENUM::company;
    // Makes the first update fail, the one that carries the customer. The entry is used once.
    if (c.failUpdate)
        fakes.failNext.insert(QStringLiteral("updateOrder"), std::make_exception_ptr(std::runtime_error("Refused")));
    int asked = 0;
    const Customer chosenCustomer = fakes.customer;
    // Stands in for the customer dialog and answers at once with the same customer.
    selectCustomer = [chosenCustomer](QWidget*) -> QCoro::Task<std::optional<Customer>> { co_return chosenCustomer; };
    const std::optional<QString> contactUid = c.contactChosen;
    selectContact = [&asked, contactUid](QWidget*, Customer customer) -> QCoro::Task<std::optional<CustomerContact>> {
        ++asked;
        // The contact question must be about the customer just chosen, so the argument is checked
        // inside the fake.
        EXPECT_EQ(customer.customerUid, QStringLiteral("cust-9"));
        if (!contactUid)
            co_return std::nullopt;
        CustomerContact contact;
        contact.customerContactUid = *contactUid;
        co_return contact;
    };
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("orderAddCustomer")) != nullptr; }));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("orderAddCustomer")), Qt::LeftButton);
    // The customer and the contact are sent in separate updates. That makes 2 calls when a contact
    // is chosen, and 1 when the question is skipped or the first update fails; a failed call is
    // recorded too.
    ASSERT_TRUE(test::pumpUntil([&] {
        return fakes.calls.count(QStringLiteral("updateOrder")) == (c.contactChosen && !c.failUpdate ? 2 : 1);
    }));
    // Waits on after the last expected call, so that a contact question asked by mistake would
    // still be counted.
    test::pumpEvents(60);
    EXPECT_EQ(asked, c.contactAsked);
    // Read from the session, not the fakes, to show that the answer of the update was taken in. In
    // the failed case the expected text is empty, and Qt counts an unset string as equal to it.
    EXPECT_EQ(view()->session()->paymentData().order->customerUid, QString::fromLatin1(c.customerAfter));
    EXPECT_EQ(view()->session()->paymentData().order->customerContact.customerContactUid,
              QString::fromLatin1(c.contactAfter));
}

// The failed case has a contact ready to choose, yet expects 0 questions: a refused customer must
// stop the chain before the contact.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentPanelCustomerTest,
    ::testing::Values(PanelCustomerCase{"contact", QStringLiteral("contact-7"), false, "cust-9", "contact-7", 1},
                      PanelCustomerCase{"skipped", std::nullopt, false, "cust-9", "", 1},
                      PanelCustomerCase{"failed", QStringLiteral("contact-7"), true, "", "", 0}),
    [](const ::testing::TestParamInfo<PanelCustomerCase>& i) { return std::string(i.param.name); });

TEST_F(PaymentViewsTest, ThePrePaymentChoiceAnswersWithTheChosenSettlement)
{
    // Two pre-payments that differ in uid, name, amount and date. The uid is what the answer is
    // checked by.
    Settlement a = paySettlement(QStringLiteral("pre-a"), SettlementCodeENUM::prePayment, 20000);
    a.settlementName = QStringLiteral("Vipps");
    a.createdAt = api::DateTime::utc(2026, 3, 2, 9, 15);
    Settlement b = paySettlement(QStringLiteral("pre-b"), SettlementCodeENUM::prePayment, 35000);
    b.settlementName = QStringLiteral("Kort");
    b.storeSettlementIssuer = QStringLiteral("Visa");
    b.createdAt = api::DateTime::utc(2026, 3, 4, 14, 40);
    std::optional<std::optional<Settlement>> chosen;
    // As in the fixture, the coroutine takes its data as parameters and leaves the answer in a
    // nested optional: the outer one says that the dialog has ended, the inner one whether
    // something was chosen.
    auto run = [](QWidget* w, QList<Settlement> list,
                  std::optional<std::optional<Settlement>>* out) -> QCoro::Task<void> {
        auto dialog = SelectPrePaymentSettlementDialog::open(w, std::move(list));
        const std::optional<Settlement> s = co_await std::move(dialog);
        *out = s;
    };
    auto started = test::start(run(&window, {a, b}, &chosen));
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 1; }));
    shoot(QStringLiteral("payment_select_prepayment"));
    // One step down reaches the second entry, so the dialog has to open on the first. Enter on
    // that entry answers without any button.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return chosen.has_value(); }));
    ASSERT_TRUE(chosen->has_value());
    EXPECT_EQ((*chosen)->settlementUid, QStringLiteral("pre-b"));
}

TEST_F(PaymentViewsTest, StatusMessagesWithAQrCode)
{
    Settlement s = paySettlement(QStringLiteral("vipps"), SettlementCodeENUM::vipps, 10000);
    // Two text messages, one line each. The last argument of each message stays empty.
    QList<PaymentMessage> messages = {{QStringLiteral("TEXT"), QStringLiteral("Waiting for the customer"), {}},
                                      {QStringLiteral("TEXT"), QStringLiteral("Open the app"), {}}};
    // The widget is a child of the window, which deletes it. It is placed by hand because it is
    // shown here outside any dialog.
    auto* box = new PaymentStatusMessagesWidget(s, messages, QStringLiteral("https://pay.example/abc"),
                                                QStringLiteral("Scan to pay"), nullptr, &window);
    box->setGeometry(40, 40, 520, 600);
    box->show();
    ASSERT_EQ(box->lines().size(), 2);
    // The widget itself puts the dash before each text.
    EXPECT_EQ(box->lines().first()->text(), QStringLiteral("- Waiting for the customer"));
    ASSERT_TRUE(box->qrCode());
    EXPECT_FALSE(box->qrCode()->modules().isNull());
    // A QR code is at least 21 modules wide, so this says that a real code was made from the text.
    EXPECT_GT(box->qrCode()->modules().width(), 20);
    // The messages stand above the code and must not run into it.
    EXPECT_LT(box->lines().last()->geometry().bottom(), box->qrCode()->geometry().top());
    test::pumpEvents(400);
    // The lines come in with an animation; after 400 ms the first has reached its end.
    EXPECT_DOUBLE_EQ(box->lines().first()->progress(), 1.0);
    shoot(QStringLiteral("payment_status_messages"));
}

TEST_F(PaymentViewsTest, TheMethodListConvertsAPercentageThenPaysTheAmountOnTheFocusedTile)
{
    // The cash method has position 1 but stands third in the list given to the backend, so the
    // order on screen has to come from the positions.
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    OrderPaymentMethod card = payMethod(PaymentMethodCodeENUM::netsCard);
    card.name = QStringLiteral("Bankkort");
    card.visibility = PaymentMethodVisibilityENUM::featured;
    card.position = 2;
    card.storePaymentMethodUid = QStringLiteral("spm-card");
    OrderPaymentMethod vipps = payMethod(PaymentMethodCodeENUM::vipps);
    vipps.name = QStringLiteral("Vipps");
    // Left listed, as the builder makes it, so it becomes a plain tile without an amount field;
    // the two featured methods get amount tiles.
    vipps.description = QStringLiteral("Betal med mobilen");
    vipps.position = 3;
    vipps.storePaymentMethodUid = QStringLiteral("spm-vipps");
    OrderPaymentMethod gift = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    gift.name = QStringLiteral("Gavekort");
    gift.position = 4;
    gift.storePaymentMethodUid = QStringLiteral("spm-gift");
    fakes.methods.items = {vipps, card, cash, gift};
    // A message from the backend about a line that cannot be paid with one of the methods.
    fakes.methods.messages = {{QStringLiteral("l1"), QStringLiteral("Sykkelhjelm Pro kan ikke betales med gavekort")}};
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return find<PaymentMethodsView>(QStringLiteral("paymentMethodsView")); }));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return find<PaymentMethodAmountListTileWidget>(QStringLiteral("paymentMethodAmountTile_spm-cash")); }));
    auto* tile = find<PaymentMethodAmountListTileWidget>(QStringLiteral("paymentMethodAmountTile_spm-cash"));
    ASSERT_TRUE(tile);
    ASSERT_TRUE(find(QStringLiteral("paymentMethodTile_spm-vipps")));
    // The focus sits in the field inside the tile, not on the tile, hence the ancestor check.
    ASSERT_TRUE(test::pumpUntil([&] { return tile->isAncestorOf(QApplication::focusWidget()); }))
        << "the first featured method takes the focus";
    // The field starts with the 125000 that remains, written without decimals.
    EXPECT_EQ(tile->amountField()->text(), tallyra::test::shownAmounts("1 250"));
    shoot(QStringLiteral("payment_method_list"));

    // The starting text is selected, so typing replaces it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25%"));
    test::tap(Qt::Key_Return);
    test::pumpEvents(20);
    // The first Enter converts: 25% of 1 250,00 is 312,50. It does not pay, so the method list is
    // still the last step.
    EXPECT_EQ(tile->amountField()->text(), QStringLiteral("312,50"));
    EXPECT_TRUE(std::holds_alternative<PaymentFlowSelectPaymentMethodState>(view()->flow()->stack().last()));

    // The second Enter finds an amount in the field and pays it.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    // 312,50 in hundredths. The uid shows that the method of the focused tile was used.
    EXPECT_EQ(process.inputArgs->amountToSettle, 31250);
    EXPECT_EQ(process.paymentMethod->storePaymentMethodUid, QStringLiteral("spm-cash"));
}

// Cash takes whole kroner: the tile starts with the rounded rest as the amount text, which Enter
// pays as it stands; a refund's tile starts below 0, and digits typed over it keep the minus.
struct CashTileCase {
    const char* name;
    qint64 remaining;
    qint64 remainingRounded;
    QString startText;
    // Typed over the selected start text; empty: Enter on the start text.
    QString typed;
    QString shownText;
    // In hundredths and with its sign: a refund's amount is negative.
    qint64 paid;
};

class PaymentCashTileTest : public PaymentViewsTest, public ::testing::WithParamInterface<CashTileCase> {};

TEST_P(PaymentCashTileTest, EnterPaysWhatTheCashTileShows)
{
    const CashTileCase& c = GetParam();
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    // With rounding on, the tile starts from the rounded rest: 6 041,60 remains, but the field
    // shows 6 042.
    cash.useRounding = true;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    fakes.methods.items = {cash};
    fakes.order.orderTotals.grandTotal = c.remaining;
    // Both amounts are set, so a tile that took the exact one would show a different text in the
    // cases where they differ.
    fakes.order.settlementTotals = payTotals(c.remaining, 0, c.remainingRounded);
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    const QString name = QStringLiteral("paymentMethodAmountTile_spm-cash");
    // The tile is looked up again on each try, since it may not be there yet when the wait begins.
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* tile = find<PaymentMethodAmountListTileWidget>(name);
        return tile && tile->isAncestorOf(QApplication::focusWidget());
    }));
    auto* tile = find<PaymentMethodAmountListTileWidget>(name);
    EXPECT_EQ(tile->amountField()->text(), c.startText);
    // Typed straight over the selected starting text, without Ctrl+A.
    if (!c.typed.isEmpty())
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
    // For a refund the digits 130 must read as -130: the minus belongs to the payment and is kept
    // while typing.
    EXPECT_EQ(tile->amountField()->text(), c.shownText);
    shoot(QStringLiteral("payment_cash_tile_") + QLatin1String(c.name));
    test::tap(Qt::Key_Return);
    // If the payment is refused, the text on the field says why, so it is printed with the
    // failure.
    ASSERT_TRUE(test::pumpUntil([&] {
        return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    })) << "refused: "
        << tile->amountField()->field()->shownError().toStdString();
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    // What is sent equals what the tile showed: 604200 for the sale, not the 604160 that remains
    // exactly.
    EXPECT_EQ(process.inputArgs->amountToSettle, c.paid);
}

// The typed sale gives 6 100 where 6 042 is due, more than the rest, which goes through here. The
// typed refund has -129,50 remaining, which rounds to -130, so that case covers both the rounding
// and the kept minus.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentCashTileTest,
    ::testing::Values(CashTileCase{"sale",
                                   604160,
                                   604200,
                                   tallyra::test::shownAmounts("6 042"),
                                   {},
                                   tallyra::test::shownAmounts("6 042"),
                                   604200},
                      CashTileCase{"saleTyped", 604160, 604200, tallyra::test::shownAmounts("6 042"),
                                   QStringLiteral("6100"), tallyra::test::shownAmounts("6 100"), 610000},
                      CashTileCase{
                          "refund", -14900, -14900, QStringLiteral("-149"), {}, QStringLiteral("-149"), -14900},
                      CashTileCase{"refundTyped", -12950, -13000, QStringLiteral("-130"), QStringLiteral("130"),
                                   QStringLiteral("-130"), -13000}),
    [](const ::testing::TestParamInfo<CashTileCase>& i) { return std::string(i.param.name); });

// A publication that changes what the tiles start with makes them again from the new amount,
// dropping what was typed; one that does not keeps them with what was typed. Either way the
// tile typed in keeps the focus.
struct TilePublicationCase {
    const char* name;
    // What remains after the publication; none: as before.
    std::optional<qint64> remaining;
    // Says whether the widgets themselves survive, which the test sees through guarded pointers.
    bool tilesKept;
    // The cash tile's text after the publication, and the other tile's.
    QString typedTileText;
    QString untouchedText;
    // Typed next, and the amount Enter then pays.
    QString typedNext;
    // Shows which text the next keys were added to: 40000 for 400 typed over a new amount, 30000
    // for a 0 put behind the kept 30.
    qint64 paid;
};

class PaymentTilePublicationTest : public PaymentViewsTest,
                                   public ::testing::WithParamInterface<TilePublicationCase> {};

TEST_P(PaymentTilePublicationTest, ATileMadeAnewStartsFromTheNewAmountAndAKeptOneKeepsWhatWasTyped)
{
    const TilePublicationCase& c = GetParam();
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    OrderPaymentMethod card = payMethod(PaymentMethodCodeENUM::netsCard);
    card.name = QStringLiteral("Bankkort");
    card.visibility = PaymentMethodVisibilityENUM::featured;
    card.position = 2;
    card.storePaymentMethodUid = QStringLiteral("spm-card");
    fakes.methods.items = {cash, card};
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    const QString cashName = QStringLiteral("paymentMethodAmountTile_spm-cash");
    const QString cardName = QStringLiteral("paymentMethodAmountTile_spm-card");
    // Typing starts only when the cash tile has the focus, as the keys go to whichever widget
    // holds it.
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* tile = find<PaymentMethodAmountListTileWidget>(cashName);
        return tile && tile->isAncestorOf(QApplication::focusWidget());
    }));
    // Replaces the starting amount, so that a tile made again can be told from a kept one by its
    // text.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
    auto* before = find<PaymentMethodAmountListTileWidget>(cashName);
    ASSERT_EQ(before->amountField()->text(), QStringLiteral("30"));

    // Another step of the session publishes a changed order.
    QPointer<PaymentMethodAmountListTileWidget> old(before);
    QPointer<PaymentMethodAmountListTileWidget> oldCard(find<PaymentMethodAmountListTileWidget>(cardName));
    // The note changes in both cases. Alone it must leave the tiles as they are, and together with
    // a new rest it must not stop them from being made again.
    fakes.order.note = QStringLiteral("Hentes i morgen");
    if (c.remaining)
        fakes.order.settlementTotals = payTotals(*c.remaining);
    // Reads the order through the session, which publishes it to the views. The session is passed
    // as a parameter because the lambda object is gone while the coroutine still runs; its frame
    // then keeps the shared pointer alive.
    spawn([](std::shared_ptr<PaymentSessionRepository> s) -> QCoro::Task<void> {
        auto read = s->getOrder();
        co_await std::move(read);
    }(view()->session()));
    // Two ways to know that the publication has arrived. Where the tiles stay, the session's note
    // is the sign, with some turns more in which they could wrongly be replaced; otherwise the
    // deletion of both old tiles is.
    if (c.tilesKept) {
        ASSERT_TRUE(test::pumpUntil([&] { return view()->session()->paymentData().order->note == fakes.order.note; }));
        test::pumpEvents(60);
        EXPECT_TRUE(old && oldCard) << "tiles showing the same are kept";
    } else {
        // A QPointer turns null when its widget is deleted, so this waits for the old tiles to be
        // really gone.
        ASSERT_TRUE(test::pumpUntil([&] { return !old && !oldCard; }))
            << "tiles with a new starting amount are made again";
    }
    test::pumpEvents(20);
    // Looked up afresh, as the earlier plain pointer may belong to a deleted tile.
    auto* after = find<PaymentMethodAmountListTileWidget>(cashName);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->amountField()->text(), c.typedTileText);
    EXPECT_EQ(find<PaymentMethodAmountListTileWidget>(cardName)->amountField()->text(), c.untouchedText)
        << "an untouched tile shows the starting amount of the new order";
    // Keys come next, and they would go elsewhere if a new tile had not taken over the focus.
    ASSERT_TRUE(after->isAncestorOf(QApplication::focusWidget())) << "the focus stays on the tile typed in";

    // No selection is made first. On a new tile the whole amount is selected and 400 replaces it;
    // on a kept one the cursor stands behind 30 and the 0 makes it 300.
    QTest::keyClicks(QApplication::focusWidget(), c.typedNext);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    EXPECT_EQ(process.inputArgs->amountToSettle, c.paid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentTilePublicationTest,
    ::testing::Values(
        // The new amount is selected whole: what is typed next replaces it.
        TilePublicationCase{"remainingChanged", 100000, false, tallyra::test::shownAmounts("1 000"),
                            tallyra::test::shownAmounts("1 000"), QStringLiteral("400"), 40000},
        // Typing goes on where it stopped.
        TilePublicationCase{"noteOnly", std::nullopt, true, QStringLiteral("30"), tallyra::test::shownAmounts("1 250"),
                            QStringLiteral("0"), 30000}),
    [](const ::testing::TestParamInfo<TilePublicationCase>& i) { return std::string(i.param.name); });

// An invoice paid in part: the session reads the invoiced order again, and the tiles start over
// from what is left of the invoice, which is also the most the next payment may take.
TEST_F(PaymentViewsTest, AfterAPartOfTheInvoiceIsPaidTheTilesOfferWhatIsLeftOfIt)
{
    // Built without cashback, so the payment may not go above what is left; the refusal of 249
    // below rests on a limit of this kind.
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash, false);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    OrderPaymentMethod card = payMethod(PaymentMethodCodeENUM::netsCard, false);
    card.name = QStringLiteral("Kort");
    card.visibility = PaymentMethodVisibilityENUM::featured;
    card.position = 2;
    card.storePaymentMethodUid = QStringLiteral("spm-card");
    fakes.methods.items = {cash, card};
    // An invoice of 249,00, none of it paid so far.
    Settlement invoice = paySettlement(QStringLiteral("invoice-1"), SettlementCodeENUM::invoice, 24900);
    // The order itself is settled, with 0 remaining, because the invoice covers it. The amount on
    // the tiles has to come from the invoice.
    fakes.order = payOrder(payTotals(0), OrderSettleStateENUM::complete);
    fakes.order.settlements = {invoice};
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::invoicePayment;
    // The dialog gets a copy of the order and of the invoice as they are now. Later changes to the
    // fakes reach it through a new read only.
    options.order = fakes.order;
    options.invoiceSettlement = invoice;
    openPayment(options);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    const QString cashName = QStringLiteral("paymentMethodAmountTile_spm-cash");
    const QString cardName = QStringLiteral("paymentMethodAmountTile_spm-card");
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* tile = find<PaymentMethodAmountListTileWidget>(cashName);
        return tile && tile->isAncestorOf(QApplication::focusWidget());
    }));
    // The tile without the focus shows the starting amount too: the invoice's 249, not the order's
    // 0.
    EXPECT_EQ(find<PaymentMethodAmountListTileWidget>(cardName)->amountField()->text(), QStringLiteral("249"));
    // Types a part of the invoice over the selected amount, as the cashier does before paying 100.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));

    // 100,00 of it was paid: the processing step reads the invoiced order again.
    QPointer<PaymentMethodAmountListTileWidget> typedIn(find<PaymentMethodAmountListTileWidget>(cashName));
    // The rest is now 24900 - 10000 = 14900. The copy the dialog was opened with still has nothing
    // paid, so 149 can only come from the order read again.
    fakes.order.settlements[0].paymentAmount = 10000;
    spawn([](std::shared_ptr<PaymentSessionRepository> s) -> QCoro::Task<void> {
        auto read = s->getOrder();
        co_await std::move(read);
    }(view()->session()));
    // The old tile held a typed 100, which must not carry over to the new rest.
    ASSERT_TRUE(test::pumpUntil([&] { return !typedIn; })) << "the tiles start over from the rest";
    test::pumpEvents(20);
    auto* cashTile = find<PaymentMethodAmountListTileWidget>(cashName);
    ASSERT_TRUE(cashTile);
    EXPECT_EQ(cashTile->amountField()->text(), QStringLiteral("149"));
    EXPECT_EQ(find<PaymentMethodAmountListTileWidget>(cardName)->amountField()->text(), QStringLiteral("149"));
    shoot(QStringLiteral("payment_invoice_rest_tiles"));

    // More than is left is refused; the rest is paid.
    cashTile->amountField()->field()->editor()->setFocus(Qt::OtherFocusReason);
    // Waits for the field to hold the focus before typing; the focus was moved to it in the line
    // before.
    ASSERT_TRUE(test::pumpUntil([&] { return cashTile->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("249"));
    test::tap(Qt::Key_Return);
    // Leaves time for a payment sent by mistake to change the step.
    test::pumpEvents(30);
    EXPECT_FALSE(std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()))
        << "249,00 is more than the 149,00 left";
    // The refused text is still in the field, so it is selected before the new amount is typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("149"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    // Exactly the rest of the invoice, 149,00.
    EXPECT_EQ(process.inputArgs->amountToSettle, 14900);
}

// The focused amount tile: its field has the hint "0" and no caption, a help line on turning a
// percentage into an amount shows while it has the focus, its error goes when the focus leaves,
// and in touch mode a button beside the field, labelled by what the payment does, submits it.
struct AmountTileLookCase {
    // Names the gtest case and ends the names of its pictures.
    const char* name;
    bool touch;
    PaymentTypeENUM type;
    qint64 remaining;
    // Empty for a pre-payment: although 1 250 remains on the order, its field starts with no
    // amount.
    QString cashStart;
    // The touch button's label; empty: no button.
    QString buttonLabel;
    // Negative for a refund, where the same typed 100 is paid out.
    qint64 cardPaid;
};

class PaymentAmountTileLookTest : public PaymentViewsTest, public ::testing::WithParamInterface<AmountTileLookCase> {};

TEST_P(PaymentAmountTileLookTest, TheFocusedTileHelpsAndATouchButtonSubmits)
{
    const AmountTileLookCase& c = GetParam();
    // Touch mode belongs to the stored till registration. It is put in place before the dialog
    // opens, and the check right after shows that the device has picked it up.
    if (c.touch) {
        auto r = test::TestDeviceContext::registration(QStringLiteral("1"), QStringLiteral("Demo Sport AS"),
                                                       QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                       QStringLiteral("1"));
        r.touchMode = true;
        context.store({r}, QStringLiteral("1"));
        ASSERT_TRUE(context.device().isTouchMode());
    }
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    OrderPaymentMethod card = payMethod(PaymentMethodCodeENUM::netsCard);
    card.name = QStringLiteral("Bankkort");
    card.visibility = PaymentMethodVisibilityENUM::featured;
    card.position = 2;
    card.storePaymentMethodUid = QStringLiteral("spm-card");
    // A listed method below the two amount tiles, used further down for the colour of a focused
    // row.
    OrderPaymentMethod vipps = payMethod(PaymentMethodCodeENUM::vipps);
    vipps.name = QStringLiteral("Vipps");
    vipps.description = QStringLiteral("Betal med mobilen");
    vipps.visibility = PaymentMethodVisibilityENUM::listed;
    vipps.position = 3;
    vipps.storePaymentMethodUid = QStringLiteral("spm-vipps");
    fakes.methods.items = {cash, card, vipps};
    fakes.order.orderTotals.grandTotal = c.remaining;
    fakes.order.settlementTotals = payTotals(c.remaining);
    // A pre-payment is taken from a customer.
    fakes.order.customerUid = QStringLiteral("cust-1");
    fakes.customer.customerUid = QStringLiteral("cust-1");
    PaymentDialogOptions options;
    options.type = c.type;
    openPayment(options);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    const QString cashName = QStringLiteral("paymentMethodAmountTile_spm-cash");
    const QString cardName = QStringLiteral("paymentMethodAmountTile_spm-card");
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* tile = find<PaymentMethodAmountListTileWidget>(cashName);
        return tile && tile->isAncestorOf(QApplication::focusWidget());
    }));
    auto* cashTile = find<PaymentMethodAmountListTileWidget>(cashName);
    auto* cardTile = find<PaymentMethodAmountListTileWidget>(cardName);
    ASSERT_TRUE(cashTile && cardTile);
    EXPECT_EQ(cashTile->amountField()->text(), c.cashStart);
    // Gives the help line only when it can be seen, since the label may exist on a tile that hides
    // it.
    auto help = [](PaymentMethodAmountListTileWidget* tile) {
        auto* label = tile->findChild<QLabel*>(QStringLiteral("paymentMethodAmountHelp"));
        return label && label->isVisible() ? label : nullptr;
    };
    ASSERT_TRUE(help(cashTile)) << "the focused tile explains the percentage";
    {
        // The label's text is HTML. Reading it through a document gives the words alone, so the
        // sentence is compared apart from its markup.
        QTextDocument shown;
        shown.setHtml(help(cashTile)->text());
        EXPECT_EQ(shown.toPlainText(),
                  QStringLiteral("Write for example 10% + ENTER for automatic calculation of the "
                                 "percentage of the total amount."));
    }
    // The key's name is the semi-bold part of the sentence. The markup is checked here because the
    // plain text comparison drops it.
    EXPECT_TRUE(help(cashTile)->text().contains(QStringLiteral("font-weight:600\">ENTER<")));
    EXPECT_FALSE(help(cardTile)) << "only while the field has the focus";
    // The hint, the missing caption and the button apply to both tiles, with or without the focus.
    for (auto* tile : {cashTile, cardTile}) {
        auto* line = qobject_cast<QLineEdit*>(tile->amountField()->field()->editor());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->placeholderText(), QStringLiteral("0"));
        auto* caption = tile->findChild<QLabel*>(QStringLiteral("fieldLabel"));
        // A caption label may exist as long as it is hidden.
        EXPECT_FALSE(caption && caption->isVisible()) << "no caption over the field";
        GlobalButton* button = tile->submitButton();
        if (c.buttonLabel.isEmpty()) {
            EXPECT_FALSE(button);
        } else {
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->text(), c.buttonLabel);
            // Both edges are mapped to the tile, as button and field may have different parents.
            // The button's left edge must be at or past the field's right edge.
            EXPECT_GE(button->mapTo(tile, QPoint(0, 0)).x(),
                      tile->amountField()->mapTo(tile, QPoint(tile->amountField()->width(), 0)).x())
                << "right of the field";
        }
    }
    shoot(QStringLiteral("payment_amount_tile_focused_") + QLatin1String(c.name));

    // An empty field with the focus is refused; the error goes once the focus leaves.
    test::tap(Qt::Key_Backspace);
    // The starting text is selected, so one Backspace empties the field; a pre-payment's field was
    // empty already.
    ASSERT_TRUE(cashTile->amountField()->text().isEmpty());
    // Submits by the way the case is about: the button on a touch till, Enter on a keyboard till.
    // Both must refuse an empty amount.
    if (cashTile->submitButton())
        QTest::mouseClick(cashTile->submitButton(), Qt::LeftButton);
    else
        test::tap(Qt::Key_Return);
    EXPECT_EQ(cashTile->amountField()->field()->shownError(), QStringLiteral("The field is required."));
    EXPECT_TRUE(std::holds_alternative<PaymentFlowSelectPaymentMethodState>(view()->flow()->stack().last()));
    // Down moves from one tile to the next and takes the error and the help line off the tile it
    // leaves.
    test::tap(Qt::Key_Down);
    ASSERT_TRUE(test::pumpUntil([&] { return cardTile->isAncestorOf(QApplication::focusWidget()); }));
    EXPECT_EQ(cashTile->amountField()->field()->shownError(), QString()) << "the error shows only with the focus";
    EXPECT_FALSE(help(cashTile));
    EXPECT_TRUE(help(cardTile));

    // The listed method's row takes a tint of the focus colour while it has the focus.
    auto* vippsTile = find<PaymentMethodListTile>(QStringLiteral("paymentMethodTile_spm-vipps"));
    ASSERT_TRUE(vippsTile);
    QWidget* row = vippsTile->rowButton();
    // One point near the right end of the row. The same point is read with and without the focus,
    // so only the colour difference matters.
    const QPoint inside(row->width() - 60, 10);
    const QColor unfocused = row->grab().toImage().pixelColor(inside);
    test::tap(Qt::Key_Down);
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == row; }));
    test::pumpEvents(20);
    const QColor focused = row->grab().toImage().pixelColor(inside);
    const QColor ring = ThemeManager::instance().palette().focusedBorder();
    // The tint is a fifth of the ring's colour over the row's own. A channel of 255 under a tint
    // of 55 becomes 204 + 11 = 215. The checks allow 3 steps each way for rounding.
    auto blend = [&](int base, int tint) { return qRound(base * 0.8 + tint * 0.2); };
    EXPECT_NEAR(focused.red(), blend(unfocused.red(), ring.red()), 3);
    EXPECT_NEAR(focused.green(), blend(unfocused.green(), ring.green()), 3);
    EXPECT_NEAR(focused.blue(), blend(unfocused.blue(), ring.blue()), 3);
    // Goes back to the card tile, where the amount is typed next.
    test::tap(Qt::Key_Up);
    ASSERT_TRUE(test::pumpUntil([&] { return cardTile->isAncestorOf(QApplication::focusWidget()); }));

    // The card's amount, typed over what it started with, is paid with its button or Enter.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    if (cardTile->submitButton())
        QTest::mouseClick(cardTile->submitButton(), Qt::LeftButton);
    else
        test::tap(Qt::Key_Return);
    // A failure here prints the field's error, the index of the step that is up and the number of
    // open layers, which tells a refusal from a question shown on top.
    ASSERT_TRUE(test::pumpUntil([&] {
        return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    })) << "refused: "
        << cardTile->amountField()->field()->shownError().toStdString() << " step "
        << view()->flow()->stack().last().index() << " layers " << layers();
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.paymentMethod && process.inputArgs);
    // The card must be paid with, not the cash tile that had the focus first.
    EXPECT_EQ(process.paymentMethod->storePaymentMethodUid, QStringLiteral("spm-card"));
    EXPECT_EQ(process.inputArgs->amountToSettle, c.cardPaid);
}

// Four looks of the same tile: no button on a keyboard till, and on a touch till a label for a
// payment, a refund and a pre-payment.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentAmountTileLookTest,
    ::testing::Values(
        AmountTileLookCase{
            "keyboard", false, PaymentTypeENUM::openOrder, 125000, tallyra::test::shownAmounts("1 250"), {}, 10000},
        AmountTileLookCase{"touch", true, PaymentTypeENUM::openOrder, 125000, tallyra::test::shownAmounts("1 250"),
                           QStringLiteral("Pay"), 10000},
        AmountTileLookCase{"touchRefund", true, PaymentTypeENUM::openOrder, -14900, QStringLiteral("-149"),
                           QStringLiteral("Refund"), -10000},
        AmountTileLookCase{"touchPrePayment", true, PaymentTypeENUM::prePayment, 125000, QString(),
                           QStringLiteral("Pre-pay"), 10000}),
    [](const ::testing::TestParamInfo<AmountTileLookCase>& i) { return std::string(i.param.name); });

// An unlinked payment's amount tile explains no percentage: it has no help line and takes no "%".
TEST_F(PaymentViewsTest, AnUnlinkedPaymentsAmountTileHasNoHelpLineAndTakesNoPercentage)
{
    // Featured, so that the method gets an amount tile, the kind that would otherwise carry the
    // help line.
    OrderPaymentMethod card = payMethod(PaymentMethodCodeENUM::netsCard);
    card.name = QStringLiteral("Bankkort");
    card.visibility = PaymentMethodVisibilityENUM::featured;
    card.position = 1;
    card.storePaymentMethodUid = QStringLiteral("spm-card");
    fakes.methods.items = {card};
    // The order, the dialog's type and the extra information all describe an unlinked payment; the
    // customer is the same in the order and in that information.
    fakes.order.orderType = OrderTypeENUM::payment;
    fakes.order.customerUid = QStringLiteral("cust-1");
    fakes.customer.customerUid = QStringLiteral("cust-1");
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::unlinkedPayment;
    options.order = fakes.order;
    options.unlinkedPaymentInfo = UnlinkedPaymentInfo{QStringLiteral("Depositum"), fakes.customer, std::nullopt};
    openPayment(options);
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    const QString name = QStringLiteral("paymentMethodAmountTile_spm-card");
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* tile = find<PaymentMethodAmountListTileWidget>(name);
        return tile && tile->isAncestorOf(QApplication::focusWidget());
    }));
    auto* tile = find<PaymentMethodAmountListTileWidget>(name);
    auto* help = tile->findChild<QLabel*>(QStringLiteral("paymentMethodAmountHelp"));
    // The label is there but stays hidden, so its visibility is what counts.
    ASSERT_TRUE(help);
    EXPECT_FALSE(help->isVisible()) << "no help line for an unlinked payment, even with the focus";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50%"));
    // The percent sign is dropped as it is typed and the digits stay, so 50 remains as a plain
    // amount.
    EXPECT_EQ(tile->amountField()->text(), QStringLiteral("50"));
}

// A publication that keeps the tiles while another step is over the list leaves the focus with
// that step: a hidden amount field would take the keys meant for it.
TEST_F(PaymentViewsTest, AKeptTileTakesNoFocusWhileAnotherStepIsOverTheList)
{
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    // One method is enough: its tile is the one that could wrongly take the focus back.
    fakes.methods.items = {cash};
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    auto* tile = find<PaymentMethodAmountListTileWidget>(QStringLiteral("paymentMethodAmountTile_spm-cash"));
    ASSERT_TRUE(test::pumpUntil([&] { return tile && tile->isAncestorOf(QApplication::focusWidget()); }));
    // Guarded, because the list has to be reached after it is covered, when the visible lookup
    // would no longer find it.
    QPointer<PaymentMethodsView> methods(window.findChild<PaymentMethodsView*>());
    ASSERT_TRUE(methods);
    // Pays the starting amount, which brings up the processing step. The method list stays alive
    // below it, hidden.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !methods->isVisible(); })) << "the next step covers the list";
    test::pumpEvents(60);

    QPointer<PaymentMethodAmountListTileWidget> kept(tile);
    // Only the note changes, so the tiles show the same as before and are kept, which is the
    // situation under test.
    fakes.order.note = QStringLiteral("Hentes i morgen");
    spawn([](std::shared_ptr<PaymentSessionRepository> s) -> QCoro::Task<void> {
        auto read = s->getOrder();
        co_await std::move(read);
    }(view()->session()));
    ASSERT_TRUE(test::pumpUntil([&] { return view()->session()->paymentData().order->note == fakes.order.note; }));
    // The session has the new order now; the view handles it on later turns, and a wrong focus
    // change would happen there.
    test::pumpEvents(60);
    ASSERT_TRUE(kept) << "the tile showing the same is kept";
    QWidget* focus = QApplication::focusWidget();
    // No focus at all is accepted. What must not happen is that the focus lies inside the hidden
    // list.
    EXPECT_FALSE(focus && methods->isAncestorOf(focus))
        << "the focus went to the hidden list: " << focus->objectName().toStdString();
}
// The list scrolls with the focus: Down to the last of many methods shows it whole, Up back to
// the first shows that again, and the list that shows again after a step keeps its focus in sight.
TEST_F(PaymentViewsTest, TheMethodListScrollsToTheFocusedMethod)
{
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    fakes.methods.items = {cash};
    // Twelve listed methods below the cash tile make the list taller than its area. The check on
    // the heights stops the test if that no longer holds.
    const QStringList names{QStringLiteral("Vipps"),          QStringLiteral("Bankkort"),    QStringLiteral("Faktura"),
                            QStringLiteral("Gavekort"),       QStringLiteral("Tilgodelapp"), QStringLiteral("Klarna"),
                            QStringLiteral("MobilePay"),      QStringLiteral("Swish"),       QStringLiteral("Euro"),
                            QStringLiteral("Svenske kroner"), QStringLiteral("Kundekonto"),  QStringLiteral("Sjekk")};
    for (int i = 0; i < names.size(); ++i) {
        OrderPaymentMethod listed = payMethod(PaymentMethodCodeENUM::vipps);
        listed.name = names[i];
        // Positions from 10 on keep these below the cash tile and in the order of the names.
        listed.position = 10 + i;
        listed.storePaymentMethodUid = QStringLiteral("spm-listed-%1").arg(i);
        fakes.methods.items.append(listed);
    }
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    auto* first = find<PaymentMethodAmountListTileWidget>(QStringLiteral("paymentMethodAmountTile_spm-cash"));
    ASSERT_TRUE(test::pumpUntil([&] { return first && first->isAncestorOf(QApplication::focusWidget()); }));
    auto* scroll = find<QScrollArea>(QStringLiteral("paymentMethodsScroll"));
    ASSERT_TRUE(scroll);
    ASSERT_GT(scroll->widget()->height(), scroll->viewport()->height()) << "the methods fit: nothing to scroll";
    // The whole tile lies inside the list's visible area.
    auto inSight = [&](QWidget* tile) {
        const QRect at(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size());
        return scroll->viewport()->rect().contains(at);
    };
    // An amount tile holds the focus in its field, a listed one on its row, so both the widget and
    // anything inside it count.
    auto focusIn = [](QWidget* tile) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == tile || tile->isAncestorOf(focus));
    };
    // The uids count from 0, so the last of the twelve ends in 11.
    QWidget* last = find(QStringLiteral("paymentMethodTile_spm-listed-%1").arg(names.size() - 1));
    ASSERT_TRUE(last);
    // At most 24 steps, twice the number of listed methods, so a focus that gets stuck ends the
    // loop and fails the check after it.
    for (int step = 0; step < 2 * names.size() && !focusIn(last); ++step) {
        test::tap(Qt::Key_Down);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        // Checked at each stop on the way, not only at the end. The scrolling may take a few
        // turns, hence the wait of up to two seconds.
        ASSERT_TRUE(test::pumpUntil([&] { return inSight(focus); }, 2000))
            << "focused out of sight: " << focus->objectName().toStdString();
    }
    ASSERT_TRUE(focusIn(last));
    EXPECT_TRUE(inSight(last));
    shoot(QStringLiteral("payment_method_list_scrolled_to_last"));

    // All the way back up, which has to scroll the other way.
    for (int step = 0; step < 2 * names.size() && !focusIn(first); ++step)
        test::tap(Qt::Key_Up);
    ASSERT_TRUE(focusIn(first));
    EXPECT_TRUE(test::pumpUntil([&] { return inSight(first); }, 2000));

    // Scrolled to the bottom when a part is paid: the cash tile made anew for the new rest takes
    // the focus, and the list shows it.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Makes sure the first tile is really out of view, or showing it again would prove nothing.
    ASSERT_FALSE(inSight(first));
    QPointer<PaymentMethodAmountListTileWidget> before(first);
    // A new rest changes the starting amount, so the tiles are made again.
    fakes.order.settlementTotals = payTotals(75000);
    spawn([](std::shared_ptr<PaymentSessionRepository> s) -> QCoro::Task<void> {
        auto read = s->getOrder();
        co_await std::move(read);
    }(view()->session()));
    PaymentMethodAmountListTileWidget* again = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        again = find<PaymentMethodAmountListTileWidget>(QStringLiteral("paymentMethodAmountTile_spm-cash"));
        // A different widget than before, with the focus in it. Once the old tile is deleted the
        // guarded pointer is null and also differs.
        return again && again != before && focusIn(again);
    }));
    EXPECT_EQ(again->amountField()->text(), QStringLiteral("750"));
    EXPECT_TRUE(test::pumpUntil([&] { return inSight(again); }, 2000));
}

// A method tile is one painted row: its name and up to two lines of its description fit in it
// whatever their length, no label is made for them, and a click on its texts chooses the method.
TEST_F(PaymentViewsTest, AMethodTileFitsItsTextsAndAClickOnThemChoosesIt)
{
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.position = 1;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    fakes.methods.items = {cash};
    // One method without a description, one with a short description and one with a text too long
    // for two lines.
    const struct {
        const char* uid;
        const char* name;
        const char* description;
    } cases[] = {
        {"spm-gift", "Gavekort", ""},
        {"spm-vipps", "Vipps", "Betal med mobilen"},
        {"spm-invoice", "Faktura",
         "Sendes til kundens e-post med forfall om fjorten dager, og purring sendes automatisk etter forfall"
         " dersom fakturaen ikke er betalt, med gebyr etter gjeldende satser for inkasso"},
    };
    // Counts up, so the tiles stand in the order of the cases, below the cash tile.
    int position = 10;
    for (const auto& c : cases) {
        OrderPaymentMethod m = payMethod(PaymentMethodCodeENUM::vipps);
        m.name = QString::fromUtf8(c.name);
        m.description = QString::fromUtf8(c.description);
        m.position = position++;
        m.storePaymentMethodUid = QString::fromUtf8(c.uid);
        fakes.methods.items.append(m);
    }
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentMethodTile_spm-invoice")) != nullptr; }));
    test::pumpEvents(50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        auto* tile = find<PaymentMethodListTile>(QStringLiteral("paymentMethodTile_") + QString::fromUtf8(c.uid));
        ASSERT_TRUE(tile);
        EXPECT_TRUE(tile->findChildren<QLabel*>().isEmpty()) << "the tile paints its texts";
        auto* body = tile->findChild<QWidget*>(QStringLiteral("paymentMethodTileBody"));
        ASSERT_TRUE(body);
        // The texts are painted and not set on labels, so the accessible name is where they can be
        // read: the name first, then the description.
        EXPECT_TRUE(body->accessibleName().startsWith(QString::fromUtf8(c.name)));
        // The painted area must lie wholly inside the row that takes the click.
        EXPECT_TRUE(
            tile->rowButton()->rect().contains(QRect(body->mapTo(tile->rowButton(), QPoint(0, 0)), body->size())));
        // The texts fit the height the tile gives them, and a long description takes two lines.
        EXPECT_GE(body->height(), body->heightForWidth(body->width()));
        const TextStyle& bodyStyle = ThemeManager::instance().theme().textTheme.bodyLarge;
        const QFontMetrics plain(bodyStyle.toFont());
        const QFontMetrics strong(bodyStyle.withWeight(600).toFont());
        // Counts UTF-8 bytes. Of the three descriptions only the invoice's is longer than 100.
        if (QByteArray(c.description).size() > 100) {
            // One line of the semi-bold name, the first line of the description at full font
            // height and one more line spacing. A third line would make it taller.
            EXPECT_EQ(body->heightForWidth(body->width()), strong.height() + plain.height() + plain.lineSpacing())
                << "the name over two lines of the description";
        }
        // Ink where the texts stand: beside the badge, in the upper and, with a description, the lower part.
        const QImage shot = body->grab().toImage();
        // The texts start behind a badge of 32 and a gap of 12, so at 44. Another 24 are left out
        // on the right, where the forward mark is drawn.
        const int left = 32 + 12;
        const int width = body->width() - left - 24;
        // Counts drawn pixels in the upper half; more than 20 means that there is text and not
        // just background.
        EXPECT_GT(test::inkPixels(shot, QRect(left, 0, width, body->height() / 2)), 20) << "the name is drawn";
        if (*c.description) {
            EXPECT_GT(test::inkPixels(shot, QRect(left, body->height() / 2, width, body->height() / 2)), 20)
                << "the description is drawn";
        }
    }
    shoot(QStringLiteral("payment_method_tiles_texts"));

    // The long description's height follows the width asked, in any order, and the fonts of a
    // theme applied after it was first measured: at the width where it just fits on one line in
    // the default theme's font, the monospaced theme's wider font takes two.
    {
        QWidget* invoice = find(QStringLiteral("paymentMethodTile_spm-invoice"))
                               ->findChild<QWidget*>(QStringLiteral("paymentMethodTileBody"));
        // The accessible name holds the name and the description with a line break between them;
        // this takes what follows the first break.
        const QString description = invoice->accessibleName().section(QLatin1Char('\n'), 1);
        // The two fonts a tile uses: plain for the description, semi-bold for the name.
        struct Fonts {
            QFontMetrics plain;
            QFontMetrics strong;
        };
        // Read from the current theme at each call, so the expected heights follow a theme change.
        const auto fonts = [] {
            const TextStyle& style = ThemeManager::instance().theme().textTheme.bodyLarge;
            return Fonts{QFontMetrics(style.toFont()), QFontMetrics(style.withWeight(600).toFont())};
        };
        // The badge, two gaps and the forward mark beside the texts.
        const auto room = [](const Fonts& f) { return 32 + 12 + 12 + f.strong.horizontalAdvance(QStringLiteral("›")); };
        const Fonts sans = fonts();
        // The narrowest width, with 4 to spare, at which the description fits on one line in the
        // default theme.
        const int oneLineInSans = room(sans) + sans.plain.horizontalAdvance(description) + 4;
        const int shown = invoice->width();
        // The default theme comes twice, so a height remembered from the wider font would be seen
        // when the theme is changed back.
        for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic,
                                           RetailThemeSetting::tallyraDefault}) {
            SCOPED_TRACE(toString(setting).toStdString());
            ThemeManager::instance().apply(setting);
            const Fonts f = fonts();
            // Widths repeat and go both up and down, with 6000 as one where one line is enough in
            // either font. A height kept from an earlier width would give a wrong answer at the
            // next.
            for (int width : {shown, oneLineInSans, 6000, shown, oneLineInSans}) {
                SCOPED_TRACE(width);
                // The expected count: one line if the description fits beside the badge and mark,
                // otherwise two, which is also the most a tile shows.
                const int lines = f.plain.horizontalAdvance(description) <= width - room(f) ? 1 : 2;
                EXPECT_EQ(invoice->heightForWidth(width),
                          f.strong.height() + f.plain.height() + (lines - 1) * f.plain.lineSpacing());
            }
            if (setting == RetailThemeSetting::vikmoClassic) {
                // Makes sure the themes really differ at this width. With fonts of equal width the
                // loop could pass without testing the change of theme.
                EXPECT_GT(f.plain.horizontalAdvance(description), oneLineInSans - room(f))
                    << "the monospaced font needs two lines where the default one needs one";
            }
        }
    }

    // A real click on the texts of the tile goes through to the row: the method is chosen.
    QWidget* body = find(QStringLiteral("paymentMethodTile_spm-vipps"))
                        ->findChild<QWidget*>(QStringLiteral("paymentMethodTileBody"));
    // The point is in window coordinates and the click goes to the window handle, so Qt itself
    // finds the widget below it. A click sent straight to the row would pass even if the texts
    // blocked it.
    const QPoint at = body->mapTo(&window, QPoint(60, body->height() / 2));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.paymentMethod);
    EXPECT_EQ(process.paymentMethod->storePaymentMethodUid, QStringLiteral("spm-vipps"));
}

// The order panel makes again only the sections whose content a publication changed, and those
// show the new order.
struct PanelPublicationCase {
    const char* name;
    // Applied to the order after the dialog has loaded, so that the next read brings the change.
    std::function<void(Order&)> change;
    // Kept means that the section is the same widget afterwards.
    bool linesKept;
    bool paymentsKept;
};

class PaymentPanelPublicationTest : public PaymentViewsTest,
                                    public ::testing::WithParamInterface<PanelPublicationCase> {};

TEST_P(PaymentPanelPublicationTest, OnlyTheChangedSectionsAreMadeAgain)
{
    const PanelPublicationCase& c = GetParam();
    fakes.order.items = {payLine(QStringLiteral("l1")), payLine(QStringLiteral("l2"))};
    fakes.order.items[0].name = QStringLiteral("Sykkelhjelm Pro");
    fakes.order.items[1].name = QStringLiteral("Sykkellykt");
    fakes.order.note = QStringLiteral("Hentes i dag");
    openPayment();
    ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return find<GlobalOrderItemsSectionsWidget>(QStringLiteral("paymentOrderLines")) != nullptr; }));
    // The payments section is there, hidden while the order has none.
    QPointer<QWidget> lines(find(QStringLiteral("paymentOrderLines")));
    QPointer<QWidget> payments(window.findChild<QWidget*>(QStringLiteral("paymentOrderSettlements")));
    ASSERT_TRUE(lines && payments);

    // Changes the fakes only; the dialog hears of it through the read started next.
    c.change(fakes.order);
    spawn([](std::shared_ptr<PaymentSessionRepository> s) -> QCoro::Task<void> {
        auto read = s->getOrder();
        co_await std::move(read);
    }(view()->session()));
    // Compares the whole order, because each case changes a different part of it.
    ASSERT_TRUE(test::pumpUntil([&] { return *view()->session()->paymentData().order == fakes.order; }));
    // The snapshot reaches the panel queued, and a section it replaces goes and the new one shows
    // on later turns: all of it is done once nothing is left to run, however slow the turns are.
    test::settle();
    // The guarded pointers turn null when a section is deleted, so as a bool they tell kept from
    // made again.
    EXPECT_EQ(bool(lines), c.linesKept);
    EXPECT_EQ(bool(payments), c.paymentsKept);

    // What the panel shows is the new order's.
    QStringList names;
    auto* shownLines = find<GlobalOrderItemsSectionsWidget>(QStringLiteral("paymentOrderLines"));
    ASSERT_TRUE(shownLines);
    // The name each row draws for its line.
    for (GlobalOrderItemRowWidget* row : shownLines->rows())
        for (const GlobalOrderItemRowWidget::PaintedCell& c : row->paintedCells())
            if (c.cell->objectName() == QLatin1String("orderItemName")) {
                names << c.cell->part(QStringLiteral("orderItemName"))->text;
                break;
            }
    // Built from the changed order, so the same comparison serves the renamed, the added and the
    // untouched lines.
    QStringList expected;
    for (const OrderItem& item : fakes.order.items)
        expected << item.name;
    EXPECT_EQ(names, expected);
    // Looked up by type alone, as a null name matches any.
    auto* notes = find<GlobalOrderNotesSectionWidget>(QString());
    ASSERT_TRUE(notes);
    ASSERT_TRUE(notes->visibleNote());
    // The note is checked in all cases, changed or not, to show that keeping a section does not
    // leave old text in it.
    EXPECT_EQ(notes->visibleNote()->noteText()->toPlainText(), fakes.order.note);
    // Counts visible rows only. In most cases the order has no payments and the count must be 0.
    int settlementRows = 0;
    for (OrderSettlementRowWidget* r : window.findChildren<OrderSettlementRowWidget*>())
        settlementRows += r->isVisibleTo(&window) ? 1 : 0;
    EXPECT_EQ(settlementRows, fakes.order.settlements.size());
}

// A payment made expects new lines as well as new payments, although no line was touched: the
// changed totals come with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentPanelPublicationTest,
    ::testing::Values(
        PanelPublicationCase{"note", [](Order& o) { o.note = QStringLiteral("Hentes i morgen"); }, true, true},
        PanelPublicationCase{"lineRenamed", [](Order& o) { o.items[1].name = QStringLiteral("Baklykt"); }, false, true},
        PanelPublicationCase{"lineAdded",
                             [](Order& o) {
                                 o.items.append(payLine(QStringLiteral("l3")));
                                 o.items.last().name = QStringLiteral("Ringeklokke");
                             },
                             false, true},
        PanelPublicationCase{"paymentMade",
                             [](Order& o) {
                                 Settlement cash =
                                     paySettlement(QStringLiteral("cash-1"), SettlementCodeENUM::cash, 25000);
                                 cash.settlementName = QStringLiteral("Kontant");
                                 o.settlements = {cash};
                                 o.settlementTotals = payTotals(100000);
                                 o.settlementTotals.totals = 25000;
                             },
                             false, false}),
    [](const ::testing::TestParamInfo<PanelPublicationCase>& i) { return std::string(i.param.name); });

// The reserved web payment box and the pre-payment box never show together (the one needs no
// pre-payment left, the other some); each is shot on its own order.
TEST_F(PaymentViewsTest, TheMethodListShowsTheReservedWebPaymentAndThePrePaymentBoxes)
{
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.visibility = PaymentMethodVisibilityENUM::featured;
    cash.storePaymentMethodUid = QStringLiteral("spm-cash");
    OrderPaymentMethod pre = payMethod(PaymentMethodCodeENUM::prePayment);
    pre.name = QStringLiteral("Forskudd");
    pre.storePaymentMethodUid = QStringLiteral("spm-pre");
    OrderPaymentMethod vipps = payMethod(PaymentMethodCodeENUM::vipps);
    vipps.name = QStringLiteral("Vipps");
    vipps.storePaymentMethodUid = QStringLiteral("spm-vipps");
    fakes.methods.items = {cash, vipps, pre};

    // 800,00 reserved and 200,00 of it captured leaves 600,00, the figure the box has to show.
    Settlement reserved = paySettlement(QStringLiteral("web-1"), SettlementCodeENUM::paymentGateway, 80000);
    reserved.settlementName = QStringLiteral("Nettbetaling");
    reserved.status = SettlementStatusENUM::authorized;
    reserved.authorizedAmount = 80000;
    reserved.capturedAmount = 20000;
    // reservedBox also tells which box must be absent: where the reservation is shown, the
    // pre-payment tile is not, and the other way round.
    struct Case {
        const char* name;
        QList<Settlement> settlements;
        qint64 remainingPrePayment;
        const char* shot;
        bool reservedBox;
        QString available;
    };
    const Case cases[] = {
        {"a reservation with 600,00 left",
         {reserved},
         0,
         "payment_method_list_reserved",
         true,
         QStringLiteral("Available 600,00")},
        {"a pre-payment of 300,00 left",
         {},
         30000,
         "payment_method_list_prepayment",
         false,
         QStringLiteral("Available 300,00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.order.settlements = c.settlements;
        fakes.order.settlementTotals = payTotals(125000, c.remainingPrePayment);
        // The loop opens one dialog per case, so the answer of the one before is cleared.
        result.reset();
        openPayment();
        ASSERT_TRUE(test::pumpUntil([&] { return loaded(); }));
        // The reservation is offered first; the list is one step away.
        spawn(view()->flow()->onOpenPaymentMethods());
        ASSERT_TRUE(test::pumpUntil([&] { return find<PaymentMethodsView>(QStringLiteral("paymentMethodsView")); }));
        ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentMethodsBox")) != nullptr; }));
        QStringList texts;
        // Collects the texts of the whole box, because the test cares that the available amount is
        // there and not in which label.
        for (QLabel* label : find(QStringLiteral("paymentMethodsBox"))->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(c.available)) << texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(find(QStringLiteral("useAuthorizedPaymentButton")) != nullptr, c.reservedBox);
        EXPECT_EQ(find(QStringLiteral("paymentMethodAmountTile_spm-pre")) != nullptr, !c.reservedBox);
        shoot(QString::fromLatin1(c.shot));
        // The reservation's button leads to a step of its own instead of the ordinary processing.
        if (c.reservedBox) {
            QTest::mouseClick(find<QAbstractButton>(QStringLiteral("useAuthorizedPaymentButton")), Qt::LeftButton);
            ASSERT_TRUE(test::pumpUntil([&] {
                return std::holds_alternative<PaymentFlowUseAuthorizedPaymentState>(view()->flow()->stack().last());
            }));
        }
        // The closed view is given some turns to go away before the next case opens another one.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(30);
    }
}

// ---- The input step

PaymentMethodParameter inputParam(const QString& key, const QString& name, TenantPaymentMethodParameterTypeENUM type)
{
    PaymentMethodParameter p;
    p.key = key;
    p.name = name;
    p.keyType = type;
    // Required, so a field made from this parameter stops the payment while it is empty.
    p.required = true;
    return p;
}

// Adds what the input step needs: notes and coins on the device, two gift cards, three currencies
// and a way to open the step for a given method.
class PaymentInputViewTest : public PaymentViewsTest {
protected:
    void SetUp() override
    {
        // Runs first, since it builds the window and the order that the lines below change. The
        // device info is then replaced by one that has denominations.
        PaymentViewsTest::SetUp();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("device-store");
        // In hundredths: notes of 500, 200 and 100, then coins of 20 and 10. The value is also the
        // end of the object name of its button.
        for (qint64 value : {50000, 20000, 10000})
            info.currencyDenominations.append({QStringLiteral("NOK"), value, CurrencyDenominationMaterialENUM::note});
        for (qint64 value : {2000, 1000})
            info.currencyDenominations.append({QStringLiteral("NOK"), value, CurrencyDenominationMaterialENUM::coin});
        test::runTask(context.device().setDeviceInfo(info));
        // 1 000,00 to pay, an amount the gift card and the points balance below cannot cover in
        // full.
        fakes.order.settlementTotals = payTotals(100000);
        fakes.order.orderTotals.grandTotal = 100000;
        inputBackend.tenantUid = [] { return QStringLiteral("tenant-1"); };
        inputBackend.storeUid = [] { return QStringLiteral("device-store"); };
        inputBackend.getGiftcardDetails = [this](std::optional<QString>,
                                                 std::optional<ExtendedGiftcardExtensionCodeENUM>, QString number,
                                                 QString, QString) -> QCoro::Task<GiftcardDetails> {
            // Recorded before the wait, so a look-up that is still held can already be seen.
            lookedUp << number;
            if (lookupGate) {
                Completer<bool> gate = *lookupGate;
                [[maybe_unused]] const bool go = co_await gate;
            }
            // Two numbers are known; anything else fails as an unknown card does.
            if (number != QLatin1String("7000123400000001") && number != QLatin1String("7000123400000043"))
                throw std::runtime_error("No such gift card");
            GiftcardDetails card;
            card.cardNumber = number;
            // 300,00, less than the order's 1 000,00, so a payment with the card is limited by the
            // card.
            card.balance = 30000;
            card.status = GiftcardStatusENUM::active;
            // The second card has the backend's "no date".
            const bool noDate = number == QLatin1String("7000123400000043");
            // Read when the look-up answers, so a test can set another date between two dialogs.
            // The year 1 stands for a card without a date.
            card.validTo = noDate ? api::DateTime::utc(1, 1, 1) : cardValidTo;
            co_return card;
        };
        // The third value is the price of one unit in hundredths of a krone: at 1050, an order of
        // 2 100,00 kroner is 200 dollars.
        auto currencies = []() -> QList<CurrencyDetails> {
            return {{QStringLiteral("c-eur"), QStringLiteral("EUR"), 1150, {}},
                    {QStringLiteral("c-sek"), QStringLiteral("SEK"), 95, {}},
                    {QStringLiteral("c-usd"), QStringLiteral("USD"), 1050, {}}};
        };
        inputBackend.listCurrencies = [currencies](QString) -> QCoro::Task<QList<CurrencyDetails>> {
            co_return currencies();
        };
        // Both lists give the same currencies, so it makes no difference here which one the view
        // asks for.
        inputBackend.listConfigCurrencies = inputBackend.listCurrencies;
    }
    // Opens the dialog and goes to the input step as if the method had been chosen in the list.
    // Gives null if the load or the step does not come, so callers check the pointer before they
    // use it.
    PaymentMethodInputView* openInput(OrderPaymentMethod method)
    {
        fakes.methods.items = {method};
        openPayment();
        if (!test::pumpUntil([&] { return loaded(); }))
            return nullptr;
        // Called on the flow directly; the method list itself has its own tests.
        view()->flow()->onValidPaymentMethodSelected(method);
        test::pumpUntil([&] { return find<PaymentMethodInputView>(QStringLiteral("paymentMethodInputView")); });
        return find<PaymentMethodInputView>(QStringLiteral("paymentMethodInputView"));
    }
    // The numbers in the order they were asked for, which also shows how many look-ups the typing
    // caused.
    QStringList lookedUp;
    // When set, a look-up waits here until the test completes it.
    std::optional<Completer<bool>> lookupGate;
    // The last second of the year in Oslo, which is one hour ahead of UTC in winter.
    api::DateTime cardValidTo = api::DateTime::utc(2027, 12, 31, 22, 59, 59);
    // Types 1200 into a cash payment's amount field and submits with the key below.
    void typeAndSubmit();
    // Set by the two tests that share typeAndSubmit(), to tell which Enter key to press.
    Qt::Key submitKey = Qt::Key_Return;
    Qt::KeyboardModifiers submitModifiers;
};

TEST_F(PaymentInputViewTest, CashNotesReplaceTheStartingAmountThenAddUp)
{
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    PaymentMethodInputView* input = openInput(cash);
    ASSERT_TRUE(input);
    ASSERT_TRUE(input->amountField());
    // The starting amount is a proposal, not something already handed over, which is why the first
    // note replaces it.
    EXPECT_EQ(input->amountField()->text(), tallyra::test::shownAmounts("1 000"));
    auto* note500 = find(QStringLiteral("paymentDenomination50000"));
    auto* note200 = find(QStringLiteral("paymentDenomination20000"));
    ASSERT_TRUE(note500 && note200);
    // The first note gives 500 and not 1 500; the next one adds to it, for 700.
    QTest::mouseClick(note500, Qt::LeftButton);
    EXPECT_EQ(input->amountField()->text(), QStringLiteral("500"));
    QTest::mouseClick(note200, Qt::LeftButton);
    EXPECT_EQ(input->amountField()->text(), QStringLiteral("700"));
    // The state follows the field in hundredths, without a submit.
    EXPECT_EQ(input->cubit()->state().amountToSettle, 70000);
    shoot(QStringLiteral("payment_input_cash"));

    QTest::mouseClick(input->footer()->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    EXPECT_EQ(process.inputArgs->amountToSettle, 70000);
}

TEST_F(PaymentInputViewTest, CtrlEnterInTheAmountFieldPaysTheTypedAmount)
{
    // Ctrl with the main Enter here, Ctrl with the numpad Enter in the next case.
    submitKey = Qt::Key_Return;
    submitModifiers = Qt::ControlModifier;
    typeAndSubmit();
}

TEST_F(PaymentInputViewTest, CtrlWithTheNumpadEnterInTheAmountFieldPaysTheTypedAmount)
{
    submitKey = Qt::Key_Enter;
    // Qt reports the Enter of the numeric pad as Key_Enter with the keypad modifier, while the
    // main one is Key_Return, so a handler for one does not cover the other.
    submitModifiers = Qt::ControlModifier | Qt::KeypadModifier;
    typeAndSubmit();
}

void PaymentInputViewTest::typeAndSubmit()
{
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    PaymentMethodInputView* input = openInput(cash);
    ASSERT_TRUE(input && input->amountField());
    input->amountField()->field()->editor()->setFocus();
    // Selects the text first, so that the typed amount replaces the proposed 1 000.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1200"));
    ASSERT_EQ(input->amountField()->text(), tallyra::test::shownAmounts("1 200"));
    // The shortcut has to work from inside the editor, so the test makes sure the focus has not
    // left it.
    ASSERT_TRUE(input->amountField()->isAncestorOf(QApplication::focusWidget()));
    // A text editor could keep the key for itself; the wait below shows that it reached the step.
    test::tap(submitKey, submitModifiers);
    ASSERT_TRUE(test::pumpUntil([&] {
        return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    })) << "Ctrl+Enter submits from inside the amount field";
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    // 1 200,00, above the 1 000,00 that remains: the typed amount is what gets paid.
    EXPECT_EQ(process.inputArgs->amountToSettle, 120000);
}

// Cash chosen from the list: the amount starts as cash takes it and Ctrl+Enter pays it; a refund's
// amount starts below 0, and digits typed over it are paid out, not refused.
struct CashInputCase {
    const char* name;
    qint64 remaining;
    qint64 remainingRounded;
    QString startText;
    // Typed over the selected start text; empty: Enter on the start text.
    QString typed;
    QString shownText;
    // In hundredths, below 0 for money paid out.
    qint64 paid;
};

class PaymentCashInputTest : public PaymentInputViewTest, public ::testing::WithParamInterface<CashInputCase> {};

TEST_P(PaymentCashInputTest, CtrlEnterPaysWhatTheCashFieldShows)
{
    const CashInputCase& c = GetParam();
    fakes.order.orderTotals.grandTotal = c.remaining;
    fakes.order.settlementTotals = payTotals(c.remaining, 0, c.remainingRounded);
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    // Makes the field start from the rounded rest, as the cash tile does.
    cash.useRounding = true;
    PaymentMethodInputView* input = openInput(cash);
    ASSERT_TRUE(input && input->amountField());
    // The focus moves into the field on a later turn; typing before that would go elsewhere.
    ASSERT_TRUE(test::pumpUntil([&] { return input->amountField()->isAncestorOf(QApplication::focusWidget()); }))
        << "the amount takes the focus";
    EXPECT_EQ(input->amountField()->text(), c.startText);
    if (!c.typed.isEmpty()) {
        // Selects explicitly before typing, so the case does not depend on the field's own
        // selection.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
    }
    // Typing 149 into a refund must read -149. Without the kept minus the payment would have the
    // wrong direction.
    EXPECT_EQ(input->amountField()->text(), c.shownText);
    shoot(QStringLiteral("payment_cash_input_") + QLatin1String(c.name));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] {
        return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    })) << "refused: "
        << input->amountField()->field()->shownError().toStdString();
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    EXPECT_EQ(process.inputArgs->amountToSettle, c.paid);
}

// The last case has no typed text: -129,50 remains, the field starts at -130 and that is paid out.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentCashInputTest,
    ::testing::Values(
        CashInputCase{"sale",
                      604160,
                      604200,
                      tallyra::test::shownAmounts("6 042"),
                      {},
                      tallyra::test::shownAmounts("6 042"),
                      604200},
        CashInputCase{"refund", -14900, -14900, QStringLiteral("-149"), {}, QStringLiteral("-149"), -14900},
        CashInputCase{"refundTyped", -14900, -14900, QStringLiteral("-149"), QStringLiteral("149"),
                      QStringLiteral("-149"), -14900},
        CashInputCase{"refundRounded", -12950, -13000, QStringLiteral("-130"), {}, QStringLiteral("-130"), -13000}),
    [](const ::testing::TestParamInfo<CashInputCase>& i) { return std::string(i.param.name); });

TEST_F(PaymentInputViewTest, AGiftCardWaitsForItsCardAndThenPaysTheSmallerAmount)
{
    // The label widths measured below depend on the fonts, so the theme is fixed for the test.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    OrderPaymentMethod gift = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    gift.name = QStringLiteral("Gavekort");
    // One required parameter for the card number, with the check digit type modulus10.
    gift.parameters = {inputParam("REFERENCE", "Kortnummer", TenantPaymentMethodParameterTypeENUM::modulus10)};
    PaymentMethodInputView* input = openInput(gift);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->parameterFields().size(), 1);
    ASSERT_TRUE(input->footer());
    EXPECT_FALSE(input->footer()->primaryButton()->isEnabled()) << "no card yet";
    // The shortcut must follow the same rule as the disabled button, or it would pay without a
    // card.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_TRUE(std::holds_alternative<PaymentFlowPaymentMethodInputState>(view()->flow()->stack().last()))
        << "Ctrl+Enter waits for the card as the button does";

    input->parameterFields().first()->setFocus();
    // The answer waits until the overlay is seen.
    lookupGate = Completer<bool>();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000123400000001"));
    // The typed number is complete, so the look-up starts without a button and then stands still
    // at the gate.
    ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().giftcardDetails.isInProgress(); }));
    // Checked while the gate is closed; otherwise the overlay could come and go unseen.
    EXPECT_TRUE(GlobalLoadingOverlayWidget::of(&window)->isLoading()) << "the look-up holds the overlay";
    lookupGate->complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().giftcardDetails.isComplete(); }));
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
    // One look-up for sixteen key presses, made with the whole number.
    EXPECT_EQ(lookedUp, QStringList{"7000123400000001"});
    // The smaller of the 1 000,00 to pay and the 300,00 on the card. The field and the state must
    // agree on it.
    EXPECT_EQ(input->cubit()->state().amountToSettle, 30000);
    ASSERT_TRUE(test::pumpUntil([&] { return input->footer()->primaryButton()->isEnabled(); }));
    EXPECT_EQ(input->amountField()->text(), QStringLiteral("300"));
    ASSERT_TRUE(test::pumpUntil([&] { return find<QLabel>(QStringLiteral("paymentInputCardBalance")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("paymentInputCardBalance"))->text(), QStringLiteral("Balance: 300,00"));
    auto* header = find<QWidget>(QStringLiteral("paymentInputHeader"));
    ASSERT_NE(header, nullptr);
    // Goes through the visible labels with text to check that nothing in the header is cut off.
    int shown = 0;
    for (QLabel* label : header->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++shown;
        // A wrapping label has the height of its lines and each word fits its width.
        const QStringList parts = label->wordWrap() ? label->text().split(u' ') : QStringList{label->text()};
        // A wrapping label can break between words, so each word must fit the width; a label that
        // does not wrap has to fit as a whole.
        for (const QString& part : parts)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(part), label->contentsRect().width())
                << "\"" << part.toStdString() << "\" fits its label";
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        // The label, mapped to the header, must not stick out of it on any side.
        EXPECT_TRUE(header->rect().contains(QRect(label->mapTo(header, QPoint(0, 0)), label->size())))
            << label->text().toStdString();
    }
    // The number guards the loop: if the labels were missing, its checks would pass without having
    // looked at anything.
    EXPECT_EQ(shown, 6) << "name, three card details and the remaining amount with its title";
    ASSERT_TRUE(find<QLabel>(QStringLiteral("paymentInputCardValidTo")));
    EXPECT_TRUE(
        find<QLabel>(QStringLiteral("paymentInputCardValidTo"))->text().startsWith(QStringLiteral("Valid until: ")));
    shoot(QStringLiteral("payment_input_giftcard"));

    // The same shortcut that did nothing before now pays, as the card is known.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
}

TEST_F(PaymentInputViewTest, CheckBalanceFadesInWithACardNumberAndOutWhenItIsCleared)
{
    // Held still, the fade can be seen half way whatever the machine's speed.
    ScopedVirtualClock clock;
    OrderPaymentMethod gift = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    gift.parameters = {inputParam("REFERENCE", "Kortnummer", TenantPaymentMethodParameterTypeENUM::modulus10)};
    PaymentMethodInputView* input = openInput(gift);
    ASSERT_TRUE(input);
    // The button exists from the start and is hidden, so it is looked up as a child without asking
    // whether it shows.
    auto* check = input->findChild<GlobalButton*>(QStringLiteral("paymentCheckBalanceButton"));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isVisibleTo(input)) << "no card number yet";
    // The effect is there only during a fade. Without one the button is drawn in full, which
    // counts as 1.
    auto opacity = [check] {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(check->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };

    // The card number has the keys as the input opens.
    ASSERT_TRUE(test::holdsTheKeys(input->parameterFields().first()));
    // Four digits are enough to show the button but not to start a look-up.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000"));
    test::pumpEvents(5);
    ASSERT_TRUE(check->isVisibleTo(input));
    EXPECT_LT(opacity(), 0.5) << "shown at once instead of fading in";
    clock->advance(PaymentMethodInputView::kCheckBalanceFadeMs / 2);
    // Turns the event loop so that the fade takes in the clock's new time.
    test::pumpEvents(5);
    // A wide band around the middle, so the check does not depend on the shape of the fade.
    EXPECT_GT(opacity(), 0.2);
    EXPECT_LT(opacity(), 0.8);
    // Half a fade and then a whole one: the clock is now past the end.
    clock->advance(PaymentMethodInputView::kCheckBalanceFadeMs);
    test::pumpEvents(5);
    EXPECT_DOUBLE_EQ(opacity(), 1.0);
    // The button must not take the focus, so the keys stay with the card number when it is
    // clicked.
    EXPECT_EQ(check->focusPolicy(), Qt::NoFocus);

    // Clears the number, which starts the fade the other way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    test::pumpEvents(5);
    EXPECT_TRUE(check->isVisibleTo(input)) << "gone at once instead of fading out";
    // A little more than the fade's length, so that the end is passed and the button is hidden.
    clock->advance(PaymentMethodInputView::kCheckBalanceFadeMs + 20);
    test::pumpEvents(5);
    EXPECT_FALSE(check->isVisibleTo(input));
    EXPECT_TRUE(lookedUp.isEmpty()) << "four digits are no card to look up";
}

TEST_F(PaymentInputViewTest, AGiftCardWithoutAValidUntilDateShowsNoDate)
{
    OrderPaymentMethod gift = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    gift.parameters = {inputParam("REFERENCE", "Kortnummer", TenantPaymentMethodParameterTypeENUM::modulus10)};
    PaymentMethodInputView* input = openInput(gift);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->parameterFields().size(), 1);
    ASSERT_TRUE(test::holdsTheKeys(input->parameterFields().first()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000123400000043"));
    // The balance shows that the card's details are up, so a missing date is really left out and
    // not just late.
    ASSERT_TRUE(test::pumpUntil([&] { return find<QLabel>(QStringLiteral("paymentInputCardBalance")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("paymentInputCardNumber"))->text(),
              QStringLiteral("Card number: 7000123400000043"));
    // Searches the whole window by text, because the date must not appear under another name
    // either.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window)) {
            EXPECT_FALSE(label->text().startsWith(QStringLiteral("Valid until"))) << label->text().toStdString();
        }
    }
}

TEST_F(PaymentInputViewTest, AGiftCardsValidUntilDayIsTheStoresNotThePcs)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // The PC runs on UTC, so the store's day and the PC's differ in the first three cases.
    test::ScopedProcessTimeZone utc("UTC0");
    OrderPaymentMethod gift = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    gift.parameters = {inputParam("REFERENCE", "Kortnummer", TenantPaymentMethodParameterTypeENUM::modulus10)};
    // Moments near the store's midnight, on the other side of it from the PC's.
    const struct {
        const char* zone;
        QDateTime validTo;
        const char* shown;
    } cases[] = {
        {"Europe/Oslo", QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::UTC), "Valid until: 18.12.2026"},
        {"America/New_York", QDateTime(QDate(2026, 12, 18), QTime(4, 59, 59), Qt::UTC), "Valid until: 17.12.2026"},
        {"Pacific/Auckland", QDateTime(QDate(2026, 12, 17), QTime(11, 30), Qt::UTC), "Valid until: 18.12.2026"},
        // a zone name the database does not know: the PC's own clock
        {"Nowhere/Atlantis", QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::UTC), "Valid until: 17.12.2026"},
    };
    for (const auto& c : cases) {
        // Lasts for one turn of the loop, so the zone is put back before the next case sets its
        // own.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        // Set before the card number is typed, as the fake reads it when it answers.
        cardValidTo = api::DateTime::fromQDateTime(c.validTo);
        PaymentMethodInputView* input = openInput(gift);
        ASSERT_TRUE(input) << c.zone;
        ASSERT_TRUE(test::holdsTheKeys(input->parameterFields().first())) << c.zone;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000123400000001"));
        ASSERT_TRUE(test::pumpUntil([&] { return find<QLabel>(QStringLiteral("paymentInputCardValidTo")) != nullptr; }))
            << c.zone;
        EXPECT_EQ(find<QLabel>(QStringLiteral("paymentInputCardValidTo"))->text(), QString::fromLatin1(c.shown))
            << c.zone;
        if (QByteArray(c.zone) == "America/New_York")
            shoot(QStringLiteral("payment_input_giftcard_new_york"));
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        // Runs the deletions left over from the closed dialog. The next turn must find its own
        // view and not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(test::pumpUntil([&] { return view() == nullptr; })) << c.zone;
    }
}

TEST_F(PaymentInputViewTest, AnInvoiceOfACompanyShowsTheEhfChipTheNoteAndTheDueDate)
{
    fakes.order.customerUid = QStringLiteral("cust-1");
    fakes.customer.customerUid = QStringLiteral("cust-1");
    // The company type together with the EHF setting is what the chip stands for, and the payment
    // terms of 30 days give the due date.
    fakes.customer.customerType = CustomerTypeENUM::company;
    fakes.customer.ehf.enabled = true;
    fakes.customer.internalNote = QStringLiteral("Faktura sendes til regnskap@nordmarka.no");
    fakes.customer.paymentTerms = 30;
    OrderPaymentMethod invoice = payMethod(PaymentMethodCodeENUM::invoice);
    invoice.name = QStringLiteral("Faktura");
    // A date parameter, shown as the shared date field. Its description is expected in a note card
    // of its own.
    invoice.parameters = {inputParam("DUE_DATE", "Forfallsdato", TenantPaymentMethodParameterTypeENUM::date)};
    invoice.parameters[0].description = QStringLiteral("Fakturaen sendes på e-post");
    PaymentMethodInputView* input = openInput(invoice);
    ASSERT_TRUE(input);
    ASSERT_TRUE(find(QStringLiteral("paymentInputEhfChip")));
    // The parameter's description in a visible-note card under its field.
    auto* description = find<GlobalEditableNoteWidget>(QStringLiteral("paymentInputParameterDescription"));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->noteText()->toPlainText(), QStringLiteral("Fakturaen sendes på e-post"));
    auto* note = find<GlobalEditableNoteWidget>(QStringLiteral("paymentInputInternalNote"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->noteText()->toPlainText(), QStringLiteral("Faktura sendes til regnskap@nordmarka.no"));
    ASSERT_EQ(input->parameterFields().size(), 1);
    ASSERT_EQ(input->dateFields().size(), 1) << "the due date is the shared date field";
    // 30 days from today in the store's time, so the expected date moves with the day the test is
    // run.
    const QDate due = localNow().date().addDays(30);
    EXPECT_EQ(input->dateFields().first()->selectedDate(), std::optional<QDate>(due));
    // The text is built with the field's own pattern and the current locale, so the check follows
    // both.
    EXPECT_EQ(input->parameterFields().first()->text(),
              QLocale(currentLocale()).toString(due, GlobalDateFormFieldWidget::datePattern()));
    shoot(QStringLiteral("payment_input_invoice"));

    // A date before tomorrow or past a year ahead changes nothing; one inside the range is sent as ISO.
    GlobalTextFieldWidget* text = input->parameterFields().first();
    ASSERT_TRUE(test::holdsTheKeys(text->editor()));
    const QString pattern = GlobalDateFormFieldWidget::datePattern();
    const QLocale locale(currentLocale());
    // Reads the day back from the parameter's ISO text. A missing value gives an invalid date,
    // which equals none of the expected ones.
    auto sentDay = [&] {
        return QDateTime::fromString(input->cubit()->state().valueOf("DUE_DATE").value_or(QString()), Qt::ISODate)
            .date();
    };
    // 45 days lies inside the range and differs from the 30 days the field starts with, so
    // accepting it can be seen.
    const QDate inRange = localNow().date().addDays(45);
    // Today and 366 days ahead lie just outside the range and must leave the due date as it was.
    // The valid date comes last, since it replaces the value that the other two are compared with.
    for (const auto& [typed, expected] :
         {std::pair{localNow().date(), due}, std::pair{localNow().date().addDays(366), due},
          std::pair{inRange, inRange}}) {
        SCOPED_TRACE(typed.toString(Qt::ISODate).toStdString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), locale.toString(typed, pattern));
        test::pumpEvents(20);
        EXPECT_EQ(sentDay(), expected);
    }

    // Left empty, the required date stops the payment with its own text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    // The shortcut did not leave the input step, so an emptied date is not sent as the old one.
    EXPECT_TRUE(std::holds_alternative<PaymentFlowPaymentMethodInputState>(view()->flow()->stack().last()));
    EXPECT_EQ(text->shownError(), QStringLiteral("The field is required."));
}

// The amount field carries the hint "Amount" and the currency, no caption; its percentage help
// shows only while it has the focus. A loyalty points payment shows the balance above it, or what
// was used of it on a refund.
struct LoyaltyInputCase {
    const char* name;
    qint64 remaining;
    // Worded differently for a refund, where the amount is what was used on the order and not what
    // is available.
    QString balanceLine;
    // Empty: not checked (a refund starts from the balance, as the points rule says).
    QString start;
};

class PaymentLoyaltyInputTest : public PaymentInputViewTest, public ::testing::WithParamInterface<LoyaltyInputCase> {};

TEST_P(PaymentLoyaltyInputTest, TheAmountHasAHintItsHelpWhileFocusedAndTheBalanceAbove)
{
    const LoyaltyInputCase& c = GetParam();
    // The order has to allow loyalty points for the balance to matter here.
    fakes.order.allowedActions = {AllowedOrderActionENUM::loyaltyPoints};
    fakes.order.orderTotals.grandTotal = c.remaining;
    fakes.order.settlementTotals = payTotals(c.remaining);
    // 400,00 in points, shown as 400. Against an order of 1 000,00 the payment starts from these
    // 400.
    fakes.loyalty = 40000;
    OrderPaymentMethod points = payMethod(PaymentMethodCodeENUM::loyaltyPoints);
    points.name = QStringLiteral("Bonuspoeng");
    PaymentMethodInputView* input = openInput(points);
    ASSERT_TRUE(input);
    ASSERT_TRUE(input->amountField());
    ASSERT_TRUE(input->loyaltyBalance());
    ASSERT_TRUE(input->amountHelp()) << "the points amount can be typed";
    ASSERT_TRUE(test::pumpUntil([&] { return input->amountField()->isAncestorOf(QApplication::focusWidget()); }));
    // Skipped for the refund, whose case gives no starting text.
    if (!c.start.isEmpty()) {
        EXPECT_EQ(input->amountField()->text(), c.start);
    }
    // The line is HTML; the fragment turns it into plain words for the comparison, and the
    // semi-bold figure is checked on the markup after it.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(input->loyaltyBalance()->text()).toPlainText(), c.balanceLine);
    EXPECT_TRUE(input->loyaltyBalance()->text().contains(QStringLiteral("font-weight:600\">400<")))
        << "the balance in semi-bold";
    EXPECT_EQ(input->amountField()->field()->lineEdit()->placeholderText(), QStringLiteral("Amount"));
    EXPECT_EQ(input->amountField()->field()->options().prefix, QStringLiteral("NOK"));
    // The caption's label exists and is hidden, so the hint inside the field is what names it.
    EXPECT_FALSE(input->amountField()->findChild<QLabel*>(QStringLiteral("fieldLabel"))->isVisible()) << "no caption";
    EXPECT_TRUE(input->amountHelp()->isVisible());
    EXPECT_TRUE(input->amountHelp()->text().contains(QStringLiteral("font-weight:600\">ENTER<")));
    shoot(QStringLiteral("payment_input_loyalty_") + QLatin1String(c.name));

    // Tab takes the focus out and a click brings it back, so the help line is seen to go and to
    // return.
    test::tap(Qt::Key_Tab);
    EXPECT_FALSE(input->amountField()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(input->amountHelp()->isVisible()) << "the help goes with the focus";
    QTest::mouseClick(input->amountField()->field()->editor(), Qt::LeftButton);
    EXPECT_TRUE(input->amountHelp()->isVisible());
}

// 1 000,00 to pay and a refund of 50,00; both are shown against the same 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentLoyaltyInputTest,
    ::testing::Values(LoyaltyInputCase{"payment", 100000, QStringLiteral("Available balance: 400"),
                                       QStringLiteral("400")},
                      LoyaltyInputCase{"refund", -5000, QStringLiteral("Loyalty amount used on this order: 400"), {}}),
    [](const ::testing::TestParamInfo<LoyaltyInputCase>& i) { return std::string(i.param.name); });

TEST_F(PaymentInputViewTest, AMethodWithAgreementsNeedsOneChosenBeforeItPays)
{
    OrderPaymentMethod card = payMethod(PaymentMethodCodeENUM::netsCard);
    // Given in the wrong order: the first has position 2 and the second position 1, so the list
    // has to sort them.
    card.name = QStringLiteral("Bankkort");
    card.agreements = {{QStringLiteral("agr-instalments"), QStringLiteral("Delbetaling 12 mnd"), {}, 0, 2},
                       {QStringLiteral("agr-company"), QStringLiteral("Bedriftsavtale"), {}, 0, 1}};
    PaymentMethodInputView* input = openInput(card);
    ASSERT_TRUE(input);
    GlobalDropDownButtonBase* agreement = input->agreementField();
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->face()->state().label, QStringLiteral("Agreement"));
    EXPECT_TRUE(agreement->face()->state().isRequired);
    EXPECT_EQ(agreement->listLabel(0), QStringLiteral("Bedriftsavtale")) << "in position order";
    // With a choice still to be made the focus starts on the agreement and not on the amount.
    ASSERT_TRUE(test::pumpUntil([&] { return agreement->isAncestorOf(QApplication::focusWidget()); }))
        << "the agreement comes first";
    shoot(QStringLiteral("payment_input_agreement"));

    // Tries to pay with nothing chosen, which has to mark the field and leave the step as it is.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_TRUE(std::holds_alternative<PaymentFlowPaymentMethodInputState>(view()->flow()->stack().last()))
        << "no payment without an agreement";
    EXPECT_EQ(agreement->face()->shownError(), QStringLiteral("The field is required."));

    // Plain Enter on the closed field opens its menu; with Ctrl it tries to pay.
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return agreement->isMenuOpen() && agreement->menu(); }));
    test::pumpEvents(150);
    // The first Down reaches the first entry and the second Down the one below it, which by
    // position is the agreement listed second.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !agreement->isMenuOpen(); }));
    ASSERT_TRUE(input->cubit()->state().selectedAgreement);
    EXPECT_EQ(input->cubit()->state().selectedAgreement->name, QStringLiteral("Delbetaling 12 mnd"));
    // Choosing moves the focus on, so the cashier can pay without the mouse. A failure prints
    // which widget holds the focus instead.
    ASSERT_TRUE(test::pumpUntil([&] { return input->amountField()->isAncestorOf(QApplication::focusWidget()); }))
        << "the focus moves on to the amount: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return std::holds_alternative<PaymentFlowProcessPaymentState>(view()->flow()->stack().last()); }));
    const auto& process = std::get<PaymentFlowProcessPaymentState>(view()->flow()->stack().last());
    ASSERT_TRUE(process.inputArgs);
    // The uid goes with the payment, not the name that is shown.
    EXPECT_EQ(process.inputArgs->tenantPaymentMethodAgreementUid, std::optional<QString>("agr-instalments"));
}

TEST_F(PaymentInputViewTest, TheMobileIsThePhoneFieldAndStartsOverFromANewCustomerMobile)
{
    OrderPaymentMethod vipps = payMethod(PaymentMethodCodeENUM::vipps);
    vipps.name = QStringLiteral("Vipps");
    vipps.parameters = {inputParam("MOBILE_NUMBER", "Mobilnummer", TenantPaymentMethodParameterTypeENUM::mobile)};
    PaymentMethodInputView* input = openInput(vipps);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->phoneFields().size(), 1);
    // The parameter's type decides the widget: a mobile number gets the phone field instead of a
    // text field.
    GlobalPhoneNumberInputWidget* phone = input->phoneFields().first();
    EXPECT_EQ(phone->numberEditor()->text(), QString()) << "the order has no mobile yet";
    EXPECT_EQ(input->findChild<GlobalTouchNumpadWidget*>(), nullptr) << "a keyboard till types on its keys";
    ASSERT_TRUE(test::pumpUntil([&] { return phone->numberEditor()->hasFocus(); })) << "the first parameter";

    // The order's customer address gets a mobile: the field starts over from it.
    fakes.order.customerAddress.mobile = QStringLiteral("+4791234567");
    // Publishes the changed order to the open step, as a read in another part of the session
    // would.
    spawn([](std::shared_ptr<PaymentSessionRepository> s) -> QCoro::Task<void> {
        auto read = s->getOrder();
        co_await std::move(read);
    }(view()->session()));
    // The field keeps the national number apart from the country code, so +4791234567 shows up as
    // 91234567 here and in full in the state.
    ASSERT_TRUE(test::pumpUntil([&] { return phone->number().nsn == QStringLiteral("91234567"); }))
        << phone->numberEditor()->text().toStdString();
    EXPECT_EQ(input->cubit()->state().valueOf("MOBILE_NUMBER"), std::optional<QString>("+4791234567"));

    // Typed numbers reach the state in international form; the number has the keys as the input opens.
    ASSERT_TRUE(test::holdsTheKeys(phone->numberEditor()));
    // Replaces the number from the order, and the state must follow with the country code put in
    // front.
    QTest::keyClick(phone->numberEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(phone->numberEditor(), QStringLiteral("98765432"));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return input->cubit()->state().valueOf("MOBILE_NUMBER") == QStringLiteral("+4798765432"); }));

    // An invalid number stops the payment.
    QTest::keyClick(phone->numberEditor(), Qt::Key_A, Qt::ControlModifier);
    // Three digits are no valid number, so the shortcut is refused and the field says why.
    QTest::keyClicks(phone->numberEditor(), QStringLiteral("123"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    test::pumpEvents(20);
    EXPECT_TRUE(std::holds_alternative<PaymentFlowPaymentMethodInputState>(view()->flow()->stack().last()));
    EXPECT_FALSE(phone->shownError().isEmpty());
    shoot(QStringLiteral("payment_input_mobile"));
}

// A touch till may have no keyboard: the mobile number of a Vipps payment is typed on a pad under
// its field (the keyboard till shows none, above).
TEST_F(PaymentInputViewTest, OnATouchTillAPadTypesTheMobileNumber)
{
    auto r = test::TestDeviceContext::registration(QStringLiteral("1"), QStringLiteral("Demo Sport AS"),
                                                   QStringLiteral("Storgata"), QStringLiteral("Kasse 4"),
                                                   QStringLiteral("1"));
    // Stored before the dialog opens, as the input step looks at the touch setting when it is
    // built.
    r.touchMode = true;
    context.store({r}, QStringLiteral("1"));
    ASSERT_TRUE(context.device().isTouchMode());
    OrderPaymentMethod vipps = payMethod(PaymentMethodCodeENUM::vipps);
    vipps.name = QStringLiteral("Vipps");
    vipps.parameters = {inputParam("MOBILE_NUMBER", "Mobilnummer", TenantPaymentMethodParameterTypeENUM::mobile)};
    PaymentMethodInputView* input = openInput(vipps);
    ASSERT_TRUE(input);
    // The pad's name ends with the parameter's key, which ties it to its field.
    auto* pad = input->findChild<GlobalTouchNumpadWidget*>(QStringLiteral("paymentParameterNumpad_MOBILE_NUMBER"));
    ASSERT_NE(pad, nullptr);
    // Nine digits are tapped, one more than the number has. The back key then takes off the last,
    // which leaves 98765432 and tests that key as well.
    for (int digit : {9, 8, 7, 6, 5, 4, 3, 2, 1})
        QTest::mouseClick(pad->digitKey(digit), Qt::LeftButton);
    QTest::mouseClick(pad->backKey(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] {
        return input->cubit()->state().valueOf("MOBILE_NUMBER") == QStringLiteral("+4798765432");
    })) << input->phoneFields().first()->numberEditor()->text().toStdString();
    shoot(QStringLiteral("payment_input_mobile_touch"));
}

TEST_F(PaymentInputViewTest, ForeignCashRowsShowWhatRemainsInEachCurrency)
{
    // 2 100,00 kroner, which divides evenly by the dollar's 10,50 and so gives a whole 200.
    fakes.order.settlementTotals = payTotals(210000);
    fakes.order.orderTotals.grandTotal = 210000;
    OrderPaymentMethod foreign = payMethod(PaymentMethodCodeENUM::foreignCash);
    foreign.name = QStringLiteral("Valuta");
    // The chosen currency is kept in this parameter, so picking a row can be seen in its value.
    foreign.parameters = {inputParam("CURRENCY", "Valuta", TenantPaymentMethodParameterTypeENUM::text)};
    PaymentMethodInputView* input = openInput(foreign);
    ASSERT_TRUE(input);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentForeignCashPick_USD")) != nullptr; }));
    auto* usd = find<GlobalAmountTextFieldWidget>(QStringLiteral("paymentForeignCashAmount_USD"));
    ASSERT_TRUE(usd);
    EXPECT_EQ(usd->text(), QStringLiteral("200"));
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("paymentForeignCashPick_USD")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().valueOf("CURRENCY") == QStringLiteral("USD"); }));
    // In hundredths of the chosen currency: 20000 is 200 dollars, not kroner.
    EXPECT_EQ(input->cubit()->state().amountToSettle, 20000);
    shoot(QStringLiteral("payment_input_foreign_cash"));
}

TEST_F(PaymentInputViewTest, AClickedCurrencyRowOrItsAmountTakesTheTypingAtOnce)
{
    fakes.order.settlementTotals = payTotals(210000);
    fakes.order.orderTotals.grandTotal = 210000;
    OrderPaymentMethod foreign = payMethod(PaymentMethodCodeENUM::foreignCash);
    foreign.name = QStringLiteral("Valuta");
    foreign.parameters = {inputParam("CURRENCY", "Valuta", TenantPaymentMethodParameterTypeENUM::text)};
    PaymentMethodInputView* input = openInput(foreign);
    ASSERT_TRUE(input);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentForeignCashPick_EUR")) != nullptr; }));
    // Looks the field up by its currency on each call, so that the checks see the row as it is now
    // and not as it was before the click.
    const auto amountField = [&](const char* code) {
        return find<GlobalAmountTextFieldWidget>(QStringLiteral("paymentForeignCashAmount_") + QLatin1String(code));
    };
    // A click on the EUR row: the focus is in its amount, inside the payment, and typing goes there.
    QTest::mouseClick(find<QAbstractButton>(QStringLiteral("paymentForeignCashPick_EUR")), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().valueOf("CURRENCY") == QStringLiteral("EUR"); }));
    // The focus follows the choice of the row on a later turn.
    test::pumpEvents(10);
    ASSERT_TRUE(amountField("EUR"));
    EXPECT_TRUE(amountField("EUR")->isAncestorOf(QApplication::focusWidget()));
    // No click into the field and no Ctrl+A: typing 50 has to replace the proposed amount, giving
    // 5000 in the state.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("50"));
    ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().amountToSettle == 5000; }));

    // A click straight into the USD amount selects that row and takes the typing.
    GlobalAmountTextFieldWidget* usd = amountField("USD");
    ASSERT_TRUE(usd);
    QWidget* usdEditor = usd->field()->lineEdit();
    // Aims at the middle of the editor itself, so the click lands in the text and not on the row
    // around it.
    QTest::mouseClick(usdEditor, Qt::LeftButton, {}, usdEditor->rect().center());
    ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().valueOf("CURRENCY") == QStringLiteral("USD"); }));
    test::pumpEvents(10);
    // Fetched again after the choice, and it must hold the focus before the keys are sent.
    ASSERT_TRUE(amountField("USD"));
    ASSERT_TRUE(amountField("USD")->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120"));
    // 120 dollars in hundredths. The euro amount typed before must not be left over.
    ASSERT_TRUE(test::pumpUntil([&] { return input->cubit()->state().amountToSettle == 12000; }));
    shoot(QStringLiteral("payment_input_foreign_cash_clicked"));
}

} // namespace
} // namespace tallyra
