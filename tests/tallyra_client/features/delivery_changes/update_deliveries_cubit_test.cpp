/*
 * Checks which requests UpdateDeliveriesCubit sends for a list of deliveries and what state each
 * operation leaves behind. The fixture builds the cubit over a recording client, lets its first
 * provider load finish, and clears the log so that a test sees only its own requests. Tests then
 * run one operation to its end and compare the PUT paths, the JSON bodies and the state of that
 * operation. The provider test skips the fixture's setup call, because it needs its own provider
 * answers in place before the cubit is created.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "features/delivery_changes/update_deliveries_cubit.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// A complete delivery in wire format, used as the answer to the PUTs that succeed. Its content
// plays no part in the checks, which look at what was sent and at the cubit's state.
QByteArray deliveryAnswer()
{
    return QByteArray::fromStdString(loadWireFixture("delivery_models", "order_delivery.json").dump());
}

QString deliveryPath(const QString& uid)
{
    return OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries/") + uid;
}

// The old timeslot is set on purpose: a body that carries "ts-old", or any timeslot when none was
// asked for, would show that stored data leaked into the request.
DeliveryDataUpdate shipment(const QString& uid, bool dynamicOptions = false)
{
    DeliveryDataUpdate d;
    d.deliveryUid = uid;
    d.storeUid = QStringLiteral("store-1");
    d.orderUid = QStringLiteral("order-1");
    d.deliveryProviderUid = QStringLiteral("prov-1");
    d.deliveryProviderMethodUid = QStringLiteral("meth-1");
    d.deliveryProviderMethodTimeslotUid = QStringLiteral("ts-old");
    d.dynamicOptions = dynamicOptions;
    return d;
}

// Keeps the shipment's provider, method and timeslot, so the storePickup object is the only thing
// that marks it as a pickup.
DeliveryDataUpdate pickup(const QString& uid)
{
    DeliveryDataUpdate d = shipment(uid);
    d.storePickup = OrderDeliveryStorePickup{};
    return d;
}

class UpdateDeliveriesCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<UpdateDeliveriesCubit> make()
    {
        // The first load reads the providers: none.
        ctx.client->script("GET", OrderReceiptContext::tenantPath("/delivery-providers"), 200,
                           R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 0}})");
        auto api = ctx.api();
        cubit = UpdateDeliveriesCubit::create(DeliveryRepository(api), OrderRepository(api));
        pumpEvents(0);
        // Drops the provider request from the log, then sets the answer for requests that have no
        // script of their own. Done before the pump, the clearing would miss the load.
        ctx.client->sent.clear();
        ctx.client->answer = RecordingClient::respond(200, deliveryAnswer());
        return cubit;
    }
    void TearDown() override
    {
        // The pointer is empty if a test ended before creating its cubit.
        if (cubit)
            cubit->close();
    }
    // The shipping or pickup object of each PUT, in order.
    QList<QJsonObject> putBodies() const
    {
        // Requests other than PUT are passed over. A missing or unreadable body becomes an empty
        // object, so it still takes its place in the list and the count stays right.
        QList<QJsonObject> out;
        for (const auto& s : ctx.client->sent)
            if (s.method == "PUT")
                out << QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
        return out;
    }

    OrderReceiptContext ctx;
    std::shared_ptr<UpdateDeliveriesCubit> cubit;
};

} // namespace

// Deliveries are saved one at a time, in list order, and the first failure ends the run. The two
// saved before it are not undone by further requests.
TEST_F(UpdateDeliveriesCubitTest, AFailureOnTheThirdOfFiveStopsTheWalk)
{
    make();
    ctx.client->script("PUT", deliveryPath("d1"), 200, deliveryAnswer());
    ctx.client->script("PUT", deliveryPath("d2"), 200, deliveryAnswer());
    // Only the third is scripted to fail. The last two have no script, so if the walk went on they
    // would get the default 200 and appear among the paths.
    ctx.client->script("PUT", deliveryPath("d3"), 500, R"({"code": "ErrInternal", "message": "Backend down"})");
    // The arguments are agreed date, deliveries, expected date and timeslot uid. For a date,
    // nullopt means leave it alone, while a Wrapped holding nullopt means clear it.
    runTask(cubit->onChangeDeliveryTimes(
        Wrapped<api::DateTime>{api::DateTime::utc(2026, 3, 14)},
        {shipment("d1"), shipment("d2"), shipment("d3"), shipment("d4"), shipment("d5")}, std::nullopt, std::nullopt));
    EXPECT_EQ(ctx.pathsOf("PUT"), (QStringList{deliveryPath("d1"), deliveryPath("d2"), deliveryPath("d3")}));
    EXPECT_TRUE(cubit->state().updateDeliveryTimesState.isError());
    // The error text is the message of the backend's answer, not its code.
    EXPECT_EQ(cubit->state().updateDeliveryTimesState.error, "Backend down");
}

TEST_F(UpdateDeliveriesCubitTest, WhatEachDeliveryIsSentForAChangeOfTimes)
{
    make();
    // Only an expected date: pickups and lookup methods are skipped.
    runTask(cubit->onChangeDeliveryTimes(std::nullopt, {pickup("p1"), shipment("dyn", true), shipment("d1")},
                                         Wrapped<api::DateTime>{api::DateTime::utc(2026, 3, 14)}, std::nullopt));
    EXPECT_EQ(ctx.pathsOf("PUT"), QStringList{deliveryPath("d1")});
    // Only the changed field is in the body, written as a plain date without a time. Agreed date,
    // provider and the old timeslot are left out.
    EXPECT_EQ(putBodies().last(), QJsonObject({{"shipping", QJsonObject{{"expectedDeliveryDate", "2026-03-14"}}}}));
    EXPECT_EQ(cubit->state().updateDeliveryTimesState.result, true);

    // A cleared agreed date goes as null to every kind; the timeslot re-sends provider and method.
    ctx.client->sent.clear();
    // Here the agreed date is cleared and a timeslot is set in the same call, which gives the two
    // kinds of delivery different bodies.
    runTask(cubit->onChangeDeliveryTimes(Wrapped<api::DateTime>{std::nullopt}, {pickup("p1"), shipment("d1")},
                                         std::nullopt, QStringLiteral("ts-new")));
    const QList<QJsonObject> bodies = putBodies();
    ASSERT_EQ(bodies.size(), 2);
    // The pickup gets the null under its own key, agreedPickupDate, and nothing of the timeslot.
    EXPECT_EQ(bodies[0], QJsonObject({{"storePickup", QJsonObject{{"agreedPickupDate", QJsonValue::Null}}}}));
    // Provider and method come from the delivery's own data, and "ts-new" takes the place of
    // "ts-old". The null must be written out, since a left-out key means no change in the other
    // bodies.
    EXPECT_EQ(bodies[1],
              QJsonObject({{"shipping",
                            QJsonObject{{"agreedDeliveryDate", QJsonValue::Null},
                                        {"deliveryProviderUid", "prov-1"},
                                        {"deliveryProviderMethodUid", "meth-1"},
                                        {"deliveryProviderMethodTimeslotUid", "ts-new"}}}}));

    // Nothing that applies: nothing sent, still complete.
    ctx.client->sent.clear();
    // An expected date does not apply to pickups, so both are skipped. A run that skips everything
    // must still end as complete and not stay in progress.
    runTask(cubit->onChangeDeliveryTimes(std::nullopt, {pickup("p1"), pickup("p2")},
                                         Wrapped<api::DateTime>{api::DateTime::utc(2026, 3, 14)}, std::nullopt));
    EXPECT_TRUE(ctx.pathsOf("PUT").isEmpty());
    EXPECT_TRUE(cubit->state().updateDeliveryTimesState.isComplete());
}

TEST_F(UpdateDeliveriesCubitTest, AMethodChangeRemovesTheTimeslotAndReportsTheLabel)
{
    make();
    // Uids and names all differ from those in shipment(), so a body built from the delivery's old
    // data would not match.
    DeliveryProviderWithMethod pair;
    pair.deliveryProvider.deliveryProviderUid = QStringLiteral("prov-2");
    pair.deliveryProvider.name = QStringLiteral("Posten Bring");
    pair.deliveryProviderMethod.deliveryProviderMethodUid = QStringLiteral("meth-2");
    pair.deliveryProviderMethod.name = QStringLiteral("Hjemlevering");
    runTask(cubit->onChangeDeliveryMethod({shipment("d1"), pickup("p1")}, pair));
    const QJsonObject expected({{"shipping",
                                 QJsonObject{{"deliveryProviderUid", "prov-2"},
                                             {"deliveryProviderMethodUid", "meth-2"},
                                             {"deliveryProviderMethodTimeslotUid", ""}}}});
    // The same body goes to both deliveries: a pickup is also sent a shipping object here, unlike
    // in a change of times, where it gets storePickup.
    EXPECT_EQ(putBodies(), (QList<QJsonObject>{expected, expected}));
    // The result is the label for the user: provider name, a hyphen, method name.
    EXPECT_EQ(cubit->state().updateDeliveryMethodState.result, "Posten Bring - Hjemlevering");

    // The next operation's start shows the earlier one idle again.
    ctx.client->script("POST", OrderReceiptContext::tenantPath("/deliveries/download"), 200,
                       R"({"content": "JVBERi0=", "contentType": "application/pdf", "filename": "p.pdf"})");
    // The uids go out in the order given, d2 before d1, with no sorting.
    runTask(cubit->onDownloadDeliveriesPackingList({"d2", "d1"}));
    EXPECT_TRUE(cubit->state().updateDeliveryMethodState.isIdle());
    ASSERT_TRUE(cubit->state().createDeliveryPackingListState.isComplete());
    EXPECT_EQ(cubit->state().createDeliveryPackingListState.data->content, "JVBERi0=");
    EXPECT_EQ(ctx.lastBody(), QJsonObject({{"deliveryUids", QJsonArray{"d2", "d1"}}}));
}

// The provider list is read first, then each provider's methods from a path of its own. The
// results are joined into one flat list of pairs.
TEST_F(UpdateDeliveriesCubitTest, TwoProvidersOfTwoMethodsGiveFourPairsInProviderOrder)
{
    const QString providers = OrderReceiptContext::tenantPath("/delivery-providers");
    ctx.client->script("GET", providers, 200, R"({"items": [
        {"name": "Posten", "externalId": "", "deliveryProviderUid": "prov-a"},
        {"name": "Helthjem", "externalId": "", "deliveryProviderUid": "prov-b"}],
        "paging": {"pageNumber": 1, "pageSize": 2, "totalCount": 2}})");
    // Builds one method as JSON. The placeholders are numbered by argument, so the uid fills %1
    // although the name stands first in the text.
    const auto method = [](const char* uid, const char* name) {
        return QString(R"({"name": "%2", "externalId": "", "deliveryProviderMethodUid": "%1", "freightProductUid": "",
                 "externalSystemMappings": [], "dynamicOptions": false, "allowMultipleWarehouses": true})")
            .arg(uid, name);
    };
    ctx.client->script("GET", providers + "/prov-a/methods", 200,
                       QString(R"({"items": [%1, %2], "paging": {"pageNumber": 1, "pageSize": 2, "totalCount": 2}})")
                           .arg(method("a1", "Hjem"), method("a2", "Pakkeboks"))
                           .toUtf8());
    ctx.client->script("GET", providers + "/prov-b/methods", 200,
                       QString(R"({"items": [%1, %2], "paging": {"pageNumber": 1, "pageSize": 2, "totalCount": 2}})")
                           .arg(method("b1", "Kveld"), method("b2", "Dag"))
                           .toUtf8());
    auto api = ctx.api();
    cubit = UpdateDeliveriesCubit::create(DeliveryRepository(api), OrderRepository(api));
    pumpEvents(0);
    const auto& pairs = cubit->state().deliveryProvidersWithMethod;
    ASSERT_TRUE(pairs.isComplete());
    QStringList labels;
    for (const auto& p : *pairs.data)
        labels << p.label();
    // Pairs follow the order of the answers: all methods of prov-a, then those of prov-b. Neither
    // the providers nor the methods of prov-b are in alphabetical order, so a sort would show.
    EXPECT_EQ(labels, (QStringList{"Posten - Hjem", "Posten - Pakkeboks", "Helthjem - Kveld", "Helthjem - Dag"}));
    // The provider list is drawn from the four pairs, where each provider occurs twice, so repeats
    // have to be removed.
    EXPECT_EQ(cubit->state().deliveryProviders().size(), 2) << "a provider with two methods is listed once";
    EXPECT_EQ(cubit->state().deliveryProviderMethods("prov-b").size(), 2);
}
