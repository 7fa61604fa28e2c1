/*
 * Exercises the money rules of PaymentData and the pre-payment helpers with plain values, without
 * a window or backend. A test wraps an order from the paytest builders with payDataOf, sets
 * options, a receipt or settlements, and asks for a derived amount, limit or state. Three
 * parameterised suites hold the rules that read best as tables; the single tests change one
 * PaymentData step by step, so their statements depend on those above them. Amounts are whole
 * hundredths, so 30000 means 300,00.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "features/orders/sections/order_totals.h"
#include "features/payment/payment_data.h"
#include "support/qstring_printer.h"
#include "tallyra_client/features/payment/payment_test_models.h"

namespace tallyra {
namespace {

using namespace paytest;

// Sets just the type and the order; the receipt, tasks, loyalty balance and fixed amount keep
// their defaults until a test fills them in.
PaymentData payDataOf(Order order, PaymentTypeENUM type = PaymentTypeENUM::openOrder)
{
    PaymentData d;
    d.options.type = type;
    d.order = std::move(order);
    return d;
}

// One row of the remaining amount table. The name becomes the end of the gtest name, so it must be
// unique in the suite and made of letters, digits or underscores.
struct PayRemainingCase {
    const char* name;
    PaymentTypeENUM type;
    OrderSettlementTotals totals;
    OrderPaymentMethod method;
    std::optional<qint64> fixedAmount;
    qint64 expected;
};

// Zero for othersMinimum means none: the method keeps what payMethod gave it instead of getting an
// entry of zero.
OrderPaymentMethod payMethodWith(PaymentMethodCodeENUM code, bool rounding, qint64 ownMinimum, qint64 othersMinimum)
{
    OrderPaymentMethod m = payMethod(code);
    m.useRounding = rounding;
    m.minimumPaymentAmount = ownMinimum;
    if (othersMinimum)
        m.minimumPaymentAmountOnOthers = payMinimums(othersMinimum);
    return m;
}

class PayRemainingTest : public ::testing::TestWithParam<PayRemainingCase> {};

TEST_P(PayRemainingTest, RemainingForTheMethod)
{
    const PayRemainingCase& c = GetParam();
    PaymentData d = payDataOf(payOrder(c.totals), c.type);
    d.options.amount = c.fixedAmount;
    EXPECT_EQ(d.getTotalRemainingAmount(c.method), c.expected);
}

constexpr auto kCash = PaymentMethodCodeENUM::cash;
constexpr auto kPre = PaymentMethodCodeENUM::prePayment;

// With rounding the 100049 order asks for 100000, without it for the exact sum. A minimum kept for
// other methods is taken off, 100000 - 20000 = 80000, while the method's own minimum of 15000 is
// asked for even when nothing is left. An unused pre-payment of 30000 lowers a new pre-payment to
// 70000, but is itself the ceiling when paying with the pre-payment method. A refund turns its
// fixed 30000 into -30000.
INSTANTIATE_TEST_SUITE_P(
    PaymentDataRules, PayRemainingTest,
    ::testing::Values(PayRemainingCase{"rounding", PaymentTypeENUM::openOrder, payTotals(100049, 0, 100000),
                                       payMethodWith(kCash, true, 0, 0), std::nullopt, 100000},
                      PayRemainingCase{"noRounding", PaymentTypeENUM::openOrder, payTotals(100049, 0, 100000),
                                       payMethodWith(kCash, false, 0, 0), std::nullopt, 100049},
                      PayRemainingCase{"othersMinimum", PaymentTypeENUM::openOrder, payTotals(100000),
                                       payMethodWith(kCash, false, 0, 20000), std::nullopt, 80000},
                      PayRemainingCase{"ownMinimumWhenNothingLeft", PaymentTypeENUM::openOrder, payTotals(0),
                                       payMethodWith(kCash, false, 15000, 0), std::nullopt, 15000},
                      PayRemainingCase{"prePaymentTakesOffUnused", PaymentTypeENUM::prePayment,
                                       payTotals(100000, 30000), payMethodWith(kCash, false, 0, 0), std::nullopt,
                                       70000},
                      PayRemainingCase{"prePaymentMethodLimitedToUnused", PaymentTypeENUM::openOrder,
                                       payTotals(100000, 30000), payMethodWith(kPre, false, 0, 0), std::nullopt, 30000},
                      PayRemainingCase{"prePaymentRefund", PaymentTypeENUM::prePaymentRefund, payTotals(100000),
                                       payMethodWith(kCash, false, 0, 0), 30000, -30000}),
    [](const auto& info) { return std::string(info.param.name); });

// An invoice payment is measured against the settlement in the options: 50000 less the 20000
// already paid leaves 30000, although the order's total is 100000.
TEST(PaymentDataRules, RemainingOfAnInvoiceIsItsBalance)
{
    PaymentData d = payDataOf(payOrder(payTotals(100000)), PaymentTypeENUM::invoicePayment);
    Settlement invoice = paySettlement(QStringLiteral("inv"), SettlementCodeENUM::invoice, 50000);
    invoice.paymentAmount = 20000;
    d.options.invoiceSettlement = invoice;
    EXPECT_EQ(d.getTotalRemainingAmount(payMethod(kCash)), 30000);
    // Its settle state follows the order's copy of the settlement, not the order.
    d.order->settlements = {invoice};
    EXPECT_EQ(d.settleState(), OrderSettleStateENUM::notStarted);
    // Changing the local invoice does not reach the copies already stored, so it is put on the
    // order again. The options still hold the version with 20000 paid, so complete can only come
    // from the order's list.
    invoice.paymentAmount = 50000;
    d.order->settlements = {invoice};
    EXPECT_EQ(d.settleState(), OrderSettleStateENUM::complete);
    d.order->settlements = {};
    EXPECT_EQ(d.settleState(), OrderSettleStateENUM::notStarted);
    // Never offered more than is left.
    EXPECT_TRUE(d.hasMaxAmountToSettle(payMethod(kCash, true)));
}

// A receipt, once set, replaces the order as the source of total and state: 100000 in progress
// becomes 30000 not started, and closing is no longer blocked.
TEST(PaymentDataRules, GrandTotalAndSettleStateFollowTheReceipt)
{
    PaymentData d = payDataOf(payOrder(payTotals(100000), OrderSettleStateENUM::inProgress));
    EXPECT_EQ(d.grandTotal(), 100000);
    EXPECT_EQ(d.settleState(), OrderSettleStateENUM::inProgress);
    EXPECT_TRUE(d.blocksClosing());
    d.orderReceipt = payReceipt(QStringLiteral("r1"), payTotals(30000), ReceiptStateENUM::notStarted);
    EXPECT_EQ(d.grandTotal(), 30000);
    EXPECT_EQ(d.settleState(), OrderSettleStateENUM::notStarted);
    EXPECT_FALSE(d.blocksClosing());
    d.hasCaptureInDoubt = true;
    EXPECT_TRUE(d.blocksClosing());
    // A refund takes its total from the options instead of the receipt. Both are 30000 here, so
    // the sign is what tells them apart.
    d.options.type = PaymentTypeENUM::prePaymentRefund;
    d.options.amount = 30000;
    EXPECT_EQ(d.grandTotal(), -30000);
    EXPECT_EQ(PaymentData{}.settleState(), OrderSettleStateENUM::notStarted);
}

struct PayInitialCase {
    const char* name;
    qint64 remaining;
    qint64 balance;
    TenantPaymentMethodAmountInputENUM input;
    PaymentMethodCodeENUM code;
    // Upper limit handed in by the caller, such as what is left on a gift card; nullopt means no
    // limit.
    std::optional<qint64> maxAmount;
    qint64 expected;
};

class PayInitialAmountTest : public ::testing::TestWithParam<PayInitialCase> {};

TEST_P(PayInitialAmountTest, StartsAt)
{
    const PayInitialCase& c = GetParam();
    PaymentData d = payDataOf(payOrder(payTotals(c.remaining)));
    d.loyaltyPointsBalanceOnOrder = c.balance;
    OrderPaymentMethod m = payMethod(c.code);
    m.amountInput = c.input;
    EXPECT_EQ(d.initialAmountToSettleValue(m, c.maxAmount), c.expected);
}

constexpr auto kAutofill = TenantPaymentMethodAmountInputENUM::autofillRemaining;

// Without autofill the amount starts at 0 even with 50000 remaining. With it the start is the
// remaining amount, cut to 20000 by the gift card's limit and to the 4000 balance when points meet
// 10000 remaining. Points start at 0 when nothing remains, but at the full 4000 when the remaining
// amount is -5000, so a plain minimum of the two would be wrong.
INSTANTIATE_TEST_SUITE_P(PaymentDataRules, PayInitialAmountTest,
                         ::testing::Values(PayInitialCase{"noInput", 50000, 0, TenantPaymentMethodAmountInputENUM::none,
                                                          kCash, std::nullopt, 0},
                                           PayInitialCase{"remaining", 50000, 0, kAutofill, kCash, std::nullopt, 50000},
                                           PayInitialCase{"giftcardBalance", 50000, 0, kAutofill,
                                                          PaymentMethodCodeENUM::tallyragiftcard, 20000, 20000},
                                           PayInitialCase{"loyaltyBelowRemaining", 10000, 4000, kAutofill,
                                                          PaymentMethodCodeENUM::loyaltyPoints, std::nullopt, 4000},
                                           PayInitialCase{"loyaltyNothingLeft", 0, 4000, kAutofill,
                                                          PaymentMethodCodeENUM::loyaltyPoints, std::nullopt, 0},
                                           PayInitialCase{"loyaltyRefund", -5000, 4000, kAutofill,
                                                          PaymentMethodCodeENUM::loyaltyPoints, std::nullopt, 4000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaymentDataRules, LimitsZeroAmountsAndAgreements)
{
    PaymentData d = payDataOf(payOrder(payTotals(0)));
    EXPECT_TRUE(d.allowZeroAmount(payMethod(kCash)));
    EXPECT_FALSE(d.allowZeroAmount(payMethod(PaymentMethodCodeENUM::netsCard)));
    // The flag given to payMethod lifts the limit for cash on an open order, but the pre-payment
    // method stays limited with the same flag.
    EXPECT_FALSE(d.hasMaxAmountToSettle(payMethod(kCash, true)));
    EXPECT_TRUE(d.hasMaxAmountToSettle(payMethod(PaymentMethodCodeENUM::netsCard, false)));
    EXPECT_TRUE(d.hasMaxAmountToSettle(payMethod(kPre, true)));

    OrderPaymentMethod withAgreement = payMethod(PaymentMethodCodeENUM::invoice);
    withAgreement.agreements.append(OrderPaymentMethodAgreement{});
    EXPECT_TRUE(d.canChooseAgreement(withAgreement));
    d.options.type = PaymentTypeENUM::prePayment;
    EXPECT_FALSE(d.canChooseAgreement(withAgreement));
    EXPECT_TRUE(d.hasMaxAmountToSettle(payMethod(kCash, true)));

    // An unlinked payment turns both rules round: cash may no longer be zero, and the card that
    // was limited above has no maximum.
    d.options.type = PaymentTypeENUM::unlinkedPayment;
    EXPECT_FALSE(d.allowZeroAmount(payMethod(kCash)));
    EXPECT_FALSE(d.hasMaxAmountToSettle(payMethod(PaymentMethodCodeENUM::netsCard, false)));
}

// Sums the settlements with the method's own code: 2000 on gift card is short of 5000, and 9000 in
// cash does not help. The in-progress 3000 brings the sum to exactly 5000, which is enough.
TEST(PaymentDataRules, MinimumMetCountsSettlementsOfTheMethodInAnyState)
{
    PaymentData d = payDataOf(payOrder(payTotals(0)));
    OrderPaymentMethod gift = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    gift.minimumPaymentAmount = 5000;
    d.order->settlements = {paySettlement(QStringLiteral("a"), SettlementCodeENUM::tallyragiftcard, 2000),
                            paySettlement(QStringLiteral("b"), SettlementCodeENUM::cash, 9000)};
    EXPECT_FALSE(d.minimumPaymentAmountIsSettled(gift));
    d.order->settlements.append(
        paySettlement(QStringLiteral("c"), SettlementCodeENUM::tallyragiftcard, 3000, SettlementStateENUM::inProgress));
    EXPECT_TRUE(d.minimumPaymentAmountIsSettled(gift));
}

struct PayUsageCase {
    const char* name;
    PrePaymentUsage usage;
    qint64 restToRefund;
    bool canChooseFreely;
    bool mustUseWholeOrder;
    bool mustUseChosenLines;
};

class PayPrePaymentUsageTest : public ::testing::TestWithParam<PayUsageCase> {};

TEST_P(PayPrePaymentUsageTest, Usage)
{
    const PayUsageCase& c = GetParam();
    EXPECT_EQ(c.usage.restToRefund(), c.restToRefund);
    EXPECT_EQ(c.usage.canChooseFreely(), c.canChooseFreely);
    // The flag tells whether chosen lines are paid instead of the whole order. Without chosen
    // lines all rows use the pre-payment first; with them the answer is the opposite of
    // canChooseFreely.
    EXPECT_EQ(mustUsePrePaymentFirst(false, c.usage), c.mustUseWholeOrder);
    EXPECT_EQ(mustUsePrePaymentFirst(true, c.usage), c.mustUseChosenLines);
}

// The three numbers read as unused pre-payment, amount to pay now and amount left on the whole
// order. Paying the whole order leaves 50000 - 30000 = 20000 to refund. With chosen lines that
// 20000 may wait if the other lines can take it: 100000 - 30000 = 70000 can, 40000 - 30000 = 10000
// cannot.
INSTANTIATE_TEST_SUITE_P(
    PaymentDataRules, PayPrePaymentUsageTest,
    ::testing::Values(PayUsageCase{"wholeOrderLeavesRest", {50000, 30000, 30000}, 20000, false, true, true},
                      PayUsageCase{"chosenLines", {50000, 30000, 100000}, 0, true, true, false},
                      PayUsageCase{"chosenLinesRestTooSmall", {50000, 30000, 40000}, 0, false, true, true},
                      PayUsageCase{"unusedBelowRemaining", {20000, 30000, 30000}, 0, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts are taken from the end of the list: 25000 takes all 20000 of second, then 5000 of first.
// An amount of 15000 fits in second alone, and zero gives no parts.
TEST(PaymentDataRules, RestRefundSplitsLatestSettlementFirst)
{
    const QList<PrePaymentRefundSource> sources = {{10000, QStringLiteral("first")}, {20000, QStringLiteral("second")}};
    const QList<PrePaymentRefundPart> parts = splitPrePaymentRestRefund(sources, 25000);
    const QList<PrePaymentRefundPart> expected = {{QStringLiteral("second"), 20000}, {QStringLiteral("first"), 5000}};
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(totalAmount(parts), 25000);
    EXPECT_EQ(splitPrePaymentRestRefund(sources, 15000).size(), 1);
    EXPECT_TRUE(splitPrePaymentRestRefund(sources, 0).isEmpty());
    // An empty settlement gives no part.
    EXPECT_EQ(splitPrePaymentRestRefund({{10000, QStringLiteral("a")}, {0, QStringLiteral("b")}}, 5000),
              (QList<PrePaymentRefundPart>{{QStringLiteral("a"), 5000}}));
}

// Creation time is given as seconds in UTC, so the order of two reservations does not depend on
// the machine's time zone.
Settlement payReservation(const QString& uid, qint64 authorized, qint64 createdSecs)
{
    Settlement s = paySettlement(uid, SettlementCodeENUM::paymentGateway, authorized);
    s.status = SettlementStatusENUM::authorized;
    s.authorizedAmount = authorized;
    s.createdAt = api::DateTime::fromQDateTime(QDateTime::fromSecsSinceEpoch(createdSecs, Qt::UTC));
    return s;
}

TEST(PaymentDataRules, ReservationsUsableUnlessRefusedOrTheReceiptIsBusy)
{
    PaymentData d = payDataOf(payOrder(payTotals(50000)));
    // Stored with the later one first, so that getting early back first shows the sorting by
    // creation time.
    d.order->settlements = {payReservation(QStringLiteral("late"), 20000, 200),
                            payReservation(QStringLiteral("early"), 10000, 100)};
    ASSERT_EQ(d.usableReservations().size(), 2);
    EXPECT_EQ(d.usableReservations().first().settlementUid, QStringLiteral("early"));
    ASSERT_TRUE(d.authorizedPaymentUsage());
    EXPECT_EQ(d.authorizedPaymentUsage()->reservationsLeft, 30000);

    d.refusedAuthorizedSettlementUids = {QStringLiteral("late")};
    EXPECT_EQ(d.authorizedPaymentUsage()->reservationsLeft, 10000);

    // Chosen lines without a receipt cannot take reservations.
    PaymentData chosen = d;
    chosen.options.orderItems = QList<OrderItem>{payLine(QStringLiteral("l1"))};
    EXPECT_FALSE(chosen.authorizedPaymentUsage());

    d.orderReceipt = payReceipt(QStringLiteral("r"), payTotals(50000));
    EXPECT_TRUE(d.authorizedPaymentUsage());
    // A receipt alone does not stop reservations; a settlement in progress on it does, even one of
    // 100.
    d.orderReceipt->settlements = {
        paySettlement(QStringLiteral("card"), SettlementCodeENUM::netsCard, 100, SettlementStateENUM::inProgress)};
    EXPECT_FALSE(d.authorizedPaymentUsage());
}

TEST(PaymentDataRules, OpenLinesTasksAndItems)
{
    Order order = payOrder(payTotals(1000));
    // Linked as part of a package below, this line is left out of the open lines, as is the one
    // made with receipt r0. All three still count as items of the order.
    OrderItem component = payLine(QStringLiteral("part"));
    OrderLinkType link;
    link.type = OrderLinkTypeResponseENUM::package;
    component.orderLinks.append(link);
    order.items = {payLine(QStringLiteral("open")), payLine(QStringLiteral("paid"), {}, QStringLiteral("r0")),
                   component};
    PaymentData d = payDataOf(order);
    EXPECT_EQ(d.openOrderItemUids(), QList<QString>{QStringLiteral("open")});
    EXPECT_EQ(d.orderItems().size(), 3);
    d.orderReceipt = payReceipt(QStringLiteral("r1"), payTotals(100));
    d.orderReceipt->items = {payLine(QStringLiteral("open"))};
    EXPECT_EQ(d.orderItems().size(), 1);

    EXPECT_TRUE(d.allTasksComplete());
    BasicOrderReceiptTask done;
    done.status = OrderReceiptTaskStatusENUM::complete;
    BasicOrderReceiptTask failed;
    failed.status = OrderReceiptTaskStatusENUM::failed;
    // A failed task counts as unfinished, so it alone keeps allTasksComplete false.
    d.orderReceiptTasks = {done, failed};
    EXPECT_FALSE(d.allTasksComplete());
    EXPECT_EQ(d.unfinishedTasks(), QList<BasicOrderReceiptTask>{failed});

    EXPECT_FALSE(d.lastReceiptUidOnOrder());
    Settlement a = paySettlement(QStringLiteral("a"), SettlementCodeENUM::cash, 10);
    a.orderReceiptUid = QStringLiteral("ra");
    Settlement b = paySettlement(QStringLiteral("b"), SettlementCodeENUM::cash, 10);
    // The last settlement has no receipt uid, so the answer has to come from the one before it.
    d.order->settlements = {a, b};
    EXPECT_EQ(d.lastReceiptUidOnOrder(), QStringLiteral("ra"));
}

// Equality and hasChosenItems must agree that a list which is set but empty means the same as no
// list.
TEST(PaymentDataRules, OptionsTreatAnEmptyLineListAsNone)
{
    PaymentDialogOptions a;
    PaymentDialogOptions b;
    b.orderItems = QList<OrderItem>{};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(b.hasChosenItems());
    b.orderItems = QList<OrderItem>{payLine(QStringLiteral("x"))};
    EXPECT_NE(a, b);
    EXPECT_TRUE(b.hasChosenItems());
}

} // namespace
} // namespace tallyra
