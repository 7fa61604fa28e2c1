/*
 * Checks how a ServiceOrdersFilter counts its criteria, becomes a search request and is rebuilt
 * from a saved list. A test takes the initial filter of one store or reads a list from a JSON
 * fixture, edits the copy, and sends it through toSearch and toTallyraCore to compare fields or
 * wire JSON. While a list is linked, its stored request is what goes out, with the query and the
 * ready bounds laid over it; without a link the filter's own fields are used. Days are read in the
 * tenant's zone, so the expected instants are written in UTC.
 */
#include <gtest/gtest.h>

#include <functional>

#include "service/service_orders/service_orders_filter.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceSavedListResponseSchema.h"

using namespace tallyra;

namespace service_orders_filter_tests {

const QString kStore = QStringLiteral("store-1");
// Oslo is UTC+1 in winter and UTC+2 in summer, so a day there begins at 23:00 or 22:00 UTC on the
// date before. The expected values below depend on that.
const QTimeZone kOslo("Europe/Oslo");

// The time parts default to zero, so a bare date is midnight UTC. The end of a day must be written
// out to its last millisecond.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
// This constructor gives midnight in the computer's own zone, as a picked date does. The expected
// Oslo bounds come out right on any computer only if the filter takes the calendar date from it
// and not the instant.
QDateTime day(int y, int mo, int d) { return QDateTime(QDate(y, mo, d), QTime(0, 0)); }
api::DateTime wireUtc(const QDateTime& t) { return api::DateTime::fromQDateTime(t); }

// Goes the way a real answer goes, from JSON through the response schema to the app's type, so
// values the app does not know are mapped here too.
ServiceSavedList savedList(const char* name)
{
    return ServiceSavedList::fromTallyraCore(
        api::ServiceSavedListResponseSchema::fromJson(test::loadWireFixture("service_orders", name)));
}

// The starting point of the other tests: open cases, own store, newest first. Each later count is
// a distance from this state, which itself counts as 0.
TEST(ServiceOrdersFilterTest, InitialFilterListsTheOpenCasesOfTheUsersStoreAndCountsNothing)
{
    const ServiceOrdersFilter f = ServiceOrdersFilter::initial(kStore);
    EXPECT_EQ(f.defaultCaseStoreUid, kStore);
    EXPECT_EQ(f.caseStoreUids, QList<QString>{kStore});
    EXPECT_TRUE(f.open);
    EXPECT_EQ(f.sortBy, ServiceOrderSortByENUM::createdAt);
    EXPECT_EQ(f.sortDirection, SortDirectionENUM::desc);
    EXPECT_TRUE(f.hasDefaultCaseStore());
    EXPECT_FALSE(f.hasAllCaseStores());
    EXPECT_EQ(f.activeFiltersCount(), 0);
    EXPECT_FALSE(f.hasFilters());

    // The store list has three meanings: exactly the own store is the default, an empty list means
    // all stores, and two stores are neither of these.
    ServiceOrdersFilter two = f;
    two.caseStoreUids = {kStore, QStringLiteral("store-2")};
    EXPECT_FALSE(two.hasDefaultCaseStore());
    EXPECT_FALSE(two.hasAllCaseStores());
    ServiceOrdersFilter all = f;
    all.caseStoreUids.clear();
    EXPECT_TRUE(all.hasAllCaseStores());
}

// One row of the count test: the edit is applied to a fresh initial filter, and the count is what
// activeFiltersCount must then return. The name is printed when a row fails.
struct CountCase {
    const char* name;
    std::function<void(ServiceOrdersFilter&)> edit;
    int count;
};

TEST(ServiceOrdersFilterTest, EachCriterionCountsOnceAndSortOrListLinksDoNot)
{
    // Has a start and no end, so the date rows also show that a half-open range counts as one
    // criterion.
    const DateRange range{DateRangeIntervalTypeENUM::custom, day(2026, 3, 1), std::nullopt};
    // Most rows set one field. Two work by taking away: open goes from true to false, and the
    // store list is emptied, which widens the search yet still counts because it departs from the
    // default. The unassigned row holds a list with one empty uid, and that counts like a named
    // user.
    const CountCase cases[] = {
        {"not only open", [](auto& f) { f.open = false; }, 1},
        {"all case stores", [](auto& f) { f.caseStoreUids.clear(); }, 1},
        {"another case store", [](auto& f) { f.caseStoreUids = {QStringLiteral("store-2")}; }, 1},
        {"stores", [](auto& f) { f.storeUids = {kStore}; }, 1},
        {"workshops", [](auto& f) { f.workshopStoreUids = {kStore}; }, 1},
        {"locations", [](auto& f) { f.locationStoreUids = {kStore}; }, 1},
        {"in transit", [](auto& f) { f.inTransit = true; }, 1},
        {"statuses", [](auto& f) { f.serviceStatusUids = {QStringLiteral("s")}; }, 1},
        {"states", [](auto& f) { f.serviceStates = {ServiceStateENUM::complete}; }, 1},
        {"types", [](auto& f) { f.serviceTypeUids = {QStringLiteral("t")}; }, 1},
        {"job types", [](auto& f) { f.serviceJobTypeUids = {QStringLiteral("j")}; }, 1},
        {"priorities", [](auto& f) { f.priorities = {PriorityENUM::high}; }, 1},
        {"coverages", [](auto& f) { f.coverages = {ServiceOrderCoverageENUM::payable}; }, 1},
        {"payments", [](auto& f) { f.paymentStates = {ServiceOrderPaymentStateENUM::unpaid}; }, 1},
        {"unassigned", [](auto& f) { f.assignedUserUids = {QString()}; }, 1},
        {"created from", [](auto& f) { f.createdFromStoreUids = {kStore}; }, 1},
        {"created", [&](auto& f) { f.createdAt = range; }, 1},
        {"ready", [&](auto& f) { f.readyAtEstimate = range; }, 1},
        {"finished", [&](auto& f) { f.finishedAt = range; }, 1},
        {"overdue", [](auto& f) { f.overdue = true; }, 1},
        {"serial", [](auto& f) { f.serial = QStringLiteral("SN1"); }, 1},
        {"claim", [](auto& f) { f.claimNumber = QStringLiteral("C1"); }, 1},
        {"external sale", [](auto& f) { f.externalSalesOrderNumber = QStringLiteral("W1"); }, 1},
        {"external service", [](auto& f) { f.externalServiceNumber = QStringLiteral("E1"); }, 1},
        {"products", [](auto& f) { f.productUids = {QStringLiteral("p")}; }, 1},
        {"answers",
         [](auto& f) {
             // An answer filter is a pair of question key and wanted value; one pair gives a count
             // of 1.
             f.formValueFilters = {{QStringLiteral("k"), QStringLiteral("Yes")}};
         },
         1},
        {"sort",
         [](auto& f) {
             // Both sort fields change and the count stays 0, since sorting does not narrow the
             // list.
             f.sortBy = ServiceOrderSortByENUM::title;
             f.sortDirection = SortDirectionENUM::asc;
         },
         0},
        {"three at once",
         [](auto& f) {
             // Three separate criteria add up: 1 for open, 1 for overdue and 1 for the serial give
             // 3.
             f.open = false;
             f.overdue = true;
             f.serial = QStringLiteral("S");
         },
         3},
    };
    for (const CountCase& c : cases) {
        // A new filter for each row keeps the edits of earlier rows out of the count.
        ServiceOrdersFilter f = ServiceOrdersFilter::initial(kStore);
        c.edit(f);
        EXPECT_EQ(f.activeFiltersCount(), c.count) << c.name;
        // Without a linked list, hasFilters is the same as a count above 0. The next test covers
        // the links, where the two differ.
        EXPECT_EQ(f.hasFilters(), c.count > 0) << c.name;
    }
}

// A linked list adds nothing to the count but does make hasFilters true, so code that needs to
// know whether anything is set must ask hasFilters and not compare the count with 0.
TEST(ServiceOrdersFilterTest, AListLinkAloneHasFiltersAndMakesAnotherFilter)
{
    const ServiceOrdersFilter plain = ServiceOrdersFilter::initial(kStore);
    ServiceOrdersFilter saved = plain;
    saved.savedList = savedList("saved_list_title_asc.json");
    ServiceOrdersFilter builtIn = plain;
    // The stored request is left empty here: the link alone is enough.
    builtIn.builtInList = ServiceOrdersBuiltInList{ServiceBuiltInListENUM::pastReady, {}};

    EXPECT_EQ(saved.activeFiltersCount(), 0);
    EXPECT_TRUE(saved.hasFilters());
    EXPECT_TRUE(builtIn.hasFilters());
    // The links take part in the comparison. If they did not, choosing a list would look like no
    // change of filter.
    EXPECT_NE(saved, plain);
    EXPECT_NE(builtIn, plain);
    EXPECT_EQ(plain, ServiceOrdersFilter::initial(kStore));
}

// The text in the search field decides the query, also when it is empty: clearing the field must
// not bring back the text stored in the list.
TEST(ServiceOrdersFilterTest, AnEmptyQueryIsLeftOutAlsoOverTheQueryStoredInASavedList)
{
    const ServiceOrdersFilter own = ServiceOrdersFilter::initial(kStore);
    EXPECT_FALSE(own.toSearch(QString(), kOslo).toTallyraCore().query.has_value());
    EXPECT_EQ(own.toSearch(QStringLiteral("iphone"), kOslo).toTallyraCore().query, QStringLiteral("iphone"));

    const ServiceOrdersFilter saved =
        ServiceOrdersFilter::fromSavedList(savedList("saved_list_free_sort.json"), kStore, kOslo);
    const api::ServiceOrderSearchRequestSchema cleared = saved.toSearch(QString(), kOslo).toTallyraCore();
    EXPECT_FALSE(cleared.query.has_value());
    // The rest of the stored request goes as stored, its unknown state too.
    api::ServiceOrderSearchRequestSchema expected = saved.savedList->filters;
    // Taking the stored request and removing just its query makes the comparison cover all the
    // other fields, among them a state the app has no value for.
    expected.query.reset();
    EXPECT_EQ(cleared, expected);
    EXPECT_EQ(saved.toSearch(QStringLiteral("helmet"), kOslo).toTallyraCore().query, QStringLiteral("helmet"));
}

// One row of days picked and instants expected. A missing start or end must give a missing bound
// and not a bound at some far date.
struct ReadyCase {
    const char* name;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
};

TEST(ServiceOrdersFilterTest, ReadyDaysAreWholeDaysOfTheTenantsZone)
{
    // For 12 March, midnight in Oslo is 23:00 UTC on the 11th and the last millisecond is
    // 22:59:59.999 UTC. On 29 March the day starts at UTC+1 and ends at UTC+2, so it lasts 23
    // hours. On 25 October it runs from UTC+2 to UTC+1 and lasts 25. Adding 24 hours to the start
    // would give a wrong end on both of those days.
    const ReadyCase cases[] = {
        {"one winter day", day(2026, 3, 12), day(2026, 3, 12), utc(2026, 3, 11, 23), utc(2026, 3, 12, 22, 59, 59, 999)},
        {"the day clocks go forward", day(2026, 3, 29), day(2026, 3, 29), utc(2026, 3, 28, 23),
         utc(2026, 3, 29, 21, 59, 59, 999)},
        {"the day clocks go back", day(2026, 10, 25), day(2026, 10, 25), utc(2026, 10, 24, 22),
         utc(2026, 10, 25, 22, 59, 59, 999)},
        {"start only", day(2026, 7, 1), std::nullopt, utc(2026, 6, 30, 22), std::nullopt},
        {"end only", std::nullopt, day(2026, 7, 1), std::nullopt, utc(2026, 7, 1, 21, 59, 59, 999)},
    };
    for (const ReadyCase& c : cases) {
        ServiceOrdersFilter f = ServiceOrdersFilter::initial(kStore);
        f.readyAtEstimate = DateRange{DateRangeIntervalTypeENUM::custom, c.start, c.end};
        const ServiceOrderSearch search = f.toSearch(QString(), kOslo);
        // Tells an absent bound from a wrong one and names the row and the end that failed.
        const auto expectInstant = [&](const std::optional<api::DateTime>& got, const std::optional<QDateTime>& want,
                                       const char* end) {
            if (!want)
                EXPECT_FALSE(got.has_value()) << c.name << " " << end;
            else
                EXPECT_EQ(got, wireUtc(*want)) << c.name << " " << end;
        };
        expectInstant(search.fromReadyAtEstimate, c.from, "from");
        expectInstant(search.toReadyAtEstimate, c.to, "to");
    }
}

// Created and finished dates go out as plain days with no zone applied, unlike the ready bounds,
// which go out as instants. Shifting them to UTC would turn 1 February in Oslo into 31 January.
TEST(ServiceOrdersFilterTest, FieldsBecomeTheSearchWithDatesAsPlainDays)
{
    ServiceOrdersFilter f = ServiceOrdersFilter::initial(kStore);
    f.open = false;
    f.createdAt = DateRange{DateRangeIntervalTypeENUM::custom, day(2026, 2, 1), day(2026, 2, 28)};
    f.finishedAt = DateRange{DateRangeIntervalTypeENUM::custom, std::nullopt, day(2026, 3, 5)};
    f.priorities = {PriorityENUM::high, PriorityENUM::highest};
    // An empty uid stands for cases with no user assigned. It has to reach the wire as an empty
    // string inside the list and not be dropped as an empty value.
    f.assignedUserUids = {QString()};
    f.inTransit = true;
    const api::Json wire = f.toSearch(QString(), kOslo).toTallyraCore().toJson();
    EXPECT_EQ(wire.value("fromCreatedDate", api::Json()), "2026-02-01") << wire.dump();
    EXPECT_EQ(wire.value("toCreatedDate", api::Json()), "2026-02-28");
    EXPECT_EQ(wire.value("toFinishedDate", api::Json()), "2026-03-05");
    // The lookup falls back to null, so a key that is left out and a key sent as null both pass.
    EXPECT_TRUE(wire.value("fromFinishedDate", api::Json()).is_null());
    // Turning open off sends no condition at all. Sending false would be another question to the
    // backend than not asking.
    EXPECT_TRUE(wire.value("open", api::Json()).is_null());
    EXPECT_EQ(wire.value("assignedUserUids", api::Json()), api::Json::array({""}));
    EXPECT_EQ(wire.value("caseStoreUids", api::Json()), api::Json::array({"store-1"}));
    EXPECT_EQ(wire.value("inTransit", api::Json()), true);
    EXPECT_TRUE(wire.value("storeUids", api::Json()).is_null());
    EXPECT_TRUE(wire.value("serial", api::Json()).is_null());
}

TEST(ServiceOrdersFilterTest, AWeekWindowReplacesOnlyTheReadyBoundsOfAListAndOverlapsByTheFiltersBounds)
{
    // The Oslo week from Monday 9 March 00:00 to Sunday 15 March 23:59:59.999, written in UTC.
    const ServiceTimeWindow week{utc(2026, 3, 8, 23), utc(2026, 3, 15, 22, 59, 59, 999)};
    ServiceOrdersFilter builtIn = ServiceOrdersFilter::initial(kStore);
    api::ServiceOrderSearchRequestSchema stored;
    // A condition that has nothing to do with the ready time, to show that the window leaves the
    // rest of the stored request in place.
    stored.overdue = true;
    builtIn.builtInList = ServiceOrdersBuiltInList{ServiceBuiltInListENUM::pastReady, stored};
    const api::ServiceOrderSearchRequestSchema sent = builtIn.toSearch(QString(), kOslo, week).toTallyraCore();
    EXPECT_EQ(sent.overdue, true);
    EXPECT_EQ(sent.fromReadyAtEstimate, wireUtc(week.start));
    EXPECT_EQ(sent.toReadyAtEstimate, wireUtc(week.end));
    // A list without bounds leaves the whole window.
    EXPECT_EQ(builtIn.readyAtEstimateOverlap(week, kOslo), week);

    // The saved list's bounds: 9 March 08:00 to 11 March 16:00 (UTC).
    const ServiceOrdersFilter saved =
        ServiceOrdersFilter::fromSavedList(savedList("saved_list_title_asc.json"), kStore, kOslo);
    // The overlap uses the exact instants stored in the list, 08:00 and 16:00, and does not widen
    // them to whole days. Both lie inside the week, so they come back unchanged.
    EXPECT_EQ(saved.readyAtEstimateOverlap(week, kOslo), (ServiceTimeWindow{utc(2026, 3, 9, 8), utc(2026, 3, 11, 16)}));

    ServiceOrdersFilter before = ServiceOrdersFilter::initial(kStore);
    before.readyAtEstimate = DateRange{DateRangeIntervalTypeENUM::custom, day(2026, 3, 1), day(2026, 3, 8)};
    // 8 March ends in Oslo at 22:59:59.999 UTC, one millisecond before the week begins. Nothing is
    // shared, and that is told by nullopt and not by an empty window.
    EXPECT_EQ(before.readyAtEstimateOverlap(week, kOslo), std::nullopt);
    ServiceOrdersFilter from = ServiceOrdersFilter::initial(kStore);
    from.readyAtEstimate = DateRange{DateRangeIntervalTypeENUM::custom, day(2026, 3, 12), std::nullopt};
    // The later start wins, 12 March 00:00 in Oslo, and the missing end is taken from the week.
    EXPECT_EQ(from.readyAtEstimateOverlap(week, kOslo), (ServiceTimeWindow{utc(2026, 3, 11, 23), week.end}));
}

// A saved list may hold a sort key or direction the app does not know. It must still give a usable
// sort: creation time for the key and descending for the direction.
TEST(ServiceOrdersFilterTest, ASavedListsFreeTextSortKeySortsByCreationNewestFirst)
{
    struct SortCase {
        const char* fixture;
        // When set, this replaces the direction read from the fixture; nullopt keeps the fixture's
        // own.
        std::optional<SortDirectionENUM> direction;
        ServiceOrderSortByENUM sortBy;
        SortDirectionENUM expected;
    };
    // In the last row the key is known and the direction is not, so title stays and the direction
    // falls back to descending by itself.
    const SortCase cases[] = {
        {"saved_list_free_sort.json", std::nullopt, ServiceOrderSortByENUM::createdAt, SortDirectionENUM::desc},
        {"saved_list_title_asc.json", std::nullopt, ServiceOrderSortByENUM::title, SortDirectionENUM::asc},
        {"saved_list_title_asc.json", SortDirectionENUM::unknown, ServiceOrderSortByENUM::title,
         SortDirectionENUM::desc},
    };
    for (const SortCase& c : cases) {
        ServiceSavedList list = savedList(c.fixture);
        if (c.direction)
            list.sortDirection = *c.direction;
        const ServiceOrdersFilter f = ServiceOrdersFilter::fromSavedList(list, kStore, kOslo);
        EXPECT_EQ(f.sortBy, c.sortBy) << c.fixture;
        EXPECT_EQ(f.sortDirection, c.expected) << c.fixture;
        // The link keeps the list as it was given, unknown direction included; the fallback
        // applies to the filter's own sort fields.
        EXPECT_EQ(f.savedList, list);
    }
    EXPECT_EQ(ServiceOrderSortByENUMX::fromValue(QStringLiteral("readyAtEstimate")),
              ServiceOrderSortByENUM::readyAtEstimate);
    // Matching is exact, letter case included, and a miss gives nullopt, which leaves the choice
    // of a fallback to the caller.
    EXPECT_EQ(ServiceOrderSortByENUMX::fromValue(QStringLiteral("CreatedAt")), std::nullopt);
    EXPECT_EQ(ServiceOrderSortByENUMX::fromValue(QString()), std::nullopt);
}

TEST(ServiceOrdersFilterTest, UnknownStatesOfAListAreShownAsUnknownAndDroppedOnceEdited)
{
    const ServiceOrdersFilter saved =
        ServiceOrdersFilter::fromSavedList(savedList("saved_list_free_sort.json"), kStore, kOslo);
    // An unknown value keeps its place in the list, so the user can see that the saved list holds
    // more than the app can name.
    EXPECT_EQ(saved.serviceStates, (QList<ServiceStateENUM>{ServiceStateENUM::inProgress, ServiceStateENUM::unknown}));
    EXPECT_EQ(saved.priorities, (QList<PriorityENUM>{PriorityENUM::high, PriorityENUM::unknown}));
    EXPECT_TRUE(saved.open);
    EXPECT_FALSE(saved.overdue);
    EXPECT_EQ(saved.caseStoreUids, QList<QString>{kStore});

    ServiceOrdersFilter edited = saved;
    // Dropping the link makes toSearch build the request from the fields. An unknown value has no
    // wire text to send there, so just the known state and priority remain.
    edited.savedList.reset();
    const api::Json wire = edited.toSearch(QString(), kOslo).toTallyraCore().toJson();
    EXPECT_EQ(wire.value("serviceStates", api::Json()), api::Json::array({"IN_PROGRESS"})) << wire.dump();
    EXPECT_EQ(wire.value("priorities", api::Json()), api::Json::array({"HIGH"}));

    // The ready bounds come back as the zone's calendar days.
    const ServiceOrdersFilter titled =
        ServiceOrdersFilter::fromSavedList(savedList("saved_list_title_asc.json"), kStore, kOslo);
    ASSERT_TRUE(titled.readyAtEstimate.has_value());
    // The stored 9 March 08:00 UTC is 09:00 in Oslo, and 11 March 16:00 UTC is 17:00. The times
    // are dropped and the days kept.
    EXPECT_EQ(titled.readyAtEstimate->start, day(2026, 3, 9));
    EXPECT_EQ(titled.readyAtEstimate->end, day(2026, 3, 11));
}

} // namespace service_orders_filter_tests
