/*
 * Drives the product info cubit against a scripted backend and checks the requests it sends and
 * the states it publishes. A test scripts answers by method and path, lets the fixture's fetch
 * helper build a cubit and run the full read to its end, then reads the cubit's state. Tests that
 * need to look at a read midway hold a path, start the task without waiting and release the answer
 * later. The backend belongs to the fixture and outlives each cubit, so scripts and request counts
 * carry over when one test fetches more than once.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/state/spawn.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"
#include "product_info_test_support.h"
#include "support/pump.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

using Tab = ProductInfoTabENUM;

// The store and product ids here recur in the expected request bodies and stock results below, so
// they have to change together.
const QString kInfoProductPath = infoPath(QStringLiteral("/stores/store-u/products/prod-bike"));
const QString kInfoSuppliersPath = infoPath(QStringLiteral("/products/prod-bike/suppliers"));
const QString kInfoMediaPath = infoPath(QStringLiteral("/products/prod-bike/media"));
const QString kInfoSlotsPath = infoPath(QStringLiteral("/products/prod-bike/packages/slots"));
// Scripted without a query, yet the cubit asks for it with a productLinkType query, once per link
// type. One script therefore serves all five addon reads.
const QString kInfoAddonsPath = infoPath(QStringLiteral("/products/prod-bike/addons"));
const QString kInfoStockPath = infoPath(QStringLiteral("/stores/store-u/stock/prod-bike"));
const QString kInfoOrdersPath = infoPath(QStringLiteral("/orders/search"));
const QString kInfoAccessPath = infoPath(QStringLiteral("/stores/store-u/warehouses/access"));

// Builds the read path of one warehouse's serial numbers: "wh-x" gives infoPath of
// /stores/store-u/warehouses/wh-x/stock/prod-bike/serialnumbers.
QString serialPathOf(const char* warehouse)
{
    return infoPath(
        QStringLiteral("/stores/store-u/warehouses/%1/stock/prod-bike/serialnumbers").arg(QLatin1String(warehouse)));
}

// Wraps the serials in a one-page answer. The total equals the number of items passed in, so the
// page presents itself as the whole result; keep the list within the page size of 100 for that to
// stay consistent.
QByteArray serialPage(QStringList serials)
{
    QJsonArray items;
    for (const QString& s : serials)
        items.append(QJsonObject{{"serialnumber", s},
                                 {"createdAt", "2026-01-01T00:00:00.000Z"},
                                 {"lastModifiedAt", "2026-01-01T00:00:00.000Z"},
                                 {"receivedAt", "2026-01-01T00:00:00.000Z"},
                                 {"origin", "RECEIVE"}});
    const QJsonObject page{{"items", items},
                           {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", items.size()}}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

class ProductInfoCubitTest : public ::testing::Test {
protected:
    // Some tests never reach a close of their own, and others have already closed the same cubit,
    // so close has to accept a second call.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
    // Scripts the product answer before the cubit exists, then blocks until the whole read is
    // done. Assigning the new cubit drops the fixture's hold on the previous one, which is why
    // tests that fetch twice close the old cubit first. Scripts for other paths must be in place
    // before this call.
    void fetch(QByteArray product)
    {
        info.backend->script("GET", kInfoProductPath, 200, std::move(product));
        cubit = info.makeCubit();
        runTask(cubit->onFetchProductInfo());
    }
    // Declared before the cubit so that it is destroyed after it.
    ProductInfoContext info;
    std::shared_ptr<ProductInfoCubit> cubit;
};

struct VisibleTabsCase {
    const char* name;
    const char* productType;
    const char* serialRule;
    // Compared as a whole list, so the order of the tabs counts as well as their presence.
    QList<Tab> tabs;
};

// Warehouse shows only for STOCK, and serial numbers only when STOCK is combined with ON_RECEIVE;
// ON_SALE leaves that tab out. Package components replace the warehouse tab for both package
// types, and purchases is missing for packages and non-physical products.
TEST_F(ProductInfoCubitTest, VisibleTabsFollowTheTypeAndTheSerialRule)
{
    const VisibleTabsCase cases[] = {
        {"no stock",
         "NO_STOCK",
         "NO",
         {Tab::overview, Tab::description, Tab::media, Tab::properties, Tab::reservations, Tab::purchases,
          Tab::insurance, Tab::accessories, Tab::spareParts, Tab::service, Tab::alternatives, Tab::soa}},
        {"stock with serial numbers on receive",
         "STOCK",
         "ON_RECEIVE",
         {Tab::overview, Tab::description, Tab::media, Tab::properties, Tab::warehouse, Tab::serialNumbers,
          Tab::reservations, Tab::purchases, Tab::insurance, Tab::accessories, Tab::spareParts, Tab::service,
          Tab::alternatives, Tab::soa}},
        {"stock with serial numbers on sale",
         "STOCK",
         "ON_SALE",
         {Tab::overview, Tab::description, Tab::media, Tab::properties, Tab::warehouse, Tab::reservations,
          Tab::purchases, Tab::insurance, Tab::accessories, Tab::spareParts, Tab::service, Tab::alternatives,
          Tab::soa}},
        {"fixed package",
         "PACKAGE_FIXED",
         "NO",
         {Tab::overview, Tab::description, Tab::media, Tab::properties, Tab::packageComponents, Tab::reservations,
          Tab::insurance, Tab::accessories, Tab::spareParts, Tab::service, Tab::alternatives, Tab::soa}},
        {"dynamic package",
         "PACKAGE_DYNAMIC",
         "NO",
         {Tab::overview, Tab::description, Tab::media, Tab::properties, Tab::packageComponents, Tab::reservations,
          Tab::insurance, Tab::accessories, Tab::spareParts, Tab::service, Tab::alternatives, Tab::soa}},
        {"non-physical",
         "NON_PHYSICAL",
         "NO",
         {Tab::overview, Tab::description, Tab::media, Tab::properties, Tab::reservations, Tab::insurance,
          Tab::accessories, Tab::spareParts, Tab::service, Tab::alternatives, Tab::soa}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh cubit on the shared backend; the new product answer takes the
        // place of the one from the case before.
        fetch(infoProductWith({{"productType", c.productType}, {"serialNoRequired", c.serialRule}}));
        ASSERT_TRUE(cubit->state().product.isComplete());
        EXPECT_EQ(cubit->state().visibleTabs, c.tabs);
        cubit->close();
    }
}

TEST_F(ProductInfoCubitTest, TheFullReadGoesOneStepAfterTheOtherAndAnswersInOneState)
{
    info.backend->script("GET", kInfoStockPath, 200, infoFixture("stock_lines.json"));
    info.backend->script("GET", kInfoSuppliersPath, 200, infoFixture("supplier_products.json"));
    int published = 0;
    info.backend->script("GET", kInfoProductPath, 200, infoProductWith({}));
    cubit = info.makeCubit();
    // Connected after construction and before the read starts, so the count covers just what the
    // read publishes.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++published; });
    runTask(cubit->onFetchProductInfo());
    // An exact match: an added, missing or reordered request fails the test. The five addon reads
    // go out one by one in this order, and no package slots request appears because the product is
    // not a package.
    const QStringList expected = {
        "GET " + kInfoProductPath,
        "GET " + kInfoSuppliersPath,
        "GET " + kInfoMediaPath,
        "GET " + kInfoAddonsPath + "?productLinkType=INSURANCE",
        "GET " + kInfoAddonsPath + "?productLinkType=ACCESSORY",
        "GET " + kInfoAddonsPath + "?productLinkType=SPARE_PART",
        "GET " + kInfoAddonsPath + "?productLinkType=SERVICE",
        "GET " + kInfoAddonsPath + "?productLinkType=ALTERNATIVE",
        "GET " + kInfoStockPath,
        "POST " + kInfoOrdersPath + "?pageNumber=1&pageSize=1&sortBy=lastModifiedAt&sortDirection=DESC",
    };
    EXPECT_EQ(info.backend->sentPaths(), expected);
    // Relies on the order search being the last request of the read. A request added after it
    // would make these checks parse the wrong body.
    const QJsonObject search = QJsonDocument::fromJson(info.backend->sent.last().body).object();
    EXPECT_EQ(search.value("storeUids").toArray(), QJsonArray{"store-u"});
    EXPECT_EQ(search.value("orderStates").toArray(), (QJsonArray{"PARKED", "CONFIRMED", "COMPLETE"}));
    EXPECT_EQ(search.value("productUids").toArray(), QJsonArray{"prod-bike"});
    EXPECT_TRUE(search.value("hasReservedLines").toBool());
    // Product in progress, the tabs, reservations in progress, then everything at once.
    EXPECT_EQ(published, 4);
    const ProductInfoState& s = cubit->state();
    EXPECT_TRUE(s.product.isComplete());
    EXPECT_TRUE(s.stockList.isComplete());
    EXPECT_TRUE(s.insuranceList.isComplete());
    EXPECT_TRUE(s.reservations.isComplete());
    EXPECT_TRUE(s.packageSlots.isIdle()) << "not a package";
    EXPECT_TRUE(s.serialNumbers.isIdle()) << "loads on its tab";
    EXPECT_TRUE(s.supplyForecastItem.isIdle());
}

TEST_F(ProductInfoCubitTest, AFailingSupplierReadIsSwallowedButAFailingMediaReadFailsTheRead)
{
    info.backend->fail("GET", kInfoSuppliersPath);
    fetch(infoProductWith({}));
    EXPECT_TRUE(cubit->state().product.isComplete());
    // A swallowed failure leaves the list idle rather than in error, so the sorted view must cope
    // with having no data and return an empty list.
    EXPECT_TRUE(cubit->state().supplierProducts.isIdle());
    EXPECT_TRUE(cubit->state().sortedSupplierProducts().isEmpty());
    cubit->close();

    // The first fetch already read the stock on this same backend, so the check below compares
    // with this baseline instead of zero.
    const qsizetype stockReadsBefore = info.backend->countOf(kInfoStockPath);
    info.backend->fail("GET", kInfoMediaPath);
    fetch(infoProductWith({}));
    const ProductInfoState& s = cubit->state();
    ASSERT_TRUE(s.product.isError());
    EXPECT_EQ(s.product.error, QStringLiteral("The backend failed"));
    EXPECT_FALSE(s.visibleTabs.isEmpty()) << "published before the lists";
    EXPECT_TRUE(s.stockList.isIdle());
    EXPECT_EQ(info.backend->countOf(kInfoStockPath), stockReadsBefore) << "the read ends at the failure";
}

TEST_F(ProductInfoCubitTest, StockIsGroupedByStoreWithTheOwnStoreFirstAndCountedInWholePieces)
{
    info.backend->script("GET", kInfoStockPath, 200, infoFixture("stock_lines.json"));
    fetch(infoProductWith({}));
    const QList<StoreStockInfo> stores = cubit->state().stockList.data.value();
    ASSERT_EQ(stores.size(), 3);
    EXPECT_EQ(stores[0].storeUid, "store-u");
    EXPECT_EQ(stores[1].storeName, "Alnabru");
    EXPECT_EQ(stores[2].storeName, "Bryggen") << "the name of the store's first line";
    EXPECT_EQ(stores[2].stockLines.size(), 2);
    EXPECT_EQ(stores[2].stockLines[1].warehouseName, "Bryggen Bakrom") << "lines keep the response order";
    // 150 + 250 + 99 + 0 = 499 hundredths.
    EXPECT_EQ(cubit->state().getTabContentQuantity(Tab::warehouse), 4);
}

TEST_F(ProductInfoCubitTest, TabCountsComeFromTheProductsLinksNotTheLoadedLists)
{
    info.backend->script("GET", kInfoAddonsPath, 200, infoFixture("addon_page.json"));
    info.backend->script("GET", kInfoMediaPath, 200, fixtureAnswer("catalogue", "media_page.json"));
    fetch(infoProductWith({}));
    const ProductInfoState& s = cubit->state();
    // The loaded accessory list is empty while its tab says 3, which proves that the count is
    // taken from the product's links.
    EXPECT_TRUE(s.accessoryList.data->items.isEmpty());
    EXPECT_EQ(s.getTabContentQuantity(Tab::accessories), 3);
    EXPECT_EQ(s.getTabContentQuantity(Tab::insurance), 1);
    EXPECT_EQ(s.getTabContentQuantity(Tab::service), 2);
    EXPECT_EQ(s.getTabContentQuantity(Tab::spareParts), 0);
    EXPECT_EQ(s.getTabContentQuantity(Tab::properties), 2);
    EXPECT_EQ(s.getTabContentQuantity(Tab::soa), 2);
    // Zero is a known count and differs from nullopt, which the overview and the not yet loaded
    // serial numbers give below.
    EXPECT_EQ(s.getTabContentQuantity(Tab::reservations), 0);
    // Media is the exception: its count is the total reported by the loaded page, narrowed to int
    // to match the returned optional.
    EXPECT_EQ(s.getTabContentQuantity(Tab::media), std::optional<int>(int(s.media.data->paging.totalCount)));
    EXPECT_GT(s.productMediaCount(), 0);
    EXPECT_EQ(s.getTabContentQuantity(Tab::overview), std::nullopt);
    EXPECT_EQ(s.getTabContentQuantity(Tab::serialNumbers), std::nullopt);
}

TEST_F(ProductInfoCubitTest, SuppliersSortByTheirDisplayName)
{
    info.backend->script("GET", kInfoSuppliersPath, 200, infoFixture("supplier_products.json"));
    fetch(infoProductWith({}));
    const QList<SupplierProduct> sorted = cubit->state().sortedSupplierProducts();
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(cubit->state().supplierDisplayName(sorted[0]), "Bike Import AS");
    EXPECT_EQ(cubit->state().supplierDisplayName(sorted[1]), "ZZ-9") << "no name: the SKU";
}

TEST_F(ProductInfoCubitTest, SerialNumbersLoadOncePerSuccessAndAgainAfterAFailure)
{
    fetch(infoProductWith({}));
    info.backend->script("GET", kInfoAccessPath, 200, infoFixture("warehouse_access.json"));
    // Holding the warehouse access answer keeps the first load in progress, so the second
    // selection arrives while it is still running.
    info.backend->holdPaths.insert(kInfoAccessPath);
    spawn(cubit->onSerialNumbersTabSelected(), QStringLiteral("test"));
    EXPECT_TRUE(cubit->state().serialNumbers.isInProgress());
    spawn(cubit->onSerialNumbersTabSelected(), QStringLiteral("test"));
    EXPECT_EQ(info.backend->countOf(kInfoAccessPath), 1) << "the second selection starts nothing";
    // The hold is lifted and the serial pages are scripted before the release, because the serial
    // reads follow as soon as the access answer arrives. Clearing the hold also lets the later
    // access reads in this test answer at once.
    info.backend->holdPaths.clear();
    info.backend->script("GET", serialPathOf("wh-x"), 200, serialPage({"AB-100"}));
    info.backend->script("GET", serialPathOf("wh-y"), 200, serialPage({"ab-200"}));
    info.backend->release();
    ASSERT_TRUE(pumpUntil([&] { return !cubit->state().serialNumbers.isInProgress(); }));
    const QList<WarehouseSerialNumbers> list = cubit->state().serialNumbers.data.value();
    ASSERT_EQ(list.size(), 3) << "only the user's store; empty warehouses kept";
    EXPECT_EQ(list[0].warehouseName, "Y back room") << "the default warehouse first";
    EXPECT_EQ(list[1].warehouseName, "A empty");
    EXPECT_EQ(list[2].warehouseName, "X shop floor");
    // AB-100 was scripted for wh-x, so this also shows that a page stays with its own warehouse
    // after the list is reordered.
    EXPECT_EQ(list[2].serialNumbers.value(0).serialnumber, "AB-100");
    runTask(cubit->onSerialNumbersTabSelected());
    EXPECT_EQ(info.backend->countOf(kInfoAccessPath), 1) << "never again after a success";

    cubit->close();
    fetch(infoProductWith({}));
    // The failure hits one request only. The selection after it gets the access answer scripted
    // earlier and completes.
    info.backend->fail("GET", kInfoAccessPath);
    runTask(cubit->onSerialNumbersTabSelected());
    EXPECT_TRUE(cubit->state().serialNumbers.isError());
    runTask(cubit->onSerialNumbersTabSelected());
    // One read from the first cubit, one that failed and one that succeeded make 3.
    EXPECT_EQ(info.backend->countOf(kInfoAccessPath), 3) << "a failure allows another load";
    EXPECT_TRUE(cubit->state().serialNumbers.isComplete());
}

TEST_F(ProductInfoCubitTest, NoForecastIsAskedWithoutTheExtension)
{
    fetch(infoProductWith({}));
    runTask(cubit->onWarehouseTabSelected());
    runTask(cubit->onWarehouseTabSelected());
    // Checks every request sent, the full read included, and not just those of the two tab
    // selections.
    for (const auto& s : info.backend->sent)
        EXPECT_FALSE(s.path.contains("supply-forecast"));
    EXPECT_TRUE(cubit->state().supplyForecastItem.isIdle());
}

TEST_F(ProductInfoCubitTest, NothingIsPublishedAfterClose)
{
    info.backend->script("GET", kInfoProductPath, 200, infoProductWith({}));
    info.backend->holdPaths.insert(kInfoProductPath);
    cubit = info.makeCubit();
    // Spawned instead of using the fetch helper, which would wait for an answer that is being
    // held.
    spawn(cubit->onFetchProductInfo(), QStringLiteral("test"));
    EXPECT_TRUE(cubit->state().product.isInProgress());
    cubit->close();
    info.backend->release();
    // There is no state change to wait for, since the expected outcome is that nothing happens.
    // Pumping gives a late continuation the chance to run and publish before the checks.
    pumpEvents(20);
    // The state stays frozen as it was at close: the product answer arrives but neither completes
    // the product nor fills the tabs.
    EXPECT_TRUE(cubit->state().product.isInProgress());
    EXPECT_TRUE(cubit->state().visibleTabs.isEmpty());
}

} // namespace
