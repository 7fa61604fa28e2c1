/*
 * Checks what the catalogue repositories send for each operation and what they make of the answer.
 * All of them share one API object over a recording client, which keeps the requests and returns a
 * prepared answer, so no server is needed. Simple operations are rows of a table run by one
 * parameterised test. Searches, the order of product groups and the handling of failures have
 * tests of their own, because they need several calls or a look at the result.
 */
#include <gtest/gtest.h>

#include "data/models/brand/brand.h"
#include "data/models/category/category.h"
#include "data/models/product/product.h"
#include "data/models/product/product_addon.h"
#include "data/models/product/product_media.h"
#include "data/models/product/store_product.h"
#include "data/models/product/store_product_search.h"
#include "data/models/product_group/product_group.h"
#include "data/models/product_package/product_package_slot.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "data/repository/brand_repository.h"
#include "data/repository/category_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/product_group_repository.h"
#include "data/repository/product_package_repository.h"
#include "data/repository/product_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

// The table stores these as functions, so an answer is only built when its case runs.
QByteArray catalogueAnswer(const char* name) { return fixtureAnswer("catalogue", name); }
QByteArray productPageAnswer() { return tallyra::test::fixturePageAnswer("catalogue", "product.json"); }
QByteArray storeProductAnswer() { return catalogueAnswer("store_product.json"); }
QByteArray addonPageAnswer() { return catalogueAnswer("addon_page.json"); }
QByteArray mediaPageAnswer() { return catalogueAnswer("media_page.json"); }
QByteArray categoryAnswer() { return catalogueAnswer("category.json"); }
QByteArray packageSlotPageAnswer() { return catalogueAnswer("package_slot_page.json"); }
// The items come back in another order than the products were asked for, and p1 has neither a
// confirmed quantity nor a date. The conversion has to cope with the missing date.
QByteArray supplyForecastAnswer()
{
    return R"({"items": [{"productUid": "p2", "confirmedQuantity": 300, "confirmedDate": "2024-04-02"},
        {"productUid": "p1", "confirmedQuantity": 0}]})";
}
QByteArray brandPageAnswer()
{
    return R"({"items": [{"brandUid": "brand-fjell", "createdAt": "2022-05-06T07:08:09.000Z", "externalId": "B-1",
        "lastModifiedAt": "2023-05-06T07:08:09.000Z", "name": "Fjell"}],
        "paging": {"pageNumber": 1, "pageSize": 30, "totalCount": 1}})";
}
// The top group has an empty parentUid and the second names the first as its parent. The order of
// the two is relied on by the test that compares the list with the order received.
QByteArray productGroupPageAnswer()
{
    return R"({"items": [
        {"createdAt": "2023-01-02T03:04:05.000Z", "externalId": "PG-9", "hasChildren": true,
         "lastModifiedAt": "2023-02-03T04:05:06.000Z", "name": "Bike", "parentUid": "", "productCount": 42,
         "productGroupUid": "pg-bike", "scope": "NO_SEARCH"},
        {"createdAt": "2023-01-02T03:04:05.000Z", "externalId": "PG-10", "hasChildren": false,
         "lastModifiedAt": "2023-02-03T04:05:06.000Z", "name": "Helmets", "parentUid": "pg-bike",
         "productCount": 7, "productGroupUid": "pg-helmets", "scope": "NO_SEARCH"}],
        "paging": {"pageNumber": 1, "pageSize": 500, "totalCount": 2}})";
}

// The repositories of the catalogue over one API object.
struct CatalogueRepositories {
    // Every repository gets the same API object, so whichever one a case calls, its request ends
    // up in the same recording client.
    explicit CatalogueRepositories(const std::shared_ptr<api::CoreApi>& api)
        : products(api), brands(api), categories(api), groups(api), packages(api)
    {}
    ProductRepository products;
    BrandRepository brands;
    CategoryRepository categories;
    ProductGroupRepository groups;
    ProductPackageRepository packages;
};

using CatalogueCase = tallyra::test::RepositoryWireCase<CatalogueRepositories>;

// A row holds the name, the call, the method, the path, the decoded query, the body or no value,
// the status and the answer. Some operations exist in two repositories and are listed for both:
// the product groups must send the same request, while listBrands asks for pages of 30 only in the
// brand repository and sends no paging in the product repository.
const CatalogueCase kCatalogueWireCases[] = {
    {"StoreProductForStore",
     [](const CatalogueRepositories& r) { return resultDropped(r.products.getProductForStore("p1", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/products/p1", "", std::nullopt, 200, storeProductAnswer},
    {"SupplyForecastOfProductsInTheirOrder",
     [](const CatalogueRepositories& r) {
         // Only the uids are given, yet each product goes out with a quantity of 100. The body
         // must keep the order of the call, p1 before p2.
         return resultDropped(r.products.getSupplyForecastForProducts(
             {SupplyForecastProduct{"p1"}, SupplyForecastProduct{"p2"}}, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/supply-forecast", "",
     R"({"products":[{"productUid":"p1","quantity":100},{"productUid":"p2","quantity":100}]})", 200,
     supplyForecastAnswer},
    {"AccessoryAddons",
     [](const CatalogueRepositories& r) {
         // The enum member is sent by its wire name, ACCESSORY.
         return resultDropped(r.products.listProductAddons(ProductLinkTypeENUM::accessory, "p1", "t1"));
     },
     "GET", "/tenants/t1/products/p1/addons", "productLinkType=ACCESSORY", std::nullopt, 200, addonPageAnswer},
    {"UnknownLinkTypeSendsNoType",
     [](const CatalogueRepositories& r) {
         // An unknown type leaves the parameter out altogether, so the request asks for addons
         // without narrowing them by type.
         return resultDropped(r.products.listProductAddons(ProductLinkTypeENUM::unknown, "p1", "t1"));
     },
     "GET", "/tenants/t1/products/p1/addons", "", std::nullopt, 200, addonPageAnswer},
    {"Media", [](const CatalogueRepositories& r) { return resultDropped(r.products.listProductMedia("p1", "t1")); },
     "GET", "/tenants/t1/products/p1/media", "", std::nullopt, 200, mediaPageAnswer},
    {"ProductGroupsOfTheProductRepository",
     [](const CatalogueRepositories& r) { return resultDropped(r.products.listAllProductGroups("t1")); }, "GET",
     "/tenants/t1/product-groups", "pageNumber=1&pageSize=500", std::nullopt, 200, productGroupPageAnswer},
    {"ProductGroupsOfTheGroupRepository",
     [](const CatalogueRepositories& r) { return resultDropped(r.groups.listAllProductGroups("t1")); }, "GET",
     "/tenants/t1/product-groups", "pageNumber=1&pageSize=500", std::nullopt, 200, productGroupPageAnswer},
    {"BrandsOfTheProductRepositoryWithoutPaging",
     [](const CatalogueRepositories& r) { return resultDropped(r.products.listBrands("t1")); }, "GET",
     "/tenants/t1/brands", "sortBy=name&sortDirection=ASC", std::nullopt, 200, brandPageAnswer},
    {"BrandsThirtyAPageWithAName",
     [](const CatalogueRepositories& r) {
         // The blank in the name has to survive encoding, since the expected query is the decoded
         // text.
         return resultDropped(r.brands.listBrands(QStringLiteral("Fj ell"), 2, "name", "t1"));
     },
     "GET", "/tenants/t1/brands", "brandName=Fj ell&pageNumber=2&pageSize=30&sortBy=name&sortDirection=ASC",
     std::nullopt, 200, brandPageAnswer},
    {"BrandsThirtyAPageWithoutAName",
     [](const CatalogueRepositories& r) {
         // Without a name the query has no brandName at all, not an empty one. The sort key is
         // passed on as given, while the direction is still ASC.
         return resultDropped(r.brands.listBrands(std::nullopt, 1, "externalId", "t1"));
     },
     "GET", "/tenants/t1/brands", "pageNumber=1&pageSize=30&sortBy=externalId&sortDirection=ASC", std::nullopt, 200,
     brandPageAnswer},
    {"CategoryOfAStore",
     [](const CatalogueRepositories& r) { return resultDropped(r.categories.getCategory("cat-1", "s1", "t1")); }, "GET",
     "/tenants/t1/categories/cat-1", "storeUid=s1", std::nullopt, 200, categoryAnswer},
    {"PackageSlotsByPosition",
     [](const CatalogueRepositories& r) { return resultDropped(r.packages.listProductPackageSlots("p1", "t1")); },
     "GET", "/tenants/t1/products/p1/packages/slots", "sortBy=position&sortDirection=ASC", std::nullopt, 200,
     packageSlotPageAnswer},
};

class CatalogueWire : public ::testing::TestWithParam<CatalogueCase> {
protected:
    // Stands before the repositories because their initialiser uses it. Each test gets a new
    // client, so no request of another test is recorded in it.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    CatalogueRepositories repositories{tallyra::test::coreApiOver(client)};
};

// Becomes part of the test name, so the names in the table must be unique and made of letters and
// digits.
auto catalogueCaseName = [](const auto& info) { return std::string(info.param.name); };

class CatalogueRepositoryTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    CatalogueRepositories repositories{tallyra::test::coreApiOver(client)};
};

} // namespace

TEST_P(CatalogueWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    // Must be set before the call, which gets this as its reply.
    client->answer = RecordingClient::respond(c.status, c.answer());
    // The result is dropped, but the answer is still converted on the way: a reply that cannot be
    // read throws and fails the case.
    runTask(c.call(repositories));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueWire, ::testing::ValuesIn(kCatalogueWireCases), catalogueCaseName);

TEST_F(CatalogueRepositoryTest, TheStoreProductSearchAsksPageOneByNameUnlessToldAPage)
{
    client->answer = RecordingClient::respond(200, tallyra::test::fixturePageAnswer("catalogue", "store_product.json"));
    StoreProductSearch search;
    search.query = QStringLiteral("helmet");
    const StoreProductListResponse page = runTask(repositories.products.searchProductsForStore(search, 25, "s1", "t1"));
    ASSERT_EQ(page.items.size(), 1);
    // The page is the last argument and may be left out; the call before this one then asks for
    // page 1.
    runTask(repositories.products.searchProductsForStore(search, 25, "s1", "t1", 3));
    // Asserted because the lines below index both requests.
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(client->sent[0].method, "POST");
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/t1/stores/s1/products/search");
    // The page and the sort key travel in the address, the search itself in the body. The sort is
    // by name although the search did not set one.
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded), "pageNumber=1&pageSize=25&sortBy=name");
    EXPECT_EQ(QUrlQuery(client->sent[1].url).toString(QUrl::FullyDecoded), "pageNumber=3&pageSize=25&sortBy=name");
    EXPECT_EQ(api::Json::parse(client->sent[0].bodyText()->toStdString())["query"], "helmet");
}

TEST_F(CatalogueRepositoryTest, TheProductSearchSendsItsFieldsAndASortKeyOnlyWhenGiven)
{
    client->answer = RecordingClient::respond(200, productPageAnswer());
    ProductSearchOptions options;
    options.searchString = QStringLiteral("helmet");
    options.hideVariants = true;
    options.visibility =
        QList<ProductVisibilityENUM>{ProductVisibilityENUM::alwaysVisible, ProductVisibilityENUM::notVisible};
    options.sortBy = QStringLiteral("sku");
    // The arguments are the exact match flag, page, page size, product uids and tenant, followed
    // by the options.
    const ProductListResponse page = runTask(repositories.products.searchProduct(true, 2, 20, {"p1"}, "t1", options));
    EXPECT_EQ(page.items.size(), 1);
    // Without options the address has no sortBy and the body no query. The exact match flag is
    // still sent, as false.
    runTask(repositories.products.searchProduct(false, 1, 20, {}, "t1"));
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/t1/products/search");
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded), "pageNumber=2&pageSize=20&sortBy=sku");
    EXPECT_EQ(QUrlQuery(client->sent[1].url).toString(QUrl::FullyDecoded), "pageNumber=1&pageSize=20");

    const api::Json body = api::Json::parse(client->sent[0].bodyText()->toStdString());
    EXPECT_EQ(body["exactMatch"], true);
    EXPECT_EQ(body["query"], "helmet");
    EXPECT_EQ(body["productUids"], api::Json::array({"p1"}));
    EXPECT_EQ(body["hideVariants"], true);
    // The members go out by their wire names and in the order in which they were listed.
    EXPECT_EQ(body["visibility"], api::Json::array({"ALWAYS_VISIBLE", "NOT_VISIBLE"}));
    // An option that was not set is left out of the body and not sent as false.
    EXPECT_FALSE(body.contains("includeDiscontinued"));
    EXPECT_FALSE(body.contains("productName")) << "never set";
    const api::Json bare = api::Json::parse(client->sent[1].bodyText()->toStdString());
    EXPECT_FALSE(bare.contains("query"));
    EXPECT_EQ(bare["exactMatch"], false);
}

TEST_F(CatalogueRepositoryTest, ProductGroupsComeInTheOrderReceived)
{
    client->answer = RecordingClient::respond(200, productGroupPageAnswer());
    const QList<ProductGroup> groups = runTask(repositories.groups.listAllProductGroups("t1"));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].productGroupUid, "pg-bike");
    EXPECT_EQ(groups[1].productGroupUid, "pg-helmets");
    // The same prepared answer serves this second call, so both repositories must build equal
    // lists from it.
    EXPECT_EQ(runTask(repositories.products.listAllProductGroups("t1")), groups);
}

TEST_F(CatalogueRepositoryTest, TheGroupRepositoryPassesAFailureUnconvertedItsTwinConverts)
{
    // One failing answer serves both calls, so the difference in the exceptions can only come from
    // the repositories.
    client->answer = RecordingClient::respond(500, R"({"code": "ErrInternal", "message": "Product groups failed"})");
    // Written out with try and catch because the caught exception is looked at. A caller of the
    // group repository has to handle api::ApiException, which carries the status 500.
    try {
        runTask(repositories.groups.listAllProductGroups("t1"));
        ADD_FAILURE() << "listed";
    } catch (const api::ApiException& e) {
        EXPECT_EQ(e.statusCode(), 500);
    } catch (const TallyraCoreApiException&) {
        ADD_FAILURE() << "converted";
    }
    // The same operation in the product repository throws TallyraCoreApiException instead, with
    // the code taken from the body of the answer. Code that moves from one repository to the other
    // must change what it catches.
    try {
        runTask(repositories.products.listAllProductGroups("t1"));
        ADD_FAILURE() << "listed";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrInternal");
    }
}
