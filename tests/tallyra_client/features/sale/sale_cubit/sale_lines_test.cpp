/*
 * Runs a SaleCubit against FakeSaleBackend and checks two things: the exact backend calls a user
 * action causes, in order, and the SaleState that results. Most tests build a rig that opens order
 * "o1" and empties the recorded calls, script the fake through `failing`, `linelessProducts`,
 * `hold` or `loseAnswer`, run one action to its end with runTask and compare. The central rule
 * under test concerns a write whose outcome is unknown: the order is then read again before
 * anything else is sent on it, so the screen doesn't drift from the backend and no line is made
 * twice. Tests that need the steps in between record the emitted states, since the final state
 * alone wouldn't show them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/time/clock.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_ways.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "sale_test_support.h"

namespace tallyra::test {
namespace {

// An open order "o1" with the lines, read once through onOpenOrder.
struct SaleLinesRig {
    // Declared before `cubit` because members are initialised in declaration order and the cubit's
    // initialiser already calls `fake->backend()`.
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> cubit = SaleCubit::create(fake->backend());

    // Fills the fake first and opens the order second, as the open reads what the fake holds at
    // that moment. Emptying `calls` at the end drops the traffic of the open, so the call lists in
    // the tests start with the action under test.
    explicit SaleLinesRig(QList<OrderItem> items = {}, QList<OrderDelivery> deliveries = {})
    {
        fake->orders.insert(QStringLiteral("o1"), saleOrder(QStringLiteral("o1"), std::move(items)));
        fake->deliveries = std::move(deliveries);
        runTask(cubit->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
        fake->calls.clear();
    }
    // Closes the cubit while the fake is still alive; the members are destroyed after this body.
    // Tests that create a cubit without the rig call close() themselves as their last step.
    ~SaleLinesRig() { cubit->close(); }

    const SaleState& state() const { return cubit->state(); }
    // Lists the line uids in the order the state holds them, so a comparison also checks the
    // sequence. It dereferences `order.data` unchecked and therefore needs an order that was
    // loaded, which the constructor takes care of.
    QStringList itemUids() const
    {
        QStringList out;
        for (const OrderItem& i : state().order.data->items)
            out << i.orderItemUid;
        return out;
    }
};

// The uid doubles as the name, which is enough to tell products apart in calls and results.
StoreProduct saleLinesProduct(const QString& uid)
{
    StoreProduct p;
    p.productUid = uid;
    p.name = uid;
    return p;
}

// ---- Adding

TEST(SaleAddProduct, TheFirstProductCreatesTheOrderThenTheLine)
{
    auto fake = std::make_shared<FakeSaleBackend>();
    // The order that creation will answer with has to be in the fake beforehand; the line call
    // below then names it as "new".
    fake->orders.insert(QStringLiteral("new"), saleOrder(QStringLiteral("new")));
    auto cubit = SaleCubit::create(fake->backend());
    // The flag covers one order: it is set before any order exists, travels with the creation as
    // `vatFree`, and must read false afterwards so that the following order doesn't inherit it.
    cubit->onCreateNextVatFreeSet(true);
    runTask(cubit->onProductAdded(saleLinesProduct(QStringLiteral("p-1")), {}, 1));
    // Both calls come from a single onProductAdded. The line needs the uid of the order, so the
    // creation has to be answered before the line can be sent.
    EXPECT_EQ(fake->calls, (QStringList{"createOrder", "createOrderItem new p-1"}));
    ASSERT_EQ(fake->writes.size(), 1);
    EXPECT_EQ(fake->writes.first().vatFree, true);
    EXPECT_FALSE(cubit->state().createNextAsVatFree);
    const auto& added = cubit->state().productAddState;
    ASSERT_TRUE(added.isComplete());
    EXPECT_EQ(added.result->product->productUid, QStringLiteral("p-1"));
    EXPECT_EQ(added.result->orderItem.orderItemUid, QStringLiteral("made-1"));
    EXPECT_TRUE(cubit->state().initState.isComplete());
    cubit->close();
}

TEST(SaleAddProduct, AFailedOrderCreationLeavesTheLineAlone)
{
    auto fake = std::make_shared<FakeSaleBackend>();
    fake->failing << QStringLiteral("createOrder");
    auto cubit = SaleCubit::create(fake->backend());
    runTask(cubit->onProductAdded(saleLinesProduct(QStringLiteral("p-1")), {}, 1));
    EXPECT_EQ(fake->calls, QStringList{"createOrder"});
    // The failure is reported on the order and not on the add: the add state stays idle because no
    // line was ever sent.
    EXPECT_TRUE(cubit->state().order.isError());
    EXPECT_TRUE(cubit->state().productAddState.isIdle());
    cubit->close();
}

TEST(SaleAddProduct, SendsQuantityReservationAndPrice)
{
    // One row per combination of options, with the reservation type the backend should receive; no
    // value means that the field is left out.
    struct AddCase {
        qint64 quantity;
        bool requestPurchase;
        bool reserve;
        std::optional<SalesReservationTypeENUM> sentReservation;
    };
    // The middle row sets both flags and expects requestPurchaseorder, so a purchase request wins
    // over a warehouse reservation. The first row is a return of one piece, with neither flag set.
    const AddCase cases[] = {
        {-1, false, false, std::nullopt},
        {2, true, true, SalesReservationTypeENUM::requestPurchaseorder},
        {1, false, true, SalesReservationTypeENUM::warehouse},
    };
    for (const AddCase& c : cases) {
        // A new rig for each row, so `itemCreates` holds just the one request of that row.
        SaleLinesRig rig;
        ProductAddOptions options;
        options.requestPurchaseOrder = c.requestPurchase;
        options.reserveStock = c.reserve;
        options.itemPrice = 49900;
        options.warehouseUid = QStringLiteral("wh-1");
        runTask(rig.cubit->onProductAdded(saleLinesProduct(QStringLiteral("p-1")),
                                          {{QStringLiteral("ORDERITEM_REFERENCE"), QStringLiteral("A-7")}}, c.quantity,
                                          options));
        ASSERT_EQ(rig.fake->itemCreates.size(), 1);
        const OrderItemCreate& sent = rig.fake->itemCreates.first();
        // The caller counts pieces and the backend hundredths of a piece: -1 is sent as -100, 2 as
        // 200 and 1 as 100. The price below goes through unscaled.
        EXPECT_EQ(sent.quantityOrdered, c.quantity * 100);
        EXPECT_EQ(sent.reservationType, c.sentReservation);
        EXPECT_EQ(sent.itemPrice, 49900);
        EXPECT_EQ(sent.warehouseUid, QStringLiteral("wh-1"));
        // A product added on its own is tied to no other line; the addon and insurance tests cover
        // the linked requests.
        EXPECT_FALSE(sent.orderItemLink.has_value());
        ASSERT_TRUE(sent.properties.has_value());
        EXPECT_EQ(sent.properties->first().value, QStringLiteral("A-7"));
    }
}

TEST(SaleAddProduct, TheResultNamesTheLastLineOfTheProductOrFails)
{
    // The order already has a line of the same product. Looking for the first line with product
    // "p-1" would name "l-old", so the result has to come from the last match, "made-1".
    OrderItem earlier = saleLine(QStringLiteral("l-old"));
    earlier.productUid = QStringLiteral("p-1");
    SaleLinesRig rig({earlier});
    runTask(rig.cubit->onProductAdded(saleLinesProduct(QStringLiteral("p-1")), {}, 1));
    EXPECT_EQ(rig.state().productAddState.result->orderItem.orderItemUid, QStringLiteral("made-1"));

    // A refusal, and an answer without the new line: an error naming what was added, the order
    // from before.
    rig.fake->failing << QStringLiteral("createOrderItem o1 p-3");
    // Here the create call is accepted but the answered order has no line for the product. The
    // cubit has to notice that by itself, as no exception tells it.
    rig.fake->linelessProducts << QStringLiteral("p-4");
    // Taken after the successful add, so it holds "l-old" and "made-1"; both failures must leave
    // precisely these two.
    const QStringList before = rig.itemUids();
    for (const QString& product : {QStringLiteral("p-3"), QStringLiteral("p-4")}) {
        // The serial number is built from the product, so the error checked in the second round
        // can't be a leftover of the first.
        runTask(rig.cubit->onProductAdded(saleLinesProduct(product), {}, 1, {.serialnumber = "SN-" + product}));
        const auto& failed = rig.state().productAddState;
        ASSERT_TRUE(failed.isError()) << product.toStdString();
        EXPECT_EQ(failed.error->product->productUid, product);
        EXPECT_EQ(failed.error->serialnumber, "SN-" + product);
        EXPECT_EQ(rig.itemUids(), before);
    }
    // Checks the error of the last round, "p-4": although the backend refused nothing there, the
    // user still gets a text.
    EXPECT_EQ(rig.state().productAddState.error->message.isEmpty(), false);
}

TEST(SaleAddProduct, AnAddonWithAServiceLinkReadsTheLinkedOrdersAgain)
{
    OrderItem main = saleLine(QStringLiteral("main"));
    SaleLinesRig rig({main});
    OrderItemAddon addon;
    addon.productUid = QStringLiteral("svc-1");
    // The caller supplies the complete link here, type and target line; compare the insurance
    // entry point, which builds the link from a line uid.
    runTask(rig.cubit->onProductAddonAdded(addon, OrderItemLink{OrderLinkTypeRequestENUM::service, "main"},
                                           std::nullopt, 1, false));
    ASSERT_EQ(rig.fake->itemCreates.size(), 1);
    EXPECT_EQ(rig.fake->itemCreates.first().orderItemLink,
              (OrderItemLink{OrderLinkTypeRequestENUM::service, QStringLiteral("main")}));
    // With the last argument false, no reservation type is sent at all, rather than a default one.
    EXPECT_FALSE(rig.fake->itemCreates.first().reservationType.has_value());
    // The result carries either the addon or the product, and this path fills in the addon. A
    // reader of the result has to look at both fields before using one.
    EXPECT_EQ(rig.state().productAddState.result->addon, addon);
    EXPECT_FALSE(rig.state().productAddState.result->product.has_value());
}

TEST(SaleAddProduct, AnInsuranceIsLinkedToTheInsuredLine)
{
    SaleLinesRig rig({saleLine(QStringLiteral("phone"))});
    OrderItemAddon insurance;
    insurance.productUid = QStringLiteral("ins-1");
    // Only the uid of the insured line is passed in. The cubit itself turns it into a link of type
    // insurance, and one piece becomes a quantity of 100.
    runTask(rig.cubit->onProductInsuranceAdded(insurance, QStringLiteral("phone"), std::nullopt, 1));
    ASSERT_EQ(rig.fake->itemCreates.size(), 1);
    EXPECT_EQ(rig.fake->itemCreates.first().orderItemLink,
              (OrderItemLink{OrderLinkTypeRequestENUM::insurance, QStringLiteral("phone")}));
    EXPECT_EQ(rig.fake->itemCreates.first().quantityOrdered, 100);
    EXPECT_TRUE(rig.state().productAddState.isComplete());
}

// Pins the wording of the customer prompt. The first argument picks the closing question, edit for
// true and add for false; the second picks the text for several items. The listed fields are
// appended by their labels, and `all` has none of its own.
TEST(SaleAddProduct, MissingCustomerInfoTexts)
{
    const AppLocalizations& l = AppLocalizations::current();
    using M = MissingCustomerInfo;
    EXPECT_EQ(SaleCubit::missingCustomerInfoText(false, false, {M::all}),
              l.orderItemCustomerRequiredDialogText() + " " + l.orderItemCustomerRequiredDoYouWantToAddCustomerNow());
    EXPECT_EQ(SaleCubit::missingCustomerInfoText(true, true, {M::all}),
              l.orderItemsCustomerRequiredWithInfoDialogText() + "\n\n"
                  + l.orderItemCustomerRequiredDoYouWantToEditCustomerNow());
    // Named fields are joined with a comma in the order given, and `phone` appears under the label
    // for mobile. The closing question follows after an empty line, while the short text in the
    // first check is joined to it by a space.
    EXPECT_EQ(SaleCubit::missingCustomerInfoText(true, false, {M::email, M::phone}),
              l.orderItemCustomerRequiredWithInfoDialogText() + " " + l.email() + ", " + l.mobile() + "\n\n"
                  + l.orderItemCustomerRequiredDoYouWantToEditCustomerNow());
    EXPECT_EQ(SaleCubit::missingCustomerInfoText(false, false, {M::email, M::all}),
              l.orderItemCustomerRequiredWithInfoDialogText() + " " + l.email() + ",\n\n"
                  + l.orderItemCustomerRequiredDoYouWantToAddCustomerNow());
}

// ---- Editing

TEST(SaleEditLines, PlusAndMinusNeverGoThroughZeroAndArriveInOrder)
{
    // `from` and `sent` are in hundredths of a piece, so one tap moves by 100.
    struct StepCase {
        qint64 from;
        bool plus;
        qint64 sent;
    };
    // In the first two rows a plain step would land on zero: -100 + 100 = 0 and 100 - 100 = 0. The
    // step goes on to the other side instead, giving 100 and -100. A line that already stands at 0
    // just goes up to 100, and 300 goes down to 200.
    const StepCase cases[] = {{-100, true, 100}, {100, false, -100}, {0, true, 100}, {300, false, 200}};
    for (const StepCase& c : cases) {
        OrderItem line = saleLine(QStringLiteral("l1"));
        line.quantityOrdered = c.from;
        SaleLinesRig rig({line});
        c.plus ? rig.cubit->onOrderItemQuantityIncreased(line) : rig.cubit->onOrderItemQuantityDecreased(line);
        // The plus and minus handlers aren't run through runTask like the other actions, so the
        // test spins the event loop until the update has been answered.
        saleSpinUntil([&] { return rig.state().orderItemUpdateState.isComplete(); });
        ASSERT_EQ(rig.fake->itemUpdates.size(), 1);
        EXPECT_EQ(rig.fake->itemUpdates.first().quantityOrdered, c.sent) << c.from;
    }

    // Three quick taps: the second waits for the first, whose answer is held.
    OrderItem line = saleLine(QStringLiteral("l1"));
    SaleLinesRig rig({line});
    // Keeps the answer to the first update back, which leaves that write pending while the other
    // taps arrive.
    rig.fake->hold(QStringLiteral("updateOrderItem l1"));
    // Each tap passes the line with the quantity it starts from, as a screen would after the tap
    // before: 200 follows from 100, 300 from 200, and the minus takes 300 back to 200.
    line.quantityOrdered = 100;
    rig.cubit->onOrderItemQuantityIncreased(line);
    line.quantityOrdered = 200;
    rig.cubit->onOrderItemQuantityIncreased(line);
    line.quantityOrdered = 300;
    rig.cubit->onOrderItemQuantityDecreased(line);
    // Waits until the first update has reached the fake. Its answer is still held, so a second
    // update at this point would mean that the taps overlap.
    saleSpinUntil([&] { return rig.fake->itemUpdates.size() == 1; });
    EXPECT_EQ(rig.fake->itemUpdates.size(), 1) << "the later taps wait their turn";
    rig.fake->release(QStringLiteral("updateOrderItem l1"));
    // The count alone isn't enough: a request is counted when it reaches the fake, before its
    // answer is handled, so the completed state is awaited too.
    saleSpinUntil([&] { return rig.fake->itemUpdates.size() == 3 && rig.state().orderItemUpdateState.isComplete(); });
    QList<qint64> sent;
    for (const OrderItemUpdate& u : rig.fake->itemUpdates)
        sent << u.quantityOrdered.value_or(0);
    // The order matters as much as the values. Sent out of turn, the backend could end on 300
    // although the last tap asked for 200.
    EXPECT_EQ(sent, (QList<qint64>{200, 300, 200}));
}

// An order with one line "l1" whose original price is 10000 and whose current price the test
// chooses, plus one discount reason "R1". Whether the current price equals the original decides
// the order of the two writes a price change needs.
struct SalePriceRig : SaleLinesRig {
    static OrderItem lineAt(qint64 price)
    {
        OrderItem line = saleLine(QStringLiteral("l1"));
        line.originalItemPrice = 10000;
        line.itemPrice = price;
        line.itemPriceOrigin = ItemPriceOriginENUM::product;
        return line;
    }
    explicit SalePriceRig(qint64 price) : SaleLinesRig({lineAt(price)})
    {
        fake->device.availableReasons.discount = {
            DeviceReason{"R1", "Damaged", "r-1", false, DiscountReasonBehaviorENUM::discount}};
    }
    // Passes the line at 10000 whatever price the rig was built with. The cubit therefore has to
    // take the current price from its own order: with a rig at 9000 the calls come in a different
    // order although the argument is the same.
    void change(qint64 newPrice)
    {
        runTask(cubit->onOrderItemPriceChanged(lineAt(10000), newPrice,
                                               {.discountReasonCode = "R1", .discountReference = "dropped"}));
    }
};

TEST(SaleEditLines, APriceBelowTheOriginalBecomesAReductionDiscount)
{
    SalePriceRig rig(10000);
    rig.change(8000);
    // The line is still at its original price, so the discount can go first. The line update
    // follows as a second request, which means that a failure between the two leaves half a change
    // behind.
    EXPECT_EQ(rig.fake->calls, (QStringList{"addDiscountToOrder l1", "updateOrderItem l1"}));
    ASSERT_EQ(rig.fake->discountCreates.size(), 1);
    const OrderDiscountCreate& d = rig.fake->discountCreates.first();
    // 10000 - 8000 = 2000: the reduction is sent as a positive amount measured from the original
    // price.
    EXPECT_EQ(d.amount, 2000);
    EXPECT_EQ(d.origin, DiscountOriginENUM::priceReduction);
    EXPECT_EQ(d.type, DiscountTypeENUM::amount);
    EXPECT_EQ(d.discountReasonCode, QStringLiteral("R1"));
    EXPECT_FALSE(d.discountReference.has_value()) << "the reason asks for no reference";
    // The line itself stays at the original 10000. The discount carries the whole reduction, and
    // sending 8000 here as well would take it off twice.
    EXPECT_EQ(rig.fake->itemUpdates.first().itemPrice, 10000);
    EXPECT_TRUE(rig.state().orderItemUpdateState.isComplete());
}

TEST(SaleEditLines, AFailureAfterAPartialWriteReadsTheOrderAgain)
{
    // The line was reduced before: the line update goes first, then the discount fails.
    SalePriceRig rig(9000);
    // The first of the two writes succeeds and the second is refused, so the backend has changed
    // although the action as a whole failed.
    rig.fake->failing << QStringLiteral("addDiscountToOrder l1");
    rig.change(8000);
    // The closing getOrder is what the partial write calls for: the cubit can't tell from its own
    // copy what the backend holds now.
    EXPECT_EQ(rig.fake->calls, (QStringList{"updateOrderItem l1", "addDiscountToOrder l1", "getOrder o1"}));
    // The user sees the reason the discount was refused; the successful read afterwards doesn't
    // replace it.
    EXPECT_EQ(rig.state().orderItemUpdateState.error.value_or(QString()),
              QStringLiteral("refused: addDiscountToOrder l1"));
    // The rig began at 9000. The line update that did land put the price back to 10000, and that
    // is what the read brings in.
    EXPECT_EQ(rig.state().order.data->items.first().itemPrice, 10000) << "the re-read order shows";

    // Now at its original price the discount goes first; the line update and the re-read fail:
    // the next change reads first, and stops when that read fails.
    rig.fake->calls.clear();
    // Assigning a new list also lifts the refusal of the discount, so this time the first write
    // lands, the second fails, and the read that should repair the picture fails too.
    rig.fake->failing = QStringList{"updateOrderItem l1", "getOrder o1"};
    rig.change(7000);
    EXPECT_EQ(rig.fake->calls, (QStringList{"addDiscountToOrder l1", "updateOrderItem l1", "getOrder o1"}));
    rig.fake->calls.clear();
    // Same request again while the order is known to be out of date. Sending the discount now
    // could add it a second time, since the one from the try before was accepted.
    rig.change(7000);
    EXPECT_EQ(rig.fake->calls, QStringList{"getOrder o1"}) << "nothing is sent on a stale order";
    EXPECT_TRUE(rig.state().orderItemUpdateState.isError());
    rig.fake->calls.clear();
    rig.fake->failing.clear();
    rig.change(7000);
    // Once reads work, the change starts with the overdue read and then runs through to the end in
    // the same action.
    EXPECT_EQ(rig.fake->calls.first(), QStringLiteral("getOrder o1"));
    EXPECT_TRUE(rig.state().orderItemUpdateState.isComplete());
}

TEST(SaleEditLines, AVanishedLineIsNotChanged)
{
    SalePriceRig rig(10000);
    // The line isn't part of the open order, as when it was removed elsewhere while its dialog was
    // open. The cubit looks it up before sending anything, so there are no calls and the general
    // error text is shown.
    runTask(rig.cubit->onOrderItemPriceChanged(saleLine(QStringLiteral("gone")), 5000));
    EXPECT_TRUE(rig.fake->calls.isEmpty());
    EXPECT_EQ(rig.state().orderItemUpdateState.error.value_or(QString()),
              AppLocalizations::current().somethingWentWrong());
}

TEST(SaleEditLines, AMoveTakesTheInsuranceAlongAndRollsBackOnFailure)
{
    OrderItem a = saleLine(QStringLiteral("a"));
    a.sortOrder = 1;
    OrderItem phone = saleLine(QStringLiteral("phone"));
    phone.sortOrder = 2;
    // The pair is linked from both sides: the phone points to its insurance with `insured`, and
    // the insurance points back with `insurance`.
    phone.orderLinks = {saleLink(OrderLinkTypeResponseENUM::insured, QStringLiteral("ins"), "o1")};
    OrderItem insurance = saleLine(QStringLiteral("ins"));
    insurance.sortOrder = 3;
    insurance.orderLinks = {saleLink(OrderLinkTypeResponseENUM::insurance, QStringLiteral("phone"), "o1")};
    SaleLinesRig rig({a, phone, insurance});

    // Keeps the line order at each change the cubit reports. The early, optimistic order is gone
    // by the time runTask returns, so it has to be caught on the way.
    QList<QStringList> shown;
    QObject::connect(rig.cubit.get(), &CubitBase::changed, [&] { shown << rig.itemUids(); });
    // The phone's update goes through and the insurance's is refused, which is the later of the
    // two writes.
    rig.fake->failing << QStringLiteral("updateOrderItem ins");
    runTask(rig.cubit->onOrderItemSortOrderChanged(phone, 0));
    ASSERT_EQ(rig.fake->itemUpdates.size(), 2);
    // The phone gets the requested position 0 and the insurance one less, 0 - 1 = -1. Sorted
    // upwards that gives "ins" at -1, "phone" at 0 and "a" at 1, so positions may well be
    // negative.
    EXPECT_EQ(rig.fake->itemUpdates.at(0).sortOrder, 0);
    EXPECT_EQ(rig.fake->itemUpdates.at(1).sortOrder, -1);
    // The two updates are all the traffic: the rollback restores the order the cubit kept from
    // before the move, without a read.
    EXPECT_EQ(rig.fake->calls, (QStringList{"updateOrderItem phone", "updateOrderItem ins"}));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), (QStringList{"ins", "phone", "a"})) << "moved at once, insurance just above";
    EXPECT_EQ(rig.itemUids(), (QStringList{"a", "phone", "ins"})) << "rolled back";
    EXPECT_TRUE(rig.state().orderItemUpdateState.isError());
}

// ---- Writes whose answer was lost

// Line "l1" of one piece at sort order 1 and line "l2" at 2; each write's answer is lost after the
// fake backend did it.
TEST(SaleLostAnswer, TheOrderShownIsTheBackendsAfterEachLineWrite)
{
    // `call` serves twice: as the call whose answer gets lost and as the expected first entry of
    // the recorded calls. `check` looks at the order shown after the read.
    struct LostCase {
        const char* name;
        QString call;
        std::function<QCoro::Task<void>(SaleCubit&, const OrderItem&)> write;
        std::function<void(const Order&)> check;
    };
    const LostCase cases[] = {
        {"add", "createOrderItem o1 p-1",
         [](SaleCubit& c, const OrderItem&) { return c.onProductAdded(saleLinesProduct("p-1"), {}, 1); },
         [](const Order& o) {
             // An ASSERT in a lambda leaves just that lambda, so a failing row is reported and the
             // loop goes on. It also guards the `last()` below against a missing line.
             ASSERT_EQ(o.items.size(), 3);
             EXPECT_EQ(o.items.last().orderItemUid, QStringLiteral("made-1"));
         }},
        {"quantity", "updateOrderItem l1",
         [](SaleCubit& c, const OrderItem& l1) { return c.onOrderItemQuantityChanged(l1, 400); },
         [](const Order& o) { EXPECT_EQ(o.items.first().quantityOrdered, 400); }},
        {"delete", "deleteOrderItem l1", [](SaleCubit& c, const OrderItem& l1) { return c.onOrderItemDeleted(l1); },
         [](const Order& o) {
             ASSERT_EQ(o.items.size(), 1);
             EXPECT_EQ(o.items.first().orderItemUid, QStringLiteral("l2"));
         }},
        {"move", "updateOrderItem l1",
         [](SaleCubit& c, const OrderItem& l1) { return c.onOrderItemSortOrderChanged(l1, 5); },
         [](const Order& o) { EXPECT_EQ(o.items.first().sortOrder, 5) << "not rolled back"; }},
    };
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.name);
        OrderItem l1 = saleLine(QStringLiteral("l1"));
        l1.sortOrder = 1;
        OrderItem l2 = saleLine(QStringLiteral("l2"));
        l2.sortOrder = 2;
        SaleLinesRig rig({l1, l2});
        rig.fake->loseAnswer(c.call);
        runTask(c.write(*rig.cubit, l1));
        // One write and one read, with no second attempt at the write: repeating it blindly could
        // do it twice.
        EXPECT_EQ(rig.fake->calls, (QStringList{c.call, "getOrder o1"}));
        const SaleState& s = rig.state();
        if (c.call.startsWith(QStringLiteral("createOrderItem"))) {
            // The re-read order holds the new line: the add is done, so nothing asks to add it again.
            ASSERT_TRUE(s.productAddState.isComplete());
            EXPECT_EQ(s.productAddState.result->orderItem.orderItemUid, QStringLiteral("made-1"));
        } else {
            // A change to an existing line ends as an error even when the read shows that it took
            // effect. Quantity and move report it on the update state, the deletion on the remove
            // state.
            EXPECT_TRUE(s.orderItemUpdateState.isError() || s.orderItemRemoveState.isError());
        }
        // Compares the whole order, so a field the row's own check doesn't look at can't differ
        // unnoticed.
        EXPECT_EQ(*s.order.data, rig.fake->orders.value("o1")) << "the screen holds what the backend holds";
        c.check(*s.order.data);

        // Read once: the next write goes straight out.
        rig.fake->calls.clear();
        // Uses the last line of the order as read, "made-1" in the add row and "l2" in the others.
        // A single call proves that the read above settled the doubt; otherwise a getOrder would
        // come first.
        runTask(rig.cubit->onOrderItemQuantityChanged(s.order.data->items.last(), 200));
        EXPECT_EQ(rig.fake->calls.size(), 1);
    }
}

TEST(SaleLostAnswer, AnAddTheBackendDidNotDoFailsWithTheProductKept)
{
    SaleLinesRig rig({saleLine(QStringLiteral("l1"))});
    // Together with the lost answer this means that the request was received but no line exists,
    // which the cubit can't know until it has read the order.
    rig.fake->linelessProducts << QStringLiteral("p-1");
    rig.fake->loseAnswer(QStringLiteral("createOrderItem o1 p-1"));
    runTask(rig.cubit->onProductAdded(saleLinesProduct("p-1"), {}, 1));
    EXPECT_EQ(rig.fake->calls, (QStringList{"createOrderItem o1 p-1", "getOrder o1"}));
    const auto& added = rig.state().productAddState;
    ASSERT_TRUE(added.isError());
    // Both optionals are checked before the dereference below. The error has to carry the product,
    // because a retry starts from it.
    ASSERT_TRUE(added.error && added.error->product);
    EXPECT_EQ(added.error->product->productUid, QStringLiteral("p-1")) << "kept for another try";
    EXPECT_EQ(rig.itemUids(), QStringList{"l1"});
}

// The answer of an add is lost and the order cannot be read right after; the seller tries again
// once the network is back. The order read before that try decides: the same add whose line is
// there now is done, and nothing is sent twice.
TEST(SaleLostAnswer, TryingAnAddAgainAfterItsAnswerAndTheReadWereLostMakesOneLine)
{
    // One row per way a second try can go after an add whose outcome stayed unknown.
    struct RetryCase {
        const char* name;
        // Whether the backend made the line of the lost add.
        bool landed;
        // The product of the next try.
        const char* again;
        // Reads that fail before the network is back, the one right after the lost answer among them.
        int failedReads;
        // Calls of the last try alone; the list is emptied right before it.
        QStringList callsOfTheTry;
        // The lines at the end. The last one must also be the line that the try reports as its
        // result.
        QStringList lines;
    };
    // In the first row the read finds "made-1", so nothing is sent. In the second the lost add
    // made no line, so the retry sends it and gets "made-1" itself. In the third the read reveals
    // "made-1" of the lost add, but the product differs, so "p-2" is sent as well and becomes
    // "made-2". The fourth is the first row with one more failed read in between.
    const RetryCase cases[] = {
        {"the same add, made", true, "p-1", 1, {"getOrder o1"}, {"l1", "made-1"}},
        {"the same add, not made", false, "p-1", 1, {"getOrder o1", "createOrderItem o1 p-1"}, {"l1", "made-1"}},
        {"another product", true, "p-2", 1, {"getOrder o1", "createOrderItem o1 p-2"}, {"l1", "made-1", "made-2"}},
        {"the same add after a try that could not read", true, "p-1", 2, {"getOrder o1"}, {"l1", "made-1"}},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaleLinesRig rig({saleLine(QStringLiteral("l1"))});
        if (!c.landed)
            rig.fake->linelessProducts << QStringLiteral("p-1");
        rig.fake->loseAnswer(QStringLiteral("createOrderItem o1 p-1"));
        // Stays in force until `failing` is cleared below, so it hits the read right after the
        // lost answer and the reads of the tries in between.
        rig.fake->failing << QStringLiteral("getOrder o1");
        runTask(rig.cubit->onProductAdded(saleLinesProduct("p-1"), {}, 1));
        ASSERT_TRUE(rig.state().productAddState.isError());
        // Even where the backend made the line, the screen still shows the old order: without a
        // successful read the cubit doesn't guess.
        EXPECT_EQ(rig.itemUids(), QStringList{"l1"}) << "the read failed";
        // A try while the network is still away reads first, fails there and sends nothing.
        for (int i = 1; i < c.failedReads; ++i) {
            // The loop starts at 1 because the read right after the lost answer already counts as
            // the first failure. With `failedReads` 1 the body is skipped, with 2 it runs once.
            rig.fake->calls.clear();
            runTask(rig.cubit->onProductAdded(saleLinesProduct("p-1"), {}, 1));
            EXPECT_EQ(rig.fake->calls, QStringList{"getOrder o1"});
            ASSERT_TRUE(rig.state().productAddState.isError());
        }

        // The network is back and the backend makes lines again. Both are cleared together so that
        // the outcome of the try depends on what happened to the first add.
        rig.fake->failing.clear();
        rig.fake->linelessProducts.clear();
        rig.fake->calls.clear();
        runTask(rig.cubit->onProductAdded(saleLinesProduct(QString::fromLatin1(c.again)), {}, 1));
        EXPECT_EQ(rig.fake->calls, c.callsOfTheTry);
        const auto& added = rig.state().productAddState;
        ASSERT_TRUE(added.isComplete());
        // Checks the product as well as the uid, so that a line found by the read can't be
        // reported for an add of something else.
        EXPECT_EQ(added.result->orderItem.productUid, QString::fromLatin1(c.again));
        EXPECT_EQ(added.result->orderItem.orderItemUid, c.lines.last());
        EXPECT_EQ(rig.itemUids(), c.lines);
        EXPECT_EQ(*rig.state().order.data, rig.fake->orders.value("o1")) << "the screen holds what the backend holds";
    }
}

// Every try of the same add carries the uid of its first try, so a backend that holds the line
// refuses the repeat; another add, or the same product once the first add is settled, a new one.
TEST(SaleLostAnswer, TheSameAddSentAgainCarriesTheUidOfItsFirstTry)
{
    // `sameUid` is the expectation; the two fields before it describe the situation that leads to
    // it.
    struct UidCase {
        const char* name;
        // The product of the second add.
        const char* again;
        // Whether the first add's answer is lost (else it lands and is answered).
        bool firstLost;
        bool sameUid;
    };
    // The last row shows where the reuse ends: an answered add is finished, so scanning the same
    // product again is meant as a second line and needs a uid of its own.
    const UidCase cases[] = {
        {"the same add after a lost answer", "p-1", true, true},
        {"another product after a lost answer", "p-2", true, false},
        {"the same product after an add that was answered", "p-1", false, false},
    };
    for (const UidCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaleLinesRig rig({saleLine(QStringLiteral("l1"))});
        // For the lost rows the first add must not leave a line. If it did, the read before the
        // second try would find it and nothing would be sent, and there would be no second uid to
        // compare.
        rig.fake->linelessProducts << QStringLiteral("p-1");
        if (c.firstLost)
            rig.fake->loseAnswer(QStringLiteral("createOrderItem o1 p-1"));
        else
            rig.fake->linelessProducts.clear();
        runTask(rig.cubit->onProductAdded(saleLinesProduct("p-1"), {}, 1));
        rig.fake->linelessProducts.clear();
        // The second add must get its answer, so a loss that is still scripted is dropped along
        // with the lineless product.
        rig.fake->lost.clear();
        runTask(rig.cubit->onProductAdded(saleLinesProduct(QString::fromLatin1(c.again)), {}, 1));
        // Guards the two index accesses below and confirms that both adds really reached the
        // backend.
        ASSERT_EQ(rig.fake->itemCreates.size(), 2);
        const QString first = rig.fake->itemCreates[0].orderItemUid.value_or(QString());
        const QString second = rig.fake->itemCreates[1].orderItemUid.value_or(QString());
        EXPECT_FALSE(first.isEmpty()) << "a new line carries the client's uid";
        EXPECT_FALSE(second.isEmpty());
        EXPECT_EQ(first == second, c.sameUid);
    }
}

// The backend makes the line of a lost add only later (the request was held on the way): the
// order is read again every few seconds while it may still land and shows it when it does; the
// same scan meanwhile reads the order first and, finding the line, sends nothing. One that never
// lands stops being looked for once its time has passed.
TEST(SaleLostAnswer, AnAddThatLandsAfterItsAnswerWasLostIsShownWhenItLandsAndNeverMadeTwice)
{
    // Times are counted in looks, the periodic reads of the order, and not in milliseconds, so the
    // table holds whatever the interval is.
    struct LateCase {
        const char* name;
        // When the line lands, in looks from the lost answer; 0: never.
        int landsAtLook;
        // The same scan is sent after that many looks (-1: none).
        int scannedAfter;
        QStringList lines;
    };
    // In the second row the line lands before the first look, so the repeated scan is the one to
    // find it. In the last row nothing arrives and the waiting has to end by itself.
    const LateCase cases[] = {
        {"lands, then shows", 2, -1, {"l1", "late-1"}},
        {"lands, the same scan finds it", 1, 0, {"l1", "late-1"}},
        {"never lands", 0, -1, {"l1"}},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The looks run on timers, which this clock moves by hand. It is declared before the rig,
        // so it is destroyed after it and outlives the cubit's use of it.
        ScopedVirtualClock clock;
        SaleLinesRig rig({saleLine(QStringLiteral("l1"))});
        // The fake makes no line for the request itself; `land` below plays the delayed arrival.
        rig.fake->linelessProducts << QStringLiteral("p-1");
        rig.fake->loseAnswer(QStringLiteral("createOrderItem o1 p-1"));
        runTask(rig.cubit->onProductAdded(saleLinesProduct("p-1"), {}, 1));
        ASSERT_TRUE(rig.state().productAddState.isError());
        // The text for a lost answer depends on the kind of write, and an add uses the guard
        // variant.
        EXPECT_EQ(rig.state().productAddState.error->message, lostAnswerText(WriteWay::guard));
        // The product uid stays set for as long as the line may still turn up, and is emptied when
        // the waiting ends, whether the line came or the time ran out.
        EXPECT_EQ(rig.state().lineMayStillLandProductUid, QStringLiteral("p-1"));
        // Appends the line straight to the fake's order, without a call. Its `productUid` is what
        // ties it to the lost add, as its own uid, "late-1", is unlike the one the client sent.
        auto land = [&] {
            OrderItem late = saleLine(QStringLiteral("late-1"));
            late.productUid = QStringLiteral("p-1");
            rig.fake->orders[QStringLiteral("o1")].items.append(late);
        };
        if (c.landsAtLook == 1)
            land();
        if (c.scannedAfter == 0) {
            // Emptied so that the scan's calls stand alone. The count of create calls further down
            // has to allow for this.
            rig.fake->calls.clear();
            runTask(rig.cubit->onProductAdded(saleLinesProduct("p-1"), {}, 1));
            EXPECT_EQ(rig.fake->calls, QStringList{"getOrder o1"}) << "read first, nothing sent";
            EXPECT_TRUE(rig.state().productAddState.isComplete());
        }
        // Moves through the whole waiting time one look at a time. The bound is inclusive, so the
        // loop advances one step beyond the last full interval and the time limit is certainly
        // passed.
        for (int ms = 0; ms <= kWriteMayLandWithinMs; ms += SaleCubit::kLandingLookMs) {
            // With `landsAtLook` 2 the line is added when `ms` equals one interval: after the
            // first look has found nothing and just before the advance that triggers the second.
            if (c.landsAtLook > 1 && ms == SaleCubit::kLandingLookMs * (c.landsAtLook - 1))
                land();
            clock->advance(SaleCubit::kLandingLookMs);
        }
        EXPECT_EQ(rig.itemUids(), c.lines);
        EXPECT_EQ(*rig.state().order.data, rig.fake->orders.value("o1")) << "the screen holds what the backend holds";
        EXPECT_TRUE(rig.state().lineMayStillLandProductUid.isEmpty());
        // No user action led here: the add had ended as an error, and the look that found the line
        // turns it into a completed one.
        if (c.landsAtLook > 1) {
            ASSERT_TRUE(rig.state().productAddState.isComplete()) << "the add ends as done with its line";
            EXPECT_EQ(rig.state().productAddState.result->orderItem.orderItemUid, QStringLiteral("late-1"));
        }
        // The calls since the scan, or since the start.
        EXPECT_EQ(rig.fake->calls.count(QStringLiteral("createOrderItem o1 p-1")), c.scannedAfter == 0 ? 0 : 1)
            << "sent once only";
        // By now the line was found or the time is up, so three more intervals must pass without a
        // read. A timer left running would show here.
        rig.fake->calls.clear();
        clock->advance(SaleCubit::kLandingLookMs * 3);
        EXPECT_TRUE(rig.fake->calls.isEmpty()) << "no more looks";
    }
}

TEST(SaleLostAnswer, OnlyAFailureThatMayHaveBeenDoneReadsTheOrderAgain)
{
    // Builds the failure from a status and a body in the way an HTTP answer becomes an exception,
    // so the rows can differ in the body alone.
    const auto answer = [](int status, const char* body) {
        return std::make_exception_ptr(
            TallyraCoreApiException(api::ApiException(RecordingClient::respond(status, body))));
    };
    struct KindCase {
        const char* name;
        std::exception_ptr failure;
        bool reads;
    };
    // What counts is whether the backend itself answered, not the status. A 500 with a code and
    // message is a definite no, while a 500 with an empty body or a 502 with an HTML page leaves
    // open whether the write was done. Being offline is certain too, since the request never left.
    const KindCase cases[] = {
        {"connection closed before the answer", std::make_exception_ptr(ConnectionLostException()), true},
        {"no answer in time", std::make_exception_ptr(RequestTimedOutException()), true},
        {"a proxy's error page", answer(502, "<html><body>Bad Gateway</body></html>"), true},
        {"a server error with no record", answer(500, ""), true},
        {"the backend's refusal", answer(400, R"({"code":"Refused","message":"no"})"), false},
        {"the backend's own server error", answer(500, R"({"code":"Internal","message":"failed"})"), false},
        {"not sent: offline", std::make_exception_ptr(NoInternetConnectionException()), false},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaleLinesRig rig({saleLine(QStringLiteral("l1"))});
        // The second argument replaces the usual lost answer by the failure of this row.
        rig.fake->loseAnswer(QStringLiteral("updateOrderItem l1"), c.failure);
        runTask(rig.cubit->onOrderItemQuantityChanged(saleLine(QStringLiteral("l1")), 300));
        EXPECT_EQ(rig.fake->calls.contains(QStringLiteral("getOrder o1")), c.reads);
        // Reading again doesn't turn the failure into a success: the update ends as an error in
        // all rows.
        EXPECT_TRUE(rig.state().orderItemUpdateState.isError());
    }
}

TEST(SaleLostAnswer, UntilTheOrderIsReadNoWriteGoesOutOnIt)
{
    SaleLinesRig rig({saleLine(QStringLiteral("l1"))});
    rig.fake->loseAnswer(QStringLiteral("updateOrderItem l1"));
    rig.fake->failing << QStringLiteral("getOrder o1");
    runTask(rig.cubit->onOrderItemQuantityChanged(saleLine(QStringLiteral("l1")), 300));
    EXPECT_EQ(rig.fake->calls, (QStringList{"updateOrderItem l1", "getOrder o1"}));
    // The fake has already taken over 300. The screen keeps 100, the last quantity it read, until
    // a read succeeds.
    EXPECT_EQ(rig.state().order.data->items.first().quantityOrdered, 100) << "the read failed";

    // A head write, a line write and parking each read first and stop when the read fails.
    rig.fake->calls.clear();
    runTask(rig.cubit->onOrderNoteUpdated(std::nullopt, QStringLiteral("gift")));
    EXPECT_TRUE(rig.state().orderNoteUpdateState.isError());
    runTask(rig.cubit->onOrderItemDeleted(saleLine(QStringLiteral("l1"))));
    EXPECT_TRUE(rig.state().orderItemRemoveState.isError());
    runTask(rig.cubit->onOrderParked());
    EXPECT_TRUE(rig.state().orderParkState.isError());
    // Three actions, three attempts to read and no write among them. Each action tries the read
    // anew instead of failing at once because an earlier one did.
    EXPECT_EQ(rig.fake->calls, (QStringList{"getOrder o1", "getOrder o1", "getOrder o1"}));
    EXPECT_TRUE(rig.fake->writes.isEmpty());
    // Parking must not change the order locally either when its read fails.
    EXPECT_EQ(rig.state().order.data->orderState, OrderOrderStateENUM::open);

    // The read works again: it shows the backend's order, then the note goes out on it.
    rig.fake->calls.clear();
    rig.fake->failing.clear();
    runTask(rig.cubit->onOrderNoteUpdated(std::nullopt, QStringLiteral("gift")));
    EXPECT_EQ(rig.fake->calls, (QStringList{"getOrder o1", "updateOrder o1"}));
    // The 300 comes from the write at the start of the test, whose answer was lost; the read made
    // for the note is what brings it to the screen.
    EXPECT_EQ(rig.state().order.data->items.first().quantityOrdered, 300);
    EXPECT_TRUE(rig.state().orderNoteUpdateState.isComplete());

    // A head write's lost answer: the next line write reads first.
    rig.fake->calls.clear();
    rig.fake->loseAnswer(QStringLiteral("updateOrder o1"));
    runTask(rig.cubit->onOrderNoteUpdated(std::nullopt, QStringLiteral("boxed")));
    runTask(rig.cubit->onOrderItemQuantityChanged(saleLine(QStringLiteral("l1")), 200));
    // The doubt belongs to the order and not to the kind of write: an unanswered note holds up a
    // quantity change just the same, and one read clears it.
    EXPECT_EQ(rig.fake->calls, (QStringList{"updateOrder o1", "getOrder o1", "updateOrderItem l1"}));
}

OrderDelivery saleLinesDelivery(const QString& uid)
{
    OrderDelivery d;
    d.deliveryUid = uid;
    return d;
}

TEST(SaleEditLines, OrderingTheRestLaterGoesPastARefusedLineAndEndsComplete)
{
    // Gives a line that qualifies for the batch. The lines built from it below each break one
    // condition.
    auto reserved = [](const QString& uid, ProductTypeENUM type = ProductTypeENUM::stock) {
        OrderItem line = saleLine(uid);
        line.quantityReserved = 100;
        line.productType = type;
        return line;
    };
    OrderItem requested = reserved(QStringLiteral("l3"));
    requested.reservationType = SalesReservationTypeENUM::requestPurchaseorder;
    OrderItem onDelivery = reserved(QStringLiteral("l6"));
    onDelivery.deliveryUid = QStringLiteral("d1");
    OrderDelivery delivery;
    delivery.deliveryUid = QStringLiteral("d1");
    // "l1", "l2" and "l5" qualify. "l3" is already requested, "l4" isn't a stock product, "l6" is
    // on a delivery and "l7" has nothing reserved. The refused "l2" sits between two good lines,
    // so a batch that stopped at it would miss "l5".
    SaleLinesRig rig({reserved(QStringLiteral("l1")), reserved(QStringLiteral("l2")), requested,
                      reserved(QStringLiteral("l4"), ProductTypeENUM::noStock), reserved(QStringLiteral("l5")),
                      onDelivery, saleLine(QStringLiteral("l7"))},
                     {delivery});
    rig.fake->failing << QStringLiteral("updateOrderItem l2");
    // The lines of the batch share one update state, and each result replaces the one before. The
    // recorder has to be attached before the batch starts to see them all.
    SaleStateRecorder recorder(*rig.cubit);
    runTask(rig.cubit->onBatchUpdateReservationTypeOnItemsToRequestPurchase());

    // Only stock lines still to deliver, not yet requested and on no delivery; l2's refusal stops nothing.
    EXPECT_EQ(rig.fake->calls, (QStringList{"updateOrderItem l1", "updateOrderItem l2", "updateOrderItem l5"}));
    for (const OrderItemUpdate& u : rig.fake->itemUpdates)
        EXPECT_EQ(u.reservationType, SalesReservationTypeENUM::requestPurchaseorder);
    // Collects the completed updates in the order shown, with "+" marking a line reported as
    // changed to a purchase request. A result that showed up in two recorded states would appear
    // twice, so the exact list rules that out too.
    QStringList updated;
    bool refusedShown = false;
    for (const SaleState& s : recorder.states) {
        if (s.orderItemUpdateState.isComplete())
            updated << s.orderItemUpdateState.result->orderItem.orderItemUid
                    + (s.orderItemUpdateState.result->changedToRequestPurchaseOrder ? "+" : "");
        refusedShown |= s.orderItemUpdateState.isError();
    }
    EXPECT_EQ(updated, (QStringList{"l1+", "l5+"}));
    EXPECT_TRUE(refusedShown);
    ASSERT_FALSE(recorder.states.isEmpty());
    // The batch state is still the last to change and ends complete: a refused line is reported on
    // its own and doesn't fail the whole.
    EXPECT_TRUE(recorder.states.last().batchUpdateReservationTypeOnItemsToRequestPurchaseState.isComplete());
}

TEST(SaleEditLines, TheOnlyLineOfADeliveryGoesBeforeItsDelivery)
{
    // "l1" is the one line on delivery "d1", while "l2" is on none, so deleting "l1" leaves the
    // delivery empty.
    OrderItem line = saleLine(QStringLiteral("l1"));
    line.deliveryUid = QStringLiteral("d1");
    OrderItem other = saleLine(QStringLiteral("l2"));
    {
        SaleLinesRig rig({line, other}, {saleLinesDelivery("d1")});
        runTask(rig.cubit->onOrderItemDeleted(line));
        // The line goes first. The other way round, a refusal of the line deletion would leave a
        // line whose delivery is already gone. The two reads at the end refresh the deliveries on
        // the screen.
        EXPECT_EQ(rig.fake->calls,
                  (QStringList{"deleteOrderItem l1", "deleteOrderDelivery d1", "listDeliveriesForAnOrder o1",
                               "listDeliveryMethodsWithProvider"}));
        EXPECT_TRUE(rig.state().orderItemRemoveState.isComplete());
        EXPECT_TRUE(rig.state().deliveries.data->isEmpty());
    }
    {
        // The line deletion is refused: the delivery stays.
        SaleLinesRig rig({line, other}, {saleLinesDelivery("d1")});
        rig.fake->failing << QStringLiteral("deleteOrderItem l1");
        runTask(rig.cubit->onOrderItemDeleted(line));
        EXPECT_EQ(rig.fake->calls, QStringList{"deleteOrderItem l1"});
        EXPECT_EQ(rig.fake->deliveries.size(), 1);
        EXPECT_TRUE(rig.state().orderItemRemoveState.isError());
    }
    {
        // The delivery deletion is refused: the deliveries are read again and the error shows.
        SaleLinesRig rig({line, other}, {saleLinesDelivery("d1")});
        rig.fake->failing << QStringLiteral("deleteOrderDelivery d1");
        runTask(rig.cubit->onOrderItemDeleted(line));
        EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("listDeliveriesForAnOrder o1")));
        // The line was deleted before the refusal, and that part stands. Only the delivery is left
        // over, and the remove state carries its error.
        EXPECT_EQ(rig.itemUids(), QStringList{"l2"});
        EXPECT_EQ(rig.state().deliveries.data->size(), 1);
        EXPECT_EQ(rig.state().orderItemRemoveState.error.value_or(QString()),
                  QStringLiteral("refused: deleteOrderDelivery d1"));
    }
    {
        // A line that shares its delivery: the delivery stays, the deliveries are still read.
        OrderItem sharing = other;
        sharing.deliveryUid = QStringLiteral("d1");
        // Another line still uses "d1", so removing "l1" doesn't empty it.
        SaleLinesRig rig({line, sharing}, {saleLinesDelivery("d1")});
        runTask(rig.cubit->onOrderItemDeleted(line));
        EXPECT_FALSE(rig.fake->calls.contains(QStringLiteral("deleteOrderDelivery d1")));
        EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("listDeliveriesForAnOrder o1")));
    }
}

TEST(SaleEditLines, SelectionTogglesAndSkipsUnselectableLines)
{
    SaleLinesRig rig({saleLine(QStringLiteral("a")), saleLine(QStringLiteral("b"))});
    const QList<OrderLine> lines = rig.state().getOrderLines();
    ASSERT_EQ(lines.size(), 2);
    rig.cubit->onOrderItemSelected(lines.at(1));
    rig.cubit->onOrderItemSelected(lines.at(0));
    // The selection keeps the order of the taps, second line first, not the order of the lines in
    // the sale.
    EXPECT_EQ(rig.state().selectedOrderItemUids, (QList<QString>{lines.at(1).uniqueId(), lines.at(0).uniqueId()}));
    rig.cubit->onOrderItemSelected(lines.at(1));
    EXPECT_EQ(rig.state().selectedOrderItemUids, QList<QString>{lines.at(0).uniqueId()});
    // A copy of a selected line that differs in its type alone. Treating it as selectable would
    // add it or toggle the original off, and the size of 1 excludes both.
    OrderLine note = lines.at(0);
    note.type = OrderLineType::note;
    rig.cubit->onOrderItemSelected(note);
    EXPECT_EQ(rig.state().selectedOrderItemUids.size(), 1);
    // With one of two lines selected, the toggle completes the selection. It clears it in the next
    // step, once all lines are selected.
    rig.cubit->onAllOrderItemsSelectionToggled();
    EXPECT_EQ(rig.state().selectedOrderItemUids.size(), 2);
    rig.cubit->onAllOrderItemsSelectionToggled();
    EXPECT_TRUE(rig.state().selectedOrderItemUids.isEmpty());
}

// ---- Customer

TEST(SaleOrderCustomer, ACustomerWithoutAnOrderShowsTheNewOrderEvenWhenTheUpdateFails)
{
    auto fake = std::make_shared<FakeSaleBackend>();
    fake->orders.insert(QStringLiteral("new"), saleOrder(QStringLiteral("new")));
    // The order gets created, but the update that puts the customer on it is refused.
    fake->failing << QStringLiteral("updateOrder new");
    auto cubit = SaleCubit::create(fake->backend());
    // The moment in question is a state that has both the error and the open order, and it may be
    // followed by others, so the states are recorded and searched.
    SaleStateRecorder recorded(*cubit);
    Customer kari;
    kari.customerUid = QStringLiteral("c-1");
    runTask(cubit->onCustomerAdded(kari));
    ASSERT_TRUE(cubit->state().hasOpenOrder()) << "no orphan open order";
    EXPECT_EQ(cubit->state().order.data->orderUid, QStringLiteral("new"));
    bool failedShown = false;
    for (const SaleState& s : recorded.states)
        failedShown = failedShown || (s.customerAddState.isError() && s.hasOpenOrder());
    EXPECT_TRUE(failedShown) << "the failure shows with the new order";
    cubit->close();
}

TEST(SaleOrderCustomer, ANewCustomerReplacesTheContactAndRemovingKeepsIt)
{
    SaleLinesRig rig;
    CustomerContact contact;
    contact.customerContactUid = QStringLiteral("cc-1");
    Customer company;
    company.customerUid = QStringLiteral("c-1");
    // Changes the fake's order directly, without a call, so that it belongs to the company the
    // contact is added for.
    rig.fake->orders[QStringLiteral("o1")].customerUid = QStringLiteral("c-1");
    rig.fake->customers.insert(QStringLiteral("c-1"), company);
    runTask(rig.cubit->onCustomerContactAdded(contact));
    ASSERT_TRUE(rig.state().selectedCustomerContact.has_value());
    EXPECT_EQ(rig.fake->writes.last().customerContactUid, QStringLiteral("cc-1"));

    runTask(rig.cubit->onCustomerRemoved());
    EXPECT_EQ(rig.fake->writes.last().customerUid, QString(""));
    EXPECT_EQ(rig.fake->writes.last().invoiceAddress, OrderAddressCreate::empty());
    // No value means that the contact isn't part of this write, so the backend isn't told to
    // change it; replacing the customer below does send the field.
    EXPECT_FALSE(rig.fake->writes.last().customerContactUid.has_value());
    EXPECT_FALSE(rig.state().selectedCustomer.has_value());
    EXPECT_TRUE(rig.state().selectedCustomerContact.has_value()) << "the contact stays on removal";

    Customer other;
    other.customerUid = QStringLiteral("c-2");
    // A contact belongs to its customer, so unlike a removal, a different customer also drops the
    // selected contact, in the write and in the state.
    runTask(rig.cubit->onCustomerAdded(other));
    EXPECT_EQ(rig.fake->writes.last().customerContactUid, QString(""));
    EXPECT_FALSE(rig.state().selectedCustomerContact.has_value());
    EXPECT_EQ(rig.state().selectedCustomer->customerUid, QStringLiteral("c-2"));
}

TEST(SaleOrderCustomer, ExactMatchAndCustomerAddressToDeliveries)
{
    SaleLinesRig rig({}, {saleLinesDelivery("d1"), saleLinesDelivery("d2")});
    Customer c;
    c.customerNumber = QStringLiteral("CUST#1001");
    rig.fake->customerList = {c};
    auto found = runTask(rig.cubit->onFindCustomerExactMatch(QStringLiteral("CUST#1001")));
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(rig.fake->calls.contains(QStringLiteral("searchCustomers CUST#1001 1 1/1")));
    // A number that nobody has gives no value rather than the nearest customer.
    EXPECT_FALSE(runTask(rig.cubit->onFindCustomerExactMatch(QStringLiteral("CUST#9999"))).has_value());

    rig.fake->calls.clear();
    // The uids are passed in reverse on purpose: the updates follow the order of the argument, not
    // that of the order's deliveries.
    runTask(rig.cubit->onSetCustomerAddressAsDeliveryAddress({"d2", "d1"}));
    EXPECT_EQ(rig.fake->calls.mid(0, 2), (QStringList{"updateOrderDelivery d2", "updateOrderDelivery d1"}));
    EXPECT_TRUE(rig.state().setCustomerAddressAsDeliveryAddressState.isComplete());
    rig.fake->calls.clear();
    // An empty list sends no update. The deliveries are still read again and the action ends
    // complete, so a caller doesn't need a special case for it.
    runTask(rig.cubit->onSetCustomerAddressAsDeliveryAddress({}));
    EXPECT_EQ(rig.fake->calls.first(), QStringLiteral("listDeliveriesForAnOrder o1"));
    EXPECT_TRUE(rig.state().setCustomerAddressAsDeliveryAddressState.isComplete());
}

} // namespace
} // namespace tallyra::test
