/*
 * Runs DeliveryOpenCubit against scripted HTTP answers and checks both the requests it sends and
 * the state it publishes. scriptLoad queues the answers of the first load, and make creates the
 * cubit, lets that load finish and clears the request record, so what a test finds there comes
 * from its own calls. The operations are run to their end with runTask and then judged by the last
 * body and by the async state that belongs to the operation.
 */
#include <gtest/gtest.h>

#include <QJsonObject>

#include "features/address_form/address_form_data.h"
#include "features/deliveries/delivery_open_cubit.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The edit is made on a local copy of the fixture, so a change asked for by one test does not
// reach another. An empty function is skipped.
QByteArray openDeliveryJson(const std::function<void(api::Json&)>& change = {})
{
    api::Json d = loadWireFixture("delivery_models", "order_delivery.json");
    if (change)
        change(d);
    return QByteArray::fromStdString(d.dump());
}

QByteArray openOrderJson(const char* orderState)
{
    api::Json o = loadWireFixture("orders", "order.json");
    o["orderState"] = orderState;
    return QByteArray::fromStdString(o.dump());
}

class DeliveryOpenCubitTest : public ::testing::Test {
protected:
    // The ids in these paths have to match the ones handed to create, or the load would ask for
    // paths without a scripted answer.
    const QString deliveryPath =
        OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries/delivery-1");
    const QString orderPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1");
    const QString providersPath = OrderReceiptContext::tenantPath("/delivery-providers");

    // The first load: the delivery, its order, the store and no providers.
    void scriptLoad(const char* orderState = "COMPLETE")
    {
        ctx.client->script("GET", deliveryPath, 200, openDeliveryJson());
        ctx.client->script("GET", orderPath, 200, openOrderJson(orderState));
        ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1"), 200,
                           QByteArray::fromStdString(loadWireFixture("tenant", "store.json").dump()));
        // With no providers there are no methods to read, so the load ends after four requests and
        // the delivery's method finds no match.
        ctx.client->script("GET", providersPath, 200,
                           R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 0}})");
    }
    std::shared_ptr<DeliveryOpenCubit> make(const char* orderState = "COMPLETE")
    {
        scriptLoad(orderState);
        auto api = ctx.api();
        cubit = DeliveryOpenCubit::create({DeliveryRepository(api), OrderRepository(api), StoreRepository(api)},
                                          "delivery-1", "order-1", "store-1");
        // Creating the cubit starts the load, and this lets it run to its end before the record is
        // cleared.
        pumpEvents(0);
        ctx.client->sent.clear();
        return cubit;
    }
    void TearDown() override
    {
        // Null when a test stopped before it made a cubit.
        if (cubit)
            cubit->close();
    }

    OrderReceiptContext ctx;
    std::shared_ptr<DeliveryOpenCubit> cubit;
};

} // namespace

TEST_F(DeliveryOpenCubitTest, TheFirstLoadReadsFourThingsInOrder)
{
    // Not done through make, which would clear the very requests this test checks.
    scriptLoad();
    auto api = ctx.api();
    cubit = DeliveryOpenCubit::create({DeliveryRepository(api), OrderRepository(api), StoreRepository(api)},
                                      "delivery-1", "order-1", "store-1");
    pumpEvents(0);
    ASSERT_TRUE(cubit->state().data.isComplete());
    // The lists are compared in order: delivery, order, store, providers.
    EXPECT_EQ(
        ctx.pathsOf("GET"),
        (QStringList{deliveryPath, orderPath, OrderReceiptContext::tenantPath("/stores/store-1"), providersPath}));
    const DeliveryOpenState& s = cubit->state();
    ASSERT_TRUE(s.freightOrderItem());
    EXPECT_EQ(s.freightOrderItem()->orderItemUid, "line-freight");
    EXPECT_EQ(s.deliveryProviderWithMethod(), std::nullopt) << "the method is not among the pairs";
    EXPECT_FALSE(s.dynamicOptions());
    const DeliveryDataUpdate update = s.data.data->toDeliveryDataUpdate();
    EXPECT_FALSE(update.dynamicOptions);
    EXPECT_EQ(update.deliveryProviderMethodUid, "method-1");
    EXPECT_EQ(update.deliveryProviderMethodTimeslotUid, "ts-1");
    // The fixture is a shipping delivery, so the pickup part of the update stays empty.
    EXPECT_FALSE(update.storePickup.has_value());
}

TEST_F(DeliveryOpenCubitTest, UnchangedInputSendsNothing)
{
    make();
    // Taken by value, as a reference into the cubit could follow later states and the comparison
    // at the end would prove nothing.
    const DeliveryOpenState before = cubit->state();
    runTask(cubit->onDeliveryAddressChanged(
        AddressFormData::fromDeliveryAddress(before.delivery().shipping.deliveryAddress)));
    // nullopt stands for a note that was not changed. With both unset there is nothing to write.
    runTask(cubit->onOrderNoteUpdated(std::nullopt, std::nullopt));
    EXPECT_TRUE(ctx.client->sent.isEmpty());
    EXPECT_EQ(cubit->state(), before) << "nothing published";
}

TEST_F(DeliveryOpenCubitTest, WritesSendOnlyTheirOwnFields)
{
    make();
    ctx.client->answer = RecordingClient::respond(200, openOrderJson("COMPLETE"));
    // The first argument is the internal note. The second is nullopt, so the body holds
    // internalNote and no key for the other note.
    runTask(cubit->onOrderNoteUpdated(QStringLiteral("Ring first"), std::nullopt));
    EXPECT_EQ(ctx.lastBody(), QJsonObject({{"internalNote", "Ring first"}}));
    EXPECT_TRUE(cubit->state().updateOrderNoteState.isComplete());

    ctx.client->answer = RecordingClient::respond(200, openDeliveryJson());
    // An empty string is a value, unlike nullopt: it clears the number and goes out as "".
    runTask(cubit->onTrackingNumberUpdated(QString()));
    EXPECT_EQ(ctx.lastBody(), QJsonObject({{"shipping", QJsonObject{{"trackingNumber", ""}}}}));
    EXPECT_TRUE(cubit->state().updateTrackingNumberState.isComplete());
    EXPECT_TRUE(cubit->state().updateOrderNoteState.isIdle()) << "one operation state at a time";

    AddressFormData address = AddressFormData::fromDeliveryAddress(cubit->state().delivery().shipping.deliveryAddress);
    address.city = QStringLiteral("Bergen");
    runTask(cubit->onDeliveryAddressChanged(address));
    const QJsonObject sent = ctx.lastBody();
    // Comparing the whole key list makes the test fail on any extra field, not just on a missing
    // one.
    ASSERT_EQ(sent.keys(), QStringList{"shipping"});
    EXPECT_EQ(sent["shipping"].toObject().keys(), QStringList{"deliveryAddress"});
    EXPECT_EQ(sent["shipping"].toObject()["deliveryAddress"].toObject()["city"], "Bergen");
}

TEST_F(DeliveryOpenCubitTest, DeliveredDeliveryCanBeChangedOnlyOnACompleteOrder)
{
    // before is the expected editability in the fixture's own delivery state, after is the one
    // once it is delivered. A parked order allows the change to delivered but none afterwards:
    // true, then false.
    struct Case {
        const char* orderState;
        bool before;
        bool after;
    } cases[] = {
        {"COMPLETE", true, true}, {"PARKED", true, false}, {"OPEN", false, false}, {"CONFIRMED", false, false}};
    for (const Case& c : cases) {
        make(c.orderState);
        EXPECT_EQ(cubit->state().canEditDeliveryStatus(), c.before) << c.orderState;
        ctx.client->answer =
            RecordingClient::respond(200, openDeliveryJson([](api::Json& d) { d["deliveryState"] = "DELIVERED"; }));
        // Called in all four cases, also where canEditDeliveryStatus is false: the flag does not
        // hold back the write itself.
        runTask(cubit->onChangeDeliveryState(DeliveryStateENUM::delivered));
        EXPECT_EQ(ctx.lastBody(), QJsonObject({{"deliveryState", "DELIVERED"}}));
        EXPECT_TRUE(cubit->state().updateDeliveryStateState.isComplete());
        EXPECT_EQ(cubit->state().delivery().deliveryState, DeliveryStateENUM::delivered);
        EXPECT_EQ(cubit->state().canEditDeliveryStatus(), c.after) << c.orderState;
        // Each pass makes a new cubit, so the old one is closed here. TearDown closes the last one
        // once more, so close has to bear a second call.
        cubit->close();
    }
}

TEST_F(DeliveryOpenCubitTest, AFailedReReadTurnsTheDataIntoAnError)
{
    make();
    // Scripted after make, so the first load still gets the good delivery and the refresh is what
    // meets the 404.
    ctx.client->script("GET", deliveryPath, 404, R"({"code": "ErrNotFound", "message": "The delivery is gone"})");
    runTask(cubit->onRefreshDelivery());
    ASSERT_TRUE(cubit->state().data.isError());
    // The error text is the message of the answer, not its code.
    EXPECT_EQ(cubit->state().data.error, "The delivery is gone");

    // A failed write keeps the data and reports once.
    make();
    ctx.client->script("DELETE", deliveryPath, 409, R"({"code": "ErrDeliveryHasItems", "message": "Has lines"})");
    runTask(cubit->onDeliveryDeleted());
    EXPECT_TRUE(cubit->state().data.isComplete());
    // The failure lands in the state of the delete operation, while the loaded data stays usable.
    EXPECT_EQ(cubit->state().deleteDeliveryState.error, "Has lines");
}
