#include <gtest/gtest.h>

#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "features/report/turnover/sellers/turnover_report_sellers_cubit.h"
#include "features/report/turnover/stores/quick_totals_cubit.h"
#include "report_test_support.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using Kind = TurnoverReportBreadcrumb::Kind;
using test::FakeTurnoverReads;

namespace {

QStringList crumbLabels(const TurnoverReportBaseState& s)
{
    QStringList out;
    for (const auto& b : s.breadcrumbs)
        out << b.label;
    return out;
}

QStringList rowNames(const TurnoverReportBaseState& s)
{
    QStringList out;
    for (const auto& r : s.reports)
        out << r.name;
    return out;
}

class TurnoverDrilldown : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = "tenant-r";
        info.tenantInfo.name = "Demo";
        info.storeInfo.storeUid = "store-a";
        info.storeInfo.name = "Storgata";
        test::runTask(context.device().setDeviceInfo(info));
    }
    void TearDown() override
    {
        if (stores)
            stores->close();
        if (sellers)
            sellers->close();
    }

    // Two stores: the list stays.
    void openStores()
    {
        reads.stores.append({test::storesAnswer(
            {test::reportStore("store-a", "Storgata", 3000), test::reportStore("store-b", "Bryggen", 5000)}, 8000, 4)});
        stores =
            QuickTotalsCubit::create(reads.backend(), TurnoverReportBasisENUM::settled, test::reportSignedInUser());
        ASSERT_TRUE(test::pumpUntil([&] { return stores->state().status == AsyncStatus::complete; }));
    }
    TurnoverReportItem storeRow(int i) const { return stores->state().reports.at(i).item; }
    void tapStore(int i, std::optional<Completer<bool>> gate = std::nullopt)
    {
        reads.groups.append({test::groupsAnswer({test::reportGroup("pg-bikes", "Sykler", 2000, true),
                                                 test::reportGroup("pg-gear", "Utstyr", 1000)},
                                                3000, 2),
                             false, gate});
        spawn(stores->onReportItemTapped(storeRow(i)), "test");
    }
    void settle()
    {
        ASSERT_TRUE(test::pumpUntil([&] { return stores->state().status != AsyncStatus::inProgress; }));
    }

    test::TestDeviceContext context;
    FakeTurnoverReads reads;
    std::shared_ptr<QuickTotalsCubit> stores;
    std::shared_ptr<TurnoverReportSellersCubit> sellers;
};

TEST_F(TurnoverDrilldown, FromTheStoresDownToOneOrderAndBackUp)
{
    openStores();
    EXPECT_EQ(crumbLabels(stores->state()), QStringList{"Shops"});
    EXPECT_EQ(stores->state().reportNameColumnLabel, "Store");
    EXPECT_EQ(stores->state().totalTurnoverAmount(), 8000);
    stores->onSortChanged(TurnoverReportSortField::turnover);
    EXPECT_EQ(rowNames(stores->state()), (QStringList{"Bryggen", "Storgata"})) << "turnover descending";
    stores->onSortChanged(TurnoverReportSortField::turnover);
    stores->onSortChanged(TurnoverReportSortField::turnover);
    EXPECT_EQ(rowNames(stores->state()), (QStringList{"Storgata", "Bryggen"})) << "back to the backend's order";

    tapStore(0);
    settle();
    EXPECT_EQ(crumbLabels(stores->state()), (QStringList{"Shops", "Storgata"}));
    EXPECT_EQ(stores->state().reportNameColumnLabel, "Product group");
    EXPECT_EQ(stores->state().breadcrumbs.back().kind, Kind::store);

    reads.groups.append({test::groupsAnswer({test::reportGroup("pg-city", "Bysykler", 2000)}, 2000, 1)});
    spawn(stores->onReportItemTapped(stores->state().reports.at(0).item), "test");
    settle();
    reads.items.append({test::itemsAnswer({test::reportItem("product-1", "Bysykkel Classic", 2000)}, 2000, 1)});
    spawn(stores->onReportItemTapped(stores->state().reports.at(0).item), "test");
    settle();
    EXPECT_EQ(stores->state().reportNameColumnLabel, "Product");
    reads.items.append({test::itemsAnswer({test::reportItem("order-7", "Ordre 100007", 2000)}, 2000, 1)});
    spawn(stores->onReportItemTapped(stores->state().reports.at(0).item), "test");
    settle();
    EXPECT_EQ(stores->state().reportNameColumnLabel, "Order");
    EXPECT_EQ(stores->state().breadcrumbs.back().kind, Kind::product);

    Order order;
    order.orderNumber = "100007";
    reads.orders.append({order});
    spawn(stores->onReportItemTapped(stores->state().reports.at(0).item), "test");
    settle();
    EXPECT_TRUE(stores->state().showOrderDetails);
    EXPECT_EQ(stores->state().order.data->orderNumber, "100007");
    EXPECT_EQ(rowNames(stores->state()), QStringList{"Ordre 100007"}) << "the orders stay behind the details";
    EXPECT_EQ(crumbLabels(stores->state()),
              (QStringList{"Shops", "Storgata", "Sykler", "Bysykler", "Bysykkel Classic", "Ordre 100007"}));
    EXPECT_EQ(reads.calls,
              (QStringList{"stores", "roots:store-a", "groups:store-a:pg-bikes", "products:store-a:pg-city",
                           "orders:store-a:pg-city:product-1", "order:store-a:order-7"}));

    // Back to the orders: read again from the backend.
    reads.items.append({test::itemsAnswer({test::reportItem("order-7", "Ordre 100007", 2000)}, 2000, 1)});
    test::runTask(stores->onGoToPreviousBreadcrumb());
    EXPECT_FALSE(stores->state().showOrderDetails);
    EXPECT_EQ(reads.calls.back(), "orders:store-a:pg-city:product-1");
    EXPECT_EQ(stores->state().breadcrumbs.size(), 5);
    // The last breadcrumb does nothing.
    test::runTask(stores->onBreadcrumbTapped(stores->state().breadcrumbs.back(), 4));
    EXPECT_EQ(reads.calls.size(), 7);
}

TEST_F(TurnoverDrilldown, AnswersOvertakenByADateBreadcrumbOrCloseChangeNothing)
{
    openStores();
    const TurnoverReportStoresState storesLevel = stores->state();

    // A new period while the store's groups load.
    Completer<bool> groupsGate;
    tapStore(0, groupsGate);
    reads.stores.append({test::storesAnswer({test::reportStore("store-b", "Bryggen", 700)}, 700, 1)});
    spawn(stores->onDateRangeChanged(toDateRange(DateRangeIntervalTypeENUM::yesterday)), "test");
    settle();
    EXPECT_EQ(rowNames(stores->state()), QStringList{"Bryggen"});
    const auto afterDate = stores->state();
    groupsGate.complete(true);
    test::pumpEvents(30);
    EXPECT_EQ(stores->state(), afterDate);

    // The root breadcrumb while a group's sub-groups load.
    reads.stores.append({test::storesAnswer(
        {test::reportStore("store-a", "Storgata", 3000), test::reportStore("store-b", "Bryggen", 5000)}, 8000, 4)});
    test::runTask(stores->onDateRangeChanged(DateRange::today()));
    tapStore(1);
    settle();
    Completer<bool> secondGate;
    reads.groups.append(
        {test::groupsAnswer({test::reportGroup("pg-city", "Bysykler", 2000)}, 2000, 1), false, secondGate});
    spawn(stores->onReportItemTapped(stores->state().reports.at(0).item), "test");
    test::pumpEvents(10);
    reads.stores.append({test::storesAnswer(
        {test::reportStore("store-a", "Storgata", 3000), test::reportStore("store-b", "Bryggen", 5000)}, 8000, 4)});
    spawn(stores->onBreadcrumbTapped(stores->state().breadcrumbs.front(), 0), "test");
    ASSERT_TRUE(test::pumpUntil([&] { return stores->state().status == AsyncStatus::complete; }));
    const auto afterCrumb = stores->state();
    EXPECT_EQ(crumbLabels(afterCrumb), QStringList{"Shops"});
    secondGate.complete(true);
    test::pumpEvents(30);
    EXPECT_EQ(stores->state(), afterCrumb);

    // Closing the controller while a read is out.
    Completer<bool> closeGate;
    reads.stores.append({test::storesAnswer({test::reportStore("store-b", "Bryggen", 1)}, 1, 1), false, closeGate});
    spawn(stores->onGetStoresTurnover(), "test");
    test::pumpEvents(10);
    const auto beforeClose = stores->state();
    int published = 0;
    QObject::connect(stores.get(), &CubitBase::changed, [&] { ++published; });
    stores->close();
    closeGate.complete(true);
    test::pumpEvents(30);
    EXPECT_EQ(published, 0);
    EXPECT_EQ(stores->state(), beforeClose);
    (void)storesLevel;
}

TEST_F(TurnoverDrilldown, AFailedReadKeepsThePreviousLevel)
{
    openStores();
    tapStore(0);
    settle();
    const auto groupsLevel = stores->state();
    reads.groups.append({std::nullopt, true});
    spawn(stores->onReportItemTapped(groupsLevel.reports.at(0).item), "test");
    settle();
    EXPECT_EQ(stores->state().status, AsyncStatus::error);
    EXPECT_EQ(stores->state().reports, groupsLevel.reports);
    EXPECT_EQ(stores->state().breadcrumbs, groupsLevel.breadcrumbs);
    EXPECT_EQ(stores->state().reportNameColumnLabel, groupsLevel.reportNameColumnLabel);

    // A failed order read leaves the orders, without the order's breadcrumb.
    reads.items.append({test::itemsAnswer({test::reportItem("p", "Hjelm", 10)}, 10, 1)});
    reads.groups.clear();
    test::runTask(stores->getReportForProducts("Utstyr", "pg-gear"));
    reads.items.append({test::itemsAnswer({test::reportItem("o", "Ordre 1", 10)}, 10, 1)});
    test::runTask(stores->onReportItemTapped(stores->state().reports.at(0).item));
    const int crumbs = int(stores->state().breadcrumbs.size());
    test::runTask(stores->onReportItemTapped(stores->state().reports.at(0).item));
    EXPECT_EQ(stores->state().status, AsyncStatus::error);
    EXPECT_EQ(int(stores->state().breadcrumbs.size()), crumbs);
    EXPECT_FALSE(stores->state().showOrderDetails);
}

TEST_F(TurnoverDrilldown, TheOnlyStoreBeingTheDevicesOpensItsGroupsAndSteppingBackShowsTheStores)
{
    for (int i = 0; i < 3; ++i)
        reads.stores.append({test::storesAnswer({test::reportStore("store-a", "Storgata", 3000)}, 3000, 2)});
    for (int i = 0; i < 2; ++i)
        reads.groups.append({test::groupsAnswer({test::reportGroup("pg-gear", "Utstyr", 3000)}, 3000, 2)});
    stores = QuickTotalsCubit::create(reads.backend(), TurnoverReportBasisENUM::ordered, test::reportSignedInUser());
    ASSERT_TRUE(test::pumpUntil([&] { return stores->state().status == AsyncStatus::complete; }));
    EXPECT_EQ(crumbLabels(stores->state()), (QStringList{"Shops", "Storgata"}));
    EXPECT_EQ(stores->currentStoreUid(), "store-a");
    // Back (or the "Shops" crumb) shows the store level and stays there.
    test::runTask(stores->onGoToPreviousBreadcrumb());
    ASSERT_TRUE(test::pumpUntil([&] { return stores->state().status == AsyncStatus::complete; }));
    EXPECT_EQ(crumbLabels(stores->state()), (QStringList{"Shops"}));
    EXPECT_EQ(rowNames(stores->state()), (QStringList{"Storgata"}));
    EXPECT_EQ(reads.calls, (QStringList{"stores", "roots:store-a", "stores"}));
    // A new period starts from the stores again, and the only own store opens as at the start.
    test::runTask(stores->onDateRangeChanged(DateRange::today()));
    ASSERT_TRUE(test::pumpUntil([&] { return stores->state().status == AsyncStatus::complete; }));
    EXPECT_EQ(crumbLabels(stores->state()), (QStringList{"Shops", "Storgata"}));
    EXPECT_EQ(reads.calls, (QStringList{"stores", "roots:store-a", "stores", "stores", "roots:store-a"}));
}

TEST_F(TurnoverDrilldown, TheSortChosenAppliesToEveryNewLevel)
{
    openStores();
    stores->onSortChanged(TurnoverReportSortField::revenue);
    reads.groups.append(
        {test::groupsAnswer({test::reportGroup("a", "Small", 100), test::reportGroup("b", "Big", 900)}, 1000, 2)});
    test::runTask(stores->onReportItemTapped(storeRow(0)));
    EXPECT_EQ(rowNames(stores->state()), (QStringList{"Big", "Small"}));
    stores->onSortChanged(TurnoverReportSortField::revenue);
    stores->onSortChanged(TurnoverReportSortField::revenue);
    EXPECT_EQ(rowNames(stores->state()), (QStringList{"Small", "Big"}));
}

TEST_F(TurnoverDrilldown, SellersAreSearchedSortedAndDrilledForOneSellerOfOneStore)
{
    TenantUserReportTurnoverResponse users;
    users.items = {test::reportSeller("u1", "Kari Nordmann", 6000, 1000, 2000, 300),
                   test::reportSeller("u2", "Ola Hansen", 3000, 500, 1000, 250),
                   test::reportSeller("u3", "Emma Karlsen", 1000, 200, 300, 100)};
    reads.users.append({users});
    sellers = TurnoverReportSellersCubit::create(reads.backend(), TurnoverReportBasisENUM::settled, "store-a",
                                                 test::reportSignedInUser());
    ASSERT_TRUE(test::pumpUntil([&] { return sellers->state().status == AsyncStatus::complete; }));
    EXPECT_TRUE(sellers->state().isAtSellerLevel());
    EXPECT_EQ(sellers->state().reportNameColumnLabel, "Seller");
    EXPECT_EQ(sellers->state().sellerLevelTotalOrderCount(), 3 + 2 + 1);

    sellers->onQueryChanged("KAR");
    EXPECT_EQ(rowNames(sellers->state()), (QStringList{"Kari Nordmann", "Emma Karlsen"}));
    EXPECT_EQ(sellers->state().sellerLevelTotalTurnoverAmount(), 7000);
    // 2300 of 5800 net.
    EXPECT_EQ(sellers->state().sellerLevelTotalRevenuePercent(), 3966);
    sellers->onSortChanged(TurnoverReportSortField::name);
    EXPECT_EQ(rowNames(sellers->state()), (QStringList{"Emma Karlsen", "Kari Nordmann"}));
    EXPECT_EQ(sellers->state().query, "KAR");

    reads.groups.append({test::groupsAnswer({test::reportGroup("pg-gear", "Utstyr", 1000)}, 1000, 1)});
    test::runTask(sellers->onReportItemTapped(sellers->state().reports.at(0).item));
    EXPECT_EQ(crumbLabels(sellers->state()), (QStringList{"Sellers", "Emma Karlsen"}));
    EXPECT_EQ(sellers->state().breadcrumbs.back().kind, Kind::seller);
    sellers->onQueryChanged("x");
    EXPECT_EQ(sellers->state().query, "KAR") << "no search below the seller level";
    reads.items.append({test::itemsAnswer({test::reportItem("p1", "Hjelm", 1000)}, 1000, 1)});
    test::runTask(sellers->onReportItemTapped(sellers->state().reports.at(0).item));
    EXPECT_EQ(reads.sellersSent, (QList<std::optional<QString>>{QString("u3"), QString("u3")}));

    reads.users.append({users});
    test::runTask(sellers->onBreadcrumbTapped(sellers->state().breadcrumbs.front(), 0));
    EXPECT_EQ(sellers->state().query, "");
    EXPECT_EQ(sellers->state().reports.size(), 3);

    // The same store sends nothing; another empties the table at once and reads its sellers.
    const int before = int(reads.calls.size());
    test::runTask(sellers->onStoreChanged("store-a"));
    EXPECT_EQ(int(reads.calls.size()), before);
    Completer<bool> gate;
    reads.users.append({users, false, gate});
    spawn(sellers->onStoreChanged("store-b"), "test");
    test::pumpEvents(10);
    EXPECT_TRUE(sellers->state().reports.isEmpty());
    EXPECT_EQ(sellers->state().selectedStoreUid, "store-b");
    EXPECT_EQ(reads.calls.back(), "users:store-b");
    gate.complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return sellers->state().status == AsyncStatus::complete; }));
}

} // namespace
