/*
 * Opens the payment dialog in a window over the fakes and checks what the two use steps show, how
 * keys and clicks act on them and which step the flow goes to next. A test calls givenOrder, sets
 * a capture script if it needs one, then calls open, and lets settle run after each action. The
 * dialog runs as a spawned coroutine that writes its outcome to the fixture's result. Time is
 * virtual and moves when settle advances it, so a missing settle shows up as a step that has not
 * changed yet.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/payment/use_steps/payment_use_authorized_payment.h"
#include "features/payment/use_steps/payment_use_pre_payments.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "tallyra_client/features/payment/use_steps/use_steps_fakes.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {
namespace {

using namespace usetest;

// Expected texts go through the same price formatting as the app, so a change of format does not
// break these tests.
QString money(qint64 amount) { return Price::fromInt(amount).displayable(); }

class PaymentUseStepsViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("device-store");
        test::runTask(context.device().setDeviceInfo(info));
        // Key handling goes through this router, so it is installed before a test taps any key.
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The window has to be active, or the focus checks and the Enter key on a focused tile
        // would have no focus widget to work with.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Closing the dialogs lets the coroutine from open finish. The events are pumped while
        // result and the fakes still exist, since it writes to one and uses the other.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
    }

    // An open order of one line at toPay with the given settlements; cash and card to refund to.
    void givenOrder(qint64 toPay, QList<Settlement> settlements)
    {
        // Summed before the list is moved into the order further down, after which it can no
        // longer be relied on.
        qint64 unused = 0;
        for (const Settlement& s : settlements)
            if (s.settlementCode == SettlementCodeENUM::prePayment)
                unused -= s.amount;
        f.session.order = payOrder(payTotals(toPay, unused));
        f.session.order.orderNumber = QStringLiteral("100077");
        f.session.order.orderState = OrderOrderStateENUM::open;
        f.session.order.items = {payLine(QStringLiteral("line-1"))};
        f.session.order.settlements = std::move(settlements);
        OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
        cash.name = QStringLiteral("Kontant");
        cash.storePaymentMethodUid = QStringLiteral("spm-cash");
        OrderPaymentMethod card = payMethod(PaymentMethodCodeENUM::netsCard);
        card.name = QStringLiteral("Kort");
        card.storePaymentMethodUid = QStringLiteral("spm-card");
        // Cash comes first on purpose: the first refund tile has the focus, so a plain Enter picks
        // it. The pre-payment method is included although it must not be offered as a refund
        // target.
        f.session.methods.items = {cash, card, usePrePaymentMethod()};
        // The session and the step read their methods from separate lists, which have to agree
        // here.
        f.stepMethods = f.session.methods;
    }

    void open()
    {
        PaymentDialogDeps deps;
        deps.backend = f.sessionBackend();
        auto steps = std::make_shared<PaymentStepDeps>();
        steps->useSteps = f.backend();
        deps.steps = steps;
        // Everything is passed as a parameter and nothing captured. Parameters live in the
        // coroutine's frame, whereas captures would be gone with this lambda when open returns,
        // long before the dialog closes.
        auto run = [](QWidget* context, PaymentDialogDeps d,
                      std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
            auto dialog = PaymentDialog::open(context, PaymentDialogOptions{}, QStringLiteral("order-1"),
                                              QStringLiteral("store-1"), std::move(d));
            const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
            *out = r;
        };
        spawn(run(&window, std::move(deps), &result));
        // The view exists before its flow does, so both are awaited. An assertion in here ends
        // open but not the calling test, which is why the tests check topIs right after it.
        ASSERT_TRUE(test::pumpUntil([&] { return view() && view()->flow(); }));
        settle();
    }
    // Advances ms in one go and then six times 50 ms, pumping events in between, so that chained
    // requests and timers can follow on each other. Even settle() moves the clock by 300 ms.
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
    // Returns the first match that is not hidden within the window, or null. Without a name any
    // widget of the type matches.
    template <class T = QWidget>
    T* find(const QString& name = {}) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    QString text(const QString& name) const
    {
        const QLabel* l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    // Compares the variant index of the top step. Without a view, a flow or any step it is false
    // instead of reading an empty stack.
    bool topIs(std::size_t index) const
    {
        return view() && view()->flow() && !view()->flow()->stack().isEmpty()
            && view()->flow()->stack().last().index() == index;
    }
    void shoot(const QString& name)
    {
        settle(300);
        test::screenshot(&window, name);
    }

    // Members are destroyed in reverse order, so the clock, declared first, outlasts the window
    // and its timers. The fakes and result go before the window, hence the closing of dialogs in
    // TearDown.
    ScopedVirtualClock clock;
    test::TestDeviceContext context;
    QWidget window;
    UseStepsFakes f;
    // The outer optional is set when the dialog has closed, the inner one holds what it returned,
    // which may be nothing.
    std::optional<std::optional<OrderPaymentModalResult>> result;
};

// These are positions in the variant of flow steps, so they must follow its order if a step is
// added or moved.
constexpr std::size_t kUsePrePayments = 1;
constexpr std::size_t kUseAuthorized = 2;
constexpr std::size_t kSelectMethod = 3;
constexpr std::size_t kMethodInput = 4;

TEST_F(PaymentUseStepsViewsTest, APrePaymentAboveTheOrderAsksWhereTheRestGoesAndSplitsItLatestFirst)
{
    // 400,00 and then 100,00 pre-paid against 300,00.
    givenOrder(30000,
               {usePrePaid(QStringLiteral("pre-old"), 40000, "2026-12-01T10:00:00Z"),
                usePrePaid(QStringLiteral("pre-new"), 10000, "2026-12-03T10:00:00Z")});
    open();
    ASSERT_TRUE(topIs(kUsePrePayments));
    EXPECT_EQ(text("usePrePaymentsTitle"), QStringLiteral("Pay %1 with pre-payment").arg(money(30000)));
    auto* rows = find("usePrePaymentsRows");
    ASSERT_TRUE(rows);
    const QList<QLabel*> labels = rows->findChildren<QLabel*>();
    QStringList shown;
    for (QLabel* l : labels)
        shown << l->text();
    // The labels are compared as one flat list, caption and amount in turn, so one more label
    // anywhere in the rows fails this.
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("To pay"), money(30000), QStringLiteral("Pre-paid"), money(50000),
                           QStringLiteral("Used now"), money(30000)}));
    // 40000 + 10000 pre-paid less the 30000 used leaves 20000 to refund.
    EXPECT_EQ(text("prePaymentRestTitle"), QStringLiteral("Refund the rest of the pre-payment: %1").arg(money(20000)));
    auto* step = find<PaymentUsePrePaymentsView>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->refundMethodTiles().size(), 2) << "cash and card, not the pre-payment itself";
    EXPECT_FALSE(step->footer()) << "no Pay while a rest is to refund";
    shoot(QStringLiteral("payment_use_pre_payments_rest"));

    // Ctrl+Enter does nothing here; Enter on the focused first method starts the refund.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(f.orderCreates.isEmpty());
    test::tap(Qt::Key_Return);
    settle();
    ASSERT_TRUE(topIs(kMethodInput));
    const auto& input = std::get<PaymentFlowPaymentMethodInputState>(view()->flow()->stack().last());
    EXPECT_EQ(input.paymentMethod.storePaymentMethodUid, QStringLiteral("spm-cash"));
    // A refund is entered as a negative amount.
    EXPECT_EQ(input.amount, -20000);
    // The rest is taken from the latest pre-payment first: all 10000 of pre-new, then the missing
    // 10000 of pre-old, whose other 30000 pays the order.
    EXPECT_EQ(view()->flow()->restRefundParts(),
              (QList<PrePaymentRefundPart>{{QStringLiteral("pre-new"), 10000}, {QStringLiteral("pre-old"), 10000}}));
}

TEST_F(PaymentUseStepsViewsTest, CtrlEnterBooksAPrePaymentBelowTheOrderAndGoesOnToTheMethods)
{
    givenOrder(50000, {usePrePaid(QStringLiteral("pre-1"), 30000, "2026-12-01T10:00:00Z")});
    open();
    ASSERT_TRUE(topIs(kUsePrePayments));
    EXPECT_EQ(text("usePrePaymentsTitle"), QStringLiteral("Pay %1 with pre-payment").arg(money(30000)));
    // To pay, pre-paid and used now are listed when the pre-payment is used in part; here all
    // 30000 of it goes into the order.
    EXPECT_FALSE(find("usePrePaymentsRows")) << "used now is the whole pre-payment";
    EXPECT_FALSE(find("prePaymentRestTitle"));
    auto* step = find<PaymentUsePrePaymentsView>();
    ASSERT_TRUE(step && step->footer());
    // Pay has the focus as soon as the step opens, without a click.
    EXPECT_EQ(QApplication::focusWidget(), step->footer()->primaryButton());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    ASSERT_EQ(f.orderCreates.size(), 1);
    EXPECT_EQ(f.orderCreates[0].amount, 30000);
    // Nothing of the pre-payment is left: the flow chose anew, the method list for the rest.
    EXPECT_TRUE(topIs(kSelectMethod));
    // The step is replaced, not covered, so there is no going back to a pre-payment that is
    // already spent.
    EXPECT_EQ(view()->flow()->stack().size(), 1);
}

TEST_F(PaymentUseStepsViewsTest, AReservationBelowTheOrderNamesTheRestAndCapturesOnPay)
{
    givenOrder(50000, {useReservation(QStringLiteral("res-1"), 20000, "2026-12-01T10:00:00Z")});
    open();
    ASSERT_TRUE(topIs(kUseAuthorized));
    EXPECT_EQ(text("useAuthorizedPaymentTitle"),
              QStringLiteral("Pay %1 with the reserved web payment").arg(money(20000)));
    // 50000 to pay less 20000 reserved leaves 30000.
    EXPECT_EQ(text("useAuthorizedPaymentRest"),
              QStringLiteral("The rest, %1, is paid with another payment method next").arg(money(30000)));
    auto* rows = find("useAuthorizedPaymentRows");
    ASSERT_TRUE(rows);
    QStringList shown;
    for (QLabel* l : rows->findChildren<QLabel*>())
        shown << l->text();
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("To pay"), money(50000), QStringLiteral("Reserved"), money(20000),
                           QStringLiteral("Used now"), money(20000)}));
    shoot(QStringLiteral("payment_use_authorized_payment_rest"));

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    ASSERT_EQ(f.session.captures.size(), 1);
    EXPECT_EQ(f.session.captures[0].amount, 20000);
    // The rest: the method list, without the spent reservation's box.
    EXPECT_TRUE(topIs(kSelectMethod));
    // The method list can offer a reservation as a box of its own, so its absence shows that the
    // spent one is gone.
    EXPECT_FALSE(find("useAuthorizedPaymentButton"));
}

TEST_F(PaymentUseStepsViewsTest, ACaptureInDoubtHoldsTheStepUntilPaySendsItAgain)
{
    givenOrder(50000, {useReservation(QStringLiteral("res-1"), 30000, "2026-12-01T10:00:00Z")});
    f.captureScript = {QStringLiteral("lost")};
    open();
    ASSERT_TRUE(topIs(kUseAuthorized));
    auto* step = find<PaymentUseAuthorizedPaymentView>();
    ASSERT_TRUE(step && step->footer());
    ASSERT_TRUE(step->footer()->secondaryButton());
    // Checked before Pay, so that the disabled state further down is known to come from the doubt.
    EXPECT_TRUE(step->footer()->secondaryButton()->isEnabled());
    QTest::mouseClick(step->footer()->primaryButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(view()->session()->paymentData().hasCaptureInDoubt);
    EXPECT_FALSE(step->footer()->secondaryButton()->isEnabled()) << "no other method while in doubt";
    // The click on the disabled button must change nothing, which the unchanged top step confirms.
    QTest::mouseClick(step->footer()->secondaryButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(topIs(kUseAuthorized));
    // Escape does not leave: the close warning shows instead.
    const auto layers = DialogHost::of(&window)->layers().size();
    test::tap(Qt::Key_Escape);
    settle();
    EXPECT_TRUE(topIs(kUseAuthorized));
    // The dialog's coroutine is still waiting, so Escape has not closed the dialog.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), layers + 1);
    // The second Escape closes just the warning: the layers are back to their earlier number and
    // the step can be paid again.
    test::tap(Qt::Key_Escape);
    settle();
    ASSERT_EQ(DialogHost::of(&window)->layers().size(), layers);

    QTest::mouseClick(step->footer()->primaryButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(f.session.captures.size(), 2);
    EXPECT_EQ(f.session.captures[1], f.session.captures[0]);
    // The resend repeats the first capture, so 30000 is taken once and the remaining 20000 goes to
    // the method list.
    EXPECT_EQ(f.capturedInAll(), 30000);
    EXPECT_FALSE(view()->session()->paymentData().hasCaptureInDoubt);
    EXPECT_TRUE(topIs(kSelectMethod));
}

TEST_F(PaymentUseStepsViewsTest, ARefusedReservationOpensTheMethodsWithoutIt)
{
    givenOrder(50000, {useReservation(QStringLiteral("res-1"), 30000, "2026-12-01T10:00:00Z")});
    f.captureScript = {QStringLiteral("refuse")};
    open();
    ASSERT_TRUE(topIs(kUseAuthorized));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(topIs(kSelectMethod));
    // The refused reservation must not come back as a box in the list, or the same refusal could
    // be run into again.
    EXPECT_FALSE(find("useAuthorizedPaymentButton"));
    EXPECT_EQ(f.session.calls.count(QStringLiteral("deleteReceipt")), 1);
    // The step that failed is no longer on top, so the message is shown in a banner over the
    // window.
    ASSERT_TRUE(GlobalBanner::current());
}

} // namespace
} // namespace tallyra
