/*
 * Checks how a delivery tile gets its starting form and which requests its save steps send.
 * Starting states come from the static initialState, which needs no cubit; the other tests build a
 * cubit with make() and compare what the recording client in ctx has sent. Saving goes one step at
 * a time: saveSteps() names the steps for the current state and onSaveStep() runs one of them.
 * Creating comes first for a new tile, because the later steps need the uid from its answer.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "order_delivery_fixture.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using namespace tallyra::test;
using S = OrderDeliverySaveStep;

namespace {

// Only the street varies, so comparing it is enough to tell which address a form took.
CustomerAddress tileAddress(const char* street)
{
    CustomerAddress a;
    a.address = street;
    a.postalCode = QStringLiteral("0150");
    a.city = QStringLiteral("Oslo");
    return a;
}

const QByteArray kNoTimeslots = R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 0}})";

class OrderDeliveryCubitTest : public ::testing::Test {
protected:
    // The store has the warehouses w1 and w2 and no others; tests use w9 for one it lacks.
    // Delivery providers and customer addresses stay empty until a test adds them.
    OrderDeliverySharedData shared(const QList<OrderItem>& lines)
    {
        OrderDeliverySharedData d;
        d.order.orderUid = QStringLiteral("order-1");
        d.order.storeUid = QStringLiteral("store-1");
        d.order.items = lines;
        d.warehouses = {deliveryWarehouse("w1"), deliveryWarehouse("w2")};
        return d;
    }
    std::shared_ptr<OrderDeliveryCubit> make(std::optional<OrderDeliveryWithDetails> delivery, OrderDeliveryMove move,
                                             OrderDeliverySharedData data, bool selected = true)
    {
        auto api = ctx.api();
        // Line updates have no scripted answer of their own in these tests, so this order is what
        // they get back.
        ctx.client->answer = RecordingClient::respond(200, fixtureAnswer("orders", "order.json"));
        // The method's timeslots: none.
        const QString slots = OrderReceiptContext::tenantPath("/delivery-providers/p1/methods/m1/timeslots");
        for (int i = 0; i < 4; ++i) {
            ctx.client->script("GET", slots, 200, kNoTimeslots);
            ctx.client->script("GET", slots + "/available", 200, kNoTimeslots);
        }
        auto cubit = OrderDeliveryCubit::create({OrderRepository(api), TimeslotRepository(api)}, std::move(delivery),
                                                selected, false, std::move(move), std::move(data));
        made.push_back(cubit);
        // Requests sent while the cubit starts must go out before the list is emptied, or they
        // would mix with those of the step under test.
        pumpEvents(0);
        ctx.client->sent.clear();
        return cubit;
    }
    void TearDown() override
    {
        for (auto& c : made)
            c->close();
    }
    // "PUT items/<uid> <body>" of every line update, in order.
    QStringList lineUpdates() const
    {
        QStringList out;
        // Updates of the delivery itself are also PUT requests, but their path has no items
        // segment, so they are left out. An entry is the last path segment, a space and the body,
        // as in: a {"deliveryUid":""}.
        for (const auto& s : ctx.client->sent)
            if (s.method == "PUT" && s.url.path().contains("/items/"))
                out << s.url.path().section('/', -1) + ' ' + s.bodyText().value_or(QString());
        return out;
    }

    // Declared before the cubits, so the client outlives them when the fixture is destroyed.
    OrderReceiptContext ctx;
    std::vector<std::shared_ptr<OrderDeliveryCubit>> made;
};

} // namespace

// The address depends on how many the customer has. One is taken, even though the order names
// Kundeveien 9; two leave the choice open; with none, the order's own address is used.
TEST_F(OrderDeliveryCubitTest, NewShippingTilesStartFromTheCustomerAndTheOnlyMethod)
{
    OrderDeliverySharedData data = shared({});
    data.deliveryProvidersWithMethods = {deliveryPair("p1", "m1", false, true)};
    data.customerDeliveryAddresses = {tileAddress("Storgata 1")};
    data.order.customerAddress.address = QStringLiteral("Kundeveien 9");
    const OrderDeliveryState one = OrderDeliveryCubit::initialState(std::nullopt, true, false, {}, data);
    ASSERT_TRUE(one.formData.address);
    EXPECT_EQ(one.formData.address->address, "Storgata 1");
    EXPECT_EQ(one.formData.deliveryProviderUid, "p1");
    EXPECT_EQ(one.formData.deliveryProviderMethodUid, "m1");
    // A new tile has no saved form to compare with. For an existing delivery the initial form
    // equals the current one.
    EXPECT_FALSE(one.initialFormData);

    data.customerDeliveryAddresses.append(tileAddress("Torget 2"));
    EXPECT_FALSE(OrderDeliveryCubit::initialState(std::nullopt, true, false, {}, data).formData.address)
        << "two addresses: the seller chooses, even with an order address";

    data.customerDeliveryAddresses.clear();
    const auto fromOrder = OrderDeliveryCubit::initialState(std::nullopt, true, false, {}, data).formData.address;
    ASSERT_TRUE(fromOrder);
    EXPECT_EQ(fromOrder->address, "Kundeveien 9");

    // A method shipping only from a warehouse the store lacks is not offered.
    data.deliveryProvidersWithMethods.append(deliveryPair("p2", "m2", false, true, {"w9"}));
    // Two methods are passed in, but m2 ships from w9 alone, so one remains.
    EXPECT_EQ(OrderDeliveryCubit::initialState(std::nullopt, true, false, {}, data)
                  .availableDeliveryProvidersWithMethods.size(),
              1);
}

TEST_F(OrderDeliveryCubitTest, AnExistingDeliveryInTwoWarehousesStartsWithoutTheSameWarehouseChoice)
{
    const auto pair = deliveryPair("p1", "m1", false, true);
    // Lines a and b are in different warehouses, so the tile cannot start with one warehouse for
    // the whole delivery; it still shows w1, that of the first line. The purchase line c names w9
    // and must not affect either result.
    const QList<OrderItem> twoWarehouses = {deliveryLine("a", "d1", "w1"), deliveryLine("b", "d1", "w2"),
                                            deliveryLine("c", "d1", "w9", SalesReservationTypeENUM::purchaseorder)};
    const OrderDeliveryState s =
        OrderDeliveryCubit::initialState(shippingDelivery("d1", pair), false, false, {}, shared(twoWarehouses));
    EXPECT_FALSE(s.sameWarehouseChosen);
    ASSERT_TRUE(s.warehouseInfo);
    EXPECT_EQ(s.warehouseInfo->uid, "w1");
    EXPECT_EQ(s.initialWarehouseInfo, s.warehouseInfo);
    EXPECT_EQ(s.initialFormData, s.formData);

    const OrderDeliveryState one = OrderDeliveryCubit::initialState(
        shippingDelivery("d1", pair), false, false, {}, shared({deliveryLine("a", "d1", "w2"), twoWarehouses[2]}));
    EXPECT_TRUE(one.sameWarehouseChosen) << "the purchase line does not count";
    EXPECT_EQ(one.warehouseInfo->uid, "w2");
}

TEST_F(OrderDeliveryCubitTest, AWarehouseMoveOfThreeLinesIsSixUpdatesOffThenOn)
{
    const auto pair = deliveryPair("p1", "m1", false, true);
    const QList<OrderItem> lines = {deliveryLine("a", "d1", "w1"), deliveryLine("b", "d1", "w1"),
                                    deliveryLine("c", "d1", "w1")};
    auto cubit = make(shippingDelivery("d1", pair), {}, shared(lines), true);
    cubit->onSetSameWarehouseForSelectedItemsToggled(); // on: it was on already, so the choice differs now
    cubit->onSetSameWarehouseForSelectedItemsToggled();
    cubit->onWarehouseChanged(WarehouseInfo{"Lager w2", "w2"});
    ASSERT_EQ(cubit->state().itemsWithChangedWarehouse().size(), 3);
    // All three lines are in w1 and the choice is now w2, so each counts as changed. The form
    // itself is untouched, so no step to save the delivery is listed.
    ASSERT_EQ(cubit->state().saveSteps(), QList<S>{S::moveWarehouses});
    runTask(cubit->onSaveStep(S::moveWarehouses));
    // The whole batch comes off before any line goes back on. When a returns with w2, b and c are
    // no longer on the delivery with w1.
    EXPECT_EQ(
        lineUpdates(),
        (QStringList{R"(a {"deliveryUid":""})", R"(b {"deliveryUid":""})", R"(c {"deliveryUid":""})",
                     R"(a {"deliveryUid":"d1","warehouseUid":"w2"})", R"(b {"deliveryUid":"d1","warehouseUid":"w2"})",
                     R"(c {"deliveryUid":"d1","warehouseUid":"w2"})"}));
}

TEST_F(OrderDeliveryCubitTest, PuttingLinesOnAndTheirServicesFollow)
{
    const auto pair = deliveryPair("p1", "m1", false, true);
    // The two lines link to each other, but the move below names just the main line. The service
    // has to be found through the link among the order's lines.
    OrderItem main = linkedTo(deliveryLine("a", "", "w1", SalesReservationTypeENUM::none),
                              OrderLinkTypeResponseENUM::hasService, "svc");
    const OrderItem service = linkedTo(deliveryLine("svc", "", "w1", SalesReservationTypeENUM::none),
                                       OrderLinkTypeResponseENUM::service, "a");
    const OrderItem ordered = deliveryLine("p", "", "", SalesReservationTypeENUM::purchaseorder);
    OrderDeliveryMove move;
    move.itemsToPutOn = {main, ordered};
    move.itemsStaying = {};
    move.isFromWarehouse = true;
    move.warehouseUid = QStringLiteral("w1");
    OrderDeliveryMove purchased = move;
    purchased.itemsToPutOn = {ordered};
    purchased.isFromWarehouse = false;
    purchased.warehouseUid.reset();

    auto cubit = make(shippingDelivery("d1", pair), move, shared({main, service, ordered}));
    runTask(cubit->onSaveStep(S::putItemsOn));
    // The service follows directly after its main line, ahead of p. Lines a and svc had no
    // reservation and get WAREHOUSE; p gets the warehouse uid without a reservation type.
    EXPECT_EQ(lineUpdates(),
              (QStringList{R"(a {"deliveryUid":"d1","warehouseUid":"w1","reservationType":"WAREHOUSE"})",
                           R"(svc {"deliveryUid":"d1","warehouseUid":"w1","reservationType":"WAREHOUSE"})",
                           R"(p {"deliveryUid":"d1","warehouseUid":"w1"})"}))
        << "a line reserved from a purchase keeps its reservation type";

    ctx.client->sent.clear();
    auto fromPurchase = make(shippingDelivery("d1", pair), purchased, shared({ordered}));
    runTask(fromPurchase->onSaveStep(S::putItemsOn));
    EXPECT_EQ(lineUpdates(), QStringList{R"(p {"deliveryUid":"d1"})"}) << "a purchase line keeps its reservation";
}

TEST_F(OrderDeliveryCubitTest, ACopiedLookupResultFillsTheFormAndAnHourOf24LeavesNone)
{
    const auto pair = deliveryPair("p1", "m1", true, true);
    OrderDeliverySharedData data = shared({deliveryLine("a", "d1", "w1")});
    data.deliveryProvidersWithMethods = {pair};
    auto cubit = make(shippingDelivery("d1", pair), {}, data);
    OrderDeliveryOptionsLookupResult result;
    result.freightProductUid = QStringLiteral("freight-1");
    result.freightProductName = QStringLiteral("Pakke i postkassen");
    result.deliveryProviderProcessIndicator = QStringLiteral("PIB");
    result.deliveryDate = api::DateTime::utc(2026, 3, 18);
    // Hours run from 0 to 23, so 24:00 gives no time at all instead of midnight. The other value
    // lacks leading zeros and must still read as five past nine.
    result.fromTime = QStringLiteral("24:00");
    result.toTime = QStringLiteral("9:5");
    result.price = 9900;
    result.selectedServiceProducts = {ServiceProduct{"a", "product-a", 100, "svc", "Varsling", ServiceTypeENUM::value}};
    cubit->onOrderDeliveryOptionsLookupResultChanged(result);
    const OrderDeliveryFormData& f = cubit->state().formData;
    EXPECT_EQ(f.deliveryFromTime, std::nullopt);
    EXPECT_EQ(f.deliveryToTime, (TimeOfDay{9, 5}));
    EXPECT_EQ(f.price, 9900);
    EXPECT_EQ(f.freightProductUid, "freight-1");
    EXPECT_EQ(f.deliveryDate, result.deliveryDate);
    EXPECT_EQ(f.pickupPoint, std::nullopt);
    EXPECT_EQ(f.selectedServiceProducts, result.selectedServiceProducts);
    EXPECT_EQ(f.deliveryProviderMethodUid, "m1") << "the method stays";

    // Choosing a warehouse clears what the lookup filled, so the find button returns.
    cubit->onWarehouseChanged(WarehouseInfo{"Lager w2", "w2"});
    // The freight product and price belong to the lookup and go; the delivery date stays.
    EXPECT_EQ(cubit->state().formData.freightProductUid, std::nullopt);
    EXPECT_EQ(cubit->state().formData.price, std::nullopt);
    EXPECT_EQ(cubit->state().formData.deliveryDate, result.deliveryDate);

    // A provider change empties the timeslot to "" and keeps only a valid warehouse.
    cubit->onDeliveryProviderChanged(deliveryPair("p1", "m1", true, true, {"w1"}));
    // The optional has to hold an empty string here; an absent value would not match.
    EXPECT_EQ(cubit->state().formData.deliveryProviderMethodTimeslotUid, QString(""));
    cubit->onMarkedForDeletionToggled();
    cubit->onMarkedForDeletionToggled();
    EXPECT_FALSE(cubit->state().markedForDeletion);
}

TEST_F(OrderDeliveryCubitTest, ANewTileIsCreatedAndSavedWithItsServiceLine)
{
    const auto pair = deliveryPair("p1", "m1", false, true);
    const OrderItem line = deliveryLine("a", "", "w1");
    OrderDeliveryMove move;
    move.itemsToPutOn = {line};
    move.warehouseUid = QStringLiteral("w1");
    OrderDeliverySharedData data = shared({line});
    data.deliveryProvidersWithMethods = {pair};
    data.customerDeliveryAddresses = {tileAddress("Storgata 1")};
    auto cubit = make(std::nullopt, move, data);
    cubit->onDeliveryDateChanged(api::DateTime::utc(2026, 3, 18));
    // The order matters: putting lines on sends the delivery uid in the body and saving uses it in
    // the path, and a new tile has no uid until the create answer arrives.
    ASSERT_EQ(cubit->state().saveSteps(), (QList<S>{S::createDelivery, S::putItemsOn, S::saveDelivery}));

    ctx.client->script("POST", OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries"), 200,
                       fixtureAnswer("delivery_models", "order_delivery.json"));
    runTask(cubit->onSaveStep(S::createDelivery));
    ASSERT_TRUE(cubit->state().savedDelivery);
    EXPECT_EQ(cubit->state().effectiveDeliveryUid(), "delivery-1");
    const QJsonObject sentShipping = ctx.lastBody()["shipping"].toObject();
    EXPECT_EQ(sentShipping["deliveryAddress"].toObject()["address"], "Storgata 1");
    EXPECT_FALSE(sentShipping.contains("agreedDeliveryDate")) << "the date waits for the save step";
    EXPECT_FALSE(sentShipping.contains("freightPrice"));
    // The key must be present with an empty string, since a missing key reads as undefined and
    // does not equal it. The create request carries the address but leaves the method blank.
    EXPECT_EQ(sentShipping["deliveryProviderMethodUid"], "");

    // The save step writes the delivery, then the chosen service as a line linked to its main line.
    OrderDeliveryOptionsLookupResult withService;
    // The first value is the uid of the main line and returns below as orderItemUid. The 100
    // becomes quantityOrdered, and product-svc is the product of the new line.
    withService.selectedServiceProducts = {
        ServiceProduct{"a", "product-a", 100, "product-svc", "Montering", ServiceTypeENUM::value}};
    cubit->onOrderDeliveryOptionsLookupResultChanged(withService);
    // Without this, the POST that created the delivery would show up among the paths checked
    // below.
    ctx.client->sent.clear();
    ctx.client->script("PUT", OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries/delivery-1"),
                       200, fixtureAnswer("delivery_models", "order_delivery.json"));
    runTask(cubit->onSaveStep(S::saveDelivery));
    ASSERT_EQ(ctx.pathsOf("POST"),
              QStringList{OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/items")});
    // This reads the last body sent, so the check also fixes the order: the delivery is written
    // first and the service line afterwards.
    const QJsonObject created = ctx.lastBody();
    EXPECT_EQ(created["productUid"], "product-svc");
    EXPECT_EQ(created["quantityOrdered"], 100);
    EXPECT_EQ(created["deliveryUid"], "delivery-1");
    EXPECT_EQ(created["warehouseUid"], "w1");
    EXPECT_EQ(created["reservationType"], "WAREHOUSE");
    EXPECT_EQ(created["orderItemLink"].toObject(), QJsonObject({{"linkType", "SERVICE"}, {"orderItemUid", "a"}}));
}
