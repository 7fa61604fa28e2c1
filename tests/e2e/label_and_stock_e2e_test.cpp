#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/product/product.h"
#include "data/models/stock/stock.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/config_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/printer/future_printer_dropdown.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "features/products/stock_adjustment/product_stock_adjustment_cubit.h"
#include "features/products/stock_adjustment/product_stock_adjustment_dialog.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list_item_number_field.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari, the tenant's administrator, on the demo PC of Kasse 1 at Storgata, against the stand-in.
class LabelAndStockEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot is handed pointers to this fixture's own members, so TearDown has to take both
        // out again before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        kari.storeUid = "store-demo-1";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // No sign-in or onboarding runs here, so the device information is fetched through the
        // repository and put on the harness's device by hand, after the device is linked.
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // A widget holds the keyboard focus only in an active window, and both tests work through
        // focus and key presses.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // The dialogs close first, and the pump lets their queued work run while the user manager
        // and the notifier are still registered.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // The one shown: a replaced view lingers hidden until it is deleted.
    template <class T = QWidget>
    T* named(const char* name) const
    {
        // Gives null both without an open dialog and without a visible match, so a wait can call
        // it again and again until the widget appears.
        auto* top = DialogHost::of(&window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(QLatin1String(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Picks an entry as a user would: Enter opens the menu, the arrows walk to the row, Enter
    // takes it. The row must be a valid index, and a value already chosen must be among the
    // field's items, since the walk is counted from its position.
    template <class T>
    void chooseInMenu(GlobalDropDownButtonWidget<T>* field, int row)
    {
        field->face()->setFocus();
        test::pumpEvents(20);
        test::tap(Qt::Key_Return);
        test::pumpEvents(150);
        // The menu opens on the chosen entry, else on the first.
        const int from = field->value() ? int(field->items().indexOf(*field->value())) : 0;
        // At most one of the two loops runs. With entry 2 chosen and row 0 wanted, from is 2 and
        // Up is pressed twice; with nothing chosen and row 1 wanted, Down is pressed once.
        for (int i = from; i < row; ++i)
            test::tap(Qt::Key_Down);
        for (int i = row; i < from; ++i)
            test::tap(Qt::Key_Up);
        test::tap(Qt::Key_Return);
        test::pumpEvents(150);
    }
    // Reads the stock through the repository, independent of what a dialog shows, in hundredths of
    // a piece.
    qint64 stockAt(const char* warehouse)
    {
        const Stock s = runTask(repositories.stockRepository().getStockForProductInWarehouse(
            "product-demo-1", "store-demo-1", "tenant-demo", QString::fromLatin1(warehouse)));
        return s.quantityStock;
    }

    // The order of these members matters: repositories is built from h.api(), so h must stand
    // above it. Destruction runs in reverse, so the window and its children go before the
    // repositories and the harness.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
    QWidget window;
};

TEST_F(LabelAndStockEndToEnd, TheLabelDialogFillsThePrinterItselfAndPrintsTwoRows)
{
    // The last number of each product is its quantity in hundredths: the helmet's 200 becomes the
    // 2 copies checked below. No printer is given, so the dialog has to find it.
    ProductLabelPrintDialogArgs args{
        {repositories.configRepository(), repositories.printerRepository(), repositories.productRepository()},
        QList<LabelPrintProduct>{{"product-demo-1", "Sykkelhjelm Pro", "HELM-100", 200},
                                 {"product-demo-2", "Drikkeflaske 750 ml", "FLASKE-750", 100}},
        std::nullopt};
    auto printing = test::start(ProductLabelPrintDialog::open(&window, args));
    ProductLabelPrintBodyWidget* body = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // Looked up anew on each poll, as the dialog and its body may not be there yet. The
            // type having a value ends the wait; the printer and the size are checked after it.
            body = DialogHost::of(&window)->top()
                ? DialogHost::of(&window)->top()->findChild<ProductLabelPrintBodyWidget*>()
                : nullptr;
            return body && body->form()->typeField() && body->form()->typeField()->value();
        },
        10000));
    ASSERT_TRUE(body->form()->printerField()->field()->value());
    EXPECT_EQ(body->form()->printerField()->field()->value()->printerUid, "printer-demo-label-1");
    EXPECT_EQ(body->form()->printerField()->field()->items().size(), 2) << "the linked one, then the stock room's";
    EXPECT_EQ(body->form()->sizeField()->value(), LabelSizeENUM::value_40x27) << "the printer's DEFAULT_LABEL_SIZE";
    test::pumpEvents(150);
    test::screenshot(&window, "e2e_label_print_dialog");

    ASSERT_TRUE(test::holdsTheKeys(body->rows()->row("product-demo-1")->quantityField()->lineEdit()))
        << "the first line's quantity has the keys as the dialog opens";
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return printing.done(); }, 10000));
    const auto& prints = h.standin().store().tables.value("productPrints");
    // Fatal on a mismatch, because front() and back() below need rows. Two rows means one print
    // request per product, not one per label.
    ASSERT_EQ(prints.size(), 2);
    const auto& first = prints.rows().front().second;
    EXPECT_EQ(first.at("productUid").get<std::string>(), "product-demo-1");
    EXPECT_EQ(first.at("request").at("copies").get<int>(), 2);
    EXPECT_EQ(first.at("request").at("printerUid").get<std::string>(), "printer-demo-label-1");
    // rfind with position 0 can match only at the very start, so this checks the prefix and leaves
    // the rest of the template name open.
    EXPECT_EQ(first.at("request").at("template").get<std::string>().rfind("40X27_BARCODE_NAME_SKU", 0), 0u);
    EXPECT_EQ(prints.rows().back().second.at("productUid").get<std::string>(), "product-demo-2");
}

TEST_F(LabelAndStockEndToEnd, RemovingTwoPiecesLeavesTwoLessInStock)
{
    const qint64 before = stockAt("warehouse-demo-1");
    Product helmet;
    helmet.productUid = "product-demo-1";
    helmet.name = "Sykkelhjelm Pro";
    helmet.sku = "HELM-100";
    ProductStockAdjustmentDialogArgs args{helmet, repositories.stockRepository(), repositories.warehouseRepository(),
                                          repositories.storeRepository(), kari};
    auto adjusting = test::start(ProductStockAdjustmentlDialog::open(&window, args));
    FutureWarehouseAccessDropdownWidget* warehouses = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            warehouses = named<FutureWarehouseAccessDropdownWidget>("stockWarehouseField");
            return warehouses && warehouses->field();
        },
        10000));
    // The row is found by the warehouse's uid, so the test doesn't rely on the order of the list;
    // it stays -1 if the warehouse is not offered, which stops the test below.
    int row = -1;
    for (int i = 0; i < warehouses->field()->items().size(); ++i)
        if (warehouses->field()->items().at(i).warehouseUid == "warehouse-demo-1")
            row = i;
    ASSERT_GE(row, 0);
    chooseInMenu(warehouses->field(), row);
    // Each choice brings up the next part of the form: the stock line is awaited after the
    // warehouse, the reason field after the type. Going on sooner could look up a field that is
    // still null.
    ASSERT_TRUE(test::pumpUntil([&] { return named("stockInStock") != nullptr; }, 10000));
    // Entry 0 is the type that takes pieces out, as the lower stock at the end confirms.
    chooseInMenu(named<GlobalDropDownButtonWidget<StockAdjustmentType>>("stockTypeField"), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return named("stockReasonField") != nullptr; }));
    QLineEdit* quantity = named<GlobalAmountTextFieldWidget>("stockQuantityField")->field()->lineEdit();
    quantity->setFocus();
    // With everything selected, the typed 2 replaces what the field holds instead of being added
    // to its digits.
    quantity->selectAll();
    test::typeText("2");
    named<GlobalTextFieldWidget>("stockReasonField")->lineEdit()->setFocus();
    test::typeText("Skadet i butikk");
    test::pumpEvents(50);
    test::screenshot(&window, "e2e_stock_dialog_removal");
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return adjusting.done(); }, 10000));
    const std::optional<ListSearchPageLayoutModalResult>& result = adjusting.value();
    // Must hold before the result is dereferenced: an empty optional means the dialog ended
    // without a result.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->changed) << "the list reloads";
    // Two pieces typed are 2 x 100 = 200 in stock units, read afresh through the repository.
    EXPECT_EQ(stockAt("warehouse-demo-1"), before - 200);
}

} // namespace
