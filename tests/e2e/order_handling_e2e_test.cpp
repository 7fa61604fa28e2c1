#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/orders/order_credit/order_credit_cubit.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"
#include "features/orders/order_pickup_label/order_pickup_label_cubit.h"
#include "standin/areas/orders.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptStateENUM.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari at Storgata; a paid order of two helmets and a lock, reserved in Storgata Lager.
class OrderHandlingEndToEnd : public ::testing::Test {
protected:
    // Declared because the constructor below suppresses the implicit one, and the plain TEST_F
    // cases need a fixture built without arguments.
    OrderHandlingEndToEnd() = default;
    // The harness takes its options at construction, so a derived fixture has to pass them down
    // here; SetUp would be too late.
    explicit OrderHandlingEndToEnd(ClientHarness::Options options) : h(options) {}
    void SetUp() override
    {
        // AppRoot is given the addresses of fixture members, so TearDown has to take them out
        // again.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // Two steps: the inner task fetches the device info over the API, the outer one stores the
        // converted result in the client's device context.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
    }
    // Runs before the members are destroyed, so AppRoot is left with null rather than pointers
    // into a finished fixture.
    void TearDown() override
    {
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // A line in the server's wire form. Uid, name and quantity vary; both seeded lines share
    // product, SKU and warehouse, so the tests tell them apart by uid alone.
    api::OrderItemResponseSchema handlingLine(const char* uid, const char* name, qint64 quantity)
    {
        api::OrderItemResponseSchema line;
        line.orderItemUid = QString::fromLatin1(uid);
        line.productUid = QStringLiteral("product-demo-1");
        // UTF-8 because of names such as "Sykkellås": its å takes two bytes, which Latin-1 would
        // read as two characters.
        line.name = QString::fromUtf8(name);
        line.sku = QStringLiteral("HELM-100");
        line.productType = api::ProductTypeENUM::stock;
        line.quantityOrdered = quantity;
        // Reserved in full, so nothing is short when the whole line is handed out.
        line.quantityReserved = quantity;
        line.warehouseUid = QStringLiteral("warehouse-demo-1");
        line.warehouseName = QStringLiteral("Storgata Lager");
        line.reservationType = api::SalesReservationTypeENUM::warehouse;
        // Both actions are allowed, which lets the delivery and the credit tests start from the
        // same seed.
        line.allowedActions = {api::AllowedActionENUM::deliver, api::AllowedActionENUM::credit};
        return line;
    }
    Order seedPaidOrder()
    {
        OrderCreate create;
        create.deviceIdentifier = h.standin().store().devices.first().deviceIdentifier;
        create.type = OrderTypeENUM::order;
        create.customerUid = QStringLiteral("cust-demo-1");
        const Order made = runTask(repositories.orderRepository().createOrder(create, store, tenant));
        standin::StandinStore& st = h.standin().store();
        const QString receipt = standin::order_figures::addReceipt(st, made.orderUid, api::ReceiptStateENUM::complete,
                                                                   QDateTime::currentDateTimeUtc());
        // Read after the receipt was added, so whatever that call left on the order survives when
        // the row is put back. The dereference relies on the order having just been created.
        auto wire = *st.table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(made.orderUid);
        // Quantities are in hundredths: 200 is two helmets, 100 is one lock.
        wire.items = {handlingLine("line-h-1", "Sykkelhjelm Pro", 200), handlingLine("line-h-2", "Sykkellås", 100)};
        for (auto& line : wire.items)
            line.orderReceiptUid = receipt;
        st.table(standin::order_figures::kOrders).put(wire.orderUid, wire.toJson());
        return runTask(repositories.orderRepository().getOrder(made.orderUid, store, tenant));
    }
    api::OrderResponseSchema storedOrder(const QString& uid)
    {
        return *h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(uid);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from the harness's API objects, so it must stay declared after h: members are
    // initialised in declaration order.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    const QString tenant = QStringLiteral("tenant-demo");
    const QString store = QStringLiteral("store-demo-1");
};

TEST_F(OrderHandlingEndToEnd, PickupLabelsOfTheMarkedLinesArePrinted)
{
    const Order order = seedPaidOrder();
    auto cubit =
        OrderPickupLabelCubit::create(order, repositories.orderRepository(), QStringLiteral("printer-demo-label-2"));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().initStatus.isComplete(); }));
    // One of two lines is marked, so a request carrying both uids would fail the last check.
    runTask(cubit->onItemSelectionToggled(QStringLiteral("line-h-2")));
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().printState.isComplete())
        << cubit->state().printState.error.value_or(QString()).toStdString();
    // Kept by value, because request below refers into it. The size of one also shows that nothing
    // was printed before.
    const auto prints = h.standin().store().table(QStringLiteral("orderPrints")).rows();
    ASSERT_EQ(prints.size(), 1u);
    const api::Json& request = prints.begin()->second.at("request");
    EXPECT_EQ(request.at("type"), "PICKUP");
    EXPECT_EQ(request.at("printerUid"), "printer-demo-label-2");
    EXPECT_EQ(request.at("orderItemUids"), api::Json::array({"line-h-2"}));
}

TEST_F(OrderHandlingEndToEnd, TwoLinesAreDeliveredIntoOneNewDelivery)
{
    const Order order = seedPaidOrder();
    // The demo's own deliveries are in the table before.
    const auto deliveriesBefore = h.standin().store().table(QStringLiteral("orderDeliveries")).size();
    auto cubit = OrderDeliverCubit::create(
        {repositories.orderRepository(), repositories.stockRepository(), repositories.warehouseRepository()},
        order.orderUid, order.storeUid);
    // Waits for either outcome. A failed load then ends the wait at once and the next assertion
    // prints its error, instead of running into the timeout.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !cubit->state().initStatus.isInProgress() && !cubit->state().initStatus.isIdle(); }));
    ASSERT_TRUE(cubit->state().initStatus.isComplete())
        << cubit->state().initStatus.error.value_or(QString()).toStdString();
    ASSERT_TRUE(cubit->state().getItem("line-h-1")->isAllowed());
    runTask(cubit->onItemSelectionToggledAll());
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().deliverySubmissionState.isComplete())
        << cubit->state().deliverySubmissionState.error.value_or(QString()).toStdString();
    // The result counts pieces: 200 + 100 hundredths make 3, neither the two lines nor 300.
    EXPECT_EQ(cubit->state().deliverySubmissionState.result, 3);
    const api::OrderResponseSchema stored = storedOrder(order.orderUid);
    ASSERT_EQ(stored.items.size(), 2);
    EXPECT_EQ(stored.items[0].quantityDelivered, 200);
    EXPECT_EQ(stored.items[1].quantityDelivered, 100);
    // Checked first, since two empty uids would also pass the equality below.
    EXPECT_FALSE(stored.items[0].deliveryUid.isEmpty());
    EXPECT_EQ(stored.items[0].deliveryUid, stored.items[1].deliveryUid) << "one new delivery for both";
    EXPECT_EQ(h.standin().store().table(QStringLiteral("orderDeliveries")).size(), deliveriesBefore + 1);
}

// The hand-out of two lines whose first answer is refused, lost or comes after the client gave
// up: the store hands each line out once; a line the store holds as handed out is not offered
// again, and nothing goes out again before the seller sends it.
enum class HandOutFault { refuse, lost, late };

// Joins the order fixture with the fault parameter, so a fault case starts from the same seeded
// order as the plain tests.
class HandOutFaults : public OrderHandlingEndToEnd, public ::testing::WithParamInterface<HandOutFault> {
protected:
    // Static because it runs to build the argument of the base constructor, before any part of the
    // object exists.
    static ClientHarness::Options shortTimeout()
    {
        ClientHarness::Options o;
        // Must stay below the 2500 ms delay of the late fault; otherwise the client would still be
        // waiting when that answer comes.
        o.requestTimeoutMs = 1000;
        return o;
    }
    HandOutFaults() : OrderHandlingEndToEnd(shortTimeout()) {}
};

TEST_P(HandOutFaults, EachLineIsHandedOutOnceAndTheScreenHoldsWhatTheStoreHolds)
{
    const HandOutFault fault = GetParam();
    const Order order = seedPaidOrder();
    auto cubit = OrderDeliverCubit::create(
        {repositories.orderRepository(), repositories.stockRepository(), repositories.warehouseRepository()},
        order.orderUid, order.storeUid);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !cubit->state().initStatus.isInProgress() && !cubit->state().initStatus.isIdle(); }));
    ASSERT_TRUE(cubit->state().initStatus.isComplete());
    runTask(cubit->onItemSelectionToggledAll());
    standin::RouteFault f;
    f.kind = fault == HandOutFault::refuse ? standin::RouteFault::Kind::Refuse
        : fault == HandOutFault::lost      ? standin::RouteFault::Kind::Lost
                                           : standin::RouteFault::Kind::Late;
    f.status = 500;
    f.delayMs = 2500;
    // Set once the cubit has loaded, so the fault meets the hand-out and not the loading.
    h.standin().faultRoute(QStringLiteral("deliverOrderItem"), f);
    const QString path = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/orders/") + order.orderUid
        + QStringLiteral("/items/line-h-1/deliveries");
    // Counts posts for line-h-1 alone; a hand-out of line-h-2 goes to another path and does not
    // show here.
    const auto sends = [&] { return h.standin().count("POST", path); };
    // The delivered quantity in the store. The loop binds to a data member of the returned
    // temporary, which keeps that temporary alive while it runs.
    const auto delivered = [&](const char* line) {
        for (const auto& item : storedOrder(order.orderUid).items)
            if (item.orderItemUid == QLatin1String(line))
                return item.quantityDelivered;
        // Matches none of the expected 0, 100 or 200, so a missing line fails the check. The cast
        // gives both returns the one type the lambda needs.
        return qint64(-1);
    };
    // The quantity the cubit would send for a line now, or -1 when it does not know the line.
    const auto offered = [&](const char* line) {
        const std::optional<OrderDeliverActionItem> item = cubit->state().getItem(QString::fromLatin1(line));
        return item ? item->input.quantity : qint64(-1);
    };
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().deliverySubmissionState.isError()) << "the first line's answer did not come";
    EXPECT_EQ(sends(), 1);
    if (fault == HandOutFault::late) {
        // Sent again at once, nothing goes out: the first may still land.
        runTask(cubit->onSubmitted());
        EXPECT_EQ(sends(), 1) << "nothing sent again while it may land";
        // Both sides are awaited: the store has to apply the slow request, and the cubit has to
        // learn of it and drop its offer from 200 to 0.
        ASSERT_TRUE(test::pumpUntil([&] { return delivered("line-h-1") == 200 && offered("line-h-1") == 0; }, 15000))
            << "offered " << offered("line-h-1") << ", store " << delivered("line-h-1");
    }
    // Lost and late differ from refuse in that the store did apply the request; the client merely
    // got no answer in time.
    const bool landed = fault != HandOutFault::refuse;
    EXPECT_EQ(delivered("line-h-1"), landed ? 200 : 0);
    EXPECT_EQ(offered("line-h-1"), landed ? 0 : 200) << "the screen offers what the store has not handed out";
    EXPECT_EQ(delivered("line-h-2"), 0) << "the second line waits for the seller";
    EXPECT_EQ(offered("line-h-2"), 100);

    // The seller sends what is left.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !cubit->state().deliverySubmissionState.isError() || fault != HandOutFault::late; }));
    // After a refusal this sends both lines; after a lost or late answer line-h-1 is offered with
    // 0, so line-h-2 alone goes out.
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().deliverySubmissionState.isComplete())
        << cubit->state().deliverySubmissionState.error.value_or(QString()).toStdString();
    EXPECT_EQ(delivered("line-h-1"), 200) << "handed out once";
    EXPECT_EQ(delivered("line-h-2"), 100);
    // Refused: the failed post plus the repeat make 2. Lost or late: the first post counted, so it
    // stays at 1.
    EXPECT_EQ(sends(), landed ? 1 : 2);
}

// The lambda names the cases, which lets one be run alone by a filter ending in "/late", for
// example.
INSTANTIATE_TEST_SUITE_P(Faults, HandOutFaults,
                         ::testing::Values(HandOutFault::refuse, HandOutFault::lost, HandOutFault::late),
                         [](const auto& info) {
                             return std::string(info.param == HandOutFault::refuse     ? "refuse"
                                                    : info.param == HandOutFault::lost ? "lost"
                                                                                       : "late");
                         });

TEST_F(OrderHandlingEndToEnd, OneLineIsCreditedIntoALinkedNegativeLine)
{
    const Order order = seedPaidOrder();
    auto cubit = OrderCreditCubit::create(
        {repositories.orderRepository(), repositories.reasonsRepository(), repositories.warehouseRepository()},
        order.orderUid, order.storeUid);
    ASSERT_TRUE(test::pumpUntil(
        [&] { return !cubit->state().initStatus.isInProgress() && !cubit->state().initStatus.isIdle(); }));
    ASSERT_TRUE(cubit->state().initStatus.isComplete())
        << cubit->state().initStatus.error.value_or(QString()).toStdString();
    ASSERT_FALSE(cubit->state().warehouses.isEmpty());
    // The submit needs a warehouse; the first is taken unless the cubit has already chosen one.
    if (!cubit->state().selectedWarehouse.value)
        cubit->onWarehouseChanged(cubit->state().warehouses.first());
    // 100 of the line's 200, so one of the two helmets is credited and a full credit would be
    // noticed.
    runTask(cubit->onItemChanged(QStringLiteral("line-h-1"), {qint64(100)}));
    runTask(cubit->onSubmitted());
    const auto& created = cubit->state().createCreditOrderState;
    ASSERT_TRUE(created.isComplete()) << created.error.value_or(QString()).toStdString();
    // The credit is an order of its own, found by the uid in the cubit's result.
    const api::OrderResponseSchema credit = storedOrder(created.result->orderUid);
    ASSERT_EQ(credit.items.size(), 1);
    EXPECT_EQ(credit.items[0].quantityOrdered, -100);
    ASSERT_EQ(credit.items[0].orderLinks.size(), 1);
    EXPECT_EQ(credit.items[0].orderLinks[0].orderItemUid, "line-h-1");
    // The credit order carries -100, while the original line records the same piece as a positive
    // 100.
    EXPECT_EQ(storedOrder(order.orderUid).items[0].quantityCredited, 100);
}

} // namespace
