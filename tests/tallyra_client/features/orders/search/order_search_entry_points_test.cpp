// The order lists that open as dialogs: title, preset, sort, columns and row actions of each, and
// the open action of the confirmed and parked lists against the sale's state.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "order_search_test_support.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Matched against the path of each recorded request by firstBody, firstParam and the takeover
// test, so other requests the client records, such as the till read, do not count as searches. The
// path holds no query string, which is why the sort parameters do not disturb the match.
const QString kEntrySearchPath = QStringLiteral("/tenants/tenant-demo/orders/search");

// The fixture order under each number with the order state given.
QByteArray entryPage(const QList<std::pair<std::string, std::string>>& numbersAndStates)
{
    // The uid is built from the number: 70002 becomes order-70002, the uid that the sale fake
    // holds and that the parked test opens in the sale. Everything else comes from the wire
    // fixture, so the rows differ only in uid, number and state.
    api::Json items = api::Json::array();
    for (const auto& [number, state] : numbersAndStates) {
        api::Json o = test::loadWireFixture("orders", "order.json");
        o["orderUid"] = "order-" + number;
        o["orderNumber"] = number;
        o["orderState"] = state;
        items.push_back(o);
    }
    // Counted before the items are moved into the page; the array must not be read for its size
    // after the move.
    const auto count = qint64(items.size());
    const api::Json page = {{"items", std::move(items)},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", count}}}};
    return QByteArray::fromStdString(page.dump());
}

// Opens the real list dialogs on a shown window, with a recording client instead of the network
// and a virtual clock. A test calls openList, looks at the widgets through view, row and action,
// and at the first request through firstBody and firstParam. Opening an order ends in the opened
// list instead of a sale, while the sale cubit answers which order is open.
class OrderSearchEntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, true);
        KeyRouter::instance().install();
        // One order per state that matters to the open action: 70001 can be opened, 70002 is the
        // one the sale may hold, 70003 is finished, and 70004 is open and asks first.
        client->answer = test::RecordingClient::respond(
            200, entryPage({{"70001", "CONFIRMED"}, {"70002", "PARKED"}, {"70003", "COMPLETE"}, {"70004", "OPEN"}}));
        window.resize(1280, 720);
        GlobalBanner::init(&window);
        test::showActive(&window);
        // Registered by pointer to a fixture member, so TearDown has to take it out again before
        // the fixture is destroyed.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        openers.onOpenOrder = [this](QWidget*, Order order, bool) -> QCoro::Task<void> {
            opened << order.orderNumber;
            co_return;
        };
        // The only order the sale fake is given, so it is the one a test can open in the sale.
        saleFake->orders.insert(QStringLiteral("order-70002"), test::saleOrder(QStringLiteral("order-70002")));
        sale = SaleCubit::create(saleFake->backend());
        // Ties the lists to the sale's state. The opener set outlives the test and the lambda
        // captures the fixture, so TearDown resets it.
        openerSet<OrderSearchEnvironment>().isOpenInSale = [this](const QString& uid) {
            return sale->state().getIsThisOrderOpen(uid);
        };
    }
    void TearDown() override
    {
        // The dialogs go first, while the openers, the repositories and the sale they were opened
        // with still exist.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        openerSet<OrderSearchEnvironment>() = {};
        sale->close();
    }
    void settle()
    {
        // Moves the clock 4 x 300 = 1200 ms in steps, with events handled in between, so a timer
        // started by one step's events can still fire in a later step.
        for (int i = 0; i < 4; ++i) {
            vc->advance(300);
            test::pumpEvents(10);
        }
    }
    template <class Open>
    void openList(Open open)
    {
        // Drops the requests of an earlier list, so firstBody and firstParam read the first search
        // of this one.
        client->sent.clear();
        // Spawned and not awaited: the test has to go on working with the dialog while the task
        // runs.
        spawn(open(&window), QStringLiteral("test"));
        // A failed assertion here leaves only this helper, not the test that called it. A test
        // that depends on the view checks it again.
        ASSERT_TRUE(test::pumpUntil([this] { return view() != nullptr; }));
        settle();
    }
    GlobalDialog* dialog() const { return window.findChild<GlobalDialog*>(QStringLiteral("orderSearchDialog")); }
    // Null while no dialog exists, which lets openList poll it.
    OrderSearchView* view() const { return dialog() ? dialog()->findChild<OrderSearchView*>() : nullptr; }
    QString title() const
    {
        // Needs an open dialog. A header of another type gives an empty title, which fails the
        // comparison instead of crashing.
        auto* header = qobject_cast<GlobalModalHeaderWidget*>(dialog()->header());
        return header ? header->titleLabel()->text() : QString();
    }
    GlobalListItem* row(const char* number) const
    {
        // Rows are found by order number, so 70001 is orderRow-70001; null when the list has no
        // such row.
        return dialog()->findChild<GlobalListItem*>(QStringLiteral("orderRow-") + QLatin1String(number));
    }
    QStringList actionKeys(const char* number) const
    {
        // Keeps the order of the action widgets, so a comparison also checks their sequence. A
        // missing row gives an empty list, just like a row without actions, so check the row
        // first.
        QStringList keys;
        if (GlobalListItem* r = row(number))
            for (auto* a : r->actionWidgets())
                keys << a->button()->objectName();
        return keys;
    }
    GlobalButton* action(const char* number, const char* key) const
    {
        // Null when either the row or the action is missing.
        if (GlobalListItem* r = row(number))
            for (auto* a : r->actionWidgets())
                if (a->button()->objectName() == QLatin1String(key))
                    return a->button();
        return nullptr;
    }
    nlohmann::json firstBody() const
    {
        // The filter travels in the request body. Without a search the result is a null value, on
        // which contains gives false but value throws.
        for (const auto& s : client->sent)
            if (s.url.path() == kEntrySearchPath)
                return nlohmann::json::parse(s.bodyText()->toStdString());
        return {};
    }
    QString firstParam(const char* key) const
    {
        // The sort travels in the query string. Without a search, or without the parameter, the
        // result is empty.
        for (const auto& s : client->sent)
            if (s.url.path() == kEntrySearchPath)
                return QUrlQuery(s.url).queryItemValue(QLatin1String(key));
        return {};
    }
    void closeList()
    {
        DialogHost::of(&window)->closeAll();
        ASSERT_TRUE(test::pumpUntil([this] {
            // Plain event processing may leave a deleteLater pending, so it is delivered here.
            // Otherwise the closed dialog would still be found by its name and the next openList
            // would look at the old list.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog() == nullptr;
        }));
    }

    // Members are destroyed in reverse order: the window goes first and the clock last. Each later
    // member that uses an earlier one, such as the holder with the client, relies on this order.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    RepositoryHolder holder{nullptr, nullptr, test::coreApiOver(client)};
    RootRepositories repositories{[this] { return &holder; }};
    ScopedOpeners<RootRepositories> givenRepositories{&repositories};
    std::shared_ptr<test::FakeSaleBackend> saleFake = std::make_shared<test::FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale;
    FeatureDialogOpeners openers;
    QStringList opened;
    QWidget window;
};

TEST_F(OrderSearchEntryPointsTest, EachListHasItsTitlePresetSortColumnsAndActions)
{
    // The title of the handling list is the name of the handling given here, not a fixed text.
    Handling picking;
    picking.handlingUid = QStringLiteral("h-pick");
    picking.name = QStringLiteral("Picking");
    picking.active = true;
    using OpenFn = std::function<QCoro::Task<std::optional<Order>>(QWidget*)>;
    struct Case {
        const char* name;
        OpenFn open;
        const char* title;
        const char* sortBy;
        const char* direction;
        // Only the presence of this key in the search body is checked, not its value.
        const char* bodyKey;
        QStringList headers;
        // Columns that must be absent, which tells lists with nearly the same layout apart.
        QStringList noHeaders;
        // Object names of the row actions from first to last. An empty list also skips the check
        // of the header's total against the actions.
        QStringList actions;
    };
    const Case cases[] = {
        {"handling",
         [picking](QWidget* c) { return onOpenOrderSearchWithHandling(c, picking); },
         "Picking",
         "createdAt",
         "ASC",
         "orderHandlingUids",
         {"handlingHeaderOrder", "handlingHeaderStatus", "handlingHeaderDelivery"},
         {"orderHeaderNumber"},
         {}},
        {"confirmed",
         [](QWidget* c) { return onOpenOrderSearchConfirmed(c); },
         "Confirmed orders",
         "lastModifiedAt",
         "DESC",
         "orderStates",
         {"orderHeaderNumber"},
         {"orderHeaderReservations", "orderHeaderStockStatus"},
         {"orderShowAction", "orderOpenAction"}},
        {"parked",
         [](QWidget* c) { return onOpenOrderSearchParked(c); },
         "Parked orders",
         "lastModifiedAt",
         "DESC",
         "orderStates",
         {"orderHeaderNumber"},
         {"orderHeaderReservations"},
         {"orderShowAction", "orderOpenAction"}},
        {"settled",
         [](QWidget* c) { return onOpenOrderSearchSettled(c); },
         "Settled orders",
         "settledAt",
         "DESC",
         "orderStates",
         {"orderHeaderSettled"},
         {"orderHeaderStockStatus"},
         {}},
        {"deviations",
         [](QWidget* c) { return onOpenOrderSearchDeviations(c); },
         "Deviation",
         "createdAt",
         "ASC",
         "hasDeviations",
         {"orderHeaderReservations", "orderHeaderStockStatus"},
         {},
         {}},
        {"sold not delivered",
         [](QWidget* c) { return onOpenOrderSearchSoldNotDelivered(c); },
         "Sold, not delivered",
         "settledAt",
         "DESC",
         "deliverFromStoreUids",
         {"orderHeaderReservations", "orderHeaderStockStatus"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openList(c.open);
        // Stops the test if openList gave up, since the lines below use the dialog without
        // checking it.
        ASSERT_NE(view(), nullptr);
        EXPECT_EQ(title(), QLatin1String(c.title));
        EXPECT_EQ(firstParam("sortBy"), QLatin1String(c.sortBy));
        EXPECT_EQ(firstParam("sortDirection"), QLatin1String(c.direction));
        EXPECT_TRUE(firstBody().contains(c.bodyKey)) << firstBody().dump();
        for (const QString& h : c.headers)
            EXPECT_NE(dialog()->findChild<QWidget*>(h), nullptr) << h.toStdString();
        for (const QString& h : c.noHeaders)
            EXPECT_EQ(dialog()->findChild<QWidget*>(h), nullptr) << h.toStdString();
        // Without this, a missing row would pass as a row with no actions in the lists that expect
        // none.
        ASSERT_NE(row("70001"), nullptr);
        EXPECT_EQ(actionKeys("70001"), c.actions);
        if (!c.actions.isEmpty()) {
            // The header keeps the actions' room free, so its total stands over the rows' totals.
            ASSERT_NE(view()->headerColumns(), nullptr);
            auto* total = view()->headerColumns()->findChild<QWidget*>(QStringLiteral("orderHeaderTotal"));
            ASSERT_NE(total, nullptr);
            GlobalButton* show = action("70001", "orderShowAction");
            // Both edges are mapped to the dialog because the header and the row have different
            // parents. The show action comes first in the lists that have actions, so its left
            // edge is where their room begins.
            const int totalRight = total->mapTo(dialog(), total->rect().topRight()).x();
            EXPECT_LT(totalRight, show->mapTo(dialog(), QPoint(0, 0)).x());
        }
        // The cast gives both sides the same pointer type for the comparison.
        EXPECT_EQ(QApplication::focusWidget(),
                  static_cast<QWidget*>(view()->list()->searchRow()->searchField()->lineEdit()))
            << "the search field has the focus";
        if (QLatin1String(c.name) == QLatin1String("confirmed"))
            test::screenshot(dialog(), QStringLiteral("order_search_confirmed_list"));
        if (QLatin1String(c.name) == QLatin1String("deviations"))
            test::screenshot(dialog(), QStringLiteral("order_search_deviation_list"));
        if (QLatin1String(c.name) == QLatin1String("handling"))
            test::screenshot(dialog(), QStringLiteral("order_search_handling_list"));
        // The next case finds its dialog by the same name, so this one has to be gone first.
        closeList();
    }
}

TEST_F(OrderSearchEntryPointsTest, TheParkedListDoesNotOpenTheSalesOrderNorFinishedOnes)
{
    // Run to its end before the list opens, so the sale already reports order-70002 as open when
    // the rows are checked.
    test::runTask(sale->onOpenOrder(QStringLiteral("order-70002"), QStringLiteral("store-t")));
    openList([](QWidget* c) { return onOpenOrderSearchParked(c); });
    struct Case {
        const char* number;
        bool enabled;
    };
    // 70001 is confirmed and not in the sale, so it can be opened; 70002 is held by the sale;
    // 70003 is complete.
    for (const Case& c : {Case{"70001", true}, Case{"70002", false}, Case{"70003", false}}) {
        SCOPED_TRACE(c.number);
        GlobalButton* open = action(c.number, "orderOpenAction");
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->isEnabled(), c.enabled);
    }
    // The confirmed order goes straight to the opener, with no question to answer in between.
    QTest::mouseClick(action("70001", "orderOpenAction"), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"70001"});
}

TEST_F(OrderSearchEntryPointsTest, AnOpenOrderIsOpenedOnlyWhenTakingItOverIsConfirmed)
{
    openList([](QWidget* c) { return onOpenOrderSearchParked(c); });
    // Kept to compare the pointer later: a list that rebuilt its rows would have another widget
    // for 70004.
    GlobalListItem* rowBefore = row("70004");
    ASSERT_NE(rowBefore, nullptr);
    // The question reads the till the order is open on.
    client->answer = test::RecordingClient::respond(
        200, QByteArray::fromStdString(test::loadWireFixture("tenant", "till.json").dump()));
    // Searches are counted by path because the till read is recorded in the same list.
    auto searchCount = [this] {
        return std::count_if(client->sent.begin(), client->sent.end(),
                             [](const auto& s) { return s.url.path() == kEntrySearchPath; });
    };
    const auto searchesBefore = searchCount();
    // Waits for a button of the question by name and gives null if it does not come, so the caller
    // asserts on it.
    auto question = [this](const char* key) {
        GlobalButton* button = nullptr;
        test::pumpUntil([&] {
            button = window.findChild<GlobalButton*>(QLatin1String(key));
            return button != nullptr;
        });
        return button;
    };
    // Waits until the cancelled question is really deleted; otherwise the second question could be
    // answered on the buttons of the first.
    auto questionGone = [this] {
        return test::pumpUntil([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.findChild<GlobalButton*>(QStringLiteral("confirmDialogCancel")) == nullptr;
        });
    };

    QTest::mouseClick(action("70004", "orderOpenAction"), Qt::LeftButton);
    GlobalButton* cancel = question("confirmDialogCancel");
    ASSERT_NE(cancel, nullptr) << "an open order asks before it is taken over";
    settle();
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(questionGone());
    // Gives a late opening or a new search time to show up before the checks that nothing
    // happened.
    settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(row("70004"), rowBefore) << "the list keeps its rows";
    EXPECT_EQ(searchCount(), searchesBefore) << "and fetches nothing";
    EXPECT_NE(dialog(), nullptr);

    // The same row asks again: cancelling has not used up the action.
    QTest::mouseClick(action("70004", "orderOpenAction"), Qt::LeftButton);
    GlobalButton* confirm = question("confirmDialogConfirm");
    ASSERT_NE(confirm, nullptr);
    settle();
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"70004"});
}

TEST_F(OrderSearchEntryPointsTest, TheSettledListStartsWithTheGivenText)
{
    openList([](QWidget* c) { return onOpenOrderSearchSettled(c, QStringLiteral("70023")); });
    EXPECT_EQ(view()->list()->searchRow()->searchField()->lineEdit()->text(), "70023");
    // firstBody takes the earliest search, so a search without the text sent before this one would
    // fail here.
    EXPECT_EQ(firstBody().value("query", std::string()), "70023") << "searched at once";
}

} // namespace
