/*
 * Checks the change-delivery state as a plain value: a test builds one from lines, deliveries and
 * pickups, applies a set of changes through copyWith, and reads what the state derives, such as
 * offered options, labels, line changes and whether a save is allowed. Other tests check how a
 * purchase selection is made from an order line or a dialog result, and what makes two of them
 * equal. Larger rule sets run as tables of named cases. One test swaps the application-wide clock
 * and has to reset it at its end.
 */
#include <gtest/gtest.h>

#include "change_delivery_fixture.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

using R = SalesReservationTypeENUM;

// Cases are filled by position, inputs first and expected values after, so a new field has to be
// added at the same place in every case.
struct StartCase {
    const char* name;
    QList<OrderItem> lines;
    QList<OrderDeliveryWithDetails> deliveries;
    QList<OrderDeliveryWithDetails> pickups;
    DeliverOutOption option;
    bool chosen;
    ItemSource source;
    bool hasSelection;
    QString warehouse;
    QString deliveryUid;
    QString pickupUid;
    bool pickupChosen;
};

// What the lines agree on becomes the starting choice; where they differ, the state falls back to
// a default and, for the way out and the pickup, also marks the choice as not made. Without that
// mark, a default could not be told from a real choice.
TEST(ChangeDeliveryState, StartingChoiceFollowsWhatTheLinesShare)
{
    OrderItem noWarehouse = cdLine("a", R::warehouse, {}, {});
    // Paired with a line that is handed out now from wh-1, this one differs in both the way out
    // and the warehouse, so that case expects an unchosen option as well as the store's default.
    OrderItem otherWarehouse = cdLine("b", R::warehouse, {}, "wh-2");
    // An empty pickup uid has two meanings, told apart by the last field. Lines on p1 and p2
    // disagree, so the uid is empty and the pickup is not chosen; lines with no pickup at all also
    // give an empty uid, but there the absence is a shared choice and counts as chosen. A single
    // line on poi-1 keeps its purchase source and selection. Two lines on poi-1 and poi-2 have no
    // common selection, so the source falls back to the warehouse, while picking up later remains
    // chosen because both lines are reserved.
    const QList<StartCase> cases{
        {"mixed ways out",
         {cdLine("a"), cdLine("b", R::warehouse)},
         {},
         {},
         DeliverOutOption::pickedUpLater,
         false,
         ItemSource::warehouse,
         false,
         "wh-1",
         "",
         "",
         true},
        {"same pickup",
         {cdLine("a", R::warehouse, "p1"), cdLine("b", R::warehouse, "p1")},
         {},
         {cdPickup("p1")},
         DeliverOutOption::pickedUpLater,
         true,
         ItemSource::warehouse,
         false,
         "wh-1",
         "",
         "p1",
         true},
        {"different pickups",
         {cdLine("a", R::warehouse, "p1"), cdLine("b", R::warehouse, "p2")},
         {},
         {cdPickup("p1"), cdPickup("p2")},
         DeliverOutOption::pickedUpLater,
         true,
         ItemSource::warehouse,
         false,
         "wh-1",
         "",
         "",
         false},
        {"one line on a purchase order",
         {cdReservedOnPurchaseOrder("a", "poi-1")},
         {},
         {},
         DeliverOutOption::pickedUpLater,
         true,
         ItemSource::purchase,
         true,
         "wh-1",
         "",
         "",
         true},
        {"two lines on a purchase order",
         {cdReservedOnPurchaseOrder("a", "poi-1"), cdReservedOnPurchaseOrder("b", "poi-2")},
         {},
         {},
         DeliverOutOption::pickedUpLater,
         true,
         ItemSource::warehouse,
         false,
         "wh-1",
         "",
         "",
         true},
        {"same address delivery",
         {cdLine("a", R::warehouse, "d1"), cdLine("b", R::warehouse, "d1")},
         {cdAddressDelivery("d1")},
         {},
         DeliverOutOption::deliverToAddress,
         true,
         ItemSource::warehouse,
         false,
         "wh-1",
         "d1",
         "",
         true},
        {"no warehouse on the line takes the store's default",
         {noWarehouse},
         {},
         {},
         DeliverOutOption::pickedUpLater,
         true,
         ItemSource::warehouse,
         false,
         kCdDefaultWarehouse,
         "",
         "",
         true},
        {"different warehouses take the store's default",
         {cdLine("a"), otherWarehouse},
         {},
         {},
         DeliverOutOption::pickedUpLater,
         false,
         ItemSource::warehouse,
         false,
         kCdDefaultWarehouse,
         "",
         "",
         true},
    };
    for (const StartCase& c : cases) {
        // The checks below don't stop the loop, so the case name is needed to tell which row
        // failed.
        SCOPED_TRACE(c.name);
        const OrderItemChangeDeliveryState s = cdState(c.lines, c.deliveries, c.pickups);
        EXPECT_EQ(s.deliverOutOption, c.option);
        EXPECT_EQ(s.isDeliverOutOptionChosen, c.chosen);
        EXPECT_EQ(s.itemSource, c.source);
        EXPECT_EQ(s.purchaseSelection.has_value(), c.hasSelection);
        EXPECT_EQ(s.warehouseUid, c.warehouse);
        EXPECT_EQ(s.deliveryUid, c.deliveryUid);
        EXPECT_EQ(s.pickupDeliveryUid, c.pickupUid);
        EXPECT_EQ(s.isPickupChosen, c.pickupChosen);
        // Starting a new delivery or pickup is left to a later change; no mix of lines switches it
        // on by itself.
        EXPECT_FALSE(s.createNewDelivery);
        EXPECT_FALSE(s.createNewPickup);
    }
}

TEST(ChangeDeliveryState, MixedLinesCannotBeSubmittedUntilTheSellerChooses)
{
    OrderItemChangeDeliveryState s = cdLoaded(cdState({cdLine("a"), cdLine("b", R::warehouse)}));
    // Guards the premise: if the lines were seen as agreeing, the refusal below would prove
    // nothing about the missing choice.
    ASSERT_FALSE(s.isDeliverOutOptionChosen);
    EXPECT_FALSE(s.canSubmit());
    OrderItemChangeDeliveryState::Changes c;
    c.isDeliverOutOptionChosen = true;
    c.deliverOutOption = DeliverOutOption::deliverOutNow;
    // The warehouse list counts as loaded although it is empty, and an empty list does not hold
    // back the save. A loaded list that has entries but lacks the chosen warehouse does, as the
    // warehouse test further down shows.
    c.warehouseStockDetails = AsyncData<QList<WarehouseStockDetails>>::complete({});
    EXPECT_TRUE(s.copyWith(c).canSubmit());
}

// Two questions are asked here and can differ. The search for a line that is not allowed to leave
// ignores whether that line is already handed out; the option is disabled only if such a line is
// also still waiting. So line b, on a receipt but handed out now, is found by the search and yet
// leaves the option enabled.
TEST(ChangeDeliveryState, HandOutNowIsDisabledOnlyForALineThatCannotLeaveAndIsNotHandedOutAlready)
{
    // The two dates below need the clock to start before 1 February 2026, but not before 1 January
    // 2026: the first date must still lie ahead and the second must have been reached.
    VirtualClock clock;
    // The application gets a pointer to a local object, so it must be taken back before the test
    // returns. An ASSERT that fails would return early and skip that step, which is why the checks
    // in this test should stay EXPECT.
    AppRoot::self().replace<Clock>(&clock);
    OrderItem onReceipt = cdLine("a", R::warehouse);
    onReceipt.orderReceiptUid = QStringLiteral("receipt-1");
    OrderItem onReceiptNow = cdLine("b");
    onReceiptNow.orderReceiptUid = QStringLiteral("receipt-1");
    OrderItem refused = cdLine("c", R::warehouse);
    refused.allowDelivery = AllowDeliveryENUM::no;
    OrderItem later = cdLine("d", R::warehouse);
    later.allowDelivery = AllowDeliveryENUM::notBeforeDate;
    later.allowDeliveryFromDate = api::DateTime::utc(2026, 2, 1);
    // Differs from the line above in its date, apart from the uid, so the date alone explains the
    // opposite result.
    OrderItem past = later;
    past.orderItemUid = QStringLiteral("e");
    past.allowDeliveryFromDate = api::DateTime::utc(2026, 1, 1);
    OrderItem returnRefused = refused;
    returnRefused.orderItemUid = QStringLiteral("f");
    // The same refusal as line c, but a negative quantity makes it a return, to which the refusal
    // does not apply.
    returnRefused.quantityOrdered = -100;

    struct Case {
        const char* name;
        QList<OrderItem> lines;
        bool disabled;
        QString firstNotAllowed;
    };
    // In the last case line x may leave and is passed over, so the search answers with c although
    // c comes second. An empty uid means no line was found.
    const QList<Case> cases{
        {"on a receipt, reserved", {onReceipt}, true, "a"},
        {"on a receipt, handed out now", {onReceiptNow}, false, "b"},
        {"delivery refused", {refused}, true, "c"},
        {"delivery only from a later date", {later}, true, "d"},
        {"delivery date passed", {past}, false, ""},
        {"return line with delivery refused", {returnRefused}, false, ""},
        {"one of two lines", {cdLine("x", R::warehouse), refused}, true, "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrderItemChangeDeliveryState s = cdState(c.lines);
        EXPECT_EQ(s.isDeliverOutOptionDisabled(DeliverOutOption::deliverOutNow), c.disabled);
        // None of these obstacles affects picking up later, so that option has to stay open in
        // every case.
        EXPECT_FALSE(s.isDeliverOutOptionDisabled(DeliverOutOption::pickedUpLater));
        const std::optional<OrderItem> first = s.itemNotAllowedToDeliverOutNow();
        // Turns a missing line into a null string, which QString compares as equal to the empty
        // text in the table.
        EXPECT_EQ(first ? first->orderItemUid : QString(), c.firstNotAllowed);
    }
    AppRoot::self().replace<Clock>(nullptr);
}

// Providers normally decide whether an address can be offered. A line already on an address
// delivery keeps the option without them, so its present way out stays selectable, and a return
// line removes the option even when providers exist.
TEST(ChangeDeliveryState, AddressDeliveryIsOfferedWithProvidersOrWhenALineIsOnOneButNeverForAReturn)
{
    using O = DeliverOutOption;
    OrderItem returned = cdLine("r", R::warehouse);
    returned.quantityOrdered = -100;
    struct Case {
        const char* name;
        QList<OrderItem> lines;
        QList<OrderDeliveryWithDetails> deliveries;
        bool providers;
        QList<O> options;
    };
    // The lists are compared with their order, so the sequence of the options is checked along
    // with their presence. In the last case one ordinary line does not outweigh the return line
    // next to it.
    const QList<Case> cases{
        {"providers", {cdLine("a")}, {}, true, {O::deliverOutNow, O::pickedUpLater, O::deliverToAddress}},
        {"no providers", {cdLine("a")}, {}, false, {O::deliverOutNow, O::pickedUpLater}},
        {"no providers, a line on an address delivery",
         {cdLine("a"), cdLine("b", R::warehouse, "d1")},
         {cdAddressDelivery("d1")},
         false,
         {O::deliverOutNow, O::pickedUpLater, O::deliverToAddress}},
        {"a return line", {cdLine("a"), returned}, {}, true, {O::deliverOutNow, O::pickedUpLater}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cdState(c.lines, c.deliveries, {}, c.providers).deliverOutOptions(), c.options);
    }
}

// The second argument selects the wording for a return: the same option reads "At payment" for a
// sale and "At refund" for a return. The source labels take no direction.
TEST(ChangeDeliveryState, OptionAndSourceLabelsFollowTheDirection)
{
    EXPECT_EQ(label(DeliverOutOption::deliverOutNow, false), QStringLiteral("At payment"));
    EXPECT_EQ(label(DeliverOutOption::deliverOutNow, true), QStringLiteral("At refund"));
    EXPECT_EQ(label(DeliverOutOption::pickedUpLater, false), QStringLiteral("Pickup later"));
    EXPECT_EQ(label(DeliverOutOption::pickedUpLater, true), QStringLiteral("Received later"));
    EXPECT_EQ(label(DeliverOutOption::deliverToAddress, true), QStringLiteral("Delivered to address"));
    EXPECT_EQ(label(ItemSource::warehouse), QStringLiteral("Warehouse"));
    EXPECT_EQ(label(ItemSource::purchase), QStringLiteral("Order"));
}

TEST(ChangeDeliveryState, TileLabelsNumberAddressDeliveriesAndDatePickups)
{
    // Neither pickup gets an agreed date here, so a date in a label can come only from the form
    // data of the tile states set below.
    OrderItemChangeDeliveryState s = cdLoaded(
        cdState({cdLine("a")}, {cdAddressDelivery("d1"), cdAddressDelivery("d2")}, {cdPickup("p1"), cdPickup("p2")}));
    OrderDeliveryState dated;
    dated.isStorePickup = true;
    // Half an hour before midnight UTC is already the 15th in a time zone one hour ahead, so
    // converting to local time there would make the check for "14" fail.
    dated.formData.agreedPickupDate = api::DateTime::utc(2026, 3, 14, 23, 30);
    OrderItemChangeDeliveryState::Changes c;
    // The existing pickup and the new one get the same form data, so their labels must come out
    // the same. p2 is left out and stays without a date.
    c.tileStates = QMap<QString, OrderDeliveryState>{{QStringLiteral("p1"), dated}, {kNewPickupTileKey, dated}};
    s = s.copyWith(c);

    EXPECT_EQ(s.deliveryLabel(QString()), QStringLiteral("New delivery"));
    EXPECT_EQ(s.deliveryLabel(QStringLiteral("d1")), QStringLiteral("Delivery 1"));
    EXPECT_EQ(s.deliveryLabel(QStringLiteral("d2")), QStringLiteral("Delivery 2"));
    // Numbers are the position in the list counted from one, so d1 is 1 and d2 is 2. A uid that is
    // not in the list gives 0 instead of failing.
    EXPECT_EQ(s.deliveryLabel(QStringLiteral("gone")), QStringLiteral("Delivery 0"));
    EXPECT_EQ(s.deliveryLabel(QStringLiteral("p2")), QStringLiteral("Pickup"));
    // The date's own calendar day, not shifted by the time of day.
    EXPECT_TRUE(s.deliveryLabel(QStringLiteral("p1")).startsWith(QStringLiteral("Pickup ")));
    // Looking for the day alone leaves the rest of the date format free to change.
    EXPECT_TRUE(s.deliveryLabel(QStringLiteral("p1")).contains(QStringLiteral("14")));
    EXPECT_EQ(s.deliveryLabel(kNewPickupTileKey), s.deliveryLabel(QStringLiteral("p1")));
}

// The order's uid, its number and the external id may differ between two selections that still
// point at the same purchase order line. Comparing them too would make equal choices look like
// changes.
TEST(ChangeDeliveryState, SelectionsAreEqualOverKindLineReceivementAndStoreOnly)
{
    OrderItemPurchaseSelection a;
    a.kind = OrderItemPurchaseSelectionKind::purchaseOrder;
    a.purchaseOrderItemUid = QStringLiteral("poi-1");
    a.purchaseOrderNumber = QStringLiteral("1001");
    a.externalId = QStringLiteral("EXT-1");
    OrderItemPurchaseSelection b = a;
    b.purchaseOrderNumber = QStringLiteral("2002");
    b.externalId = QStringLiteral("EXT-2");
    b.purchaseOrderUid = QStringLiteral("po-other");
    EXPECT_EQ(a, b);
    b.storeUid = QStringLiteral("store-2");
    EXPECT_NE(a, b);
    // Goes back to an exact copy, so that the line uid is the single difference in the next check.
    b = a;
    b.purchaseOrderItemUid = QStringLiteral("poi-2");
    EXPECT_NE(a, b);
}

// The line's reservation decides first whether there is a selection at all: a warehouse
// reservation gives none, and a request gives one without a purchase order line. For a purchase
// order, the store's own order supplies the uids; the other store's order is used when the line
// owns that reservation.
TEST(ChangeDeliveryState, SelectionFromALineReadsThePurchaseOrderThenTheOtherStoresOrder)
{
    EXPECT_EQ(OrderItemPurchaseSelection::fromOrderItem(cdLine("a", R::requestPurchaseorder)),
              OrderItemPurchaseSelection::request());
    EXPECT_FALSE(OrderItemPurchaseSelection::fromOrderItem(cdLine("a", R::warehouse)));

    OrderItem own = cdReservedOnPurchaseOrder("a", "poi-1");
    // The fixture has filled the purchase order, which this direct access relies on.
    own.reservationDetails.purchaseOrder->externalId = QStringLiteral("EXT-1");
    const std::optional<OrderItemPurchaseSelection> s = OrderItemPurchaseSelection::fromOrderItem(own);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, OrderItemPurchaseSelectionKind::purchaseOrder);
    EXPECT_EQ(s->purchaseOrderItemUid, QStringLiteral("poi-1"));
    EXPECT_EQ(s->externalId, QStringLiteral("EXT-1"));
    EXPECT_FALSE(s->isInterStore());

    // Another store's purchase order counts only when this line owns the inter-store reservation.
    OrderItem inter = cdLine("b", R::purchaseOrderConfirmed);
    SalesReservationInterStorePurchaseOrder i;
    i.storeUid = QStringLiteral("store-2");
    i.storeName = QStringLiteral("Bryggen");
    i.purchaseOrderUid = QStringLiteral("po-9");
    i.purchaseOrderItemUid = QStringLiteral("poi-9");
    inter.reservationDetails.interStorePurchaseOrder = i;
    // A line that is not the owner still gets a selection, because its reservation is a purchase
    // order one, but the selection carries neither the other store nor poi-9.
    const std::optional<OrderItemPurchaseSelection> notOwner = OrderItemPurchaseSelection::fromOrderItem(inter);
    ASSERT_TRUE(notOwner);
    EXPECT_TRUE(notOwner->purchaseOrderItemUid.isEmpty());
    EXPECT_FALSE(notOwner->isInterStore());
    OrderProductLinePropertyResponse owner;
    // The key alone marks the line as owner; no value is set on the property.
    owner.key = QStringLiteral("INTER_STORE_RESERVATION");
    inter.properties.append(owner);
    ASSERT_TRUE(inter.isInterStoreReservationOwner());
    const std::optional<OrderItemPurchaseSelection> owned = OrderItemPurchaseSelection::fromOrderItem(inter);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->purchaseOrderItemUid, QStringLiteral("poi-9"));
    EXPECT_EQ(owned->storeName, QStringLiteral("Bryggen"));
    EXPECT_TRUE(owned->isInterStore());
}

// A result can lead to one selection for all lines or to one for each line. The single form uses
// the first purchase order item and carries its store only when the source is other locations; the
// form per line leaves the store out in either case.
TEST(ChangeDeliveryState, SelectionFromTheDialogResultTakesTheStoreOnlyFromOtherLocations)
{
    PurchaseOrderItemWithOrderInfo first;
    first.storeUid = QStringLiteral("store-2");
    first.storeName = QStringLiteral("Bryggen");
    first.purchaseOrderUid = QStringLiteral("po-1");
    first.purchaseOrderItemUid = QStringLiteral("poi-1");
    first.purchaseNumber = QStringLiteral("1001");
    PurchaseOrderItemWithOrderInfo second = first;
    second.purchaseOrderItemUid = QStringLiteral("poi-2");

    PurchaseOrderItemsForProductResult r;
    r.purchaseOrderItems = {first, second};
    // The items name store-2 throughout, so what changes between this check and the next ones is
    // the result's source alone.
    EXPECT_FALSE(OrderItemPurchaseSelection::fromPurchaseOrderItemsForProductResult(r)->isInterStore());
    r.source = PurchaseOrderSelectionSource::otherLocations;
    const auto s = OrderItemPurchaseSelection::fromPurchaseOrderItemsForProductResult(r);
    EXPECT_EQ(s->purchaseOrderItemUid, QStringLiteral("poi-1"));
    EXPECT_EQ(s->storeUid, QStringLiteral("store-2"));

    const QList<OrderItem> lines{cdLine("a"), cdLine("b")};
    // Items and lines are paired by position: a takes poi-1 and b takes poi-2. When the two items
    // meet a single line, the map is empty and no item is silently dropped.
    const auto byItem = OrderItemPurchaseSelection::byItemFromPurchaseOrderItemsForProductResult(r, lines);
    ASSERT_EQ(byItem.size(), 2);
    EXPECT_EQ(byItem.value("b").purchaseOrderItemUid, QStringLiteral("poi-2"));
    // The source is still other locations here, so the empty store shows that the form per line
    // does not copy it.
    EXPECT_TRUE(byItem.value("b").storeUid.isEmpty());
    EXPECT_TRUE(OrderItemPurchaseSelection::byItemFromPurchaseOrderItemsForProductResult(r, {cdLine("a")}).isEmpty());

    // With no items left, the action decides: by default there is no selection, while creating a
    // purchase order gives one that needs no item.
    r.purchaseOrderItems.clear();
    EXPECT_FALSE(OrderItemPurchaseSelection::fromPurchaseOrderItemsForProductResult(r));
    r.action = PurchaseOrderItemsForProductAction::createPurchaseOrder;
    EXPECT_EQ(OrderItemPurchaseSelection::fromPurchaseOrderItemsForProductResult(r)->kind,
              OrderItemPurchaseSelectionKind::createPurchaseOrder);
}

TEST(ChangeDeliveryState, NoAgreedPickupHasNoTileButCanBeSubmitted)
{
    OrderItemChangeDeliveryState s = cdLoaded(cdState(
        {cdLine("a", R::warehouse, "p1"), cdLine("b", R::warehouse, "p2")}, {}, {cdPickup("p1"), cdPickup("p2")}));
    ASSERT_FALSE(s.isPickupChosen);
    EXPECT_FALSE(s.canSubmit());
    OrderItemChangeDeliveryState::Changes c;
    // Marks the pickup as chosen without naming one, which means no agreed pickup. The uid stays
    // empty, so there is no tile to select, yet the choice is complete.
    c.isPickupChosen = true;
    c.warehouseStockDetails = AsyncData<QList<WarehouseStockDetails>>::complete({});
    s = s.copyWith(c);
    EXPECT_FALSE(s.selectedTileKey());
    EXPECT_TRUE(s.canSubmit());
}

// Walks one state from blocked to ready and then blocks it again in three separate ways.
TEST(ChangeDeliveryState, SubmitNeedsTheWarehouseAmongTheListedOnesAndNoSerialWork)
{
    OrderItemChangeDeliveryState s = cdLoaded(cdState({cdSerialLine("a", {}, R::warehouse)}));
    ASSERT_TRUE(s.showWarehouses());
    EXPECT_TRUE(s.isWarehouseChoiceMissing()) << "not loaded yet";
    WarehouseStockDetails other;
    other.warehouseUid = QStringLiteral("wh-2");
    OrderItemChangeDeliveryState::Changes c;
    // The line starts on wh-1 and the loaded list holds wh-2 alone, so the chosen warehouse is not
    // one that can be picked. Moving to wh-2 below resolves it.
    c.warehouseStockDetails = AsyncData<QList<WarehouseStockDetails>>::complete({other});
    s = s.copyWith(c);
    EXPECT_TRUE(s.isWarehouseChoiceMissing());
    EXPECT_FALSE(s.canSubmit());
    OrderItemChangeDeliveryState::Changes pick;
    pick.warehouseUid = QStringLiteral("wh-2");
    s = s.copyWith(pick);
    // The line's serial number is still empty, which does not block the save; a running check or
    // an error does.
    EXPECT_TRUE(s.canSubmit());

    // Each of the following changes is applied to the same ready state and not on top of the
    // others, so every refusal has exactly one cause.
    OrderItemChangeDeliveryState::Changes checking;
    checking.serialnumberChecksInProgress = QSet<QString>{QStringLiteral("a")};
    EXPECT_FALSE(s.copyWith(checking).canSubmit());
    OrderItemChangeDeliveryState::Changes failed;
    failed.serialnumberErrors = QHash<QString, QString>{{QStringLiteral("a"), QStringLiteral("x")}};
    EXPECT_FALSE(s.copyWith(failed).canSubmit());
    OrderItemChangeDeliveryState::Changes running;
    running.submission = ChangeDeliverySubmission::inProgress();
    const OrderItemChangeDeliveryState saving = s.copyWith(running);
    EXPECT_FALSE(saving.canSubmit());
    EXPECT_TRUE(saving.copyWith({}).submission.isInProgress()) << "a running save is not ended by other changes";
}

// A line counts as changed when the chosen way out, source, warehouse or serial number differs
// from what it has now. This keeps a save from touching lines that already match the choice.
TEST(ChangeDeliveryState, LineChangesFollowTheWayOutTheSourceAndTheWarehouse)
{
    struct Case {
        const char* name;
        OrderItem line;
        DeliverOutOption option;
        ItemSource source;
        std::optional<OrderItemPurchaseSelection> selection;
        QString warehouse;
        bool changes;
    };
    OrderItem serial = cdSerialLine("s", QStringLiteral("SN-1"));
    // A line without a reservation is handed out now, so choosing that again with wh-1 changes
    // nothing, while wh-2 does. For a purchase, the selection is compared with the one read from
    // the line: poi-1 against poi-1 is no change, a request is one.
    const QList<Case> cases{
        {"handed out now, same warehouse", cdLine("a"), DeliverOutOption::deliverOutNow, ItemSource::warehouse,
         std::nullopt, "wh-1", false},
        {"handed out now, other warehouse", cdLine("a"), DeliverOutOption::deliverOutNow, ItemSource::warehouse,
         std::nullopt, "wh-2", true},
        {"reserved, now handed out", cdLine("a", R::warehouse), DeliverOutOption::deliverOutNow, ItemSource::warehouse,
         std::nullopt, "wh-1", true},
        {"handed out now, now reserved", cdLine("a"), DeliverOutOption::pickedUpLater, ItemSource::warehouse,
         std::nullopt, "wh-1", true},
        {"reserved, same warehouse", cdLine("a", R::warehouse), DeliverOutOption::pickedUpLater, ItemSource::warehouse,
         std::nullopt, "wh-1", false},
        {"reserved, other warehouse", cdLine("a", R::warehouse), DeliverOutOption::pickedUpLater, ItemSource::warehouse,
         std::nullopt, "wh-2", true},
        {"same purchase order line", cdReservedOnPurchaseOrder("a", "poi-1"), DeliverOutOption::pickedUpLater,
         ItemSource::purchase, OrderItemPurchaseSelection::fromOrderItem(cdReservedOnPurchaseOrder("a", "poi-1")),
         "wh-1", false},
        {"request instead of the purchase order line", cdReservedOnPurchaseOrder("a", "poi-1"),
         DeliverOutOption::pickedUpLater, ItemSource::purchase, OrderItemPurchaseSelection::request(), "wh-1", true},
        {"serial number typed, handed out now", serial, DeliverOutOption::deliverOutNow, ItemSource::warehouse,
         std::nullopt, "wh-1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderItemChangeDeliveryState s = cdState({c.line});
        OrderItemChangeDeliveryState::Changes ch;
        ch.deliverOutOption = c.option;
        ch.isDeliverOutOptionChosen = true;
        ch.itemSource = c.source;
        // The wrapper lets the changes carry an empty selection as a value, so clearing it can be
        // told from leaving it alone.
        ch.purchaseSelection = Wrapped<OrderItemPurchaseSelection>{c.selection};
        ch.warehouseUid = c.warehouse;
        // A number is typed for this line only, under its order item uid. With or without the
        // surrounding spaces, SN-2 differs from SN-1, so the expected change does not depend on
        // trimming.
        if (c.line.orderItemUid == u"s")
            ch.serialnumbers = QHash<QString, QString>{{QStringLiteral("s"), QStringLiteral(" SN-2 ")}};
        s = s.copyWith(ch);
        EXPECT_EQ(s.itemChanges(s.orderItems.first()), c.changes);
    }
}

TEST(ChangeDeliveryState, PurchasedLinesHaveNoSerialFieldAndPendingKindOnlyForOrdersToObtain)
{
    OrderItemChangeDeliveryState s = cdState({cdSerialLine("a")});
    EXPECT_TRUE(s.showSerialnumberField(s.orderItems.first()));
    OrderItemChangeDeliveryState::Changes c;
    c.deliverOutOption = DeliverOutOption::pickedUpLater;
    c.itemSource = ItemSource::purchase;
    c.purchaseSelection = Wrapped<OrderItemPurchaseSelection>{OrderItemPurchaseSelection::createPurchaseOrder()};
    s = s.copyWith(c);
    // Becoming purchased is what hides the serial field: the line is the same one that showed it
    // above.
    EXPECT_TRUE(s.isPurchased(s.orderItems.first()));
    EXPECT_FALSE(s.showSerialnumberField(s.orderItems.first()));
    EXPECT_EQ(s.pendingPurchaseOrderKind(), OrderItemPurchaseSelectionKind::createPurchaseOrder);
    OrderItemChangeDeliveryState::Changes now;
    now.deliverOutOption = DeliverOutOption::deliverOutNow;
    // Source and selection are kept here, so the way out alone ends the pending order: nothing has
    // to be obtained for lines handed out now.
    EXPECT_FALSE(s.copyWith(now).pendingPurchaseOrderKind());
    OrderItemChangeDeliveryState::Changes request;
    request.purchaseSelection = Wrapped<OrderItemPurchaseSelection>{OrderItemPurchaseSelection::request()};
    // A request is a purchase selection too, but it leaves no purchase order to create or choose
    // during the save.
    EXPECT_FALSE(s.copyWith(request).pendingPurchaseOrderKind());
}

// The second argument holds the delivery uids of the lines being changed. A delivered delivery is
// shown only if its uid is among them; an open one is shown even when the set is empty.
TEST(ChangeDeliveryState, DeliveredDeliveriesAreShownOnlyWithADialogLine)
{
    OrderDelivery delivered;
    delivered.deliveryUid = QStringLiteral("d1");
    delivered.deliveryState = DeliveryStateENUM::delivered;
    OrderDelivery open = delivered;
    open.deliveryState = DeliveryStateENUM::notDelivered;
    EXPECT_FALSE(isDeliveryShown(delivered, {QStringLiteral("d2")}));
    EXPECT_TRUE(isDeliveryShown(delivered, {QStringLiteral("d1")}));
    EXPECT_TRUE(isDeliveryShown(open, {}));
}

TEST(ChangeDeliveryState, CentralWarehouseInformationNeedsTheDeviceAndStockLines)
{
    // The default device has no central warehouse, so a stock line alone is not enough.
    EXPECT_FALSE(cdState({cdLine("a")}).isCentralWarehouseInfoShown());
    const OrderItemChangeDeliveryState central = cdState({cdLine("a")}, {}, {}, true, cdDevice("wh-central"));
    EXPECT_TRUE(central.isCentralWarehouseInfoShown());
    EXPECT_TRUE(central.isCentralWarehouseBoxShown());
    EXPECT_FALSE(central.isEstimatedDateToStoreShown());
    // The estimated date needs the second device flag on top of the central warehouse uid; the
    // previous device, with the uid alone, shows the box but no date.
    EXPECT_TRUE(cdState({cdLine("a")}, {}, {}, true, cdDevice("wh-central", true)).isEstimatedDateToStoreShown());
    OrderItem service = cdLine("s");
    // The device now meets both conditions, so the product type is the only reason left for hiding
    // the information.
    service.productType = ProductTypeENUM::nonPhysical;
    EXPECT_FALSE(cdState({service}, {}, {}, true, cdDevice("wh-central", true)).isCentralWarehouseInfoShown());
}

} // namespace
