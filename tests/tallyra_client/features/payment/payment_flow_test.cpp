/*
 * Checks which page a payment flow opens on and how it moves between pages, using fake backends in
 * place of real ones. Each test fills the fakes and dialog options, calls open() to load a session
 * and build the flow on it, then drives the flow through its event methods. Results are read from
 * the flow's stack of page states, where the last entry is the current page. A parameterised table
 * covers the first page, and the remaining tests follow cancelling, refunds in parts, leaving and
 * completion. Fakes must be filled before open(), because the first page is already chosen when it
 * returns.
 */
#include <gtest/gtest.h>

#include "features/payment/payment_flow_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_client/features/payment/payment_test_models.h"

namespace tallyra {
namespace {

using namespace paytest;
using test::runTask;

// A loaded session over the fakes and the flow made on it.
struct PayFlowRig {
    PaySessionFakes fakes;
    std::shared_ptr<PaymentSessionRepository> session;
    std::shared_ptr<PaymentFlowCubit> flow;

    // The order matters: the session takes its uids from fakes.order at this moment, loadData()
    // must finish before the flow is created, and the flow then picks its first page from the
    // loaded data. Changing fakes.order.orderUid afterwards has no effect on this session.
    void open(PaymentDialogOptions options = {})
    {
        session = std::make_shared<PaymentSessionRepository>(fakes.backend(), std::move(options), fakes.order.orderUid,
                                                             fakes.order.storeUid);
        runTask(session->loadData());
        flow = PaymentFlowCubit::create(session);
    }
    // Returns the current page only if it is of type S, and null for an empty stack or another
    // page type. Tests therefore use it both as a type check and as access to the page's fields.
    // Call it again after each event, as the pointer refers to an element of the stack.
    template <class S>
    const S* top() const
    {
        return flow->stack().isEmpty() ? nullptr : std::get_if<S>(&flow->stack().last());
    }
};

// An empty uid leaves that list empty, so one call can warn about a line, a delivery or both. For
// example, ("l2", {}) gives one line warning and no delivery warning.
OrderStatus payStatusOf(const QString& lineUid, const QString& deliveryUid)
{
    OrderStatus status;
    if (!lineUid.isEmpty())
        status.orderItems.append({SeverityENUM::warning, QStringLiteral("Check the line"), lineUid});
    if (!deliveryUid.isEmpty())
        status.deliveries.append({SeverityENUM::warning, QStringLiteral("Check the delivery"), deliveryUid});
    return status;
}

// Names the page types so that a table row can state its expected first page as a plain value.
enum class PayFirst { statuses, prePayments, processing, reservation, methods, input };

struct PayFirstStepCase {
    // Becomes the suffix of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Adjusts the default order and the options in place, before the session exists.
    std::function<void(PayFlowRig&, PaymentDialogOptions&)> arrange;
    PayFirst expected;
};

PayFirst payFirstOf(const PaymentFlowState& s)
{
    if (std::holds_alternative<PaymentFlowOrderStatusesState>(s))
        return PayFirst::statuses;
    if (std::holds_alternative<PaymentFlowUsePrePaymentsState>(s))
        return PayFirst::prePayments;
    if (std::holds_alternative<PaymentFlowProcessPaymentState>(s))
        return PayFirst::processing;
    if (std::holds_alternative<PaymentFlowUseAuthorizedPaymentState>(s))
        return PayFirst::reservation;
    if (std::holds_alternative<PaymentFlowPaymentMethodInputState>(s))
        return PayFirst::input;
    // Any alternative not matched above counts as methods, so another kind of first page needs its
    // own enumerator and branch before it can be told apart here.
    return PayFirst::methods;
}

// The uid is built from the amount, so 10000 gives "pre-10000". Two prepayments of the same amount
// in one order would share a uid.
Settlement payPrePaid(qint64 amount)
{
    return paySettlement(QStringLiteral("pre-%1").arg(amount), SettlementCodeENUM::prePayment, amount);
}

// Limits the payment to the given lines. Rows that don't call it leave orderItems unset, which
// stands for the whole order.
void payChoose(PaymentDialogOptions& o, const QList<OrderItem>& lines) { o.orderItems = lines; }

class PayFirstStepTest : public ::testing::TestWithParam<PayFirstStepCase> {};

TEST_P(PayFirstStepTest, FirstStep)
{
    const PayFirstStepCase& c = GetParam();
    PayFlowRig rig;
    // Default order for every row: 100000 in totals and two lines, l1 on delivery d1 and l2 on
    // delivery d2. A row changes only what it is about.
    rig.fakes.order = payOrder(payTotals(100000));
    rig.fakes.order.items = {payLine(QStringLiteral("l1"), QStringLiteral("d1")),
                             payLine(QStringLiteral("l2"), QStringLiteral("d2"))};
    PaymentDialogOptions options;
    // Has to run after the defaults, which would otherwise overwrite its changes, and before
    // open(), which reads them.
    c.arrange(rig, options);
    rig.open(options);
    // The fatal check guards the first() call below and also shows that the flow starts with a
    // single page.
    ASSERT_EQ(rig.flow->stack().size(), 1);
    EXPECT_EQ(payFirstOf(rig.flow->stack().first()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PaymentFlow, PayFirstStepTest,
    ::testing::Values(PayFirstStepCase{"statusesOfTheWholeOrder",
                                       [](PayFlowRig& r, PaymentDialogOptions&) {
                                           // With no lines chosen, a warning on any line of the
                                           // order concerns this payment.
                                           r.fakes.status = payStatusOf(QStringLiteral("l2"), {});
                                       },
                                       PayFirst::statuses},
                      PayFirstStepCase{"statusOfAnUnrelatedLine",
                                       [](PayFlowRig& r, PaymentDialogOptions& o) {
                                           // The warning is on l2 while only l1 is being paid, so
                                           // the status page is skipped.
                                           r.fakes.status = payStatusOf(QStringLiteral("l2"), {});
                                           payChoose(o, {payLine(QStringLiteral("l1"), QStringLiteral("d1"))});
                                       },
                                       PayFirst::methods},
                      PayFirstStepCase{"statusOfTheChosenLinesDelivery",
                                       [](PayFlowRig& r, PaymentDialogOptions& o) {
                                           // The warning names no line, but l1 belongs to d1, so
                                           // choosing l1 still brings up the status page.
                                           r.fakes.status = payStatusOf({}, QStringLiteral("d1"));
                                           payChoose(o, {payLine(QStringLiteral("l1"), QStringLiteral("d1"))});
                                       },
                                       PayFirst::statuses},
                      PayFirstStepCase{"unusedPrePayment",
                                       [](PayFlowRig& r, PaymentDialogOptions&) {
                                           r.fakes.order.settlementTotals = payTotals(100000, 50000);
                                           r.fakes.order.settlements = {payPrePaid(50000)};
                                       },
                                       PayFirst::prePayments},
                      PayFirstStepCase{"chosenLinesAbsorbNothing",
                                       [](PayFlowRig& r, PaymentDialogOptions& o) {
                                           // Same prepaid order as in the row above, but now one
                                           // line is chosen with its own receipt of 30000. The
                                           // prepayment page is then not offered.
                                           r.fakes.order.settlementTotals = payTotals(100000, 50000);
                                           r.fakes.order.settlements = {payPrePaid(50000)};
                                           payChoose(o, {payLine(QStringLiteral("l1"))});
                                           o.orderReceipt = payReceipt(QStringLiteral("r1"), payTotals(30000));
                                       },
                                       PayFirst::methods},
                      PayFirstStepCase{"settlementInProgress",
                                       [](PayFlowRig& r, PaymentDialogOptions&) {
                                           // A settlement already under way comes before the
                                           // method list, even though it covers just 100 of the
                                           // order.
                                           r.fakes.order.settlements = {paySettlement(QStringLiteral("card"),
                                                                                      SettlementCodeENUM::netsCard, 100,
                                                                                      SettlementStateENUM::inProgress)};
                                       },
                                       PayFirst::processing},
                      PayFirstStepCase{"reservation",
                                       [](PayFlowRig& r, PaymentDialogOptions&) {
                                           Settlement s = paySettlement(QStringLiteral("web"),
                                                                        SettlementCodeENUM::paymentGateway, 100000);
                                           // The reservation is expressed by the authorized status
                                           // together with an authorizedAmount, here equal to the
                                           // full 100000.
                                           s.status = SettlementStatusENUM::authorized;
                                           s.authorizedAmount = 100000;
                                           r.fakes.order.settlements = {s};
                                       },
                                       PayFirst::reservation},
                      PayFirstStepCase{"preselectedCash",
                                       [](PayFlowRig&, PaymentDialogOptions& o) {
                                           // Preselected cash skips the method list but still
                                           // stops at the input page.
                                           o.preselectedPaymentMethod = payMethod(PaymentMethodCodeENUM::cash);
                                       },
                                       PayFirst::input},
                      PayFirstStepCase{"preselectedCard",
                                       [](PayFlowRig&, PaymentDialogOptions& o) {
                                           // Preselected card skips the input page as well and
                                           // goes straight to processing.
                                           o.preselectedPaymentMethod = payMethod(PaymentMethodCodeENUM::netsCard);
                                       },
                                       PayFirst::processing},
                      PayFirstStepCase{"plain", [](PayFlowRig&, PaymentDialogOptions&) {}, PayFirst::methods}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaymentFlow, SettlementInProgressMarksTheSessionAndAFeaturedCardStartsWithTheRemaining)
{
    PayFlowRig rig;
    rig.fakes.order = payOrder(payTotals(100000));
    rig.fakes.order.settlements = {
        paySettlement(QStringLiteral("card"), SettlementCodeENUM::netsCard, 100, SettlementStateENUM::inProgress)};
    rig.open();
    EXPECT_TRUE(rig.session->paymentData().isSettlementInProgress);
    ASSERT_TRUE(rig.top<PaymentFlowProcessPaymentState>());
    EXPECT_EQ(rig.top<PaymentFlowProcessPaymentState>()->settlement->settlementUid, QStringLiteral("card"));

    PayFlowRig card;
    card.fakes.order = payOrder(payTotals(43210));
    PaymentDialogOptions o;
    o.preselectedPaymentMethod = payMethod(PaymentMethodCodeENUM::netsCard);
    card.open(o);
    ASSERT_TRUE(card.top<PaymentFlowProcessPaymentState>());
    // No input page was shown, so the amount comes from the order's totals: the full 43210.
    EXPECT_EQ(card.top<PaymentFlowProcessPaymentState>()->inputArgs->amountToSettle, 43210);
    // Cancelling that terminal payment reads the methods and shows them alone.
    runTask(card.flow->onSettlementCanceled());
    // A size of one shows that the processing page was replaced and not left beneath the list.
    ASSERT_EQ(card.flow->stack().size(), 1);
    EXPECT_TRUE(card.top<PaymentFlowSelectPaymentMethodState>());
}

TEST(PaymentFlow, StatusesStayBelowWhenIgnored)
{
    PayFlowRig rig;
    rig.fakes.order = payOrder(payTotals(100000));
    rig.fakes.status = payStatusOf(QStringLiteral("l1"), {});
    rig.open();
    rig.flow->onIgnoreOrderStatusesAndContinue();
    // Ignoring the statuses pushes the method list on top, so the status page stays at the bottom
    // of the stack.
    ASSERT_EQ(rig.flow->stack().size(), 2);
    EXPECT_TRUE(std::holds_alternative<PaymentFlowOrderStatusesState>(rig.flow->stack().first()));
    EXPECT_TRUE(rig.top<PaymentFlowSelectPaymentMethodState>());
}

TEST(PaymentFlow, CancelRules)
{
    // Without a preselected method the input goes back to the list.
    PayFlowRig plain;
    plain.fakes.order = payOrder(payTotals(100000));
    plain.open();
    plain.flow->onValidPaymentMethodSelected(payMethod(PaymentMethodCodeENUM::cash));
    ASSERT_TRUE(plain.top<PaymentFlowPaymentMethodInputState>());
    plain.flow->onCancelPaymentMethodInput();
    // Choosing a method had pushed the input page, and cancelling pops it, leaving the list that
    // was there before.
    EXPECT_EQ(plain.flow->stack().size(), 1);
    EXPECT_TRUE(plain.top<PaymentFlowSelectPaymentMethodState>());

    // The input of the preselected method exits with three false flags.
    PayFlowRig pre;
    pre.fakes.order = payOrder(payTotals(100000));
    PaymentDialogOptions o;
    o.preselectedPaymentMethod = payMethod(PaymentMethodCodeENUM::cash);
    pre.open(o);
    // The input page is the only one here, as the preselected method skipped the list, so
    // cancelling has no page to return to and leaves the flow.
    pre.flow->onCancelPaymentMethodInput();
    ASSERT_TRUE(pre.top<PaymentFlowExitedState>());
    EXPECT_EQ(*pre.top<PaymentFlowExitedState>(), (PaymentFlowExitedState{false, false, false}));

    // Once part is paid it returns to the method list instead.
    PayFlowRig partly;
    // Same options as above, but the order's settling is in progress with 50000 in its totals.
    // Cancelling now swaps the input page for the method list, keeping the depth at one.
    partly.fakes.order = payOrder(payTotals(50000), OrderSettleStateENUM::inProgress);
    partly.open(o);
    partly.flow->onCancelPaymentMethodInput();
    ASSERT_EQ(partly.flow->stack().size(), 1);
    EXPECT_TRUE(partly.top<PaymentFlowSelectPaymentMethodState>());
}

TEST(PaymentFlow, RestRefundRunsEachPartAndIgnoresARepeatedCompletion)
{
    PayFlowRig rig;
    rig.fakes.order = payOrder(payTotals(0, 25000));
    // The prepayments add up to 30000 while 25000 is to be refunded, so one of them is refunded
    // only in part.
    rig.fakes.order.settlements = {payPrePaid(10000), payPrePaid(20000)};
    rig.open();
    ASSERT_TRUE(rig.top<PaymentFlowUsePrePaymentsState>());

    // The split gives 20000 from pre-20000 first, although it is listed second, which leaves 5000
    // for the other prepayment.
    const QList<PrePaymentRefundPart> parts =
        splitPrePaymentRestRefund({{10000, QStringLiteral("pre-10000")}, {20000, QStringLiteral("pre-20000")}}, 25000);
    const OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    rig.flow->onPrePaymentRestRefundMethodSelected(cash, parts);
    ASSERT_TRUE(rig.top<PaymentFlowPaymentMethodInputState>());
    // Refunds are negative amounts. The method's input is asked once for the whole 25000, not once
    // for each part.
    EXPECT_EQ(rig.top<PaymentFlowPaymentMethodInputState>()->amount, -25000);

    rig.flow->onValidPaymentMethodInputSubmitted(PaymentInputArgs{}, cash);
    ASSERT_TRUE(rig.top<PaymentFlowProcessPaymentState>());
    // Processing takes the amount of the current part, -20000, and not the -25000 shown on the
    // input page.
    EXPECT_EQ(rig.top<PaymentFlowProcessPaymentState>()->inputArgs->amountToSettle, -20000);
    EXPECT_EQ(rig.top<PaymentFlowProcessPaymentState>()->refundedPrePaymentSettlementUid, QStringLiteral("pre-20000"));
    // Both parts use the same state type, so the page key is what tells the second processing page
    // from the first.
    const QString firstKey = paymentFlowPageKey(rig.flow->stack().last());

    // Kept in a variable because the same settlement is reported twice below.
    const Settlement first = paySettlement(QStringLiteral("refund-1"), SettlementCodeENUM::cash, -20000);
    rig.flow->onSettlementCompleted(first);
    ASSERT_TRUE(rig.top<PaymentFlowProcessPaymentState>());
    EXPECT_EQ(rig.top<PaymentFlowProcessPaymentState>()->inputArgs->amountToSettle, -5000);
    EXPECT_NE(paymentFlowPageKey(rig.flow->stack().last()), firstKey);
    const qsizetype depth = rig.flow->stack().size();

    // A repeated report of the first completion changes nothing.
    rig.flow->onSettlementCompleted(first);
    EXPECT_EQ(rig.flow->stack().size(), depth);
    EXPECT_EQ(rig.top<PaymentFlowProcessPaymentState>()->inputArgs->amountToSettle, -5000);

    rig.flow->onSettlementCompleted(paySettlement(QStringLiteral("refund-2"), SettlementCodeENUM::cash, -5000));
    // The last part ends the run: the processing pages are gone and one prepayment page remains.
    ASSERT_EQ(rig.flow->stack().size(), 1);
    ASSERT_TRUE(rig.top<PaymentFlowUsePrePaymentsState>());
    EXPECT_EQ(*rig.top<PaymentFlowUsePrePaymentsState>(), (PaymentFlowUsePrePaymentsState{true, 1}));
    EXPECT_FALSE(rig.flow->isRestRefundRunning());
}

TEST(PaymentFlow, ExitRefusedWhileSettlingOrInDoubt)
{
    PayFlowRig rig;
    rig.fakes.order = payOrder(payTotals(100000));
    PaymentDialogOptions o;
    o.orderItems = QList<OrderItem>{payLine(QStringLiteral("l1"))};
    // A chosen receipt that is in progress is enough to refuse the exit. The call still finishes
    // normally and the page simply stays.
    o.orderReceipt = payReceipt(QStringLiteral("r1"), payTotals(5000), ReceiptStateENUM::inProgress);
    rig.open(o);
    runTask(rig.flow->onExitPaymentFlow());
    EXPECT_FALSE(rig.top<PaymentFlowExitedState>());

    PayFlowRig doubt;
    doubt.fakes.order = payOrder(payTotals(100000));
    doubt.fakes.receipts.insert(QStringLiteral("r1"), payReceipt(QStringLiteral("r1"), payTotals(100000)));
    doubt.fakes.captureFailure = std::make_exception_ptr(std::runtime_error("timed out"));
    doubt.open();
    // The capture has to fail here, since the failed call is what leaves its outcome in doubt for
    // the exit attempt that follows.
    EXPECT_ANY_THROW(runTask(doubt.session->sendCapture(
        {QStringLiteral("r1"), QStringLiteral("device-store"), {QStringLiteral("c"), QStringLiteral("s"), 1}})));
    runTask(doubt.flow->onExitPaymentFlow());
    EXPECT_FALSE(doubt.top<PaymentFlowExitedState>());
    // A completed payment still leaves.
    runTask(doubt.flow->onExitPaymentFlow({true, std::nullopt, std::nullopt}));
    EXPECT_TRUE(doubt.top<PaymentFlowExitedState>());
}

TEST(PaymentFlow, AReceiptWithoutPaymentsIsDeletedOnExitAndAFailedDeletionOffersARetry)
{
    PayFlowRig rig;
    rig.fakes.order = payOrder(payTotals(100000));
    rig.fakes.order.items = {payLine(QStringLiteral("l1")), payLine(QStringLiteral("l2"))};
    PaymentDialogOptions o;
    // Choosing one of the two lines makes opening the flow create a receipt, which the size check
    // below confirms.
    o.orderItems = QList<OrderItem>{payLine(QStringLiteral("l1"))};
    rig.open(o);
    ASSERT_EQ(rig.fakes.receipts.size(), 1);

    // The failure is keyed by the call's name and applies to the next call only, so the retry can
    // succeed.
    rig.fakes.failNext.insert(QStringLiteral("deleteReceipt"),
                              std::make_exception_ptr(std::runtime_error("The receipt could not be deleted")));
    runTask(rig.flow->onClosePaymentFlow());
    ASSERT_TRUE(rig.top<PaymentFlowErrorState>());
    // The error page replaces the stack, and the receipt is still there because the deletion
    // failed.
    EXPECT_EQ(rig.flow->stack().size(), 1);
    EXPECT_EQ(rig.fakes.receipts.size(), 1);

    rig.top<PaymentFlowErrorState>()->retry();
    // retry() hands back nothing to wait on, so the events are pumped until the exit page appears.
    ASSERT_TRUE(test::pumpUntil([&] { return rig.top<PaymentFlowExitedState>() != nullptr; }));
    EXPECT_EQ(*rig.top<PaymentFlowExitedState>(), (PaymentFlowExitedState{false, false, false}));
    EXPECT_TRUE(rig.fakes.receipts.isEmpty());
}

TEST(PaymentFlow, CompletionShowsTasksOrTheCompletedViewOnce)
{
    PayFlowRig rig;
    rig.fakes.order = payOrder(payTotals(0), OrderSettleStateENUM::complete);
    Settlement s = paySettlement(QStringLiteral("s1"), SettlementCodeENUM::cash, 1000);
    s.orderReceiptUid = QStringLiteral("r9");
    rig.fakes.order.settlements = {s};
    OrderReceiptTask failed;
    failed.status = OrderReceiptTaskStatusENUM::failed;
    // One failed receipt task is enough to put the task page ahead of the completed page.
    rig.fakes.tasks = {failed};
    rig.open();
    rig.flow->onSettlementCompleted(s);
    ASSERT_TRUE(rig.top<PaymentFlowOrderReceiptTasksState>());
    const qsizetype depth = rig.flow->stack().size();
    // Reporting the same settlement again must not push a second task page.
    rig.flow->onSettlementCompleted(s);
    EXPECT_EQ(rig.flow->stack().size(), depth);
    rig.flow->onIgnoreFailedTasks();
    ASSERT_TRUE(rig.top<PaymentFlowSettlementCompletedState>());
    // The completed page still carries the settlement reported before the task page came up.
    EXPECT_EQ(rig.top<PaymentFlowSettlementCompletedState>()->settlement->settlementUid, QStringLiteral("s1"));
}

} // namespace
} // namespace tallyra
