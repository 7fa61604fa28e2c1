// The touch rail with real taps: the parked badge from the count controller, the till's dot by
// the till's status, and what each button opens.

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "data/models/till/till_cash_report.h"
#include "data/network/network_manager.h"
#include "data/user/user_manager.h"
#include "features/sale/nav_bar/nav_bar_cubit.h"
#include "features/till/cubit/till_backend.h"
#include "features/till/cubit/till_cubit.h"
#include "pages/sale/touch/nav_bar_widget.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_client/features/orders/search/order_search_test_support.h"

using namespace tallyra;

namespace {

// Answers the reachability question at once, so the network manager counts as online without any
// real request.
class RailReachable final : public ReachabilityChecker {
public:
    QCoro::Task<bool> hasInternetAccess() override { co_return true; }
};

// Builds the rail over real cubits whose backends read the fields parked and tillStatus. A test
// changes a field, asks the cubit to read again and looks at the rail.
class NavBarWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        // The app root is given the fixture's own objects here, so TearDown has to take both out
        // again before the members are destroyed.
        AppRoot::self().replace<NetworkManager>(&network);
        test::runTask(network.init());
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
        // The count is read from the field when the cubit asks, not when it is created, so a test
        // can set parked and refresh as often as it likes.
        navBar = NavBarCubit::create(
            [this](OrderCountsRequest, QString) -> QCoro::Task<OrderCounts> {
                OrderCounts c;
                c.results.append({QStringLiteral("parked"), parked});
                co_return c;
            },
            user);
        TillBackend backend;
        backend.getTillCashReportByDeviceInToken = [this](QString, QString) -> QCoro::Task<TillCashReport> {
            // An empty status makes the read fail, which stands for a till whose status cannot be
            // had.
            if (!tillStatus)
                throw std::runtime_error("no till");
            TillCashReport r;
            r.status = *tillStatus;
            co_return r;
        };
        till = TillCubit::create(backend);
        window.resize(NavBarWidget::kWidth, 720);
        (new QVBoxLayout(&window))->setContentsMargins(0, 0, 0, 0);
        // Each action appends its own word, so the list tells both which buttons were tapped and
        // in what order.
        NavBarActions actions;
        actions.openParkedOrders = [this](QWidget*) { opened.append(QStringLiteral("parked")); };
        actions.openConfirmedOrders = [this](QWidget*) { opened.append(QStringLiteral("confirmed")); };
        actions.openSettledOrders = [this](QWidget*) { opened.append(QStringLiteral("settled")); };
        actions.openCustomers = [this](QWidget*) { opened.append(QStringLiteral("customers")); };
        actions.openTillStatus = [this](QWidget*) { opened.append(QStringLiteral("till")); };
        actions.openMore = [this](QWidget*) { opened.append(QStringLiteral("more")); };
        actions.logOut = [this](QWidget*) { opened.append(QStringLiteral("logOut")); };
        rail = new NavBarWidget(navBar, till, actions, &window);
        window.layout()->addWidget(rail);
        test::showActive(&window);
        test::pumpEvents(10);
    }
    // The cubits are closed while the user and network managers are still registered, and only
    // then are the managers taken out.
    void TearDown() override
    {
        navBar->close();
        till->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<NetworkManager>(nullptr);
    }

    test::TestDeviceContext device;
    // Reports a wired connection next to the reachable internet, so neither of the two checks
    // depends on the machine running the tests.
    NetworkManager network{[] { return std::make_unique<RailReachable>(); },
                           [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; }};
    UserManager users;
    qint64 parked = 0;
    // Starts empty, so a read of the till fails until a test sets a status.
    std::optional<TillStatusENUM> tillStatus;
    std::shared_ptr<NavBarCubit> navBar;
    std::shared_ptr<TillCubit> till;
    QStringList opened;
    // Declared after the cubits and therefore destroyed before them, which takes the rail down
    // while the fixture still holds both.
    QWidget window;
    // Owned by the window, its parent, and not deleted here.
    NavBarWidget* rail = nullptr;
};

// Goes up through the limit and back to zero on the same rail, so the badge has to appear, change
// its text and disappear again.
TEST_F(NavBarWidgetTest, TheParkedBadgeFollowsTheCount)
{
    struct Case {
        qint64 count;
        const char* shown;
    };
    // 99 is the last count shown as it is and 100 the first to become "99+". The closing 0 shows
    // that a badge already on screen goes away, which the opening 0 cannot show.
    for (const Case& c : {Case{0, nullptr}, Case{1, "1"}, Case{99, "99"}, Case{100, "99+"}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.count);
        parked = c.count;
        navBar->onForceRefreshData();
        test::pumpEvents(10);
        // Asked for anew in each round, because the badge does not exist while the count is 0.
        NavBarButtonNotificationWidget* badge = rail->parkedButton()->notification();
        if (!c.shown) {
            EXPECT_EQ(badge, nullptr) << "no badge without parked orders";
            continue;
        }
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(badge->isVisible());
        EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the badge takes no taps";
        // Near the button's top right corner.
        const QRect button = rail->parkedButton()->rect();
        // Both distances are measured inside the button: at most 16 pixels from its right edge
        // and, below, from its top.
        EXPECT_LE(button.right() - badge->geometry().right(), 16);
        EXPECT_LE(badge->geometry().top(), 16);
        if (c.count == 100)
            test::screenshot(&window, QStringLiteral("touch_rail"));
    }
}

// Covers the time before the first read as well as each status, since the dot must show a colour
// even when nothing is known.
TEST_F(NavBarWidgetTest, TheTillDotIsGreenOpenOrangeNotCountedAndRedOtherwise)
{
    struct Case {
        std::optional<TillStatusENUM> status;
        QRgb colour;
    };
    // The colours are written as alpha, red, green, blue. A closed till and a failed read share
    // the same red.
    const QList<Case> cases = {{TillStatusENUM::open, 0xFF089F3F},
                               {TillStatusENUM::closedNotCounted, 0xFFF78707},
                               {TillStatusENUM::closed, 0xFFD5110F},
                               {std::nullopt, 0xFFD5110F}};
    ASSERT_NE(rail->tillButton()->indicator(), nullptr);
    EXPECT_EQ(rail->tillButton()->indicator()->color(), QColor::fromRgba(0xFFD5110F)) << "no status known yet";
    for (const Case& c : cases) {
        // A missing status is traced as unknown, only to give the failure message a number.
        SCOPED_TRACE(int(c.status.value_or(TillStatusENUM::unknown)));
        tillStatus = c.status;
        // The fetch is awaited even where the backend throws, so the cubit deals with the error
        // itself and the test goes on to look at the dot.
        test::runTask(till->onFetchTill());
        test::pumpEvents(5);
        EXPECT_EQ(rail->tillButton()->indicator()->color(), QColor::fromRgba(c.colour));
    }
}

// Taps the buttons in the order the rail lists them. Comparing labels and opened actions as two
// lists in the same order ties each label to its action.
TEST_F(NavBarWidgetTest, EachButtonOpensItsOwnAndLogOutIsAtTheBottom)
{
    QStringList labels;
    for (NavBarButtonWidget* b : rail->buttons()) {
        labels.append(b->label());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(labels, (QStringList{"Parked", "Confirmed", "Settled", "Customers", "Till", "More", "Log out"}));
    EXPECT_EQ(opened, (QStringList{"parked", "confirmed", "settled", "customers", "till", "more", "logOut"}));
    NavBarButtonWidget* logOut = rail->buttons().last();
    // The lower edge of the button must end less than 20 pixels above the bottom of the rail,
    // whatever height the button has.
    EXPECT_GT(logOut->y(), rail->height() - logOut->height() - 20) << "after the flexible space";
    EXPECT_EQ(rail->width(), 120);
}

} // namespace
