// The case search: a saved list's stored request, the field rules of a plain search, the ready-at
// window, and counts of several searches at once.

#include "data/models/service/service_order_search.h"
#include "service_model_fixtures.h"
#include "support/scoped_process_time_zone.h"
#include "tallyra_api/gen/ServiceOrderCountRequestListSchema.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"

using namespace tallyra;
using namespace tallyra::test::service_models;
using api::Json;

namespace {

// Parses the saved list's filters from the fixture on each call, so a test can put one copy into a
// search and compare the result with another that no conversion has touched.
api::ServiceOrderSearchRequestSchema storedFilters()
{
    return api::ServiceOrderSearchRequestSchema::fromJson(part("configuration.json", "savedList").at("filters"));
}

// Goes through toTallyraCore and the fixture helper to the JSON body, because the flag checks
// below depend on whether a key is there at all, which a comparison of schema fields would not
// show.
Json searchBody(const ServiceOrderSearch& search) { return sent(search.toTallyraCore()); }

} // namespace

TEST(ServiceOrderSearchRequest, ASavedListIsSentAsStoredButForItsTextAndWindow)
{
    ServiceOrderSearch search;
    search.savedListRequest = storedFilters();
    // Everything but the text and the window is the saved list's.
    search.query = QStringLiteral("dc jack");
    search.storeUids = QList<QString>{"store-oslo"};
    search.serviceStates = QList<ServiceStateENUM>{ServiceStateENUM::complete};
    search.overdue = true;
    search.customerUids = QList<QString>{"cust-1"};
    expectSameBody(searchBody(search), part("requests.json", "savedListSearchWithText"));

    ServiceOrderSearch asStored;
    asStored.savedListRequest = storedFilters();
    // Both values conflict with a plain reading of the stored request and must leave no trace:
    // once savedListRequest is set, field filters like these are ignored and the whole schema
    // compares equal to the stored one.
    asStored.open = false;
    asStored.priorities = std::set<PriorityENUM>{PriorityENUM::high};
    EXPECT_EQ(asStored.toTallyraCore(), storedFilters()) << "no text and no window: exactly as stored";

    // CET-1 is POSIX notation for one hour ahead of UTC with no summer time. It has to be in force
    // before the local times below are built and converted, otherwise the expected instants would
    // depend on the machine running the test.
    test::ScopedProcessTimeZone oslo("CET-1");
    ServiceOrderSearch window;
    window.savedListRequest = storedFilters();
    // Only the start is given, so the two ends of the window are shown to be replaced
    // independently: local midnight on 1 December becomes 23:00 UTC on 30 November, while the end
    // keeps its stored value.
    window.fromReadyAtEstimate = api::DateTime::local(2025, 12, 1, 0, 0);
    const api::ServiceOrderSearchRequestSchema w = window.toTallyraCore();
    EXPECT_EQ(w.fromReadyAtEstimate, utc(2025, 11, 30, 23)) << "this search's start, in UTC";
    EXPECT_EQ(w.toReadyAtEstimate, storedFilters().toReadyAtEstimate) << "the saved end";
    EXPECT_EQ(w.query, storedFilters().query) << "the saved text";
    EXPECT_EQ(w.customerName, storedFilters().customerName);
}

TEST(ServiceOrderSearchRequest, AFieldByFieldSearch)
{
    test::ScopedProcessTimeZone oslo("CET-1");
    ServiceOrderSearch s;
    s.query = QStringLiteral("laptop");
    s.open = false;
    s.storeUids = QList<QString>{"store-oslo"};
    s.caseStoreUids = QList<QString>{"store-oslo"};
    s.workshopStoreUids = QList<QString>{"store-bergen"};
    s.locationStoreUids = QList<QString>{"store-bergen"};
    s.inTransit = false;
    s.createdFromStoreUids = QList<QString>{"store-oslo"};
    s.serviceStatusUids = QList<QString>{"status-diagnosing"};
    s.serviceStates = QList<ServiceStateENUM>{ServiceStateENUM::unknown};
    s.serviceTypeUids = QList<QString>{"type-repair"};
    s.serviceJobTypeUids = QList<QString>{"job-board"};
    // A std::set iterates in the order of the enum values, so the order written here cannot
    // influence the body. The unknown member is mixed in so that the fixture also fixes how such a
    // value is treated.
    s.priorities = std::set<PriorityENUM>{PriorityENUM::unknown, PriorityENUM::high};
    s.coverages = std::set<ServiceOrderCoverageENUM>{ServiceOrderCoverageENUM::insuranceClaim,
                                                     ServiceOrderCoverageENUM::consumerClaim};
    s.assignedUserUids = QList<QString>{"user-tech"};
    // Calendar dates go as their own year, month and day, whatever the zone.
    s.fromCreatedDate = api::DateTime::local(2025, 11, 1);
    // With the zone one hour ahead, converting the start of this range to UTC would turn 1
    // November 00:00 into 31 October 23:00 and move the filter a day back. The date filters
    // therefore must not take the path of the ready-at window.
    s.toCreatedDate = api::DateTime::local(2025, 11, 30, 23, 59, 59);
    s.overdue = false;
    s.serial = QStringLiteral("C02XK1ABJG5H");
    s.formValueFilters = QList<ServiceOrderFormValueFilter>{{QStringLiteral("colour"), QStringLiteral("Silver")}};
    s.customerUids = QList<QString>{"cust-77"};
    s.fromFinishedDate = api::DateTime::local(2025, 10, 1);
    s.toFinishedDate = api::DateTime::local(2025, 10, 31, 23, 59, 59);
    s.claimNumber = QStringLiteral("CLM-2025-88");
    s.externalSalesOrderNumber = QStringLiteral("WEB-1");
    s.externalServiceNumber = QStringLiteral("EXT-55");
    s.productUids = QList<QString>{"prod-laptop"};
    expectSameBody(searchBody(s), part("requests.json", "plainSearch"));

    // The same value is put into three flags, but sent speaks for open and overdue alone. Unset
    // sends none of the three, false sends only inTransit, and true sends them all.
    struct FlagCase {
        std::optional<bool> value;
        bool sent;
    };
    for (const FlagCase& c : {FlagCase{std::nullopt, false}, FlagCase{false, false}, FlagCase{true, true}}) {
        ServiceOrderSearch flags;
        flags.open = c.value;
        flags.overdue = c.value;
        flags.inTransit = c.value;
        const Json body = searchBody(flags);
        EXPECT_EQ(body.contains("open"), c.sent);
        EXPECT_EQ(body.contains("overdue"), c.sent);
        EXPECT_EQ(body.contains("inTransit"), c.value.has_value()) << "inTransit false is a filter";
        if (c.sent) {
            EXPECT_EQ(body.at("open"), true);
            EXPECT_EQ(body.at("overdue"), true);
        }
    }
    // Absent and empty are different things for a collection, so a search with nothing set must
    // equal a default schema rather than one holding empty lists.
    const api::ServiceOrderSearchRequestSchema nothing = ServiceOrderSearch{}.toTallyraCore();
    EXPECT_EQ(nothing.serviceStates, std::nullopt) << "an absent collection stays absent";
    EXPECT_EQ(nothing, api::ServiceOrderSearchRequestSchema{});
}

TEST(ServiceOrderSearchRequest, AReadyAtWindowOfOneLocalDayGoesAsTwoInstants)
{
    test::ScopedProcessTimeZone oslo("CET-1");
    ServiceOrderSearch day;
    // One hour ahead of UTC, the local day of 20 November runs from 23:00 UTC on the 19th to just
    // before 23:00 UTC on the 20th, so the two ends fall on different UTC dates.
    day.fromReadyAtEstimate = api::DateTime::local(2025, 11, 20, 0, 0, 0);
    day.toReadyAtEstimate = api::DateTime::local(2025, 11, 20, 23, 59, 59, 999000);
    expectSameBody(searchBody(day), part("requests.json", "readyAtWindowOfOneDay"));

    ServiceOrderSearch alreadyUtc;
    // A value already in UTC must pass unchanged. Shifting it by the zone a second time would give
    // 22:00 instead of 23:00.
    alreadyUtc.fromReadyAtEstimate = utc(2025, 11, 19, 23);
    EXPECT_EQ(alreadyUtc.toTallyraCore().fromReadyAtEstimate, utc(2025, 11, 19, 23));
}

TEST(ServiceOrderSearchModel, EqualityOverEveryField)
{
    ServiceOrderSearch a;
    a.priorities = std::set<PriorityENUM>{PriorityENUM::high, PriorityENUM::low};
    ServiceOrderSearch b;
    b.priorities = std::set<PriorityENUM>{PriorityENUM::low, PriorityENUM::high};
    EXPECT_EQ(a, b) << "sets compare by content";
    EXPECT_EQ(qHash(a), qHash(b));
    b.productUids = QList<QString>{"prod-laptop"};
    EXPECT_NE(a, b) << "the last field counts";
    ServiceOrderSearch c = a;
    c.savedListRequest = storedFilters();
    EXPECT_NE(a, c);
    // Unequal values may legally share a hash, so this holds for these particular values and is
    // stronger than what qHash has to promise. It shows that the saved request takes part in the
    // hash.
    EXPECT_NE(qHash(a), qHash(c));
}

TEST(ServiceOrderCountsModel, EachQuestionKeepsItsKey)
{
    ServiceOrderSearch mine;
    mine.assignedUserUids = QList<QString>{"user-tech"};
    mine.open = true;
    ServiceOrderSearch overdue;
    overdue.overdue = true;
    ServiceOrderSearch saved;
    saved.savedListRequest = storedFilters();
    const ServiceOrderCountsRequest request{{{"mine", mine}, {"pastReady", overdue}, {"list-1", saved}}};
    const api::ServiceOrderCountRequestListSchema wire = request.toTallyraCore();
    ASSERT_EQ(wire.queries.size(), 3);
    EXPECT_EQ(wire.queries[0].queryKey, "mine");
    EXPECT_EQ(wire.queries[0].query, mine.toTallyraCore());
    EXPECT_EQ(wire.queries[1].queryKey, "pastReady");
    EXPECT_EQ(wire.queries[1].query.overdue, true);
    EXPECT_EQ(wire.queries[2].queryKey, "list-1");
    EXPECT_EQ(wire.queries[2].query, storedFilters());

    // The answers come in another order than the questions: list-1 was asked last and is answered
    // first. A caller has to match by queryKey and not by position, and a count of 0 still has its
    // own entry.
    const Json answer =
        Json::parse(R"({"results": [{"queryKey": "list-1", "count": 4}, {"queryKey": "mine", "count": 12},
                                                    {"queryKey": "pastReady", "count": 0}]})");
    const ServiceOrderCounts counts =
        ServiceOrderCounts::fromTallyraCore(api::ServiceOrderCountResponseListSchema::fromJson(answer));
    EXPECT_EQ(counts.results, (QList<ServiceOrderCount>{{"list-1", 4}, {"mine", 12}, {"pastReady", 0}}))
        << "in the backend's order";
}
