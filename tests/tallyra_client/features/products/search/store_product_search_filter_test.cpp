/*
 * Runs search filter presets and the search cubit against a recording client and compares what
 * would go over the network with hand-written expectations. A preset becomes a StoreProductSearch,
 * the repository turns that into a request, and the recorded body is compared as normalised JSON.
 * The product group tests need no client: they toggle groups in a small fixed tree and compare the
 * chosen uids in order. The cubit fixture builds on the filter fixture, because presets without a
 * store argument take the store from the device that SetUp fills in. Time is virtual where the
 * delay before a search matters.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <functional>

#include "core/time/clock.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/product_repository.h"
#include "features/products/search/product_search_cubits.h"
#include "features/products/search/store_product_search_filter.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/StoreProductSearchSchema.h"

using namespace tallyra;

namespace {

// The body the repository sends, as compact text with sorted keys, so a failure shows the difference.
std::string searchBodyOf(const StoreProductSearch& search)
{
    // The client answers with an empty page, so the search completes and the recorded request is
    // all that is left to look at.
    auto client = std::make_shared<test::RecordingClient>();
    client->answer =
        test::RecordingClient::respond(200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
    const ProductRepository repository(test::coreApiOver(client));
    // runTask waits for the search, so the request is in client->sent before last() reads it;
    // last() needs a list that is not empty.
    test::runTask(repository.searchProductsForStore(search, 30, "store-s", "tenant-s", 1));
    // A request without a body becomes an empty object here, so a comparison fails with "{}" on
    // one side instead of stopping the test.
    const auto object = QJsonDocument::fromJson(client->sent.last().bodyText().value_or(QString()).toUtf8()).object();
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string handWrittenBody(const char* json)
{
    // Takes the same round trip through QJsonObject as searchBodyOf, so line breaks and key order
    // in the raw strings do not count. A typing mistake that makes the JSON invalid shows up as
    // "{}".
    return QJsonDocument(QJsonDocument::fromJson(json).object()).toJson(QJsonDocument::Compact).toStdString();
}

ProductGroup filterGroup(const char* uid, const char* parent)
{
    // An empty parent makes the group a root. The name repeats the uid because the tests look at
    // uids and parents.
    ProductGroup g;
    g.productGroupUid = QLatin1String(uid);
    g.parentUid = QLatin1String(parent);
    g.name = QLatin1String(uid);
    return g;
}

// A(A1, A2(A2a, A2b)), B.
const QList<ProductGroup>& filterTree()
{
    // Parents stand before their children and siblings stay together. The expected lists of the
    // toggle test follow this order, so moving an entry changes what they must contain.
    static const QList<ProductGroup> tree = {filterGroup("A", ""),     filterGroup("A1", "A"),   filterGroup("A2", "A"),
                                             filterGroup("A2a", "A2"), filterGroup("A2b", "A2"), filterGroup("B", "")};
    return tree;
}

QList<ProductGroup> filterGroups(const QStringList& uids)
{
    // The result follows the order of the uids, not of the tree: {"B", "A1"} stays B, A1, which
    // lets a test start from an unsorted selection. A uid that is not in the tree is left out
    // silently.
    QList<ProductGroup> out;
    for (const QString& uid : uids)
        for (const auto& g : filterTree())
            if (g.productGroupUid == uid)
                out.append(g);
    return out;
}

QStringList filterUids(const QList<ProductGroup>& groups)
{
    // Keeps the order of the groups, so comparing the lists checks the order as well as the
    // members.
    QStringList out;
    for (const auto& g : groups)
        out << g.productGroupUid;
    return out;
}

// Gives the tests a device that already knows its tenant and store.
class StoreProductSearchFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be stored before a preset is built: sale() and productsPage() take no store, and
        // the tests expect store-s from here.
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-s");
        info.storeInfo.storeUid = QStringLiteral("store-s");
        test::runTask(context.device().setDeviceInfo(info));
    }
    test::TestDeviceContext context;
};

// One preset with the JSON it should send. The filter is a function so that it is built inside the
// loop, under the trace of its own case.
struct FilterRequestCase {
    const char* name;
    std::function<StoreProductSearchFilter()> filter;
    const char* body;
};

// Compares whole bodies, so a key too many fails just as a missing one does. The query is "helm"
// in each case.
TEST_F(StoreProductSearchFilterTest, EachPresetSendsItsRequest)
{
    const FilterRequestCase cases[] = {
        {"sale", [] { return StoreProductSearchFilter::sale(); },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":[],"onlyInStock":false,"productUids":[],"exactMatch":false,
             "hideVariants":true,"hideNotAllowPurchase":false,"productGroupUids":[],"brandUids":[]})"},
        {"productsPage", [] { return StoreProductSearchFilter::productsPage(); },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":[],"onlyInStock":false,"productUids":[],"exactMatch":false,
             "hideVariants":false,"hideNotAllowPurchase":false,"productGroupUids":[],"brandUids":[]})"},
        {"rma",
         [] {
             // store-r is missing from the expected body because the store belongs to the URL
             // path, which the cubit test checks. The two product uids do travel in the body.
             return StoreProductSearchFilter::rma("store-r", QList<QString>{"p-1", "p-2"});
         },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":[],"onlyInStock":false,"productUids":["p-1","p-2"],"exactMatch":false,
             "hideVariants":false,"hideNotAllowPurchase":false,"productGroupUids":[],"brandUids":[]})"},
        {"purchase", [] { return StoreProductSearchFilter::purchase("store-p", "sup-1"); },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":[],"onlyInStock":false,"productUids":[],"supplierUid":"sup-1",
             "exactMatch":false,"hideVariants":false,"hideNotAllowPurchase":true,"productGroupUids":[],"brandUids":[]})"},
        {"service", [] { return StoreProductSearchFilter::service("store-w"); },
         R"({"query":"helm","visibility":[],"productGroupScopes":[],"onlyInStock":false,"productUids":[],"exactMatch":false,
             "hideVariants":false,"hideNotAllowPurchase":false,"productGroupUids":[],"brandUids":[],
             "productTypes":["STOCK","NO_STOCK","NON_PHYSICAL","CONFIGURABLE"]})"},
        {"variants of the sale",
         [] { return StoreProductSearchFilter::variants(StoreProductSearchFilter::sale(), {"v-1"}, "store-b"); },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":[],"onlyInStock":false,"productUids":["v-1"],"exactMatch":false,
             "hideVariants":false,"hideNotAllowPurchase":false,"productGroupUids":[],"brandUids":[]})"},
        {"one warehouse",
         [] { return StoreProductSearchFilter::productsPage().copyWith({.warehouseUids = QList<QString>{"wh-1"}}); },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":[],"onlyInStock":true,"productUids":[],"exactMatch":false,
             "hideVariants":false,"hideNotAllowPurchase":false,"productGroupUids":[],"brandUids":[],"warehouseUids":["wh-1"]})"},
        {"all warehouses win over a list",
         [] {
             // Either warehouse setting turns onlyInStock to true. With the all-warehouses switch
             // on, the warehouseUids key disappears as well, so wh-1 does not narrow the search.
             return StoreProductSearchFilter::productsPage().copyWith(
                 {.onlyInStockAllWarehouses = true, .warehouseUids = QList<QString>{"wh-1"}});
         },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":[],"onlyInStock":true,"productUids":[],"exactMatch":false,
             "hideVariants":false,"hideNotAllowPurchase":false,"productGroupUids":[],"brandUids":[]})"},
        {"subsidies, brands, scopes and every chosen group",
         [] {
             // A2 is sent together with its children A2a and A2b, not as the topmost group alone.
             // The designators have to stay in the order in which the fields are declared, as
             // C++20 requires.
             return StoreProductSearchFilter::sale().copyWith(
                 {.brandUids = QList<QString>{"b-1"},
                  .hasSoaAmounts = true,
                  .productGroupScopes = QList<ProductGroupScopeENUM>{ProductGroupScopeENUM::service},
                  .productGroups = filterGroups({"A2", "A2a", "A2b"})});
         },
         R"({"query":"helm","visibility":[],"productTypes":[],"productGroupScopes":["SERVICE"],"onlyInStock":false,"productUids":[],"exactMatch":false,
             "hideVariants":true,"hideNotAllowPurchase":false,"productGroupUids":["A2","A2a","A2b"],"brandUids":["b-1"],
             "hasSoaAmounts":true})"},
    };
    // An absent type or visibility list travels as an empty one; an absent value is left out.
    for (const auto& c : cases) {
        // Names the case in a failure; EXPECT_EQ then lets the remaining cases run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(searchBodyOf(c.filter().toStoreProductSearch("helm")), handWrittenBody(c.body));
    }
}

// A filter value carries its value and a show flag separately: the flag says whether the feature
// offers the filter, while the value is used either way.
TEST_F(StoreProductSearchFilterTest, PresetsShowOnlyWhatTheirFeatureMayChange)
{
    const auto sale = StoreProductSearchFilter::sale();
    // The first value is the wrapper held by the filter, the second the optional inside it, which
    // may be none.
    EXPECT_EQ(sale.storeUid.value.value, QString("store-s")) << "the device's store";
    EXPECT_FALSE(sale.hideVariants.show);
    EXPECT_FALSE(sale.exactMatch.show);
    EXPECT_TRUE(sale.supplierUid.show);
    const auto rma = StoreProductSearchFilter::rma("store-r");
    int shown = 0;
    // Counting over filterValues() also catches a filter that starts to show later without being
    // named here. With a count of 1, the check on onlyInStockAllWarehouses settles which one it
    // is.
    for (const auto* v : rma.filterValues())
        shown += v->show ? 1 : 0;
    EXPECT_EQ(shown, 1) << "only the all-warehouses switch";
    EXPECT_TRUE(rma.onlyInStockAllWarehouses.show);
    const auto purchase = StoreProductSearchFilter::purchase("store-p", "sup-1");
    // The supplier is given when the purchase preset is made, so it is hidden from the user but
    // still has the value sup-1.
    EXPECT_FALSE(purchase.warehouseUids.show);
    EXPECT_FALSE(purchase.supplierUid.show);
    const auto service = StoreProductSearchFilter::service("store-w");
    EXPECT_FALSE(service.supplierUid.show);
    EXPECT_TRUE(service.onlyInStock.show);

    // The supplier: a wrapped none clears it, leaving it out keeps it.
    EXPECT_EQ(purchase.copyWith({.supplierUid = Wrapped<QString>{}}).supplierUid.value.value, std::nullopt);
    // The supplier has three cases in copyWith: left out keeps sup-1, a wrapped none clears it,
    // and a wrapped uid would replace it. A plain optional could not tell the first two apart.
    EXPECT_EQ(purchase.copyWith({.exactMatch = true}).supplierUid.value.value, QString("sup-1"));
    EXPECT_TRUE(purchase.copyWith({.exactMatch = true}).exactMatch.value);
    EXPECT_FALSE(purchase.copyWith({.exactMatch = true}).exactMatch.show) << "the show flag stays";

    // The catalogue filter follows the same idea with its own class: the normal order search hides
    // variants, and the variants form shows them but narrows the search to the given uids.
    const auto catalogue = ProductSearchFilter::orderSearchFilterVariants({"v-1"});
    EXPECT_FALSE(catalogue.hideVariants.value);
    EXPECT_EQ(catalogue.productUids.value, QList<QString>{"v-1"});
    EXPECT_TRUE(ProductSearchFilter::orderSearchFilter().hideVariants.value);
}

// selected is the choice before the toggle and expected the choice after it, in the tree's order.
// toggled must be a uid of filterTree().
struct GroupToggleCase {
    const char* name;
    QStringList selected;
    const char* toggled;
    QStringList expected;
};

// Choosing and unchoosing both spread: down to the subtree, and up to the ancestors as far as
// their children allow.
TEST(ProductGroupSelection, TogglingFollowsTheTree)
{
    // Take A2a switched on while A2b is chosen: both children of A2 are now chosen, so A2 joins,
    // but A waits for A1. With A1 chosen too, A joins as well. Switching A2a off from there
    // removes A2 and A, and leaves A1 and A2b.
    const GroupToggleCase cases[] = {
        {"a group brings its subtree", {}, "A", {"A", "A1", "A2", "A2a", "A2b"}},
        {"the last child completes its parent only", {"A2b"}, "A2a", {"A2", "A2a", "A2b"}},
        {"and upwards", {"A1", "A2b"}, "A2a", {"A", "A1", "A2", "A2a", "A2b"}},
        {"a child off unselects every ancestor", {"A", "A1", "A2", "A2a", "A2b"}, "A2a", {"A1", "A2b"}},
        {"a leaf alone", {"A1"}, "B", {"A1", "B"}},
        {"the tree's order", {"B", "A1"}, "A2b", {"A1", "A2b", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // first() needs a match, so a uid outside the tree would break the test here and not in
        // the comparison.
        const auto toggled = filterGroups({QLatin1String(c.toggled)}).first();
        EXPECT_EQ(filterUids(toggleProductGroupSelection(filterTree(), filterGroups(c.selected), toggled)), c.expected);
    }
    // Five groups are chosen, but A and A2 have chosen groups below them, so A1, A2a and A2b make
    // the count 3. Seen from the top, A covers them all.
    const ProductGroupFilterValue full(filterGroups({"A", "A1", "A2", "A2a", "A2b"}), true);
    EXPECT_EQ(full.count(), 3) << "the deepest chosen groups";
    EXPECT_EQ(filterUids(full.topMostGroups()), QStringList{"A"});
    // The same single group counts as active or not depending on the second argument alone.
    EXPECT_EQ(ProductGroupFilterValue(filterGroups({"A2a"}), true).activeCount(), 1);
    EXPECT_EQ(ProductGroupFilterValue(filterGroups({"A2a"}), false).activeCount(), 0);
}

// Adds a repository over a recording client to the device set up by the base fixture.
class StoreProductSearchCubitTest : public StoreProductSearchFilterTest {
protected:
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> make(StoreProductSearchFilter filter)
    {
        auto cubit = StoreProductInfinitePaginationSearchCubit::create(std::move(filter), repository);
        // Lets work started by creating the cubit run before the test looks at the requests.
        test::pumpEvents(5);
        return cubit;
    }
    int searches() const
    {
        // Reads of product groups also land in client->sent, so searches are picked out by the end
        // of their path.
        int n = 0;
        for (const auto& s : client->sent)
            n += s.url.path().endsWith(QStringLiteral("/products/search")) ? 1 : 0;
        return n;
    }
    // Has to stand before repository: members are initialised in the order of declaration, and the
    // repository is built from this client.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    ProductRepository repository{test::coreApiOver(client)};
};

// Follows one cubit from calls that change nothing, through one real change and its search, to a
// reset.
TEST_F(StoreProductSearchCubitTest, OnlyAChangedFilterSearchesAgain)
{
    // Installed before the cubit is made, so the delay before a search can be stepped to the
    // millisecond.
    ScopedVirtualClock clock;
    client->answer =
        test::RecordingClient::respond(200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
    auto cubit = make(StoreProductSearchFilter::rma("store-r"));
    EXPECT_TRUE(client->sent.isEmpty()) << "no product groups for a preset that hides them";
    // The supplier is already none and the warehouse list already empty, so neither call changes
    // the filter. The cost price is a matter of display and is switched back by the second call.
    cubit->onSupplierFilterChanged(std::nullopt);
    cubit->onWarehouseFilterChanged({});
    cubit->onToggleDisplayCostPrice();
    cubit->onToggleDisplayCostPrice();
    // 500 is well past the delay of 200 tested below, so a search that had been scheduled would
    // have gone out by now.
    clock->advance(500);
    test::pumpEvents(5);
    EXPECT_EQ(searches(), 0);
    EXPECT_FALSE(cubit->displayCostPrice().value());

    cubit->onToggleWarehouseFilter("wh-1");
    // The delay is 200: nothing is sent after 199, and the one step more below sends the search.
    clock->advance(199);
    test::pumpEvents(5);
    EXPECT_EQ(searches(), 0) << "debounced";
    clock->advance(1);
    ASSERT_TRUE(test::pumpUntil([&] { return searches() == 1; }));
    // A reference into client->sent, so it is read before another request can be added to the
    // list.
    const auto& sent = client->sent.last();
    EXPECT_EQ(sent.url.path(), "/tenants/tenant-s/stores/store-r/products/search");
    EXPECT_EQ(QUrlQuery(sent.url).queryItemValue("pageSize"), "30");
    const QJsonObject body = QJsonDocument::fromJson(sent.bodyText()->toUtf8()).object();
    // A chosen warehouse limits the search to stock even though the user did not tick a stock
    // filter.
    EXPECT_EQ(body.value("warehouseUids").toArray().size(), 1);
    EXPECT_TRUE(body.value("onlyInStock").toBool());

    // Toggling the only warehouse off again sends no warehouse limit and the filter's own value.
    cubit->onToggleWarehouseFilter("wh-1");
    // From here on the checks read the state, which changes at once; the clock stands still, so no
    // delay has to pass.
    EXPECT_TRUE(cubit->state().filter.warehouseUids.value.isEmpty());
    EXPECT_FALSE(cubit->state().filter.onlyInStockAllWarehouses.value);
    // The all-warehouses switch and single warehouses exclude each other: choosing wh-2 afterwards
    // turns the switch off.
    cubit->onToggleStockOnlyAllWarehouses();
    EXPECT_TRUE(cubit->state().filter.onlyInStockAllWarehouses.value);
    cubit->onToggleWarehouseFilter("wh-2");
    EXPECT_FALSE(cubit->state().filter.onlyInStockAllWarehouses.value) << "a warehouse unticks all warehouses";
    cubit->onFilterReset();
    // The whole filter is compared with a fresh preset, so wh-2 has to be gone as well.
    EXPECT_EQ(cubit->state().filter, StoreProductSearchFilter::rma("store-r"));
    cubit->close();
}

// Makes sure that creating the cubit, waiting for the groups and searching share a single read of
// the groups.
TEST_F(StoreProductSearchCubitTest, ProductGroupsAreReadOnceWhenShownAndTheDeviceStoreIsTheDefault)
{
    // Scripted before the cubit is made, so the answer is ready whenever the cubit asks for the
    // groups.
    client->script("GET", "/tenants/tenant-s/product-groups", 200,
                   R"({"items":[{"createdAt":"2026-01-01T00:00:00Z","externalId":"","hasChildren":false,
                       "lastModifiedAt":"2026-01-01T00:00:00Z","name":"Hjelmer","parentUid":"","productCount":3,
                       "productGroupUid":"g-1","scope":"SALE"}],"paging":{"pageNumber":1,"pageSize":50,"totalCount":1}})");
    auto filter = StoreProductSearchFilter::productsPage();
    // Takes away the store that the preset had filled in, so the store-s in the search path below
    // must come from the device.
    filter.storeUid = NullableFilterValue<QString>();
    auto cubit = make(filter);
    // The cubit is a parameter, not a capture: parameters are copied into the coroutine's frame
    // and so keep it alive during the wait.
    auto waited = [](std::shared_ptr<StoreProductInfinitePaginationSearchCubit> c) -> QCoro::Task<ProductGroupsResult> {
        co_return co_await c->productGroups();
    };
    const ProductGroupsResult groups = test::runTask(waited(cubit));
    ASSERT_TRUE(groups.isComplete());
    EXPECT_EQ(groups.data->first().name, "Hjelmer");

    client->answer =
        test::RecordingClient::respond(200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
    // Fetches the first page directly and waits for it, so this test needs no virtual clock.
    test::runTask(cubit->onFetchFirstPage());
    EXPECT_EQ(client->sent.last().url.path(), "/tenants/tenant-s/stores/store-s/products/search");
    int groupReads = 0;
    for (const auto& s : client->sent)
        groupReads += s.url.path().endsWith("/product-groups") ? 1 : 0;
    EXPECT_EQ(groupReads, 1);
    cubit->close();
}

} // namespace
