// Add-ons, package slots, media, categories, product groups, brands, label formats and the barcode
// print request.

#include <gtest/gtest.h>

#include "catalogue_fixtures.h"
#include "data/models/brand/brand.h"
#include "data/models/category/category.h"
#include "data/models/product/label_metadata.h"
#include "data/models/product/product_addon.h"
#include "data/models/product/product_barcode_print.h"
#include "data/models/product/product_media.h"
#include "data/models/product_group/product_group.h"
#include "data/models/product_group/product_group_report_turnover.h"
#include "data/models/product_package/product_package_slot.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"
#include "tallyra_api/gen/LabelListResponse.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"
#include "tallyra_api/gen/ProductBarcodePrintSchema.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"
#include "tallyra_api/gen/ProductPackageSlotListResponse.h"
#include "tallyra_api/gen/ReportTurnoverProductGroupResponseSchema.h"

using namespace tallyra;
using api::Json;
using test::utc;

namespace {

QList<QString> namesOf(const auto& list)
{
    QList<QString> names;
    for (const auto& e : list)
        names.append(e.name);
    return names;
}

} // namespace

TEST(ProductAddonModel, APageOfAddonsKeepsTheProductFieldsAndNoLinkType)
{
    const ProductAddonListResponse page = ProductAddonListResponse::fromTallyraCore(
        api::ProductAddonListResponse::fromJson(test::catalogueFixture("addon_page.json")));
    EXPECT_EQ(page.itemCount(), 5);
    ASSERT_EQ(page.items.size(), 2);
    const ProductAddon& visor = page.items[0];
    EXPECT_EQ(visor.productUid, "prod-visor");
    EXPECT_EQ(visor.name, "Visor Aero");
    EXPECT_EQ(visor.sku, "VIS-AERO");
    EXPECT_EQ(visor.productType, ProductTypeENUM::stock);
    EXPECT_EQ(visor.allowSale, AllowSaleENUM::yes);
    EXPECT_EQ(visor.allowSaleDate, utc(2024, 5, 1, 7, 0));
    EXPECT_EQ(visor.serialNoRequired, SerialNoRequiredENUM::no);
    EXPECT_EQ(visor.gtins.size(), 2);
    EXPECT_EQ(visor.productGroupPath, QList<ProductGroupPath>{(ProductGroupPath{"Spare parts", "", "pg-parts"})});
    EXPECT_EQ(visor.parents, QList<ProductLink>{(ProductLink{ProductLinkTypeENUM::sparePart, "prod-helmet-aero"})});
    EXPECT_TRUE(visor.links.isEmpty());
    EXPECT_EQ(visor.requirements.orderItemReference, QStringLiteral("Frame number"));
    EXPECT_EQ(visor.suppliers.size(), 1);
    EXPECT_EQ(visor.optionProperties.size(), 1);
    EXPECT_EQ(visor.textProperties.size(), 1);
    EXPECT_EQ(visor.vatCodeUid, "vat-25");
    EXPECT_EQ(page.items[1].productType, ProductTypeENUM::noStock);
    EXPECT_NE(page.items[0], page.items[1]);
}

TEST(ProductPackageModel, SlotsAndComponentsKeepTheOrderSentAndTheirAbsentFigures)
{
    const ProductPackageSlotListResponse page = ProductPackageSlotListResponse::fromTallyraCore(
        api::ProductPackageSlotListResponse::fromJson(test::catalogueFixture("package_slot_page.json")));
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].productPackageSlotUid, "slot-helmet") << "position 1 before position 0, as sent";
    EXPECT_EQ(page.items[1].position, 0);

    const ProductPackageSlot& slot = page.items[0];
    EXPECT_EQ(slot.name, "Helmet");
    EXPECT_EQ(slot.minComponentsAllowed, 1);
    EXPECT_EQ(slot.maxComponentsAllowed, 1);
    EXPECT_EQ(slot.normPrice, 129900);
    EXPECT_EQ(slot.createdBy, "user-anna");
    EXPECT_EQ(slot.createdAt, utc(2024, 1, 10, 8, 55));
    EXPECT_EQ(slot.lastModifiedBy, "user-ola");
    EXPECT_EQ(slot.lastModifiedAt, utc(2024, 2, 1, 10, 30));
    ASSERT_EQ(slot.components.size(), 2);

    const ProductPackageComponent& aero = slot.components[0];
    EXPECT_EQ(aero.productPackageComponentUid, "comp-aero");
    EXPECT_EQ(aero.product,
              (ProductPackageComponentProduct{"prod-helmet-aero", "Helmet Aero", "HLM-AERO-M", "Fjell",
                                              "Ventilated bike helmet"}));
    EXPECT_EQ(aero.position, 2);
    EXPECT_EQ(aero.quantity, 100);
    EXPECT_EQ(aero.specialPrice, 99900);
    EXPECT_TRUE(aero.required);
    EXPECT_EQ(aero.availableStock, 1150);
    EXPECT_EQ(aero.lastModifiedBy, "user-ola");

    const ProductPackageComponent& basic = slot.components[1];
    EXPECT_EQ(basic.specialPrice, std::nullopt) << "a null special price stays absent, not 0";
    EXPECT_EQ(basic.availableStock, std::nullopt) << "a missing stock figure stays absent, not 0";
    EXPECT_FALSE(basic.required);
    EXPECT_TRUE(page.items[1].components.isEmpty());
}

TEST(ProductMediaModel, APageOfImages)
{
    const ProductMediaListResponse page = ProductMediaListResponse::fromTallyraCore(
        api::ProductMediaListResponse::fromJson(test::catalogueFixture("media_page.json")));
    EXPECT_EQ(page.itemCount(), 3);
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0],
              (ProductMedia{"media-helmet-1", "https://cdn.example.com/helmet-1.jpg",
                            "https://cdn.example.com/helmet-1-thumb.jpg", 1, utc(2023, 9, 12, 8, 31), "user-anna",
                            utc(2023, 9, 13, 14, 0), "user-ola"}));
    EXPECT_EQ(page.items[1].productMediaUid, "media-helmet-2");
    EXPECT_EQ(page.items[1].position, 2);
}

TEST(CategoryModel, ChildCategoriesAndStoreProductsInTheOrderSent)
{
    Json in = test::catalogueFixture("category.json");
    Json zeta = test::catalogueFixture("store_product.json");
    zeta["productUid"] = "prod-zeta";
    zeta["name"] = "zeta bell";
    in["products"] = Json::array({zeta, test::catalogueFixture("store_product.json")});
    const Category c = Category::fromTallyraCore(api::CategoryResponseSchema::fromJson(in));
    EXPECT_EQ(c.categoryUid, "cat-bike");
    EXPECT_EQ(c.createdAt, utc(2023, 12, 1, 9, 0));
    EXPECT_EQ(c.externalId, "E-0");
    EXPECT_EQ(c.lastModifiedAt, utc(2024, 2, 1, 9, 0));
    EXPECT_EQ(c.name, "Bike");
    EXPECT_EQ(c.parentUid, "");
    EXPECT_EQ(namesOf(c.categories), (QList<QString>{"tubes", "Lights", "bells", "Lights"}));
    EXPECT_EQ(c.categories[0],
              (ChildCategory{"cat-tubes", utc(2024, 1, 5, 10, 0), "E-3", utc(2024, 1, 6, 10, 0), "tubes"}));
    EXPECT_EQ(namesOf(c.products), (QList<QString>{"zeta bell", "Helmet Aero"}));
    EXPECT_TRUE(c.products[0].hasStoreDetails);
    EXPECT_EQ(c.products[0].storeProductDetails.price, 129900);
}

TEST(CategoryModel, SortedByNameUpperCaseFirstAndDuplicatesKept)
{
    Json in = test::catalogueFixture("category.json");
    Json zeta = test::catalogueFixture("store_product.json");
    zeta["name"] = "zeta bell";
    Json aero = test::catalogueFixture("store_product.json");
    Json alpha = test::catalogueFixture("store_product.json");
    alpha["name"] = "Alpha light";
    in["products"] = Json::array({zeta, aero, alpha});
    const Category c = Category::fromTallyraCore(api::CategoryResponseSchema::fromJson(in));

    const Category sorted = Category::sortedByName(c);
    EXPECT_EQ(namesOf(sorted.categories), (QList<QString>{"Lights", "Lights", "bells", "tubes"}));
    EXPECT_EQ(sorted.categories[0].categoryUid, "cat-lights") << "equal names keep their order";
    EXPECT_EQ(sorted.categories[1].categoryUid, "cat-lights-2");
    EXPECT_EQ(namesOf(sorted.products), (QList<QString>{"Alpha light", "Helmet Aero", "zeta bell"}));
    EXPECT_EQ(sorted.categoryUid, c.categoryUid);
    EXPECT_EQ(namesOf(c.categories), (QList<QString>{"tubes", "Lights", "bells", "Lights"})) << "given one unchanged";
    EXPECT_NE(sorted, c);
}

TEST(ProductGroupModel, ScopeByNameAndTheTurnoverRow)
{
    const Json group = Json::parse(R"({"createdAt": "2023-01-02T03:04:05.000Z", "externalId": "PG-9",
        "hasChildren": true, "lastModifiedAt": "2023-02-03T04:05:06.000Z", "name": "Bike", "parentUid": "",
        "productCount": 42, "productGroupUid": "pg-bike", "scope": "NO_SEARCH"})");
    const ProductGroup g = ProductGroup::fromTallyraCore(api::ProductGroupResponseSchema::fromJson(group));
    EXPECT_EQ(
        g,
        (ProductGroup{api::DateTime::utc(2023, 1, 2, 3, 4, 5), "PG-9", true, api::DateTime::utc(2023, 2, 3, 4, 5, 6),
                      "Bike", "", 42, "pg-bike", ProductGroupScopeENUM::noSearch}));
    Json later = group;
    later["scope"] = "WEB_ONLY";
    EXPECT_EQ(ProductGroup::fromTallyraCore(api::ProductGroupResponseSchema::fromJson(later)).scope,
              ProductGroupScopeENUM::unknown);

    const Json row = Json::parse(R"({"costAmount": 61000, "count": 3, "discountAmount": 2000, "hasChildren": false,
        "productGroupUid": "pg-helmets", "revenueAmount": 125000, "revenuePercent": 1250, "text": "Helmets",
        "turnoverAmount": 156250})");
    EXPECT_EQ(ProductGroupReportTurnover::fromTallyraCore(api::ReportTurnoverProductGroupResponseSchema::fromJson(row)),
              (ProductGroupReportTurnover{61000, 3, 2000, false, "pg-helmets", 125000, 1250, "Helmets", 156250}));
}

TEST(BrandModel, APageOfBrands)
{
    const Json page = test::onePage(Json::parse(R"([{"brandUid": "brand-fjell",
        "createdAt": "2022-05-06T07:08:09.000Z", "externalId": "B-1", "lastModifiedAt": "2023-05-06T07:08:09.000Z",
        "name": "Fjell"}])"));
    const BrandListResponse brands = BrandListResponse::fromTallyraCore(api::BrandListResponse::fromJson(page));
    ASSERT_EQ(brands.items.size(), 1);
    EXPECT_EQ(brands.items[0],
              (Brand{"brand-fjell", api::DateTime::utc(2022, 5, 6, 7, 8, 9), "B-1",
                     api::DateTime::utc(2023, 5, 6, 7, 8, 9), "Fjell"}));
}

TEST(LabelModel, FormatsByKeyAndSizeAnUnknownKeyKept)
{
    const Json in = Json::parse(R"({"items": [
        {"key": "51X25_BARCODE_NAME_SKU_PRICE", "name": "Shelf price", "size": "51x25"},
        {"key": "60X40_QR", "name": "QR label", "size": "60x40"}]})");
    const LabelMetadataListResponse labels =
        LabelMetadataListResponse::fromTallyraCore(api::LabelListResponse::fromJson(in));
    ASSERT_EQ(labels.items.size(), 2);
    EXPECT_EQ(labels.items[0],
              (LabelMetadata{LabelENUM::value_51x25BarcodeNameSkuPrice, "Shelf price", LabelSizeENUM::value_51x25}));
    EXPECT_EQ(labels.items[1],
              (LabelMetadata{LabelENUM::swaggerGeneratedUnknown, "QR label", LabelSizeENUM::swaggerGeneratedUnknown}));
}

TEST(ProductBarcodePrintRequest, BodiesOfAKnownAndAnUnknownLabelFormat)
{
    ProductBarcodePrint print;
    print.storeUid = "store-1";
    print.template_ = LabelENUM::value_40x50BarcodeNameSkuPrice;
    print.printerUid = "printer-label-1";
    print.copies = 3;
    test::expectSameJson(test::bodyOf(print.toTallyraCore()), Json::parse(R"({"storeUid": "store-1",
        "type": "BARCODE", "template": "40X50_BARCODE_NAME_SKU_PRICE", "printerUid": "printer-label-1",
        "copies": 3})"));

    print.template_ = LabelENUM::swaggerGeneratedUnknown;
    EXPECT_EQ(test::bodyOf(print.toTallyraCore())["template"], "");
}
