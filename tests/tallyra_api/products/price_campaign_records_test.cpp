// Pricelists, prices and campaigns against hand-written JSON, their request bodies against the
// bodies that reach the backend, and the equality of the search bodies.

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/CampaignCreateRequestSchema.h"
#include "tallyra_api/gen/CampaignListResponse.h"
#include "tallyra_api/gen/CampaignSearchRequestSchema.h"
#include "tallyra_api/gen/CampaignSelectionRequestSchema.h"
#include "tallyra_api/gen/CampaignUpdateRequestSchema.h"
#include "tallyra_api/gen/Paging.h"
#include "tallyra_api/gen/PriceBatchRequestSchema.h"
#include "tallyra_api/gen/PriceBatchResponseSchema.h"
#include "tallyra_api/gen/PriceCreateSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PriceSearchRequest.h"
#include "tallyra_api/gen/PricelistCreateRequestSchema.h"
#include "tallyra_api/gen/PricelistListResponse.h"
#include "tallyra_api/gen/PricelistUpdateRequestSchema.h"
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

TEST(PriceRecords, PricelistAndItsPricesDecodeAndComeBackUnchanged)
{
    // This fixture is one bare record, so it is wrapped in a page on both sides of the comparison.
    // The price fixture below is already a whole page.
    const Json pricelist = loadWireFixture("products", "pricelist.json");
    expectSameJson(PricelistListResponse::fromJson(onePage(Json::array({pricelist}))).toJson(),
                   onePage(Json::array({pricelist})));

    const Json in = loadWireFixture("products", "price_page.json");
    const PriceListResponse prices = PriceListResponse::fromJson(in);
    expectSameJson(prices.toJson(), in);
    // Fatal, because items 0 and 1 are read below.
    ASSERT_EQ(prices.items.size(), 2);
    // A year-one end travels unchanged; the client reads it as no end.
    EXPECT_EQ(prices.items[0].toDate.year(), 1);
    EXPECT_EQ(prices.items[0].productRecommendedRetailPrice, 249900);
    EXPECT_FALSE(prices.items[1].productRecommendedRetailPrice.has_value());
    EXPECT_EQ(prices.items[0].productGroup.path.size(), 2);
    EXPECT_EQ(PriceListResponse::fromJson(in), prices);
    // A second decoding of the same input must match in hash as well as in value.
    EXPECT_EQ(PriceListResponse::fromJson(in).hash(), prices.hash());
}

using Fault = tallyra::test::DecodeFault;

// A null path in the last column marks a change the decoder accepts. Brand and product group are
// needed in each price, and a null group counts as a missing one; the recommended price, the group
// path and the item list may be absent.
const Fault kPriceFaults[] = {
    {"a price without brand", [](Json& j) { j["items"][0].erase("brand"); }, "items[0].brand"},
    {"a price without product group", [](Json& j) { j["items"][1]["productGroup"] = nullptr; },
     "items[1].productGroup"},
    {"a group path step without name", [](Json& j) { j["items"][0]["productGroup"]["path"][0].erase("name"); },
     "items[0].productGroup.path[0].name"},
    {"no paging", [](Json& j) { j.erase("paging"); }, "paging"},
    {"recommended price absent", [](Json& j) { j["items"][0].erase("productRecommendedRetailPrice"); }, nullptr},
    {"a group without path", [](Json& j) { j["items"][0]["productGroup"].erase("path"); }, nullptr},
    {"no items", [](Json& j) { j.erase("items"); }, nullptr},
};

TEST(PriceRecords, FaultsFailThePage)
{
    // The faults sit in different prices, and the path tells which: a null group in the second
    // price is reported as items[1].productGroup, counted from the page.
    tallyra::test::expectDecodeFaults<PriceListResponse>(loadWireFixture("products", "price_page.json"), kPriceFaults);
}

TEST(PriceRecords, BatchAnswerNeedsAllFourResults)
{
    // A batch can succeed in part: the delete result reports two successes next to one error, and
    // both must survive the round trip.
    const Json answer = Json::parse(R"({"create": {"errors": [], "success": 0},
        "delete": {"errors": [{"errorCode": "NOT_FOUND", "message": "No such price", "priceUid": "price-9"}], "success": 2},
        "update": {"errors": [], "success": 0}, "upsert": {"errors": [], "success": 0}})");
    const PriceBatchResponseSchema r = PriceBatchResponseSchema::fromJson(answer);
    expectSameJson(r.toJson(), answer);
    // The member is delete_ because delete is a C++ keyword; on the wire the key is "delete".
    EXPECT_EQ(r.delete_.errors.front().priceUid, "price-9");

    // Error lists may be left out and then read as empty, so a result consists of at least its
    // success count.
    Json onlySuccess = Json::parse(R"({"create": {"success": 0}, "delete": {"success": 3}, "update": {"success": 0},
        "upsert": {"success": 0}})");
    EXPECT_TRUE(PriceBatchResponseSchema::fromJson(onlySuccess).delete_.errors.isEmpty());
    // The result itself may not be null, even if nothing was upserted.
    onlySuccess["upsert"] = nullptr;
    EXPECT_EQ(decodeFailurePath<PriceBatchResponseSchema>(onlySuccess), "upsert");
    Json noProduct = answer;
    // Errors differ by operation. One under create must name a productUid, while the delete error
    // above carries a priceUid and decodes without a productUid.
    noProduct["create"]["errors"] = Json::parse(R"([{"errorCode": "X", "message": "y"}])");
    EXPECT_EQ(decodeFailurePath<PriceBatchResponseSchema>(noProduct), "create.errors[0].productUid");
}

TEST(CampaignRecord, WholeCampaignWithItsSelectionsDecodesAndComesBackUnchanged)
{
    const Json in = loadWireFixture("products", "campaign.json");
    const CampaignResponseSchema c = CampaignResponseSchema::fromJson(in);
    expectSameJson(c.toJson(), in);
    EXPECT_EQ(c.status, CampaignStatusENUM::active);
    EXPECT_EQ(c.discountType, CampaignDiscountTypeENUM::qualifiedProduct);
    // Fatal, so that front() below is not called on an empty list.
    ASSERT_EQ(c.selection.include.productGroups.size(), 1);
    EXPECT_EQ(c.selection.include.productGroups.front().productGroupUid, "pg-jackets");
    EXPECT_TRUE(c.selection.exclude.productGroups.isEmpty());
    // Also fatal: reading through an empty optional in the next line would be undefined.
    ASSERT_TRUE(c.customerGroup.has_value());
    EXPECT_EQ(c.customerGroup->name, "Members");
    EXPECT_EQ(c.discountPercent, 2500);

    // The same record is decoded once alone and once inside a page, and the two results must be
    // equal, so the list must not lose or alter any compared field.
    const Json listed = onePage(Json::array({in}));
    const CampaignListResponse campaigns = CampaignListResponse::fromJson(listed);
    expectSameJson(campaigns.toJson(), listed);
    EXPECT_EQ(campaigns.items.front(), c);
}

TEST(CampaignRecord, ProductGroupsTravelOnlyUnderTheKeyWithTheColon)
{
    Json in = loadWireFixture("products", "campaign.json");
    // A reference, so the edits below change the campaign itself. They move the groups from the
    // key with the colon to the plain key.
    Json& include = in["selection"]["include"];
    include["productGroups"] = include["productGroups:"];
    include.erase("productGroups:");
    const CampaignResponseSchema c = CampaignResponseSchema::fromJson(in);
    // The plain key is ignored rather than rejected: the campaign decodes, but its included groups
    // are gone. Dropping the colon in the schema would therefore lose groups without any error.
    EXPECT_TRUE(c.selection.include.productGroups.isEmpty());
    // Taken as a value, not a reference, because the object returned by toJson is destroyed at the
    // end of this statement.
    const Json out = c.toJson()["selection"]["include"];
    // The key with the colon is written first and appears even when the list is empty.
    EXPECT_EQ(out.begin().key(), "productGroups:");
    EXPECT_EQ(out.at("productGroups:"), Json::array());
    EXPECT_FALSE(out.contains("productGroups"));

    // All four lists of a selection side are optional, so an empty object decodes and comes back
    // with four empty lists.
    const auto emptySide = CampaignProductSelectionResponseSchema::fromJson(Json::object());
    expectSameJson(emptySide.toJson(),
                   Json::parse(R"({"productGroups:": [], "brands": [], "categories": [], "products": []})"));
}

// Selection and both of its sides are required, though the lists within a side are not. An item
// that is listed must be complete, on the excluded side as well as the included one.
const Fault kCampaignFaults[] = {
    {"no pricelist", [](Json& j) { j.erase("pricelist"); }, "pricelist"},
    {"no selection", [](Json& j) { j["selection"] = nullptr; }, "selection"},
    {"a selection without its exclusions", [](Json& j) { j["selection"].erase("exclude"); }, "selection.exclude"},
    {"an included brand without name", [](Json& j) { j["selection"]["include"]["brands"][0].erase("name"); },
     "selection.include.brands[0].name"},
    {"an excluded product without sku", [](Json& j) { j["selection"]["exclude"]["products"][0]["sku"] = nullptr; },
     "selection.exclude.products[0].sku"},
    {"a store without name", [](Json& j) { j["stores"][1].erase("name"); }, "stores[1].name"},
    {"campaign code null", [](Json& j) { j["campaignCode"] = nullptr; }, "campaignCode"},
    {"no customer group", [](Json& j) { j.erase("customerGroup"); }, nullptr},
    {"unknown status, type and discount",
     [](Json& j) {
         // None of the three enum faults fails the campaign: wrong case, a text that is not known
         // and a missing key are all tolerated, hence the null path.
         j["status"] = "active";
         j["type"] = "SALE";
         j.erase("discountType");
     },
     nullptr},
};

TEST(CampaignRecord, FaultsFailTheCampaign)
{
    tallyra::test::expectDecodeFaults<CampaignResponseSchema>(loadWireFixture("products", "campaign.json"),
                                                              kCampaignFaults);

    Json unknown = loadWireFixture("products", "campaign.json");
    // The lower-case text is not recognised, so the status is written back as null and the text
    // received is lost. A null customer group is accepted and stays null.
    unknown["status"] = "new";
    unknown["customerGroup"] = nullptr;
    const Json out = CampaignResponseSchema::fromJson(unknown).toJson();
    EXPECT_TRUE(out.at("status").is_null());
    EXPECT_TRUE(out.at("customerGroup").is_null());
    // The same word in capitals is recognised. The enumerator is new_ because new is a C++
    // keyword.
    unknown["status"] = "NEW";
    EXPECT_EQ(CampaignResponseSchema::fromJson(unknown).status, CampaignStatusENUM::new_);
}

TEST(CampaignRecord, CustomerGroupTakesPartInEquality)
{
    const Json in = loadWireFixture("products", "campaign.json");
    Json without = in;
    // Only the customer group is removed, so the inequality below can come from nothing else.
    without.erase("customerGroup");
    const auto a = CampaignResponseSchema::fromJson(in);
    const auto b = CampaignResponseSchema::fromJson(without);
    EXPECT_NE(a, b);
    // Two campaigns that both lack the group are equal and hash alike; an empty optional is a
    // comparable state of its own.
    EXPECT_EQ(b, CampaignResponseSchema::fromJson(without));
    EXPECT_EQ(b.hash(), CampaignResponseSchema::fromJson(without).hash());
}

// The name labels the trace. The body is built inside the test loop and compared with the parsed
// text after its nulls have been removed.
struct PriceBodyCase {
    const char* name;
    std::function<Json()> build;
    const char* sent; // the body that reaches the backend
};

const PriceBodyCase kPriceBodies[] = {
    {"new pricelist",
     [] {
         // externalId is not set, yet the sent body holds it as "". It defaults to an empty text
         // rather than to null, so omitting nulls does not remove it.
         PricelistCreateRequestSchema b;
         b.name = "Outlet prices";
         return b.toJson();
     },
     R"({"externalId": "", "name": "Outlet prices"})"},
    {"renamed pricelist",
     [] {
         // Only the name is sent for an update.
         PricelistUpdateRequestSchema b;
         b.name = "Outlet";
         return b.toJson();
     },
     R"({"name": "Outlet"})"},
    {"new price",
     [] {
         PriceCreateSchema b;
         // Minutes and seconds default to zero, and the value is written with milliseconds and a
         // Z: 7 o'clock becomes 2024-03-01T07:00:00.000Z.
         b.fromDate = DateTime::utc(2024, 3, 1, 7);
         b.price = 9990;
         b.productUid = "prod-200";
         return b.toJson();
     },
     R"({"fromDate": "2024-03-01T07:00:00.000Z", "price": 9990, "productUid": "prod-200"})"},
    {"two changed prices",
     [] {
         PriceBatchRequestSchema b;
         // The members are given by position: start, an empty optional, price and uid. The empty
         // one leaves no key in either element of the sent list.
         b.update = QList<PriceUpdateBatchSchema>{{DateTime::utc(2024, 3, 1, 7), std::nullopt, 9990, "price-1"},
                                                  {DateTime::utc(2024, 4, 1, 6), std::nullopt, 8990, "price-2"}};
         return b.toJson();
     },
     R"({"update": [{"fromDate": "2024-03-01T07:00:00.000Z", "price": 9990, "priceUid": "price-1"},
                       {"fromDate": "2024-04-01T06:00:00.000Z", "price": 8990, "priceUid": "price-2"}]})"},
    {"three deleted prices",
     [] {
         PriceBatchRequestSchema b;
         // Each inner pair of braces makes one element from its uid. The other three operations
         // stay unset and vanish from the sent body.
         b.delete_ = QList<PriceDeleteBatchSchema>{{"price-1"}, {"price-2"}, {"price-3"}};
         return b.toJson();
     },
     R"({"delete": [{"priceUid": "price-1"}, {"priceUid": "price-2"}, {"priceUid": "price-3"}]})"},
    {"price search by text",
     [] {
         PriceSearchRequest b;
         b.query = "jacket";
         return b.toJson();
     },
     R"({"query": "jacket"})"},
    {"new campaign",
     [] {
         // Seven members are set, and seven of the 18 keys that this body writes are sent.
         CampaignCreateRequestSchema b;
         b.name = "Winter sale 2024";
         b.displayName = "Winter sale";
         b.validFrom = DateTime::utc(2024, 1, 1);
         // The last day ends at 22:59:59 UTC. The time is sent exactly as given, not rounded to
         // midnight or to the end of the UTC day.
         b.validTo = DateTime::utc(2024, 1, 31, 22, 59, 59);
         b.type = CampaignTypeENUM::campaign;
         b.discountType = CampaignDiscountTypeENUM::qualifiedProduct;
         b.storeUids = {"store-1"};
         return b.toJson();
     },
     R"({"name": "Winter sale 2024", "displayName": "Winter sale", "validFrom": "2024-01-01T00:00:00.000Z",
           "validTo": "2024-01-31T22:59:59.000Z", "type": "CAMPAIGN", "discountType": "QUALIFIED_PRODUCT",
           "storeUids": ["store-1"]})"},
    {"discount and rules",
     [] {
         CampaignUpdateRequestSchema b;
         // Zeros and empty texts in this case must reach the backend. Only null is omitted, so
         // discountAmount 0 and campaignCode "" are sent as values, while the members left unset
         // disappear.
         b.quantityThreshold = 300;
         b.amountThreshold = 0;
         b.discountAmount = 0;
         b.discountPercent = 1000;
         b.maxUsage = 0;
         b.priority = 0;
         b.campaignCode = "";
         b.discountType = CampaignDiscountTypeENUM::qualifiedProduct;
         b.preventCombinations = true;
         b.customerGroupUid = "";
         return b.toJson();
     },
     R"({"quantityThreshold": 300, "amountThreshold": 0, "discountAmount": 0, "discountPercent": 1000, "maxUsage": 0,
           "priority": 0, "campaignCode": "", "discountType": "QUALIFIED_PRODUCT", "preventCombinations": true,
           "customerGroupUid": ""})"},
    {"deactivated campaign",
     [] {
         CampaignUpdateRequestSchema b;
         // Deactivating sets the status back to NEW. No other member is set, so no other key is
         // sent.
         b.status = CampaignStatusENUM::new_;
         return b.toJson();
     },
     R"({"status": "NEW"})"},
    {"one included product removed",
     [] {
         // Just one list on one side is set. The omission has to work at every depth, or the
         // exclude side and the unused lists would be sent as null.
         CampaignProductSelectionSchema items;
         items.productUids = QList<QString>{"prod-200"};
         CampaignProductSelectionRequestSchema part;
         part.include = items;
         CampaignSelectionRequestSchema b;
         b.delete_ = part;
         return b.toJson();
     },
     R"({"delete": {"include": {"productUids": ["prod-200"]}}})"},
    {"marked items removed from both sides",
     [] {
         // By position these are product groups, brands, an unset list and products. The empty
         // lists are kept as [] and only the unset one disappears, so an empty list and an unset
         // one send different bodies.
         CampaignProductSelectionSchema included{QList<QString>{"pg-1"}, QList<QString>{}, std::nullopt,
                                                 QList<QString>{}};
         CampaignProductSelectionSchema excluded{QList<QString>{}, QList<QString>{"brand-7"}, std::nullopt,
                                                 QList<QString>{"prod-9"}};
         CampaignSelectionRequestSchema b;
         b.delete_ = CampaignProductSelectionRequestSchema{included, excluded};
         return b.toJson();
     },
     R"({"delete": {"include": {"productGroupUids": ["pg-1"], "brandUids": [], "productUids": []},
                      "exclude": {"productGroupUids": [], "brandUids": ["brand-7"], "productUids": ["prod-9"]}}})"},
    {"campaign search without statuses",
     [] {
         // statuses is sent as [] although nothing was set: it starts as an empty list, not as
         // null, and so the omission keeps it.
         CampaignSearchRequestSchema b;
         b.query = "winter";
         return b.toJson();
     },
     R"({"query": "winter", "statuses": []})"},
    {"campaign search with statuses",
     [] {
         CampaignSearchRequestSchema b;
         // The statuses are sent in the order given, CLOSED before NEW, without sorting.
         b.statuses = QList<CampaignStatusENUM>{CampaignStatusENUM::closed, CampaignStatusENUM::new_};
         b.type = CampaignTypeENUM::pricelist;
         return b.toJson();
     },
     R"({"type": "PRICELIST", "statuses": ["CLOSED", "NEW"]})"},
};

TEST(PriceAndCampaignRequestBodies, EqualTheBodiesThatReachTheBackend)
{
    for (const PriceBodyCase& c : kPriceBodies) {
        SCOPED_TRACE(c.name);
        // Two steps are checked together: toJson writes unset members as null, and omitNullValues
        // removes them. The texts in the table hold the result after both.
        expectSameJson(omitNullValues(c.build()), Json::parse(c.sent));
    }
}

TEST(PriceAndCampaignRequestBodies, EveryKeyIsWrittenInTableOrder)
{
    // The search text is the first member, so one positional value is enough. The four unset
    // members are still written, as null.
    expectSameJson(PriceSearchRequest{QString("jacket")}.toJson(),
                   Json::parse(R"({"query": "jacket", "brandUids": null, "productGroupUids": null, "fromDate": null,
                                   "toDate": null})"));
    CampaignSearchRequestSchema search;
    // A single enum with the unknown enumerator is written as null, exactly like one that was
    // never set.
    search.discountType = CampaignDiscountTypeENUM::swaggerGeneratedUnknown;
    expectSameJson(search.toJson(), Json::parse(R"({"query": null, "campaignCode": null, "discountType": null,
        "displayName": null, "name": null, "type": null, "validFrom": null, "validTo": null, "storeUids": null,
        "statuses": []})"));
    // Default bodies write all their keys, so these sizes count the keys of each schema. Adding or
    // removing a member means changing the number here.
    EXPECT_EQ(CampaignCreateRequestSchema{}.toJson().size(), 18u);
    EXPECT_EQ(CampaignUpdateRequestSchema{}.toJson().size(), 17u);
    EXPECT_EQ(PriceBatchRequestSchema{}.toJson().size(), 4u);
}

TEST(PriceAndCampaignRequestBodies, EqualityFollowsEveryFieldInOrder)
{
    CampaignUpdateRequestSchema a;
    a.priority = 1;
    // The copy starts equal, and then a single member is changed, which shows that priority alone
    // decides the inequality.
    CampaignUpdateRequestSchema b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.priority = 2;
    EXPECT_NE(a, b);

    PriceBatchRequestSchema one;
    one.update = QList<PriceUpdateBatchSchema>{{DateTime::utc(2024, 3, 1), std::nullopt, 100, "p-1"},
                                               {DateTime::utc(2024, 3, 1), std::nullopt, 200, "p-2"}};
    PriceBatchRequestSchema other;
    // The same two prices in reverse order. Equality depends on the position of each element, so
    // the batches differ until the list itself is copied over.
    other.update = QList<PriceUpdateBatchSchema>{one.update->at(1), one.update->at(0)};
    EXPECT_NE(one, other);
    other.update = one.update;
    EXPECT_EQ(one, other);
    EXPECT_EQ(one.hash(), other.hash());
}

TEST(CatalogueEquality, PagingsBrandsAndSearchBodies)
{
    const Paging a{1, 50, 120};
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside Paging{1, 50, 121} would otherwise split the macro's arguments.
    EXPECT_NE(a, (Paging{1, 50, 121}));
    EXPECT_EQ(a, (Paging{1, 50, 120}));
    EXPECT_EQ(a.hash(), (Paging{1, 50, 120}).hash());

    // Checked at compile time: the two brand types decode from the same JSON but cannot be
    // compared with each other. Adding a shared base or a conversion that allows it would stop the
    // build here.
    static_assert(!std::equality_comparable_with<CampaignBrandSchema, PriceBrandResponseSchema>);
    const Json brand = Json::parse(R"({"brandUid": "brand-7", "name": "Nordkapp"})");
    // Both records hold the same uid and name, yet their hashes must differ, so the hash has to
    // depend on more than the field values.
    EXPECT_NE(CampaignBrandSchema::fromJson(brand).hash(), PriceBrandResponseSchema::fromJson(brand).hash());

    // A date-time held as UTC and one held as local time are different values.
    PriceSearchRequest utc;
    utc.fromDate = DateTime::utc(2024, 3, 1, 12);
    PriceSearchRequest local;
    // Both values have the same fields, 12:00 on 1 March. The test sets no time zone, so the two
    // must differ even on a machine whose local time is UTC.
    local.fromDate = DateTime::local(2024, 3, 1, 12);
    EXPECT_NE(utc, local);
}

} // namespace
