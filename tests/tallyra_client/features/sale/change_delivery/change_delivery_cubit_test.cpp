/*
 * Checks the change-delivery cubit against ChangeDeliveryBackend: which reads it makes, how the
 * user's choices change its state, and which writes a submit sends. A test sets answers, calls
 * open() to put an order on the backend and a cubit over its lines, mostly waits with settle(),
 * calls the cubit's event methods, then looks at s() and at the logged requests. Answers for the
 * first reads belong before open(); those for writes can come later, before onSubmitted(). Held
 * calls let a test answer out of order. The last test runs the dialog flow in a real window.
 */
#include <gtest/gtest.h>

#include "change_delivery_backend.h"
#include "change_delivery_fixture.h"
#include "core/state/spawn.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"

#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"
#include "support/keys.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The order, access and forecast paths name store-1, the store that open() puts in the device
// context, so a read for another store finds no answer here.
const QString kCdOrderPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1");
const QString kCdAccessPath = OrderReceiptContext::tenantPath("/stores/store-1/warehouses/access");
const QString kCdStockPath = OrderReceiptContext::tenantPath("/products/stock");
const QString kCdForecastPath = OrderReceiptContext::tenantPath("/stores/store-1/supply-forecast");
const QString kCdProvidersPath = OrderReceiptContext::tenantPath("/delivery-providers");

// What a test varies in an order line. With its defaults a line is a stock product reserved in
// wh-1, with no delivery and no serial number. Tests fill the fields by position, so their order
// must not change.
struct CdLineShape {
    const char* uid;
    const char* reservation = "WAREHOUSE";
    const char* deliveryUid = "";
    const char* warehouseUid = "wh-1";
    const char* productType = "STOCK";
    const char* serialnumber = "";
    bool requiresSerial = false;
};

// A line of the order fixture with the reservation, delivery, warehouse and kind of the shape.
api::Json cdWireLine(const CdLineShape& shape)
{
    // Fields not set below keep the values of the fixture's first line. The fixture is loaded anew
    // for each line, so lines do not share changes.
    api::Json line = loadWireFixture("orders", "order.json")["items"][0];
    line["orderItemUid"] = shape.uid;
    line["name"] = std::string("Line ") + shape.uid;
    // The product uid follows from the line: line a sells prod-a. The stock, forecast and serial
    // number answers rely on this.
    line["productUid"] = std::string("prod-") + shape.uid;
    // One piece, in hundredths.
    line["quantityOrdered"] = 100;
    line["reservationType"] = shape.reservation;
    line["deliveryUid"] = shape.deliveryUid;
    line["warehouseUid"] = shape.warehouseUid;
    line["productType"] = shape.productType;
    line["serialnumber"] = shape.serialnumber;
    line["orderLinks"] = api::Json::array();
    // requiresSerial reaches the cubit through this list only; the product type stays as given.
    line["allowedActions"] = shape.requiresSerial ? api::Json::array({"SERIALNUMBER"}) : api::Json::array();
    return line;
}

api::Json cdWireOrder(const QList<CdLineShape>& lines)
{
    api::Json order = loadWireFixture("orders", "order.json");
    // The fixture's own lines are dropped, so the order holds just the shapes given, in their
    // order.
    order["items"] = api::Json::array();
    for (const CdLineShape& l : lines)
        order["items"].push_back(cdWireLine(l));
    return order;
}

QByteArray cdText(const api::Json& json) { return QByteArray::fromStdString(json.dump()); }

QByteArray cdAccess(const QStringList& warehouses)
{
    // The role is written as RESERVE whatever the request asks for, so it is the request's query,
    // not the answer, that tells which role was read.
    api::Json items = api::Json::array();
    for (const QString& w : warehouses)
        items.push_back({{"role", "RESERVE"},
                         {"storeUid", "store-1"},
                         {"storeName", "Storgata"},
                         {"warehouseUid", w.toStdString()},
                         {"warehouseName", ("Lager " + w).toStdString()},
                         {"warehouseAccessUid", ("acc-" + w).toStdString()}});
    return cdText(
        {{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", warehouses.size()}}}});
}

// Wraps up to 100 entries as a single page; totalCount equals the number given, so there is no
// further page to ask for.
QByteArray cdList(const api::Json& items)
{
    return cdText({{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", items.size()}}}});
}

// The delivery fixture as an empty address delivery (by prov-1's meth-1) or store pickup.
api::Json cdWireDelivery(const char* uid, bool pickup)
{
    api::Json d = loadWireFixture("delivery_models", "order_delivery.json");
    d["deliveryUid"] = uid;
    d["deliveryState"] = "NOT_DELIVERED";
    d["items"] = api::Json::array();
    d["orderItems"] = api::Json::array();
    d["freightOrderItemUid"] = "";
    if (pickup) {
        // A pickup has no shipping part at all, and here no agreed date either.
        d["shipping"] = nullptr;
        d["deliveryType"] = "STORE_PICKUP";
        d["storePickup"] = {{"agreedPickupDate", nullptr}};
    } else {
        // Only these fields are replaced; the rest of the fixture's shipping part stays. prov-1
        // and meth-1 match the provider and method served in the failed-save test.
        d["shipping"]["deliveryProviderUid"] = "prov-1";
        d["shipping"]["deliveryProviderMethodUid"] = "meth-1";
        d["shipping"]["deliveryProviderMethodTimeslotUid"] = "";
        d["shipping"]["freightOrderItemUid"] = "";
    }
    return d;
}

api::Json cdStockRow(const char* store, const char* warehouse, int quantity)
{
    // Nothing is reserved, so the whole quantity is free.
    return {{"storeUid", store},          {"storeName", store},        {"warehouseUid", warehouse},
            {"warehouseName", warehouse}, {"quantityStock", quantity}, {"quantityReserved", 0},
            {"locationLabel", ""},        {"maxStockLevel", 0},        {"minStockLevel", 0}};
}

QByteArray cdStock(const char* product, const api::Json& rows)
{
    // The product's totals stay 0 whatever the rows hold; the quantities that count are in the
    // rows.
    return cdList(api::Json::array({{{"productUid", product},
                                     {"productName", product},
                                     {"productSku", product},
                                     {"totalQuantityReserved", 0},
                                     {"totalQuantityStock", 0},
                                     {"warehouseStockDetails", rows}}}));
}

// Parses wire JSON into the model, so the order given to the cubit and the one the backend serves
// come from one source.
Order cdOrderOf(const api::Json& wire) { return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(wire)); }

// Holds the backend, the API over it and one cubit at a time. A test that opens a second cubit
// closes the first itself.
class ChangeDeliveryCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Quiet defaults: no providers, deliveries or stock, and two warehouses to reserve from. A
        // test changes one by calling set() again for the same method and path.
        backend->set("GET", kCdProvidersPath, 200, cdList(api::Json::array()));
        backend->set("GET", kCdOrderPath + "/deliveries", 200, cdList(api::Json::array()));
        backend->set("GET", kCdAccessPath, 200, cdAccess({"wh-1", "wh-2"}));
        backend->set("POST", kCdStockPath, 200, cdList(api::Json::array()));
        api::Json customer = loadWireFixture("customers", "customer_person.json");
        customer["customerUid"] = "cust-1";
        customer["addresses"] = api::Json::array();
        backend->set("GET", OrderReceiptContext::tenantPath("/customers/cust-1"), 200, cdText(customer));
    }
    void TearDown() override
    {
        // The pointer is empty when a test has dropped its cubit. NothingIsPublishedAfterClose has
        // closed it already, so close() has to bear being called twice.
        if (cubit)
            cubit->close();
    }

    // The order the backend answers, and the controller over the given dialog lines of it.
    void open(const QList<CdLineShape>& lines, QList<QString> dialogUids = {},
              QList<OrderDeliveryWithDetails> deliveries = {}, QList<OrderDeliveryWithDetails> pickups = {},
              ChangeDeliveryDeviceContext device = {})
    {
        // Kept in a member so that a test can send the same order back as the answer to its save.
        wire = cdWireOrder(lines);
        backend->set("GET", kCdOrderPath, 200, cdText(wire));
        // Listed on the backend under the uids given to the cubit, so a later read of the
        // deliveries agrees with what the dialog was opened with.
        api::Json listed = api::Json::array();
        for (const OrderDeliveryWithDetails& d : deliveries)
            listed.push_back(cdWireDelivery(d.delivery.deliveryUid.toStdString().c_str(), false));
        for (const OrderDeliveryWithDetails& p : pickups)
            listed.push_back(cdWireDelivery(p.delivery.deliveryUid.toStdString().c_str(), true));
        // With nothing to list, whatever answer is already set for the path stays.
        if (!listed.empty())
            backend->set("GET", kCdOrderPath + "/deliveries", 200, cdList(listed));
        const Order order = cdOrderOf(wire);
        QList<OrderItem> chosen;
        // An empty dialogUids stands for every line of the order.
        for (const OrderItem& line : order.items)
            if (dialogUids.isEmpty() || dialogUids.contains(line.orderItemUid))
                chosen.append(line);
        // The store is fixed because the paths above name it; the default warehouse is filled in
        // only when the test gives none.
        device.storeUid = QStringLiteral("store-1");
        if (device.defaultWarehouseUid.isEmpty())
            device.defaultWarehouseUid = QStringLiteral("wh-1");
        // The cubit begins its reads on creation, so answers and holds for them must be in place
        // before this line.
        cubit = OrderItemChangeDeliveryCubit::create(OrderItemChangeDeliveryCubit::Repositories::over(api), deliveries,
                                                     pickups, chosen, order, true, device);
    }
    void settle()
    {
        // Waits for the shared data first, then lets reads that follow from it finish. A failed
        // ASSERT leaves only this helper, so the checks after it in the test still run.
        ASSERT_TRUE(pumpUntil([this] { return cubit->state().sharedData.isComplete(); }));
        pumpEvents(20);
    }
    const OrderItemChangeDeliveryState& s() const { return cubit->state(); }
    OrderItem line(const QString& uid) const
    {
        // A uid that is not found gives an empty line, not an error.
        for (const OrderItem& l : s().orderItems)
            if (l.orderItemUid == uid)
                return l;
        return {};
    }

    OrderReceiptContext ctx;
    // backend must stay declared before api, whose initialiser uses it. cubit comes last and so is
    // destroyed first, while the API it reads through still exists.
    std::shared_ptr<ChangeDeliveryBackend> backend = std::make_shared<ChangeDeliveryBackend>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), backend);
    api::Json wire;
    std::shared_ptr<OrderItemChangeDeliveryCubit> cubit;
};

TEST_F(ChangeDeliveryCubitTest, OfTwoQuickWarehouseLoadsOnlyTheNewerAnswerIsShown)
{
    // Both reads go to one path and differ only in the role in the query, so each hold matches its
    // own.
    backend->hold("GET", kCdAccessPath, 1, "RESERVE");
    backend->hold("GET", kCdAccessPath, 1, "DELIVER");
    open({{"a", "WAREHOUSE", "p1"}, {"b", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")});
    // The RESERVE read is on its way as soon as open() returns, and is the one at index 0.
    ASSERT_EQ(backend->held.size(), 1);
    EXPECT_TRUE(s().warehouseStockDetails.isInProgress());
    // Handing out now asks for warehouses in another role, so a second read starts while the first
    // is still waiting.
    cubit->onDeliverOutOptionChanged(DeliverOutOption::deliverOutNow);
    ASSERT_EQ(backend->held.size(), 2);
    EXPECT_TRUE(backend->held[1].query.toString().contains("DELIVER"));

    backend->answer(1, 200, cdAccess({"wh-new"}));
    ASSERT_TRUE(pumpUntil([this] { return s().warehouseStockDetails.isComplete(); }));
    // The older answer comes last. If it were taken, the list would hold two warehouses instead of
    // wh-new alone.
    backend->answer(0, 200, cdAccess({"wh-old-1", "wh-old-2"}));
    pumpEvents(50);
    ASSERT_TRUE(s().warehouseStockDetails.data);
    ASSERT_EQ(s().warehouseStockDetails.data->size(), 1);
    EXPECT_EQ(s().warehouseStockDetails.data->first().warehouseUid, QStringLiteral("wh-new"));
}

TEST_F(ChangeDeliveryCubitTest, OneLineReadsItsStockInTheAccessibleWarehouses)
{
    // wh-2 belongs to the order's store and has 300; wh-9 belongs to another store and has 0. Each
    // group checked below must therefore get one row.
    backend->set(
        "POST", kCdStockPath, 200,
        cdStock("prod-a", api::Json::array({cdStockRow("store-1", "wh-2", 300), cdStockRow("store-2", "wh-9", 0)})));
    open({{"a", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")});
    settle();
    const QList<ChangeDeliveryBackend::Sent> stock = backend->sentTo("POST", "/products/stock");
    ASSERT_FALSE(stock.isEmpty());
    EXPECT_EQ(stock.first().body.value("productUids").toArray(), QJsonArray({"prod-a"}));
    // These are the two warehouses SetUp grants access to: the access answer decides which
    // warehouses the stock read asks about.
    EXPECT_EQ(stock.first().body.value("warehouseUids").toArray(), QJsonArray({"wh-1", "wh-2"}));
    ASSERT_TRUE(s().warehouseStockDetails.isComplete());
    EXPECT_EQ(s().warehouseStockDetailsOrderStore().size(), 1);
    EXPECT_EQ(s().warehouseStockDetailsOtherStores().size(), 1);
    // The 300 in wh-2 is enough to keep this false, though wh-9 is empty.
    EXPECT_FALSE(s().noWarehousesHaveStock());
}

TEST_F(ChangeDeliveryCubitTest, WithoutStockLinesNoWarehouseCentralOrForecastReadIsMade)
{
    // The device is set up as in the next test, where central stock and forecast are read, so only
    // the kind of the lines can be why the reads are left out here.
    ChangeDeliveryDeviceContext device;
    device.centralWarehouseUid = QStringLiteral("wh-central");
    device.hasBrannexDirect = true;
    open({{"a", "NONE", "", "wh-1", "NON_PHYSICAL"}, {"b", "NONE", "", "wh-1", "NON_PHYSICAL"}}, {}, {}, {}, device);
    settle();
    for (const ChangeDeliveryBackend::Sent& sent : backend->sentTo("GET", "/warehouses/access"))
        EXPECT_EQ(sent.query.queryItemValue("warehouseRole"), QStringLiteral("SHIP")) << "only the tiles' ship access";
    for (const ChangeDeliveryBackend::Sent& sent : backend->sentTo("POST", "/products/stock"))
        EXPECT_FALSE(sent.body.value("warehouseUids").toArray().contains("wh-central"));
    EXPECT_TRUE(backend->sentTo("POST", "/supply-forecast").isEmpty());
    // Idle, not complete with nothing in it: these reads were not even started.
    EXPECT_TRUE(s().warehouseStockDetails.isIdle());
    EXPECT_TRUE(s().centralWarehouseStock.isIdle());
    EXPECT_TRUE(s().supplyForecastItem.isIdle());
}

TEST_F(ChangeDeliveryCubitTest, CentralStockAndTheLatestConfirmedForecastAreRead)
{
    // Both products have a confirmed forecast and prod-b's date is a month later, so prod-b is the
    // one to be kept.
    backend->set(
        "POST", kCdForecastPath, 200,
        cdText({{"items",
                 api::Json::array(
                     {{{"productUid", "prod-b"}, {"confirmedQuantity", 100}, {"confirmedDate", "2026-03-01"}},
                      {{"productUid", "prod-a"}, {"confirmedQuantity", 100}, {"confirmedDate", "2026-02-01"}}})}}));
    // Every stock read gets this answer, whichever warehouses it asks for; the 700 expected below
    // comes from the row in wh-central.
    backend->set("POST", kCdStockPath, 200,
                 cdStock("prod-b", api::Json::array({cdStockRow("store-c", "wh-central", 700)})));
    ChangeDeliveryDeviceContext device;
    device.centralWarehouseUid = QStringLiteral("wh-central");
    device.hasBrannexDirect = true;
    open({{"a", "WAREHOUSE", "p1"}, {"b", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")}, device);
    settle();
    const QList<ChangeDeliveryBackend::Sent> forecast = backend->sentTo("POST", "/supply-forecast");
    // One request carries both products, not one for each line.
    ASSERT_EQ(forecast.size(), 1);
    EXPECT_EQ(forecast.first().body.value("products").toArray().size(), 2);
    ASSERT_TRUE(s().supplyForecastItem.isComplete());
    EXPECT_EQ(s().supplyForecastItem.data->productUid, QStringLiteral("prod-b"));
    ASSERT_TRUE(s().centralWarehouseStock.isComplete());
    EXPECT_EQ(s().centralWarehouseStock.data->quantityStock, 700);
}

TEST_F(ChangeDeliveryCubitTest, RemovingTheLastStockLineGoesBackToTheWarehouse)
{
    // Line a is the only one that needs stock; b is not a physical product.
    open({{"a", "WAREHOUSE", "p1"}, {"b", "NONE", "", "wh-1", "NON_PHYSICAL"}}, {}, {}, {cdPickup("p1")});
    settle();
    cubit->onDeliverOutOptionChanged(DeliverOutOption::pickedUpLater);
    cubit->onPurchaseSelected(OrderItemPurchaseSelection::request(), {});
    ASSERT_EQ(s().itemSource, ItemSource::purchase);
    // With a gone no line needs stock, so there is nothing left to purchase: the source falls back
    // to the warehouse and the chosen purchase is dropped with it.
    cubit->onOrderItemRemoved(QStringLiteral("a"));
    EXPECT_EQ(s().orderItems.size(), 1);
    EXPECT_EQ(s().itemSource, ItemSource::warehouse);
    EXPECT_FALSE(s().purchaseSelection);
    cubit->onOrderItemRemoved(QStringLiteral("b"));
    EXPECT_EQ(s().orderItems.size(), 1) << "the last line stays";
}

TEST_F(ChangeDeliveryCubitTest, SubmittingWithoutChangesClosesWithNoResultAndWritesNothing)
{
    open({{"a", "WAREHOUSE", "p1"}, {"b", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")});
    settle();
    ASSERT_TRUE(s().canSubmit());
    // Nothing has changed since open(), so the submit ends without work. Complete with an empty
    // result is how the caller tells this from a save.
    runTask(cubit->onSubmitted(std::nullopt));
    EXPECT_TRUE(s().submission.isComplete());
    EXPECT_FALSE(s().submission.result);
    // Path parts match anywhere in the path, so these two checks cover each line and each delivery
    // of the order.
    EXPECT_TRUE(backend->sentTo("PUT", "/items/").isEmpty());
    EXPECT_TRUE(backend->sentTo("POST", "/deliveries").isEmpty());
}

TEST_F(ChangeDeliveryCubitTest, MovingToAnotherWarehouseSavesTheLineWithIt)
{
    open({{"a", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")});
    backend->set(
        "POST", kCdStockPath, 200,
        cdStock("prod-a", api::Json::array({cdStockRow("store-1", "wh-1", 100), cdStockRow("store-1", "wh-2", 0)})));
    settle();
    // The answer is the order as it was, still with wh-1; what the test looks at is the request
    // sent.
    backend->set("PUT", kCdOrderPath + "/items/a", 200, cdText(wire));
    // Only the warehouse changes. The line stays reserved, so its type goes out as WAREHOUSE once
    // more.
    cubit->onWarehouseChanged(QStringLiteral("wh-2"));
    runTask(cubit->onSubmitted(std::nullopt));
    ASSERT_TRUE(s().submission.isComplete());
    ASSERT_TRUE(s().submission.result);
    EXPECT_TRUE(s().submission.result->order);
    const QList<ChangeDeliveryBackend::Sent> puts = backend->sentTo("PUT", "/items/a");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts.first().body.value("warehouseUid").toString(), QStringLiteral("wh-2"));
    EXPECT_EQ(puts.first().body.value("reservationType").toString(), QStringLiteral("WAREHOUSE"));
}

TEST_F(ChangeDeliveryCubitTest, EachWayOfALineIsSavedWithItsOwnFieldsAndUpdateRecord)
{
    // A purchase order line without a seller store. otherStore is the same line with a store
    // added, and its save goes to an inter-store reservation instead of to the order line.
    OrderItemPurchaseSelection poLine;
    poLine.kind = OrderItemPurchaseSelectionKind::purchaseOrder;
    poLine.purchaseOrderUid = QStringLiteral("po-1");
    poLine.purchaseOrderItemUid = QStringLiteral("poi-1");
    OrderItemPurchaseSelection otherStore = poLine;
    otherStore.storeUid = QStringLiteral("store-2");
    otherStore.storeName = QStringLiteral("Bryggen");
    // record holds the expected pair of changedToRequestPurchaseOrder and changedToPurchaseOrder;
    // no value means that no update record is expected. With handOutNow set, selection is not
    // used.
    struct Case {
        const char* name;
        const char* reservation;
        std::optional<OrderItemPurchaseSelection> selection;
        bool handOutNow;
        const char* method;
        const char* pathEnd;
        QJsonObject body;
        std::optional<std::pair<bool, bool>> record;
    };
    // Bodies are compared whole, so a field too many fails as well as one missing. Handing out now
    // sends quantity, warehouse and an empty delivery along; the purchase cases send only the
    // fields of their own way.
    const QList<Case> cases{
        {"handed out now", "WAREHOUSE", std::nullopt, true, "PUT", "/items/a",
         QJsonObject{{"quantityOrdered", 100},
                     {"serialnumber", ""},
                     {"warehouseUid", "wh-1"},
                     {"deliveryUid", ""},
                     {"reservationType", "NONE"},
                     {"purchaseOrderItemUid", ""}},
         std::nullopt},
        {"a purchase request", "WAREHOUSE", OrderItemPurchaseSelection::request(), false, "PUT", "/items/a",
         QJsonObject{{"serialnumber", ""}, {"reservationType", "REQUEST_PURCHASEORDER"}}, std::pair{true, false}},
        {"a purchase order line", "WAREHOUSE", poLine, false, "PUT", "/items/a",
         QJsonObject{{"serialnumber", ""}, {"reservationType", "PURCHASEORDER"}, {"purchaseOrderItemUid", "poi-1"}},
         std::pair{false, true}},
        {"another store's purchase order line", "REQUEST_PURCHASEORDER", otherStore, false, "POST",
         "/items/a/inter-store-reservations",
         QJsonObject{{"sellerStoreUid", "store-2"},
                     {"sellerPurchaseOrderUid", "po-1"},
                     {"sellerPurchaseOrderItemUid", "poi-1"},
                     {"quantity", 100}},
         std::pair{false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop: the last cubit is closed before open()
        // replaces it, and the log is emptied so that the writes counted belong to this case
        // alone.
        if (cubit)
            cubit->close();
        backend->sent.clear();
        // Both write paths are answered in every case; the log then shows which one was used.
        backend->set("PUT", kCdOrderPath + "/items/a", 200, cdText(cdWireOrder({{"a"}})));
        backend->set("POST", kCdOrderPath + "/items/a/inter-store-reservations", 200, cdText(cdWireOrder({{"a"}})));
        // Picked up later without an agreed pickup: no tile is touched, only the line is saved.
        open({{"a", c.reservation}});
        settle();
        if (c.handOutNow)
            cubit->onDeliverOutOptionChanged(DeliverOutOption::deliverOutNow);
        else
            cubit->onPurchaseSelected(c.selection, {});
        runTask(cubit->onSubmitted(std::nullopt));
        ASSERT_TRUE(s().submission.isComplete());
        ASSERT_TRUE(s().submission.result);
        const QList<ChangeDeliveryBackend::Sent> writes = backend->sentTo(c.method, c.pathEnd);
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes.first().body, c.body);
        const QList<OrderLineUpdateResultData>& updates = s().submission.result->itemUpdates;
        // Handing out gives a result but no update record, while each purchase gives exactly one.
        ASSERT_EQ(updates.size(), c.record ? 1 : 0);
        if (c.record) {
            EXPECT_EQ(updates.first().orderItem.orderItemUid, QStringLiteral("a"));
            EXPECT_EQ(updates.first().changedToRequestPurchaseOrder, c.record->first);
            EXPECT_EQ(updates.first().changedToPurchaseOrder, c.record->second);
        }
    }
}

TEST_F(ChangeDeliveryCubitTest, AfterAFailedSaveTheCreatedDeliveryStaysChosen)
{
    // One provider with one method, so the new delivery has something to be sent with. The uids
    // are those the created delivery carries further down.
    backend->set(
        "GET", kCdProvidersPath, 200,
        cdList(api::Json::array({{{"deliveryProviderUid", "prov-1"}, {"name", "Posten"}, {"externalId", ""}}})));
    backend->set("GET", kCdProvidersPath + "/prov-1/methods", 200,
                 cdList(api::Json::array({{{"deliveryProviderMethodUid", "meth-1"},
                                           {"name", "Hjem"},
                                           {"externalId", ""},
                                           {"freightProductUid", ""},
                                           {"externalSystemMappings", api::Json::array()},
                                           {"dynamicOptions", false},
                                           {"allowMultipleWarehouses", false},
                                           {"warehouses", api::Json::array()}}})));
    open({{"a", "NONE"}, {"b", "NONE"}});
    settle();
    cubit->onDeliverOutOptionChanged(DeliverOutOption::deliverToAddress);
    ASSERT_TRUE(s().createNewDelivery) << "no delivery to choose: a new one";
    // The new delivery has no uid yet, so its tile is found under an empty key.
    ASSERT_TRUE(cubit->tileCubit(QString()));
    ASSERT_TRUE(s().canSubmit());

    api::Json created = cdWireDelivery("d-new", false);
    backend->set("POST", kCdOrderPath + "/deliveries", 200, cdText(created));
    // Only the first save of line a fails. The delivery is created before it, so the run stops
    // halfway with the delivery already on the backend.
    backend->once("PUT", kCdOrderPath + "/items/a", 500, R"({"code": "ErrInternal", "message": "Lagerfeil"})");
    runTask(cubit->onSubmitted(std::nullopt));
    ASSERT_TRUE(s().submission.isError());
    const QList<ChangeDeliveryTaskResult>& results = *s().submission.error;
    // At least the creation and the saves of a and b. The tasks run in order and a failure stops
    // those behind it: done, failed, then not run for the rest.
    ASSERT_GE(results.size(), 3);
    EXPECT_EQ(results[0].task.label(), QStringLiteral("Create new delivery"));
    EXPECT_EQ(results[0].status, ChangeDeliveryTaskStatus::done);
    EXPECT_EQ(results[1].status, ChangeDeliveryTaskStatus::failed);
    EXPECT_TRUE(results[1].error && !results[1].error->isEmpty());
    for (qsizetype i = 2; i < results.size(); ++i)
        EXPECT_EQ(results[i].status, ChangeDeliveryTaskStatus::notRun);
    EXPECT_TRUE(s().hasSavedPartially);

    // The reload has to find the created delivery on the backend, so it is listed from here on.
    backend->set("GET", kCdOrderPath + "/deliveries", 200, cdList(api::Json::array({created})));
    runTask(cubit->onReloadAfterFailedSave());
    EXPECT_TRUE(s().submission.isIdle());
    // The choice moves from a new delivery to d-new. Were createNewDelivery still set, a retry
    // could create a second one.
    EXPECT_FALSE(s().createNewDelivery);
    EXPECT_EQ(s().deliveryUid, QStringLiteral("d-new"));
    EXPECT_EQ(s().selectedTileKey(), QStringLiteral("d-new"));
    ASSERT_TRUE(cubit->tileCubit(QStringLiteral("d-new")));
    // The delivery was saved, so closing without a retry still has to report a change, though no
    // saved order came back.
    EXPECT_EQ(s().resultOnClose().has_value(), true) << "closing now returns a result without an order";
    EXPECT_FALSE(s().resultOnClose()->order);
}

TEST_F(ChangeDeliveryCubitTest, ANewPurchaseOrderLineIsKeptSoARetryOnlyReserves)
{
    open({{"a", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")});
    settle();
    // The choice alone creates nothing; it stays pending until onSubmitted() is given a purchase
    // order.
    cubit->onPurchaseSelected(OrderItemPurchaseSelection::createPurchaseOrder(), {});
    ASSERT_EQ(s().pendingPurchaseOrderKind(), OrderItemPurchaseSelectionKind::createPurchaseOrder);
    // The order passed in starts empty; withLine is the same order after the new line was added,
    // as the first write answers it.
    api::Json po = loadWireFixture("purchasing", "purchase_order.json");
    po["purchaseOrderUid"] = "po-7";
    po["storeUid"] = "store-1";
    po["items"] = api::Json::array();
    const PurchaseOrder obtained = PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(po));
    api::Json withLine = po;
    api::Json poLine = loadWireFixture("purchasing", "purchase_order.json")["items"][0];
    poLine["purchaseOrderItemUid"] = "poi-new";
    withLine["items"].push_back(poLine);
    const QString itemsPath =
        OrderReceiptContext::tenantPath("/stores/store-1/purchase-orders/po-7/purchase-order-items");
    const QString reservePath = OrderReceiptContext::tenantPath("/orders/reservations");
    backend->set("POST", itemsPath, 200, cdText(withLine));
    // Saving takes two writes: add the line to the purchase order, then reserve it. An answer from
    // once() is used before the one from set(), so the first reservation fails and the next
    // succeeds.
    backend->once("POST", reservePath, 500, R"({"code": "ErrInternal", "message": "Reservasjon feilet"})");
    backend->set("POST", reservePath, 200, "{}");

    runTask(cubit->onSubmitted(obtained));
    ASSERT_TRUE(s().submission.isError());
    // Remembers which purchase order line was made for a but not reserved; the retry takes poi-new
    // from here.
    EXPECT_EQ(s().unreservedPurchaseOrderItems.value("a"), QStringLiteral("poi-new"));
    ASSERT_TRUE(s().obtainedPurchaseOrder);
    EXPECT_EQ(s().obtainedPurchaseOrder->items.size(), 1);

    runTask(cubit->onReloadAfterFailedSave());
    // No purchase order is passed this time, so the one kept from the first attempt must serve.
    runTask(cubit->onSubmitted(std::nullopt));
    EXPECT_TRUE(s().submission.isComplete());
    EXPECT_EQ(backend->sentTo("POST", "/purchase-order-items").size(), 1) << "no second purchase order line";
    const QList<ChangeDeliveryBackend::Sent> reservations = backend->sentTo("POST", "/orders/reservations");
    // The failed reservation and the retry.
    ASSERT_EQ(reservations.size(), 2);
    EXPECT_EQ(reservations.last().body.value("uid").toString(), QStringLiteral("poi-new"));
    EXPECT_TRUE(s().itemsOnObtainedPurchaseOrder.contains("a"));
    EXPECT_TRUE(s().unreservedPurchaseOrderItems.isEmpty());
    ASSERT_TRUE(s().submission.result);
    // The outcome is reported as a purchase order, not as updates of the order's lines.
    EXPECT_TRUE(s().submission.result->itemUpdates.isEmpty());
    EXPECT_TRUE(s().submission.result->purchaseOrder);
}

TEST_F(ChangeDeliveryCubitTest, NothingIsPublishedAfterClose)
{
    // Keeps a read open across close(), so that its answer reaches a cubit that is already closed.
    backend->hold("GET", kCdAccessPath, 1, "RESERVE");
    open({{"a", "WAREHOUSE", "p1"}, {"b", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")});
    ASSERT_EQ(backend->held.size(), 1);
    int published = 0;
    // Connected after open(), so the changes made while starting do not count.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    cubit->close();
    backend->answer(0, 200, cdAccess({"wh-1"}));
    pumpEvents(50);
    EXPECT_EQ(published, 0);
    // The state is checked as well as the signal, since a change made without a signal would pass
    // the check above.
    EXPECT_FALSE(s().warehouseStockDetails.isComplete());
}

// ---- Serial numbers

class ChangeDeliverySerialTest : public ChangeDeliveryCubitTest {
protected:
    // Line a needs a serial number and has none; b has SN-SAVED stored with wh-1. This lets the
    // tests tell a typed serial from a saved one.
    void openSerials()
    {
        open({{"a", "WAREHOUSE", "p1", "wh-1", "STOCK", "", true},
              {"b", "WAREHOUSE", "p1", "wh-1", "STOCK", "SN-SAVED", true}},
             {}, {}, {cdPickup("p1")});
        settle();
    }
    // Each warehouse, product and serial has its own path, so a test can answer each combination
    // differently.
    QString checkPath(const QString& warehouse, const QString& product, const QString& serial) const
    {
        return OrderReceiptContext::tenantPath("/stores/store-1/warehouses/" + warehouse + "/stock/" + product
                                               + "/serialnumbers/" + serial);
    }
    // Counts the checks of every line since the test began.
    qsizetype serialCalls() const { return backend->sentTo("GET", "/serialnumbers/").size(); }
};

TEST_F(ChangeDeliverySerialTest, DuplicatesAreFoundWithoutACallAndARemovalChecksTheOtherAgain)
{
    open({{"a", "WAREHOUSE", "p1", "wh-1", "STOCK", "", true},
          {"b", "WAREHOUSE", "p1", "wh-1", "STOCK", "", true},
          {"c", "WAREHOUSE", "p1", "wh-1", "STOCK", "", false}},
         {}, {}, {cdPickup("p1")});
    settle();
    // ab1 and AB1 with spaces around it count as one serial: case and outer spaces are left out of
    // the comparison. The lines sell different products, prod-a and prod-b, and still clash.
    cubit->onSerialnumberChanged("a", "ab1");
    cubit->onSerialnumberChanged("b", "  AB1 ");
    runTask(cubit->onSerialnumberValidated("a"));
    runTask(cubit->onSerialnumberValidated("b"));
    EXPECT_EQ(s().serialnumberErrors.value("a"), QStringLiteral("The serial number is already in use"));
    EXPECT_EQ(s().serialnumberErrors.value("b"), QStringLiteral("The serial number is already in use"));
    EXPECT_EQ(serialCalls(), 0);
    EXPECT_FALSE(s().canSubmit());

    // Set before the removal, because that starts the check of b by itself. The path shows that
    // the serial is sent trimmed, as AB1.
    backend->set("GET", checkPath("wh-1", "prod-b", "AB1"), 200, "");
    cubit->onOrderItemRemoved("a");
    ASSERT_TRUE(pumpUntil([this] { return serialCalls() == 1; }));
    pumpEvents(20);
    EXPECT_TRUE(s().serialnumberErrors.isEmpty());
    EXPECT_TRUE(s().serialnumberChecksInProgress.isEmpty());
}

TEST_F(ChangeDeliverySerialTest, AStoredResultIsReusedAndTheSavedSerialNeedsNoCheck)
{
    openSerials();
    // Not found is an answer about the serial, not a failed read, so it becomes an error under the
    // field and is stored for later checks.
    backend->set("GET", checkPath("wh-1", "prod-a", "SN-9"), 404,
                 R"({"code": "ErrWarehouseProductSerialNotFound", "message": "not found"})");
    cubit->onSerialnumberChanged("a", "SN-9");
    runTask(cubit->onSerialnumberValidated("a"));
    EXPECT_EQ(serialCalls(), 1);
    EXPECT_EQ(s().serialnumberErrors.value("a"), QStringLiteral("The serial number does not exist in this warehouse"));

    // An edit removes the line's error at once, without waiting for a new check.
    cubit->onSerialnumberChanged("a", "SN-");
    EXPECT_FALSE(s().serialnumberErrors.contains("a")) << "typing removes the error";
    cubit->onSerialnumberChanged("a", "SN-9");
    runTask(cubit->onSerialnumberValidated("a"));
    EXPECT_EQ(serialCalls(), 1) << "same serial and warehouse: the stored answer";
    EXPECT_EQ(s().serialnumberErrors.value("a"), QStringLiteral("The serial number does not exist in this warehouse"));

    runTask(cubit->onSerialnumberValidated("b"));
    EXPECT_EQ(serialCalls(), 1) << "the saved serial in the saved warehouse is valid";
    EXPECT_FALSE(s().serialnumberErrors.contains("b"));
}

TEST_F(ChangeDeliverySerialTest, AWarehouseChangeChecksAgainAndNoWarehouseIsAnError)
{
    openSerials();
    // The same serial is in wh-1 but not in wh-2, so a result stored for one warehouse must not be
    // used for the other.
    backend->set("GET", checkPath("wh-1", "prod-a", "SN-1"), 200, "");
    backend->set("GET", checkPath("wh-2", "prod-a", "SN-1"), 404,
                 R"({"code": "ErrWarehouseProductSerialNotFound", "message": "not found"})");
    cubit->onSerialnumberChanged("a", "SN-1");
    runTask(cubit->onSerialnumberValidated("a"));
    EXPECT_TRUE(s().serialnumberErrors.isEmpty());

    // No call to onSerialnumberValidated() follows: changing the warehouse starts the check.
    cubit->onWarehouseChanged("wh-2");
    ASSERT_TRUE(pumpUntil([this] { return s().serialnumberErrors.contains("a"); }));
    EXPECT_EQ(backend->sentTo("GET", "/warehouses/wh-2/stock/prod-a/serialnumbers/SN-1").size(), 1);

    // An empty uid stands for no warehouse chosen. The check then ends with its own message, as
    // there is no warehouse to ask about.
    cubit->onWarehouseChanged(QString());
    pumpEvents(20);
    runTask(cubit->onSerialnumberValidated("a"));
    EXPECT_EQ(s().serialnumberErrors.value("a"), QStringLiteral("Select a warehouse before entering a serial number"));
}

TEST_F(ChangeDeliverySerialTest, AStaleAnswerIsDropped)
{
    openSerials();
    const QString path1 = checkPath("wh-1", "prod-a", "SN-1");
    const QString path2 = checkPath("wh-1", "prod-a", "SN-2");
    // Two different paths, each held once, so both checks can be open at the same time.
    backend->hold("GET", path1);
    backend->hold("GET", path2);
    cubit->onSerialnumberChanged("a", "SN-1");
    // spawn() lets the check run on its own; runTask() would wait here for an answer that the test
    // gives only later.
    spawn(cubit->onSerialnumberValidated("a"));
    cubit->onSerialnumberChanged("a", "SN-2");
    spawn(cubit->onSerialnumberValidated("a"));
    ASSERT_TRUE(pumpUntil([this] { return backend->held.size() == 2; }));
    // SN-2, the serial now in the field, is answered first and ends the line's check although the
    // older call is still open.
    backend->answer(1, 200, "");
    ASSERT_TRUE(pumpUntil([this] { return s().serialnumberChecksInProgress.isEmpty(); }));
    // This answer would put an error on the line. It belongs to a serial no longer typed, so it
    // has to be dropped.
    backend->answer(0, 404, R"({"code": "ErrWarehouseProductSerialNotFound", "message": "not found"})");
    pumpEvents(50);
    EXPECT_TRUE(s().serialnumberErrors.isEmpty());
    EXPECT_TRUE(s().serialnumberChecksInProgress.isEmpty());
}

TEST_F(ChangeDeliverySerialTest, ValidationChecksTypedSerialsBeforeTheSave)
{
    openSerials();
    // The status is 422 here and 404 in the tests above, with the same code; the serial must be
    // refused here too.
    backend->set("GET", checkPath("wh-1", "prod-a", "SN-1"), 422,
                 R"({"code": "ErrWarehouseProductSerialNotFound", "message": "not found"})");
    cubit->onSerialnumberChanged("a", " SN-1 ");
    // A serial not yet checked does not block submitting. The check is made in onValidated(),
    // whose false tells the caller not to go on to the save.
    ASSERT_TRUE(s().canSubmit());
    EXPECT_FALSE(runTask(cubit->onValidated()));
    // Only a is asked about: b still has its saved serial in its saved warehouse.
    EXPECT_EQ(serialCalls(), 1);
    EXPECT_FALSE(s().canSubmit());
    // A purchased line has no serial field and is never checked.
    cubit->onPurchaseSelected(OrderItemPurchaseSelection::request(), {});
    EXPECT_FALSE(s().showSerialnumberField(line("a")));
    EXPECT_TRUE(s().canSubmit()) << "an error under a field that is gone does not block";
}

// Adding the lines to an existing purchase order: the purchase order search opens over the
// dialog, only an order open for reservation is taken, and the chosen order is what is submitted.
TEST_F(ChangeDeliveryCubitTest, AddingToAnExistingPurchaseOrderSubmitsTheOrderChosenInTheSearch)
{
    KeyRouter::instance().install();
    QWidget window;
    window.resize(1280, 720);
    showActive(&window);
    const QString searchPath = OrderReceiptContext::tenantPath("/purchase-orders/search");
    // reserveAfter decides whether an order can be taken: it is long past for po-7 and far in the
    // future for po-8.
    const auto order = [](const char* uid, const char* number, const char* reserveAfter) {
        api::Json po = loadWireFixture("purchasing", "purchase_order.json");
        po["purchaseOrderUid"] = uid;
        po["purchaseNumber"] = number;
        po["storeUid"] = "store-1";
        po["reserveAfter"] = reserveAfter;
        po["items"] = api::Json::array();
        return po;
    };
    const api::Json page = {{"items",
                             api::Json::array({order("po-7", "40007", "0001-01-01T00:00:00.000Z"),
                                               order("po-8", "40008", "2999-01-01T00:00:00.000Z")})},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 2}}}};
    backend->set("POST", searchPath, 200, QByteArray::fromStdString(page.dump()));
    const QString itemsPath =
        OrderReceiptContext::tenantPath("/stores/store-1/purchase-orders/po-7/purchase-order-items");
    // Adding the line fails, so the run ends at that write. The request is in the log all the
    // same, and the log is what is counted.
    backend->set("POST", itemsPath, 500, R"({"code": "ErrInternal", "message": "Innkjøp feilet"})");

    // The log is kept across the passes. The closed pass comes first and must leave no write, so
    // the single one counted in the second pass is its own.
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "closed");
        open({{"a", "WAREHOUSE", "p1"}}, {}, {}, {cdPickup("p1")});
        settle();
        cubit->onPurchaseSelected(OrderItemPurchaseSelection::addToExistingPurchaseOrder(), {});
        ASSERT_EQ(s().pendingPurchaseOrderKind(), OrderItemPurchaseSelectionKind::addToExistingPurchaseOrder);
        // The widget and the cubit go in as parameters, not captures: the lambda is gone after
        // this statement while the coroutine goes on, and parameters are copied into the
        // coroutine's own frame.
        auto running =
            test::start([](QWidget* w, std::shared_ptr<OrderItemChangeDeliveryCubit> c) -> QCoro::Task<void> {
                auto submitting = onSubmitChangeDelivery(QPointer<QWidget>(w), c);
                co_await std::move(submitting);
            }(&window, cubit));
        // Stays null until the dialog appears. The wait goes on to a row of the result, since the
        // dialog may open before its search has been answered.
        GlobalDialog* dialog = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            dialog = window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSearchDialog"));
            return dialog && dialog->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40008"));
        }));
        // The backend gives the same page whatever is asked, so the limit to one status has to be
        // checked in the request.
        const auto searched = backend->sentTo("POST", "/purchase-orders/search");
        ASSERT_FALSE(searched.isEmpty());
        EXPECT_EQ(searched.last().body.value("orderStatuses").toArray().size(), 1);
        EXPECT_EQ(searched.last().body.value("orderStatuses").toArray().at(0).toString(), "NEW");
        if (choose) {
            QWidget* reserved =
                dialog->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40008"))->rowButton();
            // This click must leave the dialog open and the submit waiting, so that the same
            // dialog can then take po-7.
            QTest::mouseClick(reserved, Qt::LeftButton, {}, reserved->rect().center());
            EXPECT_FALSE(running.done()) << "an order reserved for later cannot be chosen";
            QWidget* open = dialog->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40007"))->rowButton();
            QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        } else {
            tap(Qt::Key_Escape);
        }
        // The submit ends either way: after a choice with the failed write, after Escape with
        // nothing sent.
        ASSERT_TRUE(pumpUntil([&] { return running.done(); }));
        EXPECT_EQ(backend->sentTo("POST", "/purchase-orders/po-7/purchase-order-items").size(), choose ? 1 : 0)
            << "the chosen order takes the line; closing the search submits nothing";
        EXPECT_EQ(backend->sentTo("POST", "/purchase-orders/po-8/").size(), 0);
        // Dropped here so that the next pass starts afresh and TearDown finds nothing to close.
        cubit->close();
        cubit.reset();
    }
    // window is a local and goes at the end of the test, so dialogs still on it are closed while
    // it exists.
    DialogHost::of(&window)->closeAll();
}

} // namespace
