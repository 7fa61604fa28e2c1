// Store products: the store figures, the product-type rules, the way to and from catalogue
// products and the body of the store product search.

#include <gtest/gtest.h>

#include "catalogue_fixtures.h"
#include "data/models/product/product.h"
#include "data/models/product/store_product.h"
#include "data/models/product/store_product_search.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"
#include "tallyra_api/gen/StoreProductSearchSchema.h"

using namespace tallyra;
using api::Json;

namespace {

// Goes through the generated wire record and then the model conversion, so the tests cover both
// steps and not a model filled by hand.
StoreProduct storeProductOf(const Json& in)
{
    return StoreProduct::fromTallyraCore(api::StoreProductResponseSchema::fromJson(in));
}

// Returns a value of its own on each call, so a test may change its copy without touching another
// test.
StoreProduct fixtureStoreProduct() { return storeProductOf(test::catalogueFixture("store_product.json")); }

} // namespace

// The expected figures are those of store_product.json. The tests below start from the same
// fixture, so a change to it reaches them as well.
TEST(StoreProductModel, StoreFiguresWithWarehouseRowsAndSubsidies)
{
    const StoreProduct p = fixtureStoreProduct();
    EXPECT_TRUE(p.hasStoreDetails);
    EXPECT_EQ(p.productType, ProductTypeENUM::stock);
    // The product's purchase price (64000) and the cost price in the store details (61000) differ
    // in the fixture, so mixing up the two fields would fail here.
    EXPECT_EQ(p.purchasePrice, 64000);
    EXPECT_EQ(p.name, "Helmet Aero") << "the catalogue fields as for a product";

    const StoreProductDetails& d = p.storeProductDetails;
    EXPECT_EQ(d.grossProfitAmount, 52900);
    // A whole number in hundredths of a percent: 52900 of the price 129900 is 40.72 percent, hence
    // 4072.
    EXPECT_EQ(d.grossProfitPercentage, 4072);
    EXPECT_EQ(d.costPrice, 61000);
    EXPECT_EQ(d.price, 129900);
    EXPECT_EQ(d.quantityReserved, 200);
    EXPECT_EQ(d.quantityStock, 1150);
    EXPECT_EQ(d.quantityOrdered, 500);
    EXPECT_EQ(d.campaignPrice, 109900);
    EXPECT_EQ(d.campaignName, "Spring ride");

    // ASSERT and not EXPECT, because the rows are indexed below and a short list must end the test
    // before that.
    ASSERT_EQ(d.warehouseStockDetails.size(), 2);
    const StoreProductWarehouseStockDetailsSchema& floor = d.warehouseStockDetails[0];
    EXPECT_EQ(floor.grossProfitAmount, 52900);
    EXPECT_EQ(floor.grossProfitPercentage, 4072);
    EXPECT_EQ(floor.costPrice, 61000);
    EXPECT_EQ(floor.quantityReserved, 200);
    EXPECT_EQ(floor.quantityStock, 900);
    EXPECT_EQ(floor.storeUid, "store-1");
    EXPECT_EQ(floor.storeName, "Storgata");
    EXPECT_EQ(floor.warehouseUid, "wh-floor");
    EXPECT_EQ(floor.warehouseName, "Shop floor");
    EXPECT_EQ(floor.locationLabel, QStringLiteral("B-04-2"));
    EXPECT_TRUE(floor.hasLocationLabel());
    // The rows are checked by index, so their order has to survive the conversion too.
    EXPECT_EQ(d.warehouseStockDetails[1].warehouseUid, "wh-back");
    EXPECT_FALSE(d.warehouseStockDetails[1].hasLocationLabel()) << "an empty location label";
    // The label is optional. The back row above has an empty text and this copy has no value at
    // all, and both must count as having no label.
    StoreProductWarehouseStockDetailsSchema noLabel = floor;
    noLabel.locationLabel.reset();
    EXPECT_FALSE(noLabel.hasLocationLabel());

    ASSERT_EQ(d.soaAmounts.size(), 1);
    // The record is compared whole, down to the seconds of its end time. The parentheses around
    // the braced value keep its commas from being taken as further macro arguments.
    EXPECT_EQ(
        d.soaAmounts[0],
        (StoreProductSOADetailsSchema{"soa-city", "City bike subsidy", 20000, api::DateTime::utc(2024, 4, 1, 0, 0),
                                      api::DateTime::utc(2024, 9, 30, 21, 59, 59), "soa-amount-7"}));
    EXPECT_TRUE(p.hasSubsidies());
}

// The purchase price is lost on the way back and not on the way out: the Product still has 64000,
// and the StoreProduct made from it has 0.
TEST(StoreProductModel, ToACatalogueProductAndBackLosesOnlyThePurchasePriceAndTheStoreFigures)
{
    const StoreProduct read = fixtureStoreProduct();
    const Product product = Product::fromStoreProduct(read);
    EXPECT_EQ(product.purchasePrice, 64000);
    EXPECT_EQ(product.name, read.name);

    const StoreProduct derived = StoreProduct::fromProduct(product);
    EXPECT_EQ(derived.purchasePrice, 0);
    EXPECT_EQ(derived.storeProductDetails, StoreProductDetails::empty());
    // Looks at the rows themselves, since the comparison with empty() alone would also pass if
    // empty() held some.
    EXPECT_TRUE(derived.storeProductDetails.warehouseStockDetails.isEmpty());
    // Needs its own check, because equality leaves this flag out and the comparison below can't
    // show it.
    EXPECT_FALSE(derived.hasStoreDetails);

    // Starts from the product as read, so a field dropped by either conversion shows up as a
    // difference. Its flag is still true while the derived one is false, which the comparison
    // ignores.
    StoreProduct expected = read;
    expected.purchasePrice = 0;
    expected.storeProductDetails = StoreProductDetails::empty();
    EXPECT_EQ(derived, expected) << "every other product field unchanged";
    // The lambda makes a changed copy because product is const. Going out a second time doesn't
    // bring the price back: 64000 becomes 0 and stays 0.
    EXPECT_EQ(Product::fromStoreProduct(derived), [&] {
        Product p = product;
        p.purchasePrice = 0;
        return p;
    }());
}

// Values that compare equal must also hash alike, or QHash and QSet lookups would miss them. The
// flag therefore has to stay out of both operator== and qHash.
TEST(StoreProductModel, EqualityLeavesOutOnlyTheStoreDetailsFlag)
{
    const StoreProduct a = fixtureStoreProduct();
    StoreProduct flagOnly = a;
    flagOnly.hasStoreDetails = false;
    EXPECT_EQ(a, flagOnly);
    EXPECT_EQ(qHash(a), qHash(flagOnly));

    // Changes one number in a nested warehouse row. Unequal values may share a hash in general, so
    // the qHash check is there to show that the nested rows take part in it.
    StoreProduct otherStock = a;
    otherStock.storeProductDetails.warehouseStockDetails[1].quantityStock = 300;
    EXPECT_NE(a, otherStock);
    EXPECT_NE(qHash(a), qHash(otherStock));

    // The same check for a plain field of the product itself, outside the store details.
    StoreProduct otherTradeUnit = a;
    otherTradeUnit.tradeUnit = 50;
    EXPECT_NE(a, otherTradeUnit);
    EXPECT_NE(qHash(a), qHash(otherTradeUnit));
}

// Only the type is varied on an otherwise unchanged fixture, so a difference between the rows
// comes from the type alone.
TEST(StoreProductModel, ProductTypeRules)
{
    using T = ProductTypeENUM;
    struct Case {
        T type;
        bool giftcard;
        bool deliverable;
        bool package;
        // Expected for the product as read, which has its store details. The derived product at
        // the end of the loop must give false whatever stands here.
        bool stockInfoFromStore;
    };
    // Stock info is expected for stock and packageFixed only, so packageDynamic is a package
    // without it. Both gift card types and nonPhysical are not deliverable, while unknown is. The
    // table is written by hand, so a new type needs a row of its own.
    const Case cases[] = {
        {T::stock, false, true, false, true},          {T::noStock, false, true, false, false},
        {T::configurable, false, true, false, false},  {T::tallyragiftcard, true, false, false, false},
        {T::payexGiftcard, true, false, false, false}, {T::nonPhysical, false, false, false, false},
        {T::packageFixed, false, true, true, true},    {T::packageDynamic, false, true, true, false},
        {T::unknown, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.type).toStdString());
        StoreProduct read = fixtureStoreProduct();
        read.productType = c.type;
        EXPECT_EQ(read.isGiftcard(), c.giftcard);
        EXPECT_EQ(read.isDeliverable(), c.deliverable);
        EXPECT_EQ(read.isPackageProduct(), c.package);
        EXPECT_EQ(read.hasStockInfo(), c.stockInfoFromStore);
        // These getters match a single type. isPayexGiftcard is thus false for tallyragiftcard,
        // although isGiftcard is true for both.
        EXPECT_EQ(read.isStock(), c.type == T::stock);
        EXPECT_EQ(read.isNoStock(), c.type == T::noStock);
        EXPECT_EQ(read.isConfigurable(), c.type == T::configurable);
        EXPECT_EQ(read.isNonPhysical(), c.type == T::nonPhysical);
        EXPECT_EQ(read.isPayexGiftcard(), c.type == T::payexGiftcard);

        // The type survives the round trip but the store details don't. A stock product gives true
        // as read and false here, so hasStockInfo depends on the details as well as on the type.
        const StoreProduct derived = StoreProduct::fromProduct(Product::fromStoreProduct(read));
        EXPECT_FALSE(derived.hasStockInfo()) << "a catalogue product has no store stock";
    }
}

TEST(StoreProductModel, VariantReferenceAndGroupPathGetters)
{
    StoreProduct p = fixtureStoreProduct();
    EXPECT_TRUE(p.hasVariants());
    EXPECT_FALSE(p.isVariantProduct());
    EXPECT_TRUE(p.hasOrderItemReferenceRequirement());
    EXPECT_EQ(p.productGroupPathDisplay(), "Helmets / Bike / Sport") << "in the order sent";

    // Turns the product from one that has variants into one that is a variant: the first getter
    // follows the list of variant uids, the second the parent uid.
    p.variantProductUids.clear();
    p.variantParentProductUid = "prod-helmet-aero";
    // Sets the optional to a null string, which is not the same as having no value. The reset
    // further down covers that case, and neither counts as a requirement.
    p.requirements.orderItemReference = QString();
    // An empty path must give an empty text, with no separator left over.
    p.productGroupPath.clear();
    p.storeProductDetails.soaAmounts.clear();
    EXPECT_FALSE(p.hasVariants());
    EXPECT_TRUE(p.isVariantProduct());
    EXPECT_FALSE(p.hasOrderItemReferenceRequirement());
    EXPECT_EQ(p.productGroupPathDisplay(), "");
    EXPECT_FALSE(p.hasSubsidies());
    p.requirements.orderItemReference.reset();
    EXPECT_FALSE(p.hasOrderItemReferenceRequirement());
}

TEST(StoreProductModel, APageAsTheProductSearchShowsIt)
{
    Json page = test::onePage(Json::array({test::catalogueFixture("store_product.json")}));
    const StoreProductListResponse list =
        StoreProductListResponse::fromTallyraCore(api::StoreProductSearchListResponse::fromJson(page));
    ASSERT_EQ(list.items.size(), 1);
    // A product in a search page must come out the same as one read alone. The flag is checked on
    // the next line because equality skips it.
    EXPECT_EQ(list.items[0], fixtureStoreProduct());
    EXPECT_TRUE(list.items[0].hasStoreDetails);
    EXPECT_EQ(list.itemCount(), 1);
}

// Three lists are never set here, productGroupScopes, visibility and productTypes, yet they go as
// []. Other unset fields, such as brandUids and onlyInStock, are missing from the body.
TEST(StoreProductSearchRequest, AbsentEnumerationListsGoAsEmptyListsAndOtherAbsentValuesStayOut)
{
    StoreProductSearch search;
    search.query = "helmet";
    search.productUids = QList<QString>{"prod-1"};
    // False is a given value and is sent. Only a field without a value stays out.
    search.exactMatch = false;
    search.includeDiscontinued = true;
    test::expectSameJson(test::bodyOf(search.toTallyraCore()), Json::parse(R"({
        "exactMatch": false, "query": "helmet", "productGroupScopes": [], "productUids": ["prod-1"],
        "includeDiscontinued": true, "visibility": [], "productTypes": []})"));
}

TEST(StoreProductSearchRequest, EveryFieldGoesUnderItsWireName)
{
    StoreProductSearch search;
    // An empty text is sent as "" and the empty productUids below as [], so empty and absent
    // differ on the wire.
    search.query = "";
    search.productGroupScopes =
        QList<ProductGroupScopeENUM>{ProductGroupScopeENUM::service, ProductGroupScopeENUM::noSearch};
    search.onlyInStock = true;
    search.productUids = QList<QString>{};
    search.supplierUid = "sup-fjell";
    search.exactMatch = true;
    search.hasSoaAmounts = false;
    search.hideVariants = true;
    search.hideNotAllowPurchase = false;
    search.productGroupUids = QList<QString>{"pg-1", "pg-2"};
    search.brandUids = QList<QString>{"brand-fjell"};
    search.warehouseUids = QList<QString>{"wh-floor"};
    // The wire names can't be worked out from the member names by one rule: packageDynamic goes as
    // PACKAGE_DYNAMIC, but tallyragiftcard as TALLYRAGIFTCARD without an underscore.
    search.productTypes = QList<ProductTypeENUM>{ProductTypeENUM::packageDynamic, ProductTypeENUM::tallyragiftcard};
    search.includeDiscontinued = false;
    search.visibility =
        QList<ProductVisibilityENUM>{ProductVisibilityENUM::notVisible, ProductVisibilityENUM::alwaysVisible};
    test::expectSameJson(test::bodyOf(search.toTallyraCore()), Json::parse(R"({
        "brandUids": ["brand-fjell"], "exactMatch": true, "query": "", "productGroupUids": ["pg-1", "pg-2"],
        "productGroupScopes": ["SERVICE", "NO_SEARCH"], "supplierUid": "sup-fjell", "productUids": [],
        "hideVariants": true, "includeDiscontinued": false, "visibility": ["NOT_VISIBLE", "ALWAYS_VISIBLE"],
        "productTypes": ["PACKAGE_DYNAMIC", "TALLYRAGIFTCARD"], "warehouseUids": ["wh-floor"], "onlyInStock": true,
        "hideNotAllowPurchase": false, "hasSoaAmounts": false})"));
}
