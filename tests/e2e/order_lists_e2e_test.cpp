#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/user/user_manager.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/repository/device_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/repository_holder.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/orders/order_handling_tiles/order_handling_tiles_cubit.h"
#include "features/orders/order_handling_tiles/order_handling_tiles_view.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "widgets/wrap/wrap_item.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Kari Nordmann at Storgata's Kasse 1 against the stand-in, with the tenant's order-deviation
// extension switched on in the device context.
class OrderListsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        TokenRefreshNotifier::setInstance(&notifier);
        UserManager::setInstance(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        users.setUser(kari);
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        TenantExtension deviations;
        deviations.extensionCode = ExtensionCodeENUM::orderDeviation;
        deviations.active = true;
        deviations.name = QStringLiteral("Avvik");
        info.tenantInfo.extensions.append(deviations);
        runTask(h.device().setDeviceInfo(info));
        OrderSearchEnvironment::instance().repositories = [this] { return &repositories; };
        window.resize(1280, 720);
        GlobalBanner::init(&window);
        test::showActive(&window);
    }
    void TearDown() override
    {
        if (tiles)
            tiles->close();
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        OrderSearchEnvironment::instance() = {};
        GlobalBanner::reset();
        UserManager::setInstance(nullptr);
        TokenRefreshNotifier::setInstance(nullptr);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    test::ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    std::shared_ptr<OrderHandlingTilesCubit> tiles;
};

TEST_F(OrderListsEndToEnd, TheTilesCountEveryDemoHandlingAndTheDeviations)
{
    tiles = OrderHandlingTilesCubit::create(
        OrderHandlingTilesBackend::of(repositories.handlingRepository(), repositories.orderRepository()),
        users.user());
    ASSERT_TRUE(test::pumpUntil([&] { return !tiles->state().ordersCounts.isIdle(); }, 10000));
    ASSERT_TRUE(tiles->state().ordersCounts.isComplete()) << tiles->state().ordersCounts.error->toStdString();
    QStringList keys;
    for (const OrderCount& c : tiles->state().ordersCounts.data->results) {
        keys << c.queryKey;
        EXPECT_GE(c.count, 0);
    }
    EXPECT_EQ(keys, (QStringList{"handling-demo-picking", "handling-demo-packing", "handling-demo-assembly",
                                 "deviations"}));
    ASSERT_TRUE(tiles->state().handlingList.isComplete());
    EXPECT_EQ(tiles->state().handlingList.data->first().name, "Picking");
}

TEST_F(OrderListsEndToEnd, ThePickingTileOpensTheListOfItsHandlingAndRefreshesWhenItCloses)
{
    tiles = OrderHandlingTilesCubit::create(
        OrderHandlingTilesBackend::of(repositories.handlingRepository(), repositories.orderRepository()),
        users.user());
    ASSERT_TRUE(test::pumpUntil([&] { return tiles->state().ordersCounts.isComplete(); }, 10000));
    auto* view = makeOrderHandlingTilesView(tiles, {}, &window);
    view->resize(1000, 200);
    view->show();
    test::pumpEvents(20);
    ASSERT_EQ(view->tiles().size(), 4) << "the deviation tile, then the three handlings";
    QTest::mouseClick(view->tiles().at(1)->tile(), Qt::LeftButton);

    OrderSearchView* list = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (list = window.findChild<OrderSearchView*>()) != nullptr; }, 10000));
    auto* dialog = window.findChild<GlobalDialog*>(QStringLiteral("orderSearchDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* header = qobject_cast<GlobalModalHeaderWidget*>(dialog->header());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "Picking");
    // The handling search goes over every demo order and the sales history: slow on a loaded machine.
    ASSERT_TRUE(test::pumpUntil([&] { return list->cubit()->state().status == PaginatedSearchStatus::success; },
                                60000))
        << list->cubit()->state().errorMessage.toStdString();
    EXPECT_GE(list->loadedOrders().size(), *tiles->state().getHandlingOrderCount("handling-demo-picking"))
        << "the list also holds the orders whose picking has started";
    for (const Order& o : list->loadedOrders())
        EXPECT_EQ(o.storeUid, "store-demo-1") << o.orderNumber.toStdString();
    EXPECT_NE(list->headerColumns()->findChild<QWidget*>(QStringLiteral("handlingHeaderStatus")), nullptr);

    // Closing the list refreshes the counts at once.
    tiles->onPausedChanged(false);
    const int before = int(h.standin().count("POST", QStringLiteral("/tenants/tenant-demo/orders/search/counts")));
    DialogHost::of(&window)->closeAll();
    EXPECT_TRUE(test::pumpUntil(
        [&] { return int(h.standin().count("POST", QStringLiteral("/tenants/tenant-demo/orders/search/counts"))) > before; }, 10000));
}

TEST_F(OrderListsEndToEnd, TheSettledListOpenedWithATextListsThatOrder)
{
    spawn(onOpenOrderSearchSettled(&window, QStringLiteral("70049")), QStringLiteral("test"));
    OrderSearchView* view = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (view = window.findChild<OrderSearchView*>()) != nullptr; }, 10000));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            return view->cubit()->state().status == PaginatedSearchStatus::success
                || view->cubit()->state().status == PaginatedSearchStatus::firstPageError;
        },
        10000));
    ASSERT_EQ(view->cubit()->state().status, PaginatedSearchStatus::success)
        << view->cubit()->state().errorMessage.toStdString();
    ASSERT_EQ(view->loadedOrders().size(), 1);
    EXPECT_EQ(view->loadedOrders().first().orderNumber, "70049");
    EXPECT_TRUE(test::pumpUntil(
        [&] { return window.findChild<GlobalListItem*>(QStringLiteral("orderRow-70049")) != nullptr; }, 5000));
}

} // namespace
