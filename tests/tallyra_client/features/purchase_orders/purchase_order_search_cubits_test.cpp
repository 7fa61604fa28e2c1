// The purchase order search filter and its presets, the search controller's pages and exact
// match, and the two purchase request controllers: bodies, flattening, ticking and selection order.

#include <gtest/gtest.h>

#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"

using namespace tallyra;
using nlohmann::json;

namespace {

// The tenant in these paths must match the one set in SetUp, because requests are picked out by
// their whole path.
const QString kSearchPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/search");
const QString kRequestsPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/requests");
const QString kByOrdersPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/requests-by-orders");
// The answer to a request that no test has scripted, set in SetUp.
const QByteArray kEmptyPage = R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})";

// Nulls are dropped first, so an unset part shows as a missing key. Dumping and parsing again
// gives a plain json object, whose comparison does not depend on key order.
json searchBody(const PurchaseOrderTenantSearch& search)
{
    return json::parse(api::omitNullValues(search.toTallyraCore().toJson()).dump());
}

json requestsBody(const ListPurchaseRequestsBody& body)
{
    return json::parse(api::omitNullValues(body.toTallyraCore().toJson()).dump());
}

// A whole purchase order as the backend sends it, with the given uid, number and line products.
api::Json purchaseOrderJson(const char* uid, const char* number, const QList<const char*>& products)
{
    api::Json o = test::loadWireFixture("purchasing", "purchase_order.json");
    o["purchaseOrderUid"] = uid;
    o["purchaseNumber"] = number;
    // Copied before the items are emptied below, as this first fixture line is the pattern for
    // each line that is built.
    api::Json line = o["items"][0];
    // The fixture's links belong to its own line, so the copies start without them.
    line["purchaseOrderItemLinks"] = api::Json::array();
    o["items"] = api::Json::array();
    int n = 0;
    for (const char* p : products) {
        line["productUid"] = p;
        // Numbering starts at 1 within each order: "po-2" with two products gets "po-2-line-1" and
        // "po-2-line-2".
        line["purchaseOrderItemUid"] = std::string(uid) + "-line-" + std::to_string(++n);
        o["items"].push_back(line);
    }
    return o;
}

// The total is passed separately from the orders and is not checked against them. Page number and
// page size are fixed at 1 and 30.
QByteArray pageOf(const QList<api::Json>& orders, int total)
{
    api::Json page = {{"items", api::Json::array()},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", total}}}};
    for (const auto& o : orders)
        page["items"].push_back(o);
    return QByteArray::fromStdString(page.dump());
}

// Each test builds the controllers it needs, all over one recording client. The client keeps what
// was sent and gives scripted answers before the general one, so a test scripts its answers before
// the step that sends the request.
class PurchaseOrderSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-own");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.organizationUid = QStringLiteral("org-own");
        // Run to its end before a test body starts, because the filter presets read the store and
        // organisation from the device as they are built.
        test::runTask(device.device().setDeviceInfo(info));
        client->answer = test::RecordingClient::respond(200, kEmptyPage);
    }
    void TearDown() override
    {
        // A test may leave these empty, or close and reset its own controller inside a loop, hence
        // the null checks.
        if (search)
            search->close();
        if (byOrder)
            byOrder->close();
        if (byProduct)
            byProduct->close();
    }

    // Compares the path without the query string and keeps the sending order, so index 0 is the
    // oldest request. The exact match matters, as one requests path is the beginning of the other.
    // The result is a copy and does not grow with later requests.
    QList<test::RecordingClient::Sent> sentTo(const QString& path) const
    {
        QList<test::RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == path)
                out.append(s);
        return out;
    }
    // Needs a request that carries a JSON body; the text is dereferenced without a check.
    static json body(const test::RecordingClient::Sent& s) { return json::parse(s.bodyText()->toStdString()); }
    // A key missing from the URL gives an empty string.
    static QString param(const test::RecordingClient::Sent& s, const char* key)
    {
        return QUrlQuery(s.url).queryItemValue(QLatin1String(key));
    }

    // A template because the three controllers are separate types with the same paging calls. The
    // started task is held until the page has arrived. A failed ASSERT_TRUE leaves only this
    // helper, not the test that called it.
    template <class C>
    void loadFirstPage(C& cubit)
    {
        auto started = test::start(cubit.onFetchPage(1));
        ASSERT_TRUE(test::pumpUntil([&] { return cubit.state().status == PaginatedSearchStatus::success; }));
    }

    // Members are built in this order and destroyed in reverse, so the clock exists before the
    // device, repository and controllers and outlasts them.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    // Must stay above the repository, whose initialiser uses it.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    PurchaseRepository purchases{test::coreApiOver(client)};
    std::shared_ptr<PurchaseOrderInfinitePaginationSearchCubit> search;
    std::shared_ptr<PurchaseRequestsByOrderInfinitePaginationCubit> byOrder;
    std::shared_ptr<PurchaseRequestsInfinitePaginationCubit> byProduct;
};

struct PresetCase {
    const char* name;
    // A function rather than a finished filter: the table is built before SetUp has run, when the
    // device store is not yet set. The test calls it once the device is ready.
    PurchaseOrderSearchFilter (*make)();
    // Counts the single values chosen in the parts that are shown. The purchase preset has one
    // store and one status, so 2; receivement has one store and three statuses, so 4. The statuses
    // of the rma preset are hidden and add nothing.
    int activeCount;
    bool statusShown;
    bool confirmationShown;
    const char* body;
};

const PresetCase kPresets[] = {
    {"purchase", &PurchaseOrderSearchFilter::purchase, 2, true, false,
     R"({"storeUids":["store-own"],"organizationUids":["org-own"],"orderStatuses":["NEW"]})"},
    {"receivement", &PurchaseOrderSearchFilter::receivement, 4, true, true,
     R"({"storeUids":["store-own"],"organizationUids":["org-own"],
         "orderStatuses":["SENT_TO_SUPPLIER","IN_TRANSIT","PARTIALLY_RECEIVED"]})"},
    {"rma: every store, its statuses hidden but always sent", &PurchaseOrderSearchFilter::rma, 0, false, false,
     R"({"organizationUids":["org-own"],"orderStatuses":["PARTIALLY_RECEIVED","RECEIVED","CLOSED"]})"},
};

TEST_F(PurchaseOrderSearchTest, PresetsCountAndSendTheirParts)
{
    for (const auto& c : kPresets) {
        SCOPED_TRACE(c.name);
        const PurchaseOrderSearchFilter f = c.make();
        EXPECT_EQ(f.activeCount(), c.activeCount);
        EXPECT_EQ(f.status.show, c.statusShown);
        EXPECT_EQ(f.hasConfirmedReceivements.show, c.confirmationShown);
        // These parts are shown by all three presets, so they have no column in the table.
        EXPECT_TRUE(f.storeUids.show && f.supplier.show && f.product.show && f.createdAt.show);
        // Without a search text the body has no query key. Hidden statuses are still part of it,
        // which the rma row checks.
        EXPECT_EQ(searchBody(f.toTenantPurchaseOrderSearch(std::nullopt)), json::parse(c.body));
    }
}

TEST_F(PurchaseOrderSearchTest, PresetsReadTheDeviceStoreWhenBuilt)
{
    // Built before the device changes store. It must keep "store-own", since a preset copies the
    // uid and does not look it up again when used.
    const PurchaseOrderSearchFilter before = PurchaseOrderSearchFilter::purchase();
    DeviceInfo info = device.device().deviceInfo();
    info.storeInfo.storeUid = QStringLiteral("store-other");
    test::runTask(device.device().setDeviceInfo(info));
    EXPECT_EQ(before.storeUids.value, QList<QString>{"store-own"});
    EXPECT_EQ(PurchaseOrderSearchFilter::purchase().storeUids.value, QList<QString>{"store-other"});
}

TEST_F(PurchaseOrderSearchTest, ChangesKeepTheOtherPartsAndNeverTheShowFlags)
{
    Supplier supplier;
    supplier.supplierUid = QStringLiteral("sup-7");
    Product product;
    product.productUid = QStringLiteral("prod-helmet");
    DateRange range;
    range.type = DateRangeIntervalTypeENUM::custom;
    range.start = QDateTime(QDate(2026, 11, 1), QTime(0, 0), Qt::UTC);
    range.end = QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59), Qt::UTC);

    // Each copyWith names one part, so every later call must carry over what the earlier ones set.
    // The body below proves it by holding all of them at once.
    PurchaseOrderSearchFilter f = PurchaseOrderSearchFilter::receivement()
                                      .copyWith({.product = Wrapped<Product>{product}})
                                      .copyWith({.supplier = Wrapped<Supplier>{supplier}})
                                      .copyWith({.createdAt = Wrapped<DateRange>{range}})
                                      .copyWith({.hasConfirmedReceivements = Wrapped<bool>{false}})
                                      .copyWith({.status = QList<PurchaseOrderStatusENUM>{}});
    // One store, no status, then product, supplier, date range and confirmation, 5 in all. A
    // confirmation of false counts as a choice, just like true.
    EXPECT_EQ(f.activeCount(), 1 + 0 + 1 + 1 + 1 + 1);
    EXPECT_TRUE(f.hasConfirmedReceivements.show);
    // Emptied statuses are sent as an empty list and the false confirmation is sent as false.
    // Neither is treated as unset.
    EXPECT_EQ(searchBody(f.toTenantPurchaseOrderSearch(QStringLiteral("po-12"))), json::parse(R"({
        "supplierUid":"sup-7","productUids":["prod-helmet"],
        "fromDateTime":"2026-11-01T00:00:00.000Z","toDateTime":"2026-11-30T23:59:59.000Z",
        "query":"po-12","storeUids":["store-own"],"organizationUids":["org-own"],"orderStatuses":[],
        "hasConfirmedReceivements":false})"));

    // Naming a single-value part without a value clears it; the key leaves the body.
    f = f.copyWith({.product = Wrapped<Product>{}, .hasConfirmedReceivements = Wrapped<bool>{}});
    const json cleared = searchBody(f.toTenantPurchaseOrderSearch(std::nullopt));
    EXPECT_FALSE(cleared.contains("productUids"));
    EXPECT_FALSE(cleared.contains("hasConfirmedReceivements"));
    // Only the two named parts were cleared; the supplier from the earlier chain is still sent.
    EXPECT_EQ(cleared.at("supplierUid"), "sup-7");
    EXPECT_TRUE(f.product.show) << "clearing keeps the show flag";
}

TEST_F(PurchaseOrderSearchTest, PagesAreThirtyNewestFirstWithTheFilterAndText)
{
    search = PurchaseOrderInfinitePaginationSearchCubit::create(PurchaseOrderSearchFilter::purchase(), purchases);
    loadFirstPage(*search);
    // Typed after the first page has loaded, so the two requests differ only in the text.
    search->onQueryChanged(QStringLiteral("Sykkel"));
    // The search for the text goes out only after the virtual clock has moved on.
    vc->advance(250);
    ASSERT_TRUE(test::pumpUntil([&] { return sentTo(kSearchPath).size() == 2; }));
    const auto sent = sentTo(kSearchPath);
    for (const auto& s : sent) {
        EXPECT_EQ(param(s, "pageSize"), "30");
        EXPECT_EQ(param(s, "pageNumber"), "1");
        EXPECT_EQ(param(s, "sortBy"), "createdAt");
        EXPECT_EQ(param(s, "sortDirection"), "DESC");
        EXPECT_EQ(body(s).at("orderStatuses"), json::parse(R"(["NEW"])"));
    }
    EXPECT_FALSE(body(sent[0]).contains("query"));
    // The text is sent in lower case, though it was typed with a capital.
    EXPECT_EQ(body(sent[1]).at("query"), "sykkel");
}

// Each row starts from the purchase preset, whose status list holds only "new". The presses are
// applied one after the other to that list.
struct ToggleCase {
    const char* name;
    QList<PurchaseOrderStatusENUM> presses;
    QList<PurchaseOrderStatusENUM> after;
};

// In the last row the list goes from new to new and sent, then to sent alone, and ends as sent and
// new. A status that is ticked again is appended and does not return to its old place.
const ToggleCase kStatusToggles[] = {
    {"a chosen status is removed", {PurchaseOrderStatusENUM::new_}, {}},
    {"a new one is appended",
     {PurchaseOrderStatusENUM::received},
     {PurchaseOrderStatusENUM::new_, PurchaseOrderStatusENUM::received}},
    {"removed and ticked again goes last",
     {PurchaseOrderStatusENUM::sentToSupplier, PurchaseOrderStatusENUM::new_, PurchaseOrderStatusENUM::new_},
     {PurchaseOrderStatusENUM::sentToSupplier, PurchaseOrderStatusENUM::new_}},
};

TEST_F(PurchaseOrderSearchTest, StatusTogglesKeepOrderAndRefetchPageOne)
{
    for (const auto& c : kStatusToggles) {
        SCOPED_TRACE(c.name);
        // The rows share one client, so the record is emptied to let the count of requests start
        // from zero.
        client->sent.clear();
        // The supplier is there to show that a status toggle leaves the other parts alone.
        search = PurchaseOrderInfinitePaginationSearchCubit::create(
            PurchaseOrderSearchFilter::purchase().copyWith(
                {.supplier = Wrapped<Supplier>{Supplier{.supplierUid = QStringLiteral("sup-1")}}}),
            purchases);
        for (auto s : c.presses)
            search->onStatusFilterToggled(s);
        // As vectors: Qt 6.4's QList == compares an emptied list with a never-allocated one through memcmp
        // of a null pointer, which the sanitizer build stops at.
        const QList<PurchaseOrderStatusENUM>& shown = search->state().filter.status.value;
        EXPECT_EQ(std::vector<PurchaseOrderStatusENUM>(shown.begin(), shown.end()),
                  std::vector<PurchaseOrderStatusENUM>(c.after.begin(), c.after.end()));
        EXPECT_TRUE(search->state().filter.supplier.value.value.has_value()) << "the supplier stays";
        EXPECT_TRUE(sentTo(kSearchPath).isEmpty()) << "nothing before the filter pause";
        // The clock has stood still during the presses, so a row with three of them is expected to
        // end in one request with the final list.
        vc->advance(250);
        ASSERT_TRUE(test::pumpUntil([&] { return sentTo(kSearchPath).size() == 1; }));
        EXPECT_EQ(param(sentTo(kSearchPath)[0], "pageNumber"), "1");
        // Closed here because the next row puts a new controller in the same member.
        search->close();
        search.reset();
    }
}

TEST_F(PurchaseOrderSearchTest, UntickingTheLastStoreSearchesTheWholeOrganisation)
{
    // No first page is loaded, so the single request awaited below comes from the toggle itself.
    search = PurchaseOrderInfinitePaginationSearchCubit::create(PurchaseOrderSearchFilter::purchase(), purchases);
    search->onToggleStoreFilter(QStringLiteral("store-own"));
    EXPECT_TRUE(search->state().filter.storeUids.value.isEmpty());
    vc->advance(250);
    ASSERT_TRUE(test::pumpUntil([&] { return sentTo(kSearchPath).size() == 1; }));
    const json b = body(sentTo(kSearchPath)[0]);
    // An empty store list is left out of this body, while an empty status list would be sent. The
    // organisation is then the only limit on place.
    EXPECT_FALSE(b.contains("storeUids"));
    EXPECT_EQ(b.at("organizationUids"), json::parse(R"(["org-own"])"));
}

// A typed number that the filtered page lacks is looked up without the statuses but in the
// chosen stores; with no store chosen, in the whole organisation.
TEST_F(PurchaseOrderSearchTest, ATypedNumberIsLookedUpInTheChosenStoresOnly)
{
    const struct {
        const char* name;
        QList<QString> stores;
        // The whole body expected for the lookup. It keeps the typed number and the stores but has
        // an empty status list, so an order that has left the "new" status can still be found.
        json lookup;
    } cases[] = {
        {"the device store",
         {QStringLiteral("store-own")},
         json::parse(R"({"query":"40031","storeUids":["store-own"],"organizationUids":["org-own"],
                         "orderStatuses":[]})")},
        {"two stores",
         {QStringLiteral("store-own"), QStringLiteral("store-other")},
         json::parse(R"({"query":"40031","storeUids":["store-own","store-other"],"organizationUids":["org-own"],
                         "orderStatuses":[]})")},
        {"every store", {}, json::parse(R"({"query":"40031","organizationUids":["org-own"],"orderStatuses":[]})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        search = PurchaseOrderInfinitePaginationSearchCubit::create(
            PurchaseOrderSearchFilter::purchase().copyWith({.storeUids = c.stores}), purchases);
        // Loaded before anything is scripted, so this request takes the general empty page and
        // leaves both scripted answers for the typed number.
        loadFirstPage(*search);
        // Answers for the same path are used in the order scripted. The first, empty, is for the
        // filtered page and brings on the lookup; the second gives the lookup its order.
        client->script("POST", kSearchPath, 200, kEmptyPage);
        client->script("POST", kSearchPath, 200, pageOf({purchaseOrderJson("po-31", "40031", {"prod-a"})}, 1));
        search->onQueryChanged(QStringLiteral("40031"));
        vc->advance(250);
        // Both conditions are needed: the third request is recorded when it is sent, before its
        // answer has reached the state.
        ASSERT_TRUE(test::pumpUntil([&] {
            return sentTo(kSearchPath).size() == 3 && search->state().status == PaginatedSearchStatus::success;
        }));
        const auto sent = sentTo(kSearchPath);
        EXPECT_EQ(body(sent[1]).at("orderStatuses"), json::parse(R"(["NEW"])")) << "the filtered page first";
        // Index 0 is the page without text, 1 the filtered page and 2 the lookup.
        EXPECT_EQ(body(sent[2]), c.lookup);
        ASSERT_EQ(search->state().result.allItems.size(), 1);
        EXPECT_EQ(search->state().result.allItems.first().purchaseOrderUid, "po-31");
        search->close();
        search.reset();
    }
}

TEST_F(PurchaseOrderSearchTest, ExactMatchTakesOnlyALoneOrderOfTheOrganisation)
{
    struct Case {
        const char* name;
        QByteArray page;
        std::optional<QString> chosen;
    };
    // In the second row "po-1" has exactly the number searched for, yet nothing is chosen because
    // "10011" came back as well. The number of orders found decides, not a comparison of their
    // numbers.
    const Case cases[] = {
        {"one order", pageOf({purchaseOrderJson("po-1", "1001", {"prod-a"})}, 1), QStringLiteral("po-1")},
        {"two orders",
         pageOf({purchaseOrderJson("po-1", "1001", {"prod-a"}), purchaseOrderJson("po-2", "10011", {"prod-a"})}, 2),
         std::nullopt},
        {"none", kEmptyPage, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        client->script("POST", kSearchPath, 200, c.page);
        const auto found = test::runTask(findPurchaseOrderExactMatch(purchases, QStringLiteral("1001")));
        // Reduces the order to its uid, so that finding none and finding one are checked by the
        // same comparison.
        EXPECT_EQ(found ? std::optional<QString>(found->purchaseOrderUid) : std::nullopt, c.chosen);
        const auto sent = sentTo(kSearchPath);
        ASSERT_EQ(sent.size(), 1);
        // Unlike the controller's own lookup, this one names no store and searches the whole
        // organisation, again with an empty status list.
        EXPECT_EQ(body(sent[0]), json::parse(R"({"query":"1001","organizationUids":["org-own"],"orderStatuses":[]})"));
        EXPECT_TRUE(sent[0].url.query().isEmpty()) << "the backend's default page";
    }
}

TEST_F(PurchaseOrderSearchTest, RequestFilterStartsWithTheDeviceStoreAndThreeStates)
{
    const PurchaseRequestsFilter f = PurchaseRequestsFilter::initial();
    // One store and three states. The organisation is hidden and not counted, though it is still
    // sent.
    EXPECT_EQ(f.activeCount(), 4);
    EXPECT_FALSE(f.organizationUids.show);
    EXPECT_EQ(requestsBody(f.toListPurchaseRequestsBody()), json::parse(R"({
        "organizationUids":["org-own"],"storeUids":["store-own"],"supplierUids":[],
        "orderStates":["PARKED","CONFIRMED","COMPLETE"]})"));

    byOrder = PurchaseRequestsByOrderInfinitePaginationCubit::create(purchases);
    // Takes away the only store, so the store part of the count below is 0.
    byOrder->onToggleStoreFilter(QStringLiteral("store-own"));
    byOrder->onToggleSupplierFilter(QStringLiteral("sup-1"));
    // Confirmed is already chosen, so this press removes it. Open is not, so the next press
    // appends it, giving parked, complete, open.
    byOrder->onOrderStateFilterPressed(OrderOrderStateENUM::confirmed);
    byOrder->onOrderStateFilterPressed(OrderOrderStateENUM::open);
    EXPECT_EQ(byOrder->state().filter.activeCount(), 0 + 1 + 3);
    // Four changes were made while the clock stood still; the one request awaited here must carry
    // them all.
    vc->advance(250);
    ASSERT_TRUE(test::pumpUntil([&] { return sentTo(kByOrdersPath).size() == 1; }));
    // Here an emptied store list is sent as an empty list, whereas the purchase order search
    // leaves the key out.
    EXPECT_EQ(body(sentTo(kByOrdersPath)[0]), json::parse(R"({
        "organizationUids":["org-own"],"storeUids":[],"supplierUids":["sup-1"],
        "orderStates":["PARKED","COMPLETE","OPEN"]})"));
    EXPECT_EQ(param(sentTo(kByOrdersPath)[0], "pageSize"), "30");
}

// An order page of the given line counts per order.
PurchaseRequestOrdersListResponse ordersPage(const QList<int>& lineCounts, int pageNumber, int totalOrders)
{
    PurchaseRequestOrdersListResponse page;
    int n = 0;
    for (int lines : lineCounts) {
        PurchaseRequestOrderGroup g;
        g.orderUid = QStringLiteral("order-%1").arg(++n);
        for (int i = 0; i < lines; ++i) {
            PurchaseRequestOrderItemGroupByOrder item;
            // Orders are numbered from 1 and lines from 0, so the first line is "order-1-line-0".
            item.orderItemUid = QStringLiteral("%1-line-%2").arg(g.orderUid).arg(i);
            g.items.append(item);
        }
        page.items.append(g);
    }
    // The total counts orders, as in the backend's answer. Turning it into lines is the work of
    // flattenPage.
    page.paging = AppPaging{totalOrders, 30, pageNumber};
    return page;
}

TEST_F(PurchaseOrderSearchTest, OrderPagesCountTheirTotalInLines)
{
    // The expected total is the lines loaded before, plus those on this page, plus one if more
    // orders remain. Page 1 of 31 orders with 40 lines gives 41, so the list asks for another
    // page. Page 2 adds its 2 lines to the 40 and, as the last page, gives 42. On page 1 the count
    // loaded before is left out, so 17 has no effect.
    struct Case {
        const char* name;
        QList<int> lineCounts;
        int pageNumber;
        int totalOrders;
        int alreadyLoaded;
        int items;
        int total;
    };
    // Round brackets make thirty entries of 1; braces would make a list of the two numbers.
    // Raising ten entries to 2 gives 20 + 20 = 40 lines.
    QList<int> thirtyOrdersOfFortyLines(30, 1);
    for (int i = 0; i < 10; ++i)
        thirtyOrdersOfFortyLines[i] = 2;
    const Case cases[] = {
        {"two orders of 2 and 3 lines, the only page", {2, 3}, 1, 2, 0, 5, 5},
        {"page 1 of 31 orders holds 40 lines and asks for more", thirtyOrdersOfFortyLines, 1, 31, 0, 40, 41},
        {"page 2 with the last order of 2 lines", {2}, 2, 31, 40, 2, 42},
        {"page 1 ignores what was loaded before", {2}, 1, 1, 17, 2, 2},
        {"an empty page", {}, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called on the class itself, so no controller or request is needed. The number of lines
        // already loaded is passed in.
        const auto out = PurchaseRequestsByOrderInfinitePaginationCubit::flattenPage(
            ordersPage(c.lineCounts, c.pageNumber, c.totalOrders), c.pageNumber, c.alreadyLoaded);
        EXPECT_EQ(out.items.size(), c.items);
        EXPECT_EQ(out.paging.totalCount, c.total);
        EXPECT_EQ(out.paging.pageNumber, c.pageNumber);
        EXPECT_EQ(out.paging.pageSize, 30);
    }
}

// Keeps the order of the lines, so that comparing the result checks their order as well as which
// are there.
QStringList lineUids(const QList<PurchaseRequestOrderLine>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out << l.item.orderItemUid;
    return out;
}

TEST_F(PurchaseOrderSearchTest, OrderLinesComeBySortOrderThenUid)
{
    client->script("POST", kByOrdersPath, 200, test::fixtureAnswer("purchase_order_search", "requests_by_order.json"));
    byOrder = PurchaseRequestsByOrderInfinitePaginationCubit::create(purchases);
    loadFirstPage(*byOrder);
    EXPECT_EQ(lineUids(byOrder->state().result.allItems), QStringList({"line-a1", "line-a2", "line-a3", "line-b1"}));
    // Counted in lines, three of one order and one of the other, not as two orders.
    EXPECT_EQ(byOrder->state().totalCount, 4);
    // Each flattened line carries its order, so the order number can still be read after the
    // groups are gone.
    EXPECT_EQ(byOrder->state().result.allItems[0].order.orderNumber, "S-3001");
}

TEST_F(PurchaseOrderSearchTest, TickingAnOrderTicksTheRestOrUnticksAll)
{
    client->script("POST", kByOrdersPath, 200, test::fixtureAnswer("purchase_order_search", "requests_by_order.json"));
    byOrder = PurchaseRequestsByOrderInfinitePaginationCubit::create(purchases);
    loadFirstPage(*byOrder);
    // A copy, so the indexes below keep their meaning while the toggles change the state.
    const auto items = byOrder->state().result.allItems;
    // Reads the state anew at each call, which lets the same check follow each toggle.
    const auto selected = [&] { return lineUids(byOrder->state().selectedItems); };

    byOrder->onItemSelectionToggled(items[3]); // line-b1
    byOrder->onItemSelectionToggled(items[1]); // line-a2
    // Only one of the order's three lines is ticked, so this adds the two missing ones at the end
    // and leaves "line-a2" where it was.
    byOrder->onOrderSelectionToggled(QStringLiteral("order-a"));
    EXPECT_EQ(selected(), QStringList({"line-b1", "line-a2", "line-a1", "line-a3"}))
        << "the ticked line keeps its place, the rest follow in list order";
    // Now all three are ticked, so the same call removes them. The line of the other order stays.
    byOrder->onOrderSelectionToggled(QStringLiteral("order-a"));
    EXPECT_EQ(selected(), QStringList({"line-b1"}));
    // An order with no loaded line must neither tick nor untick anything.
    byOrder->onOrderSelectionToggled(QStringLiteral("order-unknown"));
    EXPECT_EQ(selected(), QStringList({"line-b1"}));
}

TEST_F(PurchaseOrderSearchTest, SelectionComesInListOrderWithUnloadedItemsLast)
{
    client->script("POST", kByOrdersPath, 200, test::fixtureAnswer("purchase_order_search", "requests_by_order.json"));
    byOrder = PurchaseRequestsByOrderInfinitePaginationCubit::create(purchases);
    loadFirstPage(*byOrder);
    const auto items = byOrder->state().result.allItems;
    // Ticked against the list order on purpose, as otherwise tick order and list order would look
    // the same.
    byOrder->onItemSelectionToggled(items[2]); // C
    byOrder->onItemSelectionToggled(items[0]); // A
    EXPECT_EQ(lineUids(byOrder->selectedItemsInListOrder()), QStringList({"line-a1", "line-a3"}));

    // The next search no longer loads line-a1 or line-a3; line-b1 is ticked after them.
    byOrder->onItemSelectionToggled(items[3]);
    api::Json onlyB = test::loadWireFixture("purchase_order_search", "requests_by_order.json");
    // Drops the first order with its three lines, leaving a page with the single line "line-b1".
    onlyB["items"].erase(onlyB["items"].begin());
    onlyB["paging"]["totalCount"] = 1;
    client->script("POST", kByOrdersPath, 200, QByteArray::fromStdString(onlyB.dump()));
    spawn(byOrder->onRefreshResults());
    // The status may still be success from the first page, so it proves nothing alone. The fall
    // from four lines to one shows that the refresh has arrived.
    ASSERT_TRUE(test::pumpUntil([&] {
        return byOrder->state().status == PaginatedSearchStatus::success
            && byOrder->state().result.allItems.size() == 1;
    }));
    // "line-b1" comes first because it is loaded, though it was ticked last. The two lines no
    // longer loaded follow in the order they were ticked, third line before first, and are not
    // lost from the selection.
    EXPECT_EQ(lineUids(byOrder->selectedItemsInListOrder()), QStringList({"line-b1", "line-a3", "line-a1"}));
}

TEST_F(PurchaseOrderSearchTest, ProductPagesFetchExistingOrdersOnceForAllProducts)
{
    // A product page takes two requests: the products first, then the existing purchase orders for
    // them. Both answers must be ready before the page is fetched.
    client->script("POST", kRequestsPath, 200,
                   test::fixtureAnswer("purchase_order_search", "requests_by_product.json"));
    client->script("POST", kSearchPath, 200,
                   pageOf({purchaseOrderJson("po-1", "1001", {"prod-case"}),
                           purchaseOrderJson("po-2", "1002", {"prod-phone", "prod-case"}),
                           purchaseOrderJson("po-3", "1003", {"prod-other"})},
                          3));
    byProduct = PurchaseRequestsInfinitePaginationCubit::create(purchases);
    loadFirstPage(*byProduct);
    // Two products but one search, so the page does not send a request for each product.
    ASSERT_EQ(sentTo(kSearchPath).size(), 1);
    const auto sent = sentTo(kSearchPath)[0];
    // The search names the products of the page and the two statuses, with no store or
    // organisation.
    EXPECT_EQ(body(sent), json::parse(R"({"productUids":["prod-phone","prod-case"],
                                          "orderStatuses":["NEW","SENT_TO_SUPPLIER"]})"));
    EXPECT_TRUE(sent.url.query().isEmpty());
    const auto& items = byProduct->state().result.allItems;
    ASSERT_EQ(items.size(), 2);
    // Lists the orders attached to one product, in the order they were attached.
    const auto uids = [](const PurchaseRequestProductExtended& p) {
        QStringList out;
        for (const auto& o : p.purchaseOrders)
            out << o.purchaseOrderUid;
        return out;
    };
    // The answer is shared out by the products on the order lines. "po-2" has lines for both and
    // appears under each, "po-1" only under the case, and "po-3" under neither.
    EXPECT_EQ(uids(items[0]), QStringList({"po-2"}));
    EXPECT_EQ(uids(items[1]), QStringList({"po-1", "po-2"}));
}

TEST_F(PurchaseOrderSearchTest, AProductPageWithoutProductsSearchesNoOrders)
{
    byProduct = PurchaseRequestsInfinitePaginationCubit::create(purchases);
    // Nothing is scripted, so the general empty page answers. The page must still reach success
    // without the second request.
    loadFirstPage(*byProduct);
    EXPECT_EQ(sentTo(kRequestsPath).size(), 1);
    EXPECT_TRUE(sentTo(kSearchPath).isEmpty());
}

TEST_F(PurchaseOrderSearchTest, AFailedExistingOrderSearchFailsThePage)
{
    client->script("POST", kRequestsPath, 200,
                   test::fixtureAnswer("purchase_order_search", "requests_by_product.json"));
    // The products arrive, and only the second request fails.
    client->script("POST", kSearchPath, 500, R"({"code":"ErrInternal","message":"Purchase orders are unavailable"})");
    byProduct = PurchaseRequestsInfinitePaginationCubit::create(purchases);
    // Not loadFirstPage, which waits for success and would fail here.
    spawn(byProduct->onFetchPage(1));
    ASSERT_TRUE(test::pumpUntil([&] { return byProduct->state().status == PaginatedSearchStatus::firstPageError; }));
    // The products from the first answer must not be shown without their orders, so the list stays
    // empty.
    EXPECT_TRUE(byProduct->state().result.allItems.isEmpty());
}

} // namespace
