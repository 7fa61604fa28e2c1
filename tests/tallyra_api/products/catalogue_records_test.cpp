// Categories, brands, product searches, media, packages, groups, labels, serial number timelines
// and files against hand-written JSON; the search and print bodies as they are written and sent.

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"
#include "tallyra_api/gen/LabelListResponse.h"
#include "tallyra_api/gen/ProductBarcodePrintSchema.h"
#include "tallyra_api/gen/ProductGroupListResponse.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"
#include "tallyra_api/gen/ProductSearchSchema.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"
#include "tallyra_api/gen/StoreProductSearchSchema.h"
#include "tallyra_api/wire/errors.h"

#include <gtest/gtest.h>

#include "support/wire_fixtures.h"
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

using namespace tallyra::api;

namespace {

using tallyra::test::decodeFailurePath;
using tallyra::test::expectSameJson;
using tallyra::test::loadWireFixture;
using tallyra::test::onePage;

TEST(SerialTimelineRecords, TimelineDecodesAndComesBackUnchanged)
{
    const Json in = loadWireFixture("products", "serial_timeline.json");
    const SerialTimelineListResponse t = SerialTimelineListResponse::fromJson(in);
    // The round trip covers every key in the fixture; the checks below prove that values also
    // landed in the right members, which a symmetric mix-up in reading and writing would hide.
    expectSameJson(t.toJson(), in);
    // Stops the test on a wrong count, since the lines below index up to 2.
    ASSERT_EQ(t.items.size(), 3);
    EXPECT_EQ(t.items[0].kind, SerialTimelineEntrySchemaKind::stockReceived);
    EXPECT_EQ(t.items[0].receivement->packingList, "PL-7781");
    EXPECT_EQ(t.items[1].salesOrder->orderNumber, "10077");
    EXPECT_EQ(t.items[2].store.name, "Bergen");
    EXPECT_FALSE(t.items[2].product.has_value());
    EXPECT_EQ(SerialTimelineListResponse::fromJson(in), t);
    // Equal values must have equal hashes, so the same input is decoded again and both equality
    // and hash are compared with the first result.
    EXPECT_EQ(SerialTimelineListResponse::fromJson(in).hash(), t.hash());

    // The smallest entry: four keys, none of the optional documents, and a kind that the enum does
    // not know.
    const Json bare = Json::parse(R"({"occurredAt": "2024-05-02T09:00:00.000Z", "kind": "rmaSent", "title": "Sent",
        "store": {"storeUid": "store-2", "name": "Bergen"}})");
    const auto entry = SerialTimelineEntrySchema::fromJson(bare);
    // An unknown kind does not fail the entry. It becomes the unknown enumerator and is written as
    // null, so the text "rmaSent" is lost on the way back.
    EXPECT_EQ(entry.kind, SerialTimelineEntrySchemaKind::swaggerGeneratedUnknown);
    // The four keys read become ten written: each of the six absent documents comes out as an
    // explicit null. An unchanged round trip therefore needs input that already spells out its
    // nulls.
    expectSameJson(entry.toJson(), Json::parse(R"({"occurredAt": "2024-05-02T09:00:00.000Z", "kind": null,
        "title": "Sent", "store": {"storeUid": "store-2", "name": "Bergen"}, "product": null, "serviceOrder": null,
        "salesOrder": null, "receivement": null, "rmaOrder": null, "stocktaking": null})"));
}

using Fault = tallyra::test::DecodeFault;

// Each row holds a label, a change to the valid page and the path the decoder must report. A null
// path marks a change that decoding accepts, such as a missing item list or an optional document
// set to null.
const Fault kTimelineFaults[] = {
    {"a receipt without packing list", [](Json& j) { j["items"][0]["receivement"].erase("packingList"); },
     "items[0].receivement.packingList"},
    {"an entry without store", [](Json& j) { j["items"][1].erase("store"); }, "items[1].store"},
    {"a store without uid", [](Json& j) { j["items"][2]["store"].erase("storeUid"); }, "items[2].store.storeUid"},
    {"an entry without title", [](Json& j) { j["items"][0]["title"] = nullptr; }, "items[0].title"},
    {"no paging", [](Json& j) { j.erase("paging"); }, "paging"},
    {"no items", [](Json& j) { j.erase("items"); }, nullptr},
    {"documents null", [](Json& j) { j["items"][2]["rmaOrder"] = nullptr; }, nullptr},
};

TEST(SerialTimelineRecords, FaultsFailThePage)
{
    // One bad entry fails the whole page, and the path starts at the page: a store without uid in
    // the third entry is reported as items[2].store.storeUid.
    tallyra::test::expectDecodeFaults<SerialTimelineListResponse>(loadWireFixture("products", "serial_timeline.json"),
                                                                  kTimelineFaults);
}

TEST(FileRecord, Base64FileDecodesAndComesBackUnchanged)
{
    const Json in = loadWireFixture("products", "file.json");
    const auto f = Base64EncodedFileContentSchema::fromJson(in);
    expectSameJson(f.toJson(), in);
    EXPECT_EQ(f.filename, "Order 10045.pdf");
    // A null filename is treated as a missing one: the field is required, and the failure names
    // it.
    Json noName = in;
    noName["filename"] = nullptr;
    EXPECT_EQ(decodeFailurePath<Base64EncodedFileContentSchema>(noName), "filename");
}

TEST(CategoryRecords, CategoryWithChildrenAndStoreProducts)
{
    // A child is a smaller record than its parent. It has no parentUid, categories or products,
    // and because the round trip below is unchanged, none of these keys may be written for it
    // either.
    const Json child =
        Json::parse(R"({"categoryUid": "cat-2", "createdAt": "2023-01-01T00:00:00.000Z", "externalId": "",
        "lastModifiedAt": "2023-01-01T00:00:00.000Z", "name": "Gloves"})");
    Json category = Json::parse(R"({"categories": [], "categoryUid": "cat-1", "createdAt": "2023-01-01T00:00:00.000Z",
        "externalId": "C1", "lastModifiedAt": "2023-06-01T10:00:00.000Z", "name": "Outdoor", "parentUid": "",
        "products": []})");
    // Nested records are added after parsing, so the product comes from the shared store product
    // fixture and one round trip covers both lists.
    category["categories"].push_back(child);
    category["products"].push_back(loadWireFixture("products", "store_product.json"));
    const CategoryResponseSchema c = CategoryResponseSchema::fromJson(category);
    expectSameJson(c.toJson(), category);
    EXPECT_EQ(c.products.front().storeProductDetails.price, 199900);

    // Missing lists are accepted and read as empty. They are written as [], so absent and empty
    // can no longer be told apart after decoding.
    Json bare = category;
    bare.erase("categories");
    bare.erase("products");
    const Json out = CategoryResponseSchema::fromJson(bare).toJson();
    EXPECT_EQ(out.at("categories"), Json::array());
    EXPECT_EQ(out.at("products"), Json::array());

    // Each fault is made in a fresh copy, so exactly one key is missing per check and the reported
    // path can only come from that key.
    Json badChild = category;
    badChild["categories"][0].erase("externalId");
    EXPECT_EQ(decodeFailurePath<CategoryResponseSchema>(badChild), "categories[0].externalId");
    Json badProduct = category;
    badProduct["products"][0].erase("limitToStoreUids");
    EXPECT_EQ(decodeFailurePath<CategoryResponseSchema>(badProduct), "products[0].limitToStoreUids");
    // The valid category has an empty parentUid and decodes; removing the key fails. The top level
    // is thus marked by an empty text, not by leaving the key out.
    Json noParent = category;
    noParent.erase("parentUid");
    EXPECT_EQ(decodeFailurePath<CategoryResponseSchema>(noParent), "parentUid");

    const Json brand =
        Json::parse(R"({"brandUid": "brand-7", "createdAt": "2023-01-01T00:00:00.000Z", "externalId": "B7",
        "lastModifiedAt": "2023-01-01T00:00:00.000Z", "name": "Nordkapp"})");
    expectSameJson(BrandListResponse::fromJson(onePage(Json::array({brand}))).toJson(), onePage(Json::array({brand})));
    // A null item list reads as an empty page instead of failing.
    Json nullItems = onePage(nullptr);
    EXPECT_TRUE(BrandListResponse::fromJson(nullItems).items.isEmpty());
    // The faulty brand is placed second, after a valid one, to show that the path carries the
    // index of the bad item, here 1, and not simply the first.
    Json brandWithoutName = brand;
    brandWithoutName.erase("name");
    EXPECT_EQ(decodeFailurePath<BrandListResponse>(onePage(Json::array({brand, brandWithoutName}))), "items[1].name");
}

TEST(CatalogueRecords, MediaPackagesAndGroups)
{
    const Json media = Json::parse(R"({"productMediaUid": "media-1", "mainUrl": "https://cdn.example.com/1.jpg",
        "thumbnailUrl": "https://cdn.example.com/1-t.jpg", "position": 1, "width": 1200, "height": 800,
        "isCoverImage": true, "source": "URL", "createdAt": "2024-01-01T00:00:00.000Z", "createdBy": "user-1",
        "lastModifiedAt": "2024-01-01T00:00:00.000Z", "lastModifiedBy": "user-1"})");
    const ProductMediaListResponse images = ProductMediaListResponse::fromJson(onePage(Json::array({media})));
    expectSameJson(images.toJson(), onePage(Json::array({media})));
    EXPECT_EQ(images.items.front().source, ProductMediaSourceENUM::url);
    Json lower = media;
    // Enum texts are matched with their case. "URL" gives url, while "url" gives the unknown
    // enumerator, and the record still decodes.
    lower["source"] = "url";
    EXPECT_EQ(ProductMediaSchema::fromJson(lower).source, ProductMediaSourceENUM::swaggerGeneratedUnknown);

    // The slot nests a product inside a component inside a slot, so the round trip covers three
    // levels, including a special price that is null.
    const Json slot = Json::parse(R"({"productPackageSlotUid": "slot-1", "name": "Phone", "position": 1,
        "minComponentsAllowed": 1, "maxComponentsAllowed": 1, "normPrice": 599900, "components": [
        {"productPackageComponentUid": "comp-1", "product": {"productUid": "prod-phone-1", "name": "Phone X",
        "sku": "PX-128", "brand": "Phony", "description": ""}, "position": 1, "quantity": 100, "specialPrice": null,
        "required": true, "availableStock": 300, "createdBy": "user-1", "createdAt": "2024-01-01T00:00:00.000Z",
        "lastModifiedBy": "user-1", "lastModifiedAt": "2024-01-01T00:00:00.000Z"}], "createdBy": "user-1",
        "createdAt": "2024-01-01T00:00:00.000Z", "lastModifiedBy": "user-1", "lastModifiedAt": "2024-01-01T00:00:00.000Z"})");
    const ProductPackageSlotListResponse slots = ProductPackageSlotListResponse::fromJson(onePage(Json::array({slot})));
    expectSameJson(slots.toJson(), onePage(Json::array({slot})));
    EXPECT_FALSE(slots.items.front().components.front().specialPrice.has_value());
    // The required flag has no fallback: leaving it out fails with a path through both lists,
    // whereas the null special price above is accepted as no value.
    Json noRequired = slot;
    noRequired["components"][0].erase("required");
    EXPECT_EQ(decodeFailurePath<ProductPackageSlotListResponse>(onePage(Json::array({noRequired}))),
              "items[0].components[0].required");
    // Only the list itself may be missing. The slot then has no components, but a component that
    // is present must be complete.
    Json noComponents = slot;
    noComponents.erase("components");
    EXPECT_TRUE(ProductPackageSlotResponseSchema::fromJson(noComponents).components.isEmpty());

    // The empty externalId and parentUid must come back as empty texts; turning them into null
    // would break the round trip.
    const Json group = Json::parse(R"({"createdAt": "2024-01-01T00:00:00.000Z", "externalId": "", "hasChildren": true,
        "lastModifiedAt": "2024-01-01T00:00:00.000Z", "name": "Clothing", "parentUid": "", "productCount": 42,
        "productGroupUid": "pg-clothing", "scope": "NO_SEARCH"})");
    const ProductGroupListResponse groups = ProductGroupListResponse::fromJson(onePage(Json::array({group})));
    expectSameJson(groups.toJson(), onePage(Json::array({group})));
    EXPECT_EQ(groups.items.front().scope, ProductGroupScopeENUM::noSearch);
}

TEST(LabelRecords, LayoutsAndSizesAreReadExactly)
{
    const Json in = Json::parse(R"({"items": [{"key": "40X50_BARCODE_NAME_SKU", "name": "Shelf", "size": "40x50"},
        {"key": "36X20_BARCODE_NAME_SKU_PRICE", "name": "Small", "size": "36x20"}], "paging": {"pageNumber": 1}})");
    const LabelListResponse labels = LabelListResponse::fromJson(in);
    ASSERT_EQ(labels.items.size(), 2);
    // The enumerators carry a value_ prefix because a C++ identifier cannot start with a digit.
    // The wire text is 40X50_BARCODE_NAME_SKU, with a capital X, while the size is written 40x50.
    EXPECT_EQ(labels.items[0].key, LabelENUM::value_40x50BarcodeNameSku);
    EXPECT_EQ(labels.items[0].size, LabelSizeENUM::value_40x50);
    EXPECT_EQ(labels.items[1].key, LabelENUM::value_36x20BarcodeNameSkuPrice);
    // No paging: the key is dropped.
    expectSameJson(labels.toJson(), Json{{"items", in["items"]}});
    // A null list is accepted here as well and gives no labels.
    EXPECT_TRUE(LabelListResponse::fromJson(Json{{"items", nullptr}}).items.isEmpty());

    // Neither spaces nor a capital X are normalised: both spellings give an unknown size, although
    // the capital X is the right form in the key.
    for (const char* size : {"40 x 50", "40X50"}) {
        SCOPED_TRACE(size);
        const Json label = {{"key", "40X50_BARCODE_NAME_SKU"}, {"name", "Shelf"}, {"size", size}};
        EXPECT_EQ(LabelResponseSchema::fromJson(label).size, LabelSizeENUM::swaggerGeneratedUnknown);
    }
    // Key and size are both valid here, so the missing name alone causes the failure.
    EXPECT_EQ(decodeFailurePath<LabelResponseSchema>(Json{{"key", "40X50_BARCODE_NAME_SKU"}, {"size", "40x50"}}),
              "name");
}

TEST(LabelRecords, PrintBodyHoldsSevenKeysAndSendsFive)
{
    ProductBarcodePrintSchema b;
    b.storeUid = "store-1";
    b.type = ProductBarcodeTypeENUM::barcode;
    // The member ends in an underscore because template is a C++ keyword; the JSON key is plain
    // "template".
    b.template_ = "51X25_BARCODE_NAME_SKU_PRICE";
    b.printerUid = "printer-3";
    b.copies = 3;
    const Json written = b.toJson();
    // toJson writes unset members too, as null. Five members are set above, and peripheralUid and
    // serialnumbers make seven.
    ASSERT_EQ(written.size(), 7u);
    EXPECT_TRUE(written.at("peripheralUid").is_null());
    EXPECT_TRUE(written.at("serialnumbers").is_null());
    // omitNullValues then removes the two nulls, which leaves the five keys of the sent body.
    expectSameJson(omitNullValues(written), loadWireFixture("products", "label_print.json"));

    // An empty text is a value, not a null, so the template key survives the omission and is sent
    // as "".
    b.template_ = "";
    EXPECT_EQ(omitNullValues(b.toJson()).at("template"), Json(""));
}

TEST(ProductSearchBodies, EveryKeyIsWrittenInTableOrder)
{
    ProductSearchSchema onlyQuery;
    // False is set on purpose: it must be written as false and not be confused with an unset flag,
    // which is written as null.
    onlyQuery.exactMatch = false;
    onlyQuery.query = "jacket";
    // Unset members come in two forms. Single values and uid lists are null, but the three enum
    // lists productGroupScopes, visibility and productTypes are written as [].
    expectSameJson(onlyQuery.toJson(), Json::parse(R"({"exactMatch": false, "productGroupUids": null,
        "productGroupScopes": [], "query": "jacket", "productName": null, "gtin": null, "supplierUid": null,
        "propertyUids": null, "propertyOptionUids": null, "productUids": null, "hideVariants": null, "visibility": [],
        "includeDiscontinued": null, "productTypes": [], "hideNotAllowPurchase": null, "brandUids": null,
        "productSkus": null, "hasSoaAmounts": null})"));

    ProductSearchSchema visible = onlyQuery;
    visible.visibility =
        QList<ProductVisibilityENUM>{ProductVisibilityENUM::alwaysVisible, ProductVisibilityENUM::notVisible};
    EXPECT_EQ(visible.toJson().at("visibility"), Json::array({"ALWAYS_VISIBLE", "NOT_VISIBLE"}));
    // An unknown enumerator inside a list makes toJson throw. A single unknown value, like the
    // timeline kind above, is written as null instead.
    visible.visibility = QList<ProductVisibilityENUM>{ProductVisibilityENUM::swaggerGeneratedUnknown};
    EXPECT_ANY_THROW((void)visible.toJson());

    // The store search is a separate body with its own key order. It has warehouseUids and
    // onlyInStock, and lacks propertyUids, propertyOptionUids and productSkus.
    StoreProductSearchSchema store;
    store.query = "jacket";
    store.onlyInStock = true;
    expectSameJson(store.toJson(), Json::parse(R"({"brandUids": null, "exactMatch": null, "query": "jacket",
        "productName": null, "gtin": null, "productGroupUids": null, "productGroupScopes": [], "supplierUid": null,
        "productUids": null, "hideVariants": null, "includeDiscontinued": null, "visibility": [], "productTypes": [],
        "warehouseUids": null, "onlyInStock": true, "hideNotAllowPurchase": null, "hasSoaAmounts": null})"));
    store.productTypes = QList<ProductTypeENUM>{ProductTypeENUM::stock, ProductTypeENUM::noStock};
    // The list keeps the order in which the types were set.
    EXPECT_EQ(store.toJson().at("productTypes"), Json::array({"STOCK", "NO_STOCK"}));
}

TEST(ProductSearchBodies, NoneAndTheEmptyTextAreDifferentCriteria)
{
    ProductSearchSchema none;
    ProductSearchSchema empty;
    // The difference lies in the optional: an unset query is no criterion, an engaged empty one
    // is. Qt compares a null and an empty QString as equal, so a plain QString could not keep them
    // apart.
    empty.query = "";
    EXPECT_NE(none, empty);
    EXPECT_EQ(none, ProductSearchSchema{});
    EXPECT_EQ(none.hash(), ProductSearchSchema{}.hash());

    ProductSearchSchema ab;
    ab.productUids = QList<QString>{"a", "b"};
    ProductSearchSchema ba;
    ba.productUids = QList<QString>{"b", "a"};
    // Lists are compared in order, so the same two uids reversed make a different search.
    EXPECT_NE(ab, ba);
    ProductSearchSchema ab2;
    ab2.productUids = QList<QString>{"a", "b"};
    EXPECT_EQ(ab, ab2);
    // Two bodies built separately with the same contents must hash alike. Nothing is asserted
    // about the hashes of the reversed lists, since unequal values may collide.
    EXPECT_EQ(ab.hash(), ab2.hash());
}

} // namespace
