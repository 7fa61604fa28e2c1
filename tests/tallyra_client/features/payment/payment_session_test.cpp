/*
 * Runs a payment session against an in-memory backend and checks which calls it makes, what it
 * keeps in its payment snapshot and what it tells its listeners. Each test fills a
 * PaySessionFakes, builds a session over it with paySessionOf, drives the session's tasks to their
 * end with runTask, then compares the recorded calls and the snapshot. The backend stays tied to
 * the fakes, so a test can change an order, a failure or a flag halfway and the session meets the
 * change at its next call. Snapshots reach listeners through the event loop, so tests that listen
 * must pump events before they look.
 */
#include <gtest/gtest.h>

#include "features/payment/order_payment_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_client/features/payment/payment_test_models.h"

namespace tallyra {
namespace {

using namespace paytest;
using test::runTask;

// The order and store uids are taken from fakes.order at the moment of this call, so the order has
// to be in place first. Other fields of the order may change later and show up at the next read.
// The fakes must outlive the session that is returned.
std::shared_ptr<PaymentSessionRepository> paySessionOf(PaySessionFakes& fakes, PaymentDialogOptions options = {})
{
    return std::make_shared<PaymentSessionRepository>(fakes.backend(), std::move(options), fakes.order.orderUid,
                                                      fakes.order.storeUid);
}

// One row of the load table: what the dialog was opened for, what the order carries, and the exact
// backend calls that must follow. Rows are filled by position, so a new field has to be added to
// each row in the same place.
struct PayLoadOrderCase {
    const char* name;
    PaymentTypeENUM type;
    bool withCustomer;
    bool withLoyalty;
    bool settled;
    QStringList expected;
};

class PaySessionLoadOrderTest : public ::testing::TestWithParam<PayLoadOrderCase> {};

TEST_P(PaySessionLoadOrderTest, ReadsInOrder)
{
    const PayLoadOrderCase& c = GetParam();
    PaySessionFakes fakes;
    // The settled flag changes two things together: the order's state here and the settlement with
    // a receipt further down. A settled row therefore describes an order that is complete and was
    // paid on a receipt.
    fakes.order =
        payOrder(payTotals(10000), c.settled ? OrderSettleStateENUM::complete : OrderSettleStateENUM::notStarted);
    // The customer and the contact are set as a pair because the row expects two separate reads,
    // getCustomer and then getCustomerContact.
    if (c.withCustomer) {
        fakes.order.customerUid = QStringLiteral("cust-1");
        fakes.order.customerContact.customerContactUid = QStringLiteral("contact-1");
    }
    if (c.withLoyalty)
        fakes.order.allowedActions = {AllowedOrderActionENUM::loyaltyPoints};
    if (c.settled) {
        Settlement s = paySettlement(QStringLiteral("s1"), SettlementCodeENUM::cash, 10000);
        // The settlement names its receipt, which gives the load a receipt whose tasks it can
        // list. The settledReadsTasks row expects listReceiptTasks as its last call.
        s.orderReceiptUid = QStringLiteral("receipt-9");
        fakes.order.settlements = {s};
    }
    PaymentDialogOptions options;
    options.type = c.type;
    auto session = paySessionOf(fakes, options);
    runTask(session->loadData());
    // Compares the whole list, so an extra call, a lost call or a changed order fails the row.
    EXPECT_EQ(fakes.calls, c.expected);
}

// The rows differ from openOrder in what they add or drop. Only the openOrder type expects
// getOrderStatus; the invoice and pre-payment rows start at getOrder. Customer, contact and
// loyalty reads come after the payment methods. The lambda at the end turns each row's name into
// the test name, so names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(PaymentSession, PaySessionLoadOrderTest,
                         ::testing::Values(PayLoadOrderCase{"openOrder",
                                                            PaymentTypeENUM::openOrder,
                                                            false,
                                                            false,
                                                            false,
                                                            {"getOrderStatus", "getOrder", "listPaymentMethods"}},
                                           PayLoadOrderCase{"invoiceReadsNoStatus",
                                                            PaymentTypeENUM::invoicePayment,
                                                            false,
                                                            false,
                                                            false,
                                                            {"getOrder", "listPaymentMethods"}},
                                           PayLoadOrderCase{"customerAndLoyalty",
                                                            PaymentTypeENUM::openOrder,
                                                            true,
                                                            true,
                                                            false,
                                                            {"getOrderStatus", "getOrder", "listPaymentMethods",
                                                             "getCustomer", "getCustomerContact", "getLoyaltyBalance"}},
                                           PayLoadOrderCase{"settledReadsTasks",
                                                            PaymentTypeENUM::prePayment,
                                                            false,
                                                            false,
                                                            true,
                                                            {"getOrder", "listPaymentMethods", "listReceiptTasks"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaymentSession, MethodFilter)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(0, 0));
    // This method has a minimum on what others pay but none of its own, so with 0 left to pay
    // nothing keeps it in the list.
    OrderPaymentMethod noMinimum = payMethod(PaymentMethodCodeENUM::cash);
    noMinimum.minimumPaymentAmountOnOthers = payMinimums(10000);
    OrderPaymentMethod ownMinimumMet = payMethod(PaymentMethodCodeENUM::storeCredit);
    // Its own minimum is 5000 and the order gets a store credit settlement of 5000 below, so the
    // minimum is met and the method goes.
    ownMinimumMet.minimumPaymentAmount = 5000;
    ownMinimumMet.minimumPaymentAmountOnOthers = payMinimums(10000);
    OrderPaymentMethod ownMinimumOpen = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    // The same two minimums as store credit, but no gift card settlement exists: 0 of 5000 is
    // paid, so the method stays even with nothing left to pay.
    ownMinimumOpen.minimumPaymentAmount = 5000;
    ownMinimumOpen.minimumPaymentAmountOnOthers = payMinimums(10000);
    OrderPaymentMethod invoice = payMethod(PaymentMethodCodeENUM::invoice);
    OrderPaymentMethod pre = payMethod(PaymentMethodCodeENUM::prePayment);
    OrderPaymentMethod noPre = payMethod(PaymentMethodCodeENUM::vipps);
    // Tells this method apart from the rest only in a pre-payment. The first session below, which
    // is not one, still lists it.
    noPre.allowPrepayment = false;
    fakes.methods.items = {noMinimum, ownMinimumMet, ownMinimumOpen, invoice, pre, noPre};
    fakes.order.settlements = {paySettlement(QStringLiteral("sc"), SettlementCodeENUM::storecredit, 5000)};
    // Keeps the order of the list, so the first check also proves that filtering does not reorder
    // the methods. It reads through paymentMethods, which is there only after a load.
    auto codesOf = [](const PaymentData& d) {
        QList<PaymentMethodCodeENUM> codes;
        for (const OrderPaymentMethod& m : d.paymentMethods->items)
            codes.append(m.paymentMethodCode);
        return codes;
    };

    // Nothing left to pay: a method without a minimum of its own and one whose minimum is met go.
    auto session = paySessionOf(fakes);
    runTask(session->loadData());
    EXPECT_EQ(codesOf(session->paymentData()),
              (QList<PaymentMethodCodeENUM>{PaymentMethodCodeENUM::tallyragiftcard, PaymentMethodCodeENUM::invoice,
                                            PaymentMethodCodeENUM::vipps}));

    // Unused pre-payment brings the pre-payment method; an invoice payment drops invoices; a
    // pre-payment drops what does not allow it.
    fakes.order.settlementTotals = payTotals(10000, 3000);
    fakes.calls.clear();
    PaymentDialogOptions invoiceOptions;
    // The type is what removes the invoice method here, since the first session kept it for the
    // same order and methods.
    invoiceOptions.type = PaymentTypeENUM::invoicePayment;
    invoiceOptions.invoiceSettlement = paySettlement(QStringLiteral("inv"), SettlementCodeENUM::invoice, 500);
    auto invoiceSession = paySessionOf(fakes, invoiceOptions);
    runTask(invoiceSession->loadData());
    EXPECT_FALSE(codesOf(invoiceSession->paymentData()).contains(PaymentMethodCodeENUM::invoice));
    EXPECT_TRUE(codesOf(invoiceSession->paymentData()).contains(PaymentMethodCodeENUM::prePayment));

    PaymentDialogOptions preOptions;
    preOptions.type = PaymentTypeENUM::prePayment;
    auto preSession = paySessionOf(fakes, preOptions);
    runTask(preSession->loadData());
    // With 10000 to pay and no minimums on this method, only its allowPrepayment flag can have
    // taken it out.
    EXPECT_FALSE(codesOf(preSession->paymentData()).contains(PaymentMethodCodeENUM::vipps));
    // The call names no lines for the whole order.
    EXPECT_FALSE(fakes.lastMethodItemUids);
}

TEST(PaymentSession, LoyaltyGivesZeroOnFailure)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    // Allowing loyalty points on the order is what makes the load read the balance, so the 4200 is
    // already in the snapshot before the direct calls below.
    fakes.order.allowedActions = {AllowedOrderActionENUM::loyaltyPoints};
    fakes.loyalty = 4200;
    auto session = paySessionOf(fakes);
    runTask(session->loadData());
    EXPECT_EQ(session->paymentData().loyaltyPointsBalanceOnOrder, 4200);

    fakes.loyaltyFails = true;
    // The failure does not reach the caller: the task ends normally with 0. The snapshot is
    // overwritten too, from 4200 to 0, so an old balance is not left showing after a failed read.
    EXPECT_EQ(runTask(session->getLoyaltyBalanceForCustomerForOrder()), 0);
    EXPECT_EQ(session->paymentData().loyaltyPointsBalanceOnOrder, 0);

    // A device context that is not loaded gives 0 as well.
    fakes.loyaltyFails = false;
    fakes.deviceLoaded = false;
    EXPECT_EQ(runTask(session->getLoyaltyBalanceForCustomerForOrder()), 0);
}

// One way a capture can fail and what the session must remember of it. In doubt means the capture
// may have gone through and is held for a resend; refused means the settlement's uid is put on the
// refused list. No row has both.
struct PayCaptureCase {
    const char* name;
    // A function rather than a ready exception, so the failure is built when the test runs and not
    // while the table is being registered.
    std::function<std::exception_ptr()> failure;
    bool inDoubt;
    bool refused;
};

class PaySessionCaptureTest : public ::testing::TestWithParam<PayCaptureCase> {};

TEST_P(PaySessionCaptureTest, KeepsTheDoubt)
{
    const PayCaptureCase& c = GetParam();
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    fakes.receipts.insert(QStringLiteral("r1"), payReceipt(QStringLiteral("r1"), payTotals(10000)));
    fakes.captureFailure = c.failure();
    auto session = paySessionOf(fakes);
    // The request holds the capture's own uid, the uid of the authorized settlement, and the
    // amount. The first is what a resend must repeat; the second is what the refused list is
    // checked for.
    PendingReceiptCapture capture{QStringLiteral("r1"),
                                  QStringLiteral("device-store"),
                                  {QStringLiteral("capture-uid-1"), QStringLiteral("reservation-1"), 5000}};
    // The failure is passed on to the caller in each case, including those where the capture is
    // kept for a resend.
    EXPECT_ANY_THROW(runTask(session->sendCapture(capture)));
    EXPECT_EQ(session->hasCaptureInDoubt(), c.inDoubt);
    EXPECT_EQ(session->pendingCapture().has_value(), c.inDoubt);
    EXPECT_EQ(session->paymentData().refusedAuthorizedSettlementUids.contains(QStringLiteral("reservation-1")),
              c.refused);
    // Without a doubt there is no held capture, so the resend part applies only to the rows that
    // keep one.
    if (!c.inDoubt)
        return;
    // The resend keeps the capture's uid, and a success clears the doubt.
    fakes.captureFailure.reset();
    runTask(session->resendCaptureInDoubt());
    // The backend records the failed attempt as well, so two entries mean one send and one resend.
    // The assert stops the test before index 1 is read from a shorter list.
    ASSERT_EQ(fakes.captures.size(), 2);
    EXPECT_EQ(fakes.captures[1].captureUid, QStringLiteral("capture-uid-1"));
    EXPECT_FALSE(session->hasCaptureInDoubt());
}

// The status alone does not decide. A 500 without an error code leaves doubt, while a 500 with
// ErrInternal does not; a 504 leaves doubt even though it has a code. Of the refusals, only
// ErrOrderReceiptPaymentGatewayCaptureFailed marks the settlement as refused, and ErrValidation
// leaves neither mark.
INSTANTIATE_TEST_SUITE_P(
    PaymentSession, PaySessionCaptureTest,
    ::testing::Values(
        PayCaptureCase{"network", [] { return std::make_exception_ptr(std::runtime_error("timed out")); }, true, false},
        PayCaptureCase{"gatewayTimeout", [] { return payCoreFailureCode(504, QStringLiteral("ErrSomething")); }, true,
                       false},
        PayCaptureCase{"noErrorCode", [] { return payCoreFailure(500, "{}"); }, true, false},
        PayCaptureCase{
            "unconfirmed",
            [] { return payCoreFailureCode(409, QStringLiteral("ErrOrderReceiptPaymentGatewayCaptureUnconfirmed")); },
            true, false},
        PayCaptureCase{
            "captureFailed",
            [] { return payCoreFailureCode(400, QStringLiteral("ErrOrderReceiptPaymentGatewayCaptureFailed")); }, false,
            true},
        PayCaptureCase{"otherRefusal", [] { return payCoreFailureCode(422, QStringLiteral("ErrValidation")); }, false,
                       false},
        // The backend answered with a code of its own: nothing was sent in doubt, nothing is held.
        PayCaptureCase{"otherFailure", [] { return payCoreFailureCode(500, QStringLiteral("ErrInternal")); }, false,
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// A resend that fails for another reason leaves the capture in doubt as it was.
TEST(PaymentSession, AResendThatFailsOtherwiseKeepsTheDoubt)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    fakes.receipts.insert(QStringLiteral("r1"), payReceipt(QStringLiteral("r1"), payTotals(10000)));
    fakes.captureFailure = std::make_exception_ptr(std::runtime_error("timed out"));
    auto session = paySessionOf(fakes);
    EXPECT_ANY_THROW(runTask(session->sendCapture(
        {QStringLiteral("r1"), QStringLiteral("device-store"), {QStringLiteral("c1"), QStringLiteral("s"), 1}})));
    ASSERT_TRUE(session->hasCaptureInDoubt());
    // On a first send this same failure leaves no doubt, as the otherFailure row shows. On a
    // resend it must not clear the one already held, because it answers the second attempt and
    // does not settle what became of the first.
    fakes.captureFailure = payCoreFailureCode(500, QStringLiteral("ErrInternal"));
    EXPECT_ANY_THROW(runTask(session->resendCaptureInDoubt()));
    EXPECT_TRUE(session->hasCaptureInDoubt());
    ASSERT_TRUE(session->pendingCapture());
    // The held request must still carry c1, so that another resend repeats the same capture
    // instead of starting a new one.
    EXPECT_EQ(session->pendingCapture()->request.captureUid, QStringLiteral("c1"));
    EXPECT_TRUE(session->paymentData().hasCaptureInDoubt);
}

TEST(PaymentSession, ACompletedReceiptClearsTheDoubt)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    // The receipt is complete from the start, yet the doubt is still set after the failed send. It
    // is reading the receipt that clears it, with no resend.
    fakes.receipts.insert(QStringLiteral("r1"),
                          payReceipt(QStringLiteral("r1"), payTotals(0), ReceiptStateENUM::complete));
    fakes.captureFailure = std::make_exception_ptr(std::runtime_error("timed out"));
    auto session = paySessionOf(fakes);
    EXPECT_ANY_THROW(runTask(session->sendCapture(
        {QStringLiteral("r1"), QStringLiteral("device-store"), {QStringLiteral("c"), QStringLiteral("s"), 1}})));
    ASSERT_TRUE(session->hasCaptureInDoubt());
    runTask(session->getOrderReceipt(QStringLiteral("r1")));
    EXPECT_FALSE(session->hasCaptureInDoubt());
    EXPECT_FALSE(session->pendingCapture());
}

TEST(PaymentSession, PublishesAfterTheStepAndNothingAfterDispose)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    auto session = paySessionOf(fakes);
    QList<PaymentData> seen;
    // The lambda is connected without a receiver object and so runs directly when the signal is
    // emitted. The delay checked below therefore comes from the session, not from the connection.
    QObject::connect(session.get(), &PaymentSessionRepository::published,
                     [&seen](const PaymentData& d) { seen.append(d); });
    session->setSettlementInProgress(true);
    // Queued: nobody hears it before the step has ended.
    EXPECT_TRUE(seen.isEmpty());
    test::pumpEvents(20);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().isSettlementInProgress);

    // Published before dispose, delivered after: dropped too.
    session->setSettlementInProgress(false);
    session->dispose();
    // A read after dispose still runs and still updates the snapshot; only the publishing has
    // stopped. That is why the order is present below while seen stays at one entry.
    runTask(session->getOrder());
    test::pumpEvents(20);
    EXPECT_EQ(seen.size(), 1);
    // The snapshot is still read.
    EXPECT_TRUE(session->paymentData().order);
    EXPECT_FALSE(session->paymentData().isSettlementInProgress);
}

// The load's own snapshots are still queued when a state holder subscribes at its end: they are
// older than what it holds (the first has no order yet) and must not take its state back.
TEST(PaymentSession, AStateHolderHearsOnlyTheSnapshotsPublishedAfterItSubscribed)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    fakes.order.note = QStringLiteral("Hentes i dag");
    auto session = paySessionOf(fakes);
    // The test never calls loadData itself: the cubit starts the load, and the wait below ends
    // when its initState is complete.
    auto cubit = OrderPaymentCubit::create(session, {});
    QList<OrderPaymentState> seen;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { seen.append(cubit->state()); });
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().initState.isComplete(); }));
    // Gives snapshots still in the queue time to arrive, so one from before the order was read
    // would end up in seen and fail the loop.
    test::pumpEvents(20);
    ASSERT_TRUE(cubit->state().paymentData && cubit->state().paymentData->order);
    for (const OrderPaymentState& s : seen) {
        ASSERT_TRUE(s.paymentData && s.paymentData->order) << "a snapshot from before the order was read";
        EXPECT_EQ(s.paymentData->order->note, QStringLiteral("Hentes i dag"));
    }

    // A read made afterwards reaches it.
    fakes.order.note = QStringLiteral("Hentes i morgen");
    runTask(session->getOrder());
    // The task can end before the cubit has heard of the new order, since publishing is queued, so
    // the test waits for the note instead of checking it at once.
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().paymentData->order->note == fakes.order.note; }));
    cubit->close();
}

TEST(PaymentSession, ChosenLinesMakeOneReceiptEvenWhenTheAnswerWasLost)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    fakes.order.items = {payLine(QStringLiteral("l1")), payLine(QStringLiteral("l2")), payLine(QStringLiteral("l3"))};
    PaymentDialogOptions options;
    // Two of the order's three lines are chosen, so the payment covers a part of the order and
    // needs a receipt of its own.
    options.orderItems = QList<OrderItem>{payLine(QStringLiteral("l1")), payLine(QStringLiteral("l2"))};
    // The backend stores the receipt but the call fails, so the first load throws although one
    // receipt now exists.
    fakes.createLosesAnswer = true;

    auto session = paySessionOf(fakes, options);
    EXPECT_ANY_THROW(runTask(session->loadData()));
    ASSERT_EQ(fakes.receipts.size(), 1);

    // The retry finds the lines on the receipt and reads it.
    runTask(session->loadData());
    EXPECT_EQ(fakes.receipts.size(), 1);
    // Counted over both loads: the first made the receipt and the second must find it. A second
    // create would put l1 and l2 on two receipts.
    EXPECT_EQ(fakes.calls.count(QStringLiteral("createReceipt")), 1);
    ASSERT_TRUE(session->orderReceipt());
    EXPECT_EQ(session->orderReceipt()->orderReceiptUid, QStringLiteral("receipt-1"));
    EXPECT_EQ(session->orderReceipt()->storeUid, QStringLiteral("device-store"));

    // Opened again with that receipt in the options: none is made.
    PaymentDialogOptions again = options;
    // The same two lines are still chosen, so it is the receipt in the options that keeps this
    // session from making another.
    again.orderReceipt = fakes.receipts.value(QStringLiteral("receipt-1"));
    auto second = paySessionOf(fakes, again);
    runTask(second->loadData());
    EXPECT_EQ(fakes.calls.count(QStringLiteral("createReceipt")), 1);
}

TEST(PaymentSession, SettlementInProgressAndRemovingAPayment)
{
    PaySessionFakes fakes;
    fakes.order = payOrder(payTotals(10000));
    fakes.order.settlements = {
        paySettlement(QStringLiteral("old"), SettlementCodeENUM::netsCard, 100, SettlementStateENUM::inProgress),
        paySettlement(QStringLiteral("new"), SettlementCodeENUM::netsCard, 200, SettlementStateENUM::inProgress),
        paySettlement(QStringLiteral("done"), SettlementCodeENUM::cash, 300)};
    auto session = paySessionOf(fakes);
    runTask(session->loadData());
    ASSERT_TRUE(session->settlementInProgress());
    // Two settlements are in progress, and the one later in the list is given, not the first. The
    // cash payment after them is passed over.
    EXPECT_EQ(session->settlementInProgress()->settlementUid, QStringLiteral("new"));

    fakes.calls.clear();
    runTask(session->deleteOrderSettlement(fakes.order.settlements[2]));
    // No receipt has been read yet, so the payment is removed from the order and only the order is
    // read again.
    EXPECT_EQ(fakes.calls, (QStringList{"deleteOrderSettlement", "getOrder"}));

    fakes.receipts.insert(QStringLiteral("r1"), payReceipt(QStringLiteral("r1"), payTotals(100)));
    // Reading a receipt makes it the session's current one, which sends the next removal another
    // way.
    runTask(session->getOrderReceipt(QStringLiteral("r1")));
    fakes.calls.clear();
    runTask(session->deleteOrderSettlement(fakes.order.settlements[2]));
    // The same settlement now goes through the receipt's own delete call, and both the order and
    // the receipt are read again so that neither keeps the old totals.
    EXPECT_EQ(fakes.calls, (QStringList{"deleteSettlementOnReceipt", "getOrder", "getReceipt"}));
}

} // namespace
} // namespace tallyra
