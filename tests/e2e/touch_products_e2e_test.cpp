// The touch product area against the stand-in: the demo store's quick-sale tiles, a category and
// back, Enter with "3*" and a demo EAN, and a text that lists several products.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/products/search/product_search_cubits.h"
#include "features/products/search/product_search_views.h"
#include "pages/sale/touch/products_view.h"
#include "pages/sale/touch/quick_sale_category_cubit.h"
#include "support/client_harness.h"
#include "support/focus_widgets.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"
#include "widgets/wrap/wrap_item.h"

using namespace tallyra;

namespace {

class TouchProductsEndToEnd : public test::KeyRouterTest {
protected:
    void SetUp() override
    {
        KeyRouterTest::SetUp();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice(QStringLiteral("TOUCH001"));
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        // The same category uid is given to the quick-sale cubit below, so the device's settings
        // and the tiles agree.
        info.storeInfo.quicksaleCategoryUid = QStringLiteral("quicksale-storgata");
        test::runTask(h.device().setDeviceInfo(info));
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        users.setUser(kari);
        window.resize(760, 720);
        (new QVBoxLayout(&window))->setContentsMargins(0, 0, 0, 0);
        test::showActive(&window);
        GlobalBanner::init(&window);
        search = StoreProductInfinitePaginationSearchCubit::create(StoreProductSearchFilter::sale(),
                                                                   repositories.productRepository());
        TouchProductsArgs args;
        // Creates the cubit on the first call and hands out the same one afterwards. A view that
        // does not ask for it leaves the pointer null, which TearDown checks for.
        args.quickSale = [this] {
            if (!quickSale)
                quickSale = QuickSaleCategoryCubit::create(repositories.categoryRepository(),
                                                           QStringLiteral("quicksale-storgata"));
            return quickSale;
        };
        args.search = search;
        args.addProduct = [this](QWidget*, StoreProduct p, std::shared_ptr<const StoreProductSearchFilter>,
                                 qint64 quantity) -> QCoro::Task<void> {
            // The entry is recorded during the call itself, because the outer lambda is not a
            // coroutine. The test can therefore read the list right after a click without pumping
            // events. The inner coroutine captures nothing, so it does not depend on the temporary
            // lambda it came from.
            added.append({p.name, quantity});
            return []() -> QCoro::Task<void> { co_return; }();
        };
        // Answers false to each text, so the EAN typed in the test is left to the product look-up.
        args.handleCustomerScan = [](QWidget*, QString) -> QCoro::Task<bool> { co_return false; };
        ProductRepository& products = repositories.productRepository();
        // The capture refers to the repository itself and not to SetUp's local name, so the
        // callback stays valid after SetUp returns, as long as the fixture's repositories live.
        args.searchProductsForStore = [&products](StoreProductSearch s, qint64 size, QString store, QString tenant,
                                                  qint64 page) {
            return products.searchProductsForStore(std::move(s), size, std::move(store), std::move(tenant), page);
        };
        view = new ProductsView(args, &window);
        window.layout()->addWidget(view);
    }
    void TearDown() override
    {
        // The view goes while its cubits, repositories and window still exist. The QPointer turns
        // null with it, so nothing later in the teardown can reach a deleted view.
        delete view;
        DialogHost::of(&window)->closeAll();
        // Gives events queued by the closing dialogs a turn before the banner is reset and the
        // cubits are closed.
        test::pumpEvents(20);
        GlobalBanner::reset();
        if (quickSale)
            quickSale->close();
        search->close();
        // AppRoot was given addresses of fixture members, so they must be withdrawn before those
        // members are destroyed.
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
        KeyRouterTest::TearDown();
    }
    QList<GlobalWrapItem*> tiles() const
    {
        // While the view shows another body, such as the search results, the cast gives null and
        // the list is empty. A wait on the tile count then just keeps polling.
        auto* quick = qobject_cast<QuickSaleCategoryView*>(view->body());
        return quick ? quick->tiles() : QList<GlobalWrapItem*>{};
    }
    QStringList tileNames() const
    {
        QStringList names;
        for (GlobalWrapItem* t : tiles())
            names.append(t->objectName());
        return names;
    }

    // Members are destroyed in reverse order, so the clock outlasts everything that may read it.
    // The harness must likewise stay above the repositories, which are built from its APIs.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    test::ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search;
    std::shared_ptr<QuickSaleCategoryCubit> quickSale;
    QList<std::pair<QString, qint64>> added;
    QWidget window;
    QPointer<ProductsView> view;
};

TEST_F(TouchProductsEndToEnd, TheStoresTilesAnExactEanWithAQuantityAndAListedSearch)
{
    ASSERT_TRUE(test::pumpUntil([&] { return tiles().size() == 7; }, 10000)) << tileNames().join(u',').toStdString();
    EXPECT_EQ(tileNames().mid(0, 3),
              (QStringList{"quickSaleCategory:quicksale-helmets", "quickSaleCategory:quicksale-season",
                           "quickSaleCategory:quicksale-workshop"}))
        << "child categories first, by name";
    test::screenshot(&window, QStringLiteral("e2e_touch_quick_sale"));

    GlobalWrapItem* helmets = tiles().at(0);
    QTest::mouseClick(helmets, Qt::LeftButton, {}, helmets->rect().center());
    // The counts tell the two levels apart: 7 tiles at the top, 3 inside the helmets category.
    ASSERT_TRUE(test::pumpUntil([&] { return tiles().size() == 3; }, 10000));
    auto* back = view->findChild<QAbstractButton*>(QStringLiteral("quickSaleBack"));
    ASSERT_NE(back, nullptr);
    GlobalWrapItem* visor = nullptr;
    for (GlobalWrapItem* t : tiles())
        if (t->objectName() == u"quickSaleProduct:product-sale-visor")
            visor = t;
    ASSERT_NE(visor, nullptr);
    QTest::mouseClick(visor, Qt::LeftButton, {}, visor->rect().center());
    // No wait is needed here, since the callback records the product during the click.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0), std::make_pair(QStringLiteral("Bell Z20 visir"), qint64(1)));
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return tiles().size() == 7; }, 10000));

    // "3*" and the visor's EAN: three pieces at once, the field empty again.
    QLineEdit* field = view->header()->searchRow()->searchField()->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    // The part before the star is the quantity and the rest is the EAN, so one Return gives a
    // single entry with quantity 3, not three entries of 1.
    test::typeText(QStringLiteral("3*7090020000770"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return added.size() == 2; }, 10000));
    EXPECT_EQ(added.at(1), std::make_pair(QStringLiteral("Bell Z20 visir"), qint64(3)));
    EXPECT_EQ(field->text(), QString());

    // A word that names several products lists them.
    QTest::mouseClick(field, Qt::LeftButton);
    test::typeText(QStringLiteral("hjelm"));
    test::tap(Qt::Key_Return);
    // The look-up answers first; the list's search runs after its pause on the virtual clock.
    // The clock goes no faster than real time: requests time out and tokens expire on it too.
    QElapsedTimer paced;
    paced.start();
    // The clock moves at most 50 ms per turn, and only after 50 real ms. A turn that took 120 ms
    // still advances it by 50, so virtual time can lag behind real time but not overtake it.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            if (paced.elapsed() >= 50) {
                vc->advance(50);
                paced.restart();
            }
            auto* results = qobject_cast<StoreProductSearchView*>(view->body());
            return results && results->list()->rowWidgets().size() >= 2;
        },
        10000));
    // Still the two entries from the visor: a text with several hits must not add one of them by
    // itself.
    EXPECT_EQ(added.size(), 2) << "nothing added";
    EXPECT_EQ(field->text(), QString());
    test::screenshot(&window, QStringLiteral("e2e_touch_search_results"));
}

} // namespace
