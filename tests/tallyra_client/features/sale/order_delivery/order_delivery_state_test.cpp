/*
 * Checks the rules that turn an order delivery tile's state into save steps, line moves, warehouse
 * choices and submit permission, without widgets or requests. Most cases start from existingTile,
 * whose form data equals its initial form data, and then change the move, the form or the
 * warehouse choice to see which derived answers follow. Order matters where a starting point is
 * recorded: what is set before withInitialWarehouse counts as the initial choice, and what is set
 * later as a change. The last tests cover the free functions and the form data model on their own.
 */
#include <gtest/gtest.h>

#include "features/sale/order_delivery/order_delivery_state.h"
#include "order_delivery_fixture.h"

using namespace tallyra;
using namespace tallyra::test;
using S = OrderDeliverySaveStep;

namespace {

// An existing shipping tile of delivery d1 holding the lines, shipped by the pair.
OrderDeliveryState existingTile(const QList<OrderItem>& lines, const DeliveryProviderWithMethod& pair)
{
    OrderDeliveryState s;
    // The lines must be in place before the form data is built below, because the selected
    // services are read from the links between the order's lines.
    s.sharedData.order.items = lines;
    s.sharedData.warehouses = {deliveryWarehouse("w1"), deliveryWarehouse("w2")};
    s.delivery = shippingDelivery("d1", pair);
    s.availableDeliveryProvidersWithMethods = {pair};
    s.formData = OrderDeliveryFormData::fromOrderDelivery(s.delivery->delivery, pair, s.sharedData.order);
    // With both copies equal the tile starts unchanged, so a step that appears later comes from
    // what the test altered.
    s.initialFormData = s.formData;
    return s;
}

// Pairs a set of conditions with the exact list of steps, so a missing step, an extra one or a
// swapped pair fails alike.
struct StepCase {
    const char* name;
    SaveStepConditions c;
    QList<S> expected;
};

} // namespace

// Conditions not named in a row keep their defaults. A new shipping needs createDelivery followed
// by saveDelivery, while a new pickup is complete after createDelivery. When several conditions
// hold, lines are taken off first, then warehouses are moved, then lines are put on, and the
// delivery and customer come last. Deletion replaces the whole list.
TEST(OrderDeliverySaveSteps, StepsFollowTheConditionsInTheirFixedOrder)
{
    const StepCase cases[] = {
        {"new pickup", {.isNew = true, .isStorePickup = true}, {S::createDelivery}},
        {"new pickup with lines",
         {.putOn = true, .isNew = true, .isStorePickup = true},
         {S::createDelivery, S::putItemsOn}},
        {"changed pickup", {.changed = true, .isStorePickup = true}, {S::saveDelivery}},
        {"unchanged pickup", {.isStorePickup = true}, {}},
        {"new shipping", {.isNew = true}, {S::createDelivery, S::saveDelivery}},
        {"services alone", {.servicesChanged = true}, {S::saveDelivery}},
        {"everything",
         {.servicesChanged = true,
          .warehousesChanged = true,
          .changed = true,
          .putOn = true,
          .takeOff = true,
          .setsCustomer = true},
         {S::takeItemsOff, S::moveWarehouses, S::putItemsOn, S::saveDelivery, S::setCustomer}},
        {"deleted wins",
         {.servicesChanged = true,
          .warehousesChanged = true,
          .changed = true,
          .putOn = true,
          .takeOff = true,
          .isNew = false,
          .setsCustomer = true,
          .willBeDeleted = true},
         {S::deleteDelivery}},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(saveStepsFor(c.c), c.expected) << c.name;
}

TEST(OrderDeliveryState, ATileThatLosesAllItsLinesIsDeletedWhateverElseChanged)
{
    const auto pair = deliveryPair("p1", "m1", false, true);
    const OrderItem a = deliveryLine("a", "d1", "w1");
    const OrderItem b = deliveryLine("b", "d1", "w1");
    OrderDeliveryState s = existingTile({a, b}, pair);
    s.move.itemsToTakeOff = {a, b};
    // This edit alone would call for saveDelivery. It is there to show that deletion swallows it
    // while both lines leave, and that it comes back once a line stays.
    s.formData.externalDeliveryReference = QStringLiteral("ref");
    EXPECT_TRUE(s.willBeDeleted());
    EXPECT_TRUE(s.canSubmit());
    EXPECT_EQ(s.saveSteps(), QList<S>{S::deleteDelivery});

    // Now b remains, so the tile survives: a is taken off, and the changed reference adds
    // saveDelivery after it.
    s.move.itemsToTakeOff = {a};
    EXPECT_FALSE(s.willBeDeleted()) << "one line stays";
    EXPECT_EQ(s.saveSteps(), (QList<S>{S::takeItemsOff, S::saveDelivery}));
}

// The lines a tile holds after a move: its own product lines (not its freight line, its services or
// another delivery's lines), without those taken off, with those put on that it does not hold yet.
TEST(OrderDeliveryState, TheLinesAfterAMoveAreTheTilesOwnLessTakenOffPlusPutOn)
{
    const auto pair = deliveryPair("p1", "m1", false, true);
    const OrderItem a = deliveryLine("a", "d1", "w1");
    const OrderItem b = deliveryLine("b", "d1", "w2");
    const OrderItem c = deliveryLine("c", "d1", "w1");
    const OrderItem other = deliveryLine("x", "d2", "w1");
    // Lies on d1 like the product lines but is linked to a as its service, so it must not show up
    // among the tile's lines.
    const OrderItem service = linkedTo(deliveryLine("svc", "d1", "w1"), OrderLinkTypeResponseENUM::service, "a");
    const OrderItem newLine = deliveryLine("n", "d2", "w2");
    struct MoveCase {
        const char* name;
        QList<OrderItem> takeOff;
        QList<OrderItem> putOn;
        QStringList expected;
        bool willBeDeleted;
    };
    // Lines keep the tile's order and new ones are appended, as with n after c. A put-on line that
    // the tile already holds adds nothing: putting a on again still gives a, b, c. For the same
    // reason, taking off a, b and c while putting b on leaves no line, and the tile is to be
    // deleted.
    const MoveCase cases[] = {
        {"no move", {}, {}, {"a", "b", "c"}, false},
        {"one taken off", {b}, {}, {"a", "c"}, false},
        {"a line of another delivery put on", {}, {newLine}, {"a", "b", "c", "n"}, false},
        {"a line it holds put on again", {}, {a}, {"a", "b", "c"}, false},
        {"taken off and put on", {a, c}, {newLine}, {"b", "n"}, false},
        {"all taken off", {a, b, c}, {}, {}, true},
        {"all taken off, one put back", {a, b, c}, {b}, {}, true},
    };
    for (const MoveCase& mc : cases) {
        // The foreign line x and the service line sit between the product lines, so filtering has
        // to work by delivery and link, not by position.
        OrderDeliveryState s = existingTile({a, other, b, service, c}, pair);
        s.move.itemsToTakeOff = mc.takeOff;
        s.move.itemsToPutOn = mc.putOn;
        QStringList uids;
        for (const OrderItem& l : s.itemsAfterChange())
            uids.append(l.orderItemUid);
        EXPECT_EQ(uids, mc.expected) << mc.name;
        EXPECT_EQ(s.willBeDeleted(), mc.willBeDeleted) << mc.name;
    }
}

// The selected services are compared with the order's service lines, not counted as a form change.
// That is why hasChanged can be false while saveSteps still holds saveDelivery.
TEST(OrderDeliveryState, ServicesAloneAreNoChangeButStillSaveAShipping)
{
    const auto pair = deliveryPair("p1", "m1", false, true);
    // The link is recorded on both lines: main points to svc with hasService, and svc points back
    // to a with service.
    const OrderItem main = linkedTo(deliveryLine("a", "d1", "w1"), OrderLinkTypeResponseENUM::hasService, "svc");
    const OrderItem service = linkedTo(deliveryLine("svc", "d1", "w1"), OrderLinkTypeResponseENUM::service, "a");
    OrderDeliveryState s = existingTile({main, service}, pair);
    ASSERT_EQ(s.formData.selectedServiceProducts.size(), 1) << "read from the order's links";
    EXPECT_EQ(s.itemsOnDelivery().size(), 1) << "the service line is not a product line";
    EXPECT_TRUE(s.saveSteps().isEmpty());
    EXPECT_FALSE(s.isTouched());

    // Nothing is selected any more, but the order still holds svc, so that line is due for
    // deletion and a save is needed to carry it out.
    s.formData.selectedServiceProducts.clear();
    EXPECT_FALSE(s.hasChanged());
    ASSERT_EQ(s.serviceItemsToDelete().size(), 1);
    EXPECT_EQ(s.serviceItemsToDelete().first().orderItemUid, "svc");
    EXPECT_EQ(s.saveSteps(), QList<S>{S::saveDelivery});

    // A service chosen for a line that has none yet is created, not one it already has.
    s.formData.selectedServiceProducts = {
        ServiceProduct{"a", "product-a", 100, "product-svc", "Montering", ServiceTypeENUM::value},
        ServiceProduct{"a", "product-a", 100, "product-gift", "Gaveinnpakning", ServiceTypeENUM::value}};
    // The chosen product-svc is matched by the line svc that a already has, so it is neither
    // created nor deleted. Only product-gift has no line yet.
    ASSERT_EQ(s.serviceProductsToCreate().size(), 1);
    EXPECT_EQ(s.serviceProductsToCreate().first().productUid, "product-gift");
    EXPECT_TRUE(s.serviceItemsToDelete().isEmpty());
}

// Services of several lines: a line matches a chosen service only of the main line it is linked to,
// with the link of the chosen kind; only services of the lines the tile holds after the move go.
TEST(OrderDeliveryState, ServicesMatchTheirOwnMainLineAndKindAcrossSeveralLines)
{
    using L = OrderLinkTypeResponseENUM;
    const auto pair = deliveryPair("p1", "m1", false, true);
    // Line a has two value services, b has one freight service, and x on the other delivery has a
    // service with the same product as one of a's. Matching by product alone would therefore
    // confuse a-mont with x-mont.
    const OrderItem a =
        linkedTo(linkedTo(deliveryLine("a", "d1", "w1"), L::hasService, "a-mont"), L::hasService, "a-gift");
    const OrderItem b = linkedTo(deliveryLine("b", "d1", "w2"), L::hasFreightService, "b-frakt");
    const OrderItem x = linkedTo(deliveryLine("x", "d2", "w1"), L::hasService, "x-mont");
    // Puts the service line on the delivery of its main line: d2 for x, d1 for the others. The
    // product is overridden so that different service lines can share one.
    const auto service = [](const char* uid, const char* product, L type, const char* main) {
        OrderItem l = linkedTo(deliveryLine(uid, QString::fromLatin1(main) == "x" ? "d2" : "d1", "w1"), type, main);
        l.productUid = QLatin1String(product);
        return l;
    };
    const QList<OrderItem> lines = {a,
                                    service("a-mont", "mont", L::service, "a"),
                                    b,
                                    service("a-gift", "gift", L::service, "a"),
                                    service("b-frakt", "frakt", L::freightService, "b"),
                                    x,
                                    service("x-mont", "mont", L::service, "x")};
    // Names the main line first, then the service product. The type decides whether the choice can
    // match a value service line or a freight service line.
    const auto chosen = [](const char* main, const char* product, ServiceTypeENUM type) {
        return ServiceProduct{main, QStringLiteral("product-") + main, 100, product, "Service", type};
    };
    const ServiceProduct aMont = chosen("a", "mont", ServiceTypeENUM::value);
    const ServiceProduct aGift = chosen("a", "gift", ServiceTypeENUM::value);
    const ServiceProduct bFrakt = chosen("b", "frakt", ServiceTypeENUM::freight);
    struct Case {
        const char* name;
        QList<ServiceProduct> selected;
        QList<OrderItem> putOn;
        QList<OrderItem> takeOff;
        QStringList toDelete;
        QStringList toCreate; // main line:product
    };
    // A match needs the same main line, product and kind. Moving mont from a to b deletes a-mont
    // and creates b:mont. Choosing frakt for b as a value service replaces b-frakt, because the
    // kind differs. Putting x on brings x-mont into the comparison, so it goes unless it is
    // chosen. Taking a off removes its services from the comparison, so they are left alone even
    // though they are no longer selected.
    const Case cases[] = {
        {"all kept", {aMont, aGift, bFrakt}, {}, {}, {}, {}},
        {"the same services in another order", {bFrakt, aGift, aMont}, {}, {}, {}, {}},
        {"one of a line's two services dropped", {aMont, bFrakt}, {}, {}, {"a-gift"}, {}},
        {"the product chosen for another line",
         {aGift, bFrakt, chosen("b", "mont", ServiceTypeENUM::value)},
         {},
         {},
         {"a-mont"},
         {"b:mont"}},
        {"a freight line chosen as a value service",
         {aMont, aGift, chosen("b", "frakt", ServiceTypeENUM::value)},
         {},
         {},
         {"b-frakt"},
         {"b:frakt"}},
        {"none chosen: another delivery's service stays", {}, {}, {}, {"a-mont", "a-gift", "b-frakt"}, {}},
        {"a joining line's service not chosen goes", {aMont, aGift, bFrakt}, {x}, {}, {"x-mont"}, {}},
        {"a joining line's service chosen stays",
         {aMont, aGift, bFrakt, chosen("x", "mont", ServiceTypeENUM::value)},
         {x},
         {},
         {},
         {}},
        {"a line taken off keeps its services here", {bFrakt}, {}, {a}, {}, {}},
        {"a new service of a line another delivery holds",
         {aMont, aGift, bFrakt, chosen("x", "gift", ServiceTypeENUM::value)},
         {},
         {},
         {},
         {"x:gift"}},
    };
    for (const Case& c : cases) {
        OrderDeliveryState s = existingTile(lines, pair);
        // Pins the starting selection to the three services held on d1, so each row differs from
        // the same known start.
        s.initialFormData->selectedServiceProducts = {aMont, aGift, bFrakt};
        s.formData.selectedServiceProducts = c.selected;
        s.move.itemsToPutOn = c.putOn;
        s.move.itemsToTakeOff = c.takeOff;
        QStringList toDelete;
        for (const OrderItem& l : s.serviceItemsToDelete())
            toDelete << l.orderItemUid;
        QStringList toCreate;
        for (const ServiceProduct& sp : s.serviceProductsToCreate())
            toCreate << sp.orderItemUid + ':' + sp.productUid;
        EXPECT_EQ(toDelete, c.toDelete) << c.name;
        EXPECT_EQ(toCreate, c.toCreate) << c.name;
        // The free function gets the selection, the order's lines and the lines after the move as
        // arguments, and has to find as many lines to delete as the state does.
        EXPECT_EQ(serviceItemsToDeleteFor(c.selected, lines, s.itemsAfterChange()).size(), c.toDelete.size()) << c.name;
        // The expected steps are worked out from the row itself. When x joins and its service is
        // not chosen, that gives putItemsOn followed by saveDelivery; the rows that keep
        // everything give an empty list.
        QList<S> steps;
        if (!c.takeOff.isEmpty())
            steps << S::takeItemsOff;
        if (!c.putOn.isEmpty())
            steps << S::putItemsOn;
        if (!c.toDelete.isEmpty() || !c.toCreate.isEmpty())
            steps << S::saveDelivery;
        EXPECT_EQ(s.saveSteps(), steps) << c.name;
    }
    // For a shipping, this selection would delete the existing services and create b:mont. As a
    // pickup the same lines and selection must give neither.
    OrderDeliveryState pickup = existingTile(lines, pair);
    pickup.isStorePickup = true;
    pickup.formData.selectedServiceProducts = {chosen("b", "mont", ServiceTypeENUM::value)};
    EXPECT_TRUE(pickup.serviceItemsToDelete().isEmpty()) << "a pickup has no services";
    EXPECT_TRUE(pickup.serviceProductsToCreate().isEmpty());
}

// Which warehouse a line leaves from: the dialog's lines (joining or staying) follow the move, the
// tile's own lines keep theirs until the seller chooses one warehouse for the tile.
TEST(OrderDeliveryState, JoiningAndStayingLinesFollowTheMoveAndOwnLinesTheSellersChoice)
{
    // Four kinds of line: one the tile owns, one reserved through a purchase order, one joining
    // from d2 and one the dialog lists that stays on d1. The purchase order line has no warehouse
    // in any row, even when one is chosen for the whole tile.
    const OrderItem own = deliveryLine("a", "d1", "w1");
    const OrderItem ordered = deliveryLine("o", "d1", "w1", SalesReservationTypeENUM::purchaseorder);
    const OrderItem joining = deliveryLine("j", "d2", "w2");
    const OrderItem staying = deliveryLine("s", "d1", "w1");
    struct Case {
        const char* name;
        bool multiple;
        bool sameChosen;
        bool sellerChanged;
        bool moveFromWarehouse;
        // Warehouses of a, o, j and s; "-" for none.
        QStringList expected;
        QStringList changed;
    };
    // In the first row the move leaves from w3, so j and s get w3 while a keeps w1. Only s counts
    // as changed, since it goes from w1 to w3 on the same delivery. With a move from no warehouse,
    // j and s have none and s is not listed. Line a changes to wt only in the rows where the
    // seller's choice differs from the initial one.
    const Case cases[] = {
        {"each line its own, the dialog's the move's", true, false, false, true, {"w1", "-", "w3", "w3"}, {"s"}},
        {"the move from no warehouse", true, false, false, false, {"w1", "-", "-", "-"}, {}},
        {"one warehouse chosen from the start", true, true, false, true, {"w1", "-", "wt", "wt"}, {"s"}},
        {"one warehouse chosen by the seller", true, true, true, true, {"wt", "-", "wt", "wt"}, {"a", "s"}},
        {"a method of one warehouse", false, false, true, true, {"wt", "-", "wt", "wt"}, {"a", "s"}},
    };
    for (const Case& c : cases) {
        OrderDeliveryState s = existingTile({own, ordered, staying, deliveryLine("x", "d2", "w2")},
                                            deliveryPair("p", "m", false, c.multiple));
        s.isSelected = true;
        // The warehouse and the same-warehouse flag are set before withInitialWarehouse, so they
        // form the starting point. A choice that was already there at the start does not pull the
        // tile's own lines along.
        s.warehouseInfo = WarehouseInfo{"Lager wt", "wt"};
        s.sameWarehouseChosen = c.sameChosen;
        s = s.withInitialWarehouse();
        // Replacing the recorded start with w1 makes the current wt look like something the seller
        // picked afterwards.
        if (c.sellerChanged)
            s.initialWarehouseInfo = WarehouseInfo{"Lager w1", "w1"};
        s.move.itemsToPutOn = {joining};
        s.move.itemsStaying = {staying};
        s.move.warehouseUid = QStringLiteral("w3");
        s.move.isFromWarehouse = c.moveFromWarehouse;
        QStringList got;
        for (const OrderItem& l : {own, ordered, joining, staying})
            got << s.warehouseOfItem(l).value_or(QStringLiteral("-"));
        EXPECT_EQ(got, c.expected) << c.name;
        QStringList changed;
        for (const OrderItem& l : s.itemsWithChangedWarehouse())
            changed << l.orderItemUid;
        EXPECT_EQ(changed, c.changed) << c.name << ": a joining line is put on, not moved";
        EXPECT_TRUE(s.isJoining(joining)) << c.name;
        EXPECT_FALSE(s.isJoining(staying)) << c.name;
        EXPECT_TRUE(s.isDialogItem(staying)) << c.name;
        EXPECT_FALSE(s.isDialogItem(own)) << c.name;
        // Lines without a warehouse add nothing to the selected set. In the first row w1, none, w3
        // and w3 become the set of w1 and w3.
        QSet<QString> selected;
        for (const QString& w : got)
            if (w != "-")
                selected.insert(w);
        EXPECT_EQ(s.selectedWarehouseUids(), selected) << c.name;
        // A joining line alone must not cause this step, because its warehouse goes along when it
        // is put on.
        EXPECT_EQ(s.saveSteps().contains(S::moveWarehouses), !c.changed.isEmpty()) << c.name;
    }
}

// A method that allows one warehouse only forces the same-warehouse rule even if the seller did
// not choose it. A pickup switches the rule off, whatever the method allows or the flag says.
TEST(OrderDeliveryState, EffectiveSameWarehouseChoiceByMethodAndKind)
{
    struct Case {
        const char* name;
        bool pickup;
        bool multiple;
        bool chosen;
        bool expected;
    } cases[] = {
        {"multiple allowed, chosen", false, true, true, true},
        {"multiple allowed, not chosen", false, true, false, false},
        {"one warehouse only, not chosen", false, false, false, true},
        {"pickup, chosen", true, true, true, false},
        {"pickup, one warehouse only", true, false, false, false},
    };
    for (const Case& c : cases) {
        OrderDeliveryState s = existingTile({deliveryLine("a", "d1", "w1")}, deliveryPair("p", "m", false, c.multiple));
        s.isStorePickup = c.pickup;
        s.sameWarehouseChosen = c.chosen;
        EXPECT_EQ(s.useSameWarehouseForSelectedItems(), c.expected) << c.name;
    }
}

TEST(OrderDeliveryState, WarehouseRulesOfTheMethod)
{
    // One warehouse only, lines in two: too many, and the line's own warehouses stay until the
    // seller chooses one.
    OrderDeliveryState s = existingTile({deliveryLine("a", "d1", "w1"), deliveryLine("b", "d1", "w2")},
                                        deliveryPair("p", "m", false, false));
    // Filled in but not yet applied to the lines: while the seller has not made the choice, a
    // stays in w1 and b in w2.
    s.warehouseInfo = WarehouseInfo{"Lager w1", "w1"};
    s.isSelected = true;
    s = s.withInitialWarehouse();
    EXPECT_EQ(s.selectedWarehouseUids(), (QSet<QString>{"w1", "w2"}));
    EXPECT_TRUE(s.hasTooManyWarehousesForDeliveryMethod());
    EXPECT_FALSE(s.canSubmit());
    // With lines in two warehouses there is no single one to search from, so the lookup gets none.
    EXPECT_EQ(s.lookupWarehouseUid(), std::nullopt);

    s.sameWarehouseChosen = true; // the seller touched the choice
    EXPECT_EQ(s.selectedWarehouseUids(), QSet<QString>{"w1"});
    EXPECT_EQ(s.itemsWithChangedWarehouse().size(), 1) << "b moves to w1";
    EXPECT_EQ(s.lookupWarehouseUid(), "w1");
    EXPECT_TRUE(s.canSubmit());
    // The warehouse choice is not a form change, so moving b is the whole save and no saveDelivery
    // follows.
    EXPECT_EQ(s.saveSteps(), QList<S>{S::moveWarehouses});

    // A method limited to a warehouse the store does not have.
    OrderDeliveryState none =
        existingTile({deliveryLine("a", "d1", "w1")}, deliveryPair("p", "m", false, true, {"w9"}));
    // existingTile knows the warehouses w1 and w2, and the method accepts w9 only, so no valid one
    // is left and submitting is blocked.
    none.isSelected = true;
    EXPECT_TRUE(none.validWarehouses().isEmpty());
    EXPECT_TRUE(none.hasNoWarehouseForDeliveryMethod());
    EXPECT_FALSE(none.canSubmit());

    OrderDeliveryState limited =
        existingTile({deliveryLine("a", "d1", "w1")}, deliveryPair("p", "m", false, true, {"w2"}));
    ASSERT_EQ(limited.validWarehouses().size(), 1);
    EXPECT_EQ(limited.validWarehouses().first().warehouseUid, "w2");
}

// A line with an empty warehouse counts as not central, so together with a central line it makes a
// mix that blocks submitting. Without a known central warehouse there is nothing to compare with,
// and the same two lines are no mix.
TEST(OrderDeliveryState, ALineWithoutWarehouseAmongCentralLinesIsAMix)
{
    const auto pair = deliveryPair("p", "m", false, true);
    OrderDeliveryState s = existingTile({deliveryLine("a", "d1", "central"), deliveryLine("b", "d1", "")}, pair);
    s.isSelected = true;
    s.centralWarehouseUid = QStringLiteral("central");
    EXPECT_TRUE(s.selectedItemsIsMixOfCentralAndNotCentralWarehouse());
    EXPECT_FALSE(s.canSubmit());

    OrderDeliveryState allCentral = existingTile({deliveryLine("a", "d1", "central")}, pair);
    allCentral.centralWarehouseUid = QStringLiteral("central");
    allCentral.isSelected = true;
    allCentral.formData.externalDeliveryReference = QStringLiteral("x");
    EXPECT_FALSE(allCentral.selectedItemsIsMixOfCentralAndNotCentralWarehouse());
    EXPECT_TRUE(allCentral.canSubmit());

    s.centralWarehouseUid.reset();
    EXPECT_FALSE(s.selectedItemsIsMixOfCentralAndNotCentralWarehouse()) << "no central warehouse on the device";
}

// For a new pickup the agreed date is what turns canSubmit from false to true. An existing pickup
// can also be submitted unchanged, with an empty list of steps.
TEST(OrderDeliveryState, PickupTilesSubmitWithAnAgreedDate)
{
    OrderDeliveryState newPickup;
    newPickup.isStorePickup = true;
    EXPECT_FALSE(newPickup.canSubmit());
    newPickup.formData.agreedPickupDate = api::DateTime::utc(2026, 3, 14);
    EXPECT_TRUE(newPickup.canSubmit());
    EXPECT_EQ(newPickup.saveSteps(), QList<S>{S::createDelivery}) << "a new pickup is never saved after creation";

    OrderDeliveryState existing;
    existing.isStorePickup = true;
    existing.delivery = pickupDelivery("pk1", api::DateTime::utc(2026, 3, 10));
    existing.formData.agreedPickupDate = api::DateTime::utc(2026, 3, 10);
    existing.initialFormData = existing.formData;
    // A customer is present on purpose, to show that it is the pickup kind that rules out
    // setsCustomer here.
    existing.customer = Customer{};
    EXPECT_TRUE(existing.canSubmit());
    EXPECT_TRUE(existing.saveSteps().isEmpty());
    EXPECT_FALSE(existing.setsCustomer()) << "a pickup sets no customer";
    // The date is now the only difference from the initial form data, and that is enough for
    // saveDelivery.
    existing.formData.agreedPickupDate = api::DateTime::utc(2026, 3, 12);
    EXPECT_EQ(existing.saveSteps(), QList<S>{S::saveDelivery});
}

// Walks one new tile through the hints by filling in what the previous hint asked for: lines, then
// an address. A hint of nullopt means the search is allowed, which is still short of submitting,
// as that needs a chosen freight product.
TEST(OrderDeliveryState, LookupMethodNeedsAChosenOptionAndTheFindHintsComeInOrder)
{
    using H = OrderDeliveryState::FindHint;
    const auto pair = deliveryPair("p", "m", true, true);
    OrderDeliveryState s;
    s.sharedData.warehouses = {deliveryWarehouse("w1")};
    s.availableDeliveryProvidersWithMethods = {pair};
    s.isSelected = true;
    s.formData.deliveryProviderUid = QStringLiteral("p");
    s.formData.deliveryProviderMethodUid = QStringLiteral("m");
    s.move.isFromWarehouse = true;
    s.move.warehouseUid = QStringLiteral("w1");
    s.centralWarehouseUid = QStringLiteral("central");

    EXPECT_EQ(s.findDeliveryOptionHint(), H::noItems) << "no lines and no address: lines come first";
    s.move.itemsToPutOn = {deliveryLine("a", "", "w1"), deliveryLine("b", "", "w1")};
    EXPECT_EQ(s.findDeliveryOptionHint(), H::noAddress);
    s.formData.address = OrderDeliveryAddress{};
    EXPECT_EQ(s.findDeliveryOptionHint(), std::nullopt);
    EXPECT_TRUE(s.allowFindDeliveryOption());
    EXPECT_EQ(s.lookupWarehouseUid(), "w1") << "two lines of one warehouse";
    EXPECT_FALSE(s.canSubmit()) << "no option chosen yet";
    s.formData.freightProductUid = QStringLiteral("freight");
    EXPECT_TRUE(s.canSubmit());

    // The two joining lines now leave from the central warehouse, while c is held by another
    // delivery in w1. The tile s has no delivery, so c is not among its lines; the copy is given
    // d-other, which makes c its own and the central mix appear.
    s.move.warehouseUid = QStringLiteral("central");
    s.sharedData.order.items = {deliveryLine("c", "d-other", "w1")};
    OrderDeliveryState mixed = s;
    mixed.delivery = shippingDelivery("d-other", pair);
    EXPECT_EQ(mixed.findDeliveryOptionHint(), H::centralMix);

    // The move goes back to w1, so the central warehouse plays no part in what follows. The flag
    // without a warehouseInfo then gives the missing-warehouse hint until one is set.
    s.sameWarehouseChosen = true;
    s.move.warehouseUid = QStringLiteral("w1");
    EXPECT_EQ(s.findDeliveryOptionHint(), H::missingWarehouse) << "same warehouse chosen, none picked";
    s.warehouseInfo = WarehouseInfo{"Lager w1", "w1"};
    EXPECT_EQ(s.findDeliveryOptionHint(), std::nullopt);
}

// A single valid warehouse is taken even over a different current choice: with w2 valid and w1
// current the result is w2. With several valid ones the current choice survives only if it is
// among them, and nothing is picked on the seller's behalf.
TEST(OrderDeliveryState, WarehouseAfterAProviderChange)
{
    struct Case {
        const char* name;
        QList<QString> valid;
        std::optional<QString> current;
        std::optional<QString> expected;
    } cases[] = {
        {"the only valid one is taken", {"w2"}, QString("w1"), QString("w2")},
        {"a valid choice stays", {"w1", "w2"}, QString("w1"), QString("w1")},
        {"an invalid choice goes", {"w2", "w3"}, QString("w1"), std::nullopt},
        {"nothing to keep", {"w2", "w3"}, std::nullopt, std::nullopt},
        {"no valid warehouse", {}, QString("w1"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clearDisallowedWarehouse(c.valid, c.current), c.expected) << c.name;
}

// The pickup a comes after b and c although its uid is the smallest, because its day is the 15th.
// Pickups without a date go last and are ordered by uid among themselves.
TEST(OrderDeliveryModels, PickupsSortByAgreedDayThenUid)
{
    const auto morning = api::DateTime::utc(2026, 3, 14, 8);
    const auto evening = api::DateTime::utc(2026, 3, 14, 18);
    const QList<OrderDeliveryWithDetails> sorted = sortedPickups(
        {pickupDelivery("z-none", std::nullopt), pickupDelivery("c", evening), pickupDelivery("a-none", std::nullopt),
         pickupDelivery("b", morning), pickupDelivery("a", api::DateTime::utc(2026, 3, 15))});
    QStringList uids;
    for (const auto& p : sorted)
        uids << p.delivery.deliveryUid;
    EXPECT_EQ(uids, (QStringList{"b", "c", "a", "a-none", "z-none"})) << "same day: by uid, not by time";
}

TEST(OrderDeliveryModels, ClearingTheOptionsKeepsDateMethodTimeslotAndServices)
{
    OrderDeliveryFormData f;
    f.deliveryDate = api::DateTime::utc(2026, 3, 14);
    f.deliveryProviderUid = QStringLiteral("p");
    f.deliveryProviderMethodUid = QStringLiteral("m");
    f.deliveryProviderMethodTimeslotUid = QStringLiteral("t");
    f.selectedServiceProducts = {ServiceProduct{"a", "pa", 100, "s", "Svc", ServiceTypeENUM::freight}};
    f.deliveryFromTime = TimeOfDay{8, 0};
    f.deliveryToTime = TimeOfDay{12, 0};
    f.price = 9900;
    f.freightProductUid = QStringLiteral("freight");
    f.freightProductName = QStringLiteral("Pakke");
    f.deliveryProviderProcessIndicator = QStringLiteral("X");
    f.pickupPoint = OrderDeliveryPickupPoint{};
    // Starts from default form data and copies only what must survive, so the times, price,
    // freight product, process indicator and pickup point are expected to return to their
    // defaults. The timeslot uid stays although the times go, and a chosen freight service stays
    // although the freight product goes.
    OrderDeliveryFormData expected;
    expected.deliveryDate = f.deliveryDate;
    expected.deliveryProviderUid = f.deliveryProviderUid;
    expected.deliveryProviderMethodUid = f.deliveryProviderMethodUid;
    expected.deliveryProviderMethodTimeslotUid = f.deliveryProviderMethodTimeslotUid;
    expected.selectedServiceProducts = f.selectedServiceProducts;
    EXPECT_EQ(f.clearDeliveryOptions(), expected);
}
