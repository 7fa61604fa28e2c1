/*
 * Opens the whole service orders page over scripted HTTP answers and checks the bar that replaces
 * the saved lists when the page is opened with a request from the overview, along with the notices
 * shown when a read fails. A test scripts the options and any special answer first, then calls
 * showPage(), which builds the page and waits for it to come to rest. Widgets are looked up
 * through the page's toolbar and view, as the bar and the notices come and go with the state. The
 * title rule is also tested alone, without a page.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/widgets/service_orders_overview_list_bar.h"
#include "service/service_orders/widgets/service_orders_toolbar.h"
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
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/list_tiles.h"
#include "widgets/table/table.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_overview_list_bar_tests {

const QString kBarBase = QStringLiteral("/tenants/tenant-1/serviceorders/");

QByteArray barOptions(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "options.json").at(key).dump());
}

// Uids count from 1 and service numbers from 4100: barCases(2) gives so-1 with S-4100 and so-2
// with S-4101, on a page whose totalCount is 2.
QByteArray barCases(int count)
{
    api::Json page;
    page["items"] = api::Json::array();
    for (int i = 0; i < count; ++i) {
        api::Json c = test::loadWireFixture("service_models", "case.json");
        c["serviceOrderUid"] = "so-" + std::to_string(i + 1);
        c["serviceNumber"] = "S-" + std::to_string(4100 + i);
        page["items"].push_back(c);
    }
    page["paging"] = {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", count}};
    return QByteArray::fromStdString(page.dump());
}

// The parsed list and the served page both start from this JSON, so a list passed in a request has
// the same uid and name as the one the server returns.
api::Json barSavedListJson() { return test::loadWireFixture("service_orders", "saved_list_title_asc.json"); }

ServiceSavedList barSavedList()
{
    return ServiceSavedList::fromTallyraCore(api::ServiceSavedListResponseSchema::fromJson(barSavedListJson()));
}

QByteArray barSavedListsPage()
{
    api::Json page = {{"items", api::Json::array({barSavedListJson()})},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", 1}}}};
    return QByteArray::fromStdString(page.dump());
}

class ServiceOrdersOverviewListBarTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        // The fallback for requests that a test does not script: a page of two cases.
        client->answer = RecordingClient::respond(200, barCases(2));
    }
    void TearDown() override
    {
        // The page goes before the banner is reset and before the base class takes down its own
        // part. The pointer is null until showPage() has run, and deleting null does nothing.
        delete page;
        GlobalBanner::reset();
        KeyRouterTest::TearDown();
    }
    // Only the stores can be made to fail; the other four option reads succeed, so a failure shown
    // by the page can be traced to the stores.
    void scriptOptions(bool storesFail = false)
    {
        client->script("GET", kBarBase + "stores", storesFail ? 500 : 200,
                       storesFail ? QByteArray(R"({"code":"ErrInternal","message":"The stores could not be read"})")
                                  : barOptions("stores"));
        client->script("GET", kBarBase + "statuses", 200, barOptions("statuses"));
        client->script("GET", kBarBase + "types", 200, barOptions("types"));
        client->script("GET", kBarBase + "jobtypes", 200, barOptions("jobTypes"));
        client->script("GET", kBarBase + "externalworkshops", 200, barOptions("externalWorkshops"));
    }
    // Without a request the page gets a null pointer and opens as the ordinary list. The answers
    // have to be scripted before this call, because it returns only after the first reads have
    // settled.
    void showPage(std::optional<ServiceOrdersOpenRequest> request)
    {
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        page = new ServiceOrdersPage(
            {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)}, user,
            request ? std::make_shared<const ServiceOrdersOpenRequest>(*request) : nullptr);
        // The width decides how toolbar texts wrap, which the test of the long failure text
        // measures.
        page->resize(1280, 660);
        GlobalBanner::init(page);
        test::showActive(page);
        settle();
    }
    void settle()
    {
        // Six steps of 250 ms make 1.5 s of virtual time, with events pumped after each so that
        // delayed work can start and follow-up work can run.
        for (int i = 0; i < 6; ++i) {
            clock->advance(250);
            test::pumpEvents(20);
        }
        // Waits for the options, the list and the week. The saved lists are not among them, so
        // tests that depend on that read wait for its outcome with their own pumpUntil.
        test::pumpUntil([&] {
            return !page->optionsCubit()->state().isLoading() && !page->listCubit()->state().itemList.isInProgress()
                && !page->weekCubit()->state().serviceOrders.isInProgress();
        });
        test::pumpEvents(20);
        // Comes last, since the widgets that the finished reads bring in change the layout, and
        // tests measure positions and visibility.
        test::settleLayouts();
    }
    // Looked up afresh on each call; qobject_cast gives null when there is no toolbar or it is of
    // another type, and bar() relies on that.
    ServiceOrdersToolbarWidget* toolbar() const
    {
        return qobject_cast<ServiceOrdersToolbarWidget*>(page->view()->toolbarWidget());
    }
    ServiceOrdersOverviewListBarWidget* bar() const
    {
        return toolbar() ? qobject_cast<ServiceOrdersOverviewListBarWidget*>(toolbar()->overviewListBar()) : nullptr;
    }

    // Monday 5 January 2026, so "this week" begins on the day the page is opened.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ServiceOrdersPage* page = nullptr;
};

// The second argument is a current name that goes before the request's own; the third says whether
// the week on show is this week. Each request sets one of builtInList, savedList and openState, so
// each title can be traced to one rule.
TEST(ServiceOrdersOverviewListTitle, TheFirstRuleThatApplies)
{
    ServiceOrdersOpenRequest week;
    week.builtInList = ServiceBuiltInListENUM::readyThisWeek;
    EXPECT_EQ(serviceOrdersOverviewListTitle(week, std::nullopt, true), "Estimated ready this week");
    EXPECT_EQ(serviceOrdersOverviewListTitle(week, std::nullopt, false), "Estimated ready");
    ServiceOrdersOpenRequest past;
    past.builtInList = ServiceBuiltInListENUM::pastReady;
    // Passing false changes nothing here: of the built-in lists tried, only readyThisWeek gets
    // another title when the week moves.
    EXPECT_EQ(serviceOrdersOverviewListTitle(past, std::nullopt, false), label(ServiceBuiltInListENUM::pastReady));
    ServiceOrdersOpenRequest saved;
    saved.savedList = barSavedList();
    EXPECT_EQ(serviceOrdersOverviewListTitle(saved, QStringLiteral("Renamed"), true), "Renamed");
    EXPECT_EQ(serviceOrdersOverviewListTitle(saved, std::nullopt, true), saved.savedList->name);
    // An empty name is still the list's name: the title stays empty and does not fall through to
    // another text.
    saved.savedList->name.clear();
    EXPECT_EQ(serviceOrdersOverviewListTitle(saved, std::nullopt, true), "");
    ServiceOrdersOpenRequest state;
    state.openState = ServiceStateENUM::inProgress;
    EXPECT_EQ(serviceOrdersOverviewListTitle(state, std::nullopt, true),
              QStringLiteral("Open right now · ") + label(ServiceStateENUM::inProgress));
}

TEST_F(ServiceOrdersOverviewListBarTest, ThisWeeksTitleFollowsTheWeekShownAndAnOpenStateOffersNoChangeFilters)
{
    scriptOptions();
    ServiceOrdersOpenRequest r;
    r.builtInList = ServiceBuiltInListENUM::readyThisWeek;
    showPage(r);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->title(), "Estimated ready this week");
    EXPECT_EQ(bar()->changeFiltersButton(), nullptr);
    // The saved lists and "Manage lists" give way to the bar.
    EXPECT_FALSE(toolbar()->manageButton()->isVisible());
    test::screenshot(page, "service_orders_overview_bar_week");
    // The title has to follow the week cubit and not the request, which still says readyThisWeek
    // after the week has moved on. Going back brings the first title again.
    spawn(page->weekCubit()->onNextWeekPressed());
    settle();
    EXPECT_EQ(bar()->title(), "Estimated ready");
    spawn(page->weekCubit()->onPreviousWeekPressed());
    settle();
    EXPECT_EQ(bar()->title(), "Estimated ready this week");
}

// Here the title comes from the state alone, and as with a built-in list there is no saved filter
// to change, so the button is null.
TEST_F(ServiceOrdersOverviewListBarTest, AnOpenStateIsTitledOpenRightNow)
{
    scriptOptions();
    ServiceOrdersOpenRequest r;
    r.openState = ServiceStateENUM::inProgress;
    showPage(r);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->title(), QStringLiteral("Open right now · ") + label(ServiceStateENUM::inProgress));
    EXPECT_EQ(bar()->changeFiltersButton(), nullptr);
    test::screenshot(page, "service_orders_overview_bar_state");
}

TEST_F(ServiceOrdersOverviewListBarTest, ABrokenSavedListShowsItsNoticeInPlaceOfTheTableAndChangeFiltersLeaves)
{
    scriptOptions();
    // The saved list itself is read without trouble; what breaks it is the refused count below,
    // whose message names a status uid.
    client->script("GET", kBarBase + "savedlists", 200, barSavedListsPage());
    // Scripted four times so that repeated count reads meet the same refusal and the list does not
    // turn whole again halfway through the test.
    for (int i = 0; i < 4; ++i)
        client->script("POST", kBarBase + "search/counts", 400,
                       R"({"code":"ErrBadRequest","message":"queries[0].query.serviceStatusUids: st-gone"})");
    ServiceOrdersOpenRequest r;
    r.savedList = barSavedList();
    showPage(r);
    ASSERT_TRUE(test::pumpUntil([&] { return page->view()->brokenSavedListNotice() != nullptr; }));
    settle();
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->title(), barSavedList().name);
    ASSERT_NE(bar()->changeFiltersButton(), nullptr);
    EXPECT_TRUE(page->view()->brokenSavedListNotice()->isVisible());
    EXPECT_FALSE(page->view()->table()->isVisible());
    EXPECT_FALSE(toolbar()->downloadButton()->isVisible());
    // Searches all labels of the notice, as it matters that the server's detail is shown and not
    // which label shows it.
    bool detail = false;
    for (QLabel* l : page->view()->brokenSavedListNotice()->findChildren<QLabel*>())
        detail = detail || l->text().contains("st-gone");
    EXPECT_TRUE(detail);
    test::screenshot(page, "service_orders_overview_bar_broken");

    // "Change filters": the ordinary list view, the saved list still chosen; still broken, its
    // notice there offers to change its filters or delete it.
    QTest::mouseClick(bar()->changeFiltersButton(), Qt::LeftButton);
    // Changing filters ends the request, so the bar is gone after this and the notice has to be
    // fetched again.
    settle();
    EXPECT_FALSE(page->requestInForce());
    EXPECT_EQ(bar(), nullptr);
    ASSERT_NE(page->view()->brokenSavedListNotice(), nullptr);
    auto* offer = page->view()->brokenSavedListNotice()->findChild<GlobalDataEmptyWidget*>();
    ASSERT_NE(offer, nullptr);
    // The two ways out: change the filters or delete the list.
    EXPECT_EQ(offer->actionButtons().size(), 2);
    // Asserted before the uid is read, because the filter's saved list may be unset and is
    // dereferenced on the next line.
    ASSERT_TRUE(page->listCubit()->filter().savedList);
    EXPECT_EQ(page->listCubit()->filter().savedList->savedListUid, barSavedList().savedListUid);
}

TEST_F(ServiceOrdersOverviewListBarTest, AListOfOtherStoresWithoutKnownStoresShowsTheFailedReadWithTryAgain)
{
    // This list needs to know the other stores, so with the stores failing the page cannot offer
    // it and shows the read's error in its place, while the bar keeps the list's title.
    scriptOptions(true);
    ServiceOrdersOpenRequest r;
    r.builtInList = ServiceBuiltInListENUM::fromOtherStores;
    showPage(r);
    QWidget* notOffered = page->view()->notOfferedView();
    ASSERT_NE(notOffered, nullptr);
    auto* error = qobject_cast<GlobalErrorWidget*>(notOffered);
    ASSERT_NE(error, nullptr);
    ASSERT_EQ(error->buttons().size(), 1);
    EXPECT_EQ(error->buttons()[0]->text(), "Try again");
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->title(), label(ServiceBuiltInListENUM::fromOtherStores));
    EXPECT_FALSE(toolbar()->downloadButton()->isVisible());
    test::screenshot(page, "service_orders_overview_bar_waiting");

    // The stores read again: the list shows.
    client->script("GET", kBarBase + "stores", 200, barOptions("stores"));
    QTest::mouseClick(error->buttons()[0], Qt::LeftButton);
    settle();
    ASSERT_TRUE(test::pumpUntil([&] { return !page->optionsCubit()->state().stores.isError(); }));
}

TEST_F(ServiceOrdersOverviewListBarTest, SavedListsThatCouldNotBeReadShowTheirTextWithTryAgainInTheToolbar)
{
    scriptOptions();
    client->script("GET", kBarBase + "savedlists", 500, R"({"code":"ErrInternal","message":"Lists are resting"})");
    showPage(std::nullopt);
    // The toolbar is tested for null inside the condition, as this runs while the page is still
    // coming up.
    ASSERT_TRUE(test::pumpUntil([&] { return toolbar() && toolbar()->savedListsFailure(); }));
    settle();
    QWidget* failure = toolbar()->savedListsFailure();
    EXPECT_TRUE(failure->isVisible());
    EXPECT_FALSE(toolbar()->manageButton()->isVisible());
    auto* retry = failure->findChild<GlobalButton*>(QStringLiteral("serviceOrdersSavedListsRetry"));
    ASSERT_NE(retry, nullptr);
    test::screenshot(page, "service_orders_saved_lists_failure");
    // From here the failure is expected to go away, so the test asks the toolbar again and no
    // longer uses the failure pointer.
    client->script("GET", kBarBase + "savedlists", 200, barSavedListsPage());
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return toolbar()->savedListsFailure() == nullptr; }));
    EXPECT_TRUE(toolbar()->manageButton()->isVisible());
}

TEST_F(ServiceOrdersOverviewListBarTest, ALongSavedListsFailureTakesTwoLinesAndLeavesTheButtonItsRoom)
{
    scriptOptions();
    // The three literals join into one JSON string; the space at the end of the first two keeps
    // the words apart. The message is long enough to need more than one line at the page's width.
    client->script("GET", kBarBase + "savedlists", 500,
                   R"({"code":"ErrInternal","message":"The saved lists of this tenant could not be read because )"
                   R"(the service that keeps them is being moved to a new place; lists, counts and cards )"
                   R"(come back on their own once it is done, which may take a while longer than planned"})");
    showPage(std::nullopt);
    ASSERT_TRUE(test::pumpUntil([&] { return toolbar() && toolbar()->savedListsFailure(); }));
    settle();
    QWidget* failure = toolbar()->savedListsFailure();
    auto* text = failure->findChild<GlobalCellTextWidget*>(QStringLiteral("serviceOrdersSavedListsFailureText"));
    ASSERT_NE(text, nullptr);
    auto* retry = failure->findChild<GlobalButton*>(QStringLiteral("serviceOrdersSavedListsRetry"));
    ASSERT_NE(retry, nullptr);
    // Two lines exactly, and the second check makes sure the widget is tall enough for them, so no
    // line is cut.
    EXPECT_EQ(text->lineCountFor(text->width()), 2);
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    // The button follows the text 8 px on, wholly inside the toolbar.
    EXPECT_EQ(retry->mapTo(failure, QPoint(0, 0)).x(), text->geometry().right() + 1 + 8);
    // Both corners are mapped into the toolbar's coordinates, so a button pushed past any edge by
    // the long text would fail here.
    EXPECT_TRUE(toolbar()->rect().contains(QRect(retry->mapTo(toolbar(), QPoint(0, 0)), retry->size())));
    test::screenshot(page, "service_orders_saved_lists_failure_long");
}

} // namespace service_orders_overview_list_bar_tests
