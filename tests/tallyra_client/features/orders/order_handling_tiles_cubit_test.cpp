// The order handling tiles' controller on the virtual clock: which counts it asks for, the
// 60-second refresh and its pause rule, and which answers it drops.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/root/app_root.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/order/order_search.h"
#include "data/network/network_manager.h"
#include "data/user/user_manager.h"
#include "features/orders/search/order_search_filter.h"
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_client/features/orders/search/order_search_test_support.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"

using namespace tallyra;

namespace {

// Reads the flag through a pointer on each call, so a test can flip the connection after the
// checker has been handed over. The flag must outlive the checker.
class TilesReachable final : public ReachabilityChecker {
public:
    explicit TilesReachable(const bool* online) : m_online(online) {}
    QCoro::Task<bool> hasInternetAccess() override { co_return *m_online; }

private:
    const bool* m_online;
};

// Whether the window shows, as the app's life cycle controller publishes it.
class TilesAppVisibility final : public Cubit<bool> {
public:
    TilesAppVisibility() : Cubit(true) {}
    void set(bool visible) { emit(visible); }
};

Handling tileHandling(const char* uid, bool active)
{
    Handling h;
    h.handlingUid = QLatin1String(uid);
    h.name = QStringLiteral("Handling ") + QLatin1String(uid);
    h.active = active;
    return h;
}

OrderCounts pickCount(qint64 n)
{
    OrderCounts counts;
    counts.results.append(OrderCount{QStringLiteral("h-pick"), n});
    return counts;
}

// Handlings and counts as the test sets them; count answers can be held back.
struct FakeTilesBackend {
    QList<Handling> handlings;
    int handlingReads = 0;
    // Counts down: each failing read takes one off, so 2 fails the next two reads and lets the
    // third through.
    int failHandlingReads = 0;
    // Filled before a count fails or is held back, so its size is the number of counts asked for,
    // not answered.
    QList<OrderCountsRequest> requests;
    bool holdCounts = false;
    bool failCounts = false;
    // One entry per held count, in the order asked. Completed entries stay in the list, so an
    // index keeps its meaning through a test.
    QList<Completer<OrderCounts>> held;

    // Numbers the answers from 3 in query order, so h-pick, h-pack and deviations get 3, 4 and 5
    // and a mixed-up key shows as a wrong number.
    static OrderCounts answerFor(const OrderCountsRequest& request)
    {
        OrderCounts counts;
        qint64 n = 3;
        for (const auto& q : request.queries)
            counts.results.append({q.queryKey, n++});
        return counts;
    }

    // The callbacks keep this object's address, so it must stay in place while a cubit uses them.
    // Both are coroutines, so a throw inside them reaches the caller when it awaits the task, not
    // at the call itself.
    OrderHandlingTilesBackend backend()
    {
        OrderHandlingTilesBackend b;
        b.listHandlings = [this](QString tenantUid) -> QCoro::Task<QList<Handling>> {
            EXPECT_EQ(tenantUid, "tenant-user");
            ++handlingReads;
            if (failHandlingReads > 0) {
                --failHandlingReads;
                throw std::runtime_error("handlings down");
            }
            co_return handlings;
        };
        b.countOrders = [this](OrderCountsRequest request, QString tenantUid) -> QCoro::Task<OrderCounts> {
            EXPECT_EQ(tenantUid, "tenant-user");
            requests.append(request);
            if (failCounts)
                throw std::runtime_error("counts down");
            if (holdCounts) {
                Completer<OrderCounts> c;
                // The stored copy shares its state with c, so completing the entry from a test
                // resumes this call with that answer.
                held.append(c);
                co_return co_await c;
            }
            co_return answerFor(request);
        };
        return b;
    }
};

class OrderHandlingTilesCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        AppRoot::self().replace<NetworkManager>(&network);
        test::runTask(network.init());
        // This user only makes somebody signed in. The tenant that the fake checks comes from the
        // other user, the one passed in start().
        TallyraUser user;
        user.username = QStringLiteral("1001");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
    }
    // Closes the cubit while the managers can still be found through the root. They are members of
    // the fixture and die soon after, so the root must let go of them here.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<NetworkManager>(nullptr);
    }
    void start()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-user");
        cubit = OrderHandlingTilesCubit::create(fake.backend(), user);
        test::pumpEvents(5);
    }
    // Pumps after moving the clock, so that work a timer has started gets to run before the test
    // checks anything.
    void advance(qint64 ms)
    {
        vc->advance(ms);
        test::pumpEvents(5);
    }
    // The watcher confirms a lost connection with probes on the clock.
    void setOnline(bool value)
    {
        online = value;
        // Started without waiting for it, because the loop below has to move the clock that its
        // probes run on.
        spawn(network.refreshNetworkState(), QStringLiteral("test"));
        // At most 80 steps of 250 ms, so 20 seconds of virtual time. That time counts towards the
        // 60-second refresh too, and staying well below it keeps the callers' request counts
        // exact.
        for (int i = 0; i < 80 && network.hasInternetConnection() != value; ++i)
            advance(250);
        // A failure here leaves only this helper; the calling test carries on.
        ASSERT_EQ(network.hasInternetConnection(), value);
    }
    QStringList keysOf(int request) const
    {
        QStringList keys;
        for (const auto& q : fake.requests.at(request).queries)
            keys << q.queryKey;
        return keys;
    }

    // Declared first so that the virtual clock is in place before the network manager and the
    // cubit are made, and outlives them, since members are destroyed in reverse order.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    bool online = true;
    // The connection type is ethernet throughout, so the online flag alone decides whether there
    // is internet.
    NetworkManager network{[this] { return std::make_unique<TilesReachable>(&online); },
                           [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; }};
    UserManager users;
    FakeTilesBackend fake;
    std::shared_ptr<OrderHandlingTilesCubit> cubit;
};

TEST_F(OrderHandlingTilesCubitTest, WithoutHandlingsOrTheExtensionNothingIsAsked)
{
    fake.handlings = {tileHandling("h-old", false)};
    start();
    // Two full intervals show that the timer ticks ask for nothing either, not just the first
    // refresh.
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs * 2);
    EXPECT_TRUE(fake.requests.isEmpty());
    EXPECT_TRUE(cubit->state().ordersCounts.isIdle());
    ASSERT_TRUE(cubit->state().handlingList.isComplete());
    EXPECT_TRUE(cubit->state().handlingList.data->isEmpty()) << "inactive handlings are left out";
}

TEST_F(OrderHandlingTilesCubitTest, TheRequestHasOneQueryPerActiveHandlingThenTheDeviations)
{
    for (const bool extension : {false, true}) {
        SCOPED_TRACE(extension ? "with the extension" : "without");
        test::useOrderSearchDevice(device, extension);
        // Clears the requests of the round before. The assignment keeps the object's address,
        // which the callbacks rely on.
        fake = {};
        fake.handlings = {tileHandling("h-pick", true), tileHandling("h-old", false), tileHandling("h-pack", true)};
        start();
        ASSERT_EQ(fake.requests.size(), 1);
        QStringList expected{"h-pick", "h-pack"};
        if (extension)
            expected << "deviations";
        EXPECT_EQ(keysOf(0), expected);
        // Exactly four criteria; the rest stay unset.
        OrderTenantSearch pick;
        pick.orderTypes = QList<OrderTypeENUM>{OrderTypeENUM::order};
        pick.orderHandlingStates = QList<HandlingStateENUM>{HandlingStateENUM::notStarted};
        pick.orderHandlingUids = QList<QString>{QStringLiteral("h-pick")};
        pick.deliverFromStoreUids = QList<QString>{QStringLiteral("store-own")};
        EXPECT_EQ(test::orderSearchBody(fake.requests.at(0).queries.at(0).query), test::orderSearchBody(pick));
        EXPECT_FALSE(fake.requests.at(0).queries.at(0).query.storeUids.has_value());
        EXPECT_FALSE(fake.requests.at(0).queries.at(0).query.query.has_value());
        if (extension) {
            EXPECT_EQ(
                test::orderSearchBody(fake.requests.at(0).queries.last().query),
                test::orderSearchBody(
                    OrderSearchFilter::deviationsList({QStringLiteral("store-own")}).toOrderTenantSearch(QString())));
        }
        // h-pack is the second query, as h-old is inactive and gets none, so its count is 3 + 1 =
        // 4.
        EXPECT_EQ(cubit->state().getHandlingOrderCount(QStringLiteral("h-pack")), 4);
        // The next round replaces the pointer, and TearDown closes only the cubit it finds there
        // last.
        cubit->close();
    }
}

TEST_F(OrderHandlingTilesCubitTest, OnlyTheDeviationsWithTheExtensionAndNoActiveHandling)
{
    test::useOrderSearchDevice(device, true);
    fake.handlings = {tileHandling("h-old", false)};
    start();
    ASSERT_EQ(fake.requests.size(), 1);
    EXPECT_EQ(keysOf(0), QStringList{"deviations"});
    EXPECT_EQ(cubit->state().deviationOrderCount(), 3);
}

TEST_F(OrderHandlingTilesCubitTest, TheTimerRestartsOnForcedRefreshesAndStopsWhilePaused)
{
    fake.handlings = {tileHandling("h-pick", true)};
    start();
    EXPECT_EQ(fake.requests.size(), 1);
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    EXPECT_EQ(fake.requests.size(), 2);

    // Halfway to the next tick. Had the forced refresh left the timer alone, the second 30 seconds
    // would already bring a fourth request.
    advance(30'000);
    cubit->onForceRefreshData();
    test::pumpEvents(5);
    EXPECT_EQ(fake.requests.size(), 3);
    advance(30'000);
    EXPECT_EQ(fake.requests.size(), 3) << "the 60 seconds count from the forced refresh";
    advance(30'000);
    EXPECT_EQ(fake.requests.size(), 4);

    cubit->onPausedChanged(true);
    EXPECT_FALSE(cubit->isTimerRunning());
    // A forced refresh does not get through a pause either, and pausing a second time changes
    // nothing.
    cubit->onForceRefreshData();
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs * 3);
    EXPECT_EQ(fake.requests.size(), 4) << "nothing while paused";
    cubit->onPausedChanged(true);
    EXPECT_EQ(fake.requests.size(), 4);

    cubit->onPausedChanged(false);
    test::pumpEvents(5);
    EXPECT_EQ(fake.requests.size(), 5) << "resuming refreshes at once";
    // One millisecond short of the interval and then the last one, which pins the restarted timer
    // to the moment of resuming.
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs - 1);
    EXPECT_EQ(fake.requests.size(), 5);
    advance(1);
    EXPECT_EQ(fake.requests.size(), 6);
}

TEST_F(OrderHandlingTilesCubitTest, AnswersArrivingPausedOrOvertakenAreDropped)
{
    fake.handlings = {tileHandling("h-pick", true)};
    start();
    // A copy, so it still holds the first answer when the state is compared with it later.
    const OrderCounts first = *cubit->state().ordersCounts.data;
    fake.holdCounts = true;

    // A sale opens while the count is on its way.
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    ASSERT_EQ(fake.held.size(), 1);
    cubit->onPausedChanged(true);
    fake.held.at(0).complete(pickCount(99));
    test::pumpEvents(5);
    EXPECT_EQ(*cubit->state().ordersCounts.data, first) << "the answer after the pause is dropped";

    // Two requests overlap: the older answer landing last does not win.
    cubit->onPausedChanged(false);
    // Resuming asks for the second held count and the forced refresh for the third, so index 1 is
    // the older request and index 2 the newer.
    test::pumpEvents(5);
    cubit->onForceRefreshData();
    test::pumpEvents(5);
    ASSERT_EQ(fake.held.size(), 3);
    fake.held.at(2).complete(pickCount(7));
    test::pumpEvents(5);
    fake.held.at(1).complete(pickCount(5));
    test::pumpEvents(5);
    EXPECT_EQ(cubit->state().getHandlingOrderCount(QStringLiteral("h-pick")), 7);

    // Offline or signed out: nothing runs, the next tick after they are back does.
    fake.holdCounts = false;
    setOnline(false);
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    // Four so far: the start, one tick, the resume and the forced refresh.
    EXPECT_EQ(fake.requests.size(), 4);
    setOnline(true);
    // Signed out only once the connection is back, so that each condition is seen to stop the
    // refresh by itself.
    users.clearUser();
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    EXPECT_EQ(fake.requests.size(), 4);
    // This user has no tenant, yet the fake still expects tenant-user: the cubit keeps the one it
    // was created with.
    TallyraUser back;
    back.username = QStringLiteral("1001");
    users.setUser(back);
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    EXPECT_EQ(fake.requests.size(), 5);
}

TEST_F(OrderHandlingTilesCubitTest, AFailureClearsTheCountsAndAFailedHandlingReadIsRetriedFirst)
{
    fake.handlings = {tileHandling("h-pick", true)};
    fake.failHandlingReads = 2;
    start();
    EXPECT_EQ(fake.handlingReads, 2) << "the refresh after start-up reads the failed list again";
    EXPECT_TRUE(cubit->state().handlingList.isError());
    EXPECT_TRUE(fake.requests.isEmpty());

    // A single tick both reads the list, now with success, and asks for the counts.
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    EXPECT_EQ(fake.handlingReads, 3);
    ASSERT_EQ(fake.requests.size(), 1);
    EXPECT_EQ(keysOf(0), QStringList{"h-pick"});

    fake.failCounts = true;
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    EXPECT_TRUE(cubit->state().ordersCounts.isError());
    // An error drops the earlier counts instead of keeping them, and the tile's count becomes
    // nullopt, not 0.
    EXPECT_FALSE(cubit->state().ordersCounts.data.has_value());
    EXPECT_EQ(cubit->state().getHandlingOrderCount(QStringLiteral("h-pick")), std::nullopt);
    fake.failCounts = false;
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    EXPECT_EQ(cubit->state().getHandlingOrderCount(QStringLiteral("h-pick")), 3);
    EXPECT_EQ(fake.handlingReads, 3) << "a good list is not read again";
}

TEST_F(OrderHandlingTilesCubitTest, TheListenerPausesForAnOpenSaleAndAHiddenWindow)
{
    fake.handlings = {tileHandling("h-pick", true)};
    auto saleFake = std::make_shared<test::FakeSaleBackend>();
    saleFake->orders.insert(QStringLiteral("o1"), test::saleOrder(QStringLiteral("o1")));
    auto sale = SaleCubit::create(saleFake->backend());
    auto app = std::make_shared<TilesAppVisibility>();
    start();
    // Declared after the sale, the visibility and the tiles cubit it watches, so it is destroyed
    // before the local ones.
    OrderHandlingTilesPauseListener listener({cubit, sale, app.get(), [&app] { return app->state(); }});
    EXPECT_FALSE(cubit->isPaused());
    // Taken after start(), so the checks below count only what pausing and resuming add.
    const qsizetype before = fake.requests.size();

    test::runTask(sale->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
    test::pumpEvents(5);
    EXPECT_TRUE(cubit->isPaused());
    advance(OrderHandlingTilesCubit::kRefreshIntervalMs);
    EXPECT_EQ(fake.requests.size(), before);
    sale->onResetStateToInitial();
    test::pumpEvents(5);
    EXPECT_FALSE(cubit->isPaused());
    EXPECT_EQ(fake.requests.size(), before + 1) << "clearing the sale refreshes at once";

    app->set(false);
    // Checked without pumping: hiding the window pauses at once, while the refresh on showing it
    // again needs the event loop.
    EXPECT_TRUE(cubit->isPaused());
    app->set(true);
    test::pumpEvents(5);
    EXPECT_FALSE(cubit->isPaused());
    // One refresh for clearing the sale and one for the window coming back.
    EXPECT_EQ(fake.requests.size(), before + 2);
    sale->close();
}

} // namespace
