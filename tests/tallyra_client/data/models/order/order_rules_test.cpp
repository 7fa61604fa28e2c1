// The rules of an order over its settlements, receipts, lines, discounts, consents and customer,
// on the whole order of the fixture and on small orders that show one rule each.

#include <gtest/gtest.h>

#include "data/models/giftcard/giftcard_meta_data.h"
#include "data/models/order_delivery/order_item_with_linked_order_items.h"
#include "data/models/order_delivery/service_product.h"
#include "order_model_fixtures.h"

using namespace tallyra;
using api::DateTime;

namespace tallyra {
// Reaches the order's notification number, which only the notification sending reads.
struct OrderNotificationAccess {
    // Passes the optional on unchanged, so a test can tell an order with no number (nullopt) from
    // one whose number is a blank text.
    static std::optional<QString> mobile(const Order& o) { return o.getNotificationMobile(); }
};
} // namespace tallyra

namespace {

// Reduces the lines to their uids in list order and keeps duplicates, so one comparison with a
// literal list checks which lines came back, how many and in what order. A failure then prints
// uids instead of whole lines.
QList<QString> orderRuleUids(const QList<OrderItem>& lines)
{
    QList<QString> uids;
    for (const OrderItem& l : lines)
        uids.append(l.orderItemUid);
    return uids;
}

// The same reduction for settlements, as an overload, so the checks read alike for both kinds of
// list.
QList<QString> orderRuleUids(const QList<Settlement>& settlements)
{
    QList<QString> uids;
    for (const Settlement& s : settlements)
        uids.append(s.settlementUid);
    return uids;
}

// Builds a settlement that counts as completed unless the test passes another state. Receipt,
// times, payment amount and parameters keep their defaults, so a test that depends on one of them
// has to set it itself.
Settlement orderRuleSettlement(const char* uid, SettlementCodeENUM code, qint64 amount,
                               SettlementStateENUM state = SettlementStateENUM::complete)
{
    Settlement s;
    s.settlementUid = QString::fromUtf8(uid);
    s.settlementCode = code;
    s.amount = amount;
    s.state = state;
    // The status is separate from the state: a settlement can be complete and still be cancelled.
    // The invoice test overwrites this value to show that.
    s.status = SettlementStatusENUM::captured;
    return s;
}

// Builds a completed pre-payment on one fixed day, so hour and minute alone decide the order in
// time. The sign of the amount matters: a negative amount is pre-paid money, a positive one uses
// or offsets it.
Settlement prePaymentAt(const char* uid, qint64 amount, int hour, int minute)
{
    Settlement s = orderRuleSettlement(uid, SettlementCodeENUM::prePayment, amount);
    s.createdAt = DateTime::utc(2024, 3, 5, hour, minute);
    return s;
}

// Builds a stock line for one piece; quantities are in hundredths, so 100 is 1 and 150 is 1.50.
// The uid doubles as the name, which lets the expected texts be read straight from the uids. An
// empty receipt uid means the line is on no receipt.
OrderItem orderRuleLine(const char* uid, const char* receipt = "")
{
    OrderItem l;
    l.orderItemUid = QString::fromUtf8(uid);
    l.orderReceiptUid = QString::fromUtf8(receipt);
    l.name = QString::fromUtf8(uid);
    l.productType = ProductTypeENUM::stock;
    l.quantityOrdered = 100;
    return l;
}

// Only the key and the value vary between the tests; the rules for cards look parameters up by
// key, and the key has to match a name such as REFERENCE or CVC.
SettlementParameterResponse orderRuleParameter(const char* key, const char* value)
{
    return {QString::fromUtf8(key), QString::fromUtf8(value), QString(), TenantPaymentMethodParameterTypeENUM::text};
}

} // namespace

TEST(OrderRules, TheWholeOrder)
{
    ScopedVirtualClock clock;
    // The first argument is the parking lifespan in days, the second the uid of the central
    // warehouse that the check through DeviceManager reads back. Clock and context must be named
    // locals: a temporary would end with its own statement, before the checks run.
    const test::OrderDeviceContext device(14, QStringLiteral("wh-central"));
    const Order o = test::wholeOrderFromFixture();

    EXPECT_EQ(o.uniqueReceiptUids(), (QList<QString>{"receipt-1", "receipt-2"}));
    EXPECT_TRUE(o.hasMultipleReceipts());
    EXPECT_TRUE(o.itemsHasReceipts());
    EXPECT_TRUE(o.hasCompletedSettlements());
    EXPECT_FALSE(o.hasSettlementsInProgress());

    // Turns the optional settlement into a text, with "(none)" for nothing found, so a line
    // without a settlement can be compared like the others. The argument is an index into the
    // fixture's lines, so reordering them there changes what these checks look at.
    const auto lastOn = [&](int line) {
        const auto s = o.getLastOrderItemReceiptSettlement(o.items[line]);
        return s ? s->settlementUid : QStringLiteral("(none)");
    };
    EXPECT_EQ(lastOn(0), "set-card");
    EXPECT_EQ(lastOn(3), "set-invoice") << "the later rounding does not count";
    EXPECT_EQ(lastOn(2), "(none)") << "a line on no receipt";

    EXPECT_EQ(o.prePaymentSettlement()->settlementUid, "set-prepayment");
    // No later payment offsets this pre-payment and the order is not settled, so the total and the
    // unused amount are the same. The remainder is reduced by the unused part: 37810 - 20000 =
    // 17810.
    EXPECT_EQ(o.totalPrePaidAmount(), 20000);
    EXPECT_EQ(o.unusedPrePaymentAmount(), 20000);
    EXPECT_EQ(o.remainingAfterPrePayment(), 17810);
    EXPECT_EQ(orderRuleUids(o.completedPrePaymentSettlements()), (QList<QString>{"set-prepayment"}));
    EXPECT_EQ(o.invoiceSettlement()->settlementUid, "set-invoice");
    EXPECT_EQ(o.unpaidInvoiceSettlement()->settlementUid, "set-invoice");
    EXPECT_EQ(o.outstandingInvoiceAmount(), 17500);
    EXPECT_TRUE(o.hasSettlementsWithGiftcard());
    EXPECT_TRUE(o.hasSettlementsWithStoreCredit());
    // Gift cards come first, then store credit. The third value comes from the card's CVC
    // parameter and stays empty for store credit.
    EXPECT_EQ(o.settlementGiftcardAndStoreCreditCardsMetaData(),
              (QList<GiftcardMetaData>{
                  {"6280001234", ExtendedGiftcardExtensionCodeENUM::tallyragiftcard, QStringLiteral("731")},
                  {"SC-55", ExtendedGiftcardExtensionCodeENUM::storeCredit, std::nullopt}}))
        << "the store credit's number and reference are one card";
    EXPECT_TRUE(o.hasDeliveredTallyraGiftcard());

    EXPECT_TRUE(o.hasReturns());
    // The two names are close but the answers differ: the first list holds the rope and the return
    // as well, the second leaves both out. Swapping one call for the other would change which
    // lines are handled.
    EXPECT_EQ(orderRuleUids(o.deliverableItems()), (QList<QString>{"line-helmet", "line-rope", "line-helmet-return"}));
    EXPECT_EQ(orderRuleUids(o.deliverableOrderItems()), (QList<QString>{"line-helmet"}));
    EXPECT_TRUE(o.hasDeliveries());
    EXPECT_FALSE(o.hasNoUndeliveredItems());
    EXPECT_EQ(orderRuleUids(o.deliverableItemsNotDelivered()),
              (QList<QString>{"line-helmet", "line-rope", "line-helmet-return"}));
    EXPECT_TRUE(o.hasItemsReadyToBeDeliveredOut());
    // The label list also takes line-insurance, which is not among the deliverable lines above.
    EXPECT_EQ(orderRuleUids(o.pickupLabelItems()),
              (QList<QString>{"line-helmet", "line-insurance", "line-rope", "line-helmet-return"}));
    EXPECT_EQ(o.waitingItemsCount(), 1);
    EXPECT_TRUE(o.billsServiceOrderItems());
    EXPECT_TRUE(o.hasOrderItemsFromCentralWarehouse(DeviceManager::instance().centralWarehouseUid()));

    // The first argument limits the result to goods that have arrived, the second names line uids
    // to leave out. Names are joined with commas; the other form puts one line on each row with
    // its quantity, without decimals for whole numbers (2) and with two otherwise (1.50).
    EXPECT_EQ(o.productNamesToCollect(false, {}), "Helmet Aero, Climbing rope (m)");
    EXPECT_EQ(o.productLinesToCollect(false, {}), "- 2 x Helmet Aero\n- 1.50 x Climbing rope (m)");
    EXPECT_EQ(o.productNamesToCollect(true, {}), "Helmet Aero") << "the rope has not arrived";
    EXPECT_EQ(orderRuleUids(o.itemsToCollect(false, {QStringLiteral("line-helmet")})), (QList<QString>{"line-rope"}));
    EXPECT_EQ(o.quantityCreditedFrom(QStringLiteral("line-helmet")), 100);
    EXPECT_EQ(o.quantityCreditedFrom(QStringLiteral("line-rope")), 0);

    const QList<OrderItemWithLinkedOrderItems> linked = o.orderItemsWithLinkedOrderItems();
    // An ASSERT and not an EXPECT, because the checks below index up to 3: with a shorter list the
    // test has to stop here instead of reading past the end.
    ASSERT_EQ(linked.size(), 4);
    EXPECT_EQ(linked[0].orderItem.orderItemUid, "line-helmet");
    EXPECT_EQ(orderRuleUids(linked[0].linkedOrderItems), (QList<QString>{"line-insurance"}))
        << "the service line of another order is not in this one";
    EXPECT_EQ(orderRuleUids(linked[1].linkedOrderItems), (QList<QString>{"line-helmet"}));
    EXPECT_EQ(linked[2].orderItem.orderItemUid, "line-rope");
    EXPECT_EQ(linked[3].orderItem.orderItemUid, "line-helmet-return");
    // A link whose target line is not in this order cannot appear among the linked lines above, so
    // it is reported here, by the uid of the line it points to.
    const QList<OrderLinkType> elsewhere = o.addonLinksToOtherOrders();
    ASSERT_EQ(elsewhere.size(), 1);
    EXPECT_EQ(elsewhere[0].orderItemUid, "line-old-service");

    // The return line finds the same discount as the helmet it returns.
    EXPECT_EQ(o.getOrderItemDiscount(QStringLiteral("line-helmet-return"))->orderDiscountUid, "disc-1");
    EXPECT_EQ(o.getOrderItemCampaignDiscount(QStringLiteral("line-helmet"))->orderDiscountUid, "disc-1");
    // The helmet does have a discount, disc-1, but it is a campaign. The lookup for price
    // reductions must not fall back to a discount of another kind.
    EXPECT_EQ(o.getOrderItemPriceReductionDiscount(QStringLiteral("line-helmet")), std::nullopt);
    EXPECT_EQ(o.getOrderItemPriceReductionDiscount(QStringLiteral("line-workshop"))->orderDiscountUid, "disc-2");
    EXPECT_EQ(o.getOrderItemDiscount(QStringLiteral("line-rope")), std::nullopt);

    EXPECT_FALSE(o.hasMissingCustomerConsentForRecurringPayment());
    EXPECT_EQ(o.numberCustomerConsentForRecurringPayment(), 1);

    EXPECT_TRUE(o.hasCustomer());
    EXPECT_FALSE(o.hasCustomerContact());
    EXPECT_FALSE(o.hasGuestCustomer()) << "a registered customer with an address";
    EXPECT_TRUE(o.hasCustomerAny());
    EXPECT_EQ(OrderNotificationAccess::mobile(o), QStringLiteral("+4791234567")) << "the invoice address's";

    EXPECT_EQ(o.createdAt(), DateTime::utc(2024, 3, 4, 16, 0)) << "an order with an order date";
    EXPECT_FALSE(o.isSettled());
    EXPECT_TRUE(o.hasValidDeliveryState());
    EXPECT_FALSE(o.isSoldNotDelivered());
    EXPECT_TRUE(o.isOfferAllowed());
    EXPECT_TRUE(o.isDeleteAllowed());
    EXPECT_FALSE(o.hasLoyaltyPointsProgram());
    EXPECT_TRUE(o.hasDeviations());
    // The lifespan of 14 days would allow parking, so it is the receipts on the lines that forbid
    // it here. The parking test below takes the conditions one at a time.
    EXPECT_FALSE(o.orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo())) << "lines on receipts";
}

// Receipt uids are collected from the lines first and from the settlements after them, in order of
// first appearance, with empty uids skipped and repeats dropped.
TEST(OrderRules, ReceiptUidsOfLinesThenSettlements)
{
    Order o;
    o.items = {orderRuleLine("a", "R1"), orderRuleLine("b"), orderRuleLine("c", "R1")};
    Settlement onR2 = orderRuleSettlement("s-1", SettlementCodeENUM::cash, 100);
    onR2.orderReceiptUid = QStringLiteral("R2");
    Settlement onR1 = orderRuleSettlement("s-2", SettlementCodeENUM::cash, 100);
    onR1.orderReceiptUid = QStringLiteral("R1");
    Settlement onR3 = orderRuleSettlement("s-3", SettlementCodeENUM::cash, 100);
    onR3.orderReceiptUid = QStringLiteral("R3");
    // The lines give R1 once, since b has no receipt and c repeats it. The settlements then give
    // R2, a repeated R1, nothing for s-4, a repeated R2, and R3. Reading the settlements first
    // would give R2, R1, R3 instead.
    o.settlements = {onR2, onR1, orderRuleSettlement("s-4", SettlementCodeENUM::cash, 1), onR2, onR3};
    EXPECT_EQ(o.uniqueReceiptUids(), (QList<QString>{"R1", "R2", "R3"}));
    EXPECT_TRUE(o.hasReceipts());
    EXPECT_TRUE(o.hasMultipleReceipts());

    // The line and the settlement name the same receipt, so it counts once and the order does not
    // have multiple receipts.
    o.settlements = {onR1};
    EXPECT_EQ(o.uniqueReceiptUids(), (QList<QString>{"R1"}));
    EXPECT_FALSE(o.hasMultipleReceipts());

    const Order empty;
    EXPECT_TRUE(empty.uniqueReceiptUids().isEmpty());
    EXPECT_FALSE(empty.hasReceipts());
    EXPECT_FALSE(empty.itemsHasReceipts());
}

// The last settlement is the one with the latest settled time on the line's receipt, leaving out
// cash back and rounding. On equal times the one that stands later in the list wins, so a change
// in how the list is sorted or scanned can change the answer.
TEST(OrderRules, TheLastSettlementOnALinesReceiptKeepsTheBackendsOrderOnEqualTimes)
{
    Order o;
    const OrderItem line = orderRuleLine("a", "R1");
    EXPECT_EQ(o.getLastOrderItemReceiptSettlement(line), std::nullopt) << "no settlements";
    // The settled time is optional so that a case can hold a settlement that has no such time; the
    // receipt decides whether the settlement concerns the line at all.
    const auto at = [](const char* uid, SettlementCodeENUM code, const char* receipt, std::optional<DateTime> settled) {
        Settlement s = orderRuleSettlement(uid, code, 100);
        s.orderReceiptUid = QString::fromUtf8(receipt);
        s.settledAt = settled;
        return s;
    };
    // On R1 the latest time that counts is 11:00, shared by tie-a and tie-b, and tie-b stands
    // later. The 12:00 one is on R2, and the two at 13:00 are cash back and rounding. "earlier"
    // stands after the tie but has 10:30, so position alone does not decide, and the one without a
    // time does not win by being absent.
    o.settlements = {at("late-other-receipt", SettlementCodeENUM::cash, "R2", DateTime::utc(2024, 3, 5, 12, 0)),
                     at("first", SettlementCodeENUM::cash, "R1", DateTime::utc(2024, 3, 5, 10, 0)),
                     at("tie-a", SettlementCodeENUM::adyenCard, "R1", DateTime::utc(2024, 3, 5, 11, 0)),
                     at("tie-b", SettlementCodeENUM::vipps, "R1", DateTime::utc(2024, 3, 5, 11, 0)),
                     at("earlier", SettlementCodeENUM::cash, "R1", DateTime::utc(2024, 3, 5, 10, 30)),
                     at("not settled", SettlementCodeENUM::cash, "R1", std::nullopt),
                     at("cash back", SettlementCodeENUM::cashback, "R1", DateTime::utc(2024, 3, 5, 13, 0)),
                     at("rounding", SettlementCodeENUM::rounding, "R1", DateTime::utc(2024, 3, 5, 13, 0))};
    EXPECT_EQ(o.getLastOrderItemReceiptSettlement(line)->settlementUid, "tie-b");
    EXPECT_EQ(o.getLastOrderItemReceiptSettlement(orderRuleLine("b")), std::nullopt) << "a line on no receipt";
    // The line is on a receipt, but no settlement in the list names R9, so the answer is empty
    // just as for a line on no receipt.
    EXPECT_EQ(o.getLastOrderItemReceiptSettlement(orderRuleLine("c", "R9")), std::nullopt);
}

// A pre-payment is taken away when a later positive one of exactly the same size offsets it. The
// settlements are put in order of creation first, and an offset takes the earliest match and is
// then used up.
TEST(OrderRules, PrePaymentsThatNoLaterPaymentOffsets)
{
    struct PrePaymentCase {
        const char* name;
        QList<Settlement> settlements;
        // The uids expected to remain, in order of creation and not in the order sent.
        QList<QString> left;
    };
    // In the case sent out of order, sorting gives -200 at 10:00, -200 at 11:00, 200 at 12:00 and
    // -100 at 13:00. The 200 takes the one from 10:00, so 11:00 and 13:00 remain. Without sorting
    // it would meet the 11:00 one first. Sizes must be equal: 300 does not reduce 500 to 200, and
    // a positive amount without a match is not returned itself.
    const PrePaymentCase cases[] = {
        {"a later offset matches the first of two",
         {prePaymentAt("neg-1000", -500, 10, 0), prePaymentAt("neg-1005", -500, 10, 5),
          prePaymentAt("pos-1010", 500, 10, 10)},
         {"neg-1005"}},
        {"an earlier offset matches nothing",
         {prePaymentAt("neg-1000", -500, 10, 0), prePaymentAt("neg-1005", -500, 10, 5),
          prePaymentAt("pos-0900", 500, 9, 0)},
         {"neg-1000", "neg-1005"}},
        {"another size does not offset", {prePaymentAt("neg", -500, 10, 0), prePaymentAt("pos", 300, 11, 0)}, {"neg"}},
        {"sent out of order, sorted by creation",
         {prePaymentAt("neg-1100", -200, 11, 0), prePaymentAt("pos-1200", 200, 12, 0),
          prePaymentAt("neg-1000", -200, 10, 0), prePaymentAt("neg-1300", -100, 13, 0)},
         {"neg-1100", "neg-1300"}},
        {"two offsets match two",
         {prePaymentAt("neg-a", -500, 10, 0), prePaymentAt("neg-b", -500, 10, 1), prePaymentAt("pos-a", 500, 11, 0),
          prePaymentAt("pos-b", 500, 11, 1)},
         {}},
        {"zero takes no part", {prePaymentAt("zero", 0, 10, 0)}, {}},
        {"only completed pre-payments",
         {[] {
              // The lambda is called on the spot, so the list can hold a settlement with one field
              // changed. Amount and code would qualify here; the state alone keeps it out.
              Settlement s = prePaymentAt("in-progress", -500, 10, 0);
              s.state = SettlementStateENUM::inProgress;
              return s;
          }(),
          [] {
              // Here the state is complete and the amount negative, so the code alone keeps it
              // out.
              Settlement s = prePaymentAt("cash", -500, 10, 0);
              s.settlementCode = SettlementCodeENUM::cash;
              return s;
          }()},
         {}},
        {"none", {}, {}},
    };
    for (const PrePaymentCase& c : cases) {
        // Adds the name of the case to a failure message. The EXPECT below does not end the loop,
        // so one run reports every failing case.
        SCOPED_TRACE(c.name);
        Order o;
        o.settlements = c.settlements;
        EXPECT_EQ(orderRuleUids(o.completedPrePaymentSettlements()), c.left);
    }
}

// The total is the size of the net sum of the pre-payments. The unused amount has two sources:
// that net sum while the order is not settled, and the backend's remainder once it is. In both
// cases it does not go below zero.
TEST(OrderRules, PrePaidAndUnusedAmounts)
{
    struct UnusedCase {
        const char* name;
        QList<qint64> amounts;
        OrderSettleStateENUM settleState;
        qint64 remainingPrePayment;
        qint64 total, unused;
    };
    // Partly used: -1000 + 400 = -600, so 600 is both total and unused, although the backend's
    // remainder is 0. A lone 400 gives a total of 400 but leaves nothing unused, since nothing was
    // pre-paid. When settled, the remainder of 300 replaces the 1000 from the settlements, and -50
    // becomes 0.
    const UnusedCase cases[] = {
        {"unsettled, partly used", {-1000, 400}, OrderSettleStateENUM::inProgress, 0, 600, 600},
        {"unsettled, only a positive one", {400}, OrderSettleStateENUM::notStarted, 0, 400, 0},
        {"settled: the backend's remainder", {-1000}, OrderSettleStateENUM::complete, 300, 1000, 300},
        {"settled with a negative remainder", {-1000}, OrderSettleStateENUM::complete, -50, 1000, 0},
        {"none", {}, OrderSettleStateENUM::inProgress, 0, 0, 0},
    };
    for (const UnusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Order o;
        o.settleState = c.settleState;
        // Kept the same in each case, so the check on the remaining amount varies with the unused
        // pre-payment alone: 5000 - 600 = 4400 in the first case, 5000 - 300 = 4700 in the settled
        // one.
        o.settlementTotals.remaining = 5000;
        o.settlementTotals.remainingPrePayment = c.remainingPrePayment;
        int minute = 0;
        // The minute goes up with each amount, which gives the pre-payments distinct creation
        // times in the order of the list.
        for (qint64 amount : c.amounts)
            o.settlements.append(prePaymentAt("pre", amount, 10, minute++));
        EXPECT_EQ(o.totalPrePaidAmount(), c.total);
        EXPECT_EQ(o.unusedPrePaymentAmount(), c.unused);
        EXPECT_EQ(o.remainingAfterPrePayment(), 5000 - c.unused);
        // The sign plays no part in this answer: a single positive pre-payment counts as having
        // one, even though nothing is unused.
        EXPECT_EQ(o.hasPrePaymentSettlement(), !c.amounts.isEmpty());
    }
}

// Three questions with three different filters: the invoice settlement must be completed, the
// unpaid one may be in any state, and the outstanding amount leaves out both unfinished and
// cancelled invoices.
TEST(OrderRules, InvoiceSettlements)
{
    Order o;
    EXPECT_EQ(o.invoiceSettlement(), std::nullopt);
    EXPECT_EQ(o.unpaidInvoiceSettlement(), std::nullopt);
    EXPECT_EQ(o.outstandingInvoiceAmount(), 0);
    EXPECT_FALSE(o.hasInvoiceSettlement());

    Settlement pending =
        orderRuleSettlement("pending", SettlementCodeENUM::invoice, 1000, SettlementStateENUM::inProgress);
    Settlement paid = orderRuleSettlement("paid", SettlementCodeENUM::invoice, 2000);
    paid.paymentAmount = 2000;
    Settlement owed = orderRuleSettlement("owed", SettlementCodeENUM::invoice, 3000);
    owed.paymentAmount = 1000;
    Settlement cancelled = orderRuleSettlement("cancelled", SettlementCodeENUM::invoice, 500);
    // The state stays complete, so this one can be left out of the outstanding amount only by
    // looking at its status.
    cancelled.status = SettlementStatusENUM::cancelledByMerchant;
    // The order of the list matters. Pending stands before paid, so finding paid shows that an
    // unfinished invoice is skipped. The outstanding amount is 2000 - 2000 = 0 for paid plus 3000
    // - 1000 = 2000 for owed; pending and cancelled add nothing.
    o.settlements = {orderRuleSettlement("cash", SettlementCodeENUM::cash, 400), pending, paid, owed, cancelled};
    EXPECT_EQ(o.invoiceSettlement()->settlementUid, "paid") << "the first completed invoice";
    EXPECT_EQ(o.unpaidInvoiceSettlement()->settlementUid, "pending") << "whatever its state";
    EXPECT_EQ(o.outstandingInvoiceAmount(), 2000) << "only the completed, not cancelled one owing";
}

// A card is known by its number in the REFERENCE parameter. A settlement gives a card when it is
// completed, pays with a card or store credit, and has a number that is not blank.
TEST(OrderRules, CardsThatPaidTheOrderEachOnce)
{
    using G = ExtendedGiftcardExtensionCodeENUM;
    // Parameters are passed as a list and keep their order, which matters because the first one
    // with a given key is the one that is read.
    const auto card = [](const char* uid, SettlementCodeENUM code, QList<SettlementParameterResponse> parameters,
                         SettlementStateENUM state = SettlementStateENUM::complete) {
        Settlement s = orderRuleSettlement(uid, code, 100, state);
        s.parameters = parameters;
        return s;
    };
    struct CardCase {
        const char* name;
        QList<Settlement> settlements;
        QList<GiftcardMetaData> expected;
    };
    // For the same card twice, the first settlement wins and keeps its CVC of 123. Blankness is
    // tested on trimmed text, but numbers are compared and returned as they are, so "333 " and
    // "333" are two cards. An empty first REFERENCE is not replaced by the 444 after it. The store
    // credit stands first in its list yet comes after the gift card, under REF-2 and without its
    // CVC, and SC-1 occurring in both does not merge them.
    const CardCase cases[] = {
        {"the same card twice",
         {card("a", SettlementCodeENUM::payexGiftcard,
               {orderRuleParameter("REFERENCE", "111"), orderRuleParameter("CVC", "123")}),
          card("b", SettlementCodeENUM::payexGiftcard, {orderRuleParameter("REFERENCE", "111")})},
         {{"111", G::payexGiftcard, QStringLiteral("123")}}},
        {"a blank number, and a card not completed",
         {card("a", SettlementCodeENUM::tallyragiftcard, {orderRuleParameter("REFERENCE", "  ")}),
          card("b", SettlementCodeENUM::britannia, {orderRuleParameter("REFERENCE", "222")},
               SettlementStateENUM::inProgress),
          card("c", SettlementCodeENUM::britannia, {orderRuleParameter("CVC", "9")})},
         {}},
        {"numbers compared untrimmed",
         {card("a", SettlementCodeENUM::britannia, {orderRuleParameter("REFERENCE", "333 ")}),
          card("b", SettlementCodeENUM::britannia, {orderRuleParameter("REFERENCE", "333")})},
         {{"333 ", G::britannia, std::nullopt}, {"333", G::britannia, std::nullopt}}},
        {"store credit by number and reference, after the gift cards",
         {card("sc", SettlementCodeENUM::storecredit,
               {orderRuleParameter("REFERENCE", "REF-2"), orderRuleParameter("STORECREDIT_NUMBER", "SC-1"),
                orderRuleParameter("CVC", "555")}),
          card("gc", SettlementCodeENUM::tallyragiftcard,
               {orderRuleParameter("REFERENCE", "SC-1"), orderRuleParameter("REFERENCE", "ignored")})},
         {{"SC-1", G::tallyragiftcard, std::nullopt}, {"REF-2", G::storeCredit, std::nullopt}}},
        {"the first parameter of a key counts",
         {card("gc", SettlementCodeENUM::tallyragiftcard,
               {orderRuleParameter("REFERENCE", ""), orderRuleParameter("REFERENCE", "444")})},
         {}},
        {"other payments", {card("cash", SettlementCodeENUM::cash, {orderRuleParameter("REFERENCE", "1")})}, {}},
        {"no settlements", {}, {}},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        Order o;
        o.settlements = c.settlements;
        EXPECT_EQ(o.settlementGiftcardAndStoreCreditCardsMetaData(), c.expected);
    }
}

// A delivered gift card must be of this system's own type and be a sale; a return with a negative
// quantity does not count. The rest of the test pins the answers for an order without lines and
// for lines without a stock status.
TEST(OrderRules, DeliveredGiftcardsAndDeliveries)
{
    OrderItem giftcard = orderRuleLine("gc");
    giftcard.productType = ProductTypeENUM::tallyragiftcard;
    Order o;
    o.items = {giftcard};
    EXPECT_FALSE(o.hasDeliveredTallyraGiftcard()) << "not delivered";
    // The order holds its own copy of the line, so the changes go through o.items; changing the
    // local giftcard here would have no effect on the checks.
    o.items[0].quantityDelivered = 100;
    EXPECT_TRUE(o.hasDeliveredTallyraGiftcard());
    // Ordered and delivered are equal again, this time at -100. A rule that merely compared the
    // two would take the return for a delivered card.
    o.items[0].quantityOrdered = -100;
    o.items[0].quantityDelivered = -100;
    EXPECT_FALSE(o.hasDeliveredTallyraGiftcard()) << "a return of a gift card";
    o.items[0].productType = ProductTypeENUM::payexGiftcard;
    o.items[0].quantityOrdered = 100;
    o.items[0].quantityDelivered = 100;
    EXPECT_FALSE(o.hasDeliveredTallyraGiftcard()) << "another system's card";

    const Order none;
    // With no lines there is nothing undelivered, so this is true while the other yes-or-no
    // questions below are false. Callers cannot read it as a sign that something was delivered.
    EXPECT_TRUE(none.hasNoUndeliveredItems());
    EXPECT_FALSE(none.hasReturns());
    EXPECT_FALSE(none.hasDeliveries());
    EXPECT_EQ(none.waitingItemsCount(), 0);
    EXPECT_EQ(none.productNamesToCollect(false, {}), "");
    EXPECT_EQ(none.productLinesToCollect(false, {}), "");

    Order noStatus;
    noStatus.items = {orderRuleLine("a"), orderRuleLine("b")};
    EXPECT_EQ(noStatus.waitingItemsCount(), 0) << "absent stock statuses do not count";
    noStatus.items[0].stockStatus = OrderStockStatusENUM::notInStock;
    // Both lines now have a status but the count is 1, so just one of these two statuses counts as
    // waiting.
    noStatus.items[1].stockStatus = OrderStockStatusENUM::partlyInStock;
    EXPECT_EQ(noStatus.waitingItemsCount(), 1);
}

// A line is to be collected when it has a name and something is left of it after deliveries and
// credits. Asking for arrived goods also drops the lines whose reservation is still tied to a
// purchase.
TEST(OrderRules, LinesToCollect)
{
    const auto reserved = [](const char* uid, qint64 ordered, qint64 delivered, qint64 credited,
                             SalesReservationTypeENUM type = SalesReservationTypeENUM::warehouse) {
        OrderItem l = orderRuleLine(uid);
        l.quantityOrdered = ordered;
        l.quantityDelivered = delivered;
        l.quantityCredited = credited;
        // The reservation follows from the other quantities, so a line starts out consistent:
        // Helmet gets 300 - 100 - 100 = 100, shown as 1, and Done gets 0.
        l.quantityReserved = ordered - delivered - credited;
        l.reservationType = type;
        return l;
    };
    Order o;
    // Lock, Bell and Pump cover the three purchase reservations and drop out when just arrived
    // goods are asked for. The line with the empty name drops out in both forms; keeping it would
    // leave an empty entry between the commas.
    o.items = {reserved("Helmet", 300, 100, 100),
               reserved("Rope", 150, 0, 0),
               reserved("Lock", 100, 0, 0, SalesReservationTypeENUM::purchaseorder),
               reserved("Bell", 100, 0, 0, SalesReservationTypeENUM::purchaseOrderConfirmed),
               reserved("Pump", 100, 0, 0, SalesReservationTypeENUM::requestPurchaseorder),
               reserved("", 100, 0, 0),
               reserved("Done", 100, 100, 0),
               reserved("Credited", 200, 0, 100)};
    // Leaves 100 reserved on a line with nothing left, 200 - 0 - 200 = 0, so the line has to drop
    // out because of its quantities and not for want of a reservation. The index 7 is the line
    // Credited; a line added before it would shift the index.
    o.items[7].quantityReserved = 100;
    o.items[7].quantityCredited = 200; // ordered 200, credited 200: nothing left

    EXPECT_EQ(o.productNamesToCollect(false, {}), "Helmet, Rope, Lock, Bell, Pump");
    EXPECT_EQ(o.productNamesToCollect(true, {}), "Helmet, Rope") << "only what has arrived";
    // Lines are left out by uid, not by name; here the two happen to be the same text.
    EXPECT_EQ(o.productLinesToCollect(true, {QStringLiteral("Rope")}), "- 1 x Helmet");
    EXPECT_EQ(o.productLinesToCollect(false, {QStringLiteral("Lock"), QStringLiteral("Bell"), QStringLiteral("Pump")}),
              "- 1 x Helmet\n- 1.50 x Rope");
}

// The credited quantity is the sum over the lines with a credit link to the given line, with the
// sign turned, since returns have negative quantities.
TEST(OrderRules, QuantityCreditedFromALine)
{
    const auto returnOf = [](const char* uid, qint64 quantity, OrderLinkTypeResponseENUM type, const char* target) {
        OrderItem l = orderRuleLine(uid);
        l.quantityOrdered = quantity;
        l.orderLinks = {{QStringLiteral("order-1"), QString::fromUtf8(target), QStringLiteral("1"),
                         QStringLiteral("store-1"), type}};
        return l;
    };
    Order o;
    o.items = {orderRuleLine("L"), returnOf("r1", -100, OrderLinkTypeResponseENUM::credit, "L")};
    EXPECT_EQ(o.quantityCreditedFrom(QStringLiteral("L")), 100);
    o.items.append(returnOf("r2", -100, OrderLinkTypeResponseENUM::credit, "L"));
    EXPECT_EQ(o.quantityCreditedFrom(QStringLiteral("L")), 200);
    // This line points to L as well, but with an insurance link. Counting it would change the 200.
    o.items.append(returnOf("ins", 100, OrderLinkTypeResponseENUM::insurance, "L"));
    o.items.append(returnOf("r3", -50, OrderLinkTypeResponseENUM::credit, "M"));
    EXPECT_EQ(o.quantityCreditedFrom(QStringLiteral("L")), 200) << "only credit links to that line";
    // M is not a line of this order, yet its credit of 50 is found: the sum follows the links and
    // does not need the target to be present. For N no link exists, which gives 0.
    EXPECT_EQ(o.quantityCreditedFrom(QStringLiteral("M")), 50);
    EXPECT_EQ(o.quantityCreditedFrom(QStringLiteral("N")), 0);
}

// The number is taken from the contact, then the customer's address, then the invoice address, and
// the first text that is not empty wins.
TEST(OrderRules, TheMobileNumberForNotificationsAndTheCustomer)
{
    struct MobileCase {
        const char* name;
        const char* contact;
        const char* address;
        const char* invoice;
        std::optional<QString> expected;
    };
    const MobileCase cases[] = {
        {"the contact's", "+4711111111", "+4722222222", "+4733333333", QStringLiteral("+4711111111")},
        {"the address's", "", "+4722222222", "+4733333333", QStringLiteral("+4722222222")},
        {"the invoice address's", "", "", "+4733333333", QStringLiteral("+4733333333")},
        {"none, never the empty text", "", "", "", std::nullopt},
        {"a blank number counts", " ", "+4722222222", "", QStringLiteral(" ")},
    };
    for (const MobileCase& c : cases) {
        SCOPED_TRACE(c.name);
        Order o;
        o.customerContact.mobile = QString::fromUtf8(c.contact);
        o.customerAddress.mobile = QString::fromUtf8(c.address);
        o.invoiceAddress.mobile = QString::fromUtf8(c.invoice);
        EXPECT_EQ(OrderNotificationAccess::mobile(o), c.expected);
    }

    Order guest;
    EXPECT_FALSE(guest.hasCustomerAny());
    // One first name in the address is enough to make a guest customer, and hasCustomer stays
    // false because there is no customer uid.
    guest.customerAddress.firstname = QStringLiteral("Ola");
    EXPECT_TRUE(guest.hasGuestCustomer());
    EXPECT_TRUE(guest.hasCustomerAny());
    EXPECT_FALSE(guest.hasCustomer());
    // The address is still filled in, but a customer uid ends the guest status: guest means
    // customer details without a registered customer.
    guest.customerUid = QStringLiteral("cust-1");
    EXPECT_FALSE(guest.hasGuestCustomer());
    guest.customerContact.customerContactUid = QStringLiteral("contact-1");
    EXPECT_TRUE(guest.hasCustomerContact());
}

// The order date replaces the creation time when the type is order and a date is present; in the
// other cases the creation time is used.
TEST(OrderRules, CreatedAtIsTheOrderDateOfOrdersOnly)
{
    struct CreatedCase {
        const char* name;
        OrderTypeENUM type;
        std::optional<DateTime> orderDate;
        DateTime expected;
    };
    const DateTime created = DateTime::utc(2024, 3, 5, 9, 0);
    // Lies four days before the creation time, so the two possible answers cannot be mistaken for
    // each other.
    const DateTime ordered = DateTime::utc(2024, 3, 1, 12, 0);
    const CreatedCase cases[] = {
        {"an order with an order date", OrderTypeENUM::order, ordered, ordered},
        {"an order without", OrderTypeENUM::order, std::nullopt, created},
        {"an offer with an order date", OrderTypeENUM::offer, ordered, created},
        {"an unknown type", OrderTypeENUM::unknown, ordered, created},
    };
    for (const CreatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Order o;
        o.orderType = c.type;
        o.creationTime = created;
        o.orderDate = c.orderDate;
        EXPECT_EQ(o.createdAt(), c.expected);
        EXPECT_EQ(o.hasValidDeliveryState(), c.type == OrderTypeENUM::order);
    }
}

// Parking with a date needs a lifespan of at least one day, the type order, no line on a receipt
// and no handling. The tests start from an order that meets these and break one at a time.
TEST(OrderRules, ParkingWithAValidUntilDateNeedsALifespanOfADay)
{
    // Returns a fresh order on each call, so a change made for one check does not carry over to
    // the next.
    const auto parkable = [] {
        Order o;
        o.orderType = OrderTypeENUM::order;
        o.items = {orderRuleLine("a")};
        return o;
    };
    {
        // The inner block ends this clock and device context before the second pair is made, so
        // the two lifespans do not overlap.
        ScopedVirtualClock clock;
        const test::OrderDeviceContext device(0);
        EXPECT_FALSE(parkable().orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo()))
            << "a lifespan of 0 days";
        EXPECT_FALSE(parkable().hasOrderItemsFromCentralWarehouse(DeviceManager::instance().centralWarehouseUid()))
            << "no central warehouse";
    }
    ScopedVirtualClock clock;
    // One day is the lowest lifespan that passes. This positive check also gives the refusals
    // below their meaning: without it they could fail for a reason other than the one field they
    // change.
    const test::OrderDeviceContext device(1);
    EXPECT_TRUE(parkable().orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo()));

    Order onReceipt = parkable();
    onReceipt.items.append(orderRuleLine("b", "R1"));
    EXPECT_FALSE(onReceipt.orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo()));
    Order offer = parkable();
    offer.orderType = OrderTypeENUM::offer;
    EXPECT_FALSE(offer.orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo()));
    Order handled = parkable();
    // An empty handling is enough, as its mere presence forbids parking.
    handled.orderhandlings.append(OrderHandling{});
    EXPECT_FALSE(handled.orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo()));
}

// Sold but not delivered needs two things at once: a completed order, and a delivery that is not
// started or still in progress.
TEST(OrderRules, StatesAndActions)
{
    Order o;
    o.orderState = OrderOrderStateENUM::complete;
    // Runs through the listed delivery states instead of a chosen few, so a state added to that
    // list is expected to give false until this condition names it.
    for (OrderDeliveryStateENUM state : OrderDeliveryStateENUMX::values()) {
        o.deliveryState = state;
        EXPECT_EQ(o.isSoldNotDelivered(),
                  state == OrderDeliveryStateENUM::notStarted || state == OrderDeliveryStateENUM::inProgress);
    }
    // The delivery state is one that gave true in the loop, so the order state alone now makes the
    // answer false.
    o.orderState = OrderOrderStateENUM::confirmed;
    o.deliveryState = OrderDeliveryStateENUM::notStarted;
    EXPECT_FALSE(o.isSoldNotDelivered());
    // The questions about actions are answered from this list: loyalty points are in it, offer and
    // delete are not, and the unknown entry does not stand in for them.
    o.allowedActions = {AllowedOrderActionENUM::loyaltyPoints, AllowedOrderActionENUM::unknown};
    EXPECT_TRUE(o.hasLoyaltyPointsProgram());
    EXPECT_FALSE(o.isOfferAllowed());
    EXPECT_FALSE(o.isDeleteAllowed());
    o.settleState = OrderSettleStateENUM::complete;
    EXPECT_TRUE(o.isSettled());
}

// A service product finds its line by three things together: the product, the line it is linked
// to, and a link type that fits the service type.
TEST(OrderRules, ServiceProductsOfLines)
{
    const auto linked = [](const char* uid, const char* product, OrderLinkTypeResponseENUM type, const char* to) {
        OrderItem l = orderRuleLine(uid);
        l.productUid = QString::fromUtf8(product);
        l.orderLinks = {
            {QStringLiteral("order-1"), QString::fromUtf8(to), QStringLiteral("1"), QStringLiteral("store-1"), type}};
        return l;
    };
    Order o;
    // assembly-other has the same product and link type as assembly and stands before it, so a
    // search that ignored the linked line would return the wrong one.
    o.items = {orderRuleLine("main"),
               linked("assembly-other", "prod-assembly", OrderLinkTypeResponseENUM::service, "other"),
               linked("assembly", "prod-assembly", OrderLinkTypeResponseENUM::service, "main"),
               linked("freight", "prod-freight", OrderLinkTypeResponseENUM::freightService, "main")};
    const ServiceProduct assembly{"main", "prod-bike", 100, "prod-assembly", "Assembly", ServiceTypeENUM::value};
    EXPECT_EQ(o.getOrderItemByServiceProduct(assembly)->orderItemUid, "assembly");
    ServiceProduct freight{"main", "prod-bike", 100, "prod-freight", "Freight", ServiceTypeENUM::freight};
    EXPECT_EQ(o.getOrderItemByServiceProduct(freight)->orderItemUid, "freight");
    // Product and linked line still match; only the service type has changed. A value service
    // looks for a service link, and this line has a freightService link, so nothing is found.
    freight.serviceType = ServiceTypeENUM::value;
    EXPECT_EQ(o.getOrderItemByServiceProduct(freight), std::nullopt) << "a freight line is no value service";
    ServiceProduct elsewhere = assembly;
    // Both product and type fit two lines here, but neither is linked to this uid, so the answer
    // is empty and not the nearest match.
    elsewhere.orderItemUid = QStringLiteral("nobody");
    EXPECT_EQ(o.getOrderItemByServiceProduct(elsewhere), std::nullopt);
    // A copy with equal contents must have the same hash, otherwise the two could not find each
    // other in a hashed container.
    EXPECT_EQ(assembly.hash(), ServiceProduct(assembly).hash());
}
