// The purchase order lines of a product against the stand-in: the product information tab lists
// the seeded lines and opens a chosen line's order, the sale's reservation step opens the picker
// with other stores' lines, and a batch adds lines and reserves waiting customer lines on them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/products/product_info_dialog/product_info_dialog.h"
#include "features/purchase_orders/add_purchase_order_items_with_reservations.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_view.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "l10n/localization_scope.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/tabs.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace items_for_product_e2e {

// Gives an empty string when the key is absent or holds anything but text, so the comparisons in
// the loops below simply don't match instead of throwing.
std::string itemsText(const api::Json& j, const char* key)
{
    // contains() comes first because at() on a const value throws for a missing key. A number
    // under the key also gives "".
    return j.contains(key) && j.at(key).is_string() ? j.at(key).get<std::string>() : std::string();
}

// Kari, an administrator, on Storgata's Kasse 1.
class ItemsForProductEndToEnd : public ::testing::Test {
protected:
    // Hands AppRoot the fixture's own notifier and user manager, links the device, and signs Kari
    // in by setting the user directly, with no login form. TearDown has to take both pointers out
    // again before the members are destroyed.
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // Two tasks run one inside the other: the inner one reads the device information through
        // the repository, and its answer is what the device stores.
        runTask(h.device().setDeviceInfo(runTask(repositories.deviceRepository().getDeviceInformation())));
        // The language is fixed before any widget is built, so the labels the tests look for don't
        // depend on the machine's locale.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // Undoes SetUp while the members are still alive: the opener first, then the dialogs and the
    // events they leave behind, and last the pointers AppRoot holds.
    void TearDown() override
    {
        // The opener set is shared beyond this fixture, so a recording opener left in it would
        // still be there for the next test.
        openerSet<PurchaseOrderCreateOpeners>().openPurchaseOrderEditDialog = nullptr;
        DialogHost::of(&window)->closeAll();
        // Closing a dialog may leave deletions and resumed tasks in the event queue. They run
        // here, while the user manager and the notifier are still registered.
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    const api::Json& storeRow(const char* table, const char* uid)
    {
        return *std::as_const(h.standin().store().table(QString::fromLatin1(table))).find(QString::fromLatin1(uid));
    }
    // Searches the whole window by object name, so the rows of two such views would be mixed if
    // both were alive at once.
    QList<GlobalListItem*> rows() const
    {
        return window.findChildren<GlobalListItem*>(QStringLiteral("purchaseOrderItemsForProductRow"));
    }

    // Members are destroyed from the bottom up: the window and its widgets go first, then the
    // repositories they use, then the client, and last the user manager and the notifier.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    // Built from the client's API objects, so it has to be declared after the harness.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
};

TEST_F(ItemsForProductEndToEnd, ProductInformationTabListsTheOpenLinesAndOpensAChosenLinesOrder)
{
    // The open purchase orders of Storgata that hold the bike, newest first, as the stand-in keeps them.
    QStringList expected;
    {
        // Each order is kept with its createdAt text as the sort key. The row is copied, so the
        // sorting leaves the table as it is.
        QList<std::pair<QString, api::Json>> open;
        for (const auto& [uid, row] :
             std::as_const(h.standin().store().table(QStringLiteral("purchaseOrders"))).rows()) {
            const std::string status = itemsText(row, "status");
            if (itemsText(row, "storeUid") != "store-demo-1"
                || (status != "SENT_TO_SUPPLIER" && status != "IN_TRANSIT" && status != "PARTIALLY_RECEIVED"))
                continue;
            open.append({QString::fromStdString(itemsText(row, "createdAt")), row});
        }
        // Descending by the text of createdAt. The stable sort leaves orders with the same time in
        // the table's order.
        std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [at, row] : open)
            for (const auto& line : row.at("items"))
                if (itemsText(line, "productUid") == "product-bike-1")
                    expected << QString::fromStdString(itemsText(line, "purchaseOrderItemUid"));
    }
    // The second line is chosen further down, so a list of one would break the indexing, and a
    // very short one would prove little about the order.
    ASSERT_GE(expected.size(), 3);

    // One call of the replaced opener: the order and the store it was given.
    struct Opened {
        QString purchaseOrderUid;
        QString storeUid;
    };
    // Shared with the opener, which holds its own reference, so the list stays valid for as long
    // as either of them is there.
    auto opened = std::make_shared<QList<Opened>>();
    openerSet<PurchaseOrderCreateOpeners>().openPurchaseOrderEditDialog =
        [opened](QWidget*, QString uid, QString store) -> QCoro::Task<std::optional<PurchaseOrderDialogResult>> {
        // Records the call and finishes at once with a refresh, as if the user had changed
        // something in the order. That result is what makes the view read its lines again below.
        opened->append({uid, store});
        co_return PurchaseOrderDialogResult::refresh();
    };

    ProductInfoDialogArgs args;
    args.repositories = {&repositories.productRepository(),        &repositories.warehouseRepository(),
                         &repositories.stockRepository(),          &repositories.orderRepository(),
                         &repositories.productPackageRepository(), &repositories.supplierRepository(),
                         &repositories.purchaseRepository()};
    // The dialog's task is started without waiting for its end: it runs on while the test pumps
    // events and works the dialog.
    spawn(ProductInfoDialog::open(&window, QStringLiteral("product-bike-1"), args), QStringLiteral("test"));
    auto* tabs = static_cast<GlobalTabViewWidget*>(nullptr);
    // The tabs are looked up anew on each try, and the pointer found last is the one used
    // afterwards.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            tabs = window.findChild<GlobalTabViewWidget*>(QStringLiteral("productInfoTabs"));
            return tabs && tabs->isVisible();
        },
        15000));
    bool found = false;
    // The tab is found by its label, so the test doesn't depend on its position in the bar.
    for (GlobalTabWidget* tab : tabs->tabBar()->tabWidgets())
        if (tab->tab().label == productInfoTabLabel(ProductInfoTabENUM::purchases)) {
            QTest::mouseClick(tab, Qt::LeftButton);
            found = true;
        }
    ASSERT_TRUE(found);
    // Waits for the count alone. Which lines they are, and in which order, is compared once they
    // are all there.
    ASSERT_TRUE(test::pumpUntil([&] { return rows().size() == expected.size(); }, 8000))
        << rows().size() << " rows of " << expected.size();
    QStringList shown;
    for (GlobalListItem* r : rows()) {
        shown << r->property("purchaseOrderItemUid").toString();
        EXPECT_TRUE(r->property("selectable").toBool()) << "no quantity: every line of the own store";
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("purchaseOrderItemsForProductActions")), nullptr);
    test::settle();
    test::screenshot(&window, QStringLiteral("purchase_order_items_for_product_info_tab"));

    auto* view = window.findChild<PurchaseOrderItemsForProductView*>();
    ASSERT_NE(view, nullptr);
    // Idle means the other stores' lines haven't been asked for yet. This is the starting point
    // for the check after the refresh, where they are complete.
    EXPECT_TRUE(view->cubit()->state().interStoreItems.isIdle());
    // The second row is used, not the first, so a view that opened its first line whatever was
    // chosen would fail.
    ASSERT_TRUE(test::focusOn([&] { return rows()[1]->rowButton(); }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return opened->size() == 1; }));
    const QString chosenLine = expected[1];
    QString chosenOrder;
    // The view shows lines but the opener gets an order, so the order that owns the chosen line is
    // looked up in the table.
    for (const auto& [uid, row] : std::as_const(h.standin().store().table(QStringLiteral("purchaseOrders"))).rows())
        for (const auto& line : row.at("items"))
            if (itemsText(line, "purchaseOrderItemUid") == chosenLine.toStdString())
                chosenOrder = uid;
    EXPECT_EQ(opened->at(0).purchaseOrderUid, chosenOrder);
    EXPECT_EQ(opened->at(0).storeUid, "store-demo-1");
    // The dialog closed with a result: the lines are read again, the other stores' with them.
    ASSERT_TRUE(test::pumpUntil([&] { return view->cubit()->state().interStoreItems.isComplete(); }, 8000));
    // The same count after the second reading: the lines were replaced, not appended to the old
    // ones.
    EXPECT_EQ(rows().size(), expected.size());
}

// Puts the view straight into the window without a dialog and changes the source through its
// cubit, then asks the repository again with the trade between stores switched off.
TEST_F(ItemsForProductEndToEnd, OtherLocationsShowTheOtherStoresLinesWithFreeGoods)
{
    PurchaseOrderItemsForProductViewArgs a;
    a.storeUid = QStringLiteral("store-demo-1");
    a.products = {{QStringLiteral("Garmin Edge 540"), QStringLiteral("product-gps-1"), 100}};
    QList<PurchaseOrderItemsForProductResult> results;
    a.onResult = [&](QWidget*, const PurchaseOrderItemsForProductResult& r) { results.append(r); };
    auto* view = new PurchaseOrderItemsForProductView(repositories.purchaseRepository(), std::move(a), &window);
    view->resize(900, 560);
    view->show();
    // The own store's lines are read to the end before the source is changed, so the two readings
    // don't overlap.
    ASSERT_TRUE(test::pumpUntil([&] { return view->cubit()->state().thisStoreItems.isComplete(); }, 8000));
    view->cubit()->onSourceChanged(PurchaseOrderSelectionSource::otherLocations);
    ASSERT_TRUE(test::pumpUntil([&] { return view->cubit()->state().interStoreItems.isComplete(); }, 8000));
    QStringList uids;
    for (const auto& line : *view->cubit()->state().interStoreItems.data) {
        uids << line.purchaseOrderItemUid;
        EXPECT_EQ(line.storeName, "Bryggen");
    }
    EXPECT_EQ(uids, QStringList{"poi-demo-bryggen-2"}) << "the line reservable only later is left out";
    // The view's callback refers to the local results list, so the view goes before that list
    // does, not with the window.
    delete view;

    // Switched off for the tenant: nothing of other stores.
    for (auto& e : h.standin().store().tenant.extensions)
        if (e.extensionCode == api::ExtensionCodeENUM::interStoreTrade)
            e.active = false;
    // The same product and store that gave a line above, so an empty answer can come from the
    // switched-off extension alone.
    InterStorePurchaseSearch search;
    search.productUid = QStringLiteral("product-gps-1");
    search.storeUid = QStringLiteral("store-demo-1");
    EXPECT_TRUE(runTask(repositories.purchaseRepository().listInterStorePurchaseAvailability(
                            search, QStringLiteral("tenant-demo")))
                    .isEmpty());
}

TEST_F(ItemsForProductEndToEnd, ABatchAddsTwoLinesAndReservesTwoWaitingCustomerLines)
{
    // Read before the batch for two uses: the batch needs the order it adds to, and its line count
    // is the base for the counts below.
    const PurchaseOrder before = runTask(repositories.purchaseRepository().getPurchaseOrder(
        QStringLiteral("po-demo-07"), QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo")));
    // Joins a line to be bought with the customer line it is meant for. The order and line uids
    // decide what gets reserved.
    auto entry = [](const char* product, qint64 quantity, const char* order, const char* line) {
        PurchaseOrderItemWithReservation e;
        e.lineToAdd.productUid = QString::fromLatin1(product);
        e.lineToAdd.quantityOrdered = quantity;
        e.orderUid = QString::fromLatin1(order);
        e.orderItemUid = QString::fromLatin1(line);
        return e;
    };
    const PurchaseOrderItemsAddResult result = runTask(addPurchaseOrderItemsWithReservations(
        {entry("product-bike-1", 300, "order-request-02", "order-request-02-line-1"),
         entry("product-demo-2", 200, "order-request-01", "order-request-01-line-1")},
        repositories.orderRepository(), before, repositories.purchaseRepository(), QStringLiteral("tenant-demo")));
    EXPECT_EQ(result.failedCount, 0);

    const api::Json& order = storeRow("purchaseOrders", "po-demo-07");
    ASSERT_EQ(order.at("items").size(), before.items.size() + 2);
    // Collects the reservations of the whole order, not just those of the new lines, so an
    // unexpected one elsewhere would show up too.
    QStringList reservedOn;
    for (const auto& line : order.at("items"))
        for (const auto& r : line.value("reservations", api::Json::array())) {
            reservedOn << QString::fromStdString(itemsText(line, "productUid") + ":" + itemsText(r, "orderItemUid")
                                                 + ":" + itemsText(r, "reservationType"));
            // Holds when a line has a single reservation: with two, neither would equal the line's
            // reserved sum.
            EXPECT_EQ(line.at("quantityReserved").get<qint64>(), r.at("quantity").get<qint64>());
        }
    // Sorted so that the comparison doesn't depend on the order of the lines within the purchase
    // order.
    reservedOn.sort();
    EXPECT_EQ(reservedOn,
              (QStringList{"product-bike-1:order-request-02-line-1:PURCHASEORDER",
                           "product-demo-2:order-request-01-line-1:PURCHASEORDER"}));
    // The reserved lines no longer wait for purchasing.
    for (const auto& [orderUid, lineUid] : {std::pair{"order-request-02", "order-request-02-line-1"},
                                            std::pair{"order-request-01", "order-request-01-line-1"}}) {
        const api::Json* request = std::as_const(h.standin().store().table(QStringLiteral("purchaseRequestOrders")))
                                       .find(QString::fromLatin1(orderUid));
        // A request that is gone altogether has no waiting line either, so it passes.
        if (!request)
            continue;
        for (const auto& line : request->value("items", api::Json::array()))
            EXPECT_NE(itemsText(line, "orderItemUid"), lineUid);
    }

    // A batch whose second line cannot be reserved (no such customer line) adds it and counts it.
    const PurchaseOrder now = runTask(repositories.purchaseRepository().getPurchaseOrder(
        QStringLiteral("po-demo-07"), QStringLiteral("store-demo-1"), QStringLiteral("tenant-demo")));
    // Takes the order as it was read after the first batch. Both entries add the same product, and
    // just the second names a customer line that doesn't exist.
    const PurchaseOrderItemsAddResult second = runTask(addPurchaseOrderItemsWithReservations(
        {entry("product-gps-1", 100, "order-request-03", "order-request-03-line-1"),
         entry("product-gps-1", 100, "order-request-03", "no-such-line")},
        repositories.orderRepository(), now, repositories.purchaseRepository(), QStringLiteral("tenant-demo")));
    EXPECT_EQ(second.failedCount, 1);
    // Two lines from the first batch and two from this one: the line whose reservation failed
    // stays in the order.
    EXPECT_EQ(storeRow("purchaseOrders", "po-demo-07").at("items").size(), before.items.size() + 4)
        << "nothing is rolled back";
}

} // namespace items_for_product_e2e
