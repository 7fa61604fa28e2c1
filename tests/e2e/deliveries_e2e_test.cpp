#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/repository/repository_holder.h"
#include "data/repository/timeslot_repository.h"
#include "data/user/user_manager.h"
#include "features/deliveries/deliveries_search_filter.h"
#include "features/delivery_changes/timeslots_cubits.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "features/sale/delivery_options/list_item_body_delivery_options.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_options_lookup_cubit.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

const QString kHomeProvider = QStringLiteral("provider-demo-bring");
const QString kHomeMethod = QStringLiteral("method-demo-bring-home");

// Kari at Storgata, with a complete order whose shipments go home by Posten Bring.
class DeliveriesEndToEnd : public ::testing::Test {
protected:
    // AppRoot is given pointers to fixture members here, which is why TearDown has to take them
    // out before the members are destroyed.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        users.setUser(kari);
        // The inner runTask fetches the device info over the API and the outer one stores the
        // converted result in the harness's device.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
    }
    // GoogleTest calls this before destroying the fixture, also when a fatal assertion ended the
    // test early, so AppRoot is not left pointing at dead members. The entries are cleared in the
    // reverse order of SetUp.
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // An order of the till (complete unless told) with a line (a helmet unless told) on each of
    // the shipments.
    QString seedOrderWithShipments(const QStringList& deliveryUids,
                                   const QString& productUid = QStringLiteral("product-demo-1"),
                                   const QString& productName = QStringLiteral("Sykkelhjelm Pro"),
                                   api::OrderOrderStateENUM orderState = api::OrderOrderStateENUM::complete)
    {
        // The order itself is created through the repository, so it gets its uid the normal way;
        // only its state, lines and shipments are then written into the tables by hand.
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        // Inside this function the name hides the fixture's vector of cubits, which is also called
        // made.
        const Order made = runTask(repositories.orderRepository().createOrder(create, store, tenant));
        standin::StandinStore& st = h.standin().store();
        // This is a copy of the stored row. The changes below reach the server only through the
        // put after the loop.
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        wire.orderState = orderState;
        for (const QString& uid : deliveryUids) {
            api::OrderItemResponseSchema line;
            // The line uid is derived from the shipment uid, so "ship-a" gives "line-ship-a". The
            // uids passed in one call must therefore differ, or two lines would share an identity.
            line.orderItemUid = QStringLiteral("line-") + uid;
            line.productUid = productUid;
            line.name = productName;
            line.quantityOrdered = 100;
            line.warehouseUid = QStringLiteral("warehouse-demo-1");
            line.warehouseName = QStringLiteral("Storgata Lager");
            line.reservationType = api::SalesReservationTypeENUM::warehouse;
            // The line points at its shipment by the same uid that keys the row in the
            // orderDeliveries table; the two must match for the line to belong to the delivery.
            line.deliveryUid = uid;
            wire.items.append(line);

            api::OrderDeliveryResponseSchema d;
            d.deliveryUid = uid;
            d.deliveryState = api::DeliveryStateENUM::new_;
            api::OrderDeliveryShippingResponseSchema shipping;
            shipping.deliveryProviderUid = kHomeProvider;
            shipping.deliveryProviderMethodUid = kHomeMethod;
            shipping.deliveryProviderMethodTimeslotUid = QStringLiteral("timeslot-demo-morning");
            shipping.timeslot.name = QStringLiteral("Morgen");
            shipping.deliveryAddress.displayName = QStringLiteral("Ingrid Solberg");
            shipping.deliveryAddress.address = QStringLiteral("Storgata 1");
            // Only the expected date is set. The agreed date stays empty, so an agreed date seen
            // later must come from an update.
            shipping.expectedDeliveryDate = api::DateTime::utc(2026, 3, 16);
            d.shipping = shipping;
            // Each row wraps the delivery and puts the order's uid beside it. Code that reads the
            // table directly has to unwrap the "delivery" key first.
            st.table(QStringLiteral("orderDeliveries"))
                .put(uid, api::Json{{"orderUid", made.orderUid.toStdString()}, {"delivery", d.toJson()}});
        }
        // Written once, after the loop, so that the stored order carries the lines of all the
        // shipments.
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return made.orderUid;
    }
    // Returns a cubit whose providers have been loaded, since the callers dereference that data at
    // once. The check is an EXPECT because GoogleTest's fatal assertions cannot be used in a
    // function that returns a value, so after a timeout the caller still continues.
    std::shared_ptr<UpdateDeliveriesCubit> updates()
    {
        auto cubit = UpdateDeliveriesCubit::create(repositories.deliveryRepository(), repositories.orderRepository());
        made.push_back(cubit);
        EXPECT_TRUE(test::pumpUntil([&] { return cubit->state().deliveryProvidersWithMethod.isComplete(); }));
        return cubit;
    }
    // Needs a cubit from updates(), because the filter is built from its loaded providers. The
    // request goes to the repository and not through the cubit, so the rows do not depend on what
    // the cubit keeps in its state.
    OrderDeliverySearchListResponse search(const std::shared_ptr<UpdateDeliveriesCubit>& cubit)
    {
        const auto filter = DeliveriesSearchFilter::initial(*cubit->state().deliveryProvidersWithMethod.data,
                                                            OrderDeliveryTypeENUM::shipping, store);
        return runTask(repositories.deliveryRepository().search(filter.toDeliverySearchRequest(std::nullopt), 1,
                                                                QStringLiteral("expectedDate"), tenant));
    }

    // The order of these members matters. They are built from top to bottom and destroyed from
    // bottom to top, so the fixture lets go of its cubits before the repositories, the harness and
    // the user manager disappear.
    TokenRefreshNotifier notifier;
    UserManager users;
    // GoogleTest builds a new fixture for each test, and with it a new harness, so tests can reuse
    // uids such as "ship-a".
    ClientHarness h;
    // The initializer reads the API objects out of h, so h must stay declared above this member.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // Shares ownership of the cubits a test makes, so they outlive the test body's local
    // variables, also when a fatal assertion leaves the body early.
    std::vector<std::shared_ptr<CubitBase>> made;
    const QString tenant = QStringLiteral("tenant-demo");
    const QString store = QStringLiteral("store-demo-1");
};

} // namespace

TEST_F(DeliveriesEndToEnd, ThreeShipmentsGetNewTimesAndTheNextSearchShowsThem)
{
    const QString orderUid = seedOrderWithShipments({"ship-a", "ship-b", "ship-c"});
    auto cubit = updates();
    // The demo's own shipments are found beside the three.
    const auto ofOrder = [&](const OrderDeliverySearchListResponse& found) {
        // Keeps only the rows of the seeded order, which lets the counts below be exact whatever
        // else the search finds.
        QList<OrderDeliverySearchResponse> out;
        for (const auto& row : found.items)
            if (row.order.orderUid == orderUid)
                out.append(row);
        return out;
    };
    const QList<OrderDeliverySearchResponse> before = ofOrder(search(cubit));
    ASSERT_EQ(before.size(), 3);
    // These updates are built from the rows as they were before the change, and the first of them
    // is used again further down to clear a date.
    QList<DeliveryDataUpdate> selected;
    for (const auto& row : before)
        selected.append(DeliveryDataUpdate::fromSearchRow(row, *cubit->state().deliveryProvidersWithMethod.data));

    // The first date is the agreed one and the later one the expected one: the 20th comes back as
    // agreed and the 18th as expected. Wrapped tells two cases apart: a Wrapped holding
    // std::nullopt is a value that says "no date", while a bare std::nullopt passes no value for
    // that argument.
    runTask(cubit->onChangeDeliveryTimes(Wrapped<api::DateTime>{api::DateTime::utc(2026, 3, 20)}, selected,
                                         Wrapped<api::DateTime>{api::DateTime::utc(2026, 3, 18)},
                                         QStringLiteral("timeslot-demo-evening")));
    ASSERT_TRUE(cubit->state().updateDeliveryTimesState.isComplete())
        << cubit->state().updateDeliveryTimesState.error.value_or(QString()).toStdString();

    const QList<OrderDeliverySearchResponse> after = ofOrder(search(cubit));
    ASSERT_EQ(after.size(), 3);
    for (const auto& row : after) {
        // Fatal, because the lines below dereference shipping.
        ASSERT_TRUE(row.shipping);
        EXPECT_EQ(deliveryDateText(*row.shipping->expectedDeliveryDate), "18.03.2026");
        EXPECT_EQ(deliveryDateText(*row.shipping->agreedDeliveryDate), "20.03.2026");
        EXPECT_EQ(row.shipping->deliveryProviderMethodTimeslotUid, "timeslot-demo-evening");
        // The update passed only the timeslot's uid. The seeded name was "Morgen", so "Kveld"
        // shows that the name follows the new uid.
        EXPECT_EQ(row.shipping->timeslot.name, "Kveld");
        EXPECT_EQ(row.shipping->deliveryAddress.address, "Storgata 1") << "the address was not sent, so it stays";
    }

    // Clearing the agreed date sends null and the date goes.
    runTask(cubit->onChangeDeliveryTimes(Wrapped<api::DateTime>{std::nullopt}, selected.mid(0, 1), std::nullopt,
                                         std::nullopt));
    ASSERT_TRUE(cubit->state().updateDeliveryTimesState.isComplete());
    // Starts as false, so the test also fails if the search no longer returns the delivery.
    bool cleared = false;
    // The loop binds to a member of the returned temporary, which keeps the whole response alive
    // until the loop ends. Before C++23, going through a function that returns a reference to the
    // items would not.
    for (const auto& row : search(cubit).items)
        if (row.deliveryUid == selected.first().deliveryUid)
            cleared = !row.shipping->agreedDeliveryDate.has_value();
    EXPECT_TRUE(cleared);
}

TEST_F(DeliveriesEndToEnd, AWeekOfTimeslotsIsRead)
{
    auto cubit = ListTimeslotsCubit::create(TimeslotRepository(h.api().coreApi));
    made.push_back(cubit);
    // spawn does not wait for the load, so the test pumps until it is no longer in progress. A
    // failed load ends the wait too, and the assertion after it then prints the error.
    spawn(cubit->loadTimeslotsForWeek(kHomeMethod, kHomeProvider, QDate(2026, 3, 23)), QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().timeslots.isInProgress(); }));
    ASSERT_TRUE(cubit->state().timeslots.isComplete())
        << cubit->state().timeslots.error.value_or(QString()).toStdString();
    const auto week = *cubit->state().timeslots.data;
    // Days without timeslots count as well: Sunday is a key with an empty list. The lookup below
    // gives an empty list for an absent day too, so this size check is what tells the two apart.
    ASSERT_EQ(week.size(), 7);
    const auto names = [&](const QDate& day) {
        QStringList out;
        for (const auto& slot : week.value(day))
            out << slot.name;
        return out;
    };
    EXPECT_EQ(names(QDate(2026, 3, 23)), (QStringList{"Morgen", "Kveld"})) << "Monday";
    EXPECT_EQ(names(QDate(2026, 3, 24)), QStringList{"Morgen"}) << "Tuesday";
    EXPECT_EQ(names(QDate(2026, 3, 28)), QStringList{"Kveld"}) << "Saturday";
    EXPECT_TRUE(names(QDate(2026, 3, 29)).isEmpty()) << "Sunday";
}

TEST_F(DeliveriesEndToEnd, ThePackingListOfTwoComesAsOnePdf)
{
    // The returned order uid is not needed, as the packing list is asked for by delivery uids
    // alone.
    seedOrderWithShipments({"ship-x", "ship-y"});
    auto cubit = updates();
    runTask(cubit->onDownloadDeliveriesPackingList({"ship-x", "ship-y"}));
    ASSERT_TRUE(cubit->state().createDeliveryPackingListState.isComplete());
    // The content arrives as base64 text. Base64 uses only ASCII characters, so toLatin1 loses
    // nothing.
    const QByteArray pdf =
        QByteArray::fromBase64(cubit->state().createDeliveryPackingListState.data->content.toLatin1());
    // A PDF opens with this header and closes with the %%EOF marker. The bytes are trimmed before
    // the second check because a line break may follow the marker.
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(cubit->state().createDeliveryPackingListState.data->contentType, "application/pdf");

    // One unknown uid fails the whole request, even though "ship-x" exists, and the error takes
    // the place of the earlier success in the state.
    runTask(cubit->onDownloadDeliveriesPackingList({"ship-x", "no-such-delivery"}));
    EXPECT_TRUE(cubit->state().createDeliveryPackingListState.isError());
}

TEST_F(DeliveriesEndToEnd, ALookedUpPickupPointGoesOntoANewDelivery)
{
    const QString orderUid = seedOrderWithShipments({"ship-a"});
    // The order is read again because the seed changed it in the table after creating it; the
    // object from the creation has no lines.
    const Order order = runTask(repositories.orderRepository().getOrder(orderUid, store, tenant));
    ASSERT_EQ(order.items.size(), 1);
    const OrderItem line = order.items.first();

    OrderDeliveryOptionsLookupCubit::Args args;
    args.orderUid = orderUid;
    args.orderItems = {line};
    args.postalCode = QStringLiteral("0155");
    args.warehouseUid = QStringLiteral("warehouse-demo-1");
    auto lookup = OrderDeliveryOptionsLookupCubit::create(repositories.orderRepository(), args);
    made.push_back(lookup);
    // Idle counts as not finished, so a lookup that has yet to begin does not end the wait.
    // Nothing here starts the search by hand: creating the cubit is enough.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !lookup->state().deliveryOptions.isIdle() && !lookup->state().deliveryOptions.isInProgress(); }));
    ASSERT_TRUE(lookup->state().deliveryOptions.isComplete()) << lookup->state().deliveryOptions.error->toStdString();
    EXPECT_TRUE(lookup->state().productsWithServices.isComplete());
    // The helmet has no delivery services to offer, unlike the bike in the next test.
    EXPECT_TRUE(lookup->state().orderItemsWithAvailableServices().isEmpty());
    const QList<OrderDeliveryOption> options = lookup->state().deliveryOptions.data->deliveryOptions;
    ASSERT_EQ(options.size(), 3);
    // The test relies on the position of the options: the second one is the option with pickup
    // points, and two of them are needed because the second point is chosen below.
    ASSERT_EQ(options[1].pickupDelivery.size(), 2);
    lookup->onSelectedDeliveryOptionChanged(options[1]);
    // An option with pickup points gives no result until one of its points is chosen as well.
    EXPECT_FALSE(lookup->state().selectionResult()) << "no point chosen yet";
    lookup->onSelectedDeliveryOptionPickupPointChanged(options[1].pickupDelivery[1]);
    const auto result = lookup->state().selectionResult();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->price, 5900 + 1000) << "one product on the request";

    // A new shipping tile with the line, the address, the home method and the looked-up point.
    auto cubit = updates();
    // The tile gets the order, the providers and the warehouses from outside, so the providers
    // must have been loaded by updates() first.
    OrderDeliverySharedData data;
    data.order = order;
    data.deliveryProvidersWithMethods = *cubit->state().deliveryProvidersWithMethod.data;
    WarehouseStockDetails w;
    w.warehouseUid = QStringLiteral("warehouse-demo-1");
    w.warehouseName = QStringLiteral("Storgata Lager");
    data.warehouses = {w};
    // The line already sits on "ship-a", so this moves it from that shipment to the new tile.
    OrderDeliveryMove move;
    move.itemsToPutOn = {line};
    move.warehouseUid = w.warehouseUid;
    auto tile = OrderDeliveryCubit::create({repositories.orderRepository(), repositories.timeslotRepository()},
                                           std::nullopt, true, false, move, data);
    made.push_back(tile);
    OrderDeliveryAddress address;
    address.displayName = QStringLiteral("Ingrid Solberg");
    address.address = QStringLiteral("Storgata 1");
    address.postalCode = QStringLiteral("0155");
    address.city = QStringLiteral("Oslo");
    tile->onDeliveryAddressChanged(address);
    for (const DeliveryProviderWithMethod& pair : data.deliveryProvidersWithMethods)
        if (pair.deliveryProviderMethod.deliveryProviderMethodUid == kHomeMethod)
            tile->onDeliveryProviderChanged(pair);
    // The result object is all that passes from the lookup to the tile; the two cubits do not know
    // each other here. The point it carries is the second one of the chosen option.
    tile->onOrderDeliveryOptionsLookupResultChanged(*result);
    ASSERT_EQ(tile->state().formData.pickupPoint->pickupPointId, "pp-torggata");
    // The tile was made without a delivery, so savedDelivery has a value only once this step has
    // succeeded. Its uid is needed to find the row in the server's table.
    runTask(tile->onSaveStep(OrderDeliverySaveStep::createDelivery));
    ASSERT_TRUE(tile->state().savedDelivery);
    const QString uid = tile->state().savedDelivery->deliveryUid;
    // Reads the server's row afresh on each call, so the same lambda serves after both steps. A
    // missing row is recorded as a failure and gives an empty delivery, which spares the caller a
    // null pointer.
    const auto stored = [&] {
        const api::Json* row = h.standin().store().table(QStringLiteral("orderDeliveries")).find(uid);
        EXPECT_TRUE(row);
        return row ? api::OrderDeliveryResponseSchema::fromJson(row->at("delivery"))
                   : api::OrderDeliveryResponseSchema{};
    };
    ASSERT_TRUE(stored().shipping) << "the created delivery keeps the sent shipping part";
    EXPECT_EQ(stored().shipping->deliveryAddress.address, "Storgata 1");
    EXPECT_EQ(stored().shipping->deliveryAddress.postalCode, "0155");

    // The checks are split by step: the street address and postal code after the creation, the
    // city, provider and method after this save.
    runTask(tile->onSaveStep(OrderDeliverySaveStep::saveDelivery));
    EXPECT_EQ(stored().shipping->deliveryAddress.city, "Oslo");
    EXPECT_EQ(stored().shipping->deliveryProviderUid, kHomeProvider);
    EXPECT_EQ(stored().shipping->deliveryProviderMethodUid, kHomeMethod);
}

TEST_F(DeliveriesEndToEnd, ANewTileWithTheBikesServiceSavesTheServiceLineOnTheNewDelivery)
{
    // An open order: lines are added to it while it is sold.
    const QString orderUid = seedOrderWithShipments({"ship-a"}, QStringLiteral("product-bike-1"),
                                                    QStringLiteral("Trek Marlin 5"), api::OrderOrderStateENUM::open);
    // Gives the bike line in the app's own model, which the lookup, the service key and the tile
    // all take.
    const Order order = runTask(repositories.orderRepository().getOrder(orderUid, store, tenant));
    ASSERT_EQ(order.items.size(), 1);
    const OrderItem bike = order.items.first();

    // The lookup offers the bike's registration as a delivery service; choosing it searches again.
    OrderDeliveryOptionsLookupCubit::Args args;
    args.orderUid = orderUid;
    args.orderItems = {bike};
    args.postalCode = QStringLiteral("0155");
    args.warehouseUid = QStringLiteral("warehouse-demo-1");
    auto lookup = OrderDeliveryOptionsLookupCubit::create(repositories.orderRepository(), args);
    made.push_back(lookup);
    // Used for the first search and again after the service is chosen. It waits for both results,
    // as the tests below read the offered services and the options. Failed options also end the
    // wait, and the assertion that follows reports them.
    const auto optionsRead = [&] {
        return test::pumpUntil([&] {
            return lookup->state().productsWithServices.isComplete() && !lookup->state().deliveryOptions.isIdle()
                && !lookup->state().deliveryOptions.isInProgress();
        });
    };
    ASSERT_TRUE(optionsRead());
    ASSERT_TRUE(lookup->state().deliveryOptions.isComplete()) << lookup->state().deliveryOptions.error->toStdString();
    ASSERT_EQ(lookup->state().orderItemsWithAvailableServices().size(), 1);
    // What is needed from this pointer is taken before the service is pressed, because the press
    // makes the lookup search again.
    const OrderDeliveryServiceProduct* offered = lookup->state().serviceProductForOrderItem(bike);
    ASSERT_TRUE(offered);
    const auto services = offered->allServiceProductsWithType();
    ASSERT_EQ(services.size(), 1);
    EXPECT_EQ(services.first().product.name, "Sykkelregistrering med FG-merke");
    EXPECT_EQ(services.first().product.storeProductDetails.price, 29900) << "at the store's price";
    // Copied as a number now, since the second search replaces the options it comes from.
    const qint64 pickupBefore = lookup->state().deliveryOptions.data->deliveryOptions[1].pickupDelivery[0].price;
    // The key ties the service to this bike line. The same value is used to press the service, to
    // check the lookup's result and to find the service line in the saved order.
    const ServiceProduct service = GlobalListItemBodyOrderDeliveryProductServices::serviceKeyOf(bike, services.first());
    runTask(lookup->onServicePressed(nullptr, service));
    ASSERT_TRUE(optionsRead());
    ASSERT_TRUE(lookup->state().deliveryOptions.isComplete());
    // Taken again from the state, since options from the first search would carry prices without
    // the service.
    const QList<OrderDeliveryOption> options = lookup->state().deliveryOptions.data->deliveryOptions;
    ASSERT_EQ(options.size(), 3);
    ASSERT_FALSE(options[1].pickupDelivery.isEmpty());
    EXPECT_EQ(options[1].pickupDelivery[0].price, pickupBefore + 2500)
        << "the options were asked again with the service";
    lookup->onSelectedDeliveryOptionChanged(options[1]);
    lookup->onSelectedDeliveryOptionPickupPointChanged(options[1].pickupDelivery[0]);
    const auto result = lookup->state().selectionResult();
    ASSERT_TRUE(result);
    // The result carries the chosen service along with the pickup point, which is how the tile
    // learns that a service line has to be made.
    EXPECT_EQ(result->selectedServiceProducts, QList<ServiceProduct>{service});

    // A new shipping tile takes the bike with the looked-up point and the service, step by step.
    auto updatesCubit = updates();
    OrderDeliverySharedData data;
    data.order = order;
    data.deliveryProvidersWithMethods = *updatesCubit->state().deliveryProvidersWithMethod.data;
    WarehouseStockDetails w;
    w.warehouseUid = QStringLiteral("warehouse-demo-1");
    w.warehouseName = QStringLiteral("Storgata Lager");
    data.warehouses = {w};
    OrderDeliveryMove move;
    move.itemsToPutOn = {bike};
    move.warehouseUid = w.warehouseUid;
    auto tile = OrderDeliveryCubit::create({repositories.orderRepository(), repositories.timeslotRepository()},
                                           std::nullopt, true, false, move, data);
    made.push_back(tile);
    OrderDeliveryAddress address;
    address.displayName = QStringLiteral("Ingrid Solberg");
    address.address = QStringLiteral("Storgata 1");
    address.postalCode = QStringLiteral("0155");
    address.city = QStringLiteral("Oslo");
    tile->onDeliveryAddressChanged(address);
    for (const DeliveryProviderWithMethod& pair : data.deliveryProvidersWithMethods)
        if (pair.deliveryProviderMethod.deliveryProviderMethodUid == kHomeMethod)
            tile->onDeliveryProviderChanged(pair);
    tile->onOrderDeliveryOptionsLookupResultChanged(*result);
    // The tile decides which steps are needed, and the list is copied before any of them runs, as
    // each step may change the state it came from. createDelivery has to lead because the service
    // line ends up with the uid that this step yields.
    const QList<OrderDeliverySaveStep> steps = tile->state().saveSteps();
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), OrderDeliverySaveStep::createDelivery);
    for (OrderDeliverySaveStep step : steps)
        runTask(tile->onSaveStep(step));
    ASSERT_TRUE(tile->state().savedDelivery);
    const QString uid = tile->state().savedDelivery->deliveryUid;
    // The bike was seeded on "ship-a", so a different uid shows that a new delivery was made and
    // the old one not reused.
    ASSERT_NE(uid, "ship-a");

    // The stand-in's order: the bike and its registration line, both on the new delivery.
    const Order after = runTask(repositories.orderRepository().getOrder(orderUid, store, tenant));
    // One seeded line plus one line for the service; a service saved twice would give three.
    ASSERT_EQ(after.items.size(), 2);
    const std::optional<OrderItem> serviceLine = after.getOrderItemByServiceProduct(service);
    ASSERT_TRUE(serviceLine) << "a line of the service linked to the bike";
    EXPECT_EQ(serviceLine->productUid, "product-sale-marking");
    // The service is ordered once for each bike: the seed gives the bike line a quantity of 100,
    // so the service line must show 100 too.
    EXPECT_EQ(serviceLine->quantityOrdered, bike.quantityOrdered);
    EXPECT_EQ(serviceLine->deliveryUid, uid);
    EXPECT_EQ(serviceLine->warehouseUid, "warehouse-demo-1");
    // The bike is found by its uid, so the test does not depend on the order of the lines.
    for (const OrderItem& line : after.items)
        if (line.orderItemUid == bike.orderItemUid) {
            EXPECT_EQ(line.deliveryUid, uid) << "the bike moved onto the new delivery";
        }
    // Given the order as read after the steps, the tile has no service left to make.
    data.order = after;
    // The tile was created with the order as it was before saving, with the bike as its only line.
    // Passing the new order lets it see that the service line exists, so saving again would not
    // add a second one.
    tile->onSharedDataChanged(data);
    EXPECT_TRUE(tile->state().serviceProductsToCreate().isEmpty());
}
