// Catalogue products: fields, enumeration mappings, the group path label and property equality.

#include <gtest/gtest.h>

#include "catalogue_fixtures.h"
#include "data/models/product/product.h"
#include "tallyra_api/gen/ProductListResponse.h"
#include "tallyra_api/gen/ProductPropertyResponseSchema.h"

using namespace tallyra;
using api::Json;
using test::utc;

namespace {

// Runs catalogue JSON through the generated wire schema and then Product::fromTallyraCore, the two
// steps productOf joins, and compares the resulting client model with expected values. Tests that
// need unusual input change their own copy of the product fixture before converting it. The group
// label and property equality tests skip the fixture and build their models in code. No state is
// carried from one test to the next, so they can run in any order.
Product productOf(const Json& in) { return Product::fromTallyraCore(api::ProductResponseSchema::fromJson(in)); }

} // namespace

TEST(ProductModel, EveryKeptFieldOfTheAnswer)
{
    const Product p = productOf(test::catalogueFixture("product.json"));
    EXPECT_TRUE(p.allowAddon);
    EXPECT_FALSE(p.allowCredit);
    EXPECT_TRUE(p.allowPurchase);
    EXPECT_FALSE(p.allowQuantity);
    EXPECT_EQ(p.allowSale, AllowSaleENUM::notBeforeDate);
    EXPECT_EQ(p.allowSaleDate, utc(2024, 5, 1, 7, 0));
    EXPECT_EQ(p.allowDelivery, AllowDeliveryENUM::no);
    // The delivery date is kept although allowDelivery is no. The conversion carries the mode and
    // its date independently, so code that reads the date has to look at the mode as well.
    EXPECT_EQ(p.allowDeliveryDate, utc(2024, 5, 2, 7, 0));
    EXPECT_TRUE(p.availableForWeb);
    EXPECT_EQ(p.brandUid, "brand-fjell");
    EXPECT_EQ(p.brandName, "Fjell");
    EXPECT_EQ(p.calculationFactor, 250);
    // The outer parentheses are needed: the preprocessor splits macro arguments at commas that
    // stand only inside braces, and EXPECT_EQ would otherwise see three arguments.
    EXPECT_EQ(p.categoryUids, (QList<QString>{"cat-bike", "cat-summer"}));
    EXPECT_EQ(p.createdAt, utc(2023, 9, 12, 8, 30));
    EXPECT_EQ(p.customerAgeRestriction, 0);
    EXPECT_EQ(p.description, "Ventilated bike helmet with a rear light.");
    EXPECT_EQ(p.discontinuedFrom, utc(2025, 6, 30, 0, 0));
    EXPECT_EQ(p.externalId, "ERP-5521");
    EXPECT_EQ(p.externalInfo, "Imported from the ERP");
    EXPECT_EQ(p.externalUrl, "https://shop.example.com/p/5521");
    EXPECT_EQ(p.gtins, (QList<ProductGtin>{{"7031234567890", true, "EAN13"}, {"70312345", false, "EAN8"}}));
    EXPECT_EQ(p.height, 180);
    EXPECT_EQ(p.internalInfo, "Display model in the window.");
    EXPECT_EQ(p.lastModifiedAt, utc(2024, 3, 1, 12, 0));
    EXPECT_EQ(p.ledgerNumber, "3010");
    EXPECT_EQ(p.length, 270);
    EXPECT_EQ(p.name, "Helmet Aero");
    // ASSERT rather than EXPECT, because reading element 0 of an empty list is out of range; the
    // test has to stop here if the size is wrong.
    ASSERT_EQ(p.optionProperties.size(), 1);
    const ProductProperty& size = p.optionProperties[0];
    EXPECT_EQ(size.propertyName, "Size");
    EXPECT_EQ(size.propertyUid, "prop-size");
    EXPECT_EQ(size.propertyType, PropertyTypeENUM::singleselect);
    EXPECT_EQ(size.propertyText, "") << "a null text is empty";
    EXPECT_EQ(size.propertyOptionName, "M");
    EXPECT_EQ(size.productPropertyUid, "pp-size");
    EXPECT_EQ(size.propertyOptionUid, "opt-m");
    EXPECT_TRUE(size.required);
    EXPECT_TRUE(p.priceOverride);
    EXPECT_EQ(p.productGroupUid, "pg-helmets");
    EXPECT_EQ(p.productGroupPath.size(), 3);
    // The members are name, parent uid and own uid. The leaf comes first here, the reverse of the
    // order in which productGroupPathLabel joins the names.
    EXPECT_EQ(p.productGroupPath[0], (ProductGroupPath{"Helmets", "pg-bike", "pg-helmets"})) << "kept as sent";
    EXPECT_EQ(p.productUid, "prod-helmet-aero");
    EXPECT_EQ(p.productType, ProductTypeENUM::noStock);
    EXPECT_EQ(p.recommendedRetailPrice, 129900);
    EXPECT_EQ(p.requiredVariantPropertyUids, QList<QString>{"prop-size"});
    EXPECT_EQ(p.serialNoRequired, SerialNoRequiredENUM::onReceive);
    EXPECT_EQ(p.shortDescription, "Bike helmet");
    EXPECT_EQ(p.sku, "HLM-AERO-M");
    // The inner parentheses protect the comma between the supplier's name and uid from the macro.
    EXPECT_EQ(p.suppliers, QList<ProductSupplier>{(ProductSupplier{"Fjell Sport AS", "sup-fjell"})});
    ASSERT_EQ(p.textProperties.size(), 1);
    EXPECT_EQ(p.textProperties[0].propertyType, PropertyTypeENUM::text);
    EXPECT_EQ(p.textProperties[0].propertyText, "Wipe with a damp cloth");
    EXPECT_EQ(p.unitLabel, "pcs");
    EXPECT_EQ(p.variantProductUids, (QList<QString>{"prod-helmet-aero-s", "prod-helmet-aero-l"}));
    EXPECT_EQ(p.variantParentProductUid, "");
    EXPECT_EQ(p.vatCodeUid, "vat-25");
    EXPECT_EQ(p.weight, 310);
    EXPECT_EQ(p.width, 210);
    EXPECT_EQ(p.parents, QList<ProductLink>{(ProductLink{ProductLinkTypeENUM::accessory, "prod-bike-city"})});
    EXPECT_EQ(p.requirements, (ProductRequirements{false, true, false, true, QStringLiteral("Frame number")}));
    EXPECT_EQ(p.coverImage,
              (ProductCoverImage{"media-helmet-1", "https://cdn.example.com/helmet-1.jpg",
                                 "https://cdn.example.com/helmet-1-thumb.jpg"}));
    EXPECT_EQ(p.imageCount, 3);
    // 12.5 has an exact binary representation, so comparing without a tolerance is sound here; a
    // value such as 12.4 might need EXPECT_DOUBLE_EQ.
    EXPECT_EQ(p.relevance, 12.5);
    EXPECT_EQ(p.commission, 750);
    EXPECT_EQ(p.purchasePrice, 61000);
    EXPECT_EQ(p.manufacturerSku, "FJ-AERO-2");
    EXPECT_TRUE(p.allowOrderSpecificCost);
    EXPECT_FALSE(p.allowOrderSpecificName);
    EXPECT_EQ(p.tradeUnit, 100);
}

TEST(ProductModel, ALinkTypeTheClientDropsBecomesUnknownInItsPlace)
{
    const Product p = productOf(test::catalogueFixture("product.json"));
    // The unmapped link keeps its uid and its position. If it were filtered out, prod-freight
    // would move from index 2 to index 1 and the list would shrink to two.
    EXPECT_EQ(p.links,
              (QList<ProductLink>{{ProductLinkTypeENUM::insurance, "prod-insurance-1"},
                                  {ProductLinkTypeENUM::unknown, "prod-reflector"},
                                  {ProductLinkTypeENUM::freightService, "prod-freight"}}));
}

TEST(ProductModel, EnumerationsTheClientDoesNotKnowBecomeUnknown)
{
    Json in = test::catalogueFixture("product.json");
    in["allowSale"] = "LATER";
    // A null is treated like an unfamiliar string: it gives unknown instead of failing the
    // conversion or picking a real mode.
    in["allowDelivery"] = nullptr;
    in["productType"] = "BUNDLE";
    in["serialNoRequired"] = "ALWAYS";
    // This value sits one level down, so it checks that the nested property conversion has the
    // same fallback as the product's own enumerations.
    in["optionProperties"][0]["propertyType"] = "COLOUR";
    const Product p = productOf(in);
    EXPECT_EQ(p.allowSale, AllowSaleENUM::unknown);
    EXPECT_EQ(p.allowDelivery, AllowDeliveryENUM::unknown);
    EXPECT_EQ(p.productType, ProductTypeENUM::unknown);
    EXPECT_EQ(p.serialNoRequired, SerialNoRequiredENUM::unknown);
    EXPECT_EQ(p.optionProperties[0].propertyType, PropertyTypeENUM::unknown);
}

// The label starts at the step with an empty parent uid, then repeatedly takes the step whose
// parent is the one just added, joining names with " / ". The order of the list therefore doesn't
// decide the order of the label.
TEST(ProductModel, GroupPathLabelFromTheRootDown)
{
    using P = ProductGroupPath;
    struct Case {
        const char* name;
        QList<P> path;
        const char* label;
    };
    const P sport{"Sport", "", "pg-sport"};
    const P bike{"Bike", "pg-sport", "pg-bike"};
    const P helmets{"Helmets", "pg-bike", "pg-helmets"};
    // In the first row Sport has no parent, Bike names pg-sport and Helmets names pg-bike, giving
    // "Sport / Bike / Helmets". Without Bike nothing names pg-sport, so Helmets is never reached.
    // Without Sport there is no starting point and the label is empty. In the last row Self is its
    // own child, so following children would never end; the path's length of 2 caps the label at
    // two names.
    const Case cases[] = {
        {"leaf first", {helmets, bike, sport}, "Sport / Bike / Helmets"},
        {"root alone", {sport}, "Sport"},
        {"middle step missing: the chain stops", {helmets, sport}, "Sport"},
        {"a step that names an unknown parent is left out",
         {sport, P{"Tools", "pg-gone", "pg-tools"}, bike},
         "Sport / Bike"},
        {"no root", {helmets, bike}, ""},
        {"empty", {}, ""},
        {"a step that is its own parent stops at the length of the path",
         {P{"Loop", "", "pg-loop"}, P{"Self", "pg-loop", "pg-loop"}},
         "Loop / Self"},
    };
    // One product serves all rows with only its path replaced, so the label has to follow the
    // current path; a value remembered from an earlier row would fail.
    Product p;
    for (const Case& c : cases) {
        // Adds the row's name to any failure message below, since the line number alone is the
        // same for every row.
        SCOPED_TRACE(c.name);
        p.productGroupPath = c.path;
        EXPECT_EQ(p.productGroupPathLabel(), QString::fromUtf8(c.label));
    }
}

TEST(ProductModel, PropertiesEqualButForTheirNameAndUid)
{
    const auto propertyOf = [](const char* name, const char* uid) {
        api::ProductPropertyResponseSchema wire;
        wire.productPropertyUid = "pp-size";
        wire.propertyName = QString::fromUtf8(name);
        wire.propertyUid = QString::fromUtf8(uid);
        wire.propertyOptionName = "M";
        wire.propertyType = api::PropertyTypeENUM::singleselect;
        wire.propertyOptionUid = "opt-m";
        wire.required = true;
        return ProductProperty::fromTallyraCore(wire);
    };
    // The two properties differ in display name and propertyUid and agree in the remaining
    // members, as when the same property is shown in another language.
    const ProductProperty a = propertyOf("Size", "prop-size");
    const ProductProperty renamed = propertyOf("Størrelse", "prop-size-2");
    EXPECT_EQ(a, renamed);
    // Equal values must have equal hashes, or lookups in QHash and QSet miss them. A member left
    // out of operator== therefore has to be left out of qHash too.
    EXPECT_EQ(qHash(a), qHash(renamed));

    struct Change {
        const char* field;
        // A plain function pointer is enough because the lambdas in the table capture nothing and
        // convert to it.
        void (*apply)(ProductProperty&);
    };
    // These rows are the members that equality does depend on. A member newly added to the
    // comparison needs a row here to be covered.
    const Change changes[] = {
        {"productPropertyUid", [](ProductProperty& p) { p.productPropertyUid = "pp-other"; }},
        {"propertyOptionName", [](ProductProperty& p) { p.propertyOptionName = "L"; }},
        {"propertyType", [](ProductProperty& p) { p.propertyType = PropertyTypeENUM::multiselect; }},
        {"propertyText", [](ProductProperty& p) { p.propertyText = "x"; }},
        {"propertyOptionUid", [](ProductProperty& p) { p.propertyOptionUid = "opt-l"; }},
        {"required", [](ProductProperty& p) { p.required = false; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.field);
        // Starts again from the unchanged value, so a difference is due to this row's member alone
        // and not to an earlier change.
        ProductProperty other = a;
        c.apply(other);
        EXPECT_NE(a, other);
        // Stricter than hashing requires, since unequal values may collide. It shows that the
        // changed member feeds the hash for these particular values.
        EXPECT_NE(qHash(a), qHash(other));
    }
}

TEST(ProductModel, APageOfProducts)
{
    Json first = test::catalogueFixture("product.json");
    Json second = first;
    second["productUid"] = "prod-helmet-aero-s";
    Json page = test::onePage(Json::array({first, second}));
    // Set apart from the two items present so that itemCount can be told from the size of the
    // list: it must answer 41, the total from the paging block, and not 2.
    page["paging"]["totalCount"] = 41;
    const ProductListResponse list = ProductListResponse::fromTallyraCore(api::ProductListResponse::fromJson(page));
    ASSERT_EQ(list.items.size(), 2);
    EXPECT_EQ(list.items[1].productUid, "prod-helmet-aero-s");
    EXPECT_EQ(list.itemCount(), 41);
    // Converting inside a page must give the same product as converting the JSON alone.
    EXPECT_EQ(list.items[0], productOf(first));
    // The two inputs differ in productUid only, so this also proves that the uid takes part in
    // product equality.
    EXPECT_NE(list.items[0], list.items[1]);
}
