/*
 * Checks the service overview as shown in a real window: its rows and figures, layout, focus,
 * scrolling, failure lines and rereading. show() builds a backend from lambdas, creates the cubit
 * and the view on top of it and puts the view in the window, so flags for the first read are set
 * before it. waitForCounts() and settle() then let the coroutines, the layouts and the virtual
 * clock catch up before anything is checked. Tests look rows up by the key of their count, the
 * same key the fake backend answers with, and the last test needs no window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/state/completer.h"
#include "core/time/clock.h"
#include "data/models/service/service_settings.h"
#include "data/repository/exceptions.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "service/service_overview/service_overview_counts.h"
#include "service/service_overview/service_overview_page.h"
#include "service/service_overview/service_overview_rows.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_exception.h"
#include "widgets/buttons.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_overview_view_tests {

// The message is the text the failure lines are expected to show word for word, except for a
// broken card, where the view has a wording of its own.
std::exception_ptr viewRefusal(int status, const char* message)
{
    const QByteArray body = QByteArray::fromStdString(api::Json{{"code", "ErrInternal"}, {"message", message}}.dump());
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(RecordingClient::respond(status, body))));
}

// With cards false the lists are still returned, but none is marked as a card. This separates
// having no cards from a failed read of the lists.
QList<ServiceSavedList> viewSavedLists(bool cards)
{
    QList<ServiceSavedList> lists;
    const api::Json fixture = test::loadWireFixture("service_overview", "saved_lists.json");
    for (const api::Json& j : fixture.at("lists")) {
        ServiceSavedList list;
        list.savedListUid = QString::fromStdString(j.at("savedListUid").get<std::string>());
        list.name = QString::fromStdString(j.at("name").get<std::string>());
        list.showAsCard = cards && j.at("showAsCard").get<bool>();
        list.filters = api::ServiceOrderSearchRequestSchema::fromJson(j.at("filters"));
        lists.append(list);
    }
    return lists;
}

// Figures by key, as the workshop of the fixture holds them.
QMap<QString, qint64> viewFigures()
{
    // There is no figure for list-gone, because a request that holds it is refused instead of
    // answered.
    return {{"workspace.open.mine", 4},
            {"workspace.open.ready-today", 3},
            {"workspace.open.past-ready", 1},
            {"workspace.open.up-for-grabs", 6},
            {"workspace.open.sent-on", 2},
            {"workspace.open.from-other-stores", 5},
            {"workspace.open.in-transit", 1},
            {"workspace.open.received-not-ready", 3},
            {"workspace.calendar.this-week", 12},
            {"workspace.completed.today", 2},
            {"workspace.completed.7-days", 14},
            {"workspace.completed.30-days", 1234567},
            {"now.state.AWAITING_PRODUCT", 2},
            {"now.state.NOT_STARTED", 5},
            {"now.state.IN_TRANSIT", 1},
            {"now.state.IN_PROGRESS", 10},
            {"now.state.WAITING_CUSTOMER", 3},
            {"now.state.WAITING_SUPPLIER", 0},
            {"now.state.AT_EXTERNAL_WORKSHOP", 0},
            {"now.state.READY_FOR_PICKUP", 4},
            {"list-bench", 7},
            {"list-bikes", 9}};
}

// Keeps the window, the navigation and the cubit together for one test. The lambdas made in show()
// point back to this object and read its flags on each call, so a test can change them between two
// reads.
class ServiceOverviewViewTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        pages = AppPageCubit::create(AppPageBackend{}, std::make_shared<AppMenuItems>());
        navigation = std::make_unique<AppNavigation>(pages);
        navigation->attachTo(&window);
    }
    // The view goes first, while the cubit and the page cubit it works with are still open. If
    // show() was never called there is no central widget, and deleting a null pointer does
    // nothing.
    void TearDown() override
    {
        delete window.centralWidget();
        if (cubit)
            cubit->close();
        pages->close();
        KeyRouterTest::TearDown();
    }

    // Ends with settle() but does not wait for the counts, so that a test can look at the waiting
    // rows. The rest call waitForCounts() next.
    void show(int width, int height = 1100)
    {
        ServiceOverviewCountsBackend b;
        b.listServiceOrderStores = [this](QString) -> QCoro::Task<QList<ServiceStore>> {
            if (storesFail)
                std::rethrow_exception(viewRefusal(500, "The stores could not be read"));
            QList<ServiceStore> stores;
            for (const char* uid : {"store-1", "store-2"}) {
                ServiceStore s;
                s.storeUid = QString::fromLatin1(uid);
                stores.append(s);
            }
            co_return ownStoreOnly ? stores.mid(0, 1) : stores;
        };
        b.hasExternalWorkshops = [](QString) -> QCoro::Task<bool> { co_return false; };
        b.listAllServiceSavedLists = [this](QString) -> QCoro::Task<QList<ServiceSavedList>> {
            if (savedListsFail)
                std::rethrow_exception(viewRefusal(500, "The lists could not be read"));
            co_return viewSavedLists(cards);
        };
        b.getCountOfServiceOrders = [this](ServiceOrderCountsRequest request,
                                           QString) -> QCoro::Task<ServiceOrderCounts> {
            ++countRequests;
            // Held requests all wait for the same completer, so a single complete() on countsGate
            // lets them all through.
            const Completer<bool> gate = countsGate;
            if (holdCounts)
                co_await gate;
            ServiceOrderCounts counts;
            for (const auto& q : request.queries) {
                // One broken key refuses the whole request, and the results gathered so far are
                // lost with it. The other cards get their figures from the requests the cubit
                // sends after splitting.
                if (q.queryKey == "list-gone")
                    std::rethrow_exception(viewRefusal(400, "queries[0].query.serviceStatusUids: st-deleted"));
                // Only keys outside the saved lists fail here, so a request with cards alone would
                // still be answered, while one that mixes both kinds fails as a whole.
                if (countsFail && !q.queryKey.startsWith("list-"))
                    std::rethrow_exception(viewRefusal(500, "The counts could not be read"));
                // A key without a figure is left out of the answer rather than sent as zero, as
                // the two look different in a row.
                if (figures.contains(q.queryKey))
                    counts.results.append({q.queryKey, figures.value(q.queryKey)});
            }
            co_return counts;
        };
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        TenantUser tenantUser;
        tenantUser.tenantUserUid = QStringLiteral("user-1");
        user.tenantUser = tenantUser;
        cubit = ServiceOverviewCountsCubit::create(b, "store-1", QTimeZone("Europe/Oslo"), user);
        view = new ServiceOverviewView(cubit);
        window.setCentralWidget(view);
        window.resize(width, height);
        test::showActive(&window);
        settle();
    }
    // Events are pumped before and after the clock moves: first so that pending work can start its
    // animations, then so that their last step is drawn. 400 ms is more than the 300 ms the bars
    // take.
    void settle()
    {
        test::pumpEvents(20);
        test::settleLayouts();
        clock->advance(400);
        test::pumpEvents(20);
    }
    // The assertion returns only from this helper, not from the test that called it, so after a
    // timeout the checks of the test still run and fail as well.
    void waitForCounts()
    {
        ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().isReading && cubit->state().counts.isComplete(); }));
        settle();
    }
    // Gives null when no such row exists, which the tests use to check that a row is left out.
    ServiceOverviewRowWidget* row(const QString& key) const
    {
        return view->findChild<ServiceOverviewRowWidget*>(QStringLiteral("ServiceOverviewRow-") + key);
    }
    QString focusedRow() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QStringLiteral("<none>");
    }

    // First of the members, so the clock is in place before the window is made and is still there
    // when the window is destroyed.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC)};
    QMainWindow window;
    std::shared_ptr<AppPageCubit> pages;
    std::unique_ptr<AppNavigation> navigation;
    std::shared_ptr<ServiceOverviewCountsCubit> cubit;
    // Owned by the window once it is the central widget; TearDown deletes it through the window,
    // not through this pointer.
    ServiceOverviewView* view = nullptr;
    QMap<QString, qint64> figures = viewFigures();
    Completer<bool> countsGate;
    bool holdCounts = false;
    bool storesFail = false;
    bool savedListsFail = false;
    bool countsFail = false;
    bool ownStoreOnly = false;
    bool cards = true;
    int countRequests = 0;
};

// Goes through both phases in one run. The gate keeps the counts back so that the waiting rows can
// be checked, and the focus must be on the first to-do row already then, before there are figures.
TEST_F(ServiceOverviewViewTest, PlaceholdersWhileReadingThenFiguresTonesBarsAndTheFirstToDoRowFocused)
{
    holdCounts = true;
    show(1280);
    ASSERT_NE(row("workspace.open.mine"), nullptr);
    for (auto* r : view->findChildren<ServiceOverviewRowWidget*>())
        EXPECT_TRUE(r->options().waiting) << r->objectName().toStdString();
    EXPECT_FALSE(view->openNowGroup()->caption());
    EXPECT_DOUBLE_EQ(row("now.state.IN_PROGRESS")->shownFraction(), 0.0);
    EXPECT_EQ(focusedRow(), "ServiceOverviewRow-workspace.open.mine");
    test::screenshot(&window, "service_overview_waiting");

    countsGate.complete(true);
    waitForCounts();
    // The bars fill over 300 ms.
    clock->advance(400);
    test::pumpEvents(20);
    ServiceOverviewRowWidget* past = row("workspace.open.past-ready");
    EXPECT_FALSE(past->options().waiting);
    // Past-ready holds 1 and received-not-ready holds 3 in the figures, and those rows take the
    // danger and warning tones, while mine with 4 stays neutral. The tone thus depends on the list
    // and not on the size of its figure.
    EXPECT_EQ(past->options().tone, ServiceOverviewToneENUM::danger);
    EXPECT_EQ(past->figureColor(), noticeErrorText());
    EXPECT_EQ(row("workspace.open.received-not-ready")->options().tone, ServiceOverviewToneENUM::warning);
    EXPECT_EQ(row("workspace.open.mine")->options().tone, ServiceOverviewToneENUM::neutral);
    EXPECT_EQ(view->openNowGroup()->caption(), "25");
    // IN_PROGRESS has the largest figure, 10, and fills its bar; NOT_STARTED with 5 fills half.
    // The external workshop has 0 and so gets no row.
    EXPECT_DOUBLE_EQ(row("now.state.IN_PROGRESS")->shownFraction(), 1.0);
    EXPECT_DOUBLE_EQ(row("now.state.NOT_STARTED")->shownFraction(), 0.5);
    EXPECT_EQ(row("now.state.AT_EXTERNAL_WORKSHOP"), nullptr);
    EXPECT_EQ(view->toDoGroup()->rows().size(), 9);
    // The broken card shows its warning and no figure; the two others their figures.
    ASSERT_NE(view->savedListsGroup(), nullptr);
    // The view's own sentence is shown here, not the backend's message, which names a field of the
    // query.
    EXPECT_EQ(row("list-gone")->options().warningLine, "The list names something that no longer exists");
    EXPECT_EQ(row("list-bench")->options().count, 7);
    EXPECT_EQ(row("list-hidden"), nullptr);
    EXPECT_TRUE(view->isTwoColumns());
    EXPECT_TRUE(view->completedGroup()->rowsSideBySide());
    test::screenshot(&window, "service_overview_wide");

    // Direction mode: down to the next to-do row.
    test::tap(Qt::Key_Down);
    settle();
    EXPECT_EQ(focusedRow(), "ServiceOverviewRow-workspace.open.ready-today");
}

TEST_F(ServiceOverviewViewTest, OneColumnBelow880AndTwoFrom880)
{
    // 20 px of padding each side around the content.
    show(919);
    waitForCounts();
    EXPECT_FALSE(view->isTwoColumns());
    window.resize(920, 1100);
    settle();
    EXPECT_TRUE(view->isTwoColumns());
    // At this width the completed rows go below one another as well, a second step after the
    // change to one column.
    window.resize(560, 1600);
    settle();
    EXPECT_FALSE(view->isTwoColumns());
    EXPECT_FALSE(view->completedGroup()->rowsSideBySide());
    test::screenshot(&window, "service_overview_narrow");
}

TEST_F(ServiceOverviewViewTest, ArrowKeysScrollTheRowThatTakesTheFocusIntoView)
{
    // One column in a low window: the last rows start below the view.
    show(700, 420);
    waitForCounts();
    ASSERT_FALSE(view->isTwoColumns());
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("serviceOverviewScroll"));
    ASSERT_NE(scroll, nullptr);
    // Maps the widget's corner to the viewport through global coordinates, as the two are in
    // different parts of the widget tree. The whole rectangle must fit, so a row cut off at the
    // edge does not count as shown.
    const auto shownInView = [&](QWidget* w) {
        const QRect inViewport(scroll->viewport()->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
        return scroll->viewport()->rect().contains(inViewport);
    };
    ASSERT_EQ(focusedRow(), "ServiceOverviewRow-workspace.open.mine");
    QWidget* last = nullptr;
    int lowest = 0;
    QWidget* lowestRow = nullptr;
    // Bounds the walk, since the focus goes round and would never run out of controls. Nine to-do
    // rows, seven open states, three completed rows and three cards make 22, so 30 steps reach the
    // end.
    for (int i = 0; i < 30; ++i) {
        test::tap(Qt::Key_Down);
        settle();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Every Down keeps the focus on a control of the view (never the scroll view itself),
        // scrolled into view; past the last row it goes round to the top.
        ASSERT_TRUE(scroll->widget()->isAncestorOf(focused)) << focusedRow().toStdString();
        EXPECT_TRUE(shownInView(focused)) << focusedRow().toStdString() << " after " << i + 1;
        // In the scrolled content's own coordinates.
        const int y = focused->mapTo(scroll->widget(), QPoint(0, 0)).y();
        // The walk ends when the focus stands still, jumps back up or lands on something other
        // than a row, such as a button. lowestRow then still holds the last row reached on the way
        // down.
        if (focused == last || y < lowest || !qobject_cast<ServiceOverviewRowWidget*>(focused))
            break;
        lowest = y;
        lowestRow = focused;
        last = focused;
    }
    // The way down reaches the last group.
    ASSERT_NE(lowestRow, nullptr);
    const bool inLastGroups = (view->completedGroup() && view->completedGroup()->isAncestorOf(lowestRow))
        || (view->savedListsGroup() && view->savedListsGroup()->isAncestorOf(lowestRow));
    EXPECT_TRUE(inLastGroups) << lowestRow->objectName().toStdString();
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
}

// Without cards the group is not there at all. When the read of the lists fails, the group comes
// back with no rows, since it is the place where the failure is told.
TEST_F(ServiceOverviewViewTest, MyListsOnlyWithCardsOrAFailedRead)
{
    cards = false;
    show(1280);
    waitForCounts();
    EXPECT_EQ(view->savedListsGroup(), nullptr);
    EXPECT_EQ(row("list-bench"), nullptr);

    savedListsFail = true;
    test::runTask(cubit->onRefreshed());
    settle();
    ASSERT_NE(view->savedListsGroup(), nullptr);
    EXPECT_TRUE(view->savedListsGroup()->rows().isEmpty());
    EXPECT_EQ(view->savedListsGroup()->failure(), "The lists could not be read");
}

// The stores and the counts fail together. The to-do group tells the failed stores read, so the
// counting error moves to the open-now group, and the completed group, hit by the same error,
// stays silent.
TEST_F(ServiceOverviewViewTest, FailureLinesWithTryAgainAndNoTextTwice)
{
    storesFail = true;
    countsFail = true;
    show(1280);
    waitForCounts();
    // Five to-do rows without the other stores; each missing figure is a dash.
    EXPECT_EQ(view->toDoGroup()->rows().size(), 5);
    EXPECT_EQ(view->toDoGroup()->failure(), "The stores could not be read");
    EXPECT_EQ(view->openNowGroup()->failure(), "The counts could not be read");
    EXPECT_FALSE(view->completedGroup()->failure());
    EXPECT_EQ(ServiceOverviewRowWidget::figureText(row("workspace.open.mine")->options().count), "\u2013");
    test::screenshot(&window, "service_overview_failures");

    storesFail = false;
    countsFail = false;
    ASSERT_NE(view->toDoGroup()->retryButton(), nullptr);
    // One click in the to-do group is enough for both failures: the retry reads the stores and the
    // counts again, so the open-now line goes away too and the rows grow from five to nine.
    QTest::mouseClick(view->toDoGroup()->retryButton(), Qt::LeftButton);
    waitForCounts();
    EXPECT_FALSE(view->toDoGroup()->failure());
    EXPECT_FALSE(view->openNowGroup()->failure());
    EXPECT_EQ(view->toDoGroup()->rows().size(), 9);
}

// Another page has to become active first, because the view reacts to the change to its own page.
// Leaving it reads nothing; coming back reads once.
TEST_F(ServiceOverviewViewTest, ReadsAgainOnlyWhenTheOverviewBecomesTheActivePage)
{
    show(1280);
    waitForCounts();
    const int before = countRequests;
    AppPage overview;
    overview.page = AppPageENUM::serviceOverview;
    AppPage workspace;
    workspace.page = AppPageENUM::service;
    pages->onActivePageChanged(workspace);
    waitForCounts();
    EXPECT_EQ(countRequests, before);
    pages->onActivePageChanged(overview);
    waitForCounts();
    EXPECT_EQ(view->rereadsOnShown(), 1);
    const int afterShown = countRequests;
    // Compared with greater-than because one reread may send several count requests;
    // rereadsOnShown() is what gives the exact number.
    EXPECT_GT(afterShown, before);
    // The same page published again (a touch mode change) reads nothing.
    pages->onActivePageChanged(std::nullopt);
    waitForCounts();
    EXPECT_EQ(countRequests, afterShown);
    EXPECT_EQ(view->rereadsOnShown(), 1);
}

TEST(ServiceOverviewRowRules, FiguresAndBarColumns)
{
    EXPECT_EQ(ServiceOverviewRowWidget::figureText(std::nullopt), "\u2013");
    const QString grouped = ServiceOverviewRowWidget::figureText(1234567);
    // The locale's grouping separates every three digits.
    EXPECT_EQ(grouped.size(), 9) << grouped.toStdString();
    EXPECT_TRUE(grouped.startsWith("1") && grouped.endsWith("567"));

    // Small figures still get 28 px; the label column is at most 0.45 of the room left.
    const ServiceOverviewBarColumns small = ServiceOverviewRowWidget::barColumns({1, 2}, {"A"}, 600);
    EXPECT_DOUBLE_EQ(small.figureColumnWidth, 28);
    EXPECT_LT(small.labelColumnWidth, 20);
    const ServiceOverviewBarColumns narrow =
        ServiceOverviewRowWidget::barColumns({1}, {"Waiting for the customer to answer"}, 200);
    // From a width of 200, 100 and the 28 of the figure column are taken off, which leaves 72, and
    // 0.45 of that is 32.4. The long label needs more, so the limit decides; the short label A
    // above stays far below its limit.
    EXPECT_DOUBLE_EQ(narrow.labelColumnWidth, 0.45 * (200 - 100 - 28));
    // With a width of 90 the room left is below zero, 90 - 100 - 28 = -38, and the label column
    // becomes 0 instead of negative.
    const ServiceOverviewBarColumns none = ServiceOverviewRowWidget::barColumns({1}, {"Long label"}, 90);
    EXPECT_DOUBLE_EQ(none.labelColumnWidth, 0);
}

} // namespace service_overview_view_tests
