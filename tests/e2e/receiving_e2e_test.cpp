#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "standin/areas/orders.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace receiving_e2e {

// Kari at Storgata's Kasse 1 takes in the goods of the purchase order 40101 (sent to the
// supplier: helmets, serial-numbered bikes, a kit of a lock and a bell, bottles already received)
// into Storgata Lager.
class ReceivingEndToEnd : public ::testing::Test {
protected:
    // The services go into AppRoot first, then the device is linked and the user signed in, and
    // only then is device info fetched over the API. The purchase order is put into the backend's
    // table without an API call, so each test starts from the same unreceived lines.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<SerialnumberInputService>(&serials);
        serials.registerHandler(&serialHandler);
        // Stands in for the serial number dialog: each request is answered at once with the next
        // entry of serialAnswers. The request's id ties the answer to the waiting caller. With
        // serialHandler as context object, the connection ends when that object is destroyed.
        QObject::connect(
            &serials, &SerialnumberInputService::inputRequested, &serialHandler, [this](const SerialnumberRequest& r) {
                // takeFirst() must not be called on an empty list, so a request that no test
                // prepared for gets an empty list of serial numbers.
                const QStringList answer = serialAnswers.isEmpty() ? QStringList{} : serialAnswers.takeFirst();
                serials.provideResult(r.id, {r.item.copyWith(answer)});
            });
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        h.standin()
            .store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"), test::loadWireFixture("receiving", "standin_purchase_order.json"));
    }
    // The order matters: the cubit is closed and pending work settled while the services are still
    // registered. AppRoot holds pointers to members of this fixture, which die after TearDown, so
    // they are swapped for null before that.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        test::settle();
        serials.unregisterHandler(&serialHandler);
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    PurchaseOrderReceivementRepositories repositories()
    {
        const auto api = h.api().coreApi;
        return {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)};
    }
    // Closes the cubit of an earlier call first, so a test can open the dialog twice. It has to
    // return void because the ASSERT macros leave the function without a value.
    void open(ReceivementModeENUM mode, std::optional<QString> receivementUid = std::nullopt)
    {
        if (cubit)
            cubit->close();
        cubit = PurchaseOrderReceivementCubit::create(repositories(), QStringLiteral("po-receiving-1"),
                                                      QStringLiteral("store-demo-1"), mode, receivementUid);
        // Waiting for an error as well as for completion lets a failed load end the wait at once,
        // and the next assertion then prints its message.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return cubit->state().initStatus.isComplete() || cubit->state().initStatus.isError(); }, 10000));
        ASSERT_TRUE(cubit->state().initStatus.isComplete()) << cubit->state().initStatus.error->toStdString();
        ASSERT_EQ(cubit->state().selectedWarehouse.value->warehouseUid, "warehouse-demo-1");
    }
    // The update carries a quantity, an optional text and optional reservations. Quantities are in
    // hundredths of a piece: 200 is two helmets.
    void change(const char* line, PurchaseOrderItemReceivementUpdate update)
    {
        runTask(cubit->onItemChanged(QString::fromLatin1(line), std::move(update)));
    }
    // Returns a copy taken at the time of the call, so call it again after a change to see the new
    // input. The uid must belong to a line of the order, since the result is dereferenced
    // unchecked.
    PurchaseOrderReceivementActionItem row(const char* line)
    {
        return *cubit->state().getItem(QString::fromLatin1(line));
    }

    // Stock rows are keyed by product and warehouse, as in "product-demo-1/warehouse-demo-1". A
    // product without a row, or a row without the field, counts as 0, so tests can subtract a
    // starting value either way.
    qint64 stock(const char* product)
    {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("stock")).find(QString::fromLatin1(product) + "/warehouse-demo-1");
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    api::Json purchaseOrder()
    {
        return *h.standin().store().table(QStringLiteral("purchaseOrders")).find("po-receiving-1");
    }
    api::Json poLine(const char* uid)
    {
        // The order is kept in a local because the loop walks a reference into it; looping over
        // purchaseOrder().at("items") directly would leave that reference pointing into a
        // destroyed temporary.
        const api::Json order = purchaseOrder();
        for (const api::Json& l : order.at("items"))
            if (l.at("purchaseOrderItemUid") == uid)
                return l;
        // ADD_FAILURE records the failure and carries on, which a function with a return value
        // needs. The null JSON returned then throws on the caller's at().
        ADD_FAILURE() << "no line " << uid;
        return {};
    }
    QList<api::Json> receivements()
    {
        QList<api::Json> out;
        for (const auto& [uid, r] : h.standin().store().table(QStringLiteral("receivements")).rows())
            if (r.value("purchaseOrderUid", "") == "po-receiving-1")
                out << r;
        return out;
    }
    // A customer order of Storgata whose one helmet line waits on the purchase order's helmet line.
    QString seedCustomerOrder(int n)
    {
        // Only the orders table is written here. The line already says it is reserved on a
        // purchase order, but the purchase order's own line learns of it when the test calls
        // updateSalesOrderReservations. For n = 2 the order is "order-receiving-2", number 100952,
        // with the line "order-receiving-2-1".
        api::OrderResponseSchema o;
        o.orderUid = QStringLiteral("order-receiving-%1").arg(n);
        o.orderNumber = QStringLiteral("10095%1").arg(n);
        o.storeUid = QStringLiteral("store-demo-1");
        o.type = api::OrderTypeENUM::order;
        o.createdAt = api::DateTime::utc(2026, 12, 1, 10, n);
        o.lastModifiedAt = o.createdAt;
        api::OrderItemResponseSchema line;
        line.orderItemUid = o.orderUid + QStringLiteral("-1");
        line.productUid = QStringLiteral("product-demo-1");
        line.name = QStringLiteral("Sykkelhjelm Pro");
        line.productType = api::ProductTypeENUM::stock;
        line.quantityOrdered = 100;
        line.quantityReserved = 100;
        line.reservationType = api::SalesReservationTypeENUM::purchaseorder;
        o.items = {line};
        h.standin().store().table(standin::order_figures::kOrders).put(o.orderUid, o.toJson());
        return o.orderUid;
    }
    api::SalesReservationTypeENUM salesType(const QString& order)
    {
        return h.standin()
            .store()
            .table(standin::order_figures::kOrders)
            .get<api::OrderResponseSchema>(order)
            ->items.front()
            .reservationType;
    }

    // Members are destroyed in reverse order, so the cubit at the bottom releases its share before
    // the harness and the services it works with are gone.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    SerialnumberInputService serials;
    QObject serialHandler;
    QList<QStringList> serialAnswers;
    std::shared_ptr<PurchaseOrderReceivementCubit> cubit;
};

TEST_F(ReceivingEndToEnd, TwoPiecesAndTwoSerialNumbersBookFourPiecesOnce)
{
    // Starting values are read before the dialog opens, and the checks below look at the
    // difference, so the demo data's stock levels can change without breaking the test.
    const qint64 helmets = stock("product-demo-1");
    const qint64 bikes = stock("product-bike-1");
    open(ReceivementModeENUM::receive);
    // The kit itself cannot be chosen, its parts can; the bottles are in.
    EXPECT_FALSE(row("rcv-line-kit").isSelectable());
    EXPECT_TRUE(row("rcv-line-lock").isSelectable());
    EXPECT_TRUE(row("rcv-line-bottle").isFinished());
    change("rcv-line-helmet", {200, std::nullopt, std::nullopt});
    // The answer has to be queued before the change, because the serial numbers are asked for
    // while the bike's quantity is being handled. Two pieces need two numbers.
    serialAnswers = {{"TM5-7001", "TM5-7002"}};
    change("rcv-line-bike", {200, std::nullopt, std::nullopt});
    ASSERT_EQ(row("rcv-line-bike").input.serialnumbers, (QStringList{"TM5-7001", "TM5-7002"}));
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createReceivementState.isComplete())
        << cubit->state().createReceivementState.error.value_or("").toStdString();
    // A second submit of the same dialog writes nothing.
    runTask(cubit->onSubmitted());

    ASSERT_EQ(receivements().size(), 1);
    // Two lines were filled in, yet three items are expected, which fits one item for the helmets
    // and one per bike serial number: 1 + 2.
    EXPECT_EQ(receivements()[0].at("items").size(), 3u);
    EXPECT_EQ(stock("product-demo-1"), helmets + 200);
    EXPECT_EQ(stock("product-bike-1"), bikes + 200);
    EXPECT_TRUE(
        h.standin().store().table(QStringLiteral("serialUnits")).contains("warehouse-demo-1|product-bike-1|TM5-7002"));
    // Lines such as the lock were left out, so the order as a whole is only partly received
    // although the bikes asked for are booked.
    EXPECT_EQ(purchaseOrder().at("status"), "PARTIALLY_RECEIVED");
    EXPECT_EQ(poLine("rcv-line-bike").at("quantityReceived"), 200);
    // The order the dialog shows afterwards is the one read again.
    EXPECT_EQ(cubit->state().purchaseOrder.data->status, PurchaseOrderStatusENUM::partiallyReceived);
}

TEST_F(ReceivingEndToEnd, ACreateWhoseAnswerWasLostCompletesOnTheNextSubmitAndBooksOnce)
{
    const qint64 helmets = stock("product-demo-1");
    open(ReceivementModeENUM::receive);
    change("rcv-line-helmet", {100, QStringLiteral("Top box"), std::nullopt});
    // The fault is set after the dialog has loaded and hits the create alone: the backend carries
    // it out, but the client gets an error in place of the answer.
    h.standin().faultRoute(QStringLiteral("createReceivement"), {standin::RouteFault::Kind::Lost});
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createReceivementState.isError());
    // The backend has it although the client never heard.
    ASSERT_EQ(receivements().size(), 1);
    EXPECT_EQ(stock("product-demo-1"), helmets + 100);

    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createReceivementState.isComplete())
        << cubit->state().createReceivementState.error.value_or("").toStdString();
    // The same uid on both sides shows that the second submit ended up with the receivement
    // already stored, not with a new one. A second booking would show below as 200 more helmets,
    // not 100.
    EXPECT_EQ(cubit->state().createReceivementState.result->receivementUid,
              receivements()[0].at("receivementUid").get<std::string>().c_str());
    ASSERT_EQ(receivements().size(), 1);
    EXPECT_EQ(stock("product-demo-1"), helmets + 100);
    EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReceived"), 100);
}

TEST_F(ReceivingEndToEnd, AConfirmationMovesThreeReservationsOntoItsLineAndARetriedUpdateWritesEachLineOnce)
{
    QStringList orders;
    QList<OrderItemReservationUpdate> lines;
    for (int n = 1; n <= 3; ++n) {
        orders << seedCustomerOrder(n);
        lines.append({orders.last(), orders.last() + QStringLiteral("-1")});
    }
    // One call attaches all three customer lines to the helmet line. It must come before open(),
    // since the dialog reads the reservations when it loads.
    runTask(OrderRepository(h.api().coreApi)
                .updateSalesOrderReservations({QStringLiteral("rcv-line-helmet"),
                                               OrderItemsReservationUpdateReservationTypeENUM::purchaseorder, lines},
                                              QStringLiteral("tenant-demo")));
    ASSERT_EQ(poLine("rcv-line-helmet").at("reservations").size(), 3u);

    const qint64 helmets = stock("product-demo-1");
    open(ReceivementModeENUM::confirm);
    const auto helmet = row("rcv-line-helmet");
    const auto usable = receivement_rules::reservationsThatReceivementCanUse(helmet);
    ASSERT_EQ(usable.size(), 3);
    // 300 is three helmets, one for each of the three reservations of 100 that are passed along.
    change("rcv-line-helmet", {300, std::nullopt, usable});
    cubit->onExpectedArrivalChanged(api::DateTime::local(2027, 1, 20));
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createReceivementState.isComplete())
        << cubit->state().createReceivementState.error.value_or("").toStdString();

    ASSERT_EQ(receivements().size(), 1);
    const api::Json confirmation = receivements()[0];
    EXPECT_EQ(confirmation.at("status"), "CONFIRMED");
    ASSERT_EQ(confirmation.at("items").size(), 1u);
    EXPECT_EQ(confirmation.at("items")[0].at("reservations").size(), 3u);
    const api::Json helmetLine = poLine("rcv-line-helmet");
    for (const api::Json& r : helmetLine.at("reservations"))
        EXPECT_EQ(r.at("reservationType"), "PURCHASEORDER_CONFIRMED");
    for (const QString& order : orders)
        EXPECT_EQ(salesType(order), api::SalesReservationTypeENUM::purchaseorderConfirmed);
    // A confirmation announces goods without taking them in, so the stock has to stay at its
    // starting value here and after the edit below.
    EXPECT_EQ(stock("product-demo-1"), helmets);
    EXPECT_TRUE(purchaseOrder().at("hasConfirmedReceivements").get<bool>());

    // The confirmation edited: one helmet more, and the lock added; the lock's line is refused the
    // first time, after the helmet's line was written.
    const QString uid = QString::fromStdString(confirmation.at("receivementUid").get<std::string>());
    open(ReceivementModeENUM::confirm, uid);
    EXPECT_EQ(row("rcv-line-helmet").input.selectedReservations.size(), 3);
    // Leaving the reservations out keeps the three that were loaded with the confirmation; only
    // the quantity goes from three helmets to four.
    change("rcv-line-helmet", {400, std::nullopt, std::nullopt});
    runTask(cubit->onItemSelectionToggled(QStringLiteral("rcv-line-lock")));
    // The helmet item exists already and is updated, while the lock needs a new item, so a fault
    // on this route stops the submit halfway. Nothing clears the fault before the next submit,
    // which therefore relies on it striking one call only.
    h.standin().faultRoute(
        QStringLiteral("createReceivementItem"),
        {standin::RouteFault::Kind::Refuse, 500, QStringLiteral("ErrInternal"), QStringLiteral("Try again")});
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().updateReceivementState.isError());
    EXPECT_EQ(receivements()[0].at("items").size(), 1u);
    EXPECT_EQ(receivements()[0].at("items")[0].at("quantity"), 400);

    // The retry starts from a half-written receivement: the helmet item already holds 400. It has
    // to add the lock without adding a second helmet item, hence exactly two items afterwards.
    runTask(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().updateReceivementState.isComplete())
        << cubit->state().updateReceivementState.error.value_or("").toStdString();
    const api::Json edited = receivements()[0];
    ASSERT_EQ(edited.at("items").size(), 2u);
    EXPECT_EQ(edited.at("items")[0].at("purchaseOrderItemUid"), "rcv-line-helmet");
    EXPECT_EQ(edited.at("items")[0].at("quantity"), 400);
    EXPECT_EQ(edited.at("items")[1].at("purchaseOrderItemUid"), "rcv-line-lock");
    // Confirmed again on every write, the customer lines are on the helmet's line once each.
    EXPECT_EQ(edited.at("items")[0].at("reservations").size(), 3u);
    EXPECT_EQ(poLine("rcv-line-helmet").at("reservations").size(), 3u);
    // Still three pieces reserved after repeated writes: counting the reservations again would
    // give 600, and the fourth helmet has no customer waiting.
    EXPECT_EQ(poLine("rcv-line-helmet").at("quantityReserved"), 300);
    EXPECT_EQ(stock("product-demo-1"), helmets);
}

} // namespace receiving_e2e
