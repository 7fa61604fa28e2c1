/*
 * Runs the purchase order reservations cubit against a recording client, from loading to Confirm.
 * Loading reads the purchase order, the sales orders behind its reservations and the warehouses;
 * ticked lines and chosen actions then decide what Confirm sends: the move to a warehouse, SMS and
 * pickup labels, in that order. Answers must be scripted before the step that asks for them, and
 * the fixture forgets the requests of the load, so a test sees just its own. The device's
 * extension and printer settings decide which actions are offered.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "backoffice/purchase_orders/reservations/purchase_order_reservations_cubit.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;
using Action = PurchaseOrderReservationsActionTypeENUM;

namespace reservations_cubit_test {

// The uids in these paths must match the device set up in setDevice, or the scripted answers would
// not meet the requests.
const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kStore = kTenant + QStringLiteral("/stores/store-1");
const QString kOrder = kStore + QStringLiteral("/purchase-orders/po-r1");
const QString kAccess = kStore + QStringLiteral("/warehouses/access");
const QString kMoves = kTenant + QStringLiteral("/orders/reservations");
const QString kNotifications = kStore + QStringLiteral("/notifications");
// Its message is the text expected back in the result of the step that failed.
const QString kFailure = QStringLiteral(R"({"code":"ErrInternal","message":"Backend down"})");

QByteArray bodyOf(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

api::Json reservation(const char* order, const char* line, qint64 quantity, const char* type)
{
    return {{"orderUid", order},
            {"orderItemUid", line},
            {"orderNumber", std::string("S-") + order},
            {"quantity", quantity},
            {"reservationType", type}};
}

// The purchase order after receiving: order a on both lines, b on the helmet, w already in a
// warehouse, d on the phone; a request reservation of a is not followed.
api::Json receivedOrder()
{
    // Works on copies of the first two fixture lines and puts them back with the third unchanged.
    // Helmet has 300 received against 400 in followed or handled reservations, a gap the shortage
    // test relies on.
    api::Json o = test::loadWireFixture("receiving", "order.json");
    api::Json helmet = o["items"][0];
    api::Json phone = o["items"][1];
    helmet["quantityReceived"] = 300;
    helmet["reservations"] = api::Json::array({reservation("order-a", "oli-a", 100, "PURCHASEORDER"),
                                               reservation("order-b", "oli-b", 200, "PURCHASEORDER_CONFIRMED"),
                                               reservation("order-a", "oli-a9", 100, "REQUEST_PURCHASEORDER"),
                                               reservation("order-w", "oli-w", 100, "WAREHOUSE")});
    phone["quantityReceived"] = 100;
    phone["reservations"] = api::Json::array({reservation("order-a", "oli-a2", 100, "PURCHASEORDER"),
                                              reservation("order-d", "oli-d", 100, "PURCHASEORDER")});
    o["items"] = api::Json::array({helmet, phone, o["items"][2]});
    return o;
}

api::Json salesOrder(const char* uid, const char* mobile, const char* store = "store-1")
{
    api::Json o = test::loadWireFixture("orders", "order.json");
    o["orderUid"] = uid;
    o["orderNumber"] = std::string("S-") + uid;
    // loaded() passes a number ending in the order's uid, so an SMS recipient such as
    // "+47900order-a" shows whose order it was for.
    o["customerAddress"]["mobile"] = mobile;
    o["interStorePurchaseOrder"] = nullptr;
    o["storeUid"] = store;
    return o;
}

QJsonObject jsonOf(const RecordingClient::Sent& s)
{
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

class ReservationsCubitTest : public ::testing::Test {
protected:
    // sms switches on the extension behind the customer notification, labelPrinter adds a printer
    // that can print pickup labels. It replaces the whole device information, so a test may call
    // it again after SetUp, but before the cubit is loaded.
    void setDevice(bool sms, bool labelPrinter)
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.defaultWarehouseUid = QStringLiteral("wh-oslo");
        if (sms) {
            TenantExtension e;
            e.extensionCode = ExtensionCodeENUM::sms;
            e.active = true;
            info.tenantInfo.extensions = {e};
        }
        if (labelPrinter)
            info.printers = {{QStringLiteral("pr-label"),
                              QStringLiteral("Etikett"),
                              PrinterTypeENUM::label,
                              {AvailablePrintActionENUM::pickupLabel}}};
        test::runTask(context.device().setDeviceInfo(info));
    }
    void SetUp() override { setDevice(true, true); }

    std::shared_ptr<PurchaseOrderReservationsCubit> make(QList<Action> initial)
    {
        auto api = test::coreApiOver(client);
        return std::make_shared<PurchaseOrderReservationsCubit>(
            PurchaseOrderReservationsRepositories{PurchaseRepository(api), WarehouseRepository(api),
                                                  OrderRepository(api), NotificationRepository(api)},
            PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(receivedOrder())),
            std::move(initial));
    }

    // A cubit after a successful load: the order, one sales order for each of the four customer
    // orders reserved on it, and the warehouse access, whose fixture a test may swap to have no
    // warehouse to choose.
    std::shared_ptr<PurchaseOrderReservationsCubit>
    loaded(QList<Action> initial = {Action::notifyCustomer, Action::printPickupLabels, Action::readyToBeDeliveredOut},
           const char* access = "return_access.json")
    {
        client->script("GET", kOrder, 200, bodyOf(receivedOrder()));
        for (const char* uid : {"order-a", "order-b", "order-w", "order-d"})
            client->script("GET", kTenant + QStringLiteral("/orders/") + QString::fromLatin1(uid), 200,
                           bodyOf(salesOrder(uid, (std::string("+47900") + uid).c_str())));
        client->script("GET", kAccess, 200, test::fixtureAnswer("receiving_followup", access));
        auto cubit = make(std::move(initial));
        test::runTask(cubit->onInit());
        // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(cubit->state().initStatus.isComplete())
            << cubit->state().initStatus.error.value_or("").toStdString();
        // From here sent[0] is the first request after loading; the tests index into it on that
        // footing.
        client->sent.clear();
        return cubit;
    }

    // Toggles, so a uid that is already ticked would be unticked. The toggles run one after the
    // other, each to its end.
    static void tick(PurchaseOrderReservationsCubit& cubit, QStringList uids)
    {
        for (const QString& uid : uids)
            test::runTask(cubit.onItemSelectionToggled(uid));
    }

    // Each call after loading, as "METHOD path".
    QStringList calls() const
    {
        QStringList out;
        for (const auto& s : client->sent)
            out << s.method + u' ' + s.url.path();
        return out;
    }

    // Submits and returns the result published once.
    QList<PurchaseOrderReservationActionSubmissionResult> submit(PurchaseOrderReservationsCubit& cubit)
    {
        QList<PurchaseOrderReservationActionSubmissionResult> seen;
        // The completed state is passed through and back at idle when onSubmitted ends, so the
        // result has to be caught in the change signal. An empty list means that Confirm did
        // nothing.
        auto c = QObject::connect(&cubit, &CubitBase::changed, [&] {
            if (cubit.state().actionSubmissionState.isComplete())
                seen << *cubit.state().actionSubmissionState.result;
        });
        test::runTask(cubit.onSubmitted());
        QObject::disconnect(c);
        EXPECT_TRUE(cubit.state().actionSubmissionState.status == AsyncStatus::idle);
        return seen;
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(ReservationsCubitTest, LoadingGroupsTheFollowedLinesByOrderAndPicksTheStoresReturnWarehouse)
{
    auto cubit = loaded();
    const auto& s = cubit->state();
    // An item's uid is the purchase order line's uid followed by the order line's, which keeps it
    // unique when one order is reserved on several lines.
    QStringList uids;
    for (const auto& l : s.allItems)
        uids << l.itemUid();
    // a on both lines first, then b, w and d; the request reservation gives no line.
    EXPECT_EQ(
        uids,
        (QStringList{"poi-helmetoli-a", "poi-phoneoli-a2", "poi-helmetoli-b", "poi-helmetoli-w", "poi-phoneoli-d"}));
    EXPECT_EQ(s.allItems[1].order().orderUid, "order-a");
    // Order w is in a warehouse already: the line is loaded and counted but not among the visible
    // ones, hence 4 of 5.
    EXPECT_TRUE(s.allItems[3].isHandled());
    EXPECT_EQ(s.visibleItems().size(), 4);
    ASSERT_TRUE(s.selectedWarehouse.has_value());
    EXPECT_EQ(s.selectedWarehouse->warehouseAccessUid, "wa-t1");
    EXPECT_EQ(s.warehouses.size(), 2);
    ASSERT_TRUE(s.purchaseOrder.data.has_value());
    // Nothing ticked: only the device's actions are offered.
    EXPECT_EQ(s.enabledActions(), (QList<Action>{Action::notifyCustomer, Action::printPickupLabels}));
    // The move was among the initial actions, yet it counts as selected just while it is enabled,
    // which takes a ticked line.
    EXPECT_FALSE(s.isActionTypeSelected(Action::readyToBeDeliveredOut));
    tick(*cubit, {"poi-helmetoli-b"});
    EXPECT_TRUE(cubit->state().isActionTypeSelected(Action::readyToBeDeliveredOut));
}

TEST_F(ReservationsCubitTest, TheWarehousesAreAskedForTheReturnRoleAndAFailedReadIsTheLoadsError)
{
    client->script("GET", kOrder, 200, bodyOf(receivedOrder()));
    for (const char* uid : {"order-a", "order-b", "order-w", "order-d"})
        client->script("GET", kTenant + QStringLiteral("/orders/") + QString::fromLatin1(uid), 200,
                       bodyOf(salesOrder(uid, "+4790000000")));
    // The last of the load's reads fails, after the order and its sales orders were read well.
    // Still no lines are kept, so a half loaded list is not shown.
    client->script("GET", kAccess, 500, kFailure.toUtf8());
    auto cubit = make({});
    test::runTask(cubit->onInit());
    ASSERT_FALSE(client->sent.isEmpty());
    // Relies on the warehouses being read last.
    EXPECT_EQ(QUrlQuery(client->sent.last().url).queryItemValue(QStringLiteral("warehouseRole")), "RETURN");
    EXPECT_TRUE(cubit->state().initStatus.isError());
    EXPECT_TRUE(cubit->state().allItems.isEmpty());
}

TEST_F(ReservationsCubitTest, TheSecondOfThreeSmsFailingStopsTheThirdWhileTheLabelsStillPrint)
{
    auto cubit = loaded();
    // Lines of a (both), b and d: three orders; a's two lines give one SMS and one print.
    tick(*cubit, {"poi-helmetoli-a", "poi-phoneoli-a2", "poi-helmetoli-b", "poi-phoneoli-d"});
    // Two notification answers are enough for three orders: a succeeds, b fails and d is not
    // tried.
    client->script("POST", kMoves, 200, "{}");
    client->script("GET", kOrder, 200, bodyOf(receivedOrder()));
    client->script("POST", kNotifications, 200, test::fixtureAnswer("order_items_action", "sent_sms.json"));
    client->script("POST", kNotifications, 500, kFailure.toUtf8());
    const auto results = submit(*cubit);

    EXPECT_EQ(calls(),
              (QStringList{"POST " + kMoves, "GET " + kOrder, "POST " + kNotifications, "POST " + kNotifications,
                           "POST " + kStore + "/orders/order-a/print", "POST " + kStore + "/orders/order-b/print",
                           "POST " + kStore + "/orders/order-d/print"}));
    // One move carries all four ticked lines, while SMS and labels go out once per customer order.
    const QJsonObject move = jsonOf(client->sent[0]);
    EXPECT_EQ(move["uid"].toString(), "wh-oslo");
    EXPECT_EQ(move["reservationType"].toString(), "WAREHOUSE");
    EXPECT_EQ(move["orders"].toArray().size(), 4);
    const QJsonObject sms = jsonOf(client->sent[2]);
    EXPECT_EQ(sms["templateType"].toString(), "SMS_ORDER_ARRIVED_AT_STORE");
    EXPECT_EQ(sms["recipient"].toString(), "+47900order-a");
    // The text is left to the template named in templateType.
    EXPECT_FALSE(sms.contains("message"));
    const QJsonObject print = jsonOf(client->sent[4]);
    EXPECT_EQ(print["type"].toString(), "PICKUP");
    EXPECT_EQ(print["printerUid"].toString(), "pr-label");
    EXPECT_EQ(print["orderItemUids"].toArray(), (QJsonArray{"oli-a", "oli-a2"}));

    ASSERT_EQ(results.size(), 1);
    // One entry per action in the order carried out; an empty second part means success, otherwise
    // it is the error text.
    ASSERT_EQ(results[0].results.size(), 3);
    EXPECT_EQ(results[0].results[0], (std::pair{Action::readyToBeDeliveredOut, std::optional<QString>()}));
    EXPECT_EQ(results[0].results[1].first, Action::notifyCustomer);
    EXPECT_EQ(results[0].results[1].second, QStringLiteral("Backend down"));
    EXPECT_EQ(results[0].results[2], (std::pair{Action::printPickupLabels, std::optional<QString>()}));
    // Only the failed action stays ticked; a second Confirm repeats only it.
    EXPECT_EQ(cubit->state().selectedActionTypes, QList<Action>{Action::notifyCustomer});
    client->sent.clear();
    // The lines are still ticked after the first Confirm. The repeat begins again with the first
    // order, so three SMS go out, order a's among them.
    for (int i = 0; i < 3; ++i)
        client->script("POST", kNotifications, 200, test::fixtureAnswer("order_items_action", "sent_sms.json"));
    const auto again = submit(*cubit);
    EXPECT_EQ(calls(), (QStringList(3, "POST " + kNotifications)));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].results, (QList<std::pair<Action, std::optional<QString>>>{{Action::notifyCustomer, {}}}));
    EXPECT_TRUE(cubit->state().selectedActionTypes.isEmpty());
}

TEST_F(ReservationsCubitTest, AMoveWhoseReReadFailsIsRecordedAndKeepsThePurchaseOrderHeldBefore)
{
    auto cubit = loaded({Action::readyToBeDeliveredOut});
    // A copy, to compare with after the submission has changed the state.
    const PurchaseOrder before = *cubit->state().purchaseOrder.data;
    tick(*cubit, {"poi-phoneoli-d"});
    client->script("POST", kMoves, 200, "{}");
    // The move itself has gone through; it is the reading afterwards that fails. The action is
    // still reported with the error and stays ticked.
    client->script("GET", kOrder, 500, kFailure.toUtf8());
    const auto results = submit(*cubit);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].results,
              (QList<std::pair<Action, std::optional<QString>>>{
                  {Action::readyToBeDeliveredOut, QStringLiteral("Backend down")}}));
    EXPECT_EQ(*cubit->state().purchaseOrder.data, before);
    EXPECT_EQ(cubit->state().selectedActionTypes, QList<Action>{Action::readyToBeDeliveredOut});
}

TEST_F(ReservationsCubitTest, ADeviceWithoutAPickupLabelPrinterDoesNotCarryOutTheLabels)
{
    setDevice(true, false);
    auto cubit = loaded({Action::printPickupLabels});
    // The device offers no pickup labels: the action is not carried out at all.
    tick(*cubit, {"poi-phoneoli-d"});
    // A result is published all the same, with no entries, so Confirm ran and had nothing to carry
    // out.
    EXPECT_TRUE(submit(*cubit)[0].results.isEmpty());
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST_F(ReservationsCubitTest, APrinterGoneWhenTheLabelsPrintFailsTheStepWithTheNoPrinterText)
{
    auto cubit = loaded({Action::printPickupLabels});
    tick(*cubit, {"poi-phoneoli-d"});
    // Changed after loading, when the action was already offered. The printer is therefore looked
    // up again on Confirm, and the step fails with a text before any request is sent.
    DeviceInfo info = context.device().deviceInfo();
    info.printers.clear();
    test::runTask(context.device().setDeviceInfo(info));
    const auto results = submit(*cubit);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].results,
              (QList<std::pair<Action, std::optional<QString>>>{
                  {Action::printPickupLabels,
                   QStringLiteral("The device does not have any printers supporting Pickup label")}}));
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST_F(ReservationsCubitTest, AnSmsOnlyConfirmRunsWithoutAWarehouseWhileTheMoveNeedsOne)
{
    // The access fixture holds no warehouse to pick, so none is selected after loading.
    auto cubit = loaded({Action::notifyCustomer}, "warehouse_access_none.json");
    ASSERT_FALSE(cubit->state().selectedWarehouse.has_value());
    tick(*cubit, {"poi-phoneoli-d"});
    EXPECT_TRUE(cubit->canSubmit());
    client->script("POST", kNotifications, 200, test::fixtureAnswer("order_items_action", "sent_sms.json"));
    const auto results = submit(*cubit);
    EXPECT_EQ(calls(), QStringList{"POST " + kNotifications});
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].results.size(), 1);
    // With the move ticked and no warehouse, Confirm does nothing.
    cubit->onActionTypeToggled(Action::readyToBeDeliveredOut);
    // The SMS action was unticked by its success, and the move alone now needs the warehouse.
    EXPECT_FALSE(cubit->canSubmit());
    client->sent.clear();
    EXPECT_TRUE(submit(*cubit).isEmpty());
    EXPECT_TRUE(client->sent.isEmpty());
    // Choosing a warehouse makes it possible.
    cubit->onWarehouseChanged(
        WarehouseAccess{WarehouseAccessRoleENUM::return_, "store-1", "Storgata", "wh-back", "Bakrom", "wa-t2"});
    EXPECT_TRUE(cubit->canSubmit());
}

TEST_F(ReservationsCubitTest, TheShortageWarningAddsHandledAndTickedLinesOfOneProductAgainstWhatCameIn)
{
    auto cubit = loaded();
    // Reads the state anew on every call, since a line fetched before a tick would belong to the
    // state before it.
    const auto line = [&](const char* uid) { return *cubit->state().getItem(QString::fromLatin1(uid)); };
    // Helmet: 300 received; w (100, handled) + a (100) + b (200) ticked is 400.
    tick(*cubit, {"poi-helmetoli-a"});
    // 100 already in a warehouse plus 100 ticked, within the 300 received. Ticking b adds 200 and
    // makes 400, which is 100 too many.
    EXPECT_EQ(cubit->state().getTotalNeededQuantity("prod-helmet"), 200);
    EXPECT_FALSE(cubit->state().hasShortage(line("poi-helmetoli-a")));
    tick(*cubit, {"poi-helmetoli-b"});
    EXPECT_EQ(cubit->state().getTotalNeededQuantity("prod-helmet"), 400);
    EXPECT_EQ(cubit->state().getTotalReceivedQuantity("prod-helmet"), 300);
    // The shortage belongs to the product, so line a gets the warning too, although it was covered
    // before b was ticked.
    EXPECT_TRUE(cubit->state().hasShortage(line("poi-helmetoli-a")));
    EXPECT_TRUE(cubit->state().hasShortage(line("poi-helmetoli-b")));
    EXPECT_FALSE(cubit->state().hasShortage(line("poi-phoneoli-d")));
    // Without the move ticked there is no warning.
    cubit->onActionTypeToggled(Action::readyToBeDeliveredOut);
    // The quantities are unchanged at 400 against 300; the warning depends on the move being
    // chosen as well.
    EXPECT_FALSE(cubit->state().hasShortage(line("poi-helmetoli-a")));
}

} // namespace reservations_cubit_test
