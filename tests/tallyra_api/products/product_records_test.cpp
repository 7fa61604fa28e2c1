// Products, product addons and store products against hand-written JSON: a whole record decodes and
// comes back with the same keys in the same order; faults fail the whole record and name the key.

#include "tallyra_api/gen/ProductAddonListResponse.h"
#include "tallyra_api/gen/ProductAddonResponseSchema.h"
#include "tallyra_api/gen/ProductGtinResponseSchema.h"
#include "tallyra_api/gen/ProductGtinSchema.h"
#include "tallyra_api/gen/ProductListResponse.h"
#include "tallyra_api/gen/ProductResponseSchema.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"
#include "tallyra_api/gen/StoreProductSearchListResponse.h"
#include "tallyra_api/gen/WarehouseNameResponseSchema.h"
#include "tallyra_api/wire/errors.h"

#include <gtest/gtest.h>

#include "support/wire_fixtures.h"
#include <nlohmann/json.hpp>

#include <concepts>
#include <fstream>
#include <functional>

using namespace tallyra::api;

namespace {

using tallyra::test::decodeFailurePath;
using tallyra::test::expectSameJson;
using tallyra::test::loadWireFixture;
using tallyra::test::onePage;

// The product's JSON with "productLinkType" in front: an addon.
Json asAddon(const Json& product, const Json& linkType)
{
    Json addon = Json::object();
    // The link type has to go in before the loop. Keys keep the order in which they are added, and
    // the addon tests expect productLinkType as the first key of the written record.
    addon["productLinkType"] = linkType;
    // The product's keys stay on the addon's own level, with no nested product object. That is why
    // a fault in the product has the same path in an addon. If the product already held
    // productLinkType, the loop would overwrite the value set above.
    for (auto it = product.begin(); it != product.end(); ++it)
        addon[it.key()] = it.value();
    return addon;
}

// The round trip covers keys, values and order. The single checks after it cover what the round
// trip can't show, namely that a value landed in the right typed field.
TEST(ProductRecord, WholeProductDecodesAndComesBackUnchanged)
{
    const Json in = loadWireFixture("products", "product.json");
    const ProductResponseSchema p = ProductResponseSchema::fromJson(in);
    expectSameJson(p.toJson(), in);

    // A text mapped to the wrong enumerator both when read and when written would still pass the
    // round trip, so the enumerators are compared by name.
    EXPECT_EQ(p.allowSale, AllowSaleENUM::notBeforeDate);
    EXPECT_EQ(p.allowDelivery, AllowDeliveryENUM::yes);
    EXPECT_EQ(p.serialNoRequired, SerialNoRequiredENUM::onSale);
    EXPECT_FALSE(p.discontinuedFrom.has_value());
    EXPECT_EQ(p.recommendedRetailPrice, 249900);
    EXPECT_DOUBLE_EQ(p.relevance, 3.75);
    // ASSERT leaves the test when the size is wrong. With EXPECT the test would go on and call
    // front() on a list that may be empty, which is undefined.
    ASSERT_EQ(p.gtins.size(), 2);
    EXPECT_TRUE(p.gtins.front().primary);
    ASSERT_EQ(p.productGroupPath.size(), 2);
    EXPECT_EQ(p.productGroupPath.front().parentUid, "");
    EXPECT_FALSE(p.optionProperties.front().propertyText.has_value());
    EXPECT_EQ(p.textProperties.front().propertyText, QString("Wash at 30 degrees"));
    EXPECT_EQ(p.links.front().linkType, ProductLinkTypeENUM::insurance);
    EXPECT_EQ(p.parents.front().linkType, ProductLinkTypeENUM::accessory);
    EXPECT_EQ(p.requirements.orderItemReference, "^[A-Z]{2}[0-9]{4}$");
    EXPECT_EQ(p.suppliers.front().purchasePrice, 120000);
    // The key is required, as the first two rows of kProductFaults show. The empty list here is
    // therefore an empty array in the fixture and not a default for a missing key.
    EXPECT_TRUE(p.limitToStoreUids.isEmpty());
    EXPECT_TRUE(p.lastModifiedAt.isLocal());

    // Two separate decodes of one input must be equal by value, and equal values must have equal
    // hashes, or a hash container would hold both.
    EXPECT_EQ(ProductResponseSchema::fromJson(in), p);
    EXPECT_EQ(ProductResponseSchema::fromJson(in).hash(), p.hash());
}

using Fault = tallyra::test::DecodeFault;

// A row holds a name, a change made to a fresh copy of product.json, and the path the decoder must
// report. A null path means that the changed record must still decode. Paths start at the product,
// as in gtins[1].primary; the test adds the page's own prefix.
const Fault kProductFaults[] = {
    {"no limitToStoreUids", [](Json& j) { j.erase("limitToStoreUids"); }, "limitToStoreUids"},
    {"limitToStoreUids null", [](Json& j) { j["limitToStoreUids"] = nullptr; }, "limitToStoreUids"},
    {"description null", [](Json& j) { j["description"] = nullptr; }, "description"},
    {"brandUid null", [](Json& j) { j["brandUid"] = nullptr; }, "brandUid"},
    {"allowSaleDate null", [](Json& j) { j["allowSaleDate"] = nullptr; }, "allowSaleDate"},
    {"no requirements", [](Json& j) { j.erase("requirements"); }, "requirements"},
    {"no cover image", [](Json& j) { j.erase("coverImage"); }, "coverImage"},
    {"relevance as text", [](Json& j) { j["relevance"] = "3"; }, "relevance"},
    {"a GTIN without primary", [](Json& j) { j["gtins"][1].erase("primary"); }, "gtins[1].primary"},
    {"a property without option uid", [](Json& j) { j["optionProperties"][0].erase("propertyOptionUid"); },
     "optionProperties[0].propertyOptionUid"},
    {"a parent link without product", [](Json& j) { j["parents"][0]["productUid"] = nullptr; },
     "parents[0].productUid"},
    {"a requirement without reference rule", [](Json& j) { j["requirements"].erase("orderItemReference"); },
     "requirements.orderItemReference"},
    {"a group path step without parent", [](Json& j) { j["productGroupPath"][1].erase("parentUid"); },
     "productGroupPath[1].parentUid"},
    {"a supplier without sku", [](Json& j) { j["suppliers"][0].erase("supplierSku"); }, "suppliers[0].supplierSku"},
    {"no discontinuedFrom", [](Json& j) { j.erase("discontinuedFrom"); }, nullptr},
    {"unknown enumeration texts",
     [](Json& j) {
         // Three ways to miss an enumeration: a text that is not among its values, a value of the
         // wrong type, and a missing key. None of them fails the record. The typed field then
         // holds the unknown enumerator, which is written as null.
         j["productType"] = "stock";
         j["allowSale"] = 5;
         j.erase("visibility");
     },
     nullptr},
    {"every list but limitToStoreUids absent or null",
     [](Json& j) {
         // These lists may be missing and then decode as empty. limitToStoreUids is left out on
         // purpose, because it must be present; erasing it here would turn the row into a failure.
         for (const char* k : {"categoryUids", "gtins", "optionProperties", "productGroupPath", "suppliers",
                               "textProperties", "variantProductUids", "links"})
             j.erase(k);
         // The other lists are set to null instead of erased, so that both forms of "no list" are
         // covered in one row.
         j["requiredVariantPropertyUids"] = nullptr;
         j["variants"] = nullptr;
         j["parents"] = nullptr;
     },
     nullptr},
};

// Each fault goes through three decoders: the product alone, the same product as an addon, and a
// page that contains it. One bad record must fail the whole page rather than be skipped.
TEST(ProductRecord, FaultsFailTheProductTheAddonAndThePage)
{
    for (const Fault& c : kProductFaults) {
        SCOPED_TRACE(c.name);
        // The fixture is loaded again for each row, since the change edits it in place and would
        // otherwise leak into the next row.
        Json in = loadWireFixture("products", "product.json");
        c.change(in);
        // decodeFailurePath answers "(decoded)" when nothing fails, so rows with and without a
        // fault can share one comparison.
        const std::string path = c.path ? c.path : "(decoded)";
        EXPECT_EQ(decodeFailurePath<ProductResponseSchema>(in), path);
        EXPECT_EQ(decodeFailurePath<ProductAddonResponseSchema>(asAddon(in, "ALTERNATIVE")), path);

        // A good product stands first and the changed one second. The index in the path must then
        // be 1, which a decoder that reports the first element or no index would get wrong.
        Json page = {{"items", Json::array({loadWireFixture("products", "product.json"), in})},
                     {"paging", {{"pageNumber", 1}, {"pageSize", 2}, {"totalCount", 2}}}};
        // Only a failure gets the page prefix: gtins[1].primary becomes items[1].gtins[1].primary,
        // while "(decoded)" is compared as it is. The + binds tighter than the ?:, so the prefix
        // belongs to the first branch alone.
        EXPECT_EQ(decodeFailurePath<ProductListResponse>(page), c.path ? "items[1]." + path : path);
    }
}

TEST(ProductRecord, AbsentValuesAreWrittenBackInTheirPlace)
{
    Json in = loadWireFixture("products", "product.json");
    in.erase("discontinuedFrom");
    in.erase("categoryUids");
    in["gtins"] = nullptr;
    in["productType"] = "SOMETHING_NEW";
    const Json out = ProductResponseSchema::fromJson(in).toJson();
    // The record writes 68 keys even though two were erased from the input. The ASSERT also keeps
    // the step to position 20 below within range.
    ASSERT_EQ(out.size(), 68u);
    // A missing value is written at its declared position, counted from 0, and is not appended at
    // the end.
    EXPECT_EQ(std::next(out.begin(), 20).key(), "discontinuedFrom");
    EXPECT_TRUE(out.at("discontinuedFrom").is_null());
    // A missing list and a null list both come back as an empty array, while a missing single
    // value such as discontinuedFrom comes back as null. Reading and writing such a record
    // therefore changes its JSON.
    EXPECT_EQ(out.at("categoryUids"), Json::array());
    EXPECT_EQ(out.at("gtins"), Json::array());
    EXPECT_TRUE(out.at("productType").is_null());
}

TEST(ProductRecord, RelevanceIsWrittenBackAsAReal)
{
    for (const char* fixture : {"product.json", "store_product.json"}) {
        SCOPED_TRACE(fixture);
        Json in = loadWireFixture("products", fixture);
        // A whole number may arrive as 3 without a decimal point. The field is a real, so it must
        // be written as 3.0 whatever form it came in.
        in["relevance"] = 3;
        // Without an integer in the input the checks below would prove nothing, so this is settled
        // first.
        ASSERT_TRUE(in.at("relevance").is_number_integer());
        // The std::string makes this a comparison of texts. Comparing two const char pointers
        // would compare addresses.
        const Json out = fixture == std::string("product.json") ? ProductResponseSchema::fromJson(in).toJson()
                                                                : StoreProductResponseSchema::fromJson(in).toJson();
        EXPECT_TRUE(out.at("relevance").is_number_float());
        EXPECT_EQ(out.at("relevance").dump(), "3.0");
    }
}

TEST(ProductAddonRecord, LinkTypeComesFirstBeforeTheProductsKeys)
{
    const Json product = loadWireFixture("products", "product.json");
    // The expected addons are built from what the product type writes, which ties the addon's
    // product keys to those of the product in content and order.
    const Json productOut = ProductResponseSchema::fromJson(product).toJson();

    const ProductAddonResponseSchema spare = ProductAddonResponseSchema::fromJson(asAddon(product, "SPARE_PART"));
    EXPECT_EQ(spare.productLinkType, ProductLinkTypeENUM::sparePart);
    expectSameJson(spare.toJson(), asAddon(productOut, "SPARE_PART"));

    // A text in the wrong case, a null and a number are all read as the unknown link type. The
    // original text is lost, and null is written in its place.
    for (const Json& unknown : {Json("spare_part"), Json(nullptr), Json(3)}) {
        SCOPED_TRACE(unknown.dump());
        const Json out = ProductAddonResponseSchema::fromJson(asAddon(product, unknown)).toJson();
        // The 68 keys of the product and the link type make 69.
        ASSERT_EQ(out.size(), 69u);
        EXPECT_EQ(out.begin().key(), "productLinkType");
        expectSameJson(out, asAddon(productOut, nullptr));
    }

    // A plain product without a link type still decodes as an addon. The missing key gives the
    // same enumerator as an unknown text and is no fault.
    Json noLink = product;
    const ProductAddonResponseSchema absent = ProductAddonResponseSchema::fromJson(noLink);
    EXPECT_EQ(absent.productLinkType, ProductLinkTypeENUM::swaggerGeneratedUnknown);

    const Json page = {{"items", Json::array({asAddon(product, "SERVICE")})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}}}};
    const ProductAddonListResponse addons = ProductAddonListResponse::fromJson(page);
    ASSERT_EQ(addons.items.size(), 1);
    EXPECT_EQ(addons.items.front().productLinkType, ProductLinkTypeENUM::service);
    expectSameJson(addons.toJson(),
                   {{"items", Json::array({asAddon(productOut, "SERVICE")})}, {"paging", page["paging"]}});
}

TEST(StoreProductRecord, WholeStoreProductDecodesAndComesBackUnchanged)
{
    const Json in = loadWireFixture("products", "store_product.json");
    const StoreProductResponseSchema p = StoreProductResponseSchema::fromJson(in);
    expectSameJson(p.toJson(), in);

    // This is a reference into p, so p has to stay alive and unchanged while d is used.
    const StoreProductDetailsSchema& d = p.storeProductDetails;
    EXPECT_EQ(d.price, 199900);
    EXPECT_EQ(d.campaignName, "Winter sale");
    ASSERT_EQ(d.warehouseStockDetails.size(), 2);
    // An empty label is a value of its own and is kept as an empty text.
    EXPECT_EQ(d.warehouseStockDetails[1].locationLabel, "");
    ASSERT_EQ(d.soaAmounts.size(), 1);
    EXPECT_EQ(d.soaAmounts.front().amount, 50000);
    ASSERT_TRUE(p.discontinuedFrom.has_value());
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two texts would split the macro's arguments.
    EXPECT_EQ(p.limitToStoreUids, (QList<QString>{"store-1", "store-2"}));

    EXPECT_EQ(StoreProductResponseSchema::fromJson(in), p);
    EXPECT_EQ(StoreProductResponseSchema::fromJson(in).hash(), p.hash());

    const Json page = {{"items", Json::array({in})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 25}, {"totalCount", 1}}}};
    expectSameJson(StoreProductSearchListResponse::fromJson(page).toJson(), page);
}

// Paths start at the store product here. A null toDateTime and the text "soon" fail under the same
// path, as the path tells where the fault is and not what it is.
const Fault kStoreProductFaults[] = {
    {"no limitToStoreUids", [](Json& j) { j.erase("limitToStoreUids"); }, "limitToStoreUids"},
    {"no store details", [](Json& j) { j.erase("storeProductDetails"); }, "storeProductDetails"},
    {"allowSaleDate null", [](Json& j) { j["allowSaleDate"] = nullptr; }, "allowSaleDate"},
    {"a warehouse without its name",
     [](Json& j) { j["storeProductDetails"]["warehouseStockDetails"][0].erase("warehouseName"); },
     "storeProductDetails.warehouseStockDetails[0].warehouseName"},
    {"a subsidy without its end", [](Json& j) { j["storeProductDetails"]["soaAmounts"][0]["toDateTime"] = nullptr; },
     "storeProductDetails.soaAmounts[0].toDateTime"},
    {"a subsidy end that is no date-time",
     [](Json& j) { j["storeProductDetails"]["soaAmounts"][0]["toDateTime"] = "soon"; },
     "storeProductDetails.soaAmounts[0].toDateTime"},
    {"campaign name absent", [](Json& j) { j["storeProductDetails"].erase("campaignName"); },
     "storeProductDetails.campaignName"},
    {"discontinuedFrom null", [](Json& j) { j["discontinuedFrom"] = nullptr; }, nullptr},
    {"no subsidies and no warehouses",
     [](Json& j) {
         // One list is erased and the other set to null; neither fails the record.
         j["storeProductDetails"].erase("soaAmounts");
         j["storeProductDetails"]["warehouseStockDetails"] = nullptr;
     },
     nullptr},
};

TEST(StoreProductRecord, FaultsFailTheStoreProductAndThePage)
{
    for (const Fault& c : kStoreProductFaults) {
        SCOPED_TRACE(c.name);
        Json in = loadWireFixture("products", "store_product.json");
        c.change(in);
        const std::string path = c.path ? c.path : "(decoded)";
        EXPECT_EQ(decodeFailurePath<StoreProductResponseSchema>(in), path);
        const Json page = {{"items", Json::array({in})},
                           {"paging", {{"pageNumber", 1}, {"pageSize", 1}, {"totalCount", 1}}}};
        // The page has a single element, so a failure is reported under items[0].
        EXPECT_EQ(decodeFailurePath<StoreProductSearchListResponse>(page), c.path ? "items[0]." + path : path);
    }

    Json noSubsidies = loadWireFixture("products", "store_product.json");
    noSubsidies["storeProductDetails"].erase("soaAmounts");
    const StoreProductResponseSchema p = StoreProductResponseSchema::fromJson(noSubsidies);
    EXPECT_TRUE(p.storeProductDetails.soaAmounts.isEmpty());
    EXPECT_EQ(p.toJson().at("storeProductDetails").at("soaAmounts"), Json::array());
    // The lambda is called on the spot and returns a changed copy of the fixture. A null
    // discontinuedFrom must be written back as null, with its key still there.
    EXPECT_TRUE(StoreProductResponseSchema::fromJson([] {
                    Json j = loadWireFixture("products", "store_product.json");
                    j["discontinuedFrom"] = nullptr;
                    return j;
                }())
                    .toJson()
                    .at("discontinuedFrom")
                    .is_null());
}

TEST(StoreProductRecord, OneSubsidyElementMakesTwoStoreProductsUnequal)
{
    const Json in = loadWireFixture("products", "store_product.json");
    Json other = in;
    // The fixture holds 50000, so the records differ by one in a single number, two objects and a
    // list below the top. Equality and hash must both reach down to it.
    other["storeProductDetails"]["soaAmounts"][0]["amount"] = 50001;
    const auto a = StoreProductResponseSchema::fromJson(in);
    const auto b = StoreProductResponseSchema::fromJson(other);
    EXPECT_NE(a, b);
    // Unequal values may share a hash in general. For this pair the check shows that the amount
    // goes into the hash at all.
    EXPECT_NE(a.hash(), b.hash());
    EXPECT_NE(a.storeProductDetails, b.storeProductDetails);
}

TEST(GtinRecords, TheOrderLineGtinIsLenientTheProductGtinStrict)
{
    // An empty object separates the two types: the lenient one reads three absent values and
    // writes three nulls, while the strict one fails at its first key, gtin.
    const Json empty = Json::object();
    const ProductGtinSchema lineGtin = ProductGtinSchema::fromJson(empty);
    EXPECT_FALSE(lineGtin.gtin.has_value());
    EXPECT_FALSE(lineGtin.primary.has_value());
    EXPECT_FALSE(lineGtin.type.has_value());
    expectSameJson(lineGtin.toJson(), Json::parse(R"({"gtin": null, "primary": null, "type": null})"));
    EXPECT_EQ(decodeFailurePath<ProductGtinResponseSchema>(empty), "gtin");

    // Same keys, same values, two types: never equal, and the hashes tell them apart.
    static_assert(!std::equality_comparable_with<ProductGtinSchema, ProductGtinResponseSchema>);
    const Json same = Json::parse(R"({"gtin": "7090012345678", "primary": true, "type": "EAN13"})");
    const auto a = ProductGtinSchema::fromJson(same);
    const auto b = ProductGtinResponseSchema::fromJson(same);
    expectSameJson(a.toJson(), same);
    expectSameJson(b.toJson(), same);
    EXPECT_NE(a.hash(), b.hash());
}

TEST(WarehouseNameRecord, NeedsBothTexts)
{
    const Json in = Json::parse(R"({"warehouseUid": "wh-1", "name": "Shop floor"})");
    expectSameJson(WarehouseNameResponseSchema::fromJson(in).toJson(), in);
    // With the uid present, the failure can only come from the missing name.
    EXPECT_EQ(decodeFailurePath<WarehouseNameResponseSchema>(Json::parse(R"({"warehouseUid": "wh-1"})")), "name");
}

} // namespace
