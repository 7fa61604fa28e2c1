// The touch sale screen: its three columns, Escape to the main menu, the browsing reset and the
// recount after an order leaves the sale, and its state holders stopped with it.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "data/network/network_manager.h"
#include "data/repository/product_repository.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/products/search/product_search_cubits.h"
#include "features/sale/nav_bar/nav_bar_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "pages/sale/touch/quick_sale_category_cubit.h"
#include "pages/sale/touch/touch_mode_view.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "tallyra_client/pages/sale/touch/touch_sale_test_support.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

namespace tallyra::test {
namespace {

class TouchViewReachable final : public ReachabilityChecker {
public:
    QCoro::Task<bool> hasInternetAccess() override { co_return true; }
};

class TouchModeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info = saleDeviceInfo();
        info.storeInfo.quicksaleCategoryUid = QStringLiteral("cat-store");
        runTask(device.device().setDeviceInfo(info));
        AppRoot::self().replace<NetworkManager>(&network);
        runTask(network.init());
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-t");
        users.setUser(user);
        AppRoot::self().replace<UserManager>(&users);
        KeyRouter::instance().install();
        client->answer =
            RecordingClient::respond(200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->setContentsMargins(0, 0, 0, 0);
        showActive(&window);
        GlobalBanner::init(&window);

        OrderItem helmet = saleLine(QStringLiteral("l1"));
        helmet.name = QStringLiteral("Bell Z20 MIPS hjelm");
        Order order = saleOrder(QStringLiteral("o1"), {helmet});
        order.orderTotals.grandTotal = 179900;
        order.settlementTotals.remaining = 179900;
        order.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
        fake->orders.insert(order.orderUid, order);
        runTask(sale->onInit());

        context.makeQuickSale = [this] {
            return QuickSaleCategoryCubit::create(
                [this](QString uid, QString, QString) -> QCoro::Task<Category> {
                    categoryAsks.append(uid);
                    co_return touchCategory("cat-store", "Hurtigsalg", "", {touchChild("cat-helmets", "Hjelmer")},
                                            {touchProduct("p-visor", "Bell Z20 visir", 24900)});
                },
                QStringLiteral("cat-store"));
        };
        context.makeProductSearch = [this] {
            search = StoreProductInfinitePaginationSearchCubit::create(StoreProductSearchFilter::sale(), repository);
            return search;
        };
        context.makeNavBar = [this, user] {
            navBar = NavBarCubit::create(
                [this](OrderCountsRequest, QString) -> QCoro::Task<OrderCounts> {
                    ++counts;
                    OrderCounts c;
                    c.results.append({QStringLiteral("parked"), 3});
                    co_return c;
                },
                user);
            return navBar;
        };
        context.panel.lines.sale = sale;
        context.openMainMenu = [this](QWidget*) { ++menus; };
    }
    void TearDown() override
    {
        delete view.data();
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        sale->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<NetworkManager>(nullptr);
    }
    void showView()
    {
        view = new TouchModeView(context, &window);
        window.layout()->addWidget(view);
        pumpEvents(30);
    }

    ScopedVirtualClock vc;
    TestDeviceContext device;
    NetworkManager network{[] { return std::make_unique<TouchViewReachable>(); },
                           [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; }};
    UserManager users;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ProductRepository repository{coreApiOver(client)};
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale = SaleCubit::create(fake->backend());
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search;
    std::shared_ptr<NavBarCubit> navBar;
    TouchSaleContext context;
    QStringList categoryAsks;
    int counts = 0;
    int menus = 0;
    QWidget window;
    QPointer<TouchModeView> view;
};

TEST_F(TouchModeViewTest, RailProductsAndPanelShareTheRowAndEscapeOpensTheMenu)
{
    runTask(sale->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
    showView();
    EXPECT_EQ(view->rail()->width(), 120);
    const double ratio = double(view->products()->width()) / view->orderPanel()->width();
    EXPECT_NEAR(ratio, 4.0 / 3.0, 0.02);
    EXPECT_EQ(view->orderPanel()->body(), OrderWidget::Body::open);
    EXPECT_EQ(view->rail()->parkedButton()->notification()->text(), QStringLiteral("3"));
    screenshot(&window, QStringLiteral("touch_sale_view"));

    // From the search field and from the panel alike.
    QLineEdit* field = view->products()->header()->searchRow()->searchField()->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    tap(Qt::Key_Escape);
    EXPECT_EQ(menus, 1);
    view->orderPanel()->setFocus();
    tap(Qt::Key_Escape);
    EXPECT_EQ(menus, 2);
    tap(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(menus, 2) << "Escape alone";
}

TEST_F(TouchModeViewTest, AParkedOrderStartsTheTilesOverAndCountsAgainAndTheViewStopsItsHolders)
{
    showView();
    ASSERT_TRUE(pumpUntil([&] { return !categoryAsks.isEmpty() && counts == 1; }));
    EXPECT_EQ(view->orderPanel()->body(), OrderWidget::Body::dashboard);
    runTask(sale->onOpenOrder(QStringLiteral("o1"), QStringLiteral("store-t")));
    ASSERT_TRUE(pumpUntil([&] { return counts == 2; })) << "an order loaded is counted again";
    const qsizetype asked = categoryAsks.size();

    runTask(sale->onOrderParked());
    ASSERT_TRUE(pumpUntil([&] { return view->orderPanel()->body() == OrderWidget::Body::dashboard; }));
    ASSERT_TRUE(pumpUntil([&] { return counts == 3; }));
    EXPECT_EQ(categoryAsks.size(), asked + 1) << "the tiles from the store's own category again";

    // The screen gone, its holders are closed: the minute passes without a count.
    delete view.data();
    vc->advance(61000);
    pumpEvents(20);
    EXPECT_EQ(counts, 3);
    EXPECT_TRUE(navBar->isClosed());
    EXPECT_TRUE(search->isClosed());
}

} // namespace
} // namespace tallyra::test
