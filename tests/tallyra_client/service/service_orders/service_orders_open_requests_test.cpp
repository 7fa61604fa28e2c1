/*
 * Drives a whole ServiceOrdersPage over a recording HTTP client and a virtual clock, to check what
 * an open request does to it: open a case, show the week, replace the list's filter or show a
 * notice. A test scripts the answers first, then shows the page, lets it settle, and reads the
 * widgets, the cubits' states and the requests sent. Answers must be in place before the page is
 * shown, because it starts to read at once. After each later action the page has to settle again
 * before anything is checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/filter/service_orders_filter_dialog.h"
#include "service/service_orders/saved_lists/service_orders_saved_list_views.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/service_orders_search_actions.h"
#include "service/service_orders/widgets/service_orders_toolbar.h"
#include "service/service_orders/widgets/service_orders_week_view.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceSavedListResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/list_tiles.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_open_requests_tests {

// The tenant in this path must match the user's tenant set in the tests, or no scripted answer
// would fit the requests.
const QString kBase = QStringLiteral("/tenants/tenant-1/serviceorders/");
const QString kSearch = kBase + "search";

// One fixture holds the answers of all the option reads, each under its own key; this cuts out one
// of them as a response body.
QByteArray optionsPart(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "options.json").at(key).dump());
}

// A search answer with the given number of cases, told apart by uid and number: a count of 2 gives
// so-1 with S-4100 and so-2 with S-4101. A count of 0 gives a valid empty page.
QByteArray casesPage(int count)
{
    api::Json page;
    page["items"] = api::Json::array();
    for (int i = 0; i < count; ++i) {
        api::Json c = test::loadWireFixture("service_models", "case.json");
        c["serviceOrderUid"] = "so-" + std::to_string(i + 1);
        c["serviceNumber"] = "S-" + std::to_string(4100 + i);
        // Wednesday noon in the week of the virtual clock's date. Noon keeps the cases inside that
        // week in any zone, so the week view can count them.
        c["readyAtEstimate"] = "2026-01-07T12:00:00.000Z";
        page["items"].push_back(c);
    }
    page["paging"] = {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", count}};
    return QByteArray::fromStdString(page.dump());
}

class ServiceOrdersOpenRequestsTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        // Takes the place of the real dialog: it notes which case was asked for and returns a task
        // that stays pending until the test completes caseClosed.
        ServiceOrderCaseOpeners::instance().openCaseDialog = [this](QWidget*, bool, QString uid) {
            opened.append(uid);
            return closedWith(caseClosed);
        };
        // The answer for requests that no script covers, which in most tests are the searches.
        // This is why two cases show up in the list and in the week.
        client->answer = RecordingClient::respond(200, casesPage(2));
    }
    void TearDown() override
    {
        // The page goes first, while the opener and the banner it was set up with are still there.
        // Deleting a null page does nothing, so a test that stops before building one ends well
        // too.
        delete page;
        // The opener is a shared instance and the hook holds this fixture's address, so it must
        // not stay behind for the next test.
        ServiceOrderCaseOpeners::instance().openCaseDialog = nullptr;
        GlobalBanner::reset();
        KeyRouterTest::TearDown();
    }
    // The completer is taken by value, so the coroutine keeps its own copy while it is suspended.
    // Completing the fixture's member wakes it, which means that copies share one result.
    static QCoro::Task<std::optional<ServiceOrderCaseClosed>> closedWith(Completer<ServiceOrderCaseClosed> closed)
    {
        co_return co_await closed;
    }

    // Only the user's own store when `ownStoreOnly`, and then no external workshops either.
    void scriptOptions(bool ownStoreOnly = false)
    {
        // Scripts the five option reads. With ownStoreOnly the stores answer holds store-1 alone
        // and the workshops answer is an empty page, so lists about other stores have nothing to
        // work on.
        client->script("GET", kBase + "stores", 200,
                       ownStoreOnly ? QByteArray(R"({"items":[{"storeUid":"store-1","name":"Oslo City",)"
                                                 R"("organizationUid":"org-1","isActive":true}]})")
                                    : optionsPart("stores"));
        client->script("GET", kBase + "statuses", 200, optionsPart("statuses"));
        client->script("GET", kBase + "types", 200, optionsPart("types"));
        client->script("GET", kBase + "jobtypes", 200, optionsPart("jobTypes"));
        client->script("GET", kBase + "externalworkshops", 200,
                       ownStoreOnly
                           ? QByteArray(R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})")
                           : optionsPart("externalWorkshops"));
    }

    // Passing null shows the page without a request, as the menu does. The user's store is
    // store-1, the store the initial filter is compared with.
    void showPage(ServiceOrdersOpenRequestPtr request)
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        page = new ServiceOrdersPage(
            {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)}, user,
            std::move(request));
        page->resize(1280, 660);
        // The banner needs a host widget before the page can show messages; TearDown resets it.
        GlobalBanner::init(page);
        test::showActive(page);
        settle();
    }
    void settle()
    {
        // Six steps of 250 ms move the virtual clock by 1.5 seconds. Events are pumped after each
        // step, so a timer started by one step can fire in a later one; a single jump would miss
        // such chains.
        for (int i = 0; i < 6; ++i) {
            clock->advance(250);
            test::pumpEvents(20);
        }
        // Options, workshops, list and week are read separately, and each must be done before a
        // test may look at the page.
        test::pumpUntil([&] {
            return !page->optionsCubit()->state().isLoading()
                && !page->optionsCubit()->state().hasExternalWorkshops.isInProgress()
                && !page->listCubit()->state().itemList.isInProgress()
                && !page->weekCubit()->state().serviceOrders.isInProgress();
        });
        // One more round lets the widgets take up the last state and lay themselves out.
        test::pumpEvents(20);
    }
    // Bodies of the searches in the order sent, so the last one is the newest. The path must match
    // exactly, which keeps the counts requests out. A search without a body is read as an empty
    // object.
    QList<api::Json> searchBodies() const
    {
        QList<api::Json> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kSearch)
                out.append(api::Json::parse(s.bodyText().value_or("{}").toStdString()));
        return out;
    }
    // Filters the sent requests just as searchBodies does, so the same index in both lists means
    // the same request.
    QList<QUrlQuery> searchQueries() const
    {
        QList<QUrlQuery> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kSearch)
                out.append(QUrlQuery(s.url));
        return out;
    }

    // Each call makes a new request object. That matters, because a request object the page has
    // already acted on is not acted on again.
    static ServiceOrdersOpenRequestPtr requestFor(ServiceOrdersOpenRequest r)
    {
        return std::make_shared<const ServiceOrdersOpenRequest>(std::move(r));
    }

    // Monday 5 January 2026, 10:00 UTC.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Built by the test and deleted in TearDown; it has no parent widget that would delete it.
    ServiceOrdersPage* page = nullptr;
    QList<QString> opened;
    // Stays incomplete until a test completes it, which is like leaving the case dialog open.
    Completer<ServiceOrderCaseClosed> caseClosed;
};

// A request that names just a case leaves the list alone, so it is not kept as the request in
// force. The dialog lies over the user's ordinary list.
TEST_F(ServiceOrdersOpenRequestsTest, ACaseOnlyRequestOpensTheCaseOverTheUnchangedListAndRefreshesOnAChange)
{
    scriptOptions();
    ServiceOrdersOpenRequest r;
    r.serviceOrderUid = QStringLiteral("so-77");
    showPage(requestFor(r));
    EXPECT_EQ(opened, QList<QString>{QStringLiteral("so-77")});
    EXPECT_EQ(page->listCubit()->filter(), ServiceOrdersFilter::initial("store-1"));
    EXPECT_FALSE(page->requestInForce());
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::list);
    // Taken after the page has settled, so that only searches caused by closing the dialog raise
    // the number.
    const qsizetype before = searchQueries().size();

    // Wakes the task the opener returned, as closing the dialog would, and reports a change in the
    // case.
    caseClosed.complete(ServiceOrderCaseClosed{true, false});
    settle();
    // The shown page is read again, and the list is still the user's own.
    ASSERT_GT(searchQueries().size(), before);
    EXPECT_EQ(searchQueries().back().queryItemValue("pageNumber"), "1");
    EXPECT_EQ(searchBodies().back().at("caseStoreUids"), api::Json::array({"store-1"}));
    // Reading the list again must not open the case a second time.
    EXPECT_EQ(opened.size(), 1);
}

// This built-in list is shown as the week view and not as a filter of the list. The request is in
// force, yet the filter gets no list link and keeps the own store.
TEST_F(ServiceOrdersOpenRequestsTest, ReadyThisWeekShowsTheWeekOfTodayWithTheOwnListFilter)
{
    scriptOptions();
    ServiceOrdersOpenRequest r;
    r.builtInList = ServiceBuiltInListENUM::readyThisWeek;
    showPage(requestFor(r));
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::week);
    ASSERT_TRUE(page->requestInForce());
    EXPECT_EQ(page->requestInForce()->builtInList, ServiceBuiltInListENUM::readyThisWeek);
    EXPECT_FALSE(page->listCubit()->filter().builtInList);
    // The clock stands on Monday 5 January, so the week of today begins on that same day.
    EXPECT_EQ(page->weekCubit()->state().weekStart, QDate(2026, 1, 5));
    // The week's read: sorted by estimate, pages of 50, bounded by the week.
    bool weekRead = false;
    const QList<QUrlQuery> queries = searchQueries();
    const QList<api::Json> bodies = searchBodies();
    // The list's own reads are among the searches as well. A week read is known by its sort key
    // together with its page size; the others are skipped.
    for (qsizetype i = 0; i < queries.size(); ++i) {
        if (queries[i].queryItemValue("sortBy") != "readyAtEstimate" || queries[i].queryItemValue("pageSize") != "50")
            continue;
        weekRead = true;
        EXPECT_EQ(queries[i].queryItemValue("sortDirection"), "ASC");
        EXPECT_EQ(bodies[i].at("caseStoreUids"), api::Json::array({"store-1"}));
        EXPECT_TRUE(bodies[i].contains("fromReadyAtEstimate"));
        EXPECT_TRUE(bodies[i].contains("toReadyAtEstimate"));
    }
    // Without this the test would pass when the loop had found no week read at all.
    EXPECT_TRUE(weekRead);
    EXPECT_EQ(page->weekCubit()->state().shownCount(), 2);

    // A new search text while the week shows reads the shown week again with it.
    spawn(page->weekCubit()->onNextWeekPressed());
    settle();
    spawn(page->listCubit()->onQuerySubmitted(QStringLiteral("brake")));
    settle();
    EXPECT_EQ(page->weekCubit()->state().weekStart, QDate(2026, 1, 12));
    // The newest search need not be the week's, since the list may have read after it. Walking
    // back finds the last week read, and the check after the loop guards the index when there is
    // none.
    qsizetype last = searchQueries().size() - 1;
    while (last >= 0 && searchQueries()[last].queryItemValue("sortBy") != "readyAtEstimate")
        --last;
    ASSERT_GE(last, 0);
    EXPECT_EQ(searchBodies()[last].value("query", std::string()), "brake");
    // No device here: the days are those of the computer's zone.
    const QDateTime from = QDateTime::fromString(
        QString::fromStdString(searchBodies()[last].at("fromReadyAtEstimate").get<std::string>()), Qt::ISODateWithMs);
    // Compared with the cubit's own window and not with a fixed hour, because local midnight is
    // another instant in another zone.
    EXPECT_EQ(from, page->weekCubit()->weekWindow(QDate(2026, 1, 12)).start);
}

// The week costs a read of its own, so it is read when it is chosen and again when the search
// changes while it shows, and not while the list shows.
TEST_F(ServiceOrdersOpenRequestsTest, TheToolbarSwitchShowsTheWeekAndReadsItAgainWhenTheSearchChanges)
{
    scriptOptions();
    showPage(nullptr);
    auto* toolbar = page->findChild<ServiceOrdersToolbarWidget*>();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_NE(toolbar->viewSwitch(), nullptr);
    EXPECT_EQ(toolbar->viewSwitch()->value(), ServiceOrdersViewENUM::list);
    // Counts searches sorted by the ready estimate. The list sorts by creation here, so its reads
    // do not add to the number.
    const auto weekReads = [&] {
        qsizetype n = 0;
        for (const QUrlQuery& q : searchQueries())
            n += q.queryItemValue("sortBy") == "readyAtEstimate" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(weekReads(), 0) << "the week reads only when chosen";

    // The segments lie in the order list, week: index 1 is the week and index 0 the list.
    QTest::mouseClick(toolbar->viewSwitch()->segments().at(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::week);
    EXPECT_EQ(toolbar->viewSwitch()->value(), ServiceOrdersViewENUM::week);
    ASSERT_NE(page->weekView(), nullptr);
    EXPECT_TRUE(page->weekView()->isVisible());
    EXPECT_FALSE(page->view()->table()->isVisible());
    EXPECT_FALSE(toolbar->downloadButton()->isVisible()) << "the download goes with the table";
    EXPECT_NE(page->weekView()->filterButton(), nullptr);
    // Exactly one read: switching over must not read the week twice.
    EXPECT_EQ(weekReads(), 1);
    EXPECT_EQ(page->weekCubit()->state().shownCount(), 2);
    test::screenshot(page, "service_orders_page_week");

    // A new search text while the week shows reads it again; back on the list it does not.
    spawn(page->listCubit()->onQuerySubmitted(QStringLiteral("brake")));
    settle();
    // The new text caused one more week read, from 1 to 2.
    EXPECT_EQ(weekReads(), 2);
    QTest::mouseClick(toolbar->viewSwitch()->segments().at(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::list);
    EXPECT_TRUE(page->view()->table()->isVisible());
    EXPECT_FALSE(page->weekView()->isVisible());
    EXPECT_TRUE(toolbar->downloadButton()->isVisible());
    spawn(page->listCubit()->onQuerySubmitted(QStringLiteral("chain")));
    settle();
    // Still 2 after the second text, because the week is hidden by then.
    EXPECT_EQ(weekReads(), 2);
}

// A mouse click can move the focus to the switch. The test sets no focus itself, so the shortcuts
// must work from wherever the click left it.
TEST_F(ServiceOrdersOpenRequestsTest, AfterAClickOnTheViewSwitchThePagesKeysStillWork)
{
    int intakes = 0;
    // Stands in for the intake's start: it counts the calls and gives no environment back. The
    // count is then enough to tell that Ctrl+N reached the page.
    ServiceOrderIntakeOpeners::instance().environment = [&](QWidget*) -> std::optional<ServiceOrderIntakeEnvironment> {
        ++intakes;
        return std::nullopt;
    };
    scriptOptions();
    showPage(nullptr);
    auto* toolbar = page->findChild<ServiceOrdersToolbarWidget*>();
    ASSERT_NE(toolbar, nullptr);
    QTest::mouseClick(toolbar->viewSwitch()->segments().at(1), Qt::LeftButton);
    settle();
    ASSERT_EQ(page->shownView(), ServiceOrdersPage::ShownView::week);
    // Read from the state, so the check is about a step of seven days and not about a certain
    // date.
    const QDate start = page->weekCubit()->state().weekStart;
    test::tap(Qt::Key_Right, Qt::ControlModifier);
    settle();
    EXPECT_EQ(page->weekCubit()->state().weekStart, start.addDays(7)) << "Ctrl+Right after a click on Week";
    test::tap(Qt::Key_N, Qt::ControlModifier);
    settle();
    EXPECT_EQ(intakes, 1) << "Ctrl+N in the week";

    QTest::mouseClick(toolbar->viewSwitch()->segments().at(0), Qt::LeftButton);
    settle();
    ASSERT_EQ(page->shownView(), ServiceOrdersPage::ShownView::list);
    test::tap(Qt::Key_N, Qt::ControlModifier);
    settle();
    // The counter runs through the whole test, so the second press makes it 2.
    EXPECT_EQ(intakes, 2) << "Ctrl+N after a click on List";
    // The hook refers to the local counter, so it is taken away before that counter goes out of
    // scope.
    ServiceOrderIntakeOpeners::instance().environment = nullptr;
}

// One request and what the page should make of it. The name becomes part of the test's name, so it
// must be unique and hold letters, digits or underscores. ownStoreOnly chooses the scripted
// options, and notOffered chooses which half of the test applies.
struct ListRequestCase {
    const char* name;
    ServiceOrdersOpenRequest request;
    bool ownStoreOnly;
    bool notOffered;
};

// Joins the page fixture with a parameter, so each case gets a fresh page, client and clock.
class ServiceOrdersListRequestTest : public ServiceOrdersOpenRequestsTest,
                                     public ::testing::WithParamInterface<ListRequestCase> {};

// An offered request changes the list's filter. One that makes no sense for this user gives a
// notice in place of the table. Both count as in force, and both stay in the list view.
TEST_P(ServiceOrdersListRequestTest, ShowsTheListOrTheNotOfferedNotice)
{
    const ListRequestCase& c = GetParam();
    scriptOptions(c.ownStoreOnly);
    showPage(requestFor(c.request));
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::list);
    ASSERT_TRUE(page->requestInForce());
    const ServiceOrdersFilter& f = page->listCubit()->filter();
    // Returns early, since the checks further down expect a changed filter and this branch expects
    // an untouched one.
    if (c.notOffered) {
        EXPECT_EQ(page->notOfferedList(), c.request.builtInList);
        ASSERT_NE(page->view()->notOfferedView(), nullptr);
        EXPECT_TRUE(page->view()->notOfferedView()->isVisible());
        EXPECT_FALSE(page->view()->table()->isVisible());
        // The list's filter is left as it was.
        EXPECT_EQ(f, ServiceOrdersFilter::initial("store-1"));
        test::screenshot(page, "service_orders_request_not_offered");
        return;
    }
    EXPECT_FALSE(page->notOfferedList());
    EXPECT_EQ(page->view()->notOfferedView(), nullptr);
    if (c.request.builtInList) {
        // Wraps the filter's list in an optional of its own, so a missing link shows up as a
        // failed comparison and is not dereferenced.
        EXPECT_EQ(f.builtInList ? std::optional(f.builtInList->list) : std::nullopt, c.request.builtInList);
    }
    // Each case fills one kind of request, so the checks for the other kinds are skipped.
    if (c.request.openState) {
        EXPECT_EQ(f.serviceStates, QList<ServiceStateENUM>{*c.request.openState});
    }
    if (c.request.savedList) {
        // Compares the whole list and not just its uid, so its stored filters must arrive
        // unchanged too.
        EXPECT_EQ(f.savedList, c.request.savedList);
    }
}

// Builds a request for a built-in list. The other stores are optional: the overview may name them,
// and then the page need not find them in its options.
ServiceOrdersOpenRequest builtIn(ServiceBuiltInListENUM list, QList<QString> others = {})
{
    ServiceOrdersOpenRequest r;
    r.builtInList = list;
    r.otherStoreUids = std::move(others);
    return r;
}

ServiceOrdersOpenRequest openState(ServiceStateENUM state)
{
    ServiceOrdersOpenRequest r;
    r.openState = state;
    return r;
}

// Reads the fixture anew on each call, so two calls give equal lists in separate objects.
ServiceOrdersOpenRequest savedList()
{
    ServiceOrdersOpenRequest r;
    r.savedList = ServiceSavedList::fromTallyraCore(api::ServiceSavedListResponseSchema::fromJson(
        test::loadWireFixture("service_orders", "saved_list_title_asc.json")));
    return r;
}

// The fromOtherStores cases show the rule. With the full options other stores are known, and the
// list is offered. With the own store alone it is offered when the request names store-9, and not
// offered when it names none. receivedNotReady is likewise not offered when there are neither
// other stores nor external workshops. The lambda at the end turns the case's name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServiceOrdersListRequestTest,
    ::testing::Values(
        ListRequestCase{"pastReady", builtIn(ServiceBuiltInListENUM::pastReady), false, false},
        ListRequestCase{"fromOtherStoresKnown", builtIn(ServiceBuiltInListENUM::fromOtherStores), false, false},
        ListRequestCase{"fromOtherStoresGiven", builtIn(ServiceBuiltInListENUM::fromOtherStores, {"store-9"}), true,
                        false},
        ListRequestCase{"fromOtherStoresNone", builtIn(ServiceBuiltInListENUM::fromOtherStores), true, true},
        ListRequestCase{"receivedNotReadyNone", builtIn(ServiceBuiltInListENUM::receivedNotReady), true, true},
        ListRequestCase{"openState", openState(ServiceStateENUM::inProgress), false, false},
        ListRequestCase{"savedList", savedList(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether a list can be offered depends on the options, so a request waits until they are loaded.
// After that it is carried out once and forgotten as a task.
TEST_F(ServiceOrdersOpenRequestsTest, ARequestObjectIsActedOnOnceAndWaitsForTheOptions)
{
    // Set before the page exists, so that its first stores read is the one held back.
    client->holdNext("GET", kBase + "stores");
    scriptOptions();
    ServiceOrdersOpenRequest r;
    r.openState = ServiceStateENUM::inProgress;
    // This request asks for both a list and a case, and both must happen once the options are
    // there.
    r.serviceOrderUid = QStringLiteral("so-5");
    const ServiceOrdersOpenRequestPtr request = requestFor(r);
    auto api = test::coreApiOver(client);
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-1");
    // Built by hand and not with showPage, which settles and would wait for the very read that is
    // held back.
    page = new ServiceOrdersPage(
        {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)}, user, request);
    test::showActive(page);
    test::pumpEvents(20);
    // Still loading: nothing chosen, nothing opened.
    EXPECT_FALSE(page->requestInForce());
    EXPECT_TRUE(opened.isEmpty());
    // Lets the stores answer through; the waiting request is acted on from here.
    client->releaseOldest("GET", kBase + "stores");
    settle();
    // Compares the pointers, so the page must hold the same object that was handed in.
    EXPECT_EQ(page->requestInForce(), request);
    EXPECT_EQ(opened, QList<QString>{QStringLiteral("so-5")});
    caseClosed.complete(ServiceOrderCaseClosed{false, false});
    settle();

    // The user leaves the list; the same request given again changes nothing.
    page->listCubit()->onInitialListSelected();
    // Giving the same object again must not undo the user's own choice. A new object with equal
    // content does act again, as the overview test further down relies on.
    page->setOpenRequest(request);
    settle();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(page->listCubit()->filter().serviceStates.isEmpty());
}

// A null request stands for the menu's own entry. It drops the request in force and puts the view,
// the week and the filter back to their start.
TEST_F(ServiceOrdersOpenRequestsTest, ChoosingThePageInTheMenuReturnsToTheInitialListAndThisWeek)
{
    scriptOptions();
    ServiceOrdersOpenRequest r;
    r.builtInList = ServiceBuiltInListENUM::readyThisWeek;
    showPage(requestFor(r));
    // Moves the week to 12 January first, as otherwise the return to 5 January could not be seen.
    spawn(page->weekCubit()->onNextWeekPressed());
    settle();
    EXPECT_EQ(page->weekCubit()->state().weekStart, QDate(2026, 1, 12));

    page->setOpenRequest(nullptr);
    settle();
    EXPECT_FALSE(page->requestInForce());
    EXPECT_EQ(page->shownView(), ServiceOrdersPage::ShownView::list);
    EXPECT_EQ(page->weekCubit()->state().weekStart, QDate(2026, 1, 5));
    EXPECT_EQ(page->listCubit()->filter(), ServiceOrdersFilter::initial("store-1"));
    // Then a not-offered list request, and the menu again clears its notice.
    page->setOpenRequest(requestFor(builtIn(ServiceBuiltInListENUM::pastReady)));
    settle();
    // With the full options pastReady is offered and links its list in the filter, so the null
    // request below has something to clear.
    EXPECT_TRUE(page->listCubit()->filter().builtInList);
    page->setOpenRequest(nullptr);
    settle();
    EXPECT_FALSE(page->listCubit()->filter().builtInList);
}

// The search field and the filter button, as far as shown; the line of active criteria never
// shows without them.
bool showsOrdinaryListControls(ServiceOrdersPage* page)
{
    // Parts of the view may be absent as well as hidden, so each is tested for null before it is
    // asked whether it is visible.
    ServiceOrdersView* view = page->view();
    const bool search = view->searchField() && view->searchField()->isVisible();
    const bool filter = view->table() && view->table()->findChild<ServiceOrdersFilterButtonWidget*>()
        && view->table()->findChild<ServiceOrdersFilterButtonWidget*>()->isVisible();
    const bool criteria = view->activeFilters() && view->activeFilters()->isVisible();
    // The search field and the filter button must come and go together. A mismatch fails the
    // calling test, and the function still returns an answer.
    EXPECT_EQ(search, filter);
    if (!search) {
        EXPECT_FALSE(criteria);
    }
    return search && filter;
}

// A list opened from the overview is shown as it is, without controls to change it. The test goes
// through three ways back to the ordinary list: changing the filters, losing the saved list, and
// the menu.
TEST_F(ServiceOrdersOpenRequestsTest, AnOverviewListHidesTheSearchAndFiltersUntilItsSavedListIsLeftOrDropped)
{
    scriptOptions();
    // An empty page, set before the page is shown, because the text of the empty list is checked
    // below.
    client->answer = RecordingClient::respond(200, casesPage(0));
    showPage(requestFor(savedList()));
    ASSERT_TRUE(page->requestInForce());
    EXPECT_FALSE(showsOrdinaryListControls(page));
    // Its own empty line; Ctrl+F opens no filter panel.
    ASSERT_NE(page->view()->table()->emptyView(), nullptr);
    // All label texts are gathered first, so a failure can print what the empty view did say.
    QStringList texts;
    for (const QLabel* label : page->view()->table()->emptyView()->findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("No service orders in this list right now")))
        << texts.join('|').toStdString();
    // Focus is put on the table by hand, so Ctrl+F is tried from a place where it would normally
    // open the panel.
    page->view()->table()->setFocus();
    test::tap(Qt::Key_F, Qt::ControlModifier);
    settle();
    EXPECT_EQ(page->findChild<ServiceOrdersFilterDialog*>(), nullptr);
    test::screenshot(page, "service_orders_overview_saved_list");

    // "Change filters": the ordinary list with the saved list kept and the search field focused.
    page->onOverviewListLeft();
    settle();
    EXPECT_FALSE(page->requestInForce());
    EXPECT_TRUE(showsOrdinaryListControls(page));
    // Leaving the overview list ends the request but keeps the link, so the user goes on from the
    // same list with the controls back.
    EXPECT_EQ(page->listCubit()->filter().savedList, savedList().savedList);
    // The focus may arrive after the page has settled, so it is waited for. It lands on a widget
    // inside the field, hence the test for an ancestor.
    EXPECT_TRUE(test::pumpUntil([&] {
        return QApplication::focusWidget() && page->view()->searchField()->isAncestorOf(QApplication::focusWidget());
    }));

    // Shown again from the overview, the saved list goes from the saved lists: the overview list is left.
    page->setOpenRequest(requestFor(savedList()));
    settle();
    ASSERT_TRUE(page->requestInForce());
    EXPECT_FALSE(showsOrdinaryListControls(page));
    // An empty set of saved lists means the shown one is gone. The page then drops both the
    // request and the link, since it could no longer be chosen or edited.
    page->onSavedListsChanged({});
    settle();
    EXPECT_FALSE(page->requestInForce());
    EXPECT_FALSE(page->listCubit()->filter().savedList);
    EXPECT_TRUE(showsOrdinaryListControls(page));

    // A built-in list from the overview hides them too, and the menu's own entry brings them back.
    page->setOpenRequest(requestFor(builtIn(ServiceBuiltInListENUM::pastReady)));
    settle();
    EXPECT_FALSE(showsOrdinaryListControls(page));
    page->setOpenRequest(nullptr);
    settle();
    EXPECT_TRUE(showsOrdinaryListControls(page));
}

// A saved list the backend refuses, opened from the overview before the workspace counted it: the
// broken list's notice stands in place of the table, not a failure with a retry that can only fail.
TEST_F(ServiceOrdersOpenRequestsTest, ASavedListTheBackendRefusesShowsAsBrokenNotAsAFailure)
{
    scriptOptions();
    const api::Json list = test::loadWireFixture("service_orders", "saved_list_title_asc.json");
    // The list is still among the saved lists. What fails is the search with its filters, so the
    // page must tell a broken list from a missing one.
    api::Json lists = {{"items", api::Json::array({list})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 1}}}};
    client->answer = RecordingClient::respond(200, casesPage(0));
    const QByteArray refused = R"({"code":"ErrBadRequest","message":"serviceStatusUids: no service status st-gone"})";
    // Three rounds of each answer are scripted, so a repeated read meets the same refusal and not
    // the empty page given as the general answer.
    for (int i = 0; i < 3; ++i) {
        client->script("GET", kBase + "savedlists", 200, QByteArray::fromStdString(lists.dump()));
        client->script("POST", kSearch, 400, refused);
        client->script("POST", kSearch + "/counts", 400, refused);
    }
    showPage(requestFor(savedList()));
    // The notice is found by its object name. It must be visible, as it could exist and be hidden.
    ASSERT_TRUE(test::pumpUntil([&] {
        const auto* notice = page->findChild<QWidget*>(QStringLiteral("serviceOrdersSavedListBroken"));
        return notice && notice->isVisible();
    }));
    test::pumpEvents(50);
    QStringList texts;
    // Hidden labels are left out, because a hidden view may still carry the text of an error that
    // is not shown.
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisible())
            texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("The list names something that no longer exists")))
        << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Something went wrong"))) << texts.join('|').toStdString();
    test::screenshot(page, "service_orders_overview_saved_list_broken");
}

// A saved list the backend refuses, chosen in the ordinary list: the broken list's notice stands in
// place of the table and offers to change its filters or delete it, not a failure with a retry.
TEST_F(ServiceOrdersOpenRequestsTest, ABrokenListChosenInTheListShowsItsNoticeWithChangeAndDelete)
{
    scriptOptions();
    api::Json good = test::loadWireFixture("service_orders", "saved_list_free_sort.json");
    api::Json gone = test::loadWireFixture("service_orders", "saved_list_title_asc.json");
    // New uids and names keep the two fixtures apart. The uid list-gone is what the answers below
    // look for.
    good["savedListUid"] = "list-good";
    good["name"] = "Good list";
    gone["savedListUid"] = "list-gone";
    gone["name"] = "Old parts status";
    const api::Json lists = {{"items", api::Json::array({good, gone})},
                             {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 2}}}};
    const api::Json onlyGood = {{"items", api::Json::array({good})},
                                {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 1}}}};
    const QByteArray refused = R"({"code":"ErrBadRequest","message":"serviceStatusUids: no service status st-gone"})";
    bool deleted = false;
    // The lists, then the counts: the gone list is refused in any batch that holds it.
    client->responder = [&](const RecordingClient::Sent& sent) -> std::optional<api::HttpResponse> {
        const QString path = sent.url.path();
        // The answer follows the flag, so the list is missing from each read after the delete.
        if (path == kBase + "savedlists")
            return RecordingClient::respond(200, QByteArray::fromStdString((deleted ? onlyGood : lists).dump()));
        if (path == kBase + "savedlists/list-gone" && sent.method == "DELETE") {
            deleted = true;
            return RecordingClient::respond(200, "{}");
        }
        const QString body = sent.bodyText().value_or(QString());
        // One counts request can hold several lists, and a single broken one refuses the whole
        // batch. A request without it gets an empty result.
        if (path == kSearch + "/counts")
            return body.contains("list-gone") ? RecordingClient::respond(400, refused)
                                              : RecordingClient::respond(200, R"({"results":[]})");
        // A search carries the list's filters and not its uid, so it is known by the status that
        // no longer exists.
        if (path == kSearch && body.contains("st-gone"))
            return RecordingClient::respond(400, refused);
        return std::nullopt;
    };
    showPage(nullptr);
    // The switch appears after the saved lists have been read, so it is waited for before it is
    // used.
    ASSERT_TRUE(test::pumpUntil([&] { return page->findChild<ServiceOrdersSavedListsSwitch*>() != nullptr; }));
    settle();
    auto* listsSwitch = page->findChild<ServiceOrdersSavedListsSwitch*>();
    // "All", then the lists by their position: the gone list is the third.
    const auto segments = listsSwitch->segments()->segments();
    ASSERT_EQ(segments.size(), 3);
    QTest::mouseClick(segments.at(2), Qt::LeftButton);
    settle();
    // Looks the notice up anew on each call and gives null when it is missing or hidden. The page
    // may rebuild it, so a pointer kept from before could be stale.
    const auto notice = [&] {
        auto* shown = page->findChild<QWidget*>(QStringLiteral("serviceOrdersSavedListBroken"));
        return shown && shown->isVisible() ? shown : nullptr;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return notice() != nullptr; }));
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisible())
            texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("The list names something that no longer exists")))
        << texts.join('|').toStdString();
    // The backend's own message is shown as well, which tells the user which filter is at fault.
    EXPECT_TRUE(texts.contains(QStringLiteral("serviceStatusUids: no service status st-gone")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Something went wrong"))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Try again"))) << texts.join('|').toStdString();
    auto* empty = notice()->findChild<GlobalDataEmptyWidget*>();
    ASSERT_NE(empty, nullptr);
    // The order is fixed: change filters first, delete second. The indexes used below depend on
    // it.
    ASSERT_EQ(empty->actionButtons().size(), 2);
    test::screenshot(page, "service_orders_saved_list_broken_in_the_list");

    // "Change filters" opens the filter panel over the list's filters.
    auto* change = qobject_cast<QAbstractButton*>(empty->actionButtons().at(0));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->text(), QStringLiteral("Change filters"));
    QTest::mouseClick(change, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return page->findChild<ServiceOrdersFilterDialog*>() != nullptr; }));
    test::pumpEvents(40);
    // Escape closes the panel without applying anything, so the list stays broken and its notice
    // must still be there for the delete.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return page->findChild<ServiceOrdersFilterDialog*>() == nullptr; }));
    settle();

    // "Delete" asks, and the list goes; the table of all cases comes back.
    ASSERT_NE(notice(), nullptr);
    // The buttons are fetched again through the notice, since the ones from before the filter
    // panel may have been replaced.
    auto* remove = qobject_cast<QAbstractButton*>(notice()->findChild<GlobalDataEmptyWidget*>()->actionButtons().at(1));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("Delete"));
    QTest::mouseClick(remove, Qt::LeftButton);
    test::pumpEvents(60);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Deleting asks first. Ctrl+Return goes to the widget with focus in that question and confirms
    // it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    // The flag turns true when the DELETE request reaches the responder, so this waits for the
    // request itself and not just for the question to close.
    ASSERT_TRUE(test::pumpUntil([&] { return deleted; }));
    settle();
    EXPECT_TRUE(test::pumpUntil([&] { return notice() == nullptr; }));
    // The deleted list must be unlinked from the filter too, or the next search would send the
    // refused status again.
    EXPECT_FALSE(page->listCubit()->filter().savedList.has_value());
    ASSERT_NE(page->view()->table(), nullptr);
    EXPECT_TRUE(page->view()->table()->isVisible());
}

} // namespace service_orders_open_requests_tests
