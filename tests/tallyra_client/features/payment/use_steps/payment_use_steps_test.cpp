/*
 * Runs the two use-step cubits without widgets, one booking pre-payments and one capturing
 * reserved web payments. useOrder fills the fakes with an open order, useSession loads a session
 * from them, and a test then creates its cubit on that session and runs onSubmitted. Outcomes are
 * read from the cubit's submitState, the session's paymentData and the calls recorded in the
 * fakes. The backends read the fakes live, so a change made after loading reaches the next
 * request, and a script or hold must be set before the submit it is meant for. Amounts are in
 * hundredths: 50000 is 500,00.
 */
#include <gtest/gtest.h>

#include "features/payment/use_steps/payment_use_authorized_payment.h"
#include "features/payment/use_steps/payment_use_pre_payments.h"
#include "l10n/app_localizations.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_client/features/payment/use_steps/use_steps_fakes.h"

namespace tallyra {
namespace {

using namespace usetest;

// An open order of two lines whose rest is toPay, with the pre-payments given.
UseStepsFakes useOrder(qint64 toPay, QList<Settlement> settlements = {})
{
    // No backend is made from the fakes in here, so a caller can still replace the methods, add
    // receipts or set scripts before useSession loads anything.
    UseStepsFakes f;
    qint64 unused = 0;
    // Reservations are left out, so an order with nothing but reservations gets 0 as its second
    // total. Subtracting gives that total the opposite sign to the settlement amounts.
    for (const Settlement& s : settlements)
        if (s.settlementCode == SettlementCodeENUM::prePayment)
            unused -= s.amount;
    f.session.order = payOrder(payTotals(toPay, unused));
    f.session.order.orderState = OrderOrderStateENUM::open;
    // Two lines, so that a test can choose one of them and leave the other unpaid.
    f.session.order.items = {payLine(QStringLiteral("line-1")), payLine(QStringLiteral("line-2"))};
    f.session.order.settlements = settlements;
    // Pre-payments are booked through the second method here; a list without it makes the
    // pre-payment step fail.
    f.stepMethods.items = {payMethod(PaymentMethodCodeENUM::cash), usePrePaymentMethod()};
    return f;
}

// Loads the order before returning, so paymentData already holds it when a cubit is created. The
// uids are taken from the order in the fakes, which means useOrder has to come first. The fakes
// are passed by reference because the session goes on using them for later reads and bookings.
std::shared_ptr<PaymentSessionRepository> useSession(UseStepsFakes& f, PaymentDialogOptions options = {})
{
    auto session = std::make_shared<PaymentSessionRepository>(f.sessionBackend(), std::move(options),
                                                              f.session.order.orderUid, f.session.order.storeUid);
    (void)test::runTask(session->getOrder());
    return session;
}

// ---- Using pre-payments

TEST(PaymentUsePrePayments, APrePaymentBelowWhatIsToPayBooksAllOfItWhileTheSessionSettles)
{
    UseStepsFakes f = useOrder(50000, {usePrePaid(QStringLiteral("pre-1"), 30000, "2026-12-01T10:00:00Z")});
    auto session = useSession(f);
    auto cubit = PaymentUsePrePaymentsCubit::create(session, f.backend());
    // Holds the submit at the lookup of the payment methods. It has to be set before onSubmitted,
    // since a QCoro task starts running at the call and not when it is awaited. The expectations
    // below then see the state in mid-submit.
    f.holdMethods = Completer<bool>();
    auto submit = cubit->onSubmitted();
    EXPECT_TRUE(session->paymentData().isSettlementInProgress) << "settling for the length of the submit";
    EXPECT_TRUE(cubit->state().submitState.isInProgress());
    f.holdMethods->complete(true);
    test::runTask(std::move(submit));
    EXPECT_FALSE(session->paymentData().isSettlementInProgress);
    ASSERT_TRUE(cubit->state().submitState.isComplete());
    ASSERT_EQ(f.orderCreates.size(), 1);
    // The smaller of the two amounts is booked: 30000 pre-paid against 50000 to pay gives 30000.
    EXPECT_EQ(f.orderCreates[0].amount, 30000);
    EXPECT_EQ(f.orderCreates[0].storePaymentMethodUid, QStringLiteral("spm-prepayment"));
    // The uid is sent along with the booking, and the result below must carry the same one. The
    // lost-answer tests build on this: a booking can be recognised by its uid without its answer.
    EXPECT_EQ(f.orderCreates[0].settlementUid, QStringLiteral("uid-1"));
    EXPECT_EQ(cubit->state().submitState.result->settlementUid, QStringLiteral("uid-1"));
    // The order was read again: nothing of the pre-payment is left.
    EXPECT_EQ(session->paymentData().order->settlementTotals.remainingPrePayment, 0);
    // 50000 less the 30000 booked leaves 20000 for another payment method.
    EXPECT_EQ(session->paymentData().order->settlementTotals.remaining, 20000);
}

// The amount to pay follows the receipt and not the order: 30000 pre-paid against the receipt's
// 40000 leaves 10000, where the order's 50000 would leave 20000.
TEST(PaymentUsePrePayments, ChosenLinesBookOnTheirReceiptWithTheSettlementCode)
{
    UseStepsFakes f = useOrder(50000, {usePrePaid(QStringLiteral("pre-1"), 30000, "2026-12-01T10:00:00Z")});
    ReceiptResponse receipt = payReceipt(QStringLiteral("receipt-7"), payTotals(40000));
    // The receipt is put in the fakes as well as in the options: the options tell the session
    // which receipt to pay, while the fakes need their own copy to answer the read after the
    // booking.
    f.session.receipts.insert(receipt.orderReceiptUid, receipt);
    PaymentDialogOptions options;
    options.orderItems = QList<OrderItem>{f.session.order.items.first()};
    options.orderReceipt = receipt;
    auto session = useSession(f, options);
    (void)test::runTask(session->loadData());
    auto cubit = PaymentUsePrePaymentsCubit::create(session, f.backend());
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().submitState.isComplete());
    EXPECT_TRUE(f.orderCreates.isEmpty()) << "nothing on the order itself";
    ASSERT_EQ(f.receiptCreates.size(), 1);
    EXPECT_EQ(f.receiptCreates[0].amount, 30000);
    // A booking on a receipt names the settlement code, where one on the order names the uid of
    // the store's payment method.
    EXPECT_EQ(f.receiptCreates[0].settlementCode, QStringLiteral("PREPAYMENT"));
    // The receipt was read again.
    EXPECT_EQ(session->orderReceipt()->settlementTotals.remaining, 10000);
}

TEST(PaymentUsePrePayments, NoPrePaymentMethodIsAnErrorWithoutTextAndBooksNothing)
{
    UseStepsFakes f = useOrder(50000, {usePrePaid(QStringLiteral("pre-1"), 30000, "2026-12-01T10:00:00Z")});
    // Replaces the list from useOrder, leaving cash but no method to book a pre-payment with.
    f.stepMethods.items = {payMethod(PaymentMethodCodeENUM::cash)};
    auto session = useSession(f);
    auto cubit = PaymentUsePrePaymentsCubit::create(session, f.backend());
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().submitState.isError());
    // The error is set but carries no text. An optional without a value would not compare equal
    // here.
    EXPECT_EQ(cubit->state().submitState.error, QString());
    EXPECT_TRUE(f.orderCreates.isEmpty());
    // Settling has to end on the failing path too, not just after a booking.
    EXPECT_FALSE(session->paymentData().isSettlementInProgress);
}

TEST(PaymentUsePrePayments, ALostAnswerIsReadBackAndTheBookingThatLandedIsTheStepsSettlement)
{
    UseStepsFakes f = useOrder(50000, {usePrePaid(QStringLiteral("pre-1"), 30000, "2026-12-01T10:00:00Z")});
    // The fake takes the booking but drops its answer. The cubit then reads the order, finds its
    // own uid among the settlements and completes as if the answer had arrived.
    f.loseNextAnswer = true;
    auto session = useSession(f);
    auto cubit = PaymentUsePrePaymentsCubit::create(session, f.backend());
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().submitState.isComplete())
        << cubit->state().submitState.error.value_or(QString()).toStdString();
    EXPECT_EQ(cubit->state().submitState.result->settlementUid, QStringLiteral("uid-1"));
    EXPECT_EQ(f.orderCreates.size(), 1) << "nothing sent again";
    EXPECT_EQ(session->paymentData().order->settlementTotals.remaining, 20000) << "the order read back";
    // The uid is dropped once its booking is found, so a later submit would not repeat it.
    EXPECT_TRUE(cubit->pendingSettlementUid().isEmpty());
    EXPECT_FALSE(session->paymentData().isSettlementInProgress);
}

TEST(PaymentUsePrePayments, PayAgainAfterALostAnswerSendsTheSameUidAndBooksOnce)
{
    // The answer is lost, the order read back holds no such booking, and it lands after that.
    UseStepsFakes f = useOrder(50000, {usePrePaid(QStringLiteral("pre-1"), 30000, "2026-12-01T10:00:00Z")});
    // Unlike loseNextAnswer, nothing is booked yet when the order is read back. The cubit can't
    // tell a lost request from a late one, so it reports an error and keeps the uid for the next
    // Pay.
    f.loseNextAnswerUnbooked = true;
    auto session = useSession(f);
    auto cubit = PaymentUsePrePaymentsCubit::create(session, f.backend());
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().submitState.isError());
    EXPECT_EQ(cubit->state().submitState.error, AppLocalizations::current().settlementAnswerLostNotBooked());
    EXPECT_EQ(f.orderCreates.size(), 1) << "nothing sent again without Pay";
    EXPECT_FALSE(session->paymentData().isSettlementInProgress);
    EXPECT_EQ(cubit->pendingSettlementUid(), QStringLiteral("uid-1")) << "kept until a submit succeeds";
    // Lets the first booking land between the two submits. Any earlier and the read-back would
    // have found it, which is the case of the test above.
    f.landLost();

    test::runTask(cubit->onSubmitted());
    ASSERT_EQ(f.orderCreates.size(), 2);
    // The repeated uid is what prevents a double booking. With a new one the backend would take
    // 30000 a second time.
    EXPECT_EQ(f.orderCreates[1].settlementUid, f.orderCreates[0].settlementUid);
    EXPECT_EQ(f.orderCreates[1].amount, 30000);
    // The duplicate is followed: the earlier booking is the step's settlement.
    ASSERT_TRUE(cubit->state().submitState.isComplete());
    EXPECT_EQ(cubit->state().submitState.result->settlementUid, QStringLiteral("uid-1"));
    // Two requests were sent but one booking exists: orderCreates counts what was sent, bookedUids
    // what was booked.
    EXPECT_EQ(f.bookedUids.size(), 1);
    EXPECT_EQ(session->paymentData().order->settlementTotals.remaining, 20000);
    EXPECT_TRUE(cubit->pendingSettlementUid().isEmpty());
}

// ---- Captures of reserved web payments

TEST(PaymentUseAuthorizedPayment, TwoReservationsAreCapturedOldestFirstUpToWhatIsToPay)
{
    // The newer one is listed first: the order of capture follows the creation times.
    UseStepsFakes f = useOrder(50000,
                               {useReservation(QStringLiteral("res-new"), 40000, "2026-12-02T10:00:00Z"),
                                useReservation(QStringLiteral("res-old"), 30000, "2026-12-01T10:00:00Z")});
    auto session = useSession(f);
    ASSERT_TRUE(session->paymentData().authorizedPaymentUsage());
    // The full 30000 + 40000 is counted, not capped at the 50000 to pay.
    EXPECT_EQ(session->paymentData().authorizedPaymentUsage()->reservationsLeft, 70000);
    // This cubit needs no step backend of its own; its captures go through the session.
    auto cubit = PaymentUseAuthorizedPaymentCubit::create(session);
    test::runTask(cubit->onSubmitted());
    ASSERT_EQ(f.session.captures.size(), 2);
    EXPECT_EQ(f.session.captures[0].settlementUid, QStringLiteral("res-old"));
    // The older reservation is used up first, 30000 of 30000. The newer one then gives just the
    // missing 50000 - 30000 = 20000 of its 40000.
    EXPECT_EQ(f.session.captures[0].amount, 30000);
    EXPECT_EQ(f.session.captures[1].settlementUid, QStringLiteral("res-new"));
    EXPECT_EQ(f.session.captures[1].amount, 20000);
    // Separate captures need separate uids, because a repeated captureUid stands for the same
    // capture sent again.
    EXPECT_NE(f.session.captures[0].captureUid, f.session.captures[1].captureUid);
    // Both captures pay the same receipt, so it is created once, not per reservation.
    EXPECT_EQ(f.session.calls.count(QStringLiteral("createReceipt")), 1);
    // Settled: the step completes with the receipt's last gateway settlement.
    ASSERT_TRUE(cubit->state().submitState.isComplete());
    // The result is an optional inside an optional: the outer one is set when the submit has a
    // result, the inner one when the step ended with a settlement. value_or folds both into one
    // check.
    ASSERT_TRUE(cubit->state().submitState.result.value_or(std::nullopt));
    EXPECT_EQ((*cubit->state().submitState.result)->amount, 20000);
    EXPECT_FALSE(session->paymentData().isSettlementInProgress);
}

TEST(PaymentUseAuthorizedPayment, ASecondPayWhileCapturingIsIgnored)
{
    UseStepsFakes f = useOrder(50000, {useReservation(QStringLiteral("res-1"), 30000, "2026-12-01T10:00:00Z")});
    auto session = useSession(f);
    auto cubit = PaymentUseAuthorizedPaymentCubit::create(session);
    // Keeps the first capture unanswered while the second Pay arrives. The fake records a capture
    // before it waits, so the count is already 1 at that point.
    f.holdCapture = Completer<bool>();
    auto first = cubit->onSubmitted();
    EXPECT_TRUE(session->paymentData().isSettlementInProgress);
    // Runs to its end although the first submit is still held: the second call returns at once and
    // does not queue behind it.
    test::runTask(cubit->onSubmitted());
    EXPECT_EQ(f.session.captures.size(), 1);
    f.holdCapture->complete(true);
    test::runTask(std::move(first));
    EXPECT_EQ(f.session.captures.size(), 1);
    // Not covered: no settlement, the method list takes the rest.
    ASSERT_TRUE(cubit->state().submitState.isComplete());
    EXPECT_FALSE(cubit->state().submitState.result.value_or(std::nullopt));
}

// With 60000 reserved against 50000 to pay, a capture that landed settles the whole receipt. A
// lost answer can therefore be cleared up by reading the receipt, while an unconfirmed capture
// stays in doubt until Pay sends it again.
TEST(PaymentUseAuthorizedPayment, ACaptureInDoubtIsSentAgainUnchangedBeforeAnythingElse)
{
    struct Row {
        const char* name;
        const char* outcome;
    };
    for (const Row& row : {Row{"lost answer", "lost"}, Row{"unconfirmed", "unconfirmed"}}) {
        SCOPED_TRACE(row.name);
        UseStepsFakes f = useOrder(50000, {useReservation(QStringLiteral("res-1"), 60000, "2026-12-01T10:00:00Z")});
        f.captureScript = {QString::fromLatin1(row.outcome)};
        auto session = useSession(f);
        auto cubit = PaymentUseAuthorizedPaymentCubit::create(session);
        test::runTask(cubit->onSubmitted());
        const bool landed = QLatin1String(row.outcome) == u"lost";
        if (!landed) {
            ASSERT_TRUE(cubit->state().submitState.isError());
            // An unknown outcome is no refusal, so the reservation must stay usable for the
            // resend.
            EXPECT_FALSE(cubit->state().isRefusedByPaymentGateway);
            EXPECT_TRUE(session->paymentData().hasCaptureInDoubt);
            test::runTask(cubit->onSubmitted());
        } else {
            // The lost answer's capture paid the receipt: the re-read shows it settled.
            EXPECT_TRUE(cubit->state().submitState.isComplete());
        }
        EXPECT_FALSE(session->paymentData().hasCaptureInDoubt);
        EXPECT_EQ(f.capturedInAll(), 50000) << "one capture in the end";
        if (!landed) {
            ASSERT_EQ(f.session.captures.size(), 2);
            EXPECT_EQ(f.session.captures[1], f.session.captures[0]) << "same captureUid, reservation and amount";
        }
    }
}

TEST(PaymentUseAuthorizedPayment, ALostCaptureOnAnUnsettledReceiptKeepsTheDoubtAndResendsIt)
{
    // 300,00 reserved against 500,00: the lost capture leaves the receipt unsettled.
    UseStepsFakes f = useOrder(50000, {useReservation(QStringLiteral("res-1"), 30000, "2026-12-01T10:00:00Z")});
    // The receipt is still 20000 short even if the capture landed, so reading it as unsettled
    // decides nothing. The doubt stays, in contrast to the lost row of the test above.
    f.captureScript = {QStringLiteral("lost")};
    auto session = useSession(f);
    auto cubit = PaymentUseAuthorizedPaymentCubit::create(session);
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().submitState.isError());
    EXPECT_TRUE(session->paymentData().hasCaptureInDoubt);
    // Closing now would leave a capture with an unknown outcome behind.
    EXPECT_TRUE(session->paymentData().blocksClosing());
    test::runTask(cubit->onSubmitted());
    ASSERT_EQ(f.session.captures.size(), 2);
    EXPECT_EQ(f.session.captures[1], f.session.captures[0]);
    // Two captures were sent, yet 30000 is taken and not 60000, because both carry the same
    // captureUid.
    EXPECT_EQ(f.capturedInAll(), 30000);
    EXPECT_FALSE(session->paymentData().hasCaptureInDoubt);
    ASSERT_TRUE(cubit->state().submitState.isComplete());
    EXPECT_FALSE(cubit->state().submitState.result.value_or(std::nullopt)) << "the rest goes to another method";
}

TEST(PaymentUseAuthorizedPayment, AResentCaptureRefusedAsDuplicateClearsTheDoubtAndCapturesNothingMore)
{
    // 300,00 reserved against 500,00; the first capture is taken but its answer lost, and the
    // backend refuses the resend of that captureUid as a duplicate.
    UseStepsFakes f = useOrder(50000, {useReservation(QStringLiteral("res-1"), 30000, "2026-12-01T10:00:00Z")});
    // The script is used up one entry per capture: the first submit gets lost, the second
    // duplicate. The third submit sends no capture.
    f.captureScript = {QStringLiteral("lost"), QStringLiteral("duplicate")};
    auto session = useSession(f);
    auto cubit = PaymentUseAuthorizedPaymentCubit::create(session);
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(session->paymentData().hasCaptureInDoubt);
    test::runTask(cubit->onSubmitted());
    ASSERT_EQ(f.session.captures.size(), 2);
    EXPECT_EQ(f.session.captures[1], f.session.captures[0]) << "the resend is the same capture";
    // A refusal by the backend, not the gateway: the doubt is cleared and the receipt re-read.
    ASSERT_TRUE(cubit->state().submitState.isError());
    EXPECT_FALSE(cubit->state().isRefusedByPaymentGateway);
    EXPECT_FALSE(session->paymentData().hasCaptureInDoubt);
    // The gateway never refused this reservation; it is spent. It drops out because the re-read
    // receipt shows its capture, not through the list of refusals.
    EXPECT_FALSE(session->paymentData().refusedAuthorizedSettlementUids.contains(QStringLiteral("res-1")));
    ASSERT_TRUE(session->orderReceipt());
    EXPECT_EQ(session->orderReceipt()->settlementTotals.remaining, 20000) << "the re-read receipt shows the capture";
    EXPECT_FALSE(session->paymentData().isSettlementInProgress);
    // Pay again: the reservation is used up, nothing more is captured and the rest goes to another method.
    test::runTask(cubit->onSubmitted());
    EXPECT_EQ(f.session.captures.size(), 2);
    EXPECT_EQ(f.capturedInAll(), 30000);
    ASSERT_TRUE(cubit->state().submitState.isComplete());
    EXPECT_FALSE(cubit->state().submitState.result.value_or(std::nullopt));
}

TEST(PaymentUseAuthorizedPayment, ARefusalDeletesAReceiptWithoutPaymentsAndDropsTheReservation)
{
    UseStepsFakes f = useOrder(50000, {useReservation(QStringLiteral("res-1"), 30000, "2026-12-01T10:00:00Z")});
    f.captureScript = {QStringLiteral("refuse")};
    auto session = useSession(f);
    auto cubit = PaymentUseAuthorizedPaymentCubit::create(session);
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().submitState.isError());
    EXPECT_TRUE(cubit->state().isRefusedByPaymentGateway);
    EXPECT_EQ(cubit->state().submitState.error, QStringLiteral("Refused"));
    // The receipt was created for this capture. With the capture refused it holds no payment, so
    // it is deleted and the session has no receipt again.
    EXPECT_EQ(f.session.calls.count(QStringLiteral("deleteReceipt")), 1);
    EXPECT_FALSE(session->orderReceipt());
    // The refused uid is remembered in the session. As it was the sole reservation, there is
    // nothing left to offer below.
    EXPECT_TRUE(session->paymentData().refusedAuthorizedSettlementUids.contains(QStringLiteral("res-1")));
    EXPECT_FALSE(session->paymentData().authorizedPaymentUsage()) << "no longer offered";
    EXPECT_FALSE(session->paymentData().hasCaptureInDoubt);
}

TEST(PaymentUseAuthorizedPayment, AnOrderNoLongerOpenCapturesNothing)
{
    UseStepsFakes f = useOrder(50000, {useReservation(QStringLiteral("res-1"), 30000, "2026-12-01T10:00:00Z")});
    auto session = useSession(f);
    // Changed after the session has loaded the order as open, so the submit can notice it only by
    // reading the order again.
    f.session.order.orderState = OrderOrderStateENUM::confirmed;
    auto cubit = PaymentUseAuthorizedPaymentCubit::create(session);
    test::runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().submitState.isError());
    EXPECT_EQ(cubit->state().submitState.error, QStringLiteral("The order is not open and cannot be settled"));
    EXPECT_TRUE(f.session.captures.isEmpty());
    // The state is checked before the receipt is created, so no empty receipt is left to delete.
    EXPECT_EQ(f.session.calls.count(QStringLiteral("createReceipt")), 0);
}

} // namespace
} // namespace tallyra
