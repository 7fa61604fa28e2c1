/*
 * Drives the cubit behind the service order list against a recording client and a virtual clock,
 * and checks which searches it sends and what state it publishes. The table's first height report
 * starts the first read. After that, filter and sort changes show at once but are read only after
 * a short settle, which further changes restart. Tests script or hold an answer before the call
 * that needs it, advance the clock past the settle, pump until the read has ended, and then look
 * at the searches sent. A read in progress delays a new query or a smaller page size until it has
 * ended.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_orders/service_orders_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceSavedListResponseSchema.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_cubit_tests {

// Serves both to script answers and to pick the searches out of all sent requests. The tenant in
// it must match the one given to the user in made().
const QString kSearchPath = QStringLiteral("/tenants/tenant-1/serviceorders/search");

// A page of `count` cases (numbered from `first`) of the case fixture, as the backend answers it.
QByteArray casePage(int first, int count, qint64 totalCount, qint64 pageNumber, qint64 pageSize)
{
    api::Json page;
    // Set before the loop so that a page of no cases still carries an empty array instead of
    // lacking the key.
    page["items"] = api::Json::array();
    for (int i = 0; i < count; ++i) {
        api::Json c = test::loadWireFixture("service_models", "case.json");
        // Each case needs its own uid and number, as all of them come from the same fixture. With
        // first 11 and count 10 the page holds so-11 to so-20.
        c["serviceOrderUid"] = "so-" + std::to_string(first + i);
        c["serviceNumber"] = "S-" + std::to_string(first + i);
        page["items"].push_back(c);
    }
    // The total is independent of the number of items, so a page can claim that more pages follow:
    // 10 items of 25.
    page["paging"] = {{"pageNumber", pageNumber}, {"pageSize", pageSize}, {"totalCount", totalCount}};
    return QByteArray::fromStdString(page.dump());
}

// Goes through the wire schema and the model's own conversion, so the list has the form it would
// have when read from the backend.
ServiceSavedList savedListFixture(const char* name)
{
    api::Json json = test::loadWireFixture("service_orders", name);
    return ServiceSavedList::fromTallyraCore(api::ServiceSavedListResponseSchema::fromJson(json));
}

// One search as it was sent: paging and sorting come from the URL's query, the filter and the
// typed text from the JSON body.
struct SentSearch {
    qint64 pageNumber = 0;
    qint64 pageSize = 0;
    QString sortBy;
    QString sortDirection;
    api::Json body;
};

// Gives each test a fresh cubit over its own client and clock. The cubit is made while the members
// are initialized, before SetUp runs; that works because it sends no request until the first
// height report.
class ServiceOrdersCubitTest : public ::testing::Test {
protected:
    // The fallback for searches a test has not scripted: an empty page with status 200.
    void SetUp() override { client->answer = RecordingClient::respond(200, casePage(1, 0, 0, 1, 10)); }
    void TearDown() override
    {
        // A test may already have closed the cubit, so close() has to bear a second call.
        cubit->close();
        // Lets timers that are still waiting run out on the virtual clock. The limit of ten rounds
        // keeps a timer that starts itself again from hanging the test.
        for (int i = 0; i < 10 && clock->pendingTimers() > 0; ++i)
            advance(250);
    }

    std::shared_ptr<ServiceOrdersCubit> made()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto made = ServiceOrdersCubit::create([this](const QString& message) { forbidden.append(message); },
                                               ServiceRepository(test::coreApiOver(client)), user);
        // Connected after creation, so the counter holds only what is published from here on.
        QObject::connect(made.get(), &CubitBase::changed, [this] { ++published; });
        return made;
    }

    // Read afresh from the client's log at every call. A request whose answer is held back is
    // already counted, which lets tests check that no second read starts meanwhile.
    QList<SentSearch> searches() const
    {
        QList<SentSearch> out;
        for (const auto& s : client->sent) {
            if (s.url.path() != kSearchPath)
                continue;
            const QUrlQuery q(s.url);
            out.append({q.queryItemValue("pageNumber").toLongLong(), q.queryItemValue("pageSize").toLongLong(),
                        q.queryItemValue("sortBy"), q.queryItemValue("sortDirection"),
                        api::Json::parse(s.bodyText().value_or("{}").toStdString())});
        }
        return out;
    }

    // Pumps events after moving the clock, so that the work a timer has started gets to run before
    // the test looks at the result.
    void advance(int ms)
    {
        clock->advance(ms);
        test::pumpEvents(20);
    }
    // Returns at once if no read is running. After a filter change the clock must therefore be
    // advanced past the settle first, or the read has not yet begun.
    void settle()
    {
        test::pumpUntil([&] { return !cubit->state().itemList.isInProgress(); });
    }

    // The first height report with one page of `count` of `total` cases answering it.
    void firstPage(int rows, int count, qint64 total)
    {
        // The answer must be in place before the report, since the report sends the search.
        client->script("POST", kSearchPath, 200, casePage(1, count, total, 1, rows));
        spawn(cubit->onSetPageSize(rows));
        settle();
    }

    // The order of these members matters: made() uses the client and captures the list and the
    // counter, so the cubit must be declared last. It is then also destroyed first.
    ScopedVirtualClock clock;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QList<QString> forbidden;
    int published = 0;
    std::shared_ptr<ServiceOrdersCubit> cubit = made();
};

TEST_F(ServiceOrdersCubitTest, ReadsNothingBeforeTheTableReportsAndTheFirstReportOfNoRowsAsksForOne)
{
    // Well past the settle, so a read that was merely delayed would show up here too.
    advance(500);
    EXPECT_TRUE(searches().isEmpty());
    EXPECT_EQ(cubit->state().pageSize, 10);
    EXPECT_EQ(cubit->state().filter, ServiceOrdersFilter::initial("store-1"));

    // A report of no rows is raised to one, since both the search and the state end up with page
    // size 1.
    spawn(cubit->onSetPageSize(0));
    settle();
    ASSERT_EQ(searches().size(), 1);
    const SentSearch s = searches().front();
    EXPECT_EQ(s.pageNumber, 1);
    EXPECT_EQ(s.pageSize, 1);
    EXPECT_EQ(s.sortBy, "createdAt");
    EXPECT_EQ(s.sortDirection, "DESC");
    EXPECT_EQ(s.body.value("open", false), true);
    EXPECT_EQ(s.body.at("caseStoreUids"), api::Json::array({"store-1"}));
    EXPECT_EQ(cubit->state().pageSize, 1);

    // A later report without a layout swap is not taken, though the window grew.
    spawn(cubit->onSetPageSize(12));
    advance(500);
    EXPECT_EQ(searches().size(), 1);
    EXPECT_EQ(cubit->state().pageSize, 1);
}

// The first read asks for firstRows and gets firstCount of total cases. The swapped layout then
// reports reportedRows, and readsAtOnce tells whether that alone must cause a new read.
struct PageSizeSwapCase {
    const char* name;
    int firstRows;
    int firstCount;
    qint64 total;
    bool onPageTwo;
    int reportedRows;
    bool readsAtOnce;
};

// Found by GoogleTest through the namespace of the type; without it the parameter would be printed
// as raw bytes.
void PrintTo(const PageSizeSwapCase& c, std::ostream* os) { *os << c.name; }

class ServiceOrdersPageSizeSwapTest : public ServiceOrdersCubitTest,
                                      public ::testing::WithParamInterface<PageSizeSwapCase> {};

TEST_P(ServiceOrdersPageSizeSwapTest, AReportAfterASwapReadsOnlyWhenTheShownRowsNoLongerFit)
{
    const PageSizeSwapCase& c = GetParam();
    firstPage(c.firstRows, c.firstCount, c.total);
    if (c.onPageTwo) {
        // The case numbers start at 11, which fits only a first page of ten rows, as in the one
        // row of the table that uses page two.
        client->script("POST", kSearchPath, 200, casePage(11, c.firstRows, c.total, 2, c.firstRows));
        spawn(cubit->onFetchNextPage());
        settle();
        ASSERT_EQ(cubit->state().currentPageNumber(), 2);
    }
    const qsizetype before = searches().size();
    // Must come before the new report. Without it the cubit keeps its size and ignores the report.
    EXPECT_TRUE(cubit->onListLayoutReplaced());
    spawn(cubit->onSetPageSize(c.reportedRows));
    settle();
    // Gives a read that waits for the settle time to appear, so the counts below cover late reads
    // as well.
    advance(300);
    if (c.readsAtOnce) {
        ASSERT_EQ(searches().size(), before + 1);
        // Even from page two the list goes back to page 1, because the old page boundaries mean
        // nothing at the new size.
        EXPECT_EQ(searches().last().pageNumber, 1);
        EXPECT_EQ(searches().last().pageSize, c.reportedRows);
        return;
    }
    EXPECT_EQ(searches().size(), before);
    // The new size waits for the next read of page 1.
    spawn(cubit->onFetchInitialPage());
    settle();
    ASSERT_EQ(searches().size(), before + 1);
    EXPECT_EQ(searches().last().pageSize, c.reportedRows);
    EXPECT_EQ(cubit->state().pageSize, c.reportedRows);
}

// With 4 of 4 cases shown, a shrink from 10 rows to 4 still fits and reads nothing, while 6 shown
// cases do not fit 5 rows. Growing from 5 to 10 does not read either, although 25 cases exist. The
// names become parts of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Swaps, ServiceOrdersPageSizeSwapTest,
                         ::testing::Values(PageSizeSwapCase{"ShrinkWhileEveryResultFits", 10, 4, 4, false, 4, false},
                                           PageSizeSwapCase{"ShrinkBelowTheShownRows", 10, 6, 6, false, 5, true},
                                           PageSizeSwapCase{"ShrinkOnPageTwo", 10, 10, 25, true, 5, true},
                                           PageSizeSwapCase{"ShrinkWithMorePagesBehind", 10, 10, 25, false, 8, true},
                                           PageSizeSwapCase{"Grow", 5, 5, 25, false, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceOrdersCubitTest, AShrinkDuringAReadWaitsForItsEndThenReadsPageOne)
{
    firstPage(10, 10, 25);
    // Holds the answer back, so the read stays in progress until releaseOldest.
    client->holdNext("POST", kSearchPath);
    client->script("POST", kSearchPath, 200, casePage(11, 10, 25, 2, 10));
    spawn(cubit->onFetchNextPage());
    test::pumpEvents(20);
    ASSERT_TRUE(cubit->state().itemList.isInProgress());
    cubit->onListLayoutReplaced();
    spawn(cubit->onSetPageSize(6));
    test::pumpEvents(20);
    EXPECT_EQ(searches().size(), 2) << "no second read while one runs";
    client->releaseOldest("POST", kSearchPath);
    // The cubit starts the third search by itself. Waiting only for the list to leave its
    // in-progress state could stop in the gap between the two reads.
    ASSERT_TRUE(test::pumpUntil([&] { return searches().size() == 3 && !cubit->state().itemList.isInProgress(); }));
    EXPECT_EQ(searches().last().pageNumber, 1);
    EXPECT_EQ(searches().last().pageSize, 6);
}

TEST_F(ServiceOrdersCubitTest, AQueryDuringAReadIsShownAtOnceAndReadAfterTheReadAndTheSettle)
{
    firstPage(10, 3, 3);
    client->holdNext("POST", kSearchPath);
    spawn(cubit->onRefreshCurrentPage());
    test::pumpEvents(20);
    ASSERT_TRUE(cubit->state().itemList.isInProgress());

    // Asks for page 3 together with the new text; the text shows at once, though the running read
    // goes on.
    spawn(cubit->onQuerySubmitted(QStringLiteral("haugen"), 3));
    EXPECT_EQ(cubit->state().query, "haugen");
    // Refreshing while the read runs does nothing.
    spawn(cubit->onRefreshCurrentPage());
    advance(100);
    client->releaseOldest("POST", kSearchPath);
    settle();
    // The settle counts from the submit, not from the end of the read: 100 + 50 ms is too early,
    // and the next 100 ms bring the search.
    advance(50);
    EXPECT_EQ(searches().size(), 2);
    advance(100);
    settle();
    ASSERT_EQ(searches().size(), 3);
    EXPECT_EQ(searches().last().pageNumber, 1) << "the asked page is dropped";
    EXPECT_EQ(searches().last().body.value("query", ""), "haugen");
    // Neither the refresh made during the read nor the settle may leave a further search behind.
    advance(500);
    EXPECT_EQ(searches().size(), 3);

    // Without a read running, a query reads at once and without the settle.
    spawn(cubit->onQuerySubmitted(QStringLiteral("berg")));
    settle();
    ASSERT_EQ(searches().size(), 4);
    EXPECT_EQ(searches().last().body.value("query", ""), "berg");

    // The query of the running read submitted again is read again once it ended.
    client->holdNext("POST", kSearchPath);
    spawn(cubit->onRefreshCurrentPage());
    test::pumpEvents(20);
    spawn(cubit->onQuerySubmitted(QStringLiteral("berg")));
    client->releaseOldest("POST", kSearchPath);
    settle();
    advance(250);
    settle();
    // The refresh was the fifth search and the repeated query the sixth, although its text had not
    // changed.
    EXPECT_EQ(searches().size(), 6);
}

// The sort before the click, the column clicked, the direction expected afterwards and the
// column's key in the URL.
struct SortCase {
    ServiceOrderSortByENUM fromKey;
    SortDirectionENUM fromDirection;
    ServiceOrderSortByENUM clicked;
    SortDirectionENUM expected;
    const char* sentKey;
};

TEST_F(ServiceOrdersCubitTest, ASortClickTurnsTheSortedColumnAndStartsAnyOtherAscending)
{
    // A click on the sorted column turns its direction. Another column starts ascending even if
    // the old one was descending, as from createdAt to readyAtEstimate.
    const SortCase cases[] = {
        {ServiceOrderSortByENUM::title, SortDirectionENUM::asc, ServiceOrderSortByENUM::title, SortDirectionENUM::desc,
         "title"},
        {ServiceOrderSortByENUM::title, SortDirectionENUM::desc, ServiceOrderSortByENUM::title, SortDirectionENUM::asc,
         "title"},
        {ServiceOrderSortByENUM::createdAt, SortDirectionENUM::desc, ServiceOrderSortByENUM::readyAtEstimate,
         SortDirectionENUM::asc, "readyAtEstimate"},
        {ServiceOrderSortByENUM::readyAtEstimate, SortDirectionENUM::asc, ServiceOrderSortByENUM::serviceNumber,
         SortDirectionENUM::asc, "serviceNumber"},
    };
    firstPage(10, 2, 2);
    for (const SortCase& c : cases) {
        ServiceOrdersFilter from = cubit->filter();
        from.sortBy = c.fromKey;
        from.sortDirection = c.fromDirection;
        cubit->onFilterChanged(from);
        // Lets the starting sort be read before the click, so the last search below is the one for
        // the click. Where the row before already left this sort, there is nothing to wait for.
        advance(250);
        settle();
        cubit->onSortChanged(c.clicked);
        EXPECT_EQ(cubit->filter().sortBy, c.clicked);
        EXPECT_EQ(cubit->filter().sortDirection, c.expected);
        advance(250);
        settle();
        EXPECT_EQ(searches().last().sortBy, c.sentKey);
        EXPECT_EQ(searches().last().sortDirection, c.expected == SortDirectionENUM::asc ? "ASC" : "DESC");
    }
}

TEST_F(ServiceOrdersCubitTest, OnAndOffWithinTheSettleReadsNothingAndAToggleAlreadyOnChangesNothing)
{
    firstPage(10, 2, 2);
    const int before = published;
    cubit->onServiceStatusToggled(true, QStringLiteral("st-bench"));
    advance(150);
    cubit->onServiceStatusToggled(false, QStringLiteral("st-bench"));
    // Both toggles are published at once, but the filter is back to what was last read, so no
    // search follows.
    EXPECT_EQ(published, before + 2);
    advance(500);
    EXPECT_EQ(searches().size(), 1);

    cubit->onAssignedUserToggled(QStringLiteral("user-7"), true);
    advance(250);
    settle();
    ASSERT_EQ(searches().size(), 2);
    EXPECT_EQ(searches().last().body.at("assignedUserUids"), api::Json::array({"user-7"}));
    const int afterAssignee = published;
    cubit->onAssignedUserToggled(QStringLiteral("user-7"), true);
    advance(500);
    // Switching on what is already on neither publishes nor reads.
    EXPECT_EQ(published, afterAssignee);
    EXPECT_EQ(searches().size(), 2);

    // Changes within the settle restart it: one read of the last filter.
    cubit->onCoverageToggled(true, ServiceOrderCoverageENUM::warrantyClaim);
    advance(150);
    cubit->onOverdueChanged(true);
    advance(150);
    EXPECT_EQ(searches().size(), 2);
    // Now 400 ms after the first change but 250 ms after the second, and it is the second that
    // counts.
    advance(100);
    settle();
    ASSERT_EQ(searches().size(), 3);
    EXPECT_EQ(searches().last().body.value("overdue", false), true);
}

TEST_F(ServiceOrdersCubitTest, AnEditDropsTheSavedListWhileSortingKeepsIt)
{
    firstPage(10, 2, 2);
    const ServiceSavedList list = savedListFixture("saved_list_title_asc.json");
    cubit->onSavedListSelected(list);
    ASSERT_EQ(cubit->filter().savedList, list);
    EXPECT_EQ(cubit->filter().sortBy, ServiceOrderSortByENUM::title);
    advance(250);
    settle();
    ASSERT_EQ(searches().size(), 2);
    // The criteria of the saved list reach the search, not only its name and sort.
    EXPECT_EQ(searches().last().body.at("fromReadyAtEstimate"), "2026-03-09T08:00:00.000Z");

    cubit->onSortChanged(ServiceOrderSortByENUM::createdAt);
    EXPECT_EQ(cubit->filter().savedList, list);
    // Any sort chosen before stays, while an edit of the criteria means the filter no longer is
    // the saved list.
    cubit->onPriorityToggled(true, PriorityENUM::high);
    EXPECT_EQ(cubit->filter().savedList, std::nullopt);
    EXPECT_EQ(cubit->filter().priorities, QList<PriorityENUM>{PriorityENUM::high});
    EXPECT_EQ(cubit->filter().sortBy, ServiceOrderSortByENUM::createdAt);
}

TEST_F(ServiceOrdersCubitTest, OpenOnlyDropsTheFinishedStatesAndStatuses)
{
    cubit->onServiceStateToggled(true, ServiceStateENUM::complete);
    cubit->onServiceStateToggled(true, ServiceStateENUM::inProgress);
    cubit->onServiceStatusToggled(true, QStringLiteral("F"));
    cubit->onServiceStatusToggled(true, QStringLiteral("G"));
    // Turning open off removes nothing: both states stay chosen.
    cubit->onOpenChanged(false, {});
    EXPECT_FALSE(cubit->filter().open);
    EXPECT_EQ(cubit->filter().serviceStates.size(), 2);
    // The caller names the finished statuses, here F. Turning open on drops F and the complete
    // state and keeps G and the in-progress state.
    cubit->onOpenChanged(true, {QStringLiteral("F")});
    EXPECT_TRUE(cubit->filter().open);
    EXPECT_EQ(cubit->filter().serviceStates, QList<ServiceStateENUM>{ServiceStateENUM::inProgress});
    EXPECT_EQ(cubit->filter().serviceStatusUids, QList<QString>{"G"});
}

TEST_F(ServiceOrdersCubitTest, AnswerTogglesKeepOneValuePerField)
{
    const auto answers = [&] {
        QList<std::pair<QString, QString>> out;
        for (const auto& a : cubit->filter().formValueFilters)
            out.append({a.fieldKey.value_or(""), a.value.value_or("")});
        return out;
    };
    cubit->onAnswerToggled("K", "true");
    cubit->onAnswerToggled("L", "blue");
    // The same value a second time takes the answer away, leaving only L.
    cubit->onAnswerToggled("K", "true");
    EXPECT_EQ(answers(), (QList<std::pair<QString, QString>>{{"L", "blue"}}));
    cubit->onAnswerToggled("K", "true");
    // Another value for the same field replaces the first instead of standing beside it.
    cubit->onAnswerToggled("K", "false");
    EXPECT_EQ(answers(), (QList<std::pair<QString, QString>>{{"L", "blue"}, {"K", "false"}}));
    cubit->onAnswersCleared();
    EXPECT_TRUE(answers().isEmpty());
}

TEST_F(ServiceOrdersCubitTest, ADeletedSavedListReturnsToTheOwnListAndDropsOnlyItsOwnQuery)
{
    firstPage(10, 2, 2);
    ServiceSavedList list = savedListFixture("saved_list_title_asc.json");
    list.filters.query = QStringLiteral("abc");
    // Taken before any list is selected, so it is the initial filter that a deleted list has to
    // lead back to.
    ServiceOrdersFilter sorted = cubit->filter();

    for (const bool typedAnother : {false, true}) {
        // Selecting the list also puts the sort back to title, so the click on serviceNumber below
        // starts ascending in both rounds.
        cubit->onSavedListSelected(list);
        EXPECT_EQ(cubit->state().query, "abc");
        advance(250);
        settle();
        EXPECT_EQ(searches().last().body.value("query", ""), "abc");
        // The list renamed elsewhere: the filter follows it without rebuilding its criteria.
        ServiceSavedList renamed = list;
        renamed.name = QStringLiteral("Renamed");
        cubit->onSavedListsChanged({renamed});
        EXPECT_EQ(cubit->filter().savedList, renamed);
        cubit->onSavedListsChanged({renamed});
        if (typedAnother) {
            spawn(cubit->onQuerySubmitted(QStringLiteral("typed")));
            settle();
        }
        cubit->onSortChanged(ServiceOrderSortByENUM::serviceNumber);
        // The selected list is missing from the new lists, which counts as its deletion.
        cubit->onSavedListsChanged({});
        EXPECT_EQ(cubit->filter().savedList, std::nullopt);
        // The query abc came with the list and goes with it; a text typed afterwards belongs to
        // the user and stays.
        EXPECT_EQ(cubit->state().query, typedAnother ? "typed" : "");
        sorted.sortBy = ServiceOrderSortByENUM::serviceNumber;
        sorted.sortDirection = SortDirectionENUM::asc;
        EXPECT_EQ(cubit->filter(), sorted) << "the initial filter with the current sort";
        advance(250);
        settle();
    }
}

TEST_F(ServiceOrdersCubitTest, ARefusedSearchLeavesTheListIdleAndTellsTheOptionsOtherFailuresShowTheirText)
{
    client->script("POST", kSearchPath, 403, R"({"code":"ErrForbidden","message":"Missing permission SERVICE_ORDER"})");
    spawn(cubit->onSetPageSize(8));
    settle();
    // A refusal is no error of the list: it ends idle without a text, and the message goes to the
    // callback once.
    EXPECT_TRUE(cubit->state().itemList.isIdle());
    EXPECT_EQ(cubit->state().itemList.error, std::nullopt);
    ASSERT_EQ(forbidden.size(), 1);
    EXPECT_FALSE(forbidden.front().isEmpty());

    client->script("POST", kSearchPath, 500, R"({"code":"ErrInternal","message":"Database unavailable"})");
    spawn(cubit->onRefreshCurrentPage());
    settle();
    EXPECT_TRUE(cubit->state().itemList.isError());
    EXPECT_FALSE(cubit->state().itemList.error.value_or("").isEmpty());
    EXPECT_EQ(forbidden.size(), 1);
    // The reported size was taken although its first read was refused, and the refresh after it
    // kept it.
    EXPECT_EQ(cubit->state().pageSize, 8);
}

TEST_F(ServiceOrdersCubitTest, NothingIsPublishedOrReadAfterClose)
{
    firstPage(10, 2, 2);
    client->holdNext("POST", kSearchPath);
    spawn(cubit->onRefreshCurrentPage());
    test::pumpEvents(20);
    // Leaves a filter change waiting for its settle and a page size report waiting for the read,
    // so that close() has both to drop.
    cubit->onCaseStoreToggled(true, QStringLiteral("store-2"));
    cubit->onListLayoutReplaced();
    spawn(cubit->onSetPageSize(3));
    const int before = published;
    cubit->close();
    client->releaseOldest("POST", kSearchPath);
    test::pumpEvents(100);
    advance(500);
    EXPECT_EQ(published, before);
    EXPECT_EQ(searches().size(), 2);
    // The end of the held read is not published any more, so the state stays as it was when the
    // cubit closed.
    EXPECT_TRUE(cubit->state().itemList.isInProgress());
}

TEST_F(ServiceOrdersCubitTest, AResetKeepsTheQueryAndSortAndABuiltInListNotOfferedChangesNothing)
{
    firstPage(10, 2, 2);
    spawn(cubit->onQuerySubmitted(QStringLiteral("haugen")));
    settle();
    cubit->onSortChanged(ServiceOrderSortByENUM::title);
    cubit->onAllCaseStoresSelected();
    cubit->onOpenChanged(false, {});
    cubit->onFilterReset();
    // The store choice and the open flag return to their initial values; only the sort is carried
    // over.
    ServiceOrdersFilter expected = ServiceOrdersFilter::initial("store-1");
    expected.sortBy = ServiceOrderSortByENUM::title;
    expected.sortDirection = SortDirectionENUM::asc;
    EXPECT_EQ(cubit->filter(), expected);
    EXPECT_EQ(cubit->state().query, "haugen");

    const int before = published;
    // With no other store given the list is not offered, so the call must leave the state alone.
    // With store-2 it is selected, which clears the query but keeps the sort by title.
    cubit->onBuiltInListSelected(ServiceBuiltInListENUM::sentOn, false, {});
    EXPECT_EQ(published, before);
    cubit->onBuiltInListSelected(ServiceBuiltInListENUM::sentOn, false, {QStringLiteral("store-2")});
    ASSERT_TRUE(cubit->filter().builtInList.has_value());
    EXPECT_EQ(cubit->state().query, "");
    EXPECT_EQ(cubit->filter().sortBy, ServiceOrderSortByENUM::title);
}

} // namespace service_orders_cubit_tests
