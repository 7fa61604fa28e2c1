/*
 * Drives the week view of service orders from outside: a fixture scripts the HTTP answers, builds
 * the options, list and week cubits over one recording client, then reads focus, cards and labels
 * back from the shown widget. Time is virtual and starts at Tuesday 6 January 2026, 10:00 UTC, so
 * "today" and the scroll animation do not depend on the real clock. A test calls show(), then
 * usually read(), and scripts an answer before the key or click that sends a request. The card
 * tests at the end build single cards without the view, each under its own clock.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/ui/focus_node.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/service_orders_week_cubit.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/widgets/service_orders_week_view.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "widgets/buttons.h"
#include "widgets/elided_label.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_week_view_tests {

const QString kBase = QStringLiteral("/tenants/tenant-1/serviceorders/");
const QString kSearch = kBase + "search";

// The fields that decide a case's place and look in the week; the rest comes from the wire
// fixture. The estimate is an ISO time in UTC, so the day it falls on depends on the zone it is
// read in.
struct WeekCase {
    std::string number;
    std::string estimate;
    std::string state = "IN_PROGRESS";
};

// Starts from a complete wire case and overwrites what the tests tell apart. Number "2" becomes
// uid "so-2" and service number "S-2", which is why expected cards and opened uids carry different
// prefixes.
api::Json caseJson(const WeekCase& w)
{
    api::Json c = test::loadWireFixture("service_models", "case.json");
    c["serviceOrderUid"] = "so-" + w.number;
    c["serviceNumber"] = "S-" + w.number;
    c["readyAtEstimate"] = w.estimate;
    c["serviceState"] = w.state;
    c["serviceStatusUid"] = "st-bench";
    c["serviceStatusName"] = "On the bench";
    return c;
}

// A negative total means the page holds all there is: the seven cases of kWeek give totalCount 7.
// A larger total, such as 1200, says that more cases exist than this page carries.
QByteArray pageOf(const QList<WeekCase>& cases, qint64 total = -1)
{
    api::Json page;
    page["items"] = api::Json::array();
    for (const WeekCase& w : cases)
        page["items"].push_back(caseJson(w));
    page["paging"] = {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", total < 0 ? cases.size() : total}};
    return QByteArray::fromStdString(page.dump());
}

// One fixture holds the option lists and each endpoint gets its own slice. The key is the
// fixture's camel-case name while the path is lower case: "jobTypes" answers GET jobtypes.
QByteArray optionsPart(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "options.json").at(key).dump());
}

// The week of Monday 5 January 2026 in Oslo, read on Tuesday 6 January 10:00 UTC; the process
// runs on UTC, an hour behind the tenant.
const QList<WeekCase> kWeek = {
    {"2", "2026-01-04T23:30:00.000Z"},  // 00:30 Monday in Oslo, 23:30 Sunday in UTC
    {"30", "2026-01-05T22:59:59.000Z"}, // Monday's end of day, overdue
    {"3", "2026-01-06T14:00:00.000Z"},
    {"10", "2026-01-06T14:00:00.000Z"}, // the same estimate: by number, "S-10" first
    {"32", "2026-01-06T10:30:00.000Z"},
    {"31", "2026-01-08T22:59:59.000Z"}, // Thursday's end of day, not near
    {"20", "2026-01-11T10:00:00.000Z"}, // Sunday
};

// The view is a raw pointer that show() fills and TearDown() deletes, so a test calls show() once;
// a second call would lose the first widget without deleting it.
class ServiceOrdersWeekViewTest : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        // Scripted before the cubits exist, so the option reads find their answers whenever they
        // start.
        client->script("GET", kBase + "stores", 200, optionsPart("stores"));
        client->script("GET", kBase + "statuses", 200, optionsPart("statuses"));
        client->script("GET", kBase + "types", 200, optionsPart("types"));
        client->script("GET", kBase + "jobtypes", 200, optionsPart("jobTypes"));
        client->script("GET", kBase + "externalworkshops", 200, optionsPart("externalWorkshops"));
        // The fallback for requests without a script: an empty page with totalCount 0. A test that
        // leaves a week unscripted, as the one for Ctrl+Left does, gets a week with no cases.
        client->answer = RecordingClient::respond(200, pageOf({}));
        // Stands in for the case dialog: it notes the uid and hands back a task that stays pending
        // until a test completes caseClosed. The lambda holds this and sits in a shared instance,
        // so TearDown() has to clear it before the fixture goes.
        ServiceOrderCaseOpeners::instance().openCaseDialog = [this](QWidget*, bool, QString uid) {
            opened.append(uid);
            return closedWith(caseClosed);
        };
        auto api = test::coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        options = ServiceOrdersOptionsCubit::create(ProductRepository(api), ServiceRepository(api), user);
        list = ServiceOrdersCubit::create({}, ServiceRepository(api), user);
        // The zone given here is the tenant's, not the process's. Working in UTC instead would put
        // S-2 on Sunday 4 January, outside the week that starts on the 5th.
        week = ServiceOrdersWeekCubit::create({}, ServiceRepository(api), oslo, user);
    }
    void TearDown() override
    {
        // The view goes first, while the cubits it was built on are still open. Deleting a null
        // pointer does nothing, so a test that never reached show() can also end here.
        delete view;
        week->close();
        list->close();
        options->close();
        ServiceOrderCaseOpeners::instance().openCaseDialog = nullptr;
        KeyRouterTest::TearDown();
    }
    // Static, with the completer taken by value: the coroutine frame keeps its own copy while it
    // is suspended and needs neither this nor a caller's reference to stay alive.
    static QCoro::Task<std::optional<ServiceOrderCaseClosed>> closedWith(Completer<ServiceOrderCaseClosed> closed)
    {
        co_return co_await closed;
    }
    void show(ServiceOrdersWeekViewOptions o = {})
    {
        // The fixed size is part of the tests: the scrolling test needs 14 cards to be taller than
        // a column of a 640 px high view.
        view = new ServiceOrdersWeekView(week, list, options, std::move(o));
        view->resize(1280, 640);
        test::showActive(view);
        settle();
    }
    // The week read with this answer for its first page.
    void read(const QList<WeekCase>& cases, qint64 total = -1, QString query = {})
    {
        // The answer has to be in place before the request is spawned. The filter is the same
        // initial one for each read, so callers vary a reload only through its cases, total and
        // query text.
        client->script("POST", kSearch, 200, pageOf(cases, total));
        spawn(week->onSearchChanged(ServiceOrdersFilter::initial("store-1"), std::move(query)));
        settle();
    }
    void settle()
    {
        // Four steps of 50 ms move the virtual clock by 200 ms, with events pumped after each so
        // that work started by one step can go on in the next. This outlasts the 100 ms column
        // scroll, so a test that looks at a scroll halfway must not come through here.
        for (int i = 0; i < 4; ++i) {
            clock->advance(50);
            test::pumpEvents(10);
        }
        // Moving the virtual clock does not by itself finish a request, so wait until the week and
        // the options have left their loading states, then pump once more for the widgets to catch
        // up.
        test::pumpUntil([&] { return !week->state().serviceOrders.isInProgress() && !options->state().isLoading(); });
        test::pumpEvents(20);
    }
    // Keeps the order in which the view holds the cards, so one comparison checks both the day and
    // the sorting.
    QList<QString> numbersOf(int day) const
    {
        QList<QString> out;
        for (ServiceOrderWeekCardWidget* card : view->cardsOf(day))
            out.append(card->serviceOrder().serviceNumber);
        return out;
    }
    // The second number is the card's index within its day, and -1 stands for the day's header:
    // {1, -1} is Tuesday's header.
    std::optional<ServiceOrdersWeekView::Position> at() const { return view->focusedPosition(); }
    using Position = ServiceOrdersWeekView::Position;
    // Settles after the key, so the reads and scrolls it starts are over before the next
    // assertion. Tests that look at the moment right after a key use test::tap directly.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        test::tap(key, mods);
        settle();
    }

    // Members are built in this order and destroyed in reverse, so the process is on UTC for the
    // whole life of everything declared after this one.
    test::ScopedProcessTimeZone utcProcess{"UTC0"};
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 6), QTime(10, 0), Qt::UTC)};
    QTimeZone oslo{"Europe/Oslo"};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrdersOptionsCubit> options;
    std::shared_ptr<ServiceOrdersCubit> list;
    std::shared_ptr<ServiceOrdersWeekCubit> week;
    ServiceOrdersWeekView* view = nullptr;
    QList<QString> opened;
    Completer<ServiceOrderCaseClosed> caseClosed;
};

TEST_F(ServiceOrdersWeekViewTest, CasesStandInTheirTenantDayByEstimateThenNumber)
{
    show();
    read(kWeek);
    EXPECT_EQ(numbersOf(0), (QList<QString>{"S-2", "S-30"}));
    // S-32 leads by time, 10:30 against 14:00 UTC. The other two tie and are ordered as text, so
    // "S-10" comes before "S-3" although kWeek lists them the other way round.
    EXPECT_EQ(numbersOf(1), (QList<QString>{"S-32", "S-10", "S-3"}));
    EXPECT_TRUE(numbersOf(2).isEmpty());
    EXPECT_EQ(numbersOf(3), (QList<QString>{"S-31"}));
    EXPECT_EQ(numbersOf(6), (QList<QString>{"S-20"}));
    // By ISO rules week 1 holds the year's first Thursday, which is 1 January 2026, so the Monday
    // after it opens week 2.
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Week 2 · 05.01.2026 – 11.01.2026"));
    EXPECT_EQ(view->emptyLabel(), nullptr);
    EXPECT_EQ(view->truncationLabel(), nullptr);
    EXPECT_TRUE(view->noEstimateLabel()->isVisible());
    EXPECT_EQ(ServiceOrdersWeekView::weekdayText(QDate(2026, 1, 5), QStringLiteral("en")), QStringLiteral("Monday"));
    test::screenshot(view, "service_orders_week_full");
}

TEST_F(ServiceOrdersWeekViewTest, ArrowsMoveThroughTheGridAndUpOnAHeaderIsLeftAlone)
{
    show();
    read(kWeek);
    ASSERT_TRUE(view->dayHeader(0)->isVisible());
    view->dayHeader(0)->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(at(), (Position{0, 0}));
    press(Qt::Key_Down);
    EXPECT_EQ(at(), (Position{0, 1}));
    // The last card: down is taken and nothing moves.
    press(Qt::Key_Down);
    EXPECT_EQ(at(), (Position{0, 1}));
    // Right keeps the row: index 1 on Monday leads to index 1 on Tuesday, which is S-10.
    press(Qt::Key_Right);
    EXPECT_EQ(at(), (Position{1, 1}));
    // Wednesday has no cards: its header.
    press(Qt::Key_Right);
    EXPECT_EQ(at(), (Position{2, -1}));
    // The earlier row is not remembered past Wednesday: from a header, Left lands on a header even
    // though Tuesday has three cards.
    press(Qt::Key_Left);
    EXPECT_EQ(at(), (Position{1, -1}));
    // Down enters the day at its first card and Up from there returns to the header, so the pair
    // ends where it began.
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(at(), (Position{1, -1}));
    // With a modifier the grid leaves the key alone.
    view->cardsOf(1).first()->setFocus();
    // The focus starts on {1, 0}, from where a plain Down would give {1, 1}.
    test::tap(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NE(at(), (Position{1, 1}));
    test::screenshot(view, "service_orders_week_focused_card");
}

// A card below the view: the focus is there at once, and its column scrolls to show it over 100 ms.
TEST_F(ServiceOrdersWeekViewTest, ACardBelowTheViewIsScrolledToOverAHundredMilliseconds)
{
    // All 14 share one estimate, so the number decides. Three digits throughout keep text order
    // equal to numeric order: S-100 is row 0 and S-113 is row 13.
    QList<WeekCase> tuesday;
    for (int i = 0; i < 14; ++i)
        tuesday.append({std::to_string(100 + i), "2026-01-06T14:00:00.000Z"});
    show();
    read(tuesday);
    QScrollBar* bar = view->columnScrollArea(1)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the day's cards are taller than its column";
    view->cardsOf(1).first()->setFocus();
    settle();
    int row = 0;
    // Steps down until the column first moves. Each round advances 120 ms, past the 100 ms a
    // scroll takes, so the next round starts from rest. The bound of 13 is the last index of the
    // day.
    while (bar->value() == 0 && row < 13) {
        test::tap(Qt::Key_Down);
        ++row;
        EXPECT_EQ(at(), (Position{1, row})) << "the focus moves at once";
        clock->advance(120);
        test::pumpEvents(10);
    }
    ASSERT_GT(bar->value(), 0) << "a card below the view scrolls its column";
    // The next one below: halfway through the 100 ms the column is on its way, then it shows the card.
    const int from = bar->value();
    test::tap(Qt::Key_Down);
    ++row;
    EXPECT_EQ(at(), (Position{1, row}));
    // The first 50 ms stop halfway; 70 more make 120, past the end. Three readings tell a scroll
    // from a jump: with a jump, midway would already equal landed.
    clock->advance(50);
    test::pumpEvents(10);
    const int midway = bar->value();
    clock->advance(70);
    test::pumpEvents(10);
    const int landed = bar->value();
    EXPECT_GT(midway, from);
    EXPECT_LT(midway, landed);
    QWidget* card = view->cardsOf(1).at(row);
    // The scroll value plus the viewport height is the lowest visible edge in the column's
    // content, and the card's bottom may not lie below it.
    EXPECT_LE(card->y() + card->height(), landed + view->columnScrollArea(1)->viewport()->height())
        << "down scrolls only as far as the card's bottom";
}

TEST_F(ServiceOrdersWeekViewTest, RightOnASundayCardReadsNextWeekWithMondaysHeaderFocused)
{
    show();
    read(kWeek);
    view->cardsOf(6).first()->setFocus();
    // Scripted ahead of the key, since Right on Sunday reads the next week at once. Its one case
    // falls on Monday the 12th, which shows that the header takes the focus even when that day has
    // a card.
    client->script("POST", kSearch, 200, pageOf({{"40", "2026-01-12T12:00:00.000Z"}}));
    press(Qt::Key_Right);
    EXPECT_EQ(week->state().weekStart, QDate(2026, 1, 12));
    EXPECT_EQ(numbersOf(0), (QList<QString>{"S-40"}));
    EXPECT_EQ(at(), (Position{0, -1}));
    // Left on Monday goes back to Sunday.
    client->script("POST", kSearch, 200, pageOf(kWeek));
    press(Qt::Key_Left);
    EXPECT_EQ(week->state().weekStart, QDate(2026, 1, 5));
    EXPECT_EQ(at()->dayIndex, 6);
}

TEST_F(ServiceOrdersWeekViewTest, AReloadKeepsTheCardTheDaysLastCardOrTheHeader)
{
    show();
    read(kWeek);
    // Index 2 is S-3, the last of Tuesday's three cards.
    view->cardsOf(1).at(2)->setFocus();
    ASSERT_EQ(at(), (Position{1, 2}));
    // The same case again: the same place.
    read(kWeek, -1, QStringLiteral("a"));
    EXPECT_EQ(at(), (Position{1, 2}));
    // The position is the view's own account; Qt's focus widget confirms that this card really
    // holds the keyboard focus.
    EXPECT_EQ(QApplication::focusWidget(), view->cardsOf(1).at(2));
    // Tuesday holds two now: its last.
    read({{"32", "2026-01-06T10:30:00.000Z"}, {"3", "2026-01-06T14:00:00.000Z"}}, -1, QStringLiteral("b"));
    // With two cards left the old index 2 is past the end, so the focus stands at index 1, which
    // is S-3.
    EXPECT_EQ(at(), (Position{1, 1}));
    // None: the header; the nodes of the cases that left are let go.
    read({{"20", "2026-01-11T10:00:00.000Z"}}, -1, QStringLiteral("c"));
    EXPECT_EQ(at(), (Position{1, -1}));
    EXPECT_EQ(view->cardNodeUids(), QList<QString>{"so-20"});
}

TEST_F(ServiceOrdersWeekViewTest, ShortcutsChangeTheWeekAndTodayOnThisWeekFocusesTodaysFirstCard)
{
    show();
    read(kWeek);
    view->dayHeader(3)->setFocus();
    // Nothing is scripted for the week of 29 December, so the fallback page serves it empty. The
    // way back gets kWeek again, because Ctrl+T below needs a card on Tuesday to focus.
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(week->state().weekStart, QDate(2025, 12, 29));
    client->script("POST", kSearch, 200, pageOf(kWeek));
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(week->state().weekStart, QDate(2026, 1, 5));
    // Counted once this week is back on show, so an unchanged count means that Ctrl+T sent
    // nothing.
    const qsizetype reads = client->sent.size();
    // This week already: nothing read, the focus on Tuesday's first card.
    press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(client->sent.size(), reads);
    EXPECT_EQ(at(), (Position{1, 0}));
}

TEST_F(ServiceOrdersWeekViewTest, CreateNewOnlyWhenGivenWithItsButtonAndCtrlN)
{
    int created = 0;
    ServiceOrdersWeekViewOptions o;
    o.onCreateNew = [&] { ++created; };
    show(o);
    read(kWeek);
    ASSERT_NE(view->createNewButton(), nullptr);
    view->dayHeader(0)->setFocus();
    press(Qt::Key_N, Qt::ControlModifier);
    QTest::mouseClick(view->createNewButton(), Qt::LeftButton);
    // One from Ctrl+N and one from the click.
    EXPECT_EQ(created, 2);
    // Default options carry no onCreateNew, so both ways in go away: the button is null and the
    // shortcut leaves the count at 2.
    view->setViewOptions({});
    EXPECT_EQ(view->createNewButton(), nullptr);
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(created, 2);
}

TEST_F(ServiceOrdersWeekViewTest, EmptyTruncatedAndFailedWeeks)
{
    show();
    read({});
    ASSERT_NE(view->emptyLabel(), nullptr);
    EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("No open service orders are estimated ready in week 2."));
    // With this attribute Qt gives the label no mouse events, so clicks go to what lies behind it.
    EXPECT_TRUE(view->emptyLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    test::screenshot(view, "service_orders_week_empty");

    // Pages after the first fall back to this answer, which has no cases but still a total of
    // 1200. The week therefore holds the seven of kWeek and reports 7 of 1200.
    client->answer = RecordingClient::respond(200, pageOf({}, 1200));
    read(kWeek, 1200);
    ASSERT_NE(view->truncationLabel(), nullptr);
    EXPECT_EQ(view->truncationLabel()->text(),
              QStringLiteral("Showing 7 of 1200 service orders this week. Narrow the filter to see the rest."));
    test::screenshot(view, "service_orders_week_truncated");
    ServiceOrdersWeekViewOptions inList;
    // The advice to narrow the filter goes together with the button, so the shorter text is
    // expected without it.
    inList.showFilterButton = false;
    view->setViewOptions(inList);
    EXPECT_EQ(view->truncationLabel()->text(), QStringLiteral("Showing 7 of 1200 service orders in the week."));
    EXPECT_EQ(view->filterButton(), nullptr);

    client->script("POST", kSearch, 500, R"({"code":"ErrInternal","message":"The search is down"})");
    // The failing read is sent while cards are already on show, so the error has to take their
    // place.
    spawn(week->onRetried());
    settle();
    ASSERT_NE(view->bodyStateView(), nullptr);
    EXPECT_EQ(view->bodyStateView()->objectName(), QStringLiteral("serviceOrdersWeekError"));
    // The header still moves the week.
    EXPECT_TRUE(view->nextButton()->isEnabled());
    test::screenshot(view, "service_orders_week_error");
    auto* retry = view->bodyStateView()->findChild<GlobalButton*>();
    ASSERT_NE(retry, nullptr);
    client->script("POST", kSearch, 200, pageOf(kWeek));
    QTest::mouseClick(retry, Qt::LeftButton);
    settle();
    EXPECT_EQ(numbersOf(6), (QList<QString>{"S-20"}));
}

TEST_F(ServiceOrdersWeekViewTest, APressedCardOpensTheCaseAndAChangeReadsWeekAndListAgain)
{
    show();
    read(kWeek);
    ServiceOrderWeekCardWidget* card = view->cardsOf(3).first();
    card->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QList<QString>{"so-31"});
    // Taken while the dialog is still pending, so only requests sent after it closes are counted.
    const qsizetype before = client->sent.size();
    client->script("POST", kSearch, 200, pageOf(kWeek));
    caseClosed.complete(ServiceOrderCaseClosed{true, false});
    settle();
    // The whole path is compared, which leaves out the option reads and longer paths that merely
    // begin with the search path.
    int weekReads = 0;
    for (qsizetype i = before; i < client->sent.size(); ++i)
        if (client->sent[i].url.path() == kSearch)
            ++weekReads;
    EXPECT_GE(weekReads, 1);
    EXPECT_EQ(numbersOf(3), (QList<QString>{"S-31"}));
}

TEST_F(ServiceOrdersWeekViewTest, TheSearchTextShowsWithClearSearch)
{
    show();
    // The text is submitted to the list cubit, not the week: the view takes its search label from
    // the list's query, and the clear button empties that same query.
    spawn(list->onQuerySubmitted(QStringLiteral("brake")));
    settle();
    ASSERT_NE(view->searchLabel(), nullptr);
    EXPECT_EQ(view->searchLabel()->fullText(), QStringLiteral("Search: brake"));
    QTest::mouseClick(view->clearSearchButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(list->state().query, QString());
    EXPECT_EQ(view->searchLabel(), nullptr);
}

// One row of the ready-time rule: the moment of looking, the estimate and state, and what the card
// should show. clock and time say whether the readyClock and readyTime parts exist, red whether
// the service number has the overdue colour.
struct CardCase {
    const char* name;
    const char* now;
    const char* estimate;
    const char* state;
    bool clock;
    bool time;
    bool red;
};

class ServiceOrderWeekCardTest : public ::testing::TestWithParam<CardCase> {};

TEST_P(ServiceOrderWeekCardTest, TheReadyTimeLineFollowsTheEndOfDayRule)
{
    const CardCase& c = GetParam();
    const QTimeZone oslo("Europe/Oslo");
    // Set before the card is built, because the card is handed appClock().now() as the moment to
    // judge the estimate by.
    ScopedVirtualClock clock(QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate));
    WeekCase w{"9", c.estimate, c.state};
    const ServiceOrder order = ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(caseJson(w)));
    ServiceOrderWeekCardWidget card(order, std::nullopt, nullptr, appClock().now(), oslo);
    EXPECT_EQ(card.part(QStringLiteral("readyClock")) != nullptr, c.clock);
    EXPECT_EQ(card.part(QStringLiteral("readyTime")) != nullptr, c.time);
    ASSERT_NE(card.part(QStringLiteral("serviceNumber")), nullptr);
    // QColor equality includes alpha, so the constant is read with fromRgba and its leading FF.
    EXPECT_EQ(card.part(QStringLiteral("serviceNumber"))->style.color == QColor::fromRgba(0xFFD5110F), c.red);
}

TEST(ServiceOrderWeekCardHeight, IsTheHeightItsTextsTakeAtEveryWidth)
{
    const QTimeZone oslo("Europe/Oslo");
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 6), QTime(8, 0), Qt::UTC));
    // A short title, a long one and an empty one, so the height is checked with different amounts
    // of text.
    const char* titles[] = {"Chain", "Gears skip under load on steep hills and the chain falls off", ""};
    for (const char* title : titles) {
        api::Json c = caseJson({"7", "2026-01-06T13:00:00.000Z"});
        c["title"] = title;
        const ServiceOrder order = ServiceOrder::fromTallyraCore(api::ServiceOrderResponseSchema::fromJson(c));
        ServiceOrderWeekCardWidget card(order, QColor(0x1565C0), nullptr, appClock().now(), oslo);
        for (int width : {90, 150, 170, 240, 600}) {
            // The card keeps 24 px of its width from the text and adds 20 px of height. At width
            // 150 the text block is measured at 126, and the card must be 20 px taller than the
            // result.
            const int padded = card.block().heightForWidth(width - 24) + 20;
            EXPECT_EQ(card.heightForWidth(width), padded) << title << " at " << width;
        }
    }
}

// In Oslo 22:59:59 UTC is 23:59:59, the end of the day, for which these rows expect no time.
// Almost 15 hours ahead there is no clock either; at 22:30, with 29 minutes 59 seconds left, the
// clock appears; the next morning the number is red. READY_FOR_PICKUP is not red after its
// estimate has passed. Row names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cards, ServiceOrderWeekCardTest,
                         ::testing::Values(CardCase{"timed", "2026-01-06T08:00:00Z", "2026-01-06T13:00:00.000Z",
                                                    "IN_PROGRESS", true, true, false},
                                           CardCase{"endOfDayLater", "2026-01-06T08:00:00Z", "2026-01-06T22:59:59.000Z",
                                                    "IN_PROGRESS", false, false, false},
                                           CardCase{"endOfDayWithinTheHour", "2026-01-06T22:30:00Z",
                                                    "2026-01-06T22:59:59.000Z", "IN_PROGRESS", true, false, false},
                                           CardCase{"endOfDayOverdue", "2026-01-07T08:00:00Z",
                                                    "2026-01-06T22:59:59.000Z", "IN_PROGRESS", true, false, true},
                                           CardCase{"readyIsNotOverdue", "2026-01-07T08:00:00Z",
                                                    "2026-01-06T13:00:00.000Z", "READY_FOR_PICKUP", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace service_orders_week_view_tests
