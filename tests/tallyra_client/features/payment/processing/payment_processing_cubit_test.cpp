/*
 * Drives PaymentProcessingCubit against scripted fakes and a virtual clock, checking the states it
 * publishes and the requests that reach the backend. A case typically scripts the fakes first and
 * then builds a ProcessingRun, because creating the cubit starts the payment at once and the
 * create may be answered before the constructor returns. From there the case presses cancel or
 * retry, advances the clock to fire the poll and offer timers, or releases a held answer, and
 * reads the current state and the fakes' records. The fakes are shared by the session and the
 * cubit, so changing the order on them mid-case stands for a change on the backend.
 */
#include <gtest/gtest.h>

#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "tallyra_client/features/payment/processing/processing_test_fakes.h"

namespace tallyra {
namespace {

using namespace proctest;

// Ties one session and one cubit to a set of fakes and records what the cubit publishes. It holds
// the fakes by reference, so they must be declared before the run and outlive it. The recording
// lambda captures this, so a run must stay where it was built and not be copied or moved.
struct ProcessingRun {
    ProcessingFakes& fakes;
    std::shared_ptr<PaymentSessionRepository> session;
    std::shared_ptr<PaymentProcessingCubit> cubit;
    // One copy of the state per changed signal. Recording starts after create() has returned, so
    // what was published during creation is not in here; use s() for that.
    QList<PaymentProcessingState> states;

    ProcessingRun(ProcessingFakes& f, PaymentProcessingInput input, PaymentDialogOptions options = {}) : fakes(f)
    {
        session = std::make_shared<PaymentSessionRepository>(f.sessionBackend(), std::move(options),
                                                             f.session.order.orderUid, f.session.order.storeUid);
        // The session's own order read is started before the cubit exists, so it comes first among
        // the order reads. The case that sets ordersBeforeHold to 1 depends on this order to hold
        // the cubit's read and not this one.
        auto load = session->getOrder();
        (void)load;
        // Creation also sends the payment. With no answer held back the settlement is already
        // finished or failed here, which is why failures and scripted answers have to be set on
        // the fakes before the run is built.
        cubit = PaymentProcessingCubit::create(session, f.backend(), std::move(input));
        QObject::connect(cubit.get(), &CubitBase::changed, [this] { states << cubit->state(); });
    }
    // Stops the timers while the list of states still exists. A case may already have closed the
    // cubit itself, so close() has to bear a second call.
    ~ProcessingRun() { cubit->close(); }
    const PaymentProcessingState& s() const { return cubit->state(); }
    // Counts publications and not the current state: an offer that a later poll has cleared still
    // counts, so a result of 1 means it was made exactly once.
    int forceOffers() const
    {
        return int(std::count_if(states.begin(), states.end(), [](const auto& x) { return x.canForceDelete; }));
    }
};

// The common start: an open order with 50000 left to pay. Amounts are in hundredths, so that is
// 500,00. The open state is set explicitly because an order in another state is refused before a
// create is sent.
ProcessingFakes procOpenOrder()
{
    ProcessingFakes f;
    f.session.order = payOrder(payTotals(50000));
    f.session.order.orderState = OrderOrderStateENUM::open;
    return f;
}

// Builds what the seller entered. An amount of nullopt means that none was given and the rest is
// paid, which differs from an amount of 0; the parameters are passed on as given, empty texts
// included.
PaymentProcessingInput procPay(PaymentMethodCodeENUM code, std::optional<qint64> amount = std::nullopt,
                               QList<QPair<PaymentMethodParameter, QString>> params = {})
{
    PaymentProcessingInput in;
    OrderPaymentMethod m = payMethod(code);
    m.storePaymentMethodUid = QStringLiteral("spm-1");
    m.settlementCode = QStringLiteral("CODE");
    in.paymentMethod = m;
    in.inputArgs = PaymentInputArgs{std::move(params), amount, std::nullopt};
    return in;
}

TEST(PaymentProcessing, ACashSettlementCompleteAtOnceFetchesTheTasksAndDoesNotPoll)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    // What the fake answers to the create. Because it is already complete, the cubit has nothing
    // to wait for and goes straight on to the receipt tasks.
    f.created =
        procSettlement(SettlementCodeENUM::cash, 50000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    f.created.orderReceiptUid = QStringLiteral("receipt-1");
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::cash));
    EXPECT_TRUE(run.s().settlement.isComplete());
    EXPECT_EQ(run.s().settlement.data->state, SettlementStateENUM::complete);
    EXPECT_FALSE(run.cubit->isPolling());
    EXPECT_FALSE(run.session->paymentData().isSettlementInProgress);
    EXPECT_EQ(f.tasksWait, 5);
    EXPECT_TRUE(run.s().orderReceiptTasksState.isComplete());
    // The rest of the order, and only the entered parameters.
    ASSERT_EQ(f.orderCreates.size(), 1);
    EXPECT_EQ(f.orderCreates[0].amount, 50000);
    EXPECT_EQ(f.orderCreates[0].storePaymentMethodUid, QStringLiteral("spm-1"));
    EXPECT_EQ(f.orderCreates[0].settlementUid, QStringLiteral("uid-1"));
    // Ten seconds would hold three polls at 3000 ms, so an empty list shows that no timer was left
    // running, which isPolling() alone would not prove.
    clock->advance(10000);
    EXPECT_TRUE(f.readChecks.isEmpty());
}

// A cash rest that rounds to nothing (0,30 left, rounded 0) is paid with 0: the backend books the
// rounding. Without an amount the rest itself is paid.
TEST(PaymentProcessing, AnAmountOfZeroIsSentAsZeroAndNoAmountAsTheRest)
{
    struct Case {
        const char* name;
        std::optional<qint64> amount;
        qint64 sent;
    };
    // Both rows pay the same order with 30 left. The first enters 0 and must send 0, the second
    // enters nothing and must send 30; treating 0 as "not given" would send 30 for both.
    for (const Case& c : {Case{"zero", 0, 0}, Case{"none", std::nullopt, 30}}) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        ProcessingFakes f;
        f.session.order = payOrder(payTotals(30));
        f.session.order.orderState = OrderOrderStateENUM::open;
        // The rounded rest is 0 while the plain rest stays 30. Together with useRounding on the
        // method this shows that a payment without an amount takes the plain rest even when the
        // method rounds.
        f.session.order.settlementTotals.remainingRounded = 0;
        f.created = procSettlement(SettlementCodeENUM::cash, c.sent, SettlementStateENUM::complete,
                                   SettlementStatusENUM::captured);
        PaymentProcessingInput in = procPay(PaymentMethodCodeENUM::cash, c.amount);
        in.paymentMethod->useRounding = true;
        ProcessingRun run(f, in);
        ASSERT_EQ(f.orderCreates.size(), 1);
        EXPECT_EQ(f.orderCreates[0].amount, c.sent);
    }
}

TEST(PaymentProcessing, PollsEveryThreeSecondsAndAsksTheProviderOnEveryTenthCheck)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    EXPECT_TRUE(run.cubit->isPolling());
    EXPECT_TRUE(run.session->paymentData().isSettlementInProgress);
    // Probes both sides of the limit: nothing at 2999 ms, the first check at 3000 ms. The loop
    // after it adds checks two and three.
    clock->advance(2999);
    EXPECT_TRUE(f.readChecks.isEmpty());
    clock->advance(1);
    for (int i = 1; i < 3; ++i)
        clock->advance(3000);
    // A network failure on the fourth check: the settlement stays, polling goes on.
    f.failNext.insert(QStringLiteral("getSettlement"), std::make_exception_ptr(std::runtime_error("offline")));
    // A copy and not a reference, since the failed check may replace the state it comes from. The
    // comparison below then shows that the failure went to pollingState and left the settlement
    // alone.
    const Settlement before = *run.s().settlement.data;
    clock->advance(3000);
    EXPECT_TRUE(run.s().pollingState.isError());
    EXPECT_EQ(*run.s().settlement.data, before);
    // Sixteen more checks, which makes 1 + 2 + 1 + 16 = 20 in all. The failed one is recorded and
    // counted too, so the tenth and twentieth keep their places.
    for (int i = 4; i < 20; ++i)
        clock->advance(3000);
    ASSERT_EQ(f.readChecks.size(), 20);
    // The index starts at 0, so i == 9 is the tenth check and i == 19 the twentieth. The others
    // must carry an explicit false, as an optional without a value would not compare equal.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(f.readChecks[i], std::optional<bool>(i == 9 || i == 19)) << "check " << i + 1;
    // The error of the fourth check does not stick: a later check that succeeds sets the polling
    // state back to complete.
    EXPECT_TRUE(run.s().pollingState.isComplete());
    EXPECT_TRUE(run.cubit->isPolling());
}

TEST(PaymentProcessing, AnEndedSettlementStopsPollingAndIsPublishedWithTheFreshOrder)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    Settlement done = f.created;
    done.state = SettlementStateENUM::complete;
    done.status = SettlementStatusENUM::captured;
    // Answers for the checks in order: the first still finds the settlement running, the second
    // finds it captured.
    f.reads = {f.created, done};
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    clock->advance(3000);
    EXPECT_TRUE(run.s().isSettlementInProgress());
    // Changed on the backend only after the run has loaded the order. Seeing this value in the
    // state below therefore proves that the order was read again when the settlement ended.
    f.session.order.settleState = OrderSettleStateENUM::complete;
    clock->advance(3000);
    EXPECT_FALSE(run.cubit->isPolling());
    EXPECT_EQ(run.s().settlement.data->state, SettlementStateENUM::complete);
    EXPECT_TRUE(run.s().settlementCompleteOrCancelledRefreshOrderState.isComplete());
    EXPECT_EQ(run.s().order.data->settleState, OrderSettleStateENUM::complete);
    EXPECT_FALSE(run.session->paymentData().isSettlementInProgress);
    // Ten more poll periods, in which the number of checks must stay at 2.
    clock->advance(30000);
    EXPECT_EQ(f.readChecks.size(), 2);
}

// Follows the two timers together. Both start at time 0: polls fall on 3000 and 6000 ms, the offer
// on 4000 ms. The offer is thus published between two polls, and the one at 6000 ms takes it away.
TEST(PaymentProcessing, CancelDeletesThenOffersTheForcedDeletionOnceAndTheSecondPressForces)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    test::pumpEvents(1);
    auto first = run.cubit->onUserCanceledPayment(false);
    (void)first;
    EXPECT_EQ(f.deletes, QList<bool>{false});
    EXPECT_TRUE(run.s().cancelSettlementState.isInProgress());
    // A press while it runs does nothing.
    auto again = run.cubit->onUserCanceledPayment(false);
    (void)again;
    EXPECT_EQ(f.deletes.size(), 1);
    // The poll at 3000 ms happens within this span and must neither bring the offer forward nor
    // end the wait for it.
    clock->advance(3999);
    EXPECT_EQ(run.forceOffers(), 0);
    clock->advance(1);
    EXPECT_EQ(run.forceOffers(), 1);
    EXPECT_TRUE(run.s().cancelSettlementState.isIdle());
    // The signal lives for one publication: the next poll clears it.
    clock->advance(2000);
    EXPECT_FALSE(run.s().canForceDelete);
    // Six more polls pass without a second offer; the offer belongs to the press and does not
    // repeat while the settlement keeps running.
    clock->advance(20000);
    EXPECT_EQ(run.forceOffers(), 1);
    Settlement forced = f.created;
    forced.state = SettlementStateENUM::terminated;
    forced.status = SettlementStatusENUM::cancelledForce;
    f.reads = {forced};
    // The argument is still false, yet a forced deletion goes out: once the offer has been made,
    // the next press counts as accepting it, even though the flag itself was cleared long ago.
    auto second = run.cubit->onUserCanceledPayment(false);
    (void)second;
    EXPECT_EQ(f.deletes, (QList<bool>{false, true}));
    EXPECT_EQ(run.s().settlement.data->status, SettlementStatusENUM::cancelledForce);
    // The press that was ignored while the first one ran is not counted, so three presses give two
    // attempts.
    EXPECT_EQ(run.s().settlementCancelAttempts, 2);
}

// Closes in the middle of a cancel, when the poll timer and the offer timer are both running.
// Either one firing later would publish on a closed cubit.
TEST(PaymentProcessing, ClosingStopsBothTimersAndNoOfferFollows)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    auto cancel = run.cubit->onUserCanceledPayment(false);
    (void)cancel;
    EXPECT_TRUE(run.cubit->isForceDeleteTimerRunning());
    EXPECT_TRUE(run.cubit->isPolling());
    run.cubit->close();
    EXPECT_FALSE(run.cubit->isForceDeleteTimerRunning());
    EXPECT_FALSE(run.cubit->isPolling());
    const qsizetype published = run.states.size();
    // Long enough for twenty polls and for the offer at 4000 ms. Neither the states nor the reads
    // may grow.
    clock->advance(60000);
    EXPECT_EQ(run.states.size(), published);
    EXPECT_TRUE(f.readChecks.isEmpty());
}

TEST(PaymentProcessing, AFailedOrdinaryDeletionOfAPaymentPageOffersTheForcedOneAndGoesIdle)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::dinteroCheckout, 50000, SettlementStateENUM::inProgress);
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::dinteroCheckout));
    f.failNext.insert(QStringLiteral("deleteSettlement"), payCoreFailureCode(422, QStringLiteral("ErrCannotCancel")));
    // With the second argument false, a refused ordinary deletion is not followed by a forced one.
    // The seller gets the offer at once, without the wait of four seconds, and has to press again.
    auto cancel = run.cubit->onUserCanceledPayment(false, false);
    (void)cancel;
    EXPECT_EQ(f.deletes, QList<bool>{false});
    EXPECT_EQ(run.forceOffers(), 1);
    EXPECT_TRUE(run.s().cancelSettlementState.isIdle());
    // The error is published and then replaced by idle, so the current state no longer shows it.
    // It has to be looked for in the recorded states.
    const bool sawError = std::any_of(run.states.begin(), run.states.end(),
                                      [](const auto& x) { return x.cancelSettlementState.isError(); });
    EXPECT_TRUE(sawError);
}

TEST(PaymentProcessing, AFailedOrdinaryDeletionEscalatesToAForcedOne)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    // Fails just the next deletion. The forced one that follows it within the same press goes
    // through.
    f.failNext.insert(QStringLiteral("deleteSettlement"), payCoreFailureCode(422, QStringLiteral("ErrCannotCancel")));
    auto cancel = run.cubit->onUserCanceledPayment(false);
    (void)cancel;
    // One press, two deletions: the refusal of the ordinary one leads directly to the forced one,
    // so there is no offer to make. The attempts count deletions sent and not presses, hence 2.
    EXPECT_EQ(f.deletes, (QList<bool>{false, true}));
    EXPECT_EQ(run.forceOffers(), 0);
    EXPECT_EQ(run.s().settlementCancelAttempts, 2);
}

TEST(PaymentProcessing, TryAgainSendsTheSameUidAndADuplicateRefusalFollowsTheEarlierSettlement)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    // The answer is lost: a gateway time-out without a body.
    f.failNext.insert(QStringLiteral("createOrderSettlement"), payCoreFailure(504, QByteArray()));
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    EXPECT_TRUE(run.s().settlement.isError());
    EXPECT_TRUE(run.session->paymentData().isSettlementInProgress) << "it may still land";
    // Armed after the run was built, because the create in the constructor used up the first
    // failure. The backend now refuses the uid as already known, which tells that the earlier
    // create did land.
    f.failNext.insert(QStringLiteral("createOrderSettlement"),
                      payCoreFailureCode(409, QStringLiteral("ErrDuplicatePrimaryKey")));
    run.cubit->onRetryInit();
    ASSERT_EQ(f.orderCreates.size(), 2);
    EXPECT_EQ(f.orderCreates[0].settlementUid, QStringLiteral("uid-1"));
    EXPECT_EQ(f.orderCreates[1].settlementUid, QStringLiteral("uid-1"));
    // The uid is made once for the step and kept for the retry. A new one would get past the
    // duplicate check and could charge the customer twice.
    EXPECT_EQ(f.uids, 1);
    // The earlier attempt is read by that uid and followed.
    ASSERT_EQ(f.readChecks.size(), 1);
    EXPECT_TRUE(run.s().settlement.isComplete());
    EXPECT_EQ(run.s().settlement.data->settlementUid, QStringLiteral("uid-1"));
    EXPECT_TRUE(run.cubit->isPolling());
}

// The lost answer's settlement paid the order in full, so the backend settled it: trying again
// follows that settlement instead of finding an order that is no longer open.
TEST(PaymentProcessing, TryAgainAfterALostAnswerThatSettledTheOrderFollowsTheLandedSettlement)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created =
        procSettlement(SettlementCodeENUM::cash, 50000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    f.created.orderReceiptUid = QStringLiteral("receipt-1");
    f.failNext.insert(QStringLiteral("createOrderSettlement"), payCoreFailure(504, QByteArray()));
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::cash));
    ASSERT_TRUE(run.s().settlement.isError());
    ASSERT_EQ(f.orderCreates.size(), 1);

    // What the backend holds now: the order complete with the settlement of uid-1.
    f.session.order.orderState = OrderOrderStateENUM::complete;
    // The settlement must carry the uid of this step to be recognised. The retry has to look for
    // it on the order before it judges whether the order is open, or the payment that went through
    // would be reported as a failure.
    f.session.order.settlements = {f.created};
    run.cubit->onRetryInit();
    EXPECT_EQ(f.orderCreates.size(), 1) << "nothing made again";
    EXPECT_FALSE(run.s().orderIsNotOpen);
    ASSERT_TRUE(run.s().settlement.isComplete());
    EXPECT_EQ(run.s().settlement.data->settlementUid, QStringLiteral("uid-1"));
    EXPECT_EQ(run.s().settlement.data->state, SettlementStateENUM::complete);
    EXPECT_EQ(f.readChecks.size(), 1) << "the landed settlement is read by its uid";
    EXPECT_TRUE(run.s().orderReceiptTasksState.isComplete());
    EXPECT_FALSE(run.cubit->isPolling());

    // An order settled by another payment still makes nothing and says it is not open.
    ProcessingFakes other = procOpenOrder();
    other.session.order.orderState = OrderOrderStateENUM::complete;
    // Same kind and same amount as the payment being made, but another uid. The match goes by uid
    // alone, so this settlement must not be taken for the step's own.
    other.session.order.settlements = {paySettlement(QStringLiteral("someone-else"), SettlementCodeENUM::cash, 50000)};
    ProcessingRun second(other, procPay(PaymentMethodCodeENUM::cash));
    EXPECT_TRUE(other.orderCreates.isEmpty());
    EXPECT_TRUE(second.s().orderIsNotOpen);
    EXPECT_TRUE(other.readChecks.isEmpty());
}

// The create's answer is lost in each way the client can lose one, and the order read back holds
// the settlement running: it is followed (polled, cancellable) as if it had been answered, and the
// session's mark stays up.
TEST(PaymentProcessing, ALostCreateAnswerIsReadBackFromTheOrderAndARunningSettlementIsFollowed)
{
    // What the three have in common is that no error code can be read from them, so the client
    // cannot tell whether the create was applied. A coded refusal, such as the 409 in the retry
    // case, is a definite answer.
    const struct {
        const char* name;
        std::exception_ptr failure;
    } cases[] = {
        {"gateway time-out", payCoreFailure(504, QByteArray())},
        {"time-out", std::make_exception_ptr(std::runtime_error("TimeoutException: no data for 30000 ms"))},
        {"unreadable answer", payCoreFailure(500, QByteArray("<html>oops</html>"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        ProcessingFakes f = procOpenOrder();
        f.created = procSettlement(SettlementCodeENUM::vipps, 50000, SettlementStateENUM::inProgress);
        // The create is both applied and lost: this makes its answer fail, while the hook below
        // puts the settlement on the order for the read that follows.
        f.failNext.insert(QStringLiteral("createOrderSettlement"), c.failure);
        // What the backend holds once the create was applied.
        f.onOrderCreate = [&f] { f.session.order.settlements = {f.created}; };
        // Create, lost answer and reading back all happen inside this constructor, so the checks
        // below see the settlement without the clock moving.
        ProcessingRun run(f, procPay(PaymentMethodCodeENUM::vipps));
        ASSERT_TRUE(run.s().settlement.isComplete());
        EXPECT_EQ(run.s().settlement.data->settlementUid, QStringLiteral("uid-1"));
        EXPECT_TRUE(run.s().isSettlementInProgress());
        EXPECT_FALSE(run.s().createAnswerLost);
        EXPECT_TRUE(run.cubit->isPolling());
        EXPECT_TRUE(run.session->paymentData().isSettlementInProgress);
        EXPECT_EQ(f.orderCreates.size(), 1);
        // Cancelled as any running one: ordinary first, then forced.
        spawn(run.cubit->onUserCanceledPayment(false));
        clock->advance(PaymentProcessingCubit::kForceDeleteOfferMs);
        EXPECT_EQ(run.forceOffers(), 1);
        // Here the force is asked for outright. Passing false after the offer leads to the same
        // deletion, as the cancel case above shows.
        spawn(run.cubit->onUserCanceledPayment(true));
        EXPECT_EQ(f.deletes, (QList<bool>{false, true}));
    }
}

// Nothing landed yet: the answer is said to be lost, the mark stays up, only the same create is
// offered again, and the order is read again every three seconds; a create that lands is followed.
// One that has not landed within its time is shown as not made, and the mark is lowered.
TEST(PaymentProcessing, ALostCreateNotInTheOrderIsLookedForUntilItLandsOrItsTimeHasPassed)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    f.failNext.insert(QStringLiteral("createOrderSettlement"), payCoreFailure(504, QByteArray()));
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    ASSERT_TRUE(run.s().settlement.isError());
    // Two flags with different lives: createAnswerLost stays set when the search gives up, while
    // createMayStillLand holds only as long as the order is still being looked at. The text shown
    // and the session's mark follow the second.
    EXPECT_TRUE(run.s().createAnswerLost);
    EXPECT_TRUE(run.s().createMayStillLand);
    EXPECT_EQ(run.s().settlement.error, AppLocalizations::current().settlementAnswerLostMayStillRun());
    EXPECT_TRUE(run.session->paymentData().isSettlementInProgress);
    // The repeated order reads are not the settlement poll, which needs a settlement to ask about.
    // It starts once the search has found one.
    EXPECT_FALSE(run.cubit->isPolling());
    // It lands on the way: the next look finds it.
    f.session.order.settlements = {f.created};
    clock->advance(PaymentProcessingCubit::kPollMs);
    ASSERT_TRUE(run.s().settlement.isComplete());
    EXPECT_FALSE(run.s().createMayStillLand);
    EXPECT_TRUE(run.cubit->isPolling());
    EXPECT_EQ(f.orderCreates.size(), 1);

    ProcessingFakes never = procOpenOrder();
    never.created = f.created;
    never.failNext.insert(QStringLiteral("createOrderSettlement"), payCoreFailure(504, QByteArray()));
    // Shares the clock with the first run, which goes on polling its own fakes. The failing order
    // read is armed after this constructor and not before, since the constructor reads the order
    // itself and would use the failure up.
    ProcessingRun second(never, procPay(PaymentMethodCodeENUM::netsCard));
    // A failed look knows nothing: it still may land.
    never.session.failNext.insert(QStringLiteral("getOrder"), std::make_exception_ptr(std::runtime_error("offline")));
    // Steps one poll at a time until the whole period has passed, rounding up: with steps of 3000
    // ms, a period of 10000 would take four steps and end at 12000.
    for (int ms = 0; ms < kWriteMayLandWithinMs; ms += PaymentProcessingCubit::kPollMs)
        clock->advance(PaymentProcessingCubit::kPollMs);
    ASSERT_TRUE(second.s().settlement.isError());
    EXPECT_FALSE(second.s().createMayStillLand);
    EXPECT_TRUE(second.s().createAnswerLost);
    EXPECT_EQ(second.s().settlement.error, AppLocalizations::current().settlementAnswerLostNotBooked());
    EXPECT_FALSE(second.session->paymentData().isSettlementInProgress);
    // Taken after the search has ended. Three more periods must leave the count of order reads as
    // it is.
    const int reads = int(never.session.calls.count(QStringLiteral("getOrder")));
    clock->advance(PaymentProcessingCubit::kPollMs * 3);
    EXPECT_EQ(never.session.calls.count(QStringLiteral("getOrder")), reads) << "no more looks";
    EXPECT_EQ(never.orderCreates.size(), 1);
}

// The seller cancels before the order read that precedes the create has answered: the create is
// never sent, nothing is deleted, and the step says nothing was paid and may be left.
TEST(PaymentProcessing, ACancelBeforeTheCreateGoesOutSendsNothing)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    Completer<bool> orderRead;
    // The completer given to the fake and the local one share their state, so completing the local
    // one below releases the held read.
    f.session.holdNextOrder = orderRead;
    f.session.ordersBeforeHold = 1; // the session's own load
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    // The cubit now waits for the order it reads before creating. Without this check the case
    // could pass on a run that had already failed for another reason.
    ASSERT_TRUE(run.s().settlement.isInProgress());
    ASSERT_TRUE(run.cubit->canCancelUnanswered());
    // There is no settlement to delete yet, so the press is remembered as cancelRequested and
    // acted on when the read answers.
    spawn(run.cubit->onUserCanceledPayment(false));
    EXPECT_TRUE(run.s().cancelRequested);
    EXPECT_TRUE(run.s().cancelSettlementState.isInProgress());
    orderRead.complete(true);
    // The waiting code resumes through the event loop, so the events have to be pumped before the
    // outcome is checked.
    test::pumpEvents(5);
    EXPECT_TRUE(f.orderCreates.isEmpty()) << "not sent";
    EXPECT_TRUE(f.deletes.isEmpty());
    EXPECT_TRUE(run.s().cancelledBeforeLanding);
    EXPECT_FALSE(run.s().cancelRequested);
    EXPECT_EQ(run.s().settlement.error, AppLocalizations::current().paymentCancelledNothingPaid());
    EXPECT_FALSE(run.session->paymentData().isSettlementInProgress);
    EXPECT_FALSE(run.cubit->canCancelUnanswered());
}

// Cancelled while the create has no answer: whatever of it the backend holds, found by reading the
// order or brought by the create's own answer, is deleted at once (the ordinary deletion first),
// and the create is never sent again.
TEST(PaymentProcessing, ACancelWhileTheCreateIsInFlightDeletesWhatLandsOnce)
{
    // The two ways in which a settlement can turn up after the cancel. In both the create's answer
    // arrives in the end, so the second also checks that one settlement found twice is deleted
    // once.
    const struct {
        const char* name;
        // The backend holds the settlement already when the seller cancels.
        bool heldBeforeCancel;
    } cases[] = {
        {"its answer comes back running", false},
        {"the order read at the cancel holds it", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVirtualClock clock;
        ProcessingFakes f = procOpenOrder();
        f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
        Completer<bool> answer;
        f.holdCreate = answer;
        ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
        // The request is recorded when it goes out, although its answer is held. From here on a
        // cancel can no longer prevent the create.
        ASSERT_EQ(f.orderCreates.size(), 1);
        ASSERT_TRUE(run.cubit->canCancelUnanswered());
        if (c.heldBeforeCancel)
            f.session.order.settlements = {f.created};
        spawn(run.cubit->onUserCanceledPayment(false));
        test::pumpEvents(5);
        // A list with the one element false means a single ordinary deletion. If the order already
        // holds the settlement it is deleted at the press; otherwise the list is empty, because
        // there is nothing to delete until the answer comes.
        EXPECT_EQ(f.deletes, c.heldBeforeCancel ? QList<bool>{false} : QList<bool>{});
        answer.complete(true);
        test::pumpEvents(5);
        EXPECT_EQ(f.deletes, QList<bool>{false}) << "deleted once, ordinarily";
        ASSERT_TRUE(run.s().settlement.isComplete());
        EXPECT_EQ(run.s().settlement.data->settlementUid, QStringLiteral("uid-1"));
        EXPECT_FALSE(run.s().cancelRequested);
        EXPECT_EQ(run.s().settlementCancelAttempts, 1);
        EXPECT_EQ(f.orderCreates.size(), 1);
        // Still running 4 seconds later: the forced deletion is offered as for any running one.
        clock->advance(PaymentProcessingCubit::kForceDeleteOfferMs);
        EXPECT_EQ(run.forceOffers(), 1);
    }
}

// Cancelled after the create's answer was lost, while it may still land: a later look that finds
// it deletes it at once; one that never lands within its time ends as nothing paid.
TEST(PaymentProcessing, ACancelAfterALostAnswerDeletesWhatLandsLaterOrEndsWithNothingPaid)
{
    for (const bool lands : {true, false}) {
        SCOPED_TRACE(lands ? "it lands later" : "it never lands");
        ScopedVirtualClock clock;
        ProcessingFakes f = procOpenOrder();
        f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
        f.failNext.insert(QStringLiteral("createOrderSettlement"), payCoreFailure(504, QByteArray()));
        ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
        ASSERT_TRUE(run.s().createMayStillLand);
        ASSERT_TRUE(run.cubit->canCancelUnanswered());
        // Unlike the cancel before the create was sent, this one cannot end the step at once: the
        // create may still be applied, so the search goes on with the cancel remembered.
        spawn(run.cubit->onUserCanceledPayment(false));
        EXPECT_TRUE(run.s().cancelRequested);
        EXPECT_TRUE(f.deletes.isEmpty()) << "nothing held yet";
        if (lands) {
            f.session.order.settlements = {f.created};
            // One look is enough, and the remembered cancel turns it into a deletion without
            // another press.
            clock->advance(PaymentProcessingCubit::kPollMs);
            EXPECT_EQ(f.deletes, QList<bool>{false});
            EXPECT_FALSE(run.s().cancelRequested);
            EXPECT_TRUE(run.s().settlement.isComplete());
        } else {
            // The full period has to pass before the step may say that nothing was paid. The
            // message then differs from that of a search without a cancel, which reports the
            // payment as not booked.
            for (int ms = 0; ms < kWriteMayLandWithinMs; ms += PaymentProcessingCubit::kPollMs)
                clock->advance(PaymentProcessingCubit::kPollMs);
            EXPECT_TRUE(f.deletes.isEmpty());
            EXPECT_TRUE(run.s().cancelledBeforeLanding);
            EXPECT_FALSE(run.s().createMayStillLand);
            EXPECT_EQ(run.s().settlement.error, AppLocalizations::current().paymentCancelledNothingPaid());
            EXPECT_FALSE(run.session->paymentData().isSettlementInProgress);
        }
        EXPECT_EQ(f.orderCreates.size(), 1) << "never sent again";
    }
}

// Paying an invoice creates a separate payment order, so the order of the session never shows the
// step's settlement. After a duplicate refusal it has to be searched for among the orders of the
// store.
TEST(PaymentProcessing, ADuplicateRefusedInvoicePaymentFollowsTheStoresPaymentOrderHoldingItsUid)
{
    for (const bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "its payment order is found" : "no order holds the uid");
        ScopedVirtualClock clock;
        ProcessingFakes f = procOpenOrder();
        Settlement invoice = paySettlement(QStringLiteral("invoice-1"), SettlementCodeENUM::invoice, 50000);
        f.session.order.settlements = {invoice};
        PaymentDialogOptions options;
        options.type = PaymentTypeENUM::invoicePayment;
        options.invoiceSettlement = invoice;
        f.failNext.insert(QStringLiteral("createPaymentForSettlement"), payCoreFailure(504, QByteArray()));
        // Pays 200,00 of an invoice of 500,00.
        ProcessingRun run(f, procPay(PaymentMethodCodeENUM::cash, 20000), options);
        ASSERT_TRUE(run.s().settlement.isError());
        // The clock has not moved since the create went out, so this is the moment of the first
        // attempt.
        const QDateTime firstSent = clock->nowUtc();
        // The earlier create made a payment order with the settlement of this step's uid; an
        // unrelated newer order of the store holds another.
        Order other = payOrder(payTotals(0));
        other.orderUid = QStringLiteral("order-other");
        other.settlements = {paySettlement(QStringLiteral("uid-other"), SettlementCodeENUM::cash, 100)};
        Order paymentOrder = payOrder(payTotals(0), OrderSettleStateENUM::complete);
        paymentOrder.orderUid = QStringLiteral("payment-order-7");
        paymentOrder.storeUid = QStringLiteral("store-1");
        Settlement paid = procSettlement(SettlementCodeENUM::cash, 20000, SettlementStateENUM::complete,
                                         SettlementStatusENUM::captured);
        // The uid the fakes hand out to the step, and the one thing that ties this order to it.
        // The other order comes first in the list, so taking the newest order without comparing
        // uids would pick the wrong one.
        paid.settlementUid = QStringLiteral("uid-1");
        paymentOrder.settlements = {paid};
        f.storeOrders = landed ? QList<Order>{other, paymentOrder} : QList<Order>{other};
        // Sets the two attempts apart. With the first at T and the retry at T + 45 s, the search
        // must start at T - 600 s; counting from the retry would give T - 555 s and fail below.
        clock->advance(45000);
        f.failNext.insert(QStringLiteral("createPaymentForSettlement"),
                          payCoreFailureCode(409, QStringLiteral("ErrDuplicatePrimaryKey")));
        run.cubit->onRetryInit();
        test::pumpEvents(5);
        ASSERT_EQ(f.orderCreates.size(), 2);
        EXPECT_EQ(f.orderCreates[1].settlementUid, f.orderCreates[0].settlementUid) << "the same uid again";
        ASSERT_EQ(f.searchedFrom.size(), 1);
        EXPECT_EQ(f.searchedFrom[0], firstSent.addSecs(-600)) << "from a while before the first attempt";
        if (landed) {
            ASSERT_TRUE(run.s().settlement.isComplete());
            EXPECT_EQ(run.s().settlement.data->settlementUid, QStringLiteral("uid-1"));
            EXPECT_EQ(run.s().settlement.data->amount, 20000);
            ASSERT_TRUE(run.s().order.data);
            EXPECT_EQ(run.s().order.data->orderUid, QStringLiteral("payment-order-7")) << "later reads go to it";
            EXPECT_FALSE(run.cubit->isPolling());
        } else {
            EXPECT_TRUE(run.s().settlement.isError()) << "the refusal shows, nothing is booked again";
        }
        // Lowered in both outcomes, since nothing is left open: the payment was either found
        // complete or refused.
        EXPECT_FALSE(run.session->paymentData().isSettlementInProgress);
    }
}

// Checks can overlap when an answer takes longer than the 3000 ms between them. An answer counts
// only while no newer check has answered and the settlement has not ended; otherwise an old
// picture would overwrite the current one.
TEST(PaymentProcessing, AChecksAnswerAfterANewerCheckOrAfterTheEndPublishesNothing)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.created = procSettlement(SettlementCodeENUM::netsCard, 50000, SettlementStateENUM::inProgress);
    Settlement older = f.created;
    older.displayMessages = {procMessage(QStringLiteral("TERMINAL"), QStringLiteral("Insert card"))};
    Settlement newer = f.created;
    newer.displayMessages = {procMessage(QStringLiteral("TERMINAL"), QStringLiteral("Enter PIN"))};
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::netsCard));
    Completer<bool> gate;
    // Holds the next read alone. That check takes the older settlement from the list, and the one
    // after it takes the newer and answers first.
    f.holdNextRead = gate;
    f.reads = {older, newer};
    clock->advance(3000); // held: answers "Insert card" later
    clock->advance(3000); // answers "Enter PIN" at once
    ASSERT_EQ(run.s().paymentDisplayMessages().size(), 1);
    EXPECT_EQ(run.s().paymentDisplayMessages()[0].message, QStringLiteral("Enter PIN"));
    gate.complete(true);
    test::pumpEvents(5);
    EXPECT_EQ(run.s().paymentDisplayMessages()[0].message, QStringLiteral("Enter PIN"));

    // A check still out when the settlement ends.
    Completer<bool> gate2;
    f.holdNextRead = gate2;
    Settlement done = f.created;
    done.state = SettlementStateENUM::complete;
    done.status = SettlementStatusENUM::captured;
    // The held check would report the settlement as running. Publishing it after the second check
    // has seen the end would undo a completed payment.
    f.reads = {older, done};
    clock->advance(3000);
    clock->advance(3000);
    EXPECT_EQ(run.s().settlement.data->state, SettlementStateENUM::complete);
    gate2.complete(true);
    test::pumpEvents(5);
    EXPECT_EQ(run.s().settlement.data->state, SettlementStateENUM::complete);
}

// Works on a bare state without a cubit. Four messages go in and two come out: B repeats the text
// of A although its key differs, and the QR code entry is dropped by its key. The first of two
// equal texts is the one kept.
TEST(PaymentProcessing, TheDisplayListDropsRepeatedTextsAndTheQrCodeMessages)
{
    PaymentProcessingState s;
    Settlement settlement;
    settlement.displayMessages = {procMessage(QStringLiteral("A"), QStringLiteral("Tap card")),
                                  procMessage(QStringLiteral("QR_CODE_DATA"), QStringLiteral("https://pay")),
                                  procMessage(QStringLiteral("B"), QStringLiteral("Tap card")),
                                  procMessage(QStringLiteral("C"), QStringLiteral("Approved"))};
    s.settlement = AsyncData<Settlement>::complete(settlement);
    const QList<PaymentMessage> shown = s.paymentDisplayMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].key, QStringLiteral("A"));
    EXPECT_EQ(shown[1].message, QStringLiteral("Approved"));
    // A state that has no settlement yet gives an empty list.
    EXPECT_TRUE(PaymentProcessingState{}.paymentDisplayMessages().isEmpty());
}

TEST(PaymentProcessing, AnOrderThatIsNotOpenCreatesNothing)
{
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    f.session.order.orderState = OrderOrderStateENUM::confirmed;
    ProcessingRun run(f, procPay(PaymentMethodCodeENUM::cash));
    EXPECT_TRUE(f.orderCreates.isEmpty());
    EXPECT_TRUE(run.s().orderIsNotOpen);
    EXPECT_TRUE(run.s().settlement.isError());
    // The mark is down because it is certain that no payment is under way, in contrast to a lost
    // answer.
    EXPECT_FALSE(run.session->paymentData().isSettlementInProgress);
}

TEST(PaymentProcessing, AFailedGiftCardPaymentLogsTheKeysAndTheAmountButNoValue)
{
    ScopedVirtualClock clock;
    QStringList lines;
    // Collects the log as name|message. The lambda refers to a local list, so the sink must be
    // taken away before this test returns.
    setNamedLogSink([&](const QString& name, const QString& message) { lines << name + QLatin1Char('|') + message; });
    ProcessingFakes f = procOpenOrder();
    f.failNext.insert(QStringLiteral("createOrderSettlement"),
                      payCoreFailureCode(422, QStringLiteral("ErrInsufficientBalance")));
    PaymentMethodParameter reference;
    reference.key = QStringLiteral("REFERENCE");
    PaymentMethodParameter cvc;
    cvc.key = QStringLiteral("CVC");
    // A field the seller left empty: its key belongs in the log, but the parameter is not sent.
    // That is why the log names three keys while the create carries two parameters.
    PaymentMethodParameter note;
    note.key = QStringLiteral("NOTE");
    PaymentProcessingInput in =
        procPay(PaymentMethodCodeENUM::tallyragiftcard, 12500,
                {{reference, QStringLiteral("70001234")}, {cvc, QStringLiteral("482")}, {note, QString()}});
    in.inputArgs->tenantPaymentMethodAgreementUid = QStringLiteral("agreement-7");
    {
        // Its own scope, so the cubit is closed while the sink still listens and whatever it logs
        // on closing is searched too.
        ProcessingRun run(f, in);
        EXPECT_TRUE(run.s().settlement.isError());
    }
    // Done before the first ASSERT, which returns from the test on failure and would leave a sink
    // pointing at a dead list.
    setNamedLogSink({});
    // Empty texts are not sent.
    ASSERT_EQ(f.orderCreates.size(), 1);
    ASSERT_TRUE(f.orderCreates[0].parameters);
    EXPECT_EQ(f.orderCreates[0].parameters->size(), 2);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("PaymentProcessingCubit.onProcessPayment"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("REFERENCE, CVC, NOTE"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("12500")));
    EXPECT_TRUE(all.contains(QStringLiteral("agreement-7")));
    // The search covers the whole joined text, so a value must not be part of another logged
    // number. When changing the amount or the agreement uid, keep 482 out of them.
    EXPECT_FALSE(all.contains(QStringLiteral("70001234")));
    EXPECT_FALSE(all.contains(QStringLiteral("482")));
}

// One kind of payment and the backend method it must end in. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct ProcRouteCase {
    const char* name;
    PaymentTypeENUM type;
    bool receipt;
    bool invoice;
    const char* call;
};

class PaymentProcessingRouteTest : public ::testing::TestWithParam<ProcRouteCase> {};

TEST_P(PaymentProcessingRouteTest, TheCreateFitsThePaymentAndCarriesTheUid)
{
    const ProcRouteCase& c = GetParam();
    ScopedVirtualClock clock;
    ProcessingFakes f = procOpenOrder();
    // Negative, because this much is to be given back. The refund row expects the amount to be
    // sent with its sign, as -7000.
    f.session.order.settlementTotals.remainingPrePayment = -7000;
    f.created =
        procSettlement(SettlementCodeENUM::cash, 7000, SettlementStateENUM::complete, SettlementStatusENUM::captured);
    PaymentDialogOptions options;
    options.type = c.type;
    // The amounts differ on purpose: 50000 on the order, 20000 on the invoice, 3000 on the
    // receipt. The amount sent therefore shows which of them the route took its rest from.
    if (c.invoice)
        options.invoiceSettlement = paySettlement(QStringLiteral("invoice-1"), SettlementCodeENUM::invoice, 20000);
    if (c.receipt) {
        ReceiptResponse r = payReceipt(QStringLiteral("receipt-5"), payTotals(3000));
        f.session.receipts.insert(r.orderReceiptUid, r);
        options.orderReceipt = r;
    }
    // Built by hand and not through ProcessingRun, because the receipt has to be loaded into the
    // session before the cubit is created and starts paying.
    std::shared_ptr<PaymentSessionRepository> session = std::make_shared<PaymentSessionRepository>(
        f.sessionBackend(), options, f.session.order.orderUid, f.session.order.storeUid);
    if (c.receipt) {
        auto load = session->getOrderReceipt(QStringLiteral("receipt-5"));
        (void)load;
    }
    // No amount is entered, so the route itself has to work out what is left to pay.
    auto cubit = PaymentProcessingCubit::create(session, f.backend(), procPay(PaymentMethodCodeENUM::cash));
    // Names the route taken. The fake keeps creates in three separate lists, and the blocks below
    // check whichever of them this route filled.
    EXPECT_TRUE(f.calls.contains(QString::fromLatin1(c.call))) << f.calls.join(u',').toStdString();
    EXPECT_TRUE(cubit->state().settlement.isComplete());
    if (!f.orderCreates.isEmpty()) {
        EXPECT_EQ(f.orderCreates[0].settlementUid, QStringLiteral("uid-1"));
        if (c.invoice) {
            EXPECT_EQ(f.orderCreates[0].amount, 20000);
        }
    }
    if (!f.otherCreates.isEmpty()) {
        EXPECT_EQ(f.otherCreates[0].settlementUid, QStringLiteral("uid-1"));
        if (c.receipt) {
            EXPECT_EQ(f.otherCreates[0].amount, 3000);
        }
    }
    if (!f.refunds.isEmpty()) {
        EXPECT_EQ(f.refunds[0].settlementUid, QStringLiteral("uid-1"));
        EXPECT_EQ(f.refunds[0].amount, -7000);
    }
    // No ProcessingRun closes this cubit, so it is done here while the fakes are still alive.
    cubit->close();
}

// The order and receipt rows share the type openOrder; what sends the second to the receipt is the
// receipt in the options.
INSTANTIATE_TEST_SUITE_P(
    PaymentProcessing, PaymentProcessingRouteTest,
    ::testing::Values(
        ProcRouteCase{"order", PaymentTypeENUM::openOrder, false, false, "createOrderSettlement"},
        ProcRouteCase{"receipt", PaymentTypeENUM::openOrder, true, false, "createSettlementOnReceipt"},
        ProcRouteCase{"invoice", PaymentTypeENUM::invoicePayment, false, true, "createPaymentForSettlement"},
        ProcRouteCase{"prePayment", PaymentTypeENUM::prePayment, false, false, "createOrderPrePaymentSettlement"},
        ProcRouteCase{"refund", PaymentTypeENUM::prePaymentRefund, false, false,
                      "createOrderPrePaymentRefundSettlement"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tallyra
