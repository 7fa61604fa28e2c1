/*
 * Drives the pickup label, hand-out, return and handling cubits against a client with scripted
 * answers, and checks both their state and the requests they send. Each test scripts the answers a
 * step needs before taking it, since creating a cubit or submitting sends requests at once.
 * Answers for the same method and path are used up in the order they were scripted, which is how a
 * failure followed by a successful retry is played. The fixtures load a cubit first; the tests
 * then change lines, submit, and read the sent bodies back from the context. Quantities are
 * hundredths of a piece.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "features/orders/order_credit/order_credit_cubit.h"
#include "features/orders/order_deliver/order_deliver_cubit.h"
#include "features/orders/order_handling_open/order_handling_open_cubit.h"
#include "features/orders/order_pickup_label/order_pickup_label_cubit.h"
#include "order_action_fixture.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kOrderAccessPath = QStringLiteral("/tenants/tenant-s/stores/store-s/warehouses/access");
const QString kStockPath = QStringLiteral("/tenants/tenant-s/products/stock");
// A well-formed page without entries, used where a load asks for stock, deliveries or delivery
// providers that the test has no interest in.
const QString kEmptyOrderPage =
    QStringLiteral(R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})");
// Scripted together with status 503 to make one chosen request fail.
const QByteArray kServerDown = R"({"code":"ErrUnavailable","message":"The line could not be saved"})";

// Runs the event loop until the cubit's first load has ended, then requires that it ended well. It
// returns void because the ASSERT macros need that.
template <class Cubit>
void waitLoaded(const std::shared_ptr<Cubit>& cubit)
{
    // Idle has to be ruled out as well as in progress: before the load begins the status is
    // neither running nor done, and a check for "not in progress" alone would end the wait too
    // early.
    ASSERT_TRUE(
        pumpUntil([&] { return !cubit->state().initStatus.isInProgress() && !cubit->state().initStatus.isIdle(); }));
    // Prints the load's own error, so a missing answer shows its cause here and not as a confusing
    // failure further down.
    ASSERT_TRUE(cubit->state().initStatus.isComplete())
        << cubit->state().initStatus.error.value_or(QString()).toStdString();
}

// ---- Pickup labels ------------------------------------------------------------------------------

TEST(OrderActionControllersTest, PickupLabelsGoToTheDialogsPrinterAndNothingIsSentWithoutOne)
{
    // Two label printers, so the test can tell the one chosen in the dialog from the other one on
    // the device.
    OrderActionContext context({kActionLabelPrinter, kActionOtherLabelPrinter});
    const Order order = actionOrder();
    auto cubit =
        OrderPickupLabelCubit::create(order, OrderRepository(context.api()), kActionOtherLabelPrinter.printerUid);
    waitLoaded(cubit);
    QStringList listed;
    for (const auto& l : cubit->state().allItems)
        listed << l.itemUid();
    // Compares order as well as content, so the lines must also keep their place in the list.
    EXPECT_EQ(listed, (QStringList{"line-helmet", "line-lock"})) << "delivered and payment-only lines are left out";

    settle(cubit->onItemSelectionToggled(QStringLiteral("line-lock")));
    settle(cubit->onSubmitted());
    QList<QJsonObject> prints = context.bodiesTo("POST", actionOrderPath("/print"));
    // ASSERT and not EXPECT, because the checks below index into the list.
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0].value("printerUid").toString(), "pr-label-2") << "the submit key uses the dialog's printer";
    EXPECT_EQ(prints[0].value("type").toString(), "PICKUP");
    EXPECT_EQ(prints[0].value("orderItemUids").toArray().size(), 1);
    EXPECT_TRUE(cubit->state().printState.isComplete());

    // Here the printer is passed with the call and differs from the dialog's.
    settle(cubit->onPrintPickupLabelForOrder(kActionLabelPrinter.printerUid));
    // bodiesTo returns the prints sent since the context was made, so the list is read again and
    // the new print is the second entry.
    prints = context.bodiesTo("POST", actionOrderPath("/print"));
    ASSERT_EQ(prints.size(), 2);
    // toArray gives an empty array for a missing key too, so this holds whether the field is sent
    // empty or left out.
    EXPECT_TRUE(prints[1].value("orderItemUids").toArray().isEmpty()) << "the whole order";

    // A second context without printers, with its own client, so its count of requests starts at
    // zero.
    OrderActionContext bare(QList<BasicPrinter>{});
    auto without = OrderPickupLabelCubit::create(order, OrderRepository(bare.api()));
    waitLoaded(without);
    settle(without->onItemSelectionToggledAll());
    settle(without->onSubmitted());
    // Counts from the very start: the cubit is given the whole order, so loading sends nothing
    // either.
    EXPECT_EQ(bare.client->sent.size(), 0);
    EXPECT_EQ(without->state().printState.error,
              "The device does not have any printers supporting " + label(AvailablePrintActionENUM::pickupLabel));
}

// ---- Hand-out -----------------------------------------------------------------------------------

class HandOutControllerTest : public ::testing::Test {
protected:
    // The answers come first, as create starts the load that uses them. Afterwards both lines are
    // marked, the helmet with 200 (two pieces) and the lock with 100 (one piece), and that is
    // where each test begins.
    void SetUp() override
    {
        context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer());
        context.client->script("GET", kOrderAccessPath, 200,
                               fixtureAnswer("order_items_action", "return_warehouses.json"));
        // The stock answer is empty, yet the lines can still be marked and handed out.
        context.client->script("POST", kStockPath, 200, kEmptyOrderPage.toUtf8());
        cubit = OrderDeliverCubit::create(
            {OrderRepository(context.api()), StockRepository(context.api()), WarehouseRepository(context.api())},
            QStringLiteral("order-21"), kActionStore);
        waitLoaded(cubit);
        settle(cubit->onItemChanged(QStringLiteral("line-helmet"), {qint64(200), std::nullopt, std::nullopt}));
        settle(cubit->onItemChanged(QStringLiteral("line-lock"), {qint64(100), std::nullopt, std::nullopt}));
    }
    // Lists the delivery uid of each line post, in the order sent. The short path fits both the
    // request that makes a delivery and those that put lines into one; only the latter carry
    // quantityDelivered. Refused attempts are listed too, since it reads what was sent and not
    // what was accepted.
    QStringList deliveredInto() const
    {
        QStringList out;
        for (const QJsonObject& b : context.bodiesTo("POST", QStringLiteral("/deliveries")))
            if (b.contains("quantityDelivered"))
                out << b.value("deliveryUid").toString();
        return out;
    }
    OrderActionContext context;
    std::shared_ptr<OrderDeliverCubit> cubit;
};

// Neither line has a delivery at the start, so the first submit must make one and use its uid for
// both lines.
TEST_F(HandOutControllerTest, LinesWithoutADeliveryShareOneNewDelivery)
{
    // Makes sure that SetUp marked both lines, as a single one could not show that a delivery is
    // shared.
    ASSERT_EQ(cubit->state().selectedItems().size(), 2);
    EXPECT_TRUE(cubit->state().getItem("line-helmet")->isAllowed());
    context.client->script("POST", actionOrderPath("/deliveries"), 200,
                           fixtureAnswer("order_items_action", "new_delivery.json"));
    context.client->script("POST", actionOrderPath("/items/line-helmet/deliveries"), 200, actionOrderAnswer());
    context.client->script("POST", actionOrderPath("/items/line-lock/deliveries"), 200, actionOrderAnswer());
    settle(cubit->onSubmitted());
    EXPECT_EQ(context.countTo("POST", actionOrderPath("/deliveries")), 1);
    EXPECT_EQ(deliveredInto(), (QStringList{"delivery-new", "delivery-new"}));
    ASSERT_TRUE(cubit->state().deliverySubmissionState.isComplete());
    // The result counts pieces, not lines or hundredths: 200 and 100 give 3.
    EXPECT_EQ(cubit->state().deliverySubmissionState.result, 3) << "2 and 1 pieces";
    const QJsonObject first = context.bodiesTo("POST", QStringLiteral("/items/line-helmet/deliveries")).first();
    EXPECT_EQ(first.value("warehouseUid").toString(), "wh-oslo");
    EXPECT_EQ(first.value("sku").toString(), "HJ-1");
}

// The first submit delivers the helmet and fails on the lock. The second must pick up from there,
// without making another delivery or sending the helmet again.
TEST_F(HandOutControllerTest, ARetryAfterASecondLineFailureDeliversOnlyWhatIsLeftIntoTheSameDelivery)
{
    context.client->script("POST", actionOrderPath("/deliveries"), 200,
                           fixtureAnswer("order_items_action", "new_delivery.json"));
    // The order as it stands after the helmet has gone out: all 200 delivered, nothing reserved,
    // and the new delivery's uid on the line. The cubit learns from this answer what is finished.
    const QByteArray helmetDelivered = actionOrderAnswer([](api::Json& o) {
        api::Json& helmet = actionLine(o, "line-helmet");
        helmet["quantityDelivered"] = 200;
        helmet["quantityReserved"] = 0;
        helmet["deliveryUid"] = "delivery-new";
    });
    context.client->script("POST", actionOrderPath("/items/line-helmet/deliveries"), 200, helmetDelivered);
    // Only the second line fails, after the delivery and the first line are already saved, which
    // leaves the hand-out half done.
    context.client->script("POST", actionOrderPath("/items/line-lock/deliveries"), 503, kServerDown);
    settle(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().deliverySubmissionState.isError());
    // The helmet's answer must survive the failure after it; with the old order the retry would
    // see two helmets still to deliver.
    EXPECT_EQ(cubit->state().order.data->items.first().quantityDelivered, 200) << "the order last returned is kept";
    EXPECT_FALSE(cubit->state().getItem("line-helmet")->isSelected()) << "the delivered line is unmarked";
    EXPECT_TRUE(cubit->state().getItem("line-helmet")->isFinished());
    EXPECT_TRUE(cubit->state().getItem("line-lock")->isSelected());

    // A new answer for the path that failed. None is added for a new delivery or for the helmet,
    // because the retry should ask for neither.
    context.client->script("POST", actionOrderPath("/items/line-lock/deliveries"), 200, helmetDelivered);
    settle(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().deliverySubmissionState.isComplete());
    EXPECT_EQ(context.countTo("POST", actionOrderPath("/deliveries")), 1) << "no second delivery";
    // Three entries for two lines: the helmet, the lock that failed and the lock again, the last
    // with the uid kept from the first submit.
    EXPECT_EQ(deliveredInto(), (QStringList{"delivery-new", "delivery-new", "delivery-new"}));
    EXPECT_EQ(context.countTo("POST", QStringLiteral("/items/line-helmet/deliveries")), 1);
    // Counts the pieces of this submit alone, so it is 1 and not 3.
    EXPECT_EQ(cubit->state().deliverySubmissionState.result, 1);
}

// The lock stays marked but loses its warehouse. The check must come before the first request, or
// the helmet could be delivered while the lock is refused.
TEST_F(HandOutControllerTest, AMarkedLineWithoutAWarehouseIsRefusedBeforeAnyCall)
{
    // An empty WarehouseInfo is a value that clears the choice, unlike std::nullopt, which SetUp
    // passes to leave the warehouse alone.
    settle(cubit->onOrderItemWarehouseChanged(QStringLiteral("line-lock"), WarehouseInfo{}));
    // Loading has already sent requests, so the count is compared with the one taken here and not
    // with zero.
    const qsizetype before = context.client->sent.size();
    settle(cubit->onSubmitted());
    EXPECT_EQ(context.client->sent.size(), before);
    EXPECT_EQ(cubit->state().deliverySubmissionState.error, "Select a warehouse for all products being delivered");
}

// ---- Return -------------------------------------------------------------------------------------

class ReturnControllerTest : public ::testing::Test {
protected:
    // Loads the return cubit for order-21. The change, when given, edits the order's JSON before
    // it is scripted, so the cubit sees the edited order from its first load; without one the
    // plain order is used.
    void start(const std::function<void(api::Json&)>& change = {})
    {
        context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer(change));
        context.client->script("GET", QStringLiteral("/tenants/tenant-s/reasons"), 200,
                               fixtureAnswer("order_items_action", "return_reasons.json"));
        context.client->script("GET", kOrderAccessPath, 200,
                               fixtureAnswer("order_items_action", "return_warehouses.json"));
        cubit = OrderCreditCubit::create(
            {OrderRepository(context.api()), ReasonsRepository(context.api()), WarehouseRepository(context.api())},
            QStringLiteral("order-21"), kActionStore);
        waitLoaded(cubit);
    }
    // The answer for the new credit order and for each line added to it. It has its own uid and no
    // lines, so tests judge the lines by the requests sent and not by the order returned.
    QByteArray creditOrder() const
    {
        return actionOrderAnswer([](api::Json& o) {
            o["orderUid"] = "order-credit";
            o["orderNumber"] = "2102";
            o["items"] = api::Json::array();
        });
    }
    // Holds the uid that creditOrder answers with, so a line post reaches this path only if the
    // cubit took the uid from that answer.
    const QString creditItemsPath = QStringLiteral("/tenants/tenant-s/stores/store-s/orders/order-credit/items");
    OrderActionContext context;
    std::shared_ptr<OrderCreditCubit> cubit;
};

// The credit order and the first line succeed and the second line fails. The retry must add the
// missing line to the same credit order.
TEST_F(ReturnControllerTest, ARetryFinishesTheOneCreditOrder)
{
    start();
    ASSERT_TRUE(cubit->state().selectedWarehouse.value);
    EXPECT_EQ(cubit->state().selectedWarehouse.value->warehouseUid, "wh-return") << "the store's return warehouse";
    // The helmet is credited with one piece. The service line gets an empty change, with no
    // quantity named, and is still marked and sent.
    settle(cubit->onItemChanged(QStringLiteral("line-helmet"), {qint64(100)}));
    settle(cubit->onItemChanged(QStringLiteral("line-service"), {}));
    cubit->onReturnReasonChanged(Reason{QStringLiteral("REGRET"), QStringLiteral("Angrerett"), false});

    // Two answers on the same item path: the helmet takes the 200 and the service line the 503.
    context.client->script("POST", QStringLiteral("/tenants/tenant-s/stores/store-s/orders"), 200, creditOrder());
    context.client->script("POST", creditItemsPath, 200, creditOrder());
    context.client->script("POST", creditItemsPath, 503, kServerDown);
    settle(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createCreditOrderState.isError());

    context.client->script("POST", creditItemsPath, 200, creditOrder());
    settle(cubit->onSubmitted());
    ASSERT_TRUE(cubit->state().createCreditOrderState.isComplete());
    EXPECT_EQ(cubit->state().createCreditOrderState.result->orderUid, "order-credit");
    // Counted over both submits; a second credit order would leave the first one behind with only
    // the helmet on it.
    EXPECT_EQ(context.countTo("POST", QStringLiteral("/stores/store-s/orders")), 1) << "one credit order";
    const QList<QJsonObject> lines = context.bodiesTo("POST", creditItemsPath);
    // Three posts for two lines: the helmet, the service line that failed, and the service line
    // again.
    ASSERT_EQ(lines.size(), 3);
    // A credit line has a negative quantity: 100 returned is sent as -100, and the link names the
    // line it credits.
    EXPECT_EQ(lines[0].value("quantityOrdered").toInt(), -100);
    EXPECT_EQ(lines[0].value("orderItemLink").toObject().value("orderItemUid").toString(), "line-helmet");
    EXPECT_EQ(lines[0].value("warehouseUid").toString(), "wh-return");
    EXPECT_EQ(lines[0].value("reservationType").toString(), "WAREHOUSE");
    EXPECT_EQ(lines[0].value("returnReasonCode").toString(), "REGRET");
    EXPECT_EQ(lines[2].value("orderItemLink").toObject().value("orderItemUid").toString(), "line-service")
        << "the retry adds only the line that failed";
    EXPECT_FALSE(lines[2].contains("warehouseUid")) << "a payment-only line has no warehouse";
}

// Without a warehouse the submit must stop before its first request, so that no empty credit order
// is left behind.
TEST_F(ReturnControllerTest, AMissingReturnWarehouseIsRefusedBeforeTheCreditOrderIsMade)
{
    start();
    // Takes away the return warehouse that the load chose by itself.
    cubit->onWarehouseChanged(std::nullopt);
    settle(cubit->onItemChanged(QStringLiteral("line-helmet"), {}));
    const qsizetype before = context.client->sent.size();
    settle(cubit->onSubmitted());
    EXPECT_EQ(context.client->sent.size(), before);
    EXPECT_TRUE(cubit->state().createCreditOrderState.isError());
}

// Covers a line with a serial number: what is asked, what reaches the credit line, and what
// happens when the question is cancelled.
TEST_F(ReturnControllerTest, TheReturnedUnitsSerialNumberIsAskedForTheCreditedQuantityAndCarried)
{
    // Two bikes ordered and delivered while one is credited, so a question that used the line's
    // quantity would ask for 200 and be noticed.
    start([](api::Json& o) {
        actionLine(o, "line-bike")["quantityOrdered"] = 200;
        actionLine(o, "line-bike")["quantityDelivered"] = 200;
    });
    // Must exist before the line is changed, because the question is put during that call. It
    // gives out the listed answers and records in asked what it was asked for.
    ScriptedSerialnumbers serials;
    serials.answers = {QStringLiteral("SN-RETURNED-1")};
    settle(cubit->onItemChanged(QStringLiteral("line-bike"), {qint64(100)}));
    ASSERT_EQ(serials.asked.size(), 1);
    EXPECT_EQ(serials.asked[0].expectedQuantity, 100) << "one unit credited, one asked for";
    // The unit comes back into stock, so the number is asked for as one to receive, in the return
    // warehouse.
    EXPECT_EQ(serials.asked[0].availabilityType, AvailabilityTypeENUM::receive);
    EXPECT_EQ(serials.asked[0].warehouseUid, "wh-return");
    // The front of the number is masked and only its last five characters can be read.
    EXPECT_EQ(serials.asked[0].helperText, "S/N: ******D-777");

    context.client->script("POST", QStringLiteral("/tenants/tenant-s/stores/store-s/orders"), 200, creditOrder());
    context.client->script("POST", creditItemsPath, 200, creditOrder());
    settle(cubit->onSubmitted());
    const QList<QJsonObject> lines = context.bodiesTo("POST", creditItemsPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value("serialnumber").toString(), "SN-RETURNED-1");

    // An empty answer means the question was cancelled. The change to 200 is then dropped whole,
    // and the line keeps the 100 from before.
    serials.answers = {QString()};
    settle(cubit->onItemChanged(QStringLiteral("line-bike"), {qint64(200)}));
    EXPECT_EQ(cubit->state().getItem("line-bike")->input.quantity, 100) << "a cancelled question changes nothing";
}

// ---- Order handling -----------------------------------------------------------------------------

Handling pickingHandling(bool serials = false, const QString& templateUid = {})
{
    Handling h;
    h.active = true;
    h.handlingUid = QStringLiteral("handling-pick");
    h.name = QStringLiteral("Picking");
    // The two settings that decide what completing asks for: serial numbers on the lines, and the
    // template that the customer message is made from. By default neither is set.
    h.requireSerialnumberForComplete = serials;
    h.templateUidForComplete = templateUid;
    return h;
}

// Loads a handling cubit on a device without printers; a test that needs one adds it before
// calling start.
class HandlingControllerTest : public ::testing::Test {
protected:
    // May be called more than once in a test. Each call scripts a fresh set of load answers on the
    // same client and replaces the cubit, so requests from earlier rounds stay in the context's
    // counts.
    void start(Handling handling, const std::function<void(api::Json&)>& change = {})
    {
        context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer(change));
        context.client->script("GET", actionOrderPath("/deliveries"), 200, kEmptyOrderPage.toUtf8());
        context.client->script("GET", QStringLiteral("/tenants/tenant-s/templates/tpl-pickup"), 200,
                               fixtureAnswer("order_items_action", "pickup_template.json"));
        context.client->script("GET", kOrderAccessPath, 200,
                               fixtureAnswer("order_items_action", "return_warehouses.json"));
        context.client->script("POST", kStockPath, 200, kEmptyOrderPage.toUtf8());
        context.client->script("GET", QStringLiteral("/tenants/tenant-s/delivery-providers"), 200,
                               kEmptyOrderPage.toUtf8());
        auto api = context.api();
        // The last argument is the uid of the order's own entry for this handling, and the PUT
        // that completes it goes to that uid. handling-pick names the handling itself.
        cubit = OrderHandlingOpenCubit::create(
            {OrderRepository(api), OrderHandlingRepository(api), StockRepository(api), TemplateRepository(api),
             NotificationRepository(api), DeliveryRepository(api)},
            std::move(handling), QStringLiteral("order-21"), kActionStore, QStringLiteral("oh-21"));
        waitLoaded(cubit);
    }
    OrderActionContext context{QList<BasicPrinter>{}};
    std::shared_ptr<OrderHandlingOpenCubit> cubit;
};

// Completing comes first and the message and the labels follow. When both of these fail, the user
// must see both reasons, but the completion itself still stands.
TEST_F(HandlingControllerTest, AFailingSmsAndAMissingLabelPrinterAreBothReportedAndTheHandlingStaysComplete)
{
    start(pickingHandling(false, QStringLiteral("tpl-pickup")));
    // The options right after loading, read before the next call on the cubit changes them; the
    // checks after the submit fetch the state again.
    const SubmissionOptions& o = cubit->state().submissionOptions;
    EXPECT_TRUE(o.sendSMS);
    EXPECT_EQ(o.customerMobile, "+4790011223");
    // The template filled in with the customer, the order number, the store and its address, and
    // the helmet as 2 pieces from a quantity of 200.
    EXPECT_EQ(o.customerMessage,
              "Hei Eva Berg! Ordre 2101 er klar i Storgata, Storgata 5, 0155 Oslo:\n- 2 x Sykkelhjelm");
    cubit->onSendEmailToggled(); // e-mail off, SMS stays
    // Asks for labels although the device has no printer, which gives the second line of the error
    // below.
    cubit->onPrintPickupLabelsToggled();
    settle(cubit->onItemSelectionToggledAll());
    ASSERT_TRUE(cubit->state().isAllSelected());

    context.client->script("PUT", actionOrderPath("/handlings/oh-21"), 200,
                           fixtureAnswer("order_items_action", "picking_entry_complete.json"));
    // The order is fetched again after completing, so this second answer carries the entry's
    // COMPLETE state.
    context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer([](api::Json& order) {
                               order["orderhandlings"][0]["state"] = "COMPLETE";
                           }));
    context.client->script("POST", QStringLiteral("/tenants/tenant-s/stores/store-s/notifications"), 503,
                           R"({"code":"ErrSms","message":"The SMS could not be sent"})");
    settle(cubit->onSubmitted());
    const OrderHandlingOpenState& s = cubit->state();
    ASSERT_TRUE(s.handlingSubmissionState.isError());
    // Both messages in one error, split by a line break, with the SMS first. An error that
    // replaced the one before it would lose a line.
    EXPECT_EQ(s.handlingSubmissionState.error,
              "The SMS could not be sent\nThe device does not have any printers supporting "
                  + label(AvailablePrintActionENUM::pickupLabel));
    // The outcome is an error, yet the handling counts as complete, the line as finished, and no
    // mark is left that could be submitted again.
    EXPECT_TRUE(s.isOrderHandlingComplete());
    EXPECT_TRUE(s.getItem("line-helmet")->isFinished());
    EXPECT_FALSE(s.isAnySelected());
    const QJsonObject sms = context.bodiesTo("POST", QStringLiteral("/notifications")).first();
    EXPECT_EQ(sms.value("recipient").toString(), "+4790011223");
    EXPECT_EQ(sms.value("messageType").toString(), "SMS");
}

// The counterpart to the test above: here the completion itself fails, so the marks stay and the
// user can submit again without choosing the lines anew.
TEST_F(HandlingControllerTest, AFailedCompletionKeepsTheMarks)
{
    start(pickingHandling());
    settle(cubit->onItemSelectionToggledAll());
    context.client->script("PUT", actionOrderPath("/handlings/oh-21"), 503, kServerDown);
    settle(cubit->onSubmitted());
    EXPECT_TRUE(cubit->state().handlingSubmissionState.isError());
    EXPECT_TRUE(cubit->state().isAllSelected());
    // The change itself does not matter; any edit will do to show that the old error goes away
    // with the next state.
    cubit->onCustomerMessageChanged(QStringLiteral("x"));
    EXPECT_TRUE(cubit->state().handlingSubmissionState.isIdle()) << "any later state clears the outcome";
}

// The pickup note printed with the completion: one whose answer was lost may have printed, so the
// next print of the pickup note asks first; a refused or a printed one leaves nothing to ask about.
TEST_F(HandlingControllerTest, APickupNoteLostWithTheCompletionAsksBeforeItIsPrintedAgain)
{
    struct Case {
        const char* label;
        int status;
        QByteArray body;
        bool marked;
    };
    // A 504 leaves it open whether the note was printed, so it is marked. A 404 says that it was
    // not and a 200 that it was, so those two leave no mark.
    const std::vector<Case> cases = {
        {"lost", 504, QByteArray(), true},
        {"refused", 404, R"({"code":"ErrNotFound","message":"Unknown printer"})", false},
        {"printed", 200, QByteArray(), false},
    };
    // The fixture's device has no printers. The current device info is read, given one label
    // printer and stored again, so its other fields stay. It is done before start because the
    // print default is set from it on loading.
    DeviceInfo info = DeviceManager::instance().deviceInfo();
    info.printers = {kActionLabelPrinter};
    runTask(context.device.device().setDeviceInfo(info));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        start(pickingHandling());
        ASSERT_TRUE(cubit->state().submissionOptions.printPickupNote) << "a label printer prints it by default";
        settle(cubit->onItemSelectionToggledAll());
        context.client->script("PUT", actionOrderPath("/handlings/oh-21"), 200,
                               fixtureAnswer("order_items_action", "picking_entry_complete.json"));
        context.client->script("GET", actionOrderPath(), 200, actionOrderAnswer([](api::Json& order) {
                                   order["orderhandlings"][0]["state"] = "COMPLETE";
                               }));
        // The three rounds share one context, so each compares with the count at its own start.
        const qsizetype before = context.countTo("POST", "/print");
        context.client->script("POST", actionOrderPath("/print"), c.status, c.body);
        settle(cubit->onSubmitted());
        EXPECT_TRUE(cubit->state().isOrderHandlingComplete());
        // Holds for the lost answer too: the cubit must not repeat the print by itself, as that
        // could give a second note.
        EXPECT_EQ(context.countTo("POST", "/print"), before + 1) << "printed once, nothing sent again";
        EXPECT_EQ(
            cubit->state().printMayHaveGone.contains(OrderHandlingOpenCubit::printMark(OrderPrintTypeENUM::pickup)),
            c.marked);
        // Closes this round's cubit before start replaces it with the next one.
        cubit->close();
    }
}

// Each case loads the order anew, makes one change to the lock line, and checks whether a serial
// number was asked for.
TEST_F(HandlingControllerTest, SerialNumbersAreAskedOnlyWhereTheHandlingNeedsThem)
{
    struct SerialCase {
        const char* name;
        bool handlingNeedsSerials;
        const char* savedSerial;
        // For this and the serial edit, std::nullopt means that the change does not touch it,
        // while an empty value is a change: an empty WarehouseInfo clears the warehouse, and an
        // empty QString asks for the number again.
        std::optional<WarehouseInfo> warehouse;
        std::optional<QString> serialEdit;
        bool markFirst;
        bool asks;
    };
    const WarehouseInfo bergen{QStringLiteral("Lager Bergen"), QStringLiteral("wh-bergen")};
    // A new mark asks only if the handling needs a number and none is saved. On a marked line a
    // saved number does not stop the question: a new warehouse or the edit button asks again.
    // Without a warehouse nothing is asked, even when a number is needed.
    const SerialCase cases[] = {
        {"new mark, no saved number", true, "", std::nullopt, std::nullopt, false, true},
        {"new mark, saved number", true, "SN-1", std::nullopt, std::nullopt, false, false},
        {"handling does not need them", false, "", std::nullopt, std::nullopt, false, false},
        {"warehouse changed while marked", true, "SN-1", bergen, std::nullopt, true, true},
        {"edit button asks again", true, "SN-1", std::nullopt, QString(), true, true},
        {"no warehouse chosen", true, "", WarehouseInfo{}, std::nullopt, false, false},
    };
    for (const SerialCase& c : cases) {
        // The lambda holds c by reference, which works because start builds the order's answer
        // before it returns.
        start(pickingHandling(c.handlingNeedsSerials), [&](api::Json& o) {
            api::Json& line = actionLine(o, "line-lock");
            line["allowedActions"] = {"DELIVER", "SERIALNUMBER"};
            line["serialnumber"] = c.savedSerial;
        });
        // New for each case, so neither questions nor unused answers carry over. Two answers are
        // ready, one for marking the line first and one for the change under test.
        ScriptedSerialnumbers serials;
        serials.answers = {QStringLiteral("SN-NEW"), QStringLiteral("SN-NEW")};
        if (c.markFirst) {
            settle(cubit->onItemChanged(QStringLiteral("line-lock"), {true, std::nullopt, std::nullopt}));
            // Drops whatever the first marking asked, so only the change under test is counted.
            serials.asked.clear();
        }
        settle(cubit->onItemChanged(QStringLiteral("line-lock"), {true, c.serialEdit, c.warehouse}));
        EXPECT_EQ(!serials.asked.isEmpty(), c.asks) << c.name;
        if (c.asks) {
            EXPECT_EQ(cubit->state().getItem("line-lock")->input.serialnumber, "SN-NEW") << c.name;
            EXPECT_EQ(serials.asked.last().expectedQuantity, 100) << c.name;
        }
    }

    {
        // Marks the line through the toggle instead of onItemChanged, which must put the same
        // question and respect a cancelled one.
        start(pickingHandling(true),
              [](api::Json& o) { actionLine(o, "line-lock")["allowedActions"] = {"SERIALNUMBER"}; });
        ScriptedSerialnumbers serials;
        serials.answers = {QString()};
        settle(cubit->onItemSelectionToggled(QStringLiteral("line-lock")));
        EXPECT_FALSE(cubit->state().getItem("line-lock")->isSelected()) << "a cancelled question leaves it unmarked";
    }
}

// Turning a channel on or off brings the template back over what the user typed, and the text
// field must be told so that it shows the same.
TEST_F(HandlingControllerTest, SwitchingAChannelPutsTheTemplateInPlaceOfTheTypedMessage)
{
    start(pickingHandling(false, QStringLiteral("tpl-pickup")));
    // A copy, since the state it comes from changes with each step below.
    const QString pickup = cubit->state().customerMessageTemplate;
    ASSERT_FALSE(pickup.isEmpty());
    // The steps count on both channels being on at the start.
    ASSERT_TRUE(cubit->state().submissionOptions.sendSMS && cubit->state().submissionOptions.sendEmail);
    cubit->onCustomerEmailChanged(QStringLiteral("other@example.no"));
    cubit->onCustomerMessageChanged(QStringLiteral("Typed by hand"));

    struct Step {
        const char* name;
        void (OrderHandlingOpenCubit::*toggle)();
        bool sms;
        bool email;
        QString message;
        QString address;
    };
    // The order matters, as each toggle builds on the one before: both on, SMS alone, both, e-mail
    // alone, none. The typed address survives turning e-mail off, but turning it on again puts the
    // customer's own address back, which then stays to the end.
    const Step steps[] = {
        {"e-mail off, SMS stays", &OrderHandlingOpenCubit::onSendEmailToggled, true, false, pickup, "other@example.no"},
        {"e-mail on again", &OrderHandlingOpenCubit::onSendEmailToggled, true, true, pickup, "eva@example.no"},
        {"SMS off, e-mail stays", &OrderHandlingOpenCubit::onSendSMSToggled, false, true, pickup, "eva@example.no"},
        {"the last channel off", &OrderHandlingOpenCubit::onSendEmailToggled, false, false, QString(),
         "eva@example.no"},
    };
    for (const Step& c : steps) {
        // Typed again before each toggle, so each step has a text to replace; otherwise the
        // template from the step before could pass for a new one.
        cubit->onCustomerMessageChanged(QStringLiteral("Typed by hand"));
        (cubit.get()->*c.toggle)();
        const OrderHandlingOpenState& s = cubit->state();
        EXPECT_EQ(s.submissionOptions.sendSMS, c.sms) << c.name;
        EXPECT_EQ(s.submissionOptions.sendEmail, c.email) << c.name;
        EXPECT_EQ(s.submissionOptions.customerMessage, c.message) << c.name;
        // With the last channel off the message is an empty string, which is still a value to show
        // and not the same as std::nullopt, so the field is emptied.
        EXPECT_EQ(s.updateCustomerMessage, std::optional<QString>(c.message)) << c.name << ": the field is told";
        EXPECT_EQ(s.submissionOptions.customerEmail, c.address) << c.name;
    }
    // An unrelated edit, to show that the order to update the field does not linger; if it did, it
    // would overwrite what the user types next.
    cubit->onCustomerMobileChanged(QStringLiteral("+4790000001"));
    EXPECT_EQ(cubit->state().updateCustomerMessage, std::nullopt) << "the field is told once";
    EXPECT_EQ(cubit->state().submissionOptions.customerMobile, "+4790000001");
}

} // namespace
