/*
 * Opens the product dialog and the picture gallery in a real window and checks what they show for
 * two demo products, a bike and a helmet. The fixture registers its own notifier, user manager and
 * page builders with the application root, links a demo device and signs in a demo user. The tests
 * then spawn a dialog, poll the widget tree until the wanted part has loaded, and act on it with
 * mouse clicks and key presses. Most widgets are looked up by object name, so renaming one breaks
 * the lookup and not the build. The registered objects belong to the fixture, so the registrations
 * are cleared before its members are destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/ui/focus_node.h"
#include "data/models/device_info.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/product_reservations/product_info_reservations_tab.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_view.h"
#include "features/products/product_info_dialog/product_info_dialog.h"
#include "features/products/widgets/product_media_gallery.h"
#include "features/sale/widgets/price_reduction_dialog.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/dialog_host.h"
#include "widgets/key_values.h"
#include "widgets/tabs.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// gtest builds a new instance for each test, so window, user and device start fresh. What outlives
// an instance is the state behind singletons such as AppRoot.
class ProductInfoEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reservations and gallery tests steer by key presses, so the router is in place
        // before a dialog can open.
        KeyRouter::instance().install();
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        // Two tasks run one inside the other: the inner one fetches the device's data over the
        // API, and the outer one stores the converted result in the harness's device. The device
        // has to be linked before this line asks for its data.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        users.setUser(kari);
        // The reservations page as the app builds it.
        pages.reservations = [](ProductInfoPageArgs a) -> ProductInfoEnteredPage* {
            return new ProductInfoReservationsTabView(std::move(a));
        };
        // The root gets a pointer to the member, not a builder of its own, so pages has to stay
        // alive until TearDown replaces it with null.
        AppRoot::self().replace<ProductInfoPageBuilders>(&pages);
    }
    void TearDown() override
    {
        // Dialogs close while the user manager and the notifier are still registered, and the
        // pumped events let deferred deletions run before those go.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<ProductInfoPageBuilders>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    ProductInfoDialogArgs args()
    {
        ProductInfoDialogArgs a;
        // The braces fill the repositories by position, so their order has to match the struct's
        // members. The addresses point into the fixture's holder, which has to outlive the dialog.
        a.repositories = {&repositories.productRepository(),        &repositories.warehouseRepository(),
                          &repositories.stockRepository(),          &repositories.orderRepository(),
                          &repositories.productPackageRepository(), &repositories.supplierRepository()};
        return a;
    }
    // Null until the dialog has built its tabs, so the waits test the pointer before they use it.
    GlobalTabViewWidget* tabs() const
    {
        return window.findChild<GlobalTabViewWidget*>(QStringLiteral("productInfoTabs"));
    }
    // Finds the tab by its label and clicks it as a user would, so the tests don't depend on a
    // tab's position. An unknown label records a failure but doesn't stop the test. The tab widget
    // must exist already, since it is used unchecked.
    void goToTab(const QString& label)
    {
        for (GlobalTabWidget* tab : tabs()->tabBar()->tabWidgets())
            if (tab->tab().label == label) {
                QTest::mouseClick(tab, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no tab " << label.toStdString();
    }

    // Declaration order matters: repositories is built from h.api(), so h comes first. Members are
    // destroyed in reverse, so the window and the widgets still in it go before the repositories
    // and the harness they work with.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    ProductInfoPageBuilders pages;
};

} // namespace

TEST_F(ProductInfoEndToEnd, ABikeWithSerialNumbersShowsItsOverviewStockAndSerialNumbers)
{
    window.resize(1280, 720);
    test::showActive(&window);
    // spawn starts the dialog's task without waiting for it, which leaves the test free to pump
    // events and act on the open dialog.
    spawn(ProductInfoDialog::open(&window, QStringLiteral("product-bike-1"), args()), QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return tabs() != nullptr && tabs()->isVisible(); }, 15000));

    auto* values = window.findChild<GlobalIntrinsicKeyValuesWidget*>(QStringLiteral("productInfoOverviewValues"));
    ASSERT_NE(values, nullptr);
    // The first overview row holds the product's name, and its text sits in a label inside the
    // value widget.
    const auto* name = values->valueAt(0)->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Trek Marlin 5");
    // The bike's two suppliers are named by the stand-in's supplier register, not by their uid or
    // by the supplier's article number.
    QStringList rowLabels;
    for (int i = 0; i < values->visibleRowCount(); ++i) {
        // A row's label is either a QLabel itself or a container with labels in it. findChildren
        // leaves out the widget it is called on, so both cases are read.
        QWidget* label = values->labelAt(i);
        if (auto* own = qobject_cast<QLabel*>(label))
            rowLabels.append(own->text());
        for (QLabel* inner : label->findChildren<QLabel*>())
            rowLabels.append(inner->text());
    }
    // Joining the labels lets one search cover all rows, and a failure prints the whole list. The
    // separator keeps a match from arising across two neighbouring labels.
    EXPECT_TRUE(rowLabels.join(u'|').contains(u"Alpin Sport")) << rowLabels.join(u'|').toStdString();
    EXPECT_TRUE(rowLabels.join(u'|').contains(u"Bergans Engros")) << rowLabels.join(u'|').toStdString();
    EXPECT_FALSE(rowLabels.join(u'|').contains(u"supplier-demo")) << rowLabels.join(u'|').toStdString();
    EXPECT_FALSE(rowLabels.join(u'|').contains(u"TRK-MARLIN5-29")) << rowLabels.join(u'|').toStdString();
    const auto labels = tabs()->tabBar()->tabWidgets();
    QStringList shown;
    for (const auto* tab : labels)
        shown.append(tab->tab().label);
    EXPECT_TRUE(shown.contains(productInfoTabLabel(ProductInfoTabENUM::serialNumbers)));
    // This check goes by position: index 5 is the sixth tab. A change in the tab order has to be
    // followed here, while goToTab() is not affected.
    EXPECT_EQ(labels[5]->tab().count, std::nullopt) << "serial numbers have no count";
    test::screenshot(&window, QStringLiteral("product_info_e2e_overview"));

    goToTab(productInfoTabLabel(ProductInfoTabENUM::warehouse));
    QStringList stores;
    ASSERT_TRUE(test::pumpUntil([&] {
        // The list is rebuilt on each poll, so afterwards it holds what the last poll saw and no
        // store twice from earlier rounds.
        stores.clear();
        for (QWidget* header : window.findChildren<QWidget*>(QStringLiteral("productInfoStockHeader")))
            if (header->isVisible())
                stores.append(header->property("storeUid").toString());
        return !stores.isEmpty();
    }));
    ASSERT_FALSE(stores.isEmpty());
    EXPECT_EQ(stores.first(), "store-demo-1") << "the own store first";
    EXPECT_GE(stores.size(), 2) << "the stock of another store too";
    test::screenshot(&window, QStringLiteral("product_info_e2e_stock"));

    goToTab(productInfoTabLabel(ProductInfoTabENUM::serialNumbers));
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The rows are loaded after the tab is opened, hence the long wait. Hidden rows are
            // passed over here and in the collecting loop below.
            for (QWidget* row : window.findChildren<QWidget*>(QStringLiteral("productInfoSerialRow")))
                if (row->isVisible())
                    return true;
            return false;
        },
        15000));
    QStringList serials;
    for (QWidget* row : window.findChildren<QWidget*>(QStringLiteral("productInfoSerialRow")))
        if (row->isVisible())
            serials.append(row->property("serialNumber").toString());
    EXPECT_TRUE(serials.contains("TM5-1001"));
    EXPECT_FALSE(serials.contains("TM5-2001")) << "Bryggen's unit is not in this store";
    test::screenshot(&window, QStringLiteral("product_info_e2e_serials"));
}

TEST_F(ProductInfoEndToEnd, TheHelmetsReservationsListTheOrdersThatReserveItAndOpenOne)
{
    FeatureDialogOpeners openers;
    AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    QStringList opened;
    // Takes the place of the app's opener: it notes which order was asked for and then opens the
    // real details dialog on the fixture's repositories.
    openers.onOpenOrderDetailsDialog =
        [this, &opened](QWidget* context, Order order,
                        OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        // The number is taken first, because the next statement moves the order away.
        opened << order.orderNumber;
        auto opening = OrderDetailsOpenDialog::open(context, {std::move(order), std::move(options)},
                                                    OrderDetailsOpenDialogContext::of(repositories));
        co_return co_await std::move(opening);
    };
    window.resize(1280, 720);
    test::showActive(&window);
    spawn(ProductInfoDialog::open(&window, QStringLiteral("product-demo-1"), args()), QStringLiteral("test"));
    ASSERT_TRUE(test::pumpUntil([&] { return tabs() != nullptr && tabs()->isVisible(); }, 15000));
    const QString label = productInfoTabLabel(ProductInfoTabENUM::reservations);
    // Stays empty when no tab has the label or the tab carries no count, and the comparison with
    // 40 further down then fails. It is read before the tab is clicked, so it is the count shown
    // without opening the page.
    std::optional<int> count;
    for (const GlobalTabWidget* tab : tabs()->tabBar()->tabWidgets())
        if (tab->tab().label == label)
            count = tab->tab().count;
    goToTab(label);
    ProductInfoReservationsTabView* page = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The page can exist before its search view, and the view before its orders, so the
            // conditions are tested in that order and the pointer is looked up afresh on each
            // poll.
            page = window.findChild<ProductInfoReservationsTabView*>(QStringLiteral("productInfoReservations"));
            return page && page->searchView() && !page->searchView()->loadedOrders().isEmpty();
        },
        15000));
    QStringList numbers;
    for (const Order& order : page->searchView()->loadedOrders()) {
        numbers.append(order.orderNumber);
        // Each holds a helmet it has not handed out yet.
        EXPECT_TRUE(std::any_of(order.items.begin(), order.items.end(), [](const OrderItem& i) {
            return i.productUid == QStringLiteral("product-demo-1") && i.quantityReserved > 0;
        })) << order.orderNumber.toStdString();
    }
    // The orders that hold a helmet from Storgata: the 30 confirmed ones with a helmet line, the
    // two confirmed ones whose helmets are reserved on the purchase order being received (90001,
    // 90002), the complete 70049 whose helmet is not handed out, Bryggen's parked 70046 that takes
    // it from Storgata Lager, and seven delivery orders whose delivery has not gone out (200006
    // has); not the cancelled 70047 nor the delivered 70050. The first page, the last changed
    // first. The tab counts those made in Storgata, all but 70046.
    EXPECT_EQ(numbers,
              (QStringList{"90001", "90002", "70044", "70043", "70041", "70040", "70038", "70037", "70035", "70034",
                           "70032", "70031", "70029", "70028", "70026", "70025", "70023", "70022", "70020", "70019",
                           "70017", "70016", "70049", "70014", "70013", "70011", "70010", "70046", "70008", "70007"}));
    // 30 + 2 + 1 + 1 + 7 orders make the 41 of the search's total, and without 70046 the tab has
    // 40. The list above stops at 30 because one page is loaded.
    EXPECT_EQ(count, 40);
    EXPECT_EQ(page->searchView()->cubit()->state().totalCount, 41);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("orderRow-70044")), nullptr);
    test::pumpEvents(40);
    test::screenshot(&window, QStringLiteral("product_info_e2e_reservations"));

    // Into the page, down to the newest order, and Enter opens its details.
    test::tap(Qt::Key_Right);
    // Down is sent after the search field has the focus; sent earlier, it would go to whatever
    // still held it.
    ASSERT_TRUE(test::pumpUntil([&] { return page->searchFocusNode()->hasFocus(); }));
    test::tap(Qt::Key_Down);
    test::pumpEvents(30);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("orderDetailsDialog")); }, 10000));
    // Comparing the whole list also proves that the opener ran once. The first number is 90001,
    // the row that Down reached.
    EXPECT_EQ(opened, QStringList{numbers.first()});
    test::tapUncovered(Qt::Key_Escape);
    // Waits until the details dialog is gone from the widget tree, so that the check after it sees
    // the result of the Escape key.
    ASSERT_TRUE(
        test::pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("orderDetailsDialog")) == nullptr; }));
    EXPECT_NE(tabs(), nullptr) << "the product stays open";
}

TEST_F(ProductInfoEndToEnd, TheHelmetsGalleryShowsItsTwoPictures)
{
    window.resize(1280, 720);
    test::showActive(&window);
    spawn(ProductImageGalleryDialog::open(&window, repositories.productRepository(), QStringLiteral("Sykkelhjelm Pro"),
                                          QStringLiteral("product-demo-1")));
    ProductMediaGalleryWidget* gallery = nullptr;
    // Gives up after 300 rounds of pumping, so a gallery that doesn't appear ends in the failed
    // assertion below and not in an endless loop.
    for (int i = 0; i < 300 && !gallery; ++i) {
        test::pumpEvents(10);
        gallery = window.findChild<ProductMediaGalleryWidget*>(QStringLiteral("galleryImages"));
    }
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->thumbnails().size(), 2);
    test::pumpEvents(1500);
    test::screenshot(&window, QStringLiteral("e2e_sale_gallery_two_pictures"));
    test::tap(Qt::Key_Right);
    // Indexes start at 0, so 1 is the second and last of the two pictures.
    EXPECT_EQ(gallery->currentIndex(), 1);
}
