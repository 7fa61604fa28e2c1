/*
 * Runs the store product search dialog against the demo catalogue and checks typing with paging, a
 * barcode scan and the warehouse filter. The fixture signs in a user, opens the dialog through
 * openSearch() and reads results from the cubit's state as well as from the row widgets. Time is
 * virtual: after input a test advances the clock itself and then pumps events until the search has
 * succeeded. Since a success status may belong to an earlier search, the waits after input add a
 * condition that the new result has to meet.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/filter/filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/store_product_search_filter_dialog.h"
#include "l10n/app_localizations.h"
#include "standin/demo_catalogue.h"
#include "support/client_harness.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The demo catalogue's GTIN of one product, as the stand-in serves it.
QString demoGtinOf(const QString& productUid)
{
    // Takes the first GTIN of the matching record. A product without one makes at() throw, while
    // an unknown uid gives an empty string, which the caller's length check catches.
    for (const auto& [uid, record] : standin::demoCatalogue().products)
        if (uid == productUid)
            return QString::fromStdString(record.at("gtins").at(0).at("gtin").get<std::string>());
    return {};
}

class ProductSearchEndToEnd : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        // The base class sets up first and tears down last, so its key handling surrounds all that
        // this fixture adds.
        KeyRouterTest::SetUp();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // The device info is filled in by hand with just the tenant and the store.
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        test::runTask(h.device().setDeviceInfo(info));
        TallyraUser ola;
        ola.username = "1002";
        ola.password = "demo1002";
        ola.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-2";
        ola.tenantUser = tenantUser;
        users.setUser(ola);
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        // The banner was given the fixture's window, so it is reset before that window is
        // destroyed.
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
        KeyRouterTest::TearDown();
    }

    // Null while no search dialog is open; rowCount() and settled() build on it and then report 0
    // and false.
    StoreProductSearchView* view() const { return window.findChild<StoreProductSearchView*>(); }
    int rowCount() const { return view() ? int(view()->list()->rowWidgets().size()) : 0; }
    bool settled() const { return view() && view()->cubit()->state().status == PaginatedSearchStatus::success; }
    void openSearch()
    {
        // The action callback returns an empty list, so rows get no actions from this test.
        spawn(openStoreProductSearchDialog(&window, repositories.productRepository(), QStringLiteral("Products"),
                                           StoreProductSearchFilter::productsPage(),
                                           [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; }),
              QStringLiteral("test"));
        ASSERT_TRUE(test::pumpUntil([&] { return view() != nullptr; }));
    }
    void typeInSearch(const QString& text)
    {
        view()->list()->searchRow()->searchField()->lineEdit()->setFocus();
        test::typeText(text);
        // Virtual time doesn't pass while typing, so the clock is moved on by hand for the search
        // to start.
        vc->advance(200);
    }

    // Declared first, so virtual time is in force before the other members are built and until
    // they are gone.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    test::ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(ProductSearchEndToEnd, TypingShowsThirtyRowsAndTheTotalAndScrollingLoadsPageTwo)
{
    openSearch();
    typeInSearch(QStringLiteral("sykkel"));
    ASSERT_TRUE(test::pumpUntil([&] { return settled() && rowCount() >= 30; }, 10000));
    const int total = view()->cubit()->state().totalCount;
    // Without a second page the scrolling below would load nothing and its wait would run out.
    ASSERT_GT(total, 30) << "the demo catalogue has more than a page of them";
    EXPECT_EQ(rowCount(), 30);
    EXPECT_EQ(view()->list()->foundLine()->text(), QStringLiteral("Found %1 products").arg(total));
    EXPECT_EQ(view()->cubit()->state().searchText, "sykkel");

    QScrollBar* bar = view()->list()->scrollArea()->verticalScrollBar();
    // Jumping to the end of the list is what asks for the next page.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(test::pumpUntil([&] { return rowCount() > 30 && settled(); }, 10000));
    // Two pages hold at most 60 rows: a total of 45 would give 45 rows, a total of 80 would give
    // 60.
    EXPECT_EQ(rowCount(), std::min(total, 60));
    EXPECT_EQ(view()->cubit()->state().totalCount, total);
}

TEST_F(ProductSearchEndToEnd, AScannerBurstInTheSearchFieldFindsItsProduct)
{
    const QString gtin = demoGtinOf(QStringLiteral("product-demo-1"));
    ASSERT_EQ(gtin.size(), 13);
    openSearch();
    // The search made on opening finishes first, so its result can't be taken for the scan's.
    ASSERT_TRUE(test::pumpUntil([&] { return settled(); }, 10000));
    view()->list()->searchRow()->searchField()->lineEdit()->setFocus();
    // A scanner: 13 digits 8 ms apart and Enter right after.
    quint64 at = 100000;
    for (const QChar digit : gtin) {
        // The digit keys are consecutive in Qt, so '7' becomes Key_7. The time stamps are made up:
        // the first digit is at 100000, the thirteenth at 100096 and Enter at 100104.
        test::keyDown(Qt::Key(Qt::Key_0 + digit.digitValue()), {}, at, false, QString(digit));
        test::keyUp(Qt::Key(Qt::Key_0 + digit.digitValue()), {}, at + 2);
        at += 8;
    }
    test::keyDown(Qt::Key_Return, {}, at);
    test::keyUp(Qt::Key_Return, {}, at + 2);
    vc->advance(200);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The search text has to equal the whole GTIN, which shows that no digit was lost or
            // doubled on the way.
            return settled() && view()->cubit()->state().searchText == gtin && rowCount() == 1
                && window.findChild<GlobalListItem*>(QStringLiteral("product-demo-1"));
        },
        10000))
        << view()->cubit()->state().searchText.toStdString() << " rows " << rowCount();
    EXPECT_EQ(view()->cubit()->state().totalCount, 1);
}

TEST_F(ProductSearchEndToEnd, AWarehouseTickInTheFilterDialogChangesTheTotal)
{
    openSearch();
    ASSERT_TRUE(test::pumpUntil([&] { return settled(); }, 10000));
    const int before = view()->cubit()->state().totalCount;
    ASSERT_GT(before, 30);
    spawn(StoreProductSearchFilterDialog::open(view(), repositories), QStringLiteral("test"));
    WarehouseFilterListItem* warehouses = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The filter entry and its boxes may come later than the list item, so all three are
            // awaited before the first box is used.
            warehouses = window.findChild<WarehouseFilterListItem*>();
            return warehouses && warehouses->entry() && !warehouses->entry()->choiceBoxes().isEmpty();
        },
        10000));
    EXPECT_EQ(window.findChild<GlobalFilterDialog*>()->submitText(),
              AppLocalizations::current().show() + QStringLiteral(" (%1)").arg(before));
    warehouses->entry()->choiceBoxes().first()->row()->click();
    // The tick reaches the filter first, and the clock is advanced after that for the new search.
    ASSERT_TRUE(test::pumpUntil([&] { return view()->cubit()->state().filter.warehouseUids.value.size() == 1; }));
    vc->advance(200);
    // The old search may still count as settled, so the wait also asks for a different total.
    ASSERT_TRUE(test::pumpUntil([&] { return settled() && view()->cubit()->state().totalCount != before; }, 10000))
        << "total stays " << before;
    const int after = view()->cubit()->state().totalCount;
    EXPECT_LT(after, before) << "only what that warehouse has in stock";
    // The filter dialog is still open, and its button has to follow the new total.
    EXPECT_EQ(window.findChild<GlobalFilterDialog*>()->submitText(),
              AppLocalizations::current().show() + QStringLiteral(" (%1)").arg(after));
}

} // namespace
