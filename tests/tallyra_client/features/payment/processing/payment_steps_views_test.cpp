/*
 * Drives the payment dialog's last steps end to end: processing a payment, cancelling it, the
 * receipt's tasks, and the view shown once it is done. The fixture opens a real dialog in a
 * window, pushes the processing step straight onto its flow, and answers the backend calls from
 * fakes the test fills in beforehand. Time is virtual, so polls, countdowns and returns happen
 * when a test advances the clock, and what the dialog ended with lands in a shared result. Copies
 * and prints go to a recording client whose requests are checked afterwards. The tests at the end
 * call the amount and text functions, or build the details widget, without a dialog.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/symbol_icon.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "features/orders/exchange_note/exchange_note_print_dialog.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "features/orders/sections/order_info_section.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/completed/payment_receipt_tasks_view.h"
#include "features/payment/completed/settlement_details.h"
#include "features/payment/giftcard_dialog.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_order_view.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/accessible_tree.h"
#include "support/device_context_fixture.h"
#include "support/drawn_text.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_client/features/payment/processing/processing_test_fakes.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/small_views.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {
namespace {

using namespace proctest;

// A test fills f and the device info first, calls openProcessing once, then acts through keys and
// clicks and reads back widgets, recorded calls and result. Answers set after openProcessing reach
// only the calls made from then on, because the step has already sent its create by the time the
// helper returns.
class PaymentStepsViewsTest : public ::testing::Test {
protected:
    // Everything here stands before a dialog exists. A test that needs printers or tenant settings
    // reads the device info back, changes its copy and sets it again, so the uids given here
    // survive.
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        // Differs from the "store-1" the dialog is opened with, so code that took the device's
        // store for the order's store would work with another uid.
        info.storeInfo.storeUid = QStringLiteral("device-store");
        test::runTask(context.device().setDeviceInfo(info));
        // Pinned so that local dates, such as the last valid day of an exchange note, do not
        // depend on the machine the tests run on.
        setLocalTimeZone(QTimeZone("Europe/Oslo"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The window has to be active, not just visible: Qt gives keyboard focus only inside the
        // active window, and several tests check hasFocus or press Return on whatever holds the
        // focus.
        test::showActive(&window);
        GlobalBanner::init(&window);
        // Amounts are whole minor units with two decimals: 52050 is shown as "520,50". The totals
        // take the amount still to pay; the grand total is set on its own line below, and a test
        // that changes one has to consider the other.
        f.session.order = payOrder(payTotals(52050));
        f.session.order.orderNumber = QStringLiteral("100042");
        f.session.order.orderState = OrderOrderStateENUM::open;
        f.session.order.orderTotals.grandTotal = 52050;
    }
    void TearDown() override
    {
        // Closed while the members still live. The window is declared before the fakes, the result
        // and the note repositories, so it is destroyed after them; a dialog left open in it would
        // outlast what it points to. The pump then lets the waiting coroutine finish.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        // The banner is global and was given this test's window, so it lets go of it before the
        // window is destroyed.
        GlobalBanner::reset();
    }

    // Opens the dialog on the processing step of the method, as the input step hands it over.
    void openProcessing(PaymentMethodCodeENUM code, PaymentDialogOptions options = {},
                        std::optional<qint64> amount = std::nullopt)
    {
        // The dialog and the processing step each get their own backend, but both come from the
        // same f. An order changed in f.session is therefore what the dialog sees too.
        PaymentDialogDeps deps;
        deps.backend = f.sessionBackend();
        auto steps = std::make_shared<PaymentStepDeps>();
        steps->processing = f.backend();
        // withCopies is read here and nowhere later, so a test must set it before it opens the
        // dialog. Left false, the copy, gift card and exchange note dependencies keep their
        // defaults.
        if (withCopies) {
            auto api = test::coreApiOver(client);
            steps->copies =
                OrderReceiptCopyRepositories{OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)};
            steps->giftcards = giftcards;
            // The copies above own their repositories, but the exchange notes' backend keeps
            // references. These two therefore live in the fixture instead of on this stack frame,
            // which is gone while the dialog is still in use.
            noteOrders.emplace(api);
            noteReceipts.emplace(api);
            steps->exchangeNotes = ExchangeNotePrintBackend::of(*noteOrders, *noteReceipts);
        }
        deps.steps = steps;
        OrderPaymentMethod method = payMethod(code);
        // Only cash is told apart. An invoice is opened under the card's name too, so a test that
        // wants a particular name on screen sets the settlement's own settlementName.
        method.name = code == PaymentMethodCodeENUM::cash ? QStringLiteral("Kontant") : QStringLiteral("Kort");
        method.storePaymentMethodUid = QStringLiteral("spm");
        // The lambda captures nothing, and everything it needs is a parameter. A coroutine's
        // parameters are kept in its frame, but captures would live in the lambda object, which is
        // gone as soon as openProcessing returns while the coroutine still waits for the dialog.
        auto run = [](QWidget* context, PaymentDialogOptions o, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, std::move(o), QStringLiteral("order-1"),
                                              QStringLiteral("store-1"), std::move(d));
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        // Runs beside the test instead of being awaited, since it ends only when the dialog
        // closes. It writes through a pointer to the result member, so the fixture must outlive
        // it.
        spawn(run(&window, std::move(options), std::move(deps), &result));
        // A failed ASSERT returns from this helper only, not from the test that called it. The
        // caller's own first check is what stops a test whose dialog did not open.
        ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->flow(); }));
        PaymentFlowProcessPaymentState step;
        step.paymentMethod = method;
        // Tests that pass an amount put the same number in f.created, since that settlement is
        // what the fake hands back. Left empty, no amount is given with the step.
        step.inputArgs = PaymentInputArgs{{}, amount, std::nullopt};
        // Puts the step on top of the running flow, so the method list and the amount input need
        // not be clicked through.
        view()->flow()->pushState(step);
        settle();
    }
    // Advances the clock by ms in one jump and then by six steps of 50, pumping events after each
    // small step. A plain settle() thus costs 300 ms of virtual time and settle(3000) costs 3300,
    // which counts when a test reads a countdown. The small steps let work that is started by one
    // timer set and reach the next.
    void settle(qint64 ms = 0)
    {
        if (ms > 0)
            clock->advance(ms);
        for (int i = 0; i < 6; ++i) {
            clock->advance(50);
            test::pumpEvents(5);
        }
    }
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    // Returns the first match that would be visible with the window shown, or null. Pages that are
    // hidden but still alive are skipped, which is why a plain findChild would not do: it could
    // return the widget of a step already left. An empty name matches by type alone.
    template <class T = QWidget>
    T* find(const QString& name = {}) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // A missing label gives an empty string rather than a crash, so the comparison in the test
    // fails and prints what was expected.
    QString text(const QString& name) const
    {
        const QLabel* l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    // The payment dialog itself counts as one layer, so 1 means nothing lies over it and 2 means a
    // confirmation does.
    int layers() const { return int(DialogHost::of(&window)->layers().size()); }
    // Taking a picture moves the virtual clock by 600 ms, 300 here and 300 inside settle, so that
    // animations come to rest. A countdown or poll that is running goes on meanwhile.
    void shoot(const QString& name)
    {
        settle(300);
        test::screenshot(&window, name);
    }
    // Compares the position of the top state's type among the flow's alternatives, so the numbers
    // used in the tests follow the order in which those are declared. Index 3 is the list of
    // methods. False while there is no dialog, no flow or an empty stack.
    bool topIs(std::size_t index) const
    {
        return view() && view()->flow() && !view()->flow()->stack().isEmpty()
            && view()->flow()->stack().last().index() == index;
    }

    // Declared first, so it is built before and destroyed after the other members, and none of
    // them runs a timer on real time.
    ScopedVirtualClock clock;
    test::TestDeviceContext context;
    QWidget window;
    // The scripted backend. created is the settlement a create returns, reads holds what later
    // polls find, failNext makes the named call fail, and deletes and orderCreates record what was
    // asked of it.
    ProcessingFakes f;
    // The outer level is empty while the dialog is open. The inner one is what the dialog
    // returned, and is empty when it closed without a result, so tests check both before they look
    // inside.
    std::optional<std::optional<OrderPaymentModalResult>> result;
    // The completed views' copies go to the recording backend.
    bool withCopies = false;
    // Keeps every request of the copy repositories in sent, in order. It is shared with the api
    // built over it, so a test can read it at any time after the dialog has opened.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    GiftcardDetailsBackend giftcards;
    // The exchange notes' backend holds them by reference.
    std::optional<OrderRepository> noteOrders;
    std::optional<ReceiptRepository> noteReceipts;
};

TEST_F(PaymentStepsViewsTest, ATerminalPaymentCancelledThenForcedShowsEachBody)
{
    // Still in progress, so the step stays on its running body and polls, instead of going on to
    // the completed view.
    f.created = procSettlement(SettlementCodeENUM::netsCard, 52050, SettlementStateENUM::inProgress);
    f.created.settlementName = QStringLiteral("Kort");
    // One message comes twice and one has tags in its text. No assertion reads them; how they are
    // drawn shows in the screenshot.
    f.created.displayMessages = {procMessage(QStringLiteral("TERMINAL"), QStringLiteral("Sett inn kort")),
                                 procMessage(QStringLiteral("TERMINAL"), QStringLiteral("Sett inn kort")),
                                 procMessage(QStringLiteral("TERMINAL"), QStringLiteral("<b>Tast PIN</b>"))};
    openProcessing(PaymentMethodCodeENUM::netsCard);
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingView")));
    GlobalButton* cancel = find<GlobalButton>(QStringLiteral("paymentProcessingCancel"));
    ASSERT_TRUE(cancel);
    // Focus on Cancel is what makes a bare Return cancel the payment further down.
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_EQ(text(QStringLiteral("paymentProcessingAmount")), QStringLiteral("520,50"));
    shoot(QStringLiteral("payment_processing_terminal"));
    // Going back does not leave a running payment.
    test::tap(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(find(QStringLiteral("paymentProcessingView")));
    // Escape was just pressed, so the focus is set again explicitly and the Return below does not
    // depend on where it ended up.
    find<GlobalButton>(QStringLiteral("paymentProcessingCancel"))->setFocus();

    test::tap(Qt::Key_Return);
    settle();
    // The flag is whether the deletion was forced. The first press asks for an ordinary one.
    EXPECT_EQ(f.deletes, QList<bool>{false});
    ASSERT_TRUE(find<GlobalButton>(QStringLiteral("paymentProcessingCancel")));
    EXPECT_TRUE(find<GlobalButton>(QStringLiteral("paymentProcessingCancel"))->isWorking());
    // The polls keep finding the settlement in progress. After 4300 ms of that the step offers to
    // force the cancellation, in a dialog of its own on top.
    settle(4000);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }));
    shoot(QStringLiteral("payment_force_cancel_dialog"));
    Settlement forced = f.created;
    forced.state = SettlementStateENUM::terminated;
    forced.status = SettlementStatusENUM::cancelledForce;
    // Set before the confirmation, because the polls that follow the forced deletion must already
    // find the settlement terminated.
    f.reads = {forced};
    // Ctrl+Return confirms the dialog on top; the payment dialog beneath stays open, so the count
    // goes back to 1 and not to 0.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 1; }));
    settle(3000);
    EXPECT_EQ(f.deletes, (QList<bool>{false, true}));
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingCancelledView")));
    shoot(QStringLiteral("payment_processing_cancelled"));
    // With the settlement ended there is nothing more to cancel, so the button is gone and not
    // just disabled.
    EXPECT_FALSE(find<GlobalButton>(QStringLiteral("paymentProcessingCancel")));
}

// Refused in the backend's own words, so nothing runs (a lost answer may not be left: it may still run).
TEST_F(PaymentStepsViewsTest, AStartFailureShowsRetryAndReturnAndMayBeLeft)
{
    // failNext goes by the name of the backend call. A 422 with an error code is an answer: the
    // backend has decided against the payment. The 504 with an empty body in the next test tells
    // nothing about what happened to it.
    f.failNext.insert(QStringLiteral("createOrderSettlement"),
                      payCoreFailureCode(422, QStringLiteral("ErrSettlementFailed")));
    openProcessing(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingStartError")));
    // The header says what happened, not that the payment is in progress.
    EXPECT_EQ(view()->titleText(), AppLocalizations::current().settlementStatusFailed());
    shoot(QStringLiteral("payment_processing_start_error"));
    test::tap(Qt::Key_Escape);
    settle();
    // Either outcome counts as having left: the flow stands on its first kind of state, or the
    // processing view is no longer visible.
    EXPECT_TRUE(topIs(0) || !find(QStringLiteral("paymentProcessingView")));
}

// The create's answer is lost and the order does not hold it: it may still run, so only the same
// payment may be tried again, or cancelled, and the dialog is not left.
TEST_F(PaymentStepsViewsTest, ALostCreateAnswerOffersRetryAndCancelAndMayNotBeLeft)
{
    // No settlement is known after this, so the step has no uid to poll or delete and has to
    // reason from the order and from time.
    f.failNext.insert(QStringLiteral("createOrderSettlement"), payCoreFailure(504, QByteArray()));
    openProcessing(PaymentMethodCodeENUM::netsCard);
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingStartError")));
    const AppLocalizations& l = AppLocalizations::current();
    EXPECT_EQ(view()->titleText(), l.settlementAnswerLost());
    shoot(QStringLiteral("payment_processing_answer_lost"));
    auto* failed = find<GlobalErrorWidget>(QStringLiteral("paymentProcessingStartError"));
    ASSERT_TRUE(failed);
    // The number and the order of the buttons are both checked, as the click below goes to the
    // second by its position.
    ASSERT_EQ(failed->buttons().size(), 2);
    EXPECT_EQ(failed->buttons().at(0)->text(), l.retry());
    EXPECT_EQ(failed->buttons().at(1)->text(), l.cancel());
    test::tap(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(find(QStringLiteral("paymentProcessingView"))) << "not left while it may run";

    // Cancelled: the step waits for what may still land, and says so.
    QTest::mouseClick(failed->buttons().at(1), Qt::LeftButton);
    settle();
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingCancelWaiting")));
    EXPECT_EQ(view()->titleText(), l.paymentCancelling());
    ASSERT_TRUE(find<GlobalButton>(QStringLiteral("paymentProcessingCancel")));
    EXPECT_TRUE(find<GlobalButton>(QStringLiteral("paymentProcessingCancel"))->isWorking());
    shoot(QStringLiteral("payment_processing_cancel_waiting"));
    // It never lands: nothing was paid, and now the step may be left.
    settle(kWriteMayLandWithinMs);
    // The end of the waiting is noticed on a poll, not at the exact moment, so up to 25 further
    // intervals are allowed and the loop stops at the first that shows the view.
    for (int i = 0; i < 25 && !find(QStringLiteral("paymentProcessingCancelledBeforeLanding")); ++i)
        settle(PaymentProcessingCubit::kPollMs);
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingCancelledBeforeLanding")));
    EXPECT_EQ(view()->titleText(), l.paymentDialogPaymentWasCancelledText());
    // No settlement ever became known, so there was nothing to delete.
    EXPECT_TRUE(f.deletes.isEmpty());
    // Cancelling sends no second create. Another one would risk a second payment while the first
    // may still land.
    EXPECT_EQ(f.orderCreates.size(), 1);
    shoot(QStringLiteral("payment_processing_cancelled_before_landing"));
    test::tap(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(find(QStringLiteral("paymentProcessingView")));
}

// From its first second a terminal payment whose create has no answer shows "Cancel", focused;
// pressed, the settlement the answer then brings is deleted at once and ends as cancelled.
TEST_F(PaymentStepsViewsTest, ACardPaymentCanBeCancelledBeforeItsCreateAnswers)
{
    f.created = procSettlement(SettlementCodeENUM::netsCard, 52050, SettlementStateENUM::inProgress);
    // The fake holds a copy of the completer, and completing this one releases the create that
    // waits on that copy. Until then the step has no settlement.
    Completer<bool> answer;
    f.holdCreate = answer;
    openProcessing(PaymentMethodCodeENUM::netsCard);
    const AppLocalizations& l = AppLocalizations::current();
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingStarting")));
    GlobalButton* cancel = find<GlobalButton>(QStringLiteral("paymentProcessingCancel"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_EQ(view()->titleText(), l.paymentInProgress());
    shoot(QStringLiteral("payment_processing_create_in_flight"));
    // Pressed without a settlement to delete, the cancellation is only remembered. The deletion
    // goes out once the create's answer brings one.
    test::tap(Qt::Key_Return);
    settle();
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingCancelWaiting")));
    EXPECT_EQ(view()->titleText(), l.paymentCancelling());
    EXPECT_TRUE(f.deletes.isEmpty());
    Settlement stopped = f.created;
    stopped.state = SettlementStateENUM::terminated;
    stopped.status = SettlementStatusENUM::cancelledByMerchant;
    // Stands ready before the create is answered, because the deletion and the next poll follow
    // from that answer without further help from the test.
    f.reads = {stopped};
    answer.complete(true);
    settle();
    // One ordinary deletion, sent as soon as the uid was known. The press made earlier was enough
    // and need not be repeated.
    EXPECT_EQ(f.deletes, QList<bool>{false});
    // The next poll sees it stopped.
    settle(PaymentProcessingCubit::kPollMs);
    ASSERT_TRUE(find(QStringLiteral("paymentProcessingCancelledView")));
    EXPECT_EQ(layers(), 1) << "no forced deletion offered";
    EXPECT_EQ(view()->titleText(), l.paymentDialogPaymentWasCancelledText());
    EXPECT_EQ(f.orderCreates.size(), 1);
    shoot(QStringLiteral("payment_processing_cancelled_after_answer"));
}

TEST_F(PaymentStepsViewsTest, ACashPaymentCountsDownAndAnyKeyStopsItForGood)
{
    // Already complete and captured when the create returns, so the step passes straight on to the
    // completed view. The view takes its wording from the order, which is why f.session.order is
    // settled as well.
    f.created =
        procSettlement(SettlementCodeENUM::cash, 60000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    f.created.settlementName = QStringLiteral("Kontant");
    f.session.order.settleState = OrderSettleStateENUM::complete;
    // 600,00 given for 520,50 leaves 79,50 to hand back: 60000 - 52050 = 7950.
    f.session.order.settlementTotals.change = 7950;
    f.session.order.settlements = {f.created};
    openProcessing(PaymentMethodCodeENUM::cash, {}, 60000);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    auto* done = find<PaymentFlowSettlementCompletedView>(QStringLiteral("paymentSettlementCompletedView"));
    ASSERT_TRUE(done->doneButton());
    EXPECT_EQ(done->doneButton()->text(), QStringLiteral("Finished (30)"));
    EXPECT_TRUE(find(QStringLiteral("settlementChangeTile")));
    EXPECT_EQ(text(QStringLiteral("settlementCompletionText")), QStringLiteral("The order was settled"));
    // Costs 3300 ms. Together with the 300 ms that openProcessing settles this stays under four
    // seconds, so the button has gone from 30 to 27.
    settle(3000);
    EXPECT_EQ(done->doneButton()->text(), QStringLiteral("Finished (27)"));
    shoot(QStringLiteral("payment_completed_full"));
    // Shift does nothing by itself, which shows that a key press stops the countdown even when it
    // is bound to no action.
    test::tap(Qt::Key_Shift);
    settle(1000);
    EXPECT_EQ(done->doneButton()->text(), QStringLiteral("Finished"));
    EXPECT_FALSE(done->isCountingDown());
    // Longer than the whole countdown of 30 seconds. The dialog is still open afterwards, so the
    // countdown was ended and not merely paused.
    settle(40000);
    EXPECT_FALSE(result.has_value());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->isOrderSettleStateComplete);
}

TEST_F(PaymentStepsViewsTest, ASettledSaleOffersItsCopiesAndCtrlPPrintsOnTheOnlyReceiptPrinter)
{
    // A copy of the current info: the printers are added to it and the whole is set again. It has
    // to be done before the dialog opens, as the view chooses its buttons from it.
    DeviceInfo info = context.device().deviceInfo();
    info.printers = {BasicPrinter{
        QStringLiteral("pr-1"), QStringLiteral("Disk"), PrinterTypeENUM::receipt, {AvailablePrintActionENUM::receipt}}};
    test::runTask(context.device().setDeviceInfo(info));
    withCopies = true;
    // Paid with 100,00 from a gift card beside the settlement just made. The card is listed on the
    // order and not in f.created, so the balance button has to come from looking at all of the
    // order's settlements.
    f.created =
        procSettlement(SettlementCodeENUM::cash, 52050, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    // A gift card paid part of it: its balance may be checked.
    Settlement card = procSettlement(SettlementCodeENUM::tallyragiftcard, 10000, SettlementStateENUM::complete,
                                     SettlementStatusENUM::captured);
    card.settlementUid = QStringLiteral("settlement-card");
    card.parameters = {SettlementParameterResponse{QStringLiteral("REFERENCE"), QStringLiteral("6280001234567890"),
                                                   QStringLiteral("Kortnummer")}};
    f.session.order.settleState = OrderSettleStateENUM::complete;
    f.session.order.settlements = {card, f.created};
    openProcessing(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    auto* done = find<PaymentFlowSettlementCompletedView>(QStringLiteral("paymentSettlementCompletedView"));
    EXPECT_EQ(text(QStringLiteral("settlementReceiptQuestion")), QStringLiteral("Does the customer want a receipt?"));
    auto* send = find<GlobalButton>(QStringLiteral("settlementSendToEmail"));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->shortcutHint(), QStringLiteral("Ctrl+S"));
    auto* print = find(QStringLiteral("settlementPrintReceipt"));
    ASSERT_TRUE(print);
    // The named widget is a wrapper around the button, so the button is looked up inside it. The
    // A4 and e-mail names below belong to the buttons themselves.
    auto* printButton = print->findChild<GlobalButton*>();
    ASSERT_TRUE(printButton);
    EXPECT_TRUE(printButton->text().contains(QStringLiteral("Print (Receipt)"))) << printButton->text().toStdString();
    auto* pdf = find<GlobalButton>(QStringLiteral("printOrderAsPdfButton"));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->text(), QStringLiteral("Print (A4)"));
    auto* check = find<GlobalButton>(QStringLiteral("settlementCheckBalance"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), QStringLiteral("Check balance on gift card"));
    EXPECT_FALSE(find(QStringLiteral("settlementSendGiftcards"))) << "no gift card was sold";
    shoot(QStringLiteral("payment_completed_copies"));

    // Ctrl+P stops the countdown and prints the whole order on the only receipt printer, unasked.
    const int before = layers();
    EXPECT_TRUE(done->isCountingDown());
    test::tap(Qt::Key_P, Qt::ControlModifier);
    // Found by type without asking whether it is visible, as it is enough that the print view was
    // made.
    ASSERT_TRUE(test::pumpUntil([&] { return window.findChild<OrderReceiptPrintOrderView*>() != nullptr; }));
    EXPECT_FALSE(done->isCountingDown());
    EXPECT_EQ(layers(), before + 1);
    // The request goes out a little after the view opens. The list starts empty, so the first
    // entry in it belongs to this print.
    ASSERT_TRUE(test::pumpUntil([&] { return !client->sent.isEmpty(); }));
    EXPECT_EQ(client->sent.last().method, QStringLiteral("POST"));
    EXPECT_TRUE(
        client->sent.last().url.path().endsWith(QStringLiteral("/orders/%1/print").arg(f.session.order.orderUid)))
        << client->sent.last().url.path().toStdString();
    // The body is optional; without one the lookup falls through to an empty string and the
    // comparison fails instead of crashing.
    EXPECT_EQ(QJsonDocument::fromJson(client->sent.last().bodyText().value_or(QString()).toUtf8())
                  .object()
                  .value(QStringLiteral("printerUid"))
                  .toString(),
              QStringLiteral("pr-1"));
}

TEST_F(PaymentStepsViewsTest, CtrlBPrintsAnExchangeNoteForALineOfTheReceiptJustMade)
{
    DeviceInfo info = context.device().deviceInfo();
    info.storeInfo.exchangenoteValidDays = 14;
    // Both are receipt printers by type. What tells them apart is the print action: pr-1 takes
    // receipts and pr-2 takes exchange notes, so the note must go to pr-2 although pr-1 is listed
    // first.
    info.printers = {BasicPrinter{QStringLiteral("pr-1"),
                                  QStringLiteral("Disk"),
                                  PrinterTypeENUM::receipt,
                                  {AvailablePrintActionENUM::receipt}},
                     BasicPrinter{QStringLiteral("pr-2"),
                                  QStringLiteral("Notes"),
                                  PrinterTypeENUM::receipt,
                                  {AvailablePrintActionENUM::exchangenote}}};
    test::runTask(context.device().setDeviceInfo(info));
    withCopies = true;
    f.created =
        procSettlement(SettlementCodeENUM::cash, 52050, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    // Ties the payment to one receipt. The notes offered are those for lines that carry this same
    // receipt uid.
    f.created.orderReceiptUid = QStringLiteral("receipt-9");
    // Only the first line went onto this receipt.
    f.session.order.items = {paytest::payLine(QStringLiteral("line-a"), {}, QStringLiteral("receipt-9")),
                             paytest::payLine(QStringLiteral("line-b"), {}, QStringLiteral("receipt-old"))};
    f.session.order.items[0].sku = QStringLiteral("BZ20-M");
    f.session.order.items[0].name = QStringLiteral("Bell Z20 MIPS hjelm");
    f.session.order.settleState = OrderSettleStateENUM::complete;
    f.session.order.settlements = {f.created};
    openProcessing(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    auto* done = find<PaymentFlowSettlementCompletedView>(QStringLiteral("paymentSettlementCompletedView"));
    auto* note = find(QStringLiteral("settlementPrintExchangeNote"));
    ASSERT_TRUE(note);
    auto* noteButton = note->findChild<GlobalButton*>();
    ASSERT_TRUE(noteButton);
    EXPECT_EQ(noteButton->text(), QStringLiteral("Exchange note"));
    EXPECT_EQ(noteButton->shortcutHint(), QStringLiteral("Ctrl+B"));
    shoot(QStringLiteral("payment_completed_exchange_note"));

    // Ctrl+B stops the countdown and opens the notes of this receipt on the only note printer.
    EXPECT_TRUE(done->isCountingDown());
    test::tap(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("exchangeNotePrint")) != nullptr; }));
    EXPECT_FALSE(done->isCountingDown());
    // All visible rows are collected, because find would return the first and hide a second row
    // for line-b.
    QList<QWidget*> rows;
    for (QWidget* w : window.findChildren<QWidget*>(QStringLiteral("exchangeNotePrint")))
        if (w->isVisibleTo(&window))
            rows << w;
    EXPECT_EQ(rows.size(), 1) << "the other receipt's line is not listed";
    // The row must hold the focus before Return is pressed, and focus arrives with the event loop,
    // so it is waited for.
    ASSERT_TRUE(test::pumpUntil([&] { return QApplication::focusWidget() == rows.value(0); }));
    shoot(QStringLiteral("payment_completed_exchange_note_dialog"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !client->sent.isEmpty(); }));
    const auto& sent = client->sent.last();
    EXPECT_EQ(sent.method, QStringLiteral("POST"));
    EXPECT_TRUE(sent.url.path().endsWith(QStringLiteral("/receipts/receipt-9/print"))) << sent.url.path().toStdString();
    const QJsonObject body = QJsonDocument::fromJson(sent.bodyText().value_or(QString()).toUtf8()).object();
    EXPECT_EQ(body.value(QStringLiteral("type")).toString(), QStringLiteral("EXCHANGENOTE"));
    EXPECT_EQ(body.value(QStringLiteral("printerUid")).toString(), QStringLiteral("pr-2"));
    // The request names the lines it is for, and line-b from the earlier receipt is not among
    // them.
    EXPECT_EQ(body.value(QStringLiteral("orderItemUids")).toArray(), QJsonArray{QStringLiteral("line-a")});
    // Reckoned from the app's clock, which is the virtual one here. With 20 January as today, 14
    // valid days give 3 February, sent as a plain ISO date without a time.
    EXPECT_EQ(body.value(QStringLiteral("exchangenoteValidUntil")).toString(),
              appClock().now().date().addDays(14).toString(Qt::ISODate))
        << "the store's valid days";
}

TEST_F(PaymentStepsViewsTest, AnInvoiceSentByTheExternalSystemOffersNoCopyOfIt)
{
    DeviceInfo info = context.device().deviceInfo();
    // Only this setting stands in the way of the copies: a receipt printer is there and withCopies
    // gives the view its repositories. The missing buttons below are therefore due to the setting
    // and not to a lack of means.
    info.tenantInfo.settings.sendInvoicesExternally = true;
    info.printers = {BasicPrinter{
        QStringLiteral("pr-1"), QStringLiteral("Disk"), PrinterTypeENUM::receipt, {AvailablePrintActionENUM::receipt}}};
    test::runTask(context.device().setDeviceInfo(info));
    withCopies = true;
    f.created = procSettlement(SettlementCodeENUM::invoice, 52050, SettlementStateENUM::complete,
                               SettlementStatusENUM::captured);
    f.session.order.settleState = OrderSettleStateENUM::complete;
    f.session.order.settlements = {f.created};
    openProcessing(PaymentMethodCodeENUM::invoice);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("settlementReceiptQuestion")), QStringLiteral("Invoice is sent via external system"));
    EXPECT_FALSE(find(QStringLiteral("settlementSendToEmail")));
    EXPECT_FALSE(find(QStringLiteral("settlementPrintReceipt")));
    EXPECT_FALSE(find(QStringLiteral("printOrderAsPdfButton")));
    const int before = layers();
    // The keys are tried as well as the buttons looked for, since a shortcut could still be bound
    // after its button has gone.
    test::tap(Qt::Key_S, Qt::ControlModifier);
    test::tap(Qt::Key_P, Qt::ControlModifier);
    settle();
    EXPECT_EQ(layers(), before) << "Ctrl+S and Ctrl+P are not bound";
    EXPECT_TRUE(client->sent.isEmpty());
    shoot(QStringLiteral("payment_completed_invoice_external"));
}

// The completed view in one language, with the app's theme and style sheet, the language put back.
class PaymentCompletedLanguageTest : public PaymentStepsViewsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The base opens nothing, so the language set here is in force before a view is built. The
    // earlier one is remembered first.
    void SetUp() override
    {
        PaymentStepsViewsTest::SetUp();
        m_language = LocalizationScope::instance().appLanguageCode();
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(GetParam()));
    }
    void TearDown() override
    {
        // The base closes the dialog while its own language still applies; only then is the
        // earlier one put back. The language is global, and other tests compare with English
        // texts, so leaving it changed would make them fail.
        PaymentStepsViewsTest::TearDown();
        LocalizationScope::instance().setAppLanguageCode(m_language);
    }
    // A member and not a local of SetUp, so the theme holds from before SetUp until after
    // TearDown.
    const test::ScopedTheme m_theme{RetailThemeSetting::tallyraDefault};
    // The language that was in force before the test, kept for TearDown.
    QString m_language;
};

TEST_P(PaymentCompletedLanguageTest, AfterChangeNothingRemainsBesideTheChange)
{
    // Fetched inside the test, after SetUp has changed the language, so the expected texts are in
    // the language under test.
    const AppLocalizations& l = AppLocalizations::current();
    // 600,00 in cash for 520,50: 79,50 back, and the backend's remaining of -79,50 is nothing left.
    f.created =
        procSettlement(SettlementCodeENUM::cash, 60000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    f.created.settlementName = QStringLiteral("Kontant");
    f.session.order.settleState = OrderSettleStateENUM::complete;
    f.session.order.settlementTotals.totals = 60000;
    // The backend goes on counting below zero: 52050 - 60000 = -7950. Together with an equal
    // change this means that the order is even.
    f.session.order.settlementTotals.remaining = -7950;
    f.session.order.settlementTotals.change = 7950;
    f.session.order.settlements = {f.created};
    openProcessing(PaymentMethodCodeENUM::cash, {}, 60000);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    EXPECT_EQ(view()->titleText(), l.paymentDialogSettlementCompletedDialogTitle());
    EXPECT_FALSE(find(QStringLiteral("orderTotalsLine_remaining"))) << "no remaining beside the change";
    EXPECT_TRUE(find(QStringLiteral("orderTotalsLine_change")));
    // The language code is part of the name, so the runs do not write over each other's picture.
    shoot(QStringLiteral("payment_completed_change_") + QLatin1String(GetParam()));
}

TEST_P(PaymentCompletedLanguageTest, AfterAnInvoiceTheOrderIsInvoicedAndNotPaid)
{
    const AppLocalizations& l = AppLocalizations::current();
    f.created = procSettlement(SettlementCodeENUM::invoice, 52050, SettlementStateENUM::complete,
                               SettlementStatusENUM::captured);
    f.created.settlementName = QStringLiteral("Faktura");
    f.session.order.settleState = OrderSettleStateENUM::complete;
    f.session.order.settlementTotals.totals = 52050;
    // An invoice settles the order in full, so nothing remains although no money has come in. The
    // view has to show the amount as outstanding instead of as paid.
    f.session.order.settlementTotals.remaining = 0;
    f.session.order.settlements = {f.created};
    openProcessing(PaymentMethodCodeENUM::invoice);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("settlementAmountTitle")), l.invoiced());
    EXPECT_FALSE(find(QStringLiteral("orderTotalsLine_remaining"))) << "all on the invoice, nothing remains";
    EXPECT_FALSE(find(QStringLiteral("orderTotalsLine_paid"))) << "nothing paid in on the invoice yet";
    EXPECT_TRUE(find(QStringLiteral("orderTotalsLine_outstanding")));
    auto* info = find<GlobalOrderInfoSectionWidget>();
    ASSERT_TRUE(info);
    QWidget* payment = info->rowView(GlobalOrderInfoRow::paymentState);
    ASSERT_TRUE(payment);
    // The texts of all labels in the row are gathered, as the row holds more than the chip.
    // Looking for one text and for the absence of the other then needs no knowledge of how the row
    // is built.
    QStringList chip;
    for (QLabel* label : payment->findChildren<QLabel*>())
        chip << label->text();
    // The order's settle state is complete, yet the row must say unpaid: what counts here is the
    // money owed on the invoice.
    EXPECT_TRUE(chip.contains(l.orderSearchFilterOnlyShowUnpaidToggleLabelText())) << chip.join(u'|').toStdString();
    EXPECT_FALSE(chip.contains(l.settleStateComplete())) << chip.join(u'|').toStdString();
    shoot(QStringLiteral("payment_completed_invoice_") + QLatin1String(GetParam()));
}

// The last argument makes the language code the end of each test's name. GoogleTest accepts
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(NorwegianAndGerman, PaymentCompletedLanguageTest, ::testing::Values("nb", "de"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(PaymentStepsViewsTest, TheCountdownRunsOutAndExitsComplete)
{
    f.created =
        procSettlement(SettlementCodeENUM::cash, 52050, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    f.session.order.settleState = OrderSettleStateENUM::complete;
    openProcessing(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    // Each round costs 1300 ms, so 31 rounds give 40,3 seconds, well over the 30 of the countdown.
    // The loop ends as soon as the dialog has returned something.
    for (int i = 0; i < 31 && !result; ++i)
        settle(1000);
    ASSERT_TRUE(result.has_value() && result->has_value());
    EXPECT_TRUE((*result)->isOrderSettleStateComplete);
}

TEST_F(PaymentStepsViewsTest, APartialPaymentShowsNoFooterAndReturnsToTheMethods)
{
    f.created =
        procSettlement(SettlementCodeENUM::cash, 20000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    // The order's state decides this, not the settlement's: the settlement of 200,00 is complete,
    // but the order of 520,50 is not yet settled.
    f.session.order.settleState = OrderSettleStateENUM::inProgress;
    openProcessing(PaymentMethodCodeENUM::cash, {}, 20000);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("settlementCompletionText")), QStringLiteral("The payment was partially settled"));
    EXPECT_EQ(view()->titleText(), QStringLiteral("The payment was partially settled")) << "not a payment completed";
    // The footer holds the buttons for leaving. After a part payment the view goes on by itself,
    // so there is none.
    EXPECT_FALSE(find(QStringLiteral("settlementCompletedFooter")));
    shoot(QStringLiteral("payment_completed_partial"));
    settle(2000);
    // Back on the list of methods for the rest. The dialog has returned nothing, as the payment as
    // a whole goes on.
    ASSERT_TRUE(test::pumpUntil([&] { return topIs(3); }));
    EXPECT_FALSE(result.has_value());
}

TEST_F(PaymentStepsViewsTest, APartialInvoicePaymentReturnsToTheMethodsAndExitsNotComplete)
{
    // The invoice order is settled by its invoice; the invoice itself still has a balance.
    Settlement invoice = paySettlement(QStringLiteral("invoice-1"), SettlementCodeENUM::invoice, 52050);
    // Nothing is paid in on the invoice yet. A payment of 20000 out of 52050 leaves 32050 owed.
    invoice.paymentAmount = 0;
    f.session.order.settleState = OrderSettleStateENUM::complete;
    f.session.order.settlements = {invoice};
    f.created =
        procSettlement(SettlementCodeENUM::cash, 20000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    PaymentDialogOptions options;
    // Both options are needed: the type says that an invoice is being paid, and the settlement
    // says which one.
    options.type = PaymentTypeENUM::invoicePayment;
    options.invoiceSettlement = invoice;
    openProcessing(PaymentMethodCodeENUM::cash, options, 20000);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("settlementCompletionText")), QStringLiteral("The payment was partially settled"));
    EXPECT_EQ(text(QStringLiteral("settlementAmountTitle")), QStringLiteral("Incoming payment"));
    shoot(QStringLiteral("payment_completed_invoice_partial"));
    settle(2000);
    ASSERT_TRUE(test::pumpUntil([&] { return topIs(3); }));
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    // The order's own settle state is complete throughout, since the invoice settled it. The
    // result must follow the invoice's balance, or the caller would take the invoice as paid.
    EXPECT_FALSE((*result)->isOrderSettleStateComplete);
}

TEST_F(PaymentStepsViewsTest, AFullInvoicePaymentAsksForTheReceiptWithoutCountdown)
{
    DeviceInfo info = context.device().deviceInfo();
    // A printer that can take exchange notes is there, so when the button is missing below it is
    // because an invoice is being paid.
    info.printers = {BasicPrinter{QStringLiteral("pr-2"),
                                  QStringLiteral("Notes"),
                                  PrinterTypeENUM::receipt,
                                  {AvailablePrintActionENUM::exchangenote}}};
    test::runTask(context.device().setDeviceInfo(info));
    withCopies = true;
    Settlement invoice = paySettlement(QStringLiteral("invoice-1"), SettlementCodeENUM::invoice, 52050);
    // Equal to the invoice's amount, so nothing is left owed on it. This is the difference from
    // the partial case above.
    invoice.paymentAmount = 52050;
    f.session.order.settleState = OrderSettleStateENUM::complete;
    f.session.order.settlements = {invoice};
    f.created =
        procSettlement(SettlementCodeENUM::cash, 52050, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::invoicePayment;
    options.invoiceSettlement = invoice;
    openProcessing(PaymentMethodCodeENUM::cash, options);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
    auto* done = find<PaymentFlowSettlementCompletedView>(QStringLiteral("paymentSettlementCompletedView"));
    // The view waits for an answer about the receipt, so the button shows no seconds and the
    // dialog does not close on its own.
    EXPECT_FALSE(done->isCountingDown());
    EXPECT_EQ(done->doneButton()->text(), QStringLiteral("Finished"));
    EXPECT_EQ(text(QStringLiteral("settlementReceiptQuestion")),
              QStringLiteral("Does the customer want a receipt for the payment?"));
    EXPECT_FALSE(find(QStringLiteral("settlementPrintExchangeNote"))) << "an invoice payment prints no exchange note";
    shoot(QStringLiteral("payment_completed_invoice"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE((*result)->isOrderSettleStateComplete);
}

TEST_F(PaymentStepsViewsTest, IgnoringFailedTasksNeedsTheTickedBox)
{
    f.created =
        procSettlement(SettlementCodeENUM::cash, 52050, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    f.created.orderReceiptUid = QStringLiteral("receipt-1");
    f.session.order.settleState = OrderSettleStateENUM::complete;
    // One failed task is enough to keep the flow on the tasks view, even though the other is
    // complete.
    OrderReceiptTask failed;
    failed.orderReceiptTaskUid = QStringLiteral("t1");
    failed.taskType = OrderReceiptTaskTypeENUM::printReceipt;
    failed.status = OrderReceiptTaskStatusENUM::failed;
    // Copied from the failed task and then given its own uid, type and status. The underscore is
    // there because signed is a C++ keyword.
    OrderReceiptTask signed_ = failed;
    signed_.orderReceiptTaskUid = QStringLiteral("t2");
    signed_.taskType = OrderReceiptTaskTypeENUM::fiscalSignReceipt;
    signed_.status = OrderReceiptTaskStatusENUM::complete;
    f.session.tasks = {failed, signed_};
    openProcessing(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("orderReceiptTasksView")) != nullptr; }));
    shoot(QStringLiteral("payment_receipt_tasks"));
    auto* tasks = find<PaymentOrderReceiptTasksView>(QStringLiteral("orderReceiptTasksView"));
    QTest::mouseClick(tasks->ignoreButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 2; }));
    shoot(QStringLiteral("payment_receipt_tasks_ignore"));
    // Not ticked: the confirmation does nothing.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(layers(), 2);
    // Looked up only now that the confirmation is open, and clicked on its inner box below, which
    // is the part that takes the tick.
    auto* box = find<GlobalCheckboxWidget>(QStringLiteral("confirmDialogCheck"));
    ASSERT_TRUE(box);
    QTest::mouseClick(box->box(), Qt::LeftButton);
    settle();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return layers() == 1; }));
    // Ignoring lets the flow go on to the completed view, as it would have done with no failed
    // task.
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentSettlementCompletedView")) != nullptr; }));
}

// A retry whose answer still has a failed task shows the new statuses and keeps the step; while
// the retry runs, "Ignore and continue" does nothing.
TEST_F(PaymentStepsViewsTest, ARetryThatStillFailsKeepsTheStepAndIgnoreWaitsForIt)
{
    f.created =
        procSettlement(SettlementCodeENUM::cash, 52050, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    f.created.orderReceiptUid = QStringLiteral("receipt-1");
    f.session.order.settleState = OrderSettleStateENUM::complete;
    // The uids identify the tasks across the retry: the same two come back with new statuses, in
    // the same order.
    OrderReceiptTask print;
    print.orderReceiptTaskUid = QStringLiteral("t1");
    print.taskType = OrderReceiptTaskTypeENUM::printReceipt;
    print.status = OrderReceiptTaskStatusENUM::failed;
    OrderReceiptTask sign = print;
    sign.orderReceiptTaskUid = QStringLiteral("t2");
    sign.taskType = OrderReceiptTaskTypeENUM::fiscalSignReceipt;
    sign.status = OrderReceiptTaskStatusENUM::pending;
    f.session.tasks = {print, sign};
    openProcessing(PaymentMethodCodeENUM::cash);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("orderReceiptTasksView")) != nullptr; }));
    auto* tasks = find<PaymentOrderReceiptTasksView>(QStringLiteral("orderReceiptTasksView"));
    // Reads the chip text of each row in the order shown. It is called before and after the retry,
    // and the second call must not count rows of the first list.
    auto statuses = [&] {
        QStringList shown;
        // Rows of an earlier list may wait for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto* row : tasks->findChildren<GlobalOrderReceiptTaskWidget*>())
            shown << row->chip()->findChild<QLabel*>()->text();
        return shown;
    };
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("Failed"), QStringLiteral("Pending")}));

    // The backend signs the receipt but the printer still fails.
    sign.status = OrderReceiptTaskStatusENUM::complete;
    f.session.tasks = {print, sign};
    // Holds the retry open, so the test can look at the view while it runs. It has to be in place
    // before the click that starts the retry.
    f.session.holdRetry = Completer<bool>();
    QTest::mouseClick(tasks->retryButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(tasks->isRetrying());
    EXPECT_TRUE(tasks->retryButton()->isWorking());
    // The click is made although the retry runs, and must have no effect. Ignoring at this point
    // would leave a step whose outcome is not known yet.
    QTest::mouseClick(tasks->ignoreButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(layers(), 1) << "no confirmation while the retry runs";
    f.session.holdRetry->complete(true);
    settle();
    ASSERT_FALSE(tasks->isRetrying());
    EXPECT_TRUE(find(QStringLiteral("orderReceiptTasksView"))) << "a task still failed: the step stays";
    EXPECT_FALSE(find(QStringLiteral("paymentSettlementCompletedView")));
    EXPECT_EQ(statuses(), (QStringList{QStringLiteral("Failed"), QStringLiteral("Complete")}));
    // Taken away again so that a later retry would not be held.
    f.session.holdRetry.reset();
}

TEST_F(PaymentStepsViewsTest, APrePaymentEndsOnItsOwnViewWithBothButtons)
{
    f.created =
        procSettlement(SettlementCodeENUM::cash, 20000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    PaymentDialogOptions options;
    // The type alone leads to the view for pre-payments. The order is left open and unsettled, as
    // SetUp made it.
    options.type = PaymentTypeENUM::prePayment;
    openProcessing(PaymentMethodCodeENUM::cash, options, 20000);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentPrePaymentCompletedView")) != nullptr; }));
    // From here the local name hides the fixture's view(), so the dialog can no longer be reached
    // by that call in this test.
    auto* view = find<PaymentFlowPrePaymentSettlementCompletedView>(QStringLiteral("paymentPrePaymentCompletedView"));
    EXPECT_EQ(text(QStringLiteral("settlementAmountTitle")), QStringLiteral("Pre-paid"));
    EXPECT_EQ(text(QStringLiteral("settlementCompletionText")), QStringLiteral("Pre-payment was completed"));
    ASSERT_TRUE(view->continueButton());
    shoot(QStringLiteral("payment_prepayment_completed"));
    QTest::mouseClick(view->continueButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    // Tells the caller to go on with the same order, which is what sets this button apart from the
    // one for finishing.
    EXPECT_TRUE((*result)->keepOrderOpen);
}

TEST_F(PaymentStepsViewsTest, APrePaymentOffersItsReceiptAndTheWholeOrderAsA4)
{
    DeviceInfo info = context.device().deviceInfo();
    info.printers = {BasicPrinter{
        QStringLiteral("pr-1"), QStringLiteral("Disk"), PrinterTypeENUM::receipt, {AvailablePrintActionENUM::receipt}}};
    test::runTask(context.device().setDeviceInfo(info));
    withCopies = true;
    f.created =
        procSettlement(SettlementCodeENUM::cash, 20000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    // With a receipt uid the view can offer that receipt as A4 beside the whole order as A4. The
    // parameterized test below also covers a payment without one.
    f.created.orderReceiptUid = QStringLiteral("receipt-pre");
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::prePayment;
    openProcessing(PaymentMethodCodeENUM::cash, options, 20000);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentPrePaymentCompletedView")) != nullptr; }));
    ASSERT_TRUE(find(QStringLiteral("prePaymentSendToEmail")));
    ASSERT_TRUE(find(QStringLiteral("prePaymentPrintReceipt")));
    auto* receiptA4 = find(QStringLiteral("prePaymentPrintReceiptA4"));
    auto* orderA4 = find(QStringLiteral("prePaymentPrintOrderA4"));
    ASSERT_TRUE(receiptA4 && orderA4);
    EXPECT_EQ(receiptA4->findChild<GlobalButton*>()->text(), QStringLiteral("Print receipt (A4)"));
    EXPECT_EQ(orderA4->findChild<GlobalButton*>()->text(), QStringLiteral("Print order (A4)"));
    shoot(QStringLiteral("payment_prepayment_completed_copies"));

    // Ctrl+P prints the order's receipt on the only receipt printer.
    test::tap(Qt::Key_P, Qt::ControlModifier);
    // The path is the order's and not that of receipt-pre: the shortcut prints from the order.
    ASSERT_TRUE(test::pumpUntil([&] { return !client->sent.isEmpty(); }));
    EXPECT_TRUE(
        client->sent.last().url.path().endsWith(QStringLiteral("/orders/%1/print").arg(f.session.order.orderUid)))
        << client->sent.last().url.path().toStdString();
}

// The pre-payment's last view offers what the device and the receipt allow: the receipt printer's
// button and Ctrl+P only with a receipt printer, the receipt's A4 only with a receipt, and
// "Continue with order" only for a pre-payment, not for its refund.
struct PrePaymentCompletedCase {
    // Becomes part of the test's name and of the screenshot's, so it may hold only letters, digits
    // and underscores.
    const char* name;
    PaymentTypeENUM type;
    // In minor units and negative for a refund; below zero the test also gives the order negative
    // totals.
    qint64 amount;
    // False leaves the device without printers, since SetUp registers none and each test has a
    // fresh fixture.
    bool receiptPrinter;
    // Must point to a string, as its first character is read to decide whether the receipt's A4
    // button is expected. An empty one stands for no receipt.
    const char* receiptUid;
    // The expected English texts of the amount's tile and of the line below it.
    const char* title;
    const char* text;
};

// Adds nothing to the fixture but the parameter, so SetUp and the helpers work as in the plain
// tests.
class PrePaymentCompletedTest : public PaymentStepsViewsTest,
                                public ::testing::WithParamInterface<PrePaymentCompletedCase> {};

TEST_P(PrePaymentCompletedTest, OffersWhatTheDeviceAndTheReceiptAllow)
{
    const PrePaymentCompletedCase& c = GetParam();
    if (c.receiptPrinter) {
        DeviceInfo info = context.device().deviceInfo();
        info.printers = {BasicPrinter{QStringLiteral("pr-1"),
                                      QStringLiteral("Disk"),
                                      PrinterTypeENUM::receipt,
                                      {AvailablePrintActionENUM::receipt}}};
        test::runTask(context.device().setDeviceInfo(info));
    }
    withCopies = true;
    f.created = procSettlement(SettlementCodeENUM::cash, c.amount, SettlementStateENUM::complete,
                               SettlementStatusENUM::captured);
    f.created.orderReceiptUid = QString::fromLatin1(c.receiptUid);
    // A refund needs an order with money to pay out. The order is built anew here, so the number
    // and state set in SetUp do not carry over.
    if (c.amount < 0)
        f.session.order = payOrder(payTotals(c.amount));
    PaymentDialogOptions options;
    options.type = c.type;
    openProcessing(PaymentMethodCodeENUM::cash, options, c.amount);
    ASSERT_TRUE(test::pumpUntil([&] { return find(QStringLiteral("paymentPrePaymentCompletedView")) != nullptr; }));
    auto* view = find<PaymentFlowPrePaymentSettlementCompletedView>(QStringLiteral("paymentPrePaymentCompletedView"));
    EXPECT_EQ(text(QStringLiteral("settlementAmountTitle")), QString::fromUtf8(c.title));
    EXPECT_EQ(text(QStringLiteral("settlementCompletionText")), QString::fromUtf8(c.text));
    // The badge is the check mark of the symbols font in white, not a text character.
    auto* glyph = find<SymbolIconView>(QStringLiteral("settlementAmountGlyph"));
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->codePoint(), ViewGlyph::check);
    EXPECT_EQ(glyph->paintColor(), QColor(Qt::white));
    {
        // White ink in the middle of the green disc.
        const QImage disc = glyph->parentWidget()->grab().toImage();
        const QPoint centre = disc.rect().center();
        int white = 0;
        // Counts light pixels in a square of 21 by 21 around the middle, 441 in all, which needs a
        // disc at least that large. The green lies below the threshold of 230, so what is counted
        // is the mark; a font that failed to load would leave next to nothing.
        for (int y = centre.y() - 10; y <= centre.y() + 10; ++y)
            for (int x = centre.x() - 10; x <= centre.x() + 10; ++x)
                if (qGray(disc.pixel(x, y)) > 230)
                    ++white;
        EXPECT_GT(white, 10) << "the font draws the mark";
    }

    ASSERT_TRUE(view->doneButton());
    // Each of these compares presence with the case's own condition, so a button shown too often
    // fails just as one that is missing.
    EXPECT_EQ(view->continueButton() != nullptr, c.type == PaymentTypeENUM::prePayment);
    EXPECT_TRUE(find(QStringLiteral("prePaymentSendToEmail")));
    EXPECT_EQ(find(QStringLiteral("prePaymentPrintReceipt")) != nullptr, c.receiptPrinter);
    EXPECT_EQ(find(QStringLiteral("prePaymentPrintReceiptA4")) != nullptr, *c.receiptUid != 0);
    EXPECT_TRUE(find(QStringLiteral("prePaymentPrintOrderA4")));
    shoot(QStringLiteral("payment_prepayment_completed_") + QLatin1String(c.name));

    // Ctrl+P prints only on a receipt printer; without one it sends nothing and opens nothing.
    const qsizetype sentBefore = client->sent.size();
    const int layersBefore = layers();
    test::tap(Qt::Key_P, Qt::ControlModifier);
    if (c.receiptPrinter) {
        ASSERT_TRUE(test::pumpUntil([&] { return client->sent.size() > sentBefore; }));
    } else {
        // Gives a wrong request or dialog time to appear, since its absence right after the key
        // press would prove little.
        settle(300);
        EXPECT_EQ(client->sent.size(), sentBefore);
        EXPECT_EQ(layers(), layersBefore);
    }

    // Finished leaves the dialog with the order closed.
    // The print's own view is closed with Escape.
    for (int i = 0; i < 3 && layers() > layersBefore; ++i) {
        test::tap(Qt::Key_Escape);
        settle(300);
    }
    ASSERT_EQ(layers(), layersBefore);
    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE((*result)->keepOrderOpen);
}

// The two cases are opposites in type, printer and receipt: a pre-payment with a printer but no
// receipt, and a refund with a receipt but no printer. Each button that depends on one of these is
// thus seen both present and absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrePaymentCompletedTest,
    ::testing::Values(PrePaymentCompletedCase{"prePaymentWithoutReceipt", PaymentTypeENUM::prePayment, 20000, true, "",
                                              "Pre-paid", "Pre-payment was completed"},
                      PrePaymentCompletedCase{"refundWithoutPrinter", PaymentTypeENUM::prePaymentRefund, -20000, false,
                                              "receipt-ref", "Paid out", "Payment completed"}),
    [](const ::testing::TestParamInfo<PrePaymentCompletedCase>& i) { return std::string(i.param.name); });

TEST_F(PaymentStepsViewsTest, TheChangeTileNamesTheMoneyHandedBackInEveryLanguage)
{
    PaymentData data;
    Order order = payOrder(payTotals(0), OrderSettleStateENUM::complete);
    // Set before the order is assigned to data, which takes a copy; a later change to the local
    // order would not reach the widget.
    order.settlementTotals.change = 5100;
    data.order = order;
    const Settlement cash = paySettlement(QStringLiteral("s"), SettlementCodeENUM::cash, 60000);
    const QString before = LocalizationScope::instance().appLanguageCode();
    // The titles hold letters outside ASCII, so they are read as UTF-8 below; the language codes
    // are plain ASCII.
    const struct {
        const char* language;
        const char* title;
    } cases[] = {
        {"en", "Change currency"}, {"nb", "Vekslepenger"}, {"nn", "Vekslepengar"}, {"sv", "Växel"},
        {"da", "Byttepenge"},      {"de", "Rückgeld"},     {"fi", "Vaihtoraha"},
    };
    for (const auto& c : cases) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(c.language));
        // Built anew for each language, after the switch, and looked through directly, because it
        // stands alone and not in the fixture's window.
        SettlementDetails details(data, cash, true);
        auto* tile = details.findChild<QWidget*>(QStringLiteral("settlementChangeTile"));
        ASSERT_TRUE(tile) << c.language;
        auto* title = tile->findChild<QLabel*>(QStringLiteral("settlementAmountTitle"));
        ASSERT_TRUE(title) << c.language;
        EXPECT_EQ(title->text(), QString::fromUtf8(c.title)) << c.language;
        // The amount reads with what it is.
        auto* amount = tile->findChild<QLabel*>(QStringLiteral("settlementAmountValue"));
        ASSERT_TRUE(amount) << c.language;
        // Only the end is compared, which leaves room for a currency in front: 5100 reads as
        // 51,00.
        EXPECT_TRUE(amount->text().endsWith(QStringLiteral("51,00"))) << c.language;
        // A screen reader gets title and amount together, for example the Norwegian title, a comma
        // and the amount. The amount alone would not tell what the number is.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(amount)->text(QAccessible::Name),
                  QString::fromUtf8(c.title) + QStringLiteral(", ") + amount->text())
            << c.language;
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

// Every amount at the payment's end reads with the title of its tile: what was paid, the same in
// the currency it was paid in, and the change.
TEST_F(PaymentStepsViewsTest, EveryAmountAtThePaymentsEndReadsWithItsTitle)
{
    PaymentData data;
    Order order = payOrder(payTotals(0), OrderSettleStateENUM::complete);
    order.settlementTotals.change = 5100;
    data.order = order;
    Settlement euros = paySettlement(QStringLiteral("s"), SettlementCodeENUM::cash, 60000);
    euros.currency.code = QStringLiteral("EUR");
    // The payment in its own currency, EUR 50,00, beside the 600,00 it is worth in the order's
    // currency. The paid tile then has a second amount label under the same title.
    euros.currency.amount = 5000;
    const QString before = LocalizationScope::instance().appLanguageCode();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    SettlementDetails details(data, euros, true);
    details.resize(500, 300);
    details.show();
    // Each case names a tile, the label inside it, and how the text read out must end. The two
    // amounts of the paid tile share its title.
    const struct {
        const char* tile;
        const char* value;
        const char* read;
    } cases[] = {
        {"settlementPaidTile", "settlementAmountValue", "600,00"},
        {"settlementPaidTile", "settlementForeignAmountValue", "EUR 50,00"},
        {"settlementChangeTile", "settlementAmountValue", "51,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tile) + " " + c.value);
        auto* tile = details.findChild<QWidget*>(QString::fromLatin1(c.tile));
        ASSERT_TRUE(tile);
        auto* title = tile->findChild<QLabel*>(QStringLiteral("settlementAmountTitle"));
        auto* value = tile->findChild<QLabel*>(QString::fromLatin1(c.value));
        ASSERT_TRUE(title && value);
        QString read;
        // Walks the tree as a screen reader would instead of asking the label for its interface. A
        // label that the walk does not reach leaves read empty, and both checks below fail.
        test::walkAccessible(&details, [&](QAccessibleInterface* iface) {
            if (iface->object() == value)
                read = iface->text(QAccessible::Name);
        });
        EXPECT_TRUE(read.startsWith(title->text() + QStringLiteral(", "))) << read.toStdString();
        EXPECT_TRUE(read.endsWith(QString::fromUtf8(c.read))) << read.toStdString();
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

// Checks a plain function, so no window, dialog or fake is needed. The line is dropped when
// nothing remains, when the change accounts for the whole overpayment, and for payment orders.
TEST(PaymentViewTotals, TheRemainingAmountIsLeftOutWhenNothingIsLeftToPay)
{
    const struct {
        const char* what;
        OrderTypeENUM type;
        OrderSettleStateENUM settle;
        // Below zero means money to pay out. On a settled order it may also be the overpayment
        // that went back as change, and the cases tell these two apart.
        qint64 remaining;
        qint64 change;
        // Empty when the line is to be left out, which is not the same as showing zero.
        std::optional<qint64> shown;
    } cases[] = {
        {"not paid yet", OrderTypeENUM::order, OrderSettleStateENUM::notStarted, 141600, 0, 141600},
        {"part paid", OrderTypeENUM::order, OrderSettleStateENUM::inProgress, 79900, 0, 79900},
        {"settled exactly", OrderTypeENUM::order, OrderSettleStateENUM::complete, 0, 0, std::nullopt},
        // 200,00 given for 141,60: the 58,40 above the total went back as change, nothing is left
        {"settled with change", OrderTypeENUM::order, OrderSettleStateENUM::complete, -5840, 5840, std::nullopt},
        {"settled, more to pay out than the change", OrderTypeENUM::order, OrderSettleStateENUM::complete, -5840, 1000,
         -5840},
        {"a return still to pay out", OrderTypeENUM::order, OrderSettleStateENUM::inProgress, -20000, 0, -20000},
        {"a payment order", OrderTypeENUM::payment, OrderSettleStateENUM::inProgress, 5000, 0, std::nullopt},
    };
    // The comparison is between optionals, so both an amount shown for an even order and one
    // missing for an open order fail. With 5840 too much and only 1000 given as change, the full
    // -5840 is expected, not the difference of -4840.
    for (const auto& c : cases) {
        Order order = payOrder(payTotals(c.remaining), c.settle);
        order.orderType = c.type;
        order.settlementTotals.change = c.change;
        EXPECT_EQ(paymentViewRemainingAmount(order, order.settlementTotals), c.shown) << c.what;
    }
}

// The order's totals count an invoice as if it were money. What is paid is therefore the totals
// less what is still owed on invoices: with 10000 in cash and 14900 invoiced, 24900 - 14900 =
// 10000.
TEST(PaymentViewTotals, WhatIsOwedOnAnInvoiceIsNotPaid)
{
    const struct {
        const char* what;
        QList<Settlement> settlements;
        qint64 paid;
        qint64 outstanding;
    } cases[] = {
        {"cash", {procSettlement(SettlementCodeENUM::cash, 24900, SettlementStateENUM::complete)}, 24900, 0},
        {"an invoice nobody paid in on",
         {procSettlement(SettlementCodeENUM::invoice, 24900, SettlementStateENUM::complete)},
         0,
         24900},
        {"cash and the rest on an invoice",
         {procSettlement(SettlementCodeENUM::cash, 10000, SettlementStateENUM::complete),
          procSettlement(SettlementCodeENUM::invoice, 14900, SettlementStateENUM::complete)},
         10000,
         14900},
    };
    for (const auto& c : cases) {
        Order order = payOrder(payTotals(0), OrderSettleStateENUM::complete);
        order.settlements = c.settlements;
        // The same in every case, as each list of settlements adds up to 24900. Only how much of
        // it lies on an unpaid invoice differs.
        order.settlementTotals.totals = 24900;
        EXPECT_EQ(paymentViewPaidAmount(order, order.settlementTotals), c.paid) << c.what;
        EXPECT_EQ(order.outstandingInvoiceAmount(), c.outstanding) << c.what;
    }
    // Half of the invoice paid in: that half is paid.
    Settlement invoice = procSettlement(SettlementCodeENUM::invoice, 24900, SettlementStateENUM::complete);
    // 12000 paid in on an invoice of 24900 leaves 12900 owed, and 24900 - 12900 gives the expected
    // 12000.
    invoice.paymentAmount = 12000;
    Order order = payOrder(payTotals(0), OrderSettleStateENUM::complete);
    order.settlements = {invoice};
    order.settlementTotals.totals = 24900;
    EXPECT_EQ(paymentViewPaidAmount(order, order.settlementTotals), 12000);
}

// One payment with the title and the text it must end with. The fields vary what the two text
// functions look at: the kind of payment, the order's type and settlements, and whether everything
// is settled.
struct DetailsCase {
    const char* name;
    PaymentTypeENUM type;
    qint64 amount;
    // Gives the options an invoice that is being paid. It is separate from orderInvoiced, which
    // puts an invoice among the order's own settlements.
    bool invoicePayment;
    bool orderInvoiced;
    OrderTypeENUM orderType;
    // Passed to the completion text only; the title does not depend on it.
    bool settled;
    const char* title;
    const char* text;
};

// Needs no window or fakes, as both functions work on plain data.
class SettlementDetailsTextTest : public ::testing::TestWithParam<DetailsCase> {};

TEST_P(SettlementDetailsTextTest, TitleAndText)
{
    const DetailsCase& c = GetParam();
    PaymentData data;
    data.options.type = c.type;
    if (c.invoicePayment)
        data.options.invoiceSettlement = paySettlement(QStringLiteral("inv"), SettlementCodeENUM::invoice, 1000);
    Order order = payOrder(payTotals(0));
    order.orderType = c.orderType;
    if (c.orderInvoiced)
        order.settlements = {paySettlement(QStringLiteral("inv2"), SettlementCodeENUM::invoice, 1000)};
    data.order = order;
    // Cash in every case, also where "Invoiced" is expected. That title must therefore come from
    // the invoice on the order and not from the kind of the settlement passed in.
    const Settlement s = paySettlement(QStringLiteral("s"), SettlementCodeENUM::cash, c.amount);
    EXPECT_EQ(settlementAmountTitle(data, s), QString::fromUtf8(c.title));
    EXPECT_EQ(settlementCompletionText(data, c.settled), QString::fromUtf8(c.text));
}

// The incoming case has both an invoice being paid and an invoice on the order, and must read
// "Incoming payment": paying an invoice comes before having been invoiced. The invoiced case has
// the second alone. The partial and settled cases differ only in the settled flag, so they share a
// title but not a text.
INSTANTIATE_TEST_SUITE_P(
    SettlementDetails, SettlementDetailsTextTest,
    ::testing::Values(DetailsCase{"prePayment", PaymentTypeENUM::prePayment, 1000, false, false, OrderTypeENUM::order,
                                  true, "Pre-paid", "Pre-payment was completed"},
                      DetailsCase{"refund", PaymentTypeENUM::prePaymentRefund, -1000, false, false,
                                  OrderTypeENUM::order, true, "Paid out", "Payment completed"},
                      DetailsCase{"partial", PaymentTypeENUM::openOrder, 1000, false, false, OrderTypeENUM::order,
                                  false, "Paid", "The payment was partially settled"},
                      DetailsCase{"incoming", PaymentTypeENUM::invoicePayment, 1000, true, true, OrderTypeENUM::order,
                                  true, "Incoming payment", "Incoming payment completed"},
                      DetailsCase{"paymentOrder", PaymentTypeENUM::openOrder, 1000, false, false,
                                  OrderTypeENUM::payment, true, "Paid", "Payment completed"},
                      DetailsCase{"settled", PaymentTypeENUM::openOrder, 1000, false, false, OrderTypeENUM::order, true,
                                  "Paid", "The order was settled"},
                      DetailsCase{"invoiced", PaymentTypeENUM::openOrder, 1000, false, true, OrderTypeENUM::order, true,
                                  "Invoiced", "Invoice created"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyra
