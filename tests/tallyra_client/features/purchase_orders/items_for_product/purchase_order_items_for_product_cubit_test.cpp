// The items-for-product controller against a recording backend (its search, the other stores'
// lines, the coverage mode and the derived lists), and the adding of purchase order lines with
// reservations.

#include <gtest/gtest.h>

#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order_item.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/repository/order_repository.h"
#include "features/purchase_orders/add_purchase_order_items_with_reservations.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"

using namespace tallyra;
using nlohmann::json;

namespace {

// Tests compare these paths with the path part of a recorded address, so they carry no query. The
// tenant in them has to match the device info set up by setInterStoreTrade, or no scripted answer
// would fit the request.
const QString kItemsSearchPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/search");
const QString kItemsInterStorePath = QStringLiteral("/tenants/tenant-demo/inter-store-purchases");
const QString kItemsReservationsPath = QStringLiteral("/tenants/tenant-demo/orders/reservations");
// Bound to store-own and po-a, the store that itemsOrderJson writes and the order uid that orderOf
// passes. Changing either there means changing this path as well.
const QString kItemsAddPath =
    QStringLiteral("/tenants/tenant-demo/stores/store-own/purchase-orders/po-a/purchase-order-items");

struct ItemsLine {
    const char* uid;
    const char* product;
    qint64 ordered;
    // Left at 0, the whole ordered quantity is still free. A line of 100 ordered and 100 received
    // has nothing left, which is how the tests make an unavailable line.
    qint64 received = 0;
};

// A purchase order as the backend sends it: uid, number, lines and the reserve-after day.
api::Json itemsOrderJson(const char* uid, const char* number, const QList<ItemsLine>& lines,
                         const char* reserveAfter = "0001-01-01T00:00:00.000Z")
{
    // The fixture supplies the fields the tests do not care about, and the assignments below
    // replace those they check or depend on.
    api::Json o = test::loadWireFixture("purchasing", "purchase_order.json");
    o["purchaseOrderUid"] = uid;
    o["purchaseNumber"] = number;
    o["storeUid"] = "store-own";
    o["status"] = "SENT_TO_SUPPLIER";
    // The default is a day in year 1, so the order can be reserved from at once. A test that needs
    // an order reservable only later passes a coming day, such as 2027-01-01.
    o["reserveAfter"] = reserveAfter;
    // The fixture's first line is the template for the lines built below. It has to be copied out
    // before the items array is emptied, and its links and reservations are cleared so that
    // nothing but the received quantity lowers what is free.
    api::Json line = o["items"][0];
    line["purchaseOrderItemLinks"] = api::Json::array();
    line["reservations"] = api::Json::array();
    o["items"] = api::Json::array();
    for (const ItemsLine& l : lines) {
        // The same template is overwritten in each round, and push_back stores a copy, so lines
        // already added keep their values. Each field that differs between lines must be set here,
        // or it would carry over from the line before.
        line["purchaseOrderItemUid"] = l.uid;
        line["productUid"] = l.product;
        line["productName"] = std::string("Name of ") + l.product;
        line["quantityOrdered"] = l.ordered;
        line["quantityReceived"] = l.received;
        o["items"].push_back(line);
    }
    return o;
}

QByteArray itemsPage(const QList<api::Json>& orders)
{
    // The total equals the number of orders given, so the page presents itself as the complete
    // result. The test of the thousand-order limit overwrites that total afterwards.
    api::Json page = {{"items", api::Json::array()},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 1000}, {"totalCount", orders.size()}}}};
    for (const auto& o : orders)
        page["items"].push_back(o);
    return QByteArray::fromStdString(page.dump());
}

// Other stores' lines: store name, store uid, line uid, free quantity.
QByteArray itemsInterStore(const QList<std::tuple<const char*, const char*, const char*, qint64>>& lines)
{
    // The free quantity is written independently of the other quantities: line t2 is sent with 500
    // ordered, none received, none reserved and 0 available, and the test expects it to count as
    // unavailable. What the backend reports as available therefore decides, not a subtraction on
    // the client.
    api::Json all = {{"items", api::Json::array()}};
    for (const auto& [name, store, uid, free] : lines)
        all["items"].push_back({{"sellerStoreUid", store},
                                {"sellerStoreName", name},
                                {"sellerPurchaseOrderUid", std::string("po-") + uid},
                                {"sellerPurchaseOrderNumber", "5001"},
                                {"sellerPurchaseOrderItemUid", uid},
                                {"status", "SENT_TO_SUPPLIER"},
                                {"productUid", "prod-bike"},
                                {"productName", "Bike"},
                                {"sku", "B"},
                                {"quantityOrdered", 500},
                                {"quantityReceived", 0},
                                {"quantityReserved", 0},
                                {"quantityAvailable", free},
                                {"unitPrice", 1000},
                                {"note", ""}});
    return QByteArray::fromStdString(all.dump());
}

// Fixture for both the controller tests and, through inheritance, the tests of adding lines. A
// test scripts the backend's answers first, then calls make, waits for the load to end, and
// compares the state and the recorded requests.
class ItemsForProductCubitTest : public ::testing::Test {
protected:
    void SetUp() override { setInterStoreTrade(true); }
    void TearDown() override
    {
        // The derived fixture's tests never create a cubit, so the pointer can be null here. Tests
        // that make several in a loop close each one themselves, so the last of those is closed a
        // second time.
        if (cubit)
            cubit->close();
    }

    // Stores a whole new device info with the inter-store extension switched on or off. SetUp
    // turns it on; a test that wants it off calls this again before make. The organization uid set
    // here turns up in the body of the search request.
    void setInterStoreTrade(bool on)
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-own");
        info.storeInfo.organizationUid = QStringLiteral("org-own");
        TenantExtension e;
        e.active = on;
        e.extensionCode = ExtensionCodeENUM::interStoreTrade;
        info.tenantInfo.extensions = {e};
        test::runTask(device.device().setDeviceInfo(info));
    }

    QList<test::RecordingClient::Sent> sentTo(const QString& path) const
    {
        // Returns copies in the order of sending. The query is ignored in the comparison but kept
        // in each entry, so a test can still read the page size from it.
        QList<test::RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == path)
                out.append(s);
        return out;
    }

    // Creating the cubit is enough to start its first load, as the tests call nothing else before
    // waiting. The answers must therefore be scripted before this call.
    void make(PurchaseOrderItemsForProductInputs inputs)
    {
        if (inputs.storeUid.isEmpty())
            inputs.storeUid = QStringLiteral("store-own");
        cubit = PurchaseOrderItemsForProductCubit::create(std::move(inputs), purchases);
    }
    static PurchaseOrderItemsForProductInputs single(std::optional<qint64> quantity = std::nullopt)
    {
        PurchaseOrderItemsForProductInputs in;
        in.products = {{QStringLiteral("Bike"), QStringLiteral("prod-bike"), quantity}};
        return in;
    }
    QStringList uidsOf(const QList<PurchaseOrderItemWithOrderInfo>& lines) const
    {
        // Keeps the order of the lines, so comparing the result with a list checks the sorting as
        // well as the selection.
        QStringList out;
        for (const auto& l : lines)
            out << l.purchaseOrderItemUid;
        return out;
    }
    // A failed search ends the wait too and also gives true, so a test must still check which of
    // the two outcomes it got. With several products the result arrives in thisStoreOrders
    // instead, and this wait does not fit.
    bool waitItems()
    {
        return test::pumpUntil(
            [&] { return cubit->state().thisStoreItems.isComplete() || cubit->state().thisStoreItems.isError(); });
    }

    // Members are destroyed in reverse order, so the cubit goes first and the clock and device
    // context outlive everything that may use them. Keep these two at the top.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    // Both repositories sit on the same client, so purchase and order requests land in one list of
    // sent requests and can be counted together.
    PurchaseRepository purchases{test::coreApiOver(client)};
    OrderRepository orders{test::coreApiOver(client)};
    std::shared_ptr<PurchaseOrderItemsForProductCubit> cubit;
};

// The helmet line a2 is in a matching order but belongs to another product, so it is dropped. Line
// b2 is fully received and still listed, because availability plays no part in thisStoreItems.
TEST_F(ItemsForProductCubitTest, OneSearchOfOpenOrdersNewestFirstAndOnlyThatProductsLines)
{
    client->script("POST", kItemsSearchPath, 200,
                   itemsPage({itemsOrderJson("po-a", "1", {{"a1", "prod-bike", 300}, {"a2", "prod-helmet", 100}}),
                              itemsOrderJson("po-b", "2", {{"b1", "prod-bike", 200}, {"b2", "prod-bike", 100, 100}})}));
    PurchaseOrderItemsForProductInputs in = single();
    in.preselectedPurchaseOrderItemUid = QStringLiteral("b1");
    make(in);
    ASSERT_TRUE(waitItems());
    const auto sent = sentTo(kItemsSearchPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(QUrlQuery(sent[0].url).queryItemValue("pageSize"), "1000");
    EXPECT_EQ(QUrlQuery(sent[0].url).queryItemValue("sortBy"), "createdAt");
    // Comparing parsed JSON makes the order of the members irrelevant, while the order inside the
    // arrays still counts. The status list is what limits the search to open orders.
    EXPECT_EQ(json::parse(sent[0].bodyText()->toStdString()), json::parse(R"({
        "productUids":["prod-bike"],"query":"","storeUids":["store-own"],"organizationUids":["org-own"],
        "orderStatuses":["SENT_TO_SUPPLIER","IN_TRANSIT","PARTIALLY_RECEIVED"]})"));
    EXPECT_EQ(uidsOf(*cubit->state().thisStoreItems.data), (QStringList{"a1", "b1", "b2"}));
    EXPECT_EQ(cubit->state().selectedDetails.purchaseOrderItemUid, "b1");
    EXPECT_TRUE(cubit->state().isAnyPurchaseOrderItemSelected());
    EXPECT_EQ(cubit->state().selectedSource, PurchaseOrderSelectionSource::myStore);
}

TEST_F(ItemsForProductCubitTest, OnlyAvailableFiltersByTheRequestedQuantityOrAboveZero)
{
    // The free quantities are 300, 0 and 200: line l0 has 100 ordered and 100 received.
    const QByteArray page = itemsPage({itemsOrderJson(
        "po-a", "1", {{"l300", "prod-bike", 300}, {"l0", "prod-bike", 100, 100}, {"l200", "prod-bike", 200}})});
    struct Case {
        const char* name;
        std::optional<qint64> quantity;
        bool onlyAvailable;
        QStringList shown;
    };
    // With a requested quantity a line stays if its free quantity is at least that much: for 200
    // both 300 and 200 stay, for 250 just 300. Without one, the switch drops what has nothing
    // free, here l0.
    const Case cases[] = {
        {"no quantity, switch off: all", std::nullopt, false, {"l300", "l0", "l200"}},
        {"no quantity, switch on: above 0", std::nullopt, true, {"l300", "l200"}},
        {"200 wanted: exactly 200 counts", 200, true, {"l300", "l200"}},
        {"250 wanted", 250, true, {"l300"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round creates a new cubit that runs its own search, so the page is scripted anew.
        client->script("POST", kItemsSearchPath, 200, page);
        PurchaseOrderItemsForProductInputs in = single(c.quantity);
        in.defaultOnlyShowAvailable = c.onlyAvailable;
        make(in);
        ASSERT_TRUE(waitItems());
        EXPECT_EQ(uidsOf(*cubit->state().currentItems().data), c.shown);
        cubit->close();
    }
}

// The answer mixes the stores on purpose. Two different stores are called Bergen, so the name
// alone does not settle the order: the lines of s-2, b2 and b2b, come before b9 of s-9, and
// Trondheim follows.
TEST_F(ItemsForProductCubitTest, OtherLocationsLoadOnceSortedByStoreNameThenUid)
{
    client->script("POST", kItemsSearchPath, 200, itemsPage({}));
    client->script("POST", kItemsInterStorePath, 200,
                   itemsInterStore({{"Trondheim", "s-3", "t1", 100},
                                    {"Bergen", "s-9", "b9", 100},
                                    {"Bergen", "s-2", "b2", 100},
                                    {"Trondheim", "s-3", "t2", 0},
                                    {"Bergen", "s-2", "b2b", 300}}));
    make(single());
    ASSERT_TRUE(waitItems());
    cubit->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().interStoreItems.isComplete(); }));
    EXPECT_EQ(json::parse(sentTo(kItemsInterStorePath)[0].bodyText()->toStdString()),
              json::parse(R"({"productUid":"prod-bike","storeUid":"store-own"})"));
    // The loaded list keeps t2 with its 0 free, and the derived list leaves it out. Other
    // locations show available lines even though the inputs never asked for that.
    EXPECT_EQ(uidsOf(*cubit->state().interStoreItems.data), (QStringList{"b2", "b2b", "b9", "t1", "t2"}));
    EXPECT_EQ(uidsOf(*cubit->state().currentItems().data), (QStringList{"b2", "b2b", "b9", "t1"}))
        << "only available lines from other stores";
    EXPECT_TRUE(cubit->state().showOnlyAvailable());
    cubit->onSourceChanged(PurchaseOrderSelectionSource::myStore);
    cubit->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    // Running the event loop gives an unwanted second request the chance to be recorded before the
    // count is checked.
    test::pumpEvents();
    EXPECT_EQ(sentTo(kItemsInterStorePath).size(), 1) << "a second switch asks nothing after a success";
}

// The count at the end is 2: the failed request and the retry. The retry follows the selected
// source, so the own lines, which had loaded well, are not searched again.
TEST_F(ItemsForProductCubitTest, AFailedOtherLocationsFetchIsAskedAgainAndRetried)
{
    client->script("POST", kItemsSearchPath, 200, itemsPage({}));
    client->script("POST", kItemsInterStorePath, 500, R"({"code":"ErrBoom","message":"boom"})");
    make(single());
    ASSERT_TRUE(waitItems());
    cubit->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().interStoreItems.isError(); }));
    EXPECT_TRUE(cubit->state().thisStoreItems.isComplete()) << "the own lines stay";
    client->script("POST", kItemsInterStorePath, 200, itemsInterStore({{"Oslo", "s-2", "o1", 100}}));
    runTask(cubit->retry());
    EXPECT_EQ(uidsOf(*cubit->state().interStoreItems.data), (QStringList{"o1"}));
    EXPECT_EQ(sentTo(kItemsSearchPath).size(), 1) << "retry on other locations reads only those";
    cubit->onSourceChanged(PurchaseOrderSelectionSource::myStore);
    // A failure is scripted for a request that must not come. Were the switch to ask again, the
    // count would become 3.
    client->script("POST", kItemsInterStorePath, 500, R"({"code":"ErrBoom","message":"boom"})");
    cubit->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    test::pumpEvents();
    EXPECT_EQ(sentTo(kItemsInterStorePath).size(), 2) << "after a success no new request";
}

// Without the extension the other locations finish as a successful empty list, not as idle or as
// an error, so code that reads the data needs no special case for it.
TEST_F(ItemsForProductCubitTest, WithoutTheExtensionOtherLocationsAreEmptyAndNothingIsSent)
{
    setInterStoreTrade(false);
    client->script("POST", kItemsSearchPath, 200, itemsPage({}));
    make(single());
    ASSERT_TRUE(waitItems());
    cubit->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    test::pumpEvents();
    EXPECT_TRUE(cubit->state().interStoreItems.isComplete());
    EXPECT_TRUE(cubit->state().interStoreItems.data->isEmpty());
    EXPECT_TRUE(sentTo(kItemsInterStorePath).isEmpty());
}

// Having the forced list set is what counts, not what it holds: an empty list also opens on other
// locations and suppresses the requests. The own lines stay idle, since no search is started for
// them.
TEST_F(ItemsForProductCubitTest, ForcedAvailabilitiesOpenOnOtherLocationsWithoutAnyRequest)
{
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "two");
        PurchaseOrderItemsForProductInputs in = single(100);
        QList<InterStorePurchaseAvailability> forced;
        if (!empty) {
            // Given as z, then a, to show that forced entries are sorted like fetched ones.
            for (const char* uid : {"z", "a"}) {
                InterStorePurchaseAvailability a;
                a.sellerStoreName = QString::fromLatin1(uid);
                a.sellerPurchaseOrderItemUid = QString::fromLatin1(uid);
                a.quantityAvailable = 100;
                forced.append(a);
            }
        }
        in.forceInterStoreAvailabilities = forced;
        make(in);
        test::pumpEvents();
        EXPECT_EQ(cubit->state().selectedSource, PurchaseOrderSelectionSource::otherLocations);
        ASSERT_TRUE(cubit->state().interStoreItems.isComplete());
        EXPECT_EQ(uidsOf(*cubit->state().interStoreItems.data), (empty ? QStringList() : QStringList{"a", "z"}));
        EXPECT_TRUE(cubit->state().thisStoreItems.isIdle());
        cubit->close();
    }
    EXPECT_TRUE(client->sent.isEmpty());
}

// One refresh fills both lists while the own store stays selected. The second search answer is
// scripted after the first load has ended, so the empty page belongs to the creation and the page
// with a1 to the refresh.
TEST_F(ItemsForProductCubitTest, RefreshReadsOwnLinesThenOtherStoresWhicheverSource)
{
    client->script("POST", kItemsSearchPath, 200, itemsPage({}));
    make(single());
    ASSERT_TRUE(waitItems());
    client->script("POST", kItemsSearchPath, 200, itemsPage({itemsOrderJson("po-a", "1", {{"a1", "prod-bike", 300}})}));
    client->script("POST", kItemsInterStorePath, 200, itemsInterStore({{"Oslo", "s-2", "o1", 100}}));
    runTask(cubit->onRefresh());
    EXPECT_EQ(uidsOf(*cubit->state().thisStoreItems.data), (QStringList{"a1"}));
    EXPECT_EQ(uidsOf(*cubit->state().interStoreItems.data), (QStringList{"o1"}));
    EXPECT_EQ(cubit->state().selectedSource, PurchaseOrderSelectionSource::myStore);
}

TEST_F(ItemsForProductCubitTest, AFailedSearchIsTheErrorTextOfTheOwnLines)
{
    client->script("POST", kItemsSearchPath, 500, R"({"code":"ErrBoom","message":"boom"})");
    make(single());
    // This passes for an error as well, so the next line is the one that proves the failure.
    ASSERT_TRUE(waitItems());
    EXPECT_TRUE(cubit->state().thisStoreItems.isError());
    EXPECT_FALSE(cubit->state().thisStoreItems.error->isEmpty());
}

// Order po-a meets the demand exactly: 500 bikes for 300 plus 200, and 100 helmets for 100. Order
// po-b has too few bikes and no helmet, po-c has no demanded product and disappears, and po-d has
// plenty but can be reserved from only in 2027.
TEST_F(ItemsForProductCubitTest, SeveralProductsGiveOneCoveragePerOrderAndIgnoreOtherLocations)
{
    client->script("POST", kItemsSearchPath, 200,
                   itemsPage({itemsOrderJson("po-a", "1", {{"a1", "prod-bike", 500}, {"a2", "prod-helmet", 100}}),
                              itemsOrderJson("po-b", "2", {{"b1", "prod-bike", 100}}),
                              itemsOrderJson("po-c", "3", {{"c1", "prod-other", 100}}),
                              itemsOrderJson("po-d", "4", {{"d1", "prod-bike", 900}, {"d2", "prod-helmet", 900}},
                                             "2027-01-01T00:00:00.000Z")}));
    PurchaseOrderItemsForProductInputs in;
    // The bike appears twice with separate quantities. The search names it once, yet both entries
    // stay separate demands, which is why po-a has 3 chosen lines from just two purchase order
    // lines.
    in.products = {{"Bike", "prod-bike", 300}, {"Helmet", "prod-helmet", 100}, {"Bike", "prod-bike", 200}};
    make(in);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().thisStoreOrders.isComplete(); }));
    EXPECT_TRUE(cubit->state().hasMultipleProducts);
    EXPECT_EQ(json::parse(sentTo(kItemsSearchPath)[0].bodyText()->toStdString()).at("productUids"),
              json::parse(R"(["prod-bike","prod-helmet"])"))
        << "each product once";
    const auto& coverages = *cubit->state().thisStoreOrders.data;
    ASSERT_EQ(coverages.size(), 3) << "an order without a demanded product gives none";
    EXPECT_TRUE(coverages[0].coversAll());
    EXPECT_EQ(coverages[0].chosenLines().size(), 3);
    EXPECT_FALSE(coverages[1].coversAll());
    EXPECT_FALSE(coverages[2].coversAll()) << "reservable only later";
    // In this mode the switch keeps orders that cover the whole demand, so of the three coverages
    // po-a remains.
    cubit->onMyStoreShowOnlyAvailableChanged(true);
    ASSERT_EQ(cubit->state().currentOrders().data->size(), 1);
    // With several products a change to other locations is ignored: the source stays on the own
    // store and no inter-store request goes out, even though the extension is on.
    cubit->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    EXPECT_EQ(cubit->state().selectedSource, PurchaseOrderSelectionSource::myStore);
    client->script("POST", kItemsSearchPath, 200, itemsPage({}));
    runTask(cubit->retry());
    EXPECT_EQ(sentTo(kItemsSearchPath).size(), 2) << "retry reads the orders again";
    EXPECT_TRUE(sentTo(kItemsInterStorePath).isEmpty());
}

// The total claims 1500 orders while the page holds 1000, which would invite a second request if
// the search were paged. The line uid is the same in all orders, and the 1000 results show that
// lines are not merged by it.
TEST_F(ItemsForProductCubitTest, OnlyTheNewestThousandOrdersAreRead)
{
    QList<api::Json> many;
    for (int i = 0; i < 1000; ++i)
        many.append(itemsOrderJson(("po-" + std::to_string(i)).c_str(), "n", {{"x", "prod-bike", 100}}));
    api::Json page = json::parse(itemsPage(many).toStdString());
    page["paging"]["totalCount"] = 1500;
    client->script("POST", kItemsSearchPath, 200, QByteArray::fromStdString(page.dump()));
    make(single());
    ASSERT_TRUE(waitItems());
    EXPECT_EQ(cubit->state().thisStoreItems.data->size(), 1000);
    EXPECT_EQ(sentTo(kItemsSearchPath).size(), 1) << "no second page";
}

// ---- Adding lines with reservations

class AddPurchaseOrderItemsTest : public ItemsForProductCubitTest {
protected:
    // Builds the order as it was before an addition from the same JSON helper as the answers, so
    // unchanged lines have identical uids on both sides and a new line stands out by its uid.
    PurchaseOrder orderOf(const QList<ItemsLine>& lines)
    {
        return PurchaseOrder::fromTallyraCore(
            api::PurchaseOrderResponseSchema::fromJson(itemsOrderJson("po-a", "1", lines)));
    }
    // An addition is answered with the whole purchase order and does not say which line is new.
    QByteArray answer(const QList<ItemsLine>& lines)
    {
        return QByteArray::fromStdString(itemsOrderJson("po-a", "1", lines).dump());
    }
    static PurchaseOrderItemWithReservation entry(const char* product, const char* orderItem)
    {
        PurchaseOrderItemWithReservation e;
        e.lineToAdd.productUid = QString::fromLatin1(product);
        e.lineToAdd.quantityOrdered = 100;
        e.orderUid = QStringLiteral("order-1");
        e.orderItemUid = QString::fromLatin1(orderItem);
        return e;
    }
    // Turns each reservation request into text such as oi-1->n1:PURCHASEORDER, the order line
    // followed by the purchase order line it reserves from. Refused requests are included, because
    // the list is made from what was sent and not from the answers.
    QStringList reservedPairs() const
    {
        QStringList out;
        for (const auto& s : sentTo(kItemsReservationsPath)) {
            const json b = json::parse(s.bodyText()->toStdString());
            out << QString::fromStdString(b.at("orders")[0].at("orderItemUid").get<std::string>() + "->"
                                          + b.at("uid").get<std::string>() + ":"
                                          + b.at("reservationType").get<std::string>());
        }
        return out;
    }
};

TEST_F(AddPurchaseOrderItemsTest, BatchCountsFailuresAndRollsNothingBack)
{
    struct Case {
        const char* name;
        // The answers of the three additions: 0 a refusal, 1 a new line, 2 the order unchanged.
        int additions[3];
        // Whether each reservation succeeds, for the additions that reach one.
        bool reservationsOk[3];
        // Counts entries that did not end with a reserved line, whether the addition was refused,
        // brought no new line, or had its reservation refused.
        int failed;
        QStringList reserved;
    };
    const Case cases[] = {
        {"all fine",
         {1, 1, 1},
         {true, true, true},
         0,
         {"oi-1->n1:PURCHASEORDER", "oi-2->n2:PURCHASEORDER", "oi-3->n3:PURCHASEORDER"}},
        {"the second addition refused",
         {1, 0, 1},
         {true, true, true},
         1,
         {"oi-1->n1:PURCHASEORDER", "oi-3->n3:PURCHASEORDER"}},
        {"an answer without a new line",
         {1, 2, 1},
         {true, true, true},
         1,
         {"oi-1->n1:PURCHASEORDER", "oi-3->n3:PURCHASEORDER"}},
        {"a reservation refused: the line stays, counted",
         {1, 1, 1},
         {true, false, true},
         1,
         {"oi-1->n1:PURCHASEORDER", "oi-2->n2:PURCHASEORDER", "oi-3->n3:PURCHASEORDER"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one client, so the requests of the previous case have to go before the
        // counts and pairs below can hold.
        client->sent.clear();
        QList<ItemsLine> lines = {{"old", "prod-x", 100}};
        // Counts the additions answered with 200, including an unchanged order, and is the index
        // into reservationsOk. A refusal skips the increment: in the second case the third entry,
        // with i at 2, reads position 1.
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            if (c.additions[i] == 0) {
                client->script("POST", kItemsAddPath, 409, R"({"code":"ErrPurchaseOrderLocked","message":"locked"})");
                continue;
            }
            static const char* const kNewUids[] = {"n1", "n2", "n3"};
            // New lines go to the front, so after two additions the order reads n2, n1, old. The
            // position of a line, first or last, is thus no sign carried over from the request;
            // the uid has to tell.
            if (c.additions[i] == 1)
                lines.prepend({kNewUids[i], "prod-bike", 100});
            // The list grows from answer to answer, so each one has to be compared with the order
            // as it stood after the previous addition. In the third case the second answer is
            // again n1 and old; measured against the starting order, n1 would wrongly pass as new.
            client->script("POST", kItemsAddPath, 200, answer(lines));
            if (c.additions[i] == 1) {
                if (c.reservationsOk[n])
                    client->script("POST", kItemsReservationsPath, 200, "");
                else
                    client->script("POST", kItemsReservationsPath, 404,
                                   R"({"code":"ErrNotFound","message":"no line"})");
            }
            ++n;
        }
        // All entries ask for the same product and quantity, so neither can tell the new lines
        // apart.
        const PurchaseOrderItemsAddResult r = runTask(addPurchaseOrderItemsWithReservations(
            {entry("prod-bike", "oi-1"), entry("prod-bike", "oi-2"), entry("prod-bike", "oi-3")}, orders,
            orderOf({{"old", "prod-x", 100}}), purchases, QStringLiteral("tenant-demo")));
        EXPECT_EQ(r.failedCount, c.failed);
        EXPECT_EQ(sentTo(kItemsAddPath).size(), 3) << "every entry is tried";
        EXPECT_EQ(reservedPairs(), c.reserved);
    }
}

TEST_F(AddPurchaseOrderItemsTest, AnEmptyBatchSendsNothing)
{
    const auto r = runTask(
        addPurchaseOrderItemsWithReservations({}, orders, orderOf({}), purchases, QStringLiteral("tenant-demo")));
    EXPECT_EQ(r.failedCount, 0);
    EXPECT_TRUE(client->sent.isEmpty());
}

// The answer equals the order passed in, so no line is new. The call then throws before the
// callback runs and before a reservation is sent.
TEST_F(AddPurchaseOrderItemsTest, SingleAdditionWithoutANewLineFailsWithItsText)
{
    client->script("POST", kItemsAddPath, 200, answer({{"old", "prod-x", 100}}));
    OrderItem item;
    item.productUid = QStringLiteral("prod-bike");
    item.quantityOrdered = 100;
    item.orderItemUid = QStringLiteral("oi-1");
    bool added = false;
    // A try block is used because the test reads the message from the caught exception. Another
    // exception type would not be caught here and would fail the test.
    try {
        runTask(addPurchaseOrderItemWithReservation(
            item, QStringLiteral("order-1"), [&](const PurchaseOrder&, const QString&) { added = true; }, orders,
            orderOf({{"old", "prod-x", 100}}), purchases, QStringLiteral("tenant-demo")));
        FAIL() << "no failure";
    } catch (const PurchaseOrderItemNotAddedException& e) {
        EXPECT_EQ(e.userMessage(), "The purchase order came back without the new item");
    }
    EXPECT_FALSE(added);
    EXPECT_TRUE(sentTo(kItemsReservationsPath).isEmpty());
}

// The caller learns of the new line even though its reservation is then refused, because the line
// exists in the purchase order by that time. The refusal still reaches the caller as an exception.
TEST_F(AddPurchaseOrderItemsTest, OnAddedRunsBeforeTheReservationAlsoWhenItFails)
{
    client->script("POST", kItemsAddPath, 200, answer({{"new-1", "prod-bike", 100}, {"old", "prod-x", 100}}));
    client->script("POST", kItemsReservationsPath, 404, R"({"code":"ErrNotFound","message":"no line"})");
    OrderItem item;
    item.productUid = QStringLiteral("prod-bike");
    item.quantityOrdered = 100;
    item.orderItemUid = QStringLiteral("oi-1");
    QString addedUid;
    // Starts at -1 so that a callback that never ran cannot be mistaken for one that ran with 0
    // reservations sent.
    int sentWhenAdded = -1;
    EXPECT_ANY_THROW(runTask(addPurchaseOrderItemWithReservation(
        item, QStringLiteral("order-1"),
        [&](const PurchaseOrder&, const QString& uid) {
            addedUid = uid;
            sentWhenAdded = int(sentTo(kItemsReservationsPath).size());
        },
        orders, orderOf({{"old", "prod-x", 100}}), purchases, QStringLiteral("tenant-demo"))));
    EXPECT_EQ(addedUid, "new-1");
    EXPECT_EQ(sentWhenAdded, 0);
    EXPECT_EQ(sentTo(kItemsReservationsPath).size(), 1);
}

} // namespace
