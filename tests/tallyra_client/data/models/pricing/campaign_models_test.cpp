// Campaigns as read, the requests that search, create, change and select, and the create form.

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/models/campaign/campaign.h"
#include "data/models/campaign/campaign_requests.h"
#include "support/qstring_printer.h"
#include "support/scoped_process_time_zone.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/CampaignCreateRequestSchema.h"
#include "tallyra_api/gen/CampaignListResponse.h"
#include "tallyra_api/gen/CampaignResponseSchema.h"
#include "tallyra_api/gen/CampaignSearchRequestSchema.h"
#include "tallyra_api/gen/CampaignSelectionRequestSchema.h"
#include "tallyra_api/gen/CampaignUpdateRequestSchema.h"

using namespace tallyra;
using api::DateTime;
using api::Json;

namespace {

template <class Request>
Json campaignRequestBody(const Request& request)
{
    return api::omitNullValues(request.toTallyraCore().toJson());
}

Campaign campaignFromPricingFixture(const char* name)
{
    return Campaign::fromTallyraCore(api::CampaignResponseSchema::fromJson(test::loadWireFixture("pricing", name)));
}

CampaignCreateFormData campaignFormWithDates()
{
    CampaignCreateFormData form;
    form.name = QStringLiteral("Spring bikes");
    form.displayName = QStringLiteral("Spring offer");
    form.validFromDate = DateTime::local(2024, 5, 10);
    form.validToDate = DateTime::local(2024, 5, 31, 23, 59);
    form.campaignType = CampaignTypeENUM::campaign;
    form.storeUids = {QStringLiteral("store-1")};
    return form;
}

} // namespace

TEST(CampaignModels, ACampaignIsReadInLocalTimeWithItsSelectionStoresAndGroup)
{
    const test::ScopedProcessTimeZone utcPlusTwo("UTC-2");
    const Campaign c = campaignFromPricingFixture("campaign.json");

    EXPECT_EQ(c.name, "Spring bikes 2024");
    EXPECT_EQ(c.status, CampaignStatusENUM::active);
    EXPECT_EQ(c.type, CampaignTypeENUM::campaign);
    EXPECT_EQ(c.discountType, CampaignDiscountTypeENUM::cheapestProduct);
    EXPECT_EQ(c.validFrom, DateTime::local(2024, 5, 1, 0, 0));
    EXPECT_EQ(c.validTo, DateTime::local(2024, 5, 31, 23, 59, 59));
    EXPECT_EQ(c.quantityThreshold, 200);
    EXPECT_EQ(c.discountPercent, 1500);
    EXPECT_EQ(c.maxUsage, 500);
    EXPECT_EQ(c.priority, 3);
    EXPECT_EQ(c.pricelist, (CampaignPriceList{"pl-spring", "Spring prices"}));
    EXPECT_EQ(c.stores, (QList<CampaignStore>{{"store-2", "Bergen"}, {"store-1", "Oslo City"}}));
    EXPECT_EQ(c.selection.include.productGroups, (QList<CampaignProductGroup>{{"pg-bikes", "Bikes"}}));
    EXPECT_EQ(c.selection.include.brands,
              (QList<CampaignBrand>{{"brand-3", "Fjellsykkel"}, {"brand-9", "Kystrytter"}}));
    EXPECT_EQ(c.selection.include.products, (QList<CampaignProduct>{{"prod-77", "Bike lock", "LOCK-77"}}));
    EXPECT_EQ(c.selection.exclude.categories, (QList<CampaignCategory>{{"cat-2", "Clearance"}}));
    EXPECT_EQ(c.customerGroupUid, "cg-club");
    EXPECT_TRUE(c.hasCustomerGroup());
    EXPECT_FALSE(c.hasCampaignCode());
    EXPECT_FALSE(c.preventCombinations);
}

TEST(CampaignModels, AnUnknownStatusAndAMissingCustomerGroupOnAPage)
{
    const CampaignListResponse page = CampaignListResponse::fromTallyraCore(
        api::CampaignListResponse::fromJson(test::loadWireFixture("pricing", "campaign_page.json")));
    ASSERT_EQ(page.items.size(), 1);
    const Campaign& c = page.items.first();
    EXPECT_EQ(c.status, CampaignStatusENUM::unknown);
    EXPECT_EQ(c.type, CampaignTypeENUM::pricelist);
    EXPECT_EQ(c.discountType, CampaignDiscountTypeENUM::orderDiscount);
    EXPECT_EQ(c.customerGroupUid, "");
    EXPECT_FALSE(c.hasCustomerGroup());
    EXPECT_TRUE(c.hasCampaignCode());
    EXPECT_EQ(c.discountAmount, 20000);
    EXPECT_EQ(page.paging.pageSize, 100);
    EXPECT_EQ(page.paging.totalCount, 1);

    // The customer group takes part in equality and in the hash.
    Campaign other = c;
    other.customerGroupUid = QStringLiteral("cg-club");
    EXPECT_NE(other, c);
    EXPECT_NE(other.hash(), c.hash());
}

TEST(CampaignModels, RequestsSendOnlyWhatTheyHold)
{
    CampaignUpdate storesOnly;
    storesOnly.storeUids = QList<QString>{"store-1", "store-3"};
    test::expectSameJson(campaignRequestBody(storesOnly), Json{{"storeUids", {"store-1", "store-3"}}});

    CampaignUpdate statusAndDates;
    statusAndDates.status = CampaignStatusENUM::closed;
    statusAndDates.validFrom = DateTime::utc(2024, 5, 9, 22);
    statusAndDates.validTo = DateTime::utc(2024, 5, 31, 21, 59, 59);
    test::expectSameJson(
        campaignRequestBody(statusAndDates),
        Json{{"status", "CLOSED"}, {"validFrom", "2024-05-09T22:00:00.000Z"}, {"validTo", "2024-05-31T21:59:59.000Z"}});

    CampaignUpdate nameOnly;
    nameOnly.name = QStringLiteral("Spring bikes 2025");
    test::expectSameJson(campaignRequestBody(nameOnly), Json{{"name", "Spring bikes 2025"}});

    // Removing one brand from the exclude selection.
    CampaignSetSelectionRequest removeBrand;
    CampaignProductSelectionRequest oneBrand;
    oneBrand.brandUids = QList<QString>{"brand-4"};
    removeBrand.delete_ = CampaignSelectionRequest{std::nullopt, oneBrand};
    test::expectSameJson(campaignRequestBody(removeBrand),
                         Json{{"delete", {{"exclude", {{"brandUids", {"brand-4"}}}}}}});

    CampaignSetSelectionRequest addAll;
    addAll.create = CampaignSelectionRequest{
        CampaignProductSelectionRequest{QList<QString>{"pg-bikes"}, QList<QString>{}, QList<QString>{"prod-77"}},
        std::nullopt};
    test::expectSameJson(
        campaignRequestBody(addAll),
        Json{{"create",
              {{"include",
                {{"productGroupUids", {"pg-bikes"}}, {"brandUids", Json::array()}, {"productUids", {"prod-77"}}}}}}});

    CampaignSearch search;
    search.query = QStringLiteral("spring");
    search.statuses = QList<CampaignStatusENUM>{CampaignStatusENUM::active, CampaignStatusENUM::unknown};
    const api::CampaignSearchRequestSchema wire = search.toTallyraCore();
    EXPECT_EQ(wire.statuses,
              (QList<api::CampaignStatusENUM>{api::CampaignStatusENUM::active,
                                              api::CampaignStatusENUM::swaggerGeneratedUnknown}));
    EXPECT_FALSE(wire.type.has_value());
    EXPECT_FALSE(wire.validFrom.has_value());
    EXPECT_FALSE(wire.discountType.has_value());

    CampaignSearch window;
    window.type = CampaignTypeENUM::pricelist;
    window.validFrom = DateTime::utc(2024, 5, 1);
    const Json windowBody = campaignRequestBody(window);
    EXPECT_EQ(windowBody.at("type"), "PRICELIST");
    EXPECT_EQ(windowBody.at("validFrom"), "2024-05-01T00:00:00.000Z");
    EXPECT_FALSE(windowBody.contains("query"));
    EXPECT_FALSE(windowBody.contains("validTo"));
}

TEST(CampaignModels, TheCreateFormBecomesACreateWithItsDatesOnTheSameWallClockInUtc)
{
    const test::ScopedProcessTimeZone utcPlusTwo("UTC-2");

    struct FormDateCase {
        const char* name;
        DateTime given;
        DateTime sent;
    };
    const FormDateCase cases[] = {
        {"local midnight keeps its reading", DateTime::local(2024, 5, 10), DateTime::utc(2024, 5, 10)},
        {"a UTC value is unchanged", DateTime::utc(2024, 5, 9, 22), DateTime::utc(2024, 5, 9, 22)},
        {"a local evening", DateTime::local(2024, 5, 31, 23, 59), DateTime::utc(2024, 5, 31, 23, 59)},
    };
    for (const FormDateCase& c : cases) {
        SCOPED_TRACE(c.name);
        CampaignCreateFormData form = campaignFormWithDates();
        form.validFromDate = c.given;
        form.validToDate = c.given;
        const CampaignCreate create = form.toCampaignCreate();
        EXPECT_EQ(create.validFrom, c.sent);
        EXPECT_EQ(create.validTo, c.sent);
    }

    const CampaignCreate create = campaignFormWithDates().toCampaignCreate();
    test::expectSameJson(campaignRequestBody(create),
                         Json{{"name", "Spring bikes"},
                              {"displayName", "Spring offer"},
                              {"validFrom", "2024-05-10T00:00:00.000Z"},
                              {"validTo", "2024-05-31T23:59:00.000Z"},
                              {"type", "CAMPAIGN"},
                              {"discountType", "QUALIFIED_PRODUCT"},
                              {"storeUids", {"store-1"}}});

    CampaignCreateFormData chosen = campaignFormWithDates();
    chosen.discountType = CampaignDiscountTypeENUM::orderDiscount;
    EXPECT_EQ(chosen.toCampaignCreate().discountType, CampaignDiscountTypeENUM::orderDiscount);
}

TEST(CampaignModels, TheCreateFormFailsWithoutBothDatesOrAType)
{
    struct MissingFormCase {
        const char* name;
        void (*clear)(CampaignCreateFormData&);
    };
    const MissingFormCase cases[] = {
        {"no start", [](CampaignCreateFormData& f) { f.validFromDate.reset(); }},
        {"no end", [](CampaignCreateFormData& f) { f.validToDate.reset(); }},
        {"no type", [](CampaignCreateFormData& f) { f.campaignType.reset(); }},
    };
    for (const MissingFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        CampaignCreateFormData form = campaignFormWithDates();
        c.clear(form);
        EXPECT_THROW((void)form.toCampaignCreate(), std::invalid_argument);
    }
}

TEST(CampaignModels, CopyWithReplacesWhatIsGivenAndClearsTheCodeAndTheGroup)
{
    const CampaignCreateFormData form = campaignFormWithDates();
    EXPECT_EQ(form.copyWith({}), form);

    CampaignCreateFormData::Changes entered;
    entered.campaignCode = Wrapped<QString>{QStringLiteral("BIKE24")};
    entered.customerGroupUid = Wrapped<QString>{QStringLiteral("cg-club")};
    entered.pricelistUid = QStringLiteral("pl-spring");
    const CampaignCreateFormData withCode = form.copyWith(entered);
    EXPECT_EQ(withCode.campaignCode, QString("BIKE24"));
    EXPECT_EQ(withCode.customerGroupUid, QString("cg-club"));
    EXPECT_EQ(withCode.pricelistUid, QString("pl-spring"));
    EXPECT_EQ(withCode.name, form.name);
    EXPECT_EQ(withCode.validFromDate, form.validFromDate);

    // Another change carries the code and the group over.
    CampaignCreateFormData::Changes renamed;
    renamed.name = QStringLiteral("Bikes");
    EXPECT_EQ(withCode.copyWith(renamed).campaignCode, QString("BIKE24"));

    CampaignCreateFormData::Changes cleared;
    cleared.campaignCode = Wrapped<QString>{};
    cleared.customerGroupUid = Wrapped<QString>{};
    const CampaignCreateFormData withoutCode = withCode.copyWith(cleared);
    EXPECT_FALSE(withoutCode.campaignCode.has_value());
    EXPECT_FALSE(withoutCode.customerGroupUid.has_value());
    EXPECT_EQ(withoutCode.pricelistUid, QString("pl-spring"));
    const Json body = campaignRequestBody(withoutCode.toCampaignCreate());
    EXPECT_FALSE(body.contains("campaignCode"));
    EXPECT_FALSE(body.contains("customerGroupUid"));
    EXPECT_EQ(body.at("pricelistUid"), "pl-spring");
}
