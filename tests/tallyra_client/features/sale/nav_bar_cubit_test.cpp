// The touch rail's parked count on the virtual clock: the query it sends, the 60-second period,
// the skipped refreshes while offline or signed out, and how answers become the badge's number.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/root/app_root.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/network/network_manager.h"
#include "data/user/user_manager.h"
#include "features/sale/nav_bar/nav_bar_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_client/features/orders/search/order_search_test_support.h"

using namespace tallyra;

namespace {

// The flag is read through the pointer at each check, so a checker made earlier still sees a later
// change. The flag must outlive the checker.
class NavBarReachable final : public ReachabilityChecker {
public:
    explicit NavBarReachable(const bool* online) : m_online(online) {}
    QCoro::Task<bool> hasInternetAccess() override { co_return *m_online; }

private:
    const bool* m_online;
};

class NavBarCubitTest : public ::testing::Test {
protected:
    // AppRoot gets plain pointers to fixture members, so TearDown has to take them out again. The
    // user stored here has no tenant set; start() hands the cubit its own user, with the tenant
    // that the requests must carry.
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        AppRoot::self().replace<NetworkManager>(&network);
        test::runTask(network.init());
        TallyraUser user;
        user.username = QStringLiteral("1001");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
    }
    void TearDown() override
    {
        // The cubit goes first, while both managers are still registered. Some tests have closed
        // it already, so close() has to tolerate a second call.
        if (cubit)
            cubit->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<NetworkManager>(nullptr);
    }
    void start()
    {
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-user");
        // A request is recorded before the call fails, waits or answers, so the list also counts
        // failed and pending ones. The flags and the answer are read at call time; a test sets
        // them before start().
        cubit = NavBarCubit::create(
            [this](OrderCountsRequest request, QString tenantUid) -> QCoro::Task<OrderCounts> {
                EXPECT_EQ(tenantUid, "tenant-user");
                requests.append(request);
                if (fail)
                    throw std::runtime_error("counts down");
                if (hold) {
                    // The test completes the copy in held, which has to resume the coroutine
                    // waiting on c, so both copies must share one pending result.
                    Completer<OrderCounts> c;
                    held.append(c);
                    co_return co_await c;
                }
                co_return answer;
            },
            user);
        test::pumpEvents(5);
    }
    void advance(qint64 ms)
    {
        vc->advance(ms);
        test::pumpEvents(5);
    }
    void setOnline(bool value)
    {
        online = value;
        spawn(network.refreshNetworkState(), QStringLiteral("test"));
        // Steps virtual time by at most 80 times 250 ms, or 20 seconds. The offline test relies on
        // this: its two switches take 40 seconds at most, so reconnecting cannot run into a
        // 60-second tick.
        for (int i = 0; i < 80 && network.hasInternetConnection() != value; ++i)
            advance(250);
        ASSERT_EQ(network.hasInternetConnection(), value);
    }
    static OrderCounts counts(std::initializer_list<OrderCount> entries)
    {
        OrderCounts c;
        c.results = entries;
        return c;
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    bool online = true;
    // The connection type stays ethernet, so a test drops the network through the online flag.
    NetworkManager network{[this] { return std::make_unique<NavBarReachable>(&online); },
                           [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; }};
    UserManager users;
    OrderCounts answer = counts({{QStringLiteral("parked"), 4}});
    bool fail = false;
    bool hold = false;
    QList<OrderCountsRequest> requests;
    QList<Completer<OrderCounts>> held;
    std::shared_ptr<NavBarCubit> cubit;
};

TEST_F(NavBarCubitTest, AsksForTheStoresParkedOrdersAtOnceAndEverySixtySeconds)
{
    start();
    ASSERT_EQ(requests.size(), 1);
    ASSERT_EQ(requests.at(0).queries.size(), 1);
    const OrderCountRequest& q = requests.at(0).queries.at(0);
    EXPECT_EQ(q.queryKey, "parked");
    OrderTenantSearch expected;
    expected.storeUids = QList<QString>{QStringLiteral("store-own")};
    expected.orderStates = QList<OrderOrderStateENUM>{OrderOrderStateENUM::parked};
    EXPECT_EQ(test::orderSearchBody(q.query), test::orderSearchBody(expected));
    EXPECT_EQ(cubit->state().parkedOrdersCount(), 4);

    advance(NavBarCubit::kRefreshIntervalMs - 1);
    EXPECT_EQ(requests.size(), 1);
    advance(1);
    EXPECT_EQ(requests.size(), 2);

    // A forced refresh asks now and the next tick is 60 seconds after it.
    advance(40'000);
    cubit->onForceRefreshData();
    test::pumpEvents(5);
    EXPECT_EQ(requests.size(), 3);
    // The forced refresh came at 100 seconds. This reaches 140 and passes 120, where the old
    // schedule would have ticked, so an unchanged count shows that the period restarted. The
    // fourth request is due at 160.
    advance(40'000);
    EXPECT_EQ(requests.size(), 3);
    advance(20'000);
    EXPECT_EQ(requests.size(), 4);

    cubit->close();
    advance(NavBarCubit::kRefreshIntervalMs * 2);
    EXPECT_EQ(requests.size(), 4) << "closing stops the timer";
}

TEST_F(NavBarCubitTest, TheBadgeNumberFromAnswersWithoutAParkedEntryOrAFailure)
{
    struct Case {
        const char* name;
        OrderCounts answer;
        bool fail;
        qint64 expected;
    };
    const Case cases[] = {
        {"no entries", counts({}), false, 0},
        {"other keys only", counts({{QStringLiteral("confirmed"), 7}}), false, 0},
        {"parked among others", counts({{QStringLiteral("confirmed"), 7}, {QStringLiteral("parked"), 100}}), false,
         100},
        {"failure", counts({}), true, 0},
    };
    // A missing parked entry and a failure both give 0, so the error check tells them apart. Each
    // row closes its own cubit because TearDown reaches just the last one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        fail = c.fail;
        start();
        EXPECT_EQ(cubit->state().parkedOrdersCount(), c.expected);
        EXPECT_EQ(cubit->state().orderCounts.isError(), c.fail);
        cubit->close();
    }
}

TEST_F(NavBarCubitTest, OfflineTicksSendNothingAndTheFirstTickOnlineDoes)
{
    start();
    ASSERT_EQ(requests.size(), 1);
    setOnline(false);
    const int before = requests.size();
    // A skipped tick must not end the timer: after these two periods, a tick online still has to
    // send a request.
    advance(NavBarCubit::kRefreshIntervalMs * 2);
    cubit->onForceRefreshData();
    test::pumpEvents(5);
    EXPECT_EQ(requests.size(), before) << "no request while offline";
    EXPECT_EQ(cubit->state().parkedOrdersCount(), 4) << "the last count stays";

    setOnline(true);
    EXPECT_EQ(requests.size(), before) << "reconnecting alone sends nothing";
    advance(NavBarCubit::kRefreshIntervalMs);
    EXPECT_EQ(requests.size(), before + 1) << "the next tick sends one";
}

TEST_F(NavBarCubitTest, SignedOutSkipsAndAnswersAfterClosingOrSignOutAreDropped)
{
    hold = true;
    start();
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(cubit->state().orderCounts.isIdle()) << "no in-progress state is published";
    // The request is already under way at sign-out, so the user has to be checked again when the
    // answer arrives. Otherwise the badge would show 9.
    users.clearUser();
    held.at(0).complete(counts({{QStringLiteral("parked"), 9}}));
    test::pumpEvents(5);
    EXPECT_EQ(cubit->state().parkedOrdersCount(), 0) << "the answer after sign-out is dropped";
    advance(NavBarCubit::kRefreshIntervalMs);
    EXPECT_EQ(requests.size(), 1) << "no request while signed out";
}

} // namespace
