#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject productSearchObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// Checks the EAN-13 check digit: the first twelve digits are weighted 1, 3, 1, 3 and so on, and
// the last digit must bring the sum up to a multiple of ten. For 1234567890128 the sum is 26 + 3 *
// 22 = 92, and 10 - 2 = 8 matches the last digit.
bool validEan13(const QString& gtin)
{
    // Also keeps the at() calls below within the string, as they read positions 0 to 12.
    if (gtin.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += gtin.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 is for sums that end in 0, where 10 - 0 would give 10 and not the digit 0.
    return (10 - sum % 10) % 10 == gtin.at(12).digitValue();
}

// Kari Nordmann signed in on Storgata, Kasse 1.
class StandinProductSearch : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body, so no test runs without a token.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        // The link code is written without its hyphen here, whereas the printer and purchase order
        // tests write it with one. Both forms are expected to link.
        const auto linked = server.answer("POST", "/device/DEMO1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + productSearchObject(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + productSearchObject(login.body).value("accessToken").toString().toLatin1();
    }
    // Sends the request and expects the given status, 200 unless told otherwise. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value, so after a wrong
    // status the test goes on with whatever body came back. Tests of a refusal can ignore the
    // result, as the status is already checked here.
    QJsonObject call(const QByteArray& method, const QString& path, const QByteArray& body = {}, int status = 200)
    {
        const auto a = server.answer(method, "/tenants/tenant-demo" + path, access, body);
        EXPECT_EQ(a.status, status) << path.toStdString() << " " << body.constData() << " " << a.body.constData();
        return productSearchObject(a.body);
    }
    QJsonObject storeSearch(const QByteArray& body, const QString& query = QStringLiteral("?pageSize=30"))
    {
        return call("POST", "/stores/store-demo-1/products/search" + query, body);
    }
    // The number of matches over all pages, not the number of items on this one. It is 0 when the
    // paging is missing, so a test for 0 matches leans on the status check in call().
    static int total(const QJsonObject& page) { return page.value("paging").toObject().value("totalCount").toInt(); }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

TEST_F(StandinProductSearch, TheStoreSearchPagesTheCatalogueByNameWithTheStoresFigures)
{
    const QJsonObject first = storeSearch("{}");
    const QJsonArray items = first.value("items").toArray();
    ASSERT_EQ(items.size(), 30);
    // A range and not an exact figure, so products can be added to or taken from the demo data
    // without touching this test.
    EXPECT_GT(total(first), 550) << "about 600 products";
    EXPECT_LT(total(first), 650);
    QStringList names;
    for (const QJsonValue& v : items) {
        const QJsonObject p = v.toObject();
        names.append(p.value("name").toString());
        EXPECT_TRUE(p.value("storeProductDetails").isObject()) << p.value("productUid").toString().toStdString();
        // A product without GTINs passes, since the loop then has nothing to check.
        for (const QJsonValue& g : p.value("gtins").toArray())
            EXPECT_TRUE(validEan13(g.toObject().value("gtin").toString()))
                << g.toObject().value("gtin").toString().toStdString();
    }
    // The page must already be in the order that sorting a copy gives. localeAwareCompare follows
    // the locale in force, so the outcome for letters such as æ, ø and å depends on it.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(names, sorted);

    // The total must not change from page to page, while the first product must, or pageNumber
    // would have been ignored.
    const QJsonObject second = storeSearch("{}", "?pageSize=30&pageNumber=2");
    EXPECT_EQ(total(second), total(first));
    EXPECT_NE(second.value("items").toArray().first().toObject().value("productUid"),
              items.first().toObject().value("productUid"));
    // The server keeps a log of the requests it received, and the last entry is the search just
    // made.
    EXPECT_EQ(server.received().last().status, 200);
}

TEST_F(StandinProductSearch, AnExactCodeOrGtinFindsOneProduct)
{
    const QJsonObject bySku = storeSearch(R"({"query":"HELM-100","exactMatch":true})");
    ASSERT_EQ(total(bySku), 1);
    const QJsonObject helmet = bySku.value("items").toArray().first().toObject();
    EXPECT_EQ(helmet.value("productUid").toString(), "product-demo-1");
    // The stock for the store is the sum over its warehouses, here 450.
    EXPECT_EQ(helmet.value("storeProductDetails").toObject().value("quantityStock").toInt(), 300 + 150)
        << "the demo store's two warehouses of the demo files";
    // The GTIN is read from the answer, so the searches below follow the seed without a number
    // written here.
    const QString gtin = helmet.value("gtins").toArray().first().toObject().value("gtin").toString();
    // The raw strings leave the JSON value open on both sides of the GTIN, which gives
    // {"query":"<gtin>","exactMatch":true}. This works without escaping because a GTIN is digits
    // alone.
    EXPECT_EQ(total(storeSearch(QByteArray(R"({"query":")") + gtin.toLatin1() + R"(","exactMatch":true})")), 1);
    EXPECT_EQ(total(storeSearch(QByteArray(R"({"query":")") + gtin.left(6).toLatin1() + R"(","exactMatch":true})")), 0)
        << "part of a GTIN is no exact match";
    // The same six digits without exactMatch match several products, so the 0 above comes from the
    // exact match and not from a wrong prefix.
    EXPECT_GT(total(storeSearch(QByteArray(R"({"query":")") + gtin.left(6).toLatin1() + R"("})")), 1);
    EXPECT_EQ(total(storeSearch(R"({"query":"sykkelhjelm pro"})")), 1) << "words in any case";
}

// One search key: the body that sets it and a test that each product found must pass. It uses
// std::function because some of the lambdas capture the details helper, which a plain function
// pointer cannot hold.
struct StoreSearchKeyCase {
    const char* name;
    const char* body;
    std::function<bool(const QJsonObject&)> holds;
};

TEST_F(StandinProductSearch, EveryBodyKeyNarrowsTheSearch)
{
    // The total without any limit, which each narrowed search below has to stay under.
    const int all = total(storeSearch("{}"));
    auto details = [](const QJsonObject& p) { return p.value("storeProductDetails").toObject(); };
    // Each body sets a single key, so a failure points to that key. The product group rows look at
    // the first entry of productGroupPath, and the SERVICE scope is expected to give products
    // whose path starts with group-5.
    const StoreSearchKeyCase cases[] = {
        {"hideVariants", R"({"hideVariants":true})",
         [](const QJsonObject& p) { return p.value("variantParentProductUid").toString().isEmpty(); }},
        {"hideNotAllowPurchase", R"({"hideNotAllowPurchase":true})",
         [](const QJsonObject& p) { return p.value("allowPurchase").toBool(); }},
        {"productTypes", R"({"productTypes":["PACKAGE_DYNAMIC","CONFIGURABLE"]})",
         [](const QJsonObject& p) {
             return p.value("productType") == "PACKAGE_DYNAMIC" || p.value("productType") == "CONFIGURABLE";
         }},
        {"brandUids", R"({"brandUids":["brand-bell"]})",
         [](const QJsonObject& p) { return p.value("brandUid") == "brand-bell"; }},
        {"productGroupUids", R"({"productGroupUids":["group-2"]})",
         [](const QJsonObject& p) {
             return p.value("productGroupPath").toArray().first().toObject().value("productGroupUid") == "group-2";
         }},
        {"productGroupScopes", R"({"productGroupScopes":["SERVICE"]})",
         [](const QJsonObject& p) {
             return p.value("productGroupPath").toArray().first().toObject().value("productGroupUid") == "group-5";
         }},
        {"supplierUid", R"({"supplierUid":"supplier-demo-14"})",
         [](const QJsonObject& p) {
             return p.value("suppliers").toArray().first().toObject().value("supplierUid") == "supplier-demo-14";
         }},
        {"productUids", R"({"productUids":["product-demo-1","product-bike-1"]})",
         [](const QJsonObject& p) {
             return p.value("productUid") == "product-demo-1" || p.value("productUid") == "product-bike-1";
         }},
        {"onlyInStock", R"({"onlyInStock":true})",
         [&](const QJsonObject& p) { return details(p).value("quantityStock").toInt() > 0; }},
        {"hasSoaAmounts", R"({"hasSoaAmounts":true})",
         [&](const QJsonObject& p) { return !details(p).value("soaAmounts").toArray().isEmpty(); }},
        {"productName", R"({"productName":"Marlin"})",
         [](const QJsonObject& p) { return p.value("name").toString().contains("Marlin"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject page = storeSearch(c.body, "?pageSize=100");
        // More than none and fewer than all: an ignored key would return the full total, and an
        // empty result would let the loop below pass without checking a product.
        EXPECT_GT(total(page), 0);
        EXPECT_LT(total(page), all);
        // Up to 100 products are tested, the size of the page asked for. The limits on the total
        // still cover the whole result.
        for (const QJsonValue& v : page.value("items").toArray())
            EXPECT_TRUE(c.holds(v.toObject())) << v.toObject().value("productUid").toString().toStdString();
    }
    EXPECT_EQ(total(storeSearch(R"({"productUids":[]})")), all) << "an empty list limits nothing";
    // A plain string where a list is expected has to be refused with 400, not taken as a list of
    // one.
    call("POST", "/stores/store-demo-1/products/search", R"({"brandUids":"brand-bell"})", 400);
}

TEST_F(StandinProductSearch, TheAskedWarehousesGiveTheStock)
{
    // The products in stock in any of the store's warehouses, to compare with the search in a
    // single warehouse.
    const int inStore = total(storeSearch(R"({"onlyInStock":true})"));
    const QJsonObject one = storeSearch(R"({"onlyInStock":true,"warehouseUids":["warehouse-demo-5"]})");
    EXPECT_GT(total(one), 0);
    EXPECT_LT(total(one), inStore);
    const QJsonObject p = one.value("items").toArray().first().toObject();
    const QJsonArray rows = p.value("storeProductDetails").toObject().value("warehouseStockDetails").toArray();
    // Naming one warehouse must leave one stock row, and the product's quantity must then equal
    // that row's and not the sum for the store.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().toObject().value("warehouseName").toString(), "Storgata Utstilling");
    EXPECT_EQ(rows.first().toObject().value("quantityStock"),
              p.value("storeProductDetails").toObject().value("quantityStock"));

    // The same product asked for through the other store must show that store's warehouses, so the
    // figures differ from the 300 and 150 of the first store.
    const QJsonObject bergen =
        call("POST", "/stores/store-demo-2/products/search?pageSize=1", R"({"query":"HELM-100","exactMatch":true})");
    const QJsonArray bergenRows = bergen.value("items")
                                      .toArray()
                                      .first()
                                      .toObject()
                                      .value("storeProductDetails")
                                      .toObject()
                                      .value("warehouseStockDetails")
                                      .toArray();
    ASSERT_EQ(bergenRows.size(), 2) << "the second store's two warehouses";
    EXPECT_EQ(bergenRows.first().toObject().value("quantityStock").toInt(), 250);
}

TEST_F(StandinProductSearch, TheCatalogueBrandsAndGroups)
{
    // The catalogue search has no store in its path. The empty productUids list must not limit it,
    // so a full page of 30 still comes back.
    const QJsonObject catalogue =
        call("POST", "/products/search?pageSize=30&sortBy=name", R"({"hideVariants":true,"productUids":[]})");
    EXPECT_EQ(catalogue.value("items").toArray().size(), 30);
    for (const QJsonValue& v : catalogue.value("items").toArray())
        EXPECT_TRUE(v.toObject().value("variantParentProductUid").toString().isEmpty());
    EXPECT_EQ(total(call("POST", "/products/search", R"({"productUids":["product-gps-1"]})")), 1);

    const QJsonObject brands = call("GET", "/brands?sortBy=name&sortDirection=ASC");
    EXPECT_EQ(total(brands), 10);
    EXPECT_EQ(brands.value("items").toArray().first().toObject().value("name").toString(), "Abus");
    EXPECT_EQ(total(call("GET", "/brands?brandName=SHIM")), 1);

    const QJsonObject groups = call("GET", "/product-groups");
    EXPECT_EQ(groups.value("items").toArray().size(), 50) << "the default page";
    const int count = total(groups);
    // The first page holds 50 groups, so the second must hold the rest. That also means two pages
    // cover all the groups, which the loop below relies on.
    EXPECT_EQ(call("GET", "/product-groups?pageNumber=2").value("items").toArray().size(), count - 50);
    // Maps each group to its parent, an empty string for a top group. Both pages are read before
    // any depth is counted, since a parent may stand on another page than its child.
    QHash<QString, QString> parents;
    for (int page = 1; page <= 2; ++page)
        for (const QJsonValue& v :
             call("GET", QStringLiteral("/product-groups?pageNumber=%1").arg(page)).value("items").toArray())
            parents.insert(v.toObject().value("productGroupUid").toString(),
                           v.toObject().value("parentUid").toString());
    int deepest = 0;
    for (auto it = parents.begin(); it != parents.end(); ++it) {
        int depth = 1;
        // Climbs from parent to parent until there is none. A top group has depth 1, its child 2
        // and a grandchild 3. The climb ends only if no group is its own ancestor.
        for (QString p = it.value(); !p.isEmpty(); p = parents.value(p))
            ++depth;
        deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(deepest, 3);
}

TEST_F(StandinProductSearch, ImagesAreServedAndTheDemoIsTheSameEveryTime)
{
    // Sent without a token and outside the tenant path, so images must be readable without signing
    // in.
    const auto image = server.answer("GET", "/_standin/media/brand-trek.png", {}, {});
    EXPECT_EQ(image.status, 200);
    EXPECT_EQ(image.contentType, "image/png");
    // The eight bytes that open every PNG file, so the body is checked and not just the content
    // type.
    EXPECT_TRUE(image.body.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(server.answer("GET", "/_standin/media/other.png", {}, {}).status, 404);
    // Two demo stores built one after the other must give the same JSON. The fixed counts and uids
    // in these tests depend on the demo data not varying.
    EXPECT_EQ(tallyra::standin::StandinStore::demo().toJson(), tallyra::standin::StandinStore::demo().toJson());
}

} // namespace

namespace {

// Keeps the order of the list, so comparing the result checks both the names and their sequence.
// An entry without a name gives an empty string and still counts.
QStringList quickSaleNames(const QJsonArray& list)
{
    QStringList out;
    for (const QJsonValue& v : list)
        out.append(v.toObject().value("name").toString());
    return out;
}

} // namespace

TEST_F(StandinProductSearch, TheStoresQuickSaleCategoryWithItsChildrenAndProductsAsTheStoreSeesThem)
{
    // The category is asked for with a store, because price and stock in its products are the
    // figures of that store.
    const QJsonObject top = call("GET", "/categories/quicksale-storgata?storeUid=store-demo-1");
    EXPECT_EQ(top.value("name").toString(), "Hurtigsalg");
    EXPECT_EQ(top.value("parentUid").toString(), "");
    EXPECT_EQ(quickSaleNames(top.value("categories").toArray()), (QStringList{"Hjelmer og lys", "Verksted", "Sesong"}));
    const QJsonArray products = top.value("products").toArray();
    ASSERT_EQ(products.size(), 4);
    const QJsonObject helmet = products.at(0).toObject();
    EXPECT_EQ(helmet.value("productUid").toString(), "product-demo-1");
    EXPECT_GT(helmet.value("storeProductDetails").toObject().value("price").toInteger(), 0);
    EXPECT_GT(helmet.value("storeProductDetails").toObject().value("quantityStock").toInteger(), 0)
        << "the store's stock";

    const QJsonObject child = call("GET", "/categories/quicksale-helmets?storeUid=store-demo-1");
    EXPECT_EQ(child.value("parentUid").toString(), "quicksale-storgata");
    EXPECT_TRUE(child.value("categories").toArray().isEmpty());
    EXPECT_EQ(quickSaleNames(child.value("products").toArray()),
              (QStringList{"Bell Z20 MIPS hjelm", "Bell Z20 visir", "Hjelmlykt USB"}));
    // A category without products answers 200 with an empty list, unlike the unknown category
    // below, which gives 404.
    const QJsonObject empty = call("GET", "/categories/quicksale-season?storeUid=store-demo-1");
    EXPECT_TRUE(empty.value("products").toArray().isEmpty());

    // The category and the store are wrong in turn, and either one alone must give 404.
    call("GET", "/categories/quicksale-none?storeUid=store-demo-1", {}, 404);
    call("GET", "/categories/quicksale-storgata?storeUid=store-none", {}, 404);
    const auto stores = server.answer("GET", "/tenants/tenant-demo/stores/store-demo-1", access, {});
    if (stores.status == 200) {
        EXPECT_EQ(productSearchObject(stores.body).value("quicksaleCategoryUid").toString(), "quicksale-storgata");
    }
}
