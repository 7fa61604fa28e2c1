/*
 * Checks the turnover reports and gift cards that the client reads, and the gift card update it
 * sends. The store report gets the most attention: its period comes from its first and last rows,
 * so tests feed it chosen day texts under a fixed Oslo zone and a virtual clock. The other reports
 * are decoded once and compared figure by figure. Gift card cases change single fields of one
 * fixture and check what the model derives from them.
 */
#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "data/models/giftcard/giftcard_details.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/models/reports/turnover_response.h"
#include "support/scoped_process_time_zone.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/GiftcardUpdateRequest.h"
#include "tallyra_api/gen/StoreTurnoverResponse.h"
#include "tallyra_api/gen/TenantUserReportTurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponse.h"
#include "tallyra_api/gen/TurnoverResponseProductGroup.h"

using namespace tallyra;
using api::DateTime;
using api::Json;

namespace {

// Oslo, so that local midnight and UTC midnight are different instants.
class OsloTurnoverDays : public ::testing::Test {
protected:
    // Local dates in the tests and in the model both depend on this zone, so it has to be set
    // before a test body builds any. GoogleTest creates a new fixture object for each test, so
    // zone and clock start afresh each time.
    tallyra::test::ScopedProcessTimeZone oslo{"Europe/Oslo"};
    // Stands still until a test advances it, which lets the fallback to the current time be
    // compared exactly.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
};

// A store report whose day rows carry the given date texts.
StoreTurnoverResponse storeReportWithDays(const QList<const char*>& days)
{
    // The rows differ in their date alone; the figures are the same in each and play no part in
    // the period.
    Json dates = Json::array();
    for (const char* day : days) {
        dates.push_back({{"costAmount", 1000},
                         {"count", 100},
                         {"date", day},
                         {"discountAmount", 0},
                         {"revenueAmount", 500},
                         {"revenuePercent", 3333},
                         {"turnoverAmount", 1500}});
    }
    const Json answer = {{"dates", dates},
                         {"stores", Json::array()},
                         {"total",
                          {{"costAmount", 0},
                           {"count", 0},
                           {"discountAmount", 0},
                           {"revenueAmount", 0},
                           {"revenuePercent", 0},
                           {"turnoverAmount", 0},
                           {"orderCount", 0}}}};
    // The period given here is what was asked for and ends up in the total. It is always the first
    // to the tenth of March, whatever days the rows carry, so a test can tell it apart from the
    // period read from the rows.
    return StoreTurnoverResponse::fromTallyraCore(api::StoreTurnoverResponse::fromJson(answer),
                                                  DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10));
}

GiftcardDetails giftcardFrom(const Json& json)
{
    return GiftcardDetails::fromTallyraCore(api::GiftcardDetailsResponseSchema::fromJson(json));
}

} // namespace

TEST_F(OsloTurnoverDays, RowsFromTheFirstToTheTenthMatchMidnightToMidnightByInstant)
{
    const StoreTurnoverResponse report = storeReportWithDays({"2024-03-01", "2024-03-05", "2024-03-10"});
    EXPECT_EQ(report.fromDate(), DateTime::local(2024, 3, 1));
    EXPECT_EQ(report.toDate(), DateTime::local(2024, 3, 10));
    EXPECT_EQ(report.dates[1].dateTime(), DateTime::local(2024, 3, 5)) << "a day alone is local midnight";

    struct PeriodCase {
        const char* name;
        DateTime start;
        DateTime end;
        bool same;
    };
    // Oslo is one hour ahead of UTC on both days, so local midnight on 1 March is 23:00 UTC on 29
    // February. That is why the second row matches and the third, an hour later at each end,
    // doesn't. The end is the start of the last day, not its last moment, so a period running to
    // 23:59:59 on the tenth is a different one.
    const PeriodCase periods[] = {
        {"local midnight to local midnight", DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10), true},
        {"the same instants written in UTC", DateTime::utc(2024, 2, 29, 23), DateTime::utc(2024, 3, 9, 23), true},
        {"UTC midnights are other instants", DateTime::utc(2024, 3, 1), DateTime::utc(2024, 3, 10), false},
        {"to the end of the tenth", DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10, 23, 59, 59, 999000),
         false},
        {"from the second", DateTime::local(2024, 3, 2), DateTime::local(2024, 3, 10), false},
    };
    for (const PeriodCase& c : periods) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report.isDateRangesTheSame(c.start, c.end), c.same);
    }
    // Comes from the arguments of the conversion, not from the rows, although both give the same
    // dates here.
    EXPECT_EQ(report.total.fromDate, DateTime::local(2024, 3, 1)) << "the period asked for";
    EXPECT_EQ(report.total.toDate, DateTime::local(2024, 3, 10));
    EXPECT_EQ(report.total.orderCount, 0);
}

TEST_F(OsloTurnoverDays, AReportWithoutRowsNeverMatches)
{
    const StoreTurnoverResponse report = storeReportWithDays({});
    // The conversion was still given a period, yet without rows the report has no dates of its
    // own.
    EXPECT_EQ(report.fromDate(), std::nullopt);
    EXPECT_EQ(report.toDate(), std::nullopt);
    EXPECT_FALSE(report.isDateRangesTheSame(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10)));
    // Two null dates must not match the two missing ones; absence on both sides isn't equality.
    EXPECT_FALSE(report.isDateRangesTheSame(DateTime(), DateTime()));
}

TEST_F(OsloTurnoverDays, AnUnreadableRowDateIsTheClocksCurrentTime)
{
    // The same instant as the fixture's clock.
    const DateTime now = DateTime::utc(2026, 1, 5, 10);
    const StoreTurnoverResponse firstUnreadable = storeReportWithDays({"first of March", "2024-03-10"});
    // ASSERT, because the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(firstUnreadable.fromDate());
    // Brought to UTC so that both sides are in the same form when compared.
    EXPECT_EQ(firstUnreadable.fromDate()->toUtc(), now);
    EXPECT_EQ(firstUnreadable.toDate(), DateTime::local(2024, 3, 10));
    EXPECT_FALSE(firstUnreadable.isDateRangesTheSame(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10)));
    // The row itself admits that it has no date; the current time is put in by the report's
    // fromDate and toDate alone.
    EXPECT_EQ(firstUnreadable.dates[0].dateTime(), std::nullopt);

    const StoreTurnoverResponse lastUnreadable = storeReportWithDays({"2024-03-01", ""});
    ASSERT_TRUE(lastUnreadable.toDate());
    EXPECT_EQ(lastUnreadable.toDate()->toUtc(), now);
    EXPECT_FALSE(lastUnreadable.isDateRangesTheSame(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10)));

    // One minute in milliseconds, the same as the 60'000'000 microseconds below. The report object
    // is unchanged, so its date must be worked out at each call and not stored when the report was
    // read.
    clock->advance(60'000);
    EXPECT_EQ(lastUnreadable.toDate()->toUtc(), now.addMicros(60'000'000)) << "read when asked";
}

TEST(TurnoverModels, EveryLevelKeepsTheBackendsFiguresAndOrder)
{
    // This test doesn't use the Oslo fixture, so the local dates are in whatever zone the process
    // has; expected and actual values share it.
    const StoreTurnoverResponse stores = StoreTurnoverResponse::fromTallyraCore(
        api::StoreTurnoverResponse::fromJson(test::loadWireFixture("tenant", "store_turnover.json")),
        DateTime::local(2024, 3, 6), DateTime::local(2024, 3, 7));
    ASSERT_EQ(stores.dates.size(), 2);
    EXPECT_EQ(stores.dates[1].dateTime(), DateTime::local(2024, 3, 7)) << "a date with a time of day";
    // A negative percentage keeps its sign.
    EXPECT_EQ(stores.dates[1].revenuePercent, -1200);
    EXPECT_EQ(stores.stores,
              (QList<StoreReportTurnover>{{915000, 7300, 12000, "Oslo City", 328000, 3584, "store-oslo", 850000}}));
    EXPECT_EQ(stores.total,
              (ReportTurnoverTotal{915000, 7300, 41, 12000, 328000, 3584, 850000, DateTime::local(2024, 3, 6),
                                   DateTime::local(2024, 3, 7)}));

    const auto sellers = TenantUserReportTurnoverResponse::fromTallyraCore(
        api::TenantUserReportTurnoverResponse::fromJson(test::loadWireFixture("tenant", "seller_turnover.json")));
    ASSERT_EQ(sellers.items.size(), 2);
    EXPECT_EQ(sellers.items[0],
              (TenantUserReportTurnover{1, 600000, 2700, 8000, 250000, 4525, 552500, 110500, "Kari", "Nordmann",
                                        "Kari N.", "user-42"}));
    EXPECT_EQ(sellers.items[1].tenantUserUid, "user-43");

    const Json total = {{"costAmount", 10},       {"count", 200},         {"discountAmount", 0}, {"revenueAmount", 5},
                        {"revenuePercent", 3333}, {"turnoverAmount", 15}, {"orderCount", 2}};
    const auto products = TurnoverResponse::fromTallyraCore(api::TurnoverResponse::fromJson(Json::parse(R"({
        "items": [{"costAmount": 10, "count": 200, "discountAmount": 0, "id": "prod-1", "revenueAmount": 5,
                   "revenuePercent": 3333, "text": "Helmet Aero", "turnoverAmount": 15}],
        "total": {"costAmount": 10, "count": 200, "discountAmount": 0, "revenueAmount": 5, "revenuePercent": 3333,
                  "turnoverAmount": 15, "orderCount": 2}})")));
    EXPECT_EQ(products.items, (QList<TurnoverResponseItem>{{10, 200, 0, "prod-1", 5, 3333, "Helmet Aero", 15}}));
    // This conversion takes no period, so the total has none to hold.
    EXPECT_EQ(products.total.fromDate, std::nullopt) << "no period on this level";

    // Here the period is passed in but is kept on the response, and its total stays without dates.
    // In the store report above it is the total that holds the period.
    const auto groups =
        ProductGroupTurnoverResponse::fromTallyraCore(api::TurnoverResponseProductGroup::fromJson(Json::parse(R"({
            "items": [{"costAmount": 10, "count": 200, "discountAmount": 0, "hasChildren": true,
                       "productGroupUid": "pg-1", "revenueAmount": 5, "revenuePercent": 3333, "text": "Helmets",
                       "turnoverAmount": 15}],
            "total": {"costAmount": 10, "count": 200, "discountAmount": 0, "revenueAmount": 5,
                      "revenuePercent": 3333, "turnoverAmount": 15, "orderCount": 2}})")),
                                                      DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10));
    ASSERT_EQ(groups.items.size(), 1);
    EXPECT_TRUE(groups.items[0].hasChildren);
    EXPECT_EQ(groups.fromDate, DateTime::local(2024, 3, 1));
    EXPECT_EQ(groups.toDate, DateTime::local(2024, 3, 10));
    EXPECT_EQ(groups.total.fromDate, std::nullopt);
}

TEST(GiftcardModel, TheCardAsTheLookUpAnswersIt)
{
    const GiftcardDetails card = giftcardFrom(test::loadWireFixture("payments", "giftcard.json"));
    EXPECT_EQ(card,
              (GiftcardDetails{50000, 881234, "6280001234567890", 12, "Tallyra gift card", "Tallyra",
                               DateTime::utc(2025, 12, 31, 22, 59, 59), "", GiftcardStatusENUM::active, false, ""}));
}

// A card is active when its status is ACTIVE, and the wire's own active flag is ignored in both
// directions. The expiry can be edited when the card is active, has an expiry date and has a
// balance above zero: a balance of 1 allows it and 0 doesn't.
TEST(GiftcardModel, ActivityComesFromTheStatusAndTheExpiryIsEditableOnlyWithSomethingLeft)
{
    struct CardCase {
        const char* name;
        const char* status;
        // No value here sends the flag as null, as in the INACTIVE row.
        std::optional<bool> wireActive;
        qint64 balance;
        bool withValidTo;
        bool active;
        bool canEditValidTo;
    };
    const CardCase cards[] = {
        {"balance 1", "ACTIVE", true, 1, true, true, true},
        {"balance 0", "ACTIVE", true, 0, true, true, false},
        {"no expiry date", "ACTIVE", true, 50000, false, true, false},
        {"cleared although the wire says active", "CLEARED", true, 50000, true, false, false},
        {"inactive", "INACTIVE", std::nullopt, 50000, true, false, false},
        {"active although the wire says not", "ACTIVE", false, 50000, true, true, true},
        {"a status the client does not know", "BLOCKED", true, 50000, true, false, false},
    };
    for (const CardCase& c : cards) {
        SCOPED_TRACE(c.name);
        // Loaded again for each row, so an erased validTo doesn't carry over to the next.
        Json json = test::loadWireFixture("payments", "giftcard.json");
        json["status"] = c.status;
        json["active"] = c.wireActive ? Json(*c.wireActive) : Json();
        json["balance"] = c.balance;
        // Removes the key altogether, unlike active above, which stays in the answer as null.
        if (!c.withValidTo)
            json.erase("validTo");
        const GiftcardDetails card = giftcardFrom(json);
        EXPECT_EQ(card.active(), c.active);
        EXPECT_EQ(card.canEditValidToDate(), c.canEditValidTo);
    }
}

TEST(GiftcardModel, AnUpdateSendsOnlyWhatItHolds)
{
    struct UpdateCase {
        const char* name;
        GiftCardUpdate update;
        const char* body;
    };
    // The members are given in the order validTo, active, note. No value means the field is left
    // out, while false and an empty note are values and are sent; deactivation depends on that
    // false getting through.
    const UpdateCase updates[] = {
        {"a note only", {std::nullopt, std::nullopt, QStringLiteral("Replaced card")}, R"({"note": "Replaced card"})"},
        {"deactivation", {std::nullopt, false, std::nullopt}, R"({"active": false})"},
        {"everything",
         {DateTime::utc(2027, 6, 30, 21, 59, 59), true, QString()},
         R"({"validTo": "2027-06-30T21:59:59.000Z", "active": true, "note": ""})"},
    };
    for (const UpdateCase& c : updates) {
        SCOPED_TRACE(c.name);
        // The request writes its unset fields as null, and omitNullValues drops them before the
        // comparison. Without that step the first body would carry validTo and active beside the
        // note.
        test::expectSameJson(api::omitNullValues(c.update.toTallyraCore().toJson()), Json::parse(c.body));
    }
}
