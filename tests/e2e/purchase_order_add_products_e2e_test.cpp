#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"
#include "backoffice/purchase_orders/open/magic_paste/magic_paste_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/products/search/product_search_views.h"
#include "l10n/localization_scope.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/function_slots.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// The order starts with two lines, product-demo-1 and product-demo-2. The sizes expected below
// build on that: 3 after one added product, 5 after three pasted rows, and 5 after a package with
// two components.
const QString kAddE2eOrder = QStringLiteral("po-demo-28");

// Feeds the paste dialog a fixed text, so the test does not depend on the system clipboard of the
// machine it runs on.
struct AddE2eClipboard : MagicPasteClipboard {
    QString text;
    std::optional<QString> plainText() const override { return text; }
};

// Kari, an administrator on Storgata's Kasse 1, fills the new order 40028 of Alpin Sport.
class PurchaseOrderAddProductsEndToEnd : public ::testing::Test {
protected:
    // The user and the token notifier are registered first, before the order is read. The ASSERTs
    // at the end stop a test from running on an order that failed to load.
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
        // The inner task runs to its end first, because its result is the argument of the outer
        // one.
        runTask(h.device().setDeviceInfo(runTask(repositories.deviceRepository().getDeviceInformation())));
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The window has to be shown and active before a test types, since Qt gives keyboard focus
        // to widgets of the active window.
        test::showActive(&window);
        GlobalBanner::init(&window);
        const auto api = h.api().coreApi;
        cubit = PurchaseOrderOpenCubit::create(
            {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
            kAddE2eOrder, QStringLiteral("store-demo-1"));
        // Loading may end in success or failure, so the wait is for the end of progress and the
        // next line checks which of the two it was.
        ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().purchaseOrder.isInProgress(); }, 10000));
        ASSERT_TRUE(cubit->state().purchaseOrder.isComplete());
    }
    // Dialogs are closed and their events pumped while the cubit is still open, because they work
    // on it. Only then is the cubit closed and the remaining work settled.
    void TearDown() override
    {
        AppRoot::self().replace<PurchaseOrderAddProductsDialogs>(nullptr);
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        cubit->close();
        test::settle();
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Each call builds a new set of add steps, but they share the fixture's cubit, so whatever
    // they add shows up in its state.
    PurchaseOrderAddProducts steps()
    {
        return PurchaseOrderAddProducts({repositories.productRepository(),
                                         {repositories.supplierRepository(), repositories.stockRepository(),
                                          repositories.warehouseRepository(), repositories.purchaseRepository()}},
                                        cubit);
    }
    // Gives the first match that is not hidden within the window, or null. The null result lets
    // the tests poll with it, both for a widget to appear and for one to go away.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // The stored order's lines in their sort order.
    QList<nlohmann::json> storedLines()
    {
        // Reads the server's side directly, not the client's copy. An unknown order gives an empty
        // list, which the size and emptiness checks of the callers then catch.
        const auto* order = h.standin().store().table(QStringLiteral("purchaseOrders")).find(kAddE2eOrder);
        QList<nlohmann::json> lines;
        if (!order)
            return lines;
        for (const auto& line : order->at("items"))
            lines.append(line);
        // The array in the store need not be in display order, so the lines are sorted by their
        // sortOrder. Lines with an equal sortOrder keep the order they were stored in.
        std::stable_sort(lines.begin(), lines.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
            return a.at("sortOrder").get<qint64>() < b.at("sortOrder").get<qint64>();
        });
        return lines;
    }

    // The order of these members matters: repositories is built from the harness's API objects, so
    // h must be declared before it. Destruction runs the other way round, so the cubit and the
    // window go before the harness.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    std::shared_ptr<PurchaseOrderOpenCubit> cubit;
};

TEST_F(PurchaseOrderAddProductsEndToEnd, SearchAProductAndAddTwoPacksOfIt)
{
    const PurchaseOrderAddProducts add = steps();
    auto started = test::start(add.openSearch(&window));
    ASSERT_TRUE(test::pumpUntil(
        [&] { return find<GlobalTouchSwitchWidget>("purchaseOrderSearchOnlyFromSupplier") != nullptr; }, 10000));
    auto* onlyFrom = find<GlobalTouchSwitchWidget>("purchaseOrderSearchOnlyFromSupplier");
    EXPECT_TRUE(onlyFrom->value());
    StoreProductSearchView* search = StoreProductSearchView::of(onlyFrom);
    ASSERT_NE(search, nullptr);
    // The search starts out limited to the order's supplier. The switch is clicked and the filter
    // seen to be empty before the query is set, so that the query runs without that limit.
    QTest::mouseClick(onlyFrom->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !search->cubit()->state().filter.supplierUid.value.value.has_value(); }));
    search->cubit()->onQueryChanged(QStringLiteral("PO-TRADEUNIT-600"));
    ASSERT_TRUE(test::pumpUntil([&] { return find("product-po-tradeunit") != nullptr; }, 10000));
    auto* row = qobject_cast<GlobalListItem*>(find("product-po-tradeunit"));
    ASSERT_NE(row, nullptr);
    // The last action on the row is the one that opens the add form.
    QTest::mouseClick(row->actionWidgets().last()->button(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return find("addProductForm") != nullptr; }, 10000));
    auto* packs = find<GlobalTextFieldWidget>("addProductFormPacks");
    ASSERT_NE(packs, nullptr);
    // Keys go to the focused widget, so typing has to wait for the field. Selecting its content
    // first makes the 2 replace the preset value instead of joining it.
    ASSERT_TRUE(test::pumpUntil([&] { return packs->hasFocusInside(); }));
    packs->lineEdit()->selectAll();
    test::typeText(QStringLiteral("2"));
    // Two packs of six pieces give 12 in the quantity field. The store keeps quantities in
    // hundredths, so the same amount is checked as 1200 further down.
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormQuantity")->text(), QStringLiteral("12"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return find("addProductForm") == nullptr; }, 10000));

    const QList<nlohmann::json> lines = storedLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().at("productUid"), "product-po-tradeunit");
    EXPECT_EQ(lines.first().at("quantityOrdered").get<qint64>(), 1200);
    EXPECT_EQ(cubit->state().purchaseOrder.data->items.size(), 3);
}

TEST_F(PurchaseOrderAddProductsEndToEnd, ThreePastedRowsLandInSpreadsheetOrderAtTheTop)
{
    auto clipboard = std::make_shared<AddE2eClipboard>();
    // Columns are split by tabs and rows by CR LF: SKU, supplier SKU, quantity, price, delivery
    // date. The rows differ on purpose: the first is full with a decimal point, the second lacks
    // supplier SKU and price, and the third has a decimal comma.
    clipboard->text = QStringLiteral("SALE-CO2-16\tALP-CO2\t4\t12.50\t15.03.2027\r\n"
                                     "PO-TRADEUNIT-600\t\t6\t\r\n"
                                     "SERVICE-X11\tALP-X11\t2\t199,90\t\r\n");
    // Copies the current set of openers and changes only the paste one, so the other dialogs open
    // as usual.
    PurchaseOrderAddProductsDialogs dialogs = test::copyOfSet(openerSet<PurchaseOrderAddProductsDialogs>());
    dialogs.magicPaste = [clipboard](QWidget* context, const PurchaseOrderAddProductsRepositories& r, QString storeUid,
                                     QString supplierUid) {
        return MagicPasteDialog::open(context, r.products, r.form.suppliers, std::move(storeUid),
                                      std::move(supplierUid), clipboard);
    };
    AppRoot::self().replace<PurchaseOrderAddProductsDialogs>(&dialogs);
    const PurchaseOrderAddProducts add = steps();
    auto started2 = test::start(add.openMagicPaste(&window));
    ASSERT_TRUE(test::pumpUntil([&] { return find<GlobalTextFieldWidget>("magicPasteInput") != nullptr; }, 10000));
    auto* input = find<GlobalTextFieldWidget>("magicPasteInput");
    ASSERT_TRUE(test::pumpUntil([&] { return input->hasFocusInside(); }));
    // The x is not the data: the lines expected below come from the clipboard object given to the
    // dialog.
    test::typeText(QStringLiteral("x"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().purchaseOrder.data->items.size() == 5; }, 10000));

    const QList<nlohmann::json> lines = storedLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].at("productUid"), "product-sale-co2");
    // Quantities and prices are stored times 100: 4 becomes 400, 12.50 becomes 1250 and, in the
    // third row, 199,90 becomes 19990. The day-first date 15.03.2027 is stored as 2027-03-15.
    EXPECT_EQ(lines[0].at("quantityOrdered").get<qint64>(), 400);
    EXPECT_EQ(lines[0].at("unitPrice").get<qint64>(), 1250);
    EXPECT_EQ(lines[0].at("supplierSku"), "ALP-CO2");
    EXPECT_EQ(lines[0].at("expectedDeliveryDate"), "2027-03-15");
    EXPECT_EQ(lines[1].at("productUid"), "product-po-tradeunit");
    EXPECT_EQ(lines[1].at("quantityOrdered").get<qint64>(), 600);
    EXPECT_EQ(lines[2].at("productUid"), "product-service-chain");
    EXPECT_EQ(lines[2].at("unitPrice").get<qint64>(), 19990);
    // The two lines the order had before follow the pasted ones in their old order.
    EXPECT_EQ(lines[3].at("productUid"), "product-demo-1");
    EXPECT_EQ(lines[4].at("productUid"), "product-demo-2");
}

} // namespace

namespace {

// Goes straight to the cubit with a filled form, without a dialog, because the subject here is
// what the server and the client make of a package.
TEST_F(PurchaseOrderAddProductsEndToEnd, APackageLineBringsItsLinkedComponents)
{
    AddProductFormData form;
    StoreProduct package;
    package.productUid = QStringLiteral("product-0501");
    package.productType = ProductTypeENUM::packageFixed;
    form.storeProduct.value = package;
    form.quantity = 2.0;
    runTask(cubit->onNewAddItem(form));
    ASSERT_TRUE(cubit->state().purchaseOrder.isComplete());
    const QList<nlohmann::json> lines = storedLines();
    // The order's two lines, the package and its two components.
    ASSERT_EQ(lines.size(), 5);
    // The package's line gets its uid when it is stored, so it is looked up by product before the
    // links can be compared with it.
    std::string parentUid;
    for (const auto& line : lines)
        if (line.at("productUid") == "product-0501")
            parentUid = line.at("purchaseOrderItemUid").get<std::string>();
    ASSERT_FALSE(parentUid.empty());
    // The first component of each slot, at its quantity per package, linked to the package.
    QMap<std::string, qint64> components;
    // Lines without links fall back to an empty array and are skipped. Each component is at 200,
    // which is one per package times the two packages, in hundredths.
    for (const auto& line : lines)
        for (const auto& link : line.value("purchaseOrderItemLinks", nlohmann::json::array()))
            if (link.value("type", std::string()) == "PACKAGE" && link.at("purchaseOrderItemUid") == parentUid)
                components.insert(line.at("productUid").get<std::string>(), line.at("quantityOrdered").get<qint64>());
    EXPECT_EQ(components, (QMap<std::string, qint64>{{"product-bike-1", 200}, {"product-demo-1", 200}}));
    // The client sees them as the package's components.
    int linked = 0;
    for (const PurchaseOrderItem& item : cubit->state().purchaseOrder.data->items)
        if (item.packageParentPurchaseOrderItemUid() == QString::fromStdString(parentUid))
            ++linked;
    EXPECT_EQ(linked, 2);
}

} // namespace
