// Pricelists and their prices as read, the path of a price's product group, the price requests
// and the form values of a price row.

#include <gtest/gtest.h>

#include "data/models/price/pricelist.h"
#include "data/models/price/pricelist_price.h"
#include "support/qstring_printer.h"
#include "support/scoped_process_time_zone.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/PriceBatchRequestSchema.h"
#include "tallyra_api/gen/PriceCreateSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PriceSearchRequest.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/PricelistUpdateRequestSchema.h"

using namespace tallyra;
using api::DateTime;
using api::Json;

namespace {

template <class Request>
Json priceRequestBody(const Request& request)
{
    return api::omitNullValues(request.toTallyraCore().toJson());
}

PricelistPriceListResponse pricesFromPricingFixture()
{
    return PricelistPriceListResponse::fromTallyraCore(
        api::PriceListResponse::fromJson(test::loadWireFixture("pricing", "prices_page.json")));
}

ProductGroupPath pricePathStep(const char* name, const char* parentUid, const char* uid)
{
    return {QString::fromUtf8(name), QString::fromUtf8(parentUid), QString::fromUtf8(uid)};
}

} // namespace

TEST(PriceModels, PricesAreReadInLocalTimeAndAnEndBeforeTheYear1000IsNone)
{
    const test::ScopedProcessTimeZone utcPlusTwo("UTC-2");
    const PricelistPriceListResponse page = pricesFromPricingFixture();
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.paging.pageSize, 9999);

    const PricelistPrice& bike = page.items[0];
    EXPECT_EQ(bike.fromDate, DateTime::local(2024, 5, 10, 14, 30));
    EXPECT_EQ(bike.createdAt, DateTime::local(2024, 5, 1, 8, 0));
    EXPECT_EQ(bike.lastModifiedAt, DateTime::local(2024, 5, 2, 9, 45));
    EXPECT_FALSE(bike.toDate.has_value());
    EXPECT_EQ(bike.price, 1299000);
    EXPECT_EQ(bike.productRecommendedRetailPrice, 1499000);
    EXPECT_EQ(bike.productName, "Trail bike 29\"");
    EXPECT_EQ(bike.brand, (PriceBrand{"brand-3", "Fjellsykkel"}));
    EXPECT_EQ(bike.productGroup.path.size(), 3);
    EXPECT_EQ(bike.productGroup.pathString(), "Sport / Bikes / Mountain bikes");

    const PricelistPrice& lock = page.items[1];
    EXPECT_EQ(lock.fromDate, DateTime::local(2024, 6, 1, 0, 0));
    EXPECT_EQ(lock.toDate, DateTime::local(2024, 6, 30, 23, 59));
    EXPECT_FALSE(lock.productRecommendedRetailPrice.has_value());
    EXPECT_EQ(lock.productGroup.pathString(), "");

    const PricelistListResponse lists = PricelistListResponse::fromTallyraCore(
        api::PricelistListResponse::fromJson(test::loadWireFixture("pricing", "pricelist_page.json")));
    ASSERT_EQ(lists.items.size(), 2);
    EXPECT_EQ(lists.items[0].name, "Spring prices");
    EXPECT_EQ(lists.items[0].externalId, "ERP-PL-2");
    // Pricelist dates stay as received.
    EXPECT_EQ(lists.items[0].lastModifiedAt, DateTime::utc(2024, 4, 2, 9, 15));
    EXPECT_EQ(lists.paging.totalCount, 32);
}

TEST(PriceModels, ThePathRunsFromTheRootAndStopsWhereTheChainBreaks)
{
    const ProductGroupPath tools = pricePathStep("Tools", "", "pg-tools");
    const ProductGroupPath hand = pricePathStep("Hand tools", "pg-tools", "pg-hand");
    const ProductGroupPath hammers = pricePathStep("Hammers", "pg-hand", "pg-hammers");
    struct GroupPathCase {
        const char* name;
        QList<ProductGroupPath> path;
        const char* expected;
    };
    const GroupPathCase cases[] = {
        {"root first", {tools, hand, hammers}, "Tools / Hand tools / Hammers"},
        {"reversed", {hammers, hand, tools}, "Tools / Hand tools / Hammers"},
        {"mixed", {hand, hammers, tools}, "Tools / Hand tools / Hammers"},
        {"the root alone", {tools}, "Tools"},
        {"empty", {}, ""},
        {"no root", {hand, hammers}, ""},
        {"a missing middle", {tools, hammers}, "Tools"},
        {"a stranger beside the chain",
         {tools, pricePathStep("Paint", "pg-other", "pg-paint"), hand},
         "Tools / Hand tools"},
        // Elements that point at each other are taken no more often than the path has entries.
        {"a circle under the root",
         {tools, pricePathStep("A", "pg-tools", "pg-a"), pricePathStep("B", "pg-a", "pg-tools")},
         "Tools / A / B"},
        {"two roots take the first", {tools, pricePathStep("Garden", "", "pg-garden"), hand}, "Tools / Hand tools"},
    };
    for (const GroupPathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PriceProductGroup group{"pg-x", "X", c.path};
        EXPECT_EQ(group.pathString(), QString::fromUtf8(c.expected));
    }
}

TEST(PriceModels, RequestsSendUtcDatesAndOnlyWhatTheyHold)
{
    const test::ScopedProcessTimeZone utcPlusTwo("UTC-2");

    EXPECT_EQ(priceRequestBody(PricelistPriceSearch{QStringLiteral("bike"), std::nullopt, std::nullopt}),
              (Json{{"query", "bike"}}));
    test::expectSameJson(priceRequestBody(PricelistPriceSearch{std::nullopt, DateTime::local(2024, 5, 10),
                                                               DateTime::local(2024, 5, 31, 23, 59)}),
                         Json{{"fromDate", "2024-05-09T22:00:00.000Z"}, {"toDate", "2024-05-31T21:59:00.000Z"}});

    test::expectSameJson(
        priceRequestBody(PricelistPriceCreate{DateTime::local(2024, 5, 10, 14, 30), 24900, QStringLiteral("prod-77")}),
        Json{{"fromDate", "2024-05-10T12:30:00.000Z"}, {"price", 24900}, {"productUid", "prod-77"}});

    PriceBatchCreate deletionsOnly;
    deletionsOnly.delete_ = QList<PriceDeleteBatch>{{"price-31"}, {"price-32"}};
    test::expectSameJson(priceRequestBody(deletionsOnly),
                         Json{{"delete", {{{"priceUid", "price-31"}}, {{"priceUid", "price-32"}}}}});

    // An update's date goes as held: the caller gives it in UTC.
    PriceBatchCreate updatesOnly;
    updatesOnly.update = QList<PriceUpdateBatch>{{"price-31", DateTime::utc(2024, 5, 10, 12, 30), 1199000}};
    test::expectSameJson(
        priceRequestBody(updatesOnly),
        Json{{"update", {{{"fromDate", "2024-05-10T12:30:00.000Z"}, {"price", 1199000}, {"priceUid", "price-31"}}}}});

    test::expectSameJson(priceRequestBody(PricelistUpdate{QStringLiteral("Summer prices")}),
                         Json{{"name", "Summer prices"}});
    test::expectSameJson(priceRequestBody(PricelistCreate{QStringLiteral("ERP-PL-3"), QStringLiteral("Summer")}),
                         Json{{"externalId", "ERP-PL-3"}, {"name", "Summer"}});
    // Both are required on the wire: an absent one goes as the empty text.
    test::expectSameJson(priceRequestBody(PricelistCreate{std::nullopt, QStringLiteral("Summer")}),
                         Json{{"externalId", ""}, {"name", "Summer"}});
}

TEST(PriceModels, TheFormOfAPriceRowStartsFromThePrice)
{
    const test::ScopedProcessTimeZone utcPlusTwo("UTC-2");
    const PricelistPrice bike = pricesFromPricingFixture().items.first();

    const PricelistPriceFormData form = PricelistPriceFormData::fromPrice(bike);
    EXPECT_EQ(form.price, bike);
    EXPECT_EQ(form.newPrice, 1299000);
    EXPECT_EQ(form.fromDate, DateTime::local(2024, 5, 10, 14, 30));
    EXPECT_EQ(form.fromTime, (TimeOfDay{14, 30}));

    // A price from midnight local time, from 22:00 UTC the evening before.
    const PricelistPriceFormData lock = PricelistPriceFormData::fromPrice(pricesFromPricingFixture().items[1]);
    EXPECT_EQ(lock.fromTime, (TimeOfDay{0, 0}));
    EXPECT_EQ(lock.newPrice, 24900);
}
