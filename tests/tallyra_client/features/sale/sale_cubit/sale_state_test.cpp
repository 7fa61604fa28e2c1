/*
 * Checks two sides of SaleState: what copyWith carries on or resets, and what the queries derive
 * from the order, its lines, the customer, the deliveries and the payment methods. The copy tests
 * start from a state with its fields set and compare the copy with it, the first of them through a
 * table with one row per field. The query tests build a small order with the support helpers, wrap
 * it in a state and read the answers. A state is never edited in place here: a Change names the
 * fields to set, and copyWith returns a new state. Each test builds its own states, so the tests
 * do not depend on their order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "features/sale/sale_cubit/sale_state.h"
#include "sale_test_support.h"

namespace tallyra::test {
namespace {

// A state in which every field differs from the initial one.
SaleState busySaleState()
{
    // A field left out of this list stays initial, and its row in kSaleCopyRuleCases then fails at
    // the ASSERT_FALSE of the first copy test.
    SaleState::Change c;
    c.initState = AsyncState<>::complete();
    c.deviceInfo = AsyncData<DeviceInfo>::complete(saleDeviceInfo());
    c.order = AsyncData<Order>::complete(saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))}));
    c.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete({saleDelivery(QStringLiteral("d1"))});
    // One default element is enough, because a completed list of one already differs from the
    // initial value.
    c.deliveryProviders = AsyncData<QList<DeliveryProviderWithMethod>>::complete({DeliveryProviderWithMethod{}});
    c.paymentMethods = AsyncData<QList<OrderPaymentMethod>>::complete({OrderPaymentMethod{}});
    Customer customer;
    customer.customerUid = QStringLiteral("c1");
    // The box separates three wishes: no box keeps the customer, a filled box sets it, and an
    // empty box clears it.
    c.selectedCustomer = Wrapped<Customer>{customer};
    CustomerContact contact;
    contact.customerContactUid = QStringLiteral("cc1");
    c.selectedCustomerContact = Wrapped<CustomerContact>{contact};
    c.customerLoyaltyPoints = AsyncData<CustomerLoyaltyPoints>::inProgress();
    c.additionalNotes = AsyncData<QList<OrderAdditionalNote>>::complete({OrderAdditionalNote{}});
    c.printOrderAsPdfState = AsyncState<>::complete();
    c.handlings = AsyncData<QList<Handling>>::complete({Handling{}});
    c.displayGrossProfit = true;
    c.returnMode = true;
    c.createNextAsVatFree = true;
    c.selectedOrderItemUids = QList<QString>{QStringLiteral("a")};
    c.originalOrderState = Wrapped<OrderOrderStateENUM>{OrderOrderStateENUM::parked};
    c.linkedOrders = QList<Order>{saleOrder(QStringLiteral("old"))};
    c.productAddState = AsyncState<ProductAddResultData, ProductAddResultError>::complete(ProductAddResultData{});
    // From productAddState on, the fields are the ones a copy resets. Their statuses are mixed
    // between inProgress, failed and complete, so the reset is checked for each of these.
    c.orderItemRemoveState = AsyncState<>::inProgress();
    c.orderItemUpdateState = AsyncState<OrderLineUpdateResultData>::complete(OrderLineUpdateResultData{});
    c.customerAddState = AsyncState<>::failed(QStringLiteral("x"));
    c.customerRemoveState = AsyncState<>::complete();
    c.orderAddressesUpdateState = AsyncState<>::complete();
    c.customerContactAddState = AsyncState<>::complete();
    c.customerContactRemoveState = AsyncState<>::complete();
    c.orderDeleteState = AsyncState<QString>::complete(QStringLiteral("1001"));
    c.orderParkState = AsyncState<Order>::inProgress();
    c.orderConfirmState = AsyncState<Order>::inProgress();
    c.orderChangeTypeToOrderState = AsyncState<QString>::complete(QStringLiteral("done"));
    c.orderNoteUpdateState = AsyncState<>::complete();
    c.orderSendToEmailState = AsyncState<QString>::complete(QStringLiteral("sent"));
    c.offerValidUntilDateUpdateState = AsyncState<QString>::complete(QStringLiteral("moved"));
    c.orderItemAddonsFetchState = AsyncState<>::inProgress();
    c.setCustomerAddressAsDeliveryAddressState = AsyncState<>::complete();
    c.batchUpdateReservationTypeOnItemsToRequestPurchaseState = AsyncState<>::complete();
    c.orderHandlingUpdateState = AsyncState<>::complete();
    c.receiptWithSettlementsInProgress = Wrapped<ReceiptResponse>{ReceiptResponse{}};
    c.orderWasSettled = true;
    // These one-shot values survive because they are named in the change itself; only a later copy
    // that does not name them drops them.
    return SaleState{}.copyWith(c);
}

// One row of the copy rule table. The rows are filled by position, so the member order here must
// match the table and the order of the lambdas in SALE_FIELD.
struct SaleCopyRuleCase {
    const char* field;
    // True when copyWith({}) must carry the field over, false when it must put the field back to
    // its initial value.
    bool kept;
    // The fields have different types, so the comparison is wrapped in a function and one loop can
    // handle them all.
    std::function<bool(const SaleState& a, const SaleState& b)> same;
    std::function<bool(const SaleState& s)> isInitial;
};

// Expands to two lambdas with a comma between them, so one use fills both same and isInitial. The
// initial value is read from a fresh SaleState{}, which keeps the table free of written defaults.
#define SALE_FIELD(name)                                                                                               \
    [](const SaleState& a, const SaleState& b) { return a.name == b.name; },                                           \
        [](const SaleState& s) { return s.name == SaleState{}.name; }

// The rows are kept by hand: a new field of SaleState is covered only once it has a row here and a
// value in busySaleState.
const SaleCopyRuleCase kSaleCopyRuleCases[] = {
    {"initState", true, SALE_FIELD(initState)},
    {"deviceInfo", true, SALE_FIELD(deviceInfo)},
    {"order", true, SALE_FIELD(order)},
    {"deliveries", true, SALE_FIELD(deliveries)},
    {"deliveryProviders", true, SALE_FIELD(deliveryProviders)},
    {"paymentMethods", true, SALE_FIELD(paymentMethods)},
    {"selectedCustomer", true, SALE_FIELD(selectedCustomer)},
    {"selectedCustomerContact", true, SALE_FIELD(selectedCustomerContact)},
    {"customerLoyaltyPoints", true, SALE_FIELD(customerLoyaltyPoints)},
    {"additionalNotes", true, SALE_FIELD(additionalNotes)},
    {"printOrderAsPdfState", true, SALE_FIELD(printOrderAsPdfState)},
    {"handlings", true, SALE_FIELD(handlings)},
    {"displayGrossProfit", true, SALE_FIELD(displayGrossProfit)},
    {"returnMode", true, SALE_FIELD(returnMode)},
    {"createNextAsVatFree", true, SALE_FIELD(createNextAsVatFree)},
    {"selectedOrderItemUids", true, SALE_FIELD(selectedOrderItemUids)},
    {"originalOrderState", true, SALE_FIELD(originalOrderState)},
    {"linkedOrders", true, SALE_FIELD(linkedOrders)},
    {"productAddState", false, SALE_FIELD(productAddState)},
    {"orderItemRemoveState", false, SALE_FIELD(orderItemRemoveState)},
    {"orderItemUpdateState", false, SALE_FIELD(orderItemUpdateState)},
    {"customerAddState", false, SALE_FIELD(customerAddState)},
    {"customerRemoveState", false, SALE_FIELD(customerRemoveState)},
    {"orderAddressesUpdateState", false, SALE_FIELD(orderAddressesUpdateState)},
    {"customerContactAddState", false, SALE_FIELD(customerContactAddState)},
    {"customerContactRemoveState", false, SALE_FIELD(customerContactRemoveState)},
    {"orderDeleteState", false, SALE_FIELD(orderDeleteState)},
    {"orderParkState", false, SALE_FIELD(orderParkState)},
    {"orderConfirmState", false, SALE_FIELD(orderConfirmState)},
    {"orderChangeTypeToOrderState", false, SALE_FIELD(orderChangeTypeToOrderState)},
    {"orderNoteUpdateState", false, SALE_FIELD(orderNoteUpdateState)},
    {"orderSendToEmailState", false, SALE_FIELD(orderSendToEmailState)},
    {"offerValidUntilDateUpdateState", false, SALE_FIELD(offerValidUntilDateUpdateState)},
    {"orderItemAddonsFetchState", false, SALE_FIELD(orderItemAddonsFetchState)},
    {"setCustomerAddressAsDeliveryAddressState", false, SALE_FIELD(setCustomerAddressAsDeliveryAddressState)},
    {"batchUpdateReservationTypeOnItemsToRequestPurchaseState", false,
     SALE_FIELD(batchUpdateReservationTypeOnItemsToRequestPurchaseState)},
    {"orderHandlingUpdateState", false, SALE_FIELD(orderHandlingUpdateState)},
    {"receiptWithSettlementsInProgress", false, SALE_FIELD(receiptWithSettlementsInProgress)},
    {"orderWasSettled", false, SALE_FIELD(orderWasSettled)},
};
#undef SALE_FIELD

// Copies the busy state with an empty change, so whatever differs between copy and busy comes from
// the copy rule alone. For example, returnMode must still be true in the copy, while
// orderWasSettled must be back to false.
TEST(SaleStateCopy, KeepsTheKeptFieldsAndResetsTheOneShotOnes)
{
    const SaleState busy = busySaleState();
    const SaleState copy = busy.copyWith({});
    for (const SaleCopyRuleCase& c : kSaleCopyRuleCases) {
        SCOPED_TRACE(c.field);
        // Without this guard a field that was never set would pass whichever rule it has, since
        // its kept value and its reset value would be the same.
        ASSERT_FALSE(c.isInitial(busy)) << "the busy state must set the field";
        if (c.kept)
            EXPECT_TRUE(c.same(copy, busy));
        else
            EXPECT_TRUE(c.isInitial(copy));
    }
}

// Follows two steps in a row: a product add completes, then the user selects lines. The second
// change does not mention the add, yet its result must be gone, while the order and the modes
// stay.
TEST(SaleStateCopy, ASelectionAfterAnAddedProductLeavesOnlyTheSelectionChanged)
{
    const SaleState added = busySaleState();
    // Makes sure there is a result to lose, otherwise the isIdle check below would prove nothing.
    ASSERT_TRUE(added.productAddState.isComplete());
    SaleState::Change select;
    select.selectedOrderItemUids = QList<QString>{QStringLiteral("a"), QStringLiteral("b")};
    const SaleState next = added.copyWith(select);

    EXPECT_TRUE(next.productAddState.isIdle());
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(next.selectedOrderItemUids, (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(next.order, added.order);
    EXPECT_EQ(next.deliveries, added.deliveries);
    EXPECT_EQ(next.printOrderAsPdfState, added.printOrderAsPdfState);
    EXPECT_TRUE(next.returnMode);
    EXPECT_TRUE(next.displayGrossProfit);
    EXPECT_TRUE(next.createNextAsVatFree);
}

// Tells a change that holds an empty box from one that holds no box. The first clears the field,
// the second leaves it as it was.
TEST(SaleStateCopy, BoxesSetNoneOnlyWhenGivenEmpty)
{
    const SaleState busy = busySaleState();
    SaleState::Change remove;
    remove.selectedCustomer = Wrapped<Customer>{};
    remove.originalOrderState = Wrapped<OrderOrderStateENUM>{};
    const SaleState removed = busy.copyWith(remove);
    EXPECT_FALSE(removed.selectedCustomer.has_value());
    EXPECT_FALSE(removed.originalOrderState.has_value());
    // The contact is not named in the change, so it stays even though its customer is cleared:
    // copyWith does not tie the two together.
    EXPECT_TRUE(removed.selectedCustomerContact.has_value());

    const SaleState kept = busy.copyWith({});
    // Stops the test before the next line reads through an empty box.
    ASSERT_TRUE(kept.selectedCustomer.has_value());
    EXPECT_EQ(kept.selectedCustomer->customerUid, QStringLiteral("c1"));
    EXPECT_EQ(kept.originalOrderState, OrderOrderStateENUM::parked);
}

// The flag is true in the state whose change names it and false in the next one, even when that
// next change only sets returnMode.
TEST(SaleStateCopy, OrderWasSettledLastsOneState)
{
    SaleState::Change settled;
    settled.orderWasSettled = true;
    const SaleState s = SaleState{}.copyWith(settled);
    EXPECT_TRUE(s.orderWasSettled);
    SaleState::Change flag;
    flag.returnMode = true;
    EXPECT_FALSE(s.copyWith(flag).orderWasSettled);
}

// getOrderLines builds its list once and keeps it in the state. The test checks that a copy with
// another order builds its own list and that the source keeps its list.
TEST(SaleStateCopy, TheLinesCacheFollowsTheOrderNotTheCopy)
{
    const SaleState one = saleStateWith(saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))}));
    // This read fills the cache before the copy is made. If copyWith carried the cache along, two
    // would answer 1 line instead of 2.
    ASSERT_EQ(one.getOrderLines().size(), 1);
    SaleState::Change more;
    more.order = AsyncData<Order>::complete(
        saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a")), saleLine(QStringLiteral("b"))}));
    const SaleState two = one.copyWith(more);
    EXPECT_EQ(two.getOrderLines().size(), 2);
    EXPECT_EQ(one.getOrderLines().size(), 1);
    // Compares addresses, not contents: both calls must return a reference to the same stored
    // list.
    EXPECT_EQ(&two.getOrderLines(), &two.getOrderLines()) << "made once per state";
    // The cache of one is filled by now and that of the new copy has not been read. Only kept
    // fields are set in one, so the one-shot reset cannot make the two differ.
    EXPECT_EQ(one.copyWith({}), one) << "the cache takes no part in equality";
}

// ---- Queries

OrderPaymentMethod salePaymentMethod(PaymentMethodCodeENUM code,
                                     PaymentMethodVisibilityENUM visibility = PaymentMethodVisibilityENUM::featured)
{
    // The name is the same for each method, so tests must tell methods apart by their code.
    OrderPaymentMethod m;
    m.paymentMethodCode = code;
    m.visibility = visibility;
    m.name = QStringLiteral("m");
    return m;
}

// Adds a list of methods that covers the filter of featuredPaymentMethods: cash and adyenCard
// pass, prePayment and paymentGateway drop out by code, and vipps drops out because it is only
// listed.
SaleState saleStateWithMethods(std::optional<Order> order)
{
    // The order and the deliveries set here are kept fields, so they survive the second copyWith
    // below.
    SaleState s = saleStateWith(std::move(order));
    SaleState::Change c;
    c.paymentMethods = AsyncData<QList<OrderPaymentMethod>>::complete({
        salePaymentMethod(PaymentMethodCodeENUM::cash),
        salePaymentMethod(PaymentMethodCodeENUM::adyenCard),
        salePaymentMethod(PaymentMethodCodeENUM::prePayment),
        salePaymentMethod(PaymentMethodCodeENUM::paymentGateway),
        salePaymentMethod(PaymentMethodCodeENUM::vipps, PaymentMethodVisibilityENUM::listed),
    });
    return s.copyWith(c);
}

// The payment methods are loaded in this state, so it is the missing order that turns the answers
// off, not an empty list of methods.
TEST(SaleStateQueries, WithoutAnOrderEverythingIsOff)
{
    const SaleState s = saleStateWithMethods(std::nullopt);
    EXPECT_FALSE(s.hasOpenOrder());
    EXPECT_FALSE(s.hasOrderToResume());
    EXPECT_FALSE(s.orderShouldBeConfirmedNotParked());
    EXPECT_FALSE(s.isOrderDiscountAvailable());
    EXPECT_FALSE(s.showFeaturedPaymentMethods());
    // QString treats null and empty as equal in a comparison, so either form of an empty label
    // passes.
    EXPECT_EQ(s.orderTypeLabel(), QString());
    EXPECT_EQ(s.customerType(), CustomerTypeENUM::unknown);
    EXPECT_TRUE(s.deliverableItems().isEmpty());
    EXPECT_TRUE(s.serialnumbersOnOrder().isEmpty());
    EXPECT_TRUE(s.getOrderLines().isEmpty());
    EXPECT_FALSE(s.canPark());
}

// One order and the expected answers about its payment buttons. Whether the buttons show and
// whether they can be pressed are separate answers, and the last row has them disagree.
struct SaleFeaturedCase {
    const char* name;
    qint64 grandTotal;
    // Decides shown: 49900 and 0 show the methods, -10000 hides them.
    qint64 remaining;
    bool withItems;
    bool shown;
    bool cashEnabled;
    bool cardEnabled;
};

// With lines, a grand total of 0 leaves cash enabled and the card disabled. Without lines the same
// 0 disables both, so the lines count as well as the total.
const SaleFeaturedCase kSaleFeaturedCases[] = {
    {"a total to pay enables every featured method", 49900, 49900, true, true, true, true},
    {"a grand total of 0 enables only cash", 0, 0, true, true, true, false},
    {"an order without lines enables none", 0, 0, false, true, false, false},
    {"a negative remaining amount hides the methods", -10000, -10000, true, false, true, true},
};

TEST(SaleStateQueries, FeaturedPaymentMethods)
{
    for (const SaleFeaturedCase& c : kSaleFeaturedCases) {
        SCOPED_TRACE(c.name);
        Order order =
            saleOrder(QStringLiteral("o1"), c.withItems ? QList<OrderItem>{saleLine("a")} : QList<OrderItem>{});
        // The totals are written straight into the order and are not summed from its lines, so a
        // case can pair any total with any lines.
        order.orderTotals.grandTotal = c.grandTotal;
        order.settlementTotals.remaining = c.remaining;
        const SaleState s = saleStateWithMethods(order);
        const QList<OrderPaymentMethod> featured = s.featuredPaymentMethods();
        // Stops the test before the indexing below if the filter lets through another number of
        // methods.
        ASSERT_EQ(featured.size(), 2) << "pre-payment, gateway and listed methods are not featured";
        EXPECT_EQ(featured[0].paymentMethodCode, PaymentMethodCodeENUM::cash);
        EXPECT_EQ(featured[1].paymentMethodCode, PaymentMethodCodeENUM::adyenCard);
        EXPECT_EQ(s.showFeaturedPaymentMethods(), c.shown);
        EXPECT_EQ(s.isFeaturedPaymentMethodButtonEnabled(featured[0]), c.cashEnabled);
        EXPECT_EQ(s.isFeaturedPaymentMethodButtonEnabled(featured[1]), c.cardEnabled);
        // Pre-payment is found here although it is missing from featured, so this query looks at
        // the full list of methods.
        EXPECT_TRUE(s.hasPrePaymentPaymentMethod());
    }
}

// Walks through the sources of the customer type: an empty address gives person, a company name on
// the address gives company, and a selected customer overrides both.
TEST(SaleStateQueries, CustomerType)
{
    Order order = saleOrder(QStringLiteral("o1"));
    EXPECT_EQ(saleStateWith(order).customerType(), CustomerTypeENUM::person) << "an empty address is a person";
    // Changing the order here does not touch the state checked above, because saleStateWith takes
    // its order by value.
    order.customerAddress.companyName = QStringLiteral("Nordmarka Sykkelklubb");
    order.customerAddress.displayName = QStringLiteral("Nordmarka Sykkelklubb");
    const SaleState company = saleStateWith(order);
    EXPECT_EQ(company.customerType(), CustomerTypeENUM::company);
    // A guest is a customer known only from the order's address, with no customer selected.
    EXPECT_TRUE(company.hasGuestCustomer());
    EXPECT_EQ(company.customerDisplayName(), QStringLiteral("Nordmarka Sykkelklubb"));

    Customer person;
    person.customerUid = QStringLiteral("c1");
    person.customerType = CustomerTypeENUM::person;
    person.displayName = QStringLiteral("Ingrid Solberg");
    SaleState::Change pick;
    pick.selectedCustomer = Wrapped<Customer>{person};
    // The order is a kept field, so the company address is still in this state. The answer turns
    // to person because the selection comes first, not because the address is gone.
    const SaleState chosen = company.copyWith(pick);
    EXPECT_EQ(chosen.customerType(), CustomerTypeENUM::person) << "the selected customer wins over the address";
    EXPECT_FALSE(chosen.hasGuestCustomer());
    EXPECT_TRUE(chosen.hasCustomerAny());
    EXPECT_EQ(chosen.customerDisplayName(), QStringLiteral("Ingrid Solberg"));
}

TEST(SaleStateQueries, LinesMissingASerialNumber)
{
    // Builds a line that must have a serial number. The parameters are the other conditions that
    // decide whether the line counts as missing one.
    auto serialLine = [](const QString& uid, SalesReservationTypeENUM reservation, qint64 reserved,
                         const QString& serial = {}) {
        OrderItem item = saleLine(uid);
        item.allowedActions = {AllowedActionENUM::serialnumberRequired};
        item.reservationType = reservation;
        item.quantityReserved = reserved;
        item.serialnumber = serial;
        return item;
    };
    // Each line that drops out breaks one condition: onPurchase is reserved on a purchase order,
    // nothingReserved has 0 reserved, given already has a serial number, and plain does not
    // require one. That leaves missing and alsoMissing, in line order.
    const SaleState s = saleStateWith(
        saleOrder(QStringLiteral("o1"),
                  {serialLine(QStringLiteral("missing"), SalesReservationTypeENUM::none, 100),
                   serialLine(QStringLiteral("onPurchase"), SalesReservationTypeENUM::purchaseorder, 100),
                   serialLine(QStringLiteral("nothingReserved"), SalesReservationTypeENUM::none, 0),
                   serialLine(QStringLiteral("given"), SalesReservationTypeENUM::none, 100, QStringLiteral("SN-1")),
                   serialLine(QStringLiteral("alsoMissing"), SalesReservationTypeENUM::none, 200),
                   saleLine(QStringLiteral("plain"))}));

    auto uids = [](const QList<OrderItem>& items) {
        QList<QString> out;
        for (const OrderItem& i : items)
            out << i.orderItemUid;
        return out;
    };
    // An empty list of uids means no restriction, so the lines of the whole order are looked at.
    EXPECT_EQ(uids(s.orderItemsMissingSerialnumber({})),
              (QList<QString>{QStringLiteral("missing"), QStringLiteral("alsoMissing")}));
    // Naming a line narrows the search but does not waive the conditions: onPurchase is named and
    // still left out.
    EXPECT_EQ(uids(s.orderItemsMissingSerialnumber({QStringLiteral("alsoMissing"), QStringLiteral("onPurchase")})),
              (QList<QString>{QStringLiteral("alsoMissing")}));
    EXPECT_EQ(s.serialnumbersOnOrder(), (QList<QString>{QStringLiteral("SN-1")}));
}

// Lines bike and freight share delivery d1, and d1 names freight as its freight line. Asking for
// d1 must therefore give bike alone; other belongs to d2.
TEST(SaleStateQueries, TheFreightLineIsLeftOutOfItsDelivery)
{
    OrderItem bike = saleLine(QStringLiteral("bike"));
    bike.deliveryUid = QStringLiteral("d1");
    OrderItem freight = saleLine(QStringLiteral("freight"));
    freight.deliveryUid = QStringLiteral("d1");
    OrderItem other = saleLine(QStringLiteral("other"));
    other.deliveryUid = QStringLiteral("d2");
    const SaleState s = saleStateWith(saleOrder(QStringLiteral("o1"), {bike, freight, other}),
                                      {saleDelivery(QStringLiteral("d1"), QStringLiteral("freight"))});
    const QList<OrderItem> onDelivery = s.getOrderItemsOnDelivery(QStringLiteral("d1"));
    ASSERT_EQ(onDelivery.size(), 1);
    EXPECT_EQ(onDelivery[0].orderItemUid, QStringLiteral("bike"));
    EXPECT_TRUE(s.getOrderItemsOnDelivery(QString()).isEmpty());
    EXPECT_TRUE(s.orderItemIsFreight(freight));
    EXPECT_FALSE(s.orderItemIsFreight(bike));
}

// Checks both reasons to confirm apart from each other, after showing that an open order with
// neither of them is parked.
TEST(SaleStateQueries, ConfirmRatherThanParkAfterAConfirmedStartOrAReceipt)
{
    Order order = saleOrder(QStringLiteral("o1"), {saleLine(QStringLiteral("a"))});
    EXPECT_FALSE(saleStateWith(order).orderShouldBeConfirmedNotParked());
    SaleState::Change confirmed;
    confirmed.originalOrderState = Wrapped<OrderOrderStateENUM>{OrderOrderStateENUM::confirmed};
    EXPECT_TRUE(saleStateWith(order).copyWith(confirmed).orderShouldBeConfirmedNotParked());
    // The state built from this order has no originalOrderState, so the receipt on its line is the
    // only reason left.
    order.items[0].orderReceiptUid = QStringLiteral("r1");
    EXPECT_TRUE(saleStateWith(order).orderShouldBeConfirmedNotParked());
}

} // namespace
} // namespace tallyra::test
