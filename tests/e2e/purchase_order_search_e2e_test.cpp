/*
 * Runs the purchase order search and the purchase request list against the harness's in-process
 * backend and compares what they list with the rows stored there. Some tests drive a cubit
 * directly, others type into a real search view in a shown window, so key routing and focus are
 * part of what is tested. Expected sets are mostly computed from the stored tables. Searches run
 * on the event loop, so a test pumps until the state shows the new search; waiting for success
 * alone is not enough where an earlier search has already left that status.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/purchase_repository.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/purchase_orders/purchase_requests/purchase_requests_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari on Storgata's Kasse 1 searches the organisation's purchase orders and the customer orders
// waiting for goods.
class PurchaseOrderSearchEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        // Key routing, a window with a layout and the banner are set up for the whole fixture,
        // though the tests that drive a cubit directly never add a view. The tests with a view
        // fetch this layout through window.layout().
        KeyRouter::instance().install();
        window.resize(1280, 720);
        new QVBoxLayout(&window);
        // The window must be shown and active, since typed keys go to the widget that has focus.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // The view goes first, while the repository, window and AppRoot entries it may use still
    // exist; where no view was made, deleting null does nothing. Dialogs are closed and events
    // settled next, and the banner lets go of the window before the window member is destroyed.
    void TearDown() override
    {
        delete view;
        DialogHost::of(&window)->closeAll();
        test::settle();
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // The stored purchase orders of the organisation, by uid.
    QSet<QString> storedOrdersOfOrganisation(const QString& organizationUid)
    {
        QSet<QString> out;
        auto& store = h.standin().store();
        for (const auto& [uid, row] : store.table(QStringLiteral("purchaseOrders")).rows()) {
            // An order row names just its store, so the organisation is found through the store's
            // shop. Rows whose shop is unknown are left out.
            const auto* shop = store.shop(QString::fromStdString(row.at("storeUid").get<std::string>()));
            if (shop && shop->store.organizationUid == organizationUid)
                out.insert(uid);
        }
        return out;
    }

    // Order matters here: purchases is initialised from the harness's API and so must follow it,
    // and on destruction the harness outlives the repository.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    PurchaseRepository purchases{h.api().coreApi};
    QWidget window;
    // Stays null in the tests without a view. The window is its parent, but TearDown deletes it
    // earlier.
    PurchaseOrderSearchView* view = nullptr;
};

TEST_F(PurchaseOrderSearchEndToEnd, EveryStoreOfTheOrganisationInTwoPagesAndAStatusToggle)
{
    auto cubit = PurchaseOrderInfinitePaginationSearchCubit::create(PurchaseOrderSearchFilter::rma(), purchases);
    // An empty status list lifts the status restriction that the preset filter brings. The first
    // page then arrives without a call to onFetchPage.
    cubit->onStatusFilterChanged({});
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().status == PaginatedSearchStatus::success; }, 10000));
    EXPECT_EQ(cubit->state().result.allItems.size(), 30);
    // The search demo's 45 and the order being received.
    EXPECT_EQ(cubit->state().totalCount, 46);
    // spawn starts the fetch without waiting for it. The wait below looks at the number of items,
    // because the status was already success from page 1; 30 items and the 16 of page 2 make 46.
    spawn(cubit->onFetchPage(2));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().result.allItems.size() == 46; }, 10000));
    QSet<QString> listed;
    for (const PurchaseOrder& o : cubit->state().result.allItems)
        listed.insert(o.purchaseOrderUid);
    EXPECT_EQ(listed, storedOrdersOfOrganisation(DeviceManager::instance().organizationUid()))
        << "every stored order of the organisation once, the other organisation's none";
    // Newest first, judged by the two ends of the list; equal times are allowed.
    EXPECT_GE(cubit->state().result.allItems.first().createdAt.toQDateTime(),
              cubit->state().result.allItems.last().createdAt.toQDateTime());

    // Ticking "New" searches page 1 again with the status.
    cubit->onStatusFilterToggled(PurchaseOrderStatusENUM::new_);
    // The count is part of the condition because the unfiltered list is also in success, with 46
    // orders. Waiting for 6 makes sure that the filtered answer has arrived.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return cubit->state().status == PaginatedSearchStatus::success && cubit->state().totalCount == 6; },
        10000));
    // Page 2 was loaded before the toggle, so this shows that a changed filter starts over instead
    // of continuing from there.
    EXPECT_EQ(cubit->state().pageNumber, 1);
    for (const PurchaseOrder& o : cubit->state().result.allItems)
        EXPECT_EQ(o.status, PurchaseOrderStatusENUM::new_);
    cubit->close();
}

TEST_F(PurchaseOrderSearchEndToEnd, EnterOnANumberChoosesThatOrder)
{
    QStringList chosen;
    PurchaseOrderSearchViewOptions o;
    o.filter = PurchaseOrderSearchFilter::purchase();
    o.onPurchaseOrderSelected = [&](QWidget*, const PurchaseOrder& po) { chosen << po.purchaseOrderUid; };
    view = new PurchaseOrderSearchView(purchases, std::move(o), &window);
    window.layout()->addWidget(view);
    view->show();
    // The view's opening search has to finish before typing starts, so that its answer can't be
    // mixed up with that of the typed number.
    ASSERT_TRUE(
        test::pumpUntil([&] { return view->cubit()->state().status == PaginatedSearchStatus::success; }, 10000));
    auto* field = view->list()->searchRow()->searchField();
    field->lineEdit()->setFocus();
    test::typeText(QStringLiteral("40045"));
    test::tap(Qt::Key_Return);
    // Waits for the callback, not for a state, since choosing the order is the outcome under test.
    ASSERT_TRUE(test::pumpUntil([&] { return !chosen.isEmpty(); }, 10000));
    EXPECT_EQ(chosen, QStringList{"po-demo-45"}) << "a Bryggen order outside the Storgata filter";
    // Confirms that the expected uid exists in the stored orders.
    EXPECT_TRUE(h.standin().store().table(QStringLiteral("purchaseOrders")).contains("po-demo-45"));
}

// Typed, not entered: a purchase number that the status filter hides is still found; a text
// that is another reference of an order finds what the filter lets through, here nothing.
TEST_F(PurchaseOrderSearchEndToEnd, ATypedNumberFindsItsOrderWhateverTheStatusFilter)
{
    PurchaseOrderSearchViewOptions o;
    o.filter = PurchaseOrderSearchFilter::purchase();
    o.onPurchaseOrderSelected = [](QWidget*, const PurchaseOrder&) {};
    view = new PurchaseOrderSearchView(purchases, std::move(o), &window);
    window.layout()->addWidget(view);
    view->show();
    ASSERT_TRUE(
        test::pumpUntil([&] { return view->cubit()->state().status == PaginatedSearchStatus::success; }, 10000));
    const struct {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"40008", {"po-demo-08"}},
        {"40006", {"po-demo-06"}},
        {"SR-908", {}},
        // Bryggen's order stays out of Storgata's list.
        {"40031", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* field = view->list()->searchRow()->searchField();
        field->lineEdit()->setFocus();
        // Selecting the old text lets the next one replace it. Without this the second case would
        // search for 4000840006.
        field->lineEdit()->selectAll();
        test::typeText(QString::fromLatin1(c.typed));
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                // The state must belong to this case's text, as the case before it also ended in
                // success. Letter case is ignored, so a search text that differs from the typed
                // one just in case still counts.
                const auto& s = view->cubit()->state();
                return s.searchText.compare(QLatin1String(c.typed), Qt::CaseInsensitive) == 0
                    && s.status == PaginatedSearchStatus::success;
            },
            10000));
        QStringList listed;
        for (const PurchaseOrder& po : view->cubit()->state().result.allItems)
            listed << po.purchaseOrderUid;
        EXPECT_EQ(listed, c.found);
    }
    // Finding an order with another status must not widen the filter; after the four searches it
    // still holds the single status New.
    EXPECT_EQ(view->cubit()->state().filter.status.value, QList<PurchaseOrderStatusENUM>{PurchaseOrderStatusENUM::new_})
        << "the filter is kept as it was";
    test::screenshot(&window, QStringLiteral("e2e_purchase_order_search_typed_number"));
}

// Ola holds a role in Storgata alone: the stand-in answers every search of his with Storgata's
// orders only, also a search of all stores, one that names Bryggen and the look-up of a Bryggen
// number (Kari, who holds both stores, finds Bryggen's orders: above).
TEST_F(PurchaseOrderSearchEndToEnd, AUserFindsTheOrdersOfHisOwnStoresOnly)
{
    TallyraUser ola;
    ola.username = "1002";
    ola.password = "demo1002";
    ola.tenantUid = "tenant-demo";
    TenantUser tenantUser;
    tenantUser.tenantUserUid = "user-demo-2";
    tenantUser.tenantRole = TenantRoleENUM::access;
    ola.tenantUser = tenantUser;
    // Replaces the admin from SetUp before the cubit is created, so the searches below are made as
    // this user. The device stays the one linked in SetUp.
    users.setUser(ola);

    auto cubit = PurchaseOrderInfinitePaginationSearchCubit::create(PurchaseOrderSearchFilter::rma(), purchases);
    cubit->onStatusFilterChanged({});
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().status == PaginatedSearchStatus::success; }, 10000));
    spawn(cubit->onFetchPage(2));
    test::pumpUntil([&] { return cubit->state().status == PaginatedSearchStatus::success; }, 10000);
    QSet<QString> listed;
    for (const PurchaseOrder& o : cubit->state().result.allItems)
        listed.insert(o.purchaseOrderUid);
    cubit->close();
    QSet<QString> storgata;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("purchaseOrders")).rows())
        if (row.at("storeUid") == "store-demo-1")
            storgata.insert(uid);
    EXPECT_EQ(listed, storgata);
    // Two empty sets would be equal too, so the comparison above proves something only if the
    // store has orders.
    EXPECT_FALSE(storgata.isEmpty());

    // Looks a number up as the exact-match search does and turns no match into an empty string,
    // which lets both outcomes be compared as uids.
    const auto lookUp = [&](const char* number) {
        const auto found = runTask(findPurchaseOrderExactMatch(purchases, QString::fromLatin1(number)));
        return found ? found->purchaseOrderUid : QString();
    };
    EXPECT_EQ(lookUp("40031"), QString()) << "Bryggen's order";
    // The counterpart of the check above: the look-up does work for this user, so the empty answer
    // is due to the store the order belongs to.
    EXPECT_EQ(lookUp("40008"), "po-demo-08");
    PurchaseOrderTenantSearch bryggen;
    // Asks for the other store by name, within the device's own organisation, so the empty page
    // can't come from a search in the wrong organisation.
    bryggen.storeUids = QList<QString>{QStringLiteral("store-demo-2")};
    bryggen.organizationUids = QList<QString>{DeviceManager::instance().organizationUid()};
    const PurchaseOrderListResponse page =
        runTask(purchases.searchForPurchaseOrders(bryggen, QStringLiteral("tenant-demo")));
    EXPECT_TRUE(page.items.isEmpty());
    // The count must be zero as well, or it would tell the user that hidden orders exist.
    EXPECT_EQ(page.paging.totalCount, 0);
}

TEST_F(PurchaseOrderSearchEndToEnd, RequestsByOrderLoadTheSecondPage)
{
    auto cubit = PurchaseRequestsByOrderInfinitePaginationCubit::create(purchases);
    spawn(cubit->onFetchPage(1));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().status == PaginatedSearchStatus::success; }, 10000));
    const int firstPage = int(cubit->state().result.allItems.size());
    // While more pages wait, the total is not the real number of lines but one more than those
    // loaded: a first page of 20 lines would read 21. That is enough to show that there is more to
    // fetch.
    EXPECT_EQ(cubit->state().totalCount, firstPage + 1) << "more orders wait on page 2";
    spawn(cubit->onFetchPage(2));
    // Success is still set from page 1, so the page number is what tells that page 2 is in.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return cubit->state().status == PaginatedSearchStatus::success && cubit->state().pageNumber == 2; },
        10000));
    // Every waiting line of Storgata's parked, confirmed and complete orders, as stored.
    int stored = 0;
    QSet<QString> orders;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("purchaseRequestOrders")).rows()) {
        // Orders still open and canceled ones don't wait for goods, so the two states are left out
        // of the expected figures.
        const std::string state = row.at("orderState").get<std::string>();
        if (row.at("storeUid") == "store-demo-1" && state != "OPEN" && state != "CANCELED") {
            // The list has one entry per order line, not per order: an order with three items adds
            // 3 to the count but a single uid to the set.
            stored += int(row.at("items").size());
            orders.insert(uid);
        }
    }
    EXPECT_EQ(cubit->state().result.allItems.size(), stored);
    // With the last page loaded, the total no longer has the extra one and equals the number of
    // lines.
    EXPECT_EQ(cubit->state().totalCount, stored);
    // Collecting the uids in a set folds the lines of one order together, which makes them
    // comparable with the stored orders.
    QSet<QString> listedOrders;
    for (const auto& line : cubit->state().result.allItems)
        listedOrders.insert(line.order.orderUid);
    EXPECT_EQ(listedOrders, orders);
    cubit->close();
}

} // namespace
