#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/device_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/orders/search/order_exact_match.h"
#include "features/orders/search/order_search_cubit.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Kari Nordmann of Storgata against the stand-in, whose demo holds 45 confirmed orders of
// Storgata (70001 to 70045); the service number 5001 is on three of them.
class OrderSearchEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        runTask(h.device().setDeviceInfo(runTask(repositories.deviceRepository().getDeviceInformation())));
        window.resize(1280, 720);
        GlobalBanner::init(&window);
        test::showActive(&window);
    }
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    bool idle() const
    {
        const auto status = cubit->state().status;
        return status == PaginatedSearchStatus::success || status == PaginatedSearchStatus::firstPageError
            || status == PaginatedSearchStatus::nextPageError;
    }
    static QCoro::Task<void> lookUp(OrderSearchEndToEnd* self, QString text)
    {
        auto task = onSearchForOrderExactMatch(&self->window, self->repositories.orderRepository(), text);
        self->found = co_await std::move(task);
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    test::ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    std::shared_ptr<OrderInfinitePaginationSearchCubit> cubit;
    std::optional<OrderExactMatchResult> found;
};

TEST_F(OrderSearchEndToEnd, PagesTheConfirmedOrdersAndFetchesAgainAfterAFilterChange)
{
    cubit = OrderInfinitePaginationSearchCubit::create(
        OrderSearchFilter::confirmedOrders({"store-demo-1"}), repositories.orderRepository(),
        repositories.productRepository(), QStringLiteral("createdAt"), {.sortDirection = SortDirectionENUM::asc});
    spawn(cubit->onFetchPage(1));
    ASSERT_TRUE(test::pumpUntil([&] { return idle(); }, 10000)) << cubit->state().errorMessage.toStdString();
    // 70001 to 70045, and 90001 to 90003 waiting on the purchase order being received, made last.
    EXPECT_EQ(cubit->state().totalCount, 48);
    ASSERT_EQ(cubit->state().result.allItems.size(), 30);
    EXPECT_EQ(cubit->state().result.allItems.first().orderNumber, "70001");

    spawn(cubit->onFetchPage(2));
    ASSERT_TRUE(test::pumpUntil([&] { return idle() && cubit->state().result.allItems.size() > 30; }, 10000))
        << cubit->state().errorMessage.toStdString();
    EXPECT_EQ(cubit->state().result.items.size(), 18) << "page 2 holds the other 18";
    EXPECT_EQ(cubit->state().result.allItems.size(), 48);
    EXPECT_TRUE(cubit->state().result.isLastPage);
    EXPECT_EQ(cubit->state().result.allItems.at(44).orderNumber, "70045");
    EXPECT_EQ(cubit->state().result.allItems.last().orderNumber, "90003");

    // Ola Hansen sold every third of them.
    cubit->onToggleTenantUserFilter(QStringLiteral("user-demo-2"));
    ASSERT_TRUE(test::pumpUntil([&] { return idle() && cubit->state().totalCount == 15; }, 10000))
        << cubit->state().errorMessage.toStdString();
    EXPECT_EQ(cubit->state().pageNumber, 1);
    EXPECT_EQ(cubit->state().result.allItems.size(), 15);
    for (const Order& o : cubit->state().result.allItems)
        EXPECT_EQ(o.tenantUserUid, "user-demo-2") << o.orderNumber.toStdString();
}

TEST_F(OrderSearchEndToEnd, FindsAnOrderByNumberAndOffersTheThreeOfAServiceNumber)
{
    auto* overlay = GlobalLoadingOverlayWidget::of(&window);
    spawn(lookUp(this, QStringLiteral("70023")));
    ASSERT_TRUE(test::pumpUntil([&] { return found.has_value(); }, 10000));
    ASSERT_EQ(found->kind, OrderExactMatchResult::Kind::order) << "the number wins over service number 70023";
    EXPECT_EQ(found->order->orderNumber, "70023");
    EXPECT_EQ(found->order->storeName, "Storgata");
    EXPECT_EQ(overlay->holdCount(), 0);

    found.reset();
    spawn(lookUp(this, QStringLiteral("5001")));
    GlobalDialog* choice = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] { return (choice = window.findChild<GlobalDialog*>(QStringLiteral("orderSelectionDialog"))); }, 10000));
    test::pumpEvents(20);
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        if (auto* label = window.findChild<QWidget*>(QStringLiteral("orderChoice%1").arg(i)))
            numbers << ListPaintedCell::findPart(label, QStringLiteral("orderNumber"))->text;
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({"70010", "70020", "70030"}));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return found.has_value(); }, 10000));
    ASSERT_EQ(found->kind, OrderExactMatchResult::Kind::order);
    EXPECT_TRUE(numbers.contains(found->order->orderNumber));
    EXPECT_EQ(overlay->holdCount(), 0);
}

} // namespace
