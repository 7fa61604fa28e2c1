/*
 * Drives the products page end to end: printing labels for a configurable product, taking pieces
 * out of stock, and fitting its texts in two languages. The fixture registers the services, signs
 * in an administrator, links the device, and builds the page last, waiting for its first list. The
 * first two tests search for a product, press a Ctrl shortcut on its row, fill in the dialog that
 * opens and submit it with Ctrl+Enter. They then check the effect outside the dialog, in the
 * recorded prints or in the reloaded list. The language test builds further pages of its own
 * beside the fixture's.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/printer/future_printer_dropdown.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "features/products/products_page/products_page.h"
#include "features/products/search/product_search_views.h"
#include "features/products/stock_adjustment/product_stock_adjustment_cubit.h"
#include "l10n/localization_scope.h"
#include "standin/demo_catalogue.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/product_row_texts.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/list/list_item.h"
#include "widgets/list_item_number_field.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// Kari, the tenant's administrator, on the products page of Kasse 1 at Storgata, against the stand-in.
class ProductsPageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root keeps pointers to the fixture's members, so TearDown replaces them with null
        // before the members are destroyed.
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
        // The device's data is fetched through the repository after linking and then stored, so
        // the page finds tenant and store when it is built.
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // Built after user and device are set, since the page starts loading its list at once. The
        // window is its parent and deletes it.
        page = new ProductsPage(repositories, &window);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(page);
        test::showActive(&window);
        GlobalBanner::init(&window);
        // If this fails, gtest skips the test body, so the tests can count on a loaded first list.
        ASSERT_TRUE(test::pumpUntil([&] { return settled(); }, 10000));
    }
    void TearDown() override
    {
        // Dialogs are closed and events pumped while the banner and the services are still there
        // for whatever the closing sets off.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }
    // Tells that the latest finished search succeeded, not which one it was, so callers add a
    // condition on the result they expect.
    bool settled() const { return page->searchView()->cubit()->state().status == PaginatedSearchStatus::success; }
    void searchFor(const QString& text, const QString& uid)
    {
        QLineEdit* field = page->searchView()->list()->searchRow()->searchField()->lineEdit();
        field->setFocus();
        // Selecting the old text makes the typing replace it and not add to it.
        field->selectAll();
        test::typeText(text);
        // No virtual clock runs in this fixture, so any delay before the search passes in real
        // time within this wait. The row's uid is asked for as well, because the list from before
        // the typing may still count as settled.
        ASSERT_TRUE(test::pumpUntil([&] { return settled() && pageRow(uid) != nullptr; }, 10000));
    }
    // Rows carry the product's uid as object name. The result is null when the product is not
    // among the loaded rows.
    GlobalListItem* pageRow(const QString& uid) const { return page->findChild<GlobalListItem*>(uid); }
    void pressOnPageRow(const QString& uid, Qt::Key key)
    {
        GlobalListItem* item = pageRow(uid);
        ASSERT_NE(item, nullptr) << uid.toStdString();
        // The shortcut acts on the focused row, so the focus goes there first. The tests use
        // Ctrl+P for the label dialog and Ctrl+U for the stock dialog.
        item->rowButton()->setFocus();
        test::tap(key, Qt::ControlModifier);
        test::pumpEvents(30);
    }
    // Reads the stock from the cubit's state, not from the row's text. An empty result means that
    // the product isn't loaded, which differs from a stock of 0.
    std::optional<qint64> listedStock(const QString& uid) const
    {
        for (const StoreProduct& p : page->searchView()->cubit()->state().result.allItems)
            if (p.productUid == uid)
                return p.storeProductDetails.quantityStock;
        return std::nullopt;
    }
    // Looks for a visible widget of this type and name in the topmost dialog. It returns null when
    // no dialog is open or the widget is missing or hidden, so it can be polled until a field
    // appears.
    template <class T = QWidget>
    T* shown(const char* name) const
    {
        auto* top = DialogHost::of(&window)->top();
        if (!top)
            return nullptr;
        for (T* w : top->findChildren<T*>(QLatin1String(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Picks a row by keyboard: Enter opens the menu, the arrows move to the row and Enter takes
    // it. It relies on the menu opening at the field's current value, or at the first row when
    // there is none.
    template <class T>
    void pickInMenu(GlobalDropDownButtonWidget<T>* field, int row)
    {
        field->face()->setFocus();
        test::pumpEvents(20);
        test::tap(Qt::Key_Return);
        test::pumpEvents(150);
        // The arrows cover the distance from the current value: from index 3 to row 1 is two times
        // Up, and with no value row 2 is two times Down. At most one of the two loops runs.
        const int from = field->value() ? int(field->items().indexOf(*field->value())) : 0;
        for (int i = from; i < row; ++i)
            test::tap(Qt::Key_Down);
        for (int i = row; i < from; ++i)
            test::tap(Qt::Key_Up);
        test::tap(Qt::Key_Return);
        // The menu gets time to close and the field to take the value before the caller goes on.
        test::pumpEvents(150);
    }

    // The repositories are built from h, so h comes before them. The window comes after both and
    // is destroyed first, together with the page.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    ProductsPage* page = nullptr;
};

TEST_F(ProductsPageEndToEnd, AConfigurableRowsLabelDialogFillsThePrinterAndPrintsTwoOfItsSizes)
{
    // A jacket-like product of the demo catalogue with its three sizes.
    QString parentUid;
    QString parentName;
    QStringList sizes;
    // The product is chosen by its shape and not by a fixed uid, so the test follows changes in
    // the catalogue. value() with a default lets records without these fields be passed over,
    // where at() would throw.
    for (const auto& [uid, row] : standin::demoCatalogue().products)
        if (row.value("productType", std::string()) == "CONFIGURABLE"
            && row.value("variantProductUids", nlohmann::json::array()).size() == 3) {
            parentUid = uid;
            parentName = QString::fromStdString(row.at("name").get<std::string>());
            for (const auto& v : row.at("variantProductUids"))
                sizes << QString::fromStdString(v.get<std::string>());
            break;
        }
    ASSERT_FALSE(parentUid.isEmpty());
    searchFor(parentName, parentUid);
    pressOnPageRow(parentUid, Qt::Key_P);

    ProductLabelPrintBodyWidget* body = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            body = DialogHost::of(&window)->top()
                ? DialogHost::of(&window)->top()->findChild<ProductLabelPrintBodyWidget*>()
                : nullptr;
            // The dialog fills in steps, so the wait runs until a label type is chosen and the row
            // of the last size exists.
            return body && body->form()->typeField() && body->form()->typeField()->value()
                && body->rows()->row(sizes[2]);
        },
        10000));
    // The value is optional, so it is asserted before the next line reads the printer from it.
    ASSERT_TRUE(body->form()->printerField()->field()->value());
    EXPECT_EQ(body->form()->printerField()->field()->value()->printerUid, "printer-demo-label-1")
        << "the device's one label printer, without asking";
    EXPECT_EQ(body->form()->sizeField()->value(), LabelSizeENUM::value_40x27);

    // No labels for the last size: that row is left out.
    QLineEdit* last = body->rows()->row(sizes[2])->quantityField()->lineEdit();
    last->setFocus();
    last->selectAll();
    test::typeText("0");
    test::pumpEvents(100);
    test::screenshot(&window, "e2e_products_page_label_dialog");
    // The focus moves to another row after the 0 is typed, so the last size's field is no longer
    // being edited when Ctrl+Enter submits.
    body->rows()->row(sizes[0])->quantityField()->lineEdit()->setFocus();
    test::pumpEvents(20);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The prints are read after the dialog has closed, since an open dialog may still be sending
    // them.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }, 10000));
    const auto& prints = h.standin().store().tables.value("productPrints");
    // One print is stored for each size that has labels: three sizes less the one set to 0.
    ASSERT_EQ(prints.size(), 2);
    QStringList printed;
    for (const auto& [uid, row] : prints.rows()) {
        printed << QString::fromStdString(row.at("productUid").get<std::string>());
        EXPECT_EQ(row.at("request").at("printerUid").get<std::string>(), "printer-demo-label-1");
    }
    // The table's order need not match the order of the sizes, so both lists are sorted before
    // they are compared.
    printed.sort();
    QStringList expected{sizes[0], sizes[1]};
    expected.sort();
    EXPECT_EQ(printed, expected);
}

TEST_F(ProductsPageEndToEnd, RemovingTwoPiecesReloadsTheRowWithTwoLessInStock)
{
    const QString helmet = QStringLiteral("product-demo-1");
    searchFor(QStringLiteral("Sykkelhjelm Pro"), helmet);
    // The starting stock is read from the list, so the test holds whatever the demo data contains.
    const std::optional<qint64> before = listedStock(helmet);
    ASSERT_TRUE(before);
    pressOnPageRow(helmet, Qt::Key_U);

    FutureWarehouseAccessDropdownWidget* warehouses = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            // The dropdown can be shown before its warehouses are loaded; field() is null until
            // then.
            warehouses = shown<FutureWarehouseAccessDropdownWidget>("stockWarehouseField");
            return warehouses && warehouses->field();
        },
        10000));
    // The warehouse's place in the menu is looked up by uid, and -1 stands for not found, which
    // the assertion below stops on.
    int row = -1;
    for (int i = 0; i < warehouses->field()->items().size(); ++i)
        if (warehouses->field()->items().at(i).warehouseUid == "warehouse-demo-1")
            row = i;
    ASSERT_GE(row, 0);
    pickInMenu(warehouses->field(), row);
    // The dialog shows the stock after the warehouse is chosen, and the reason field after the
    // type is. Each wait makes sure that the next field exists, because shown() returns null
    // before that.
    ASSERT_TRUE(test::pumpUntil([&] { return shown("stockInStock") != nullptr; }, 10000));
    pickInMenu(shown<GlobalDropDownButtonWidget<StockAdjustmentType>>("stockTypeField"), 0);
    ASSERT_TRUE(test::pumpUntil([&] { return shown("stockReasonField") != nullptr; }));
    QLineEdit* quantity = shown<GlobalAmountTextFieldWidget>("stockQuantityField")->field()->lineEdit();
    quantity->setFocus();
    // Selecting the content first makes the 2 replace whatever amount is in the field.
    quantity->selectAll();
    test::typeText("2");
    shown<GlobalTextFieldWidget>("stockReasonField")->lineEdit()->setFocus();
    test::typeText("Skadet i butikk");
    test::pumpEvents(50);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }, 10000));
    // The list counts in hundredths of a piece, so two pieces are 200: a stock of 1500 has to
    // become 1300. While the product is not loaded, the empty optional compares unequal and the
    // polling goes on.
    ASSERT_TRUE(test::pumpUntil([&] { return settled() && listedStock(helmet) == *before - 200; }, 10000))
        << "listed: " << listedStock(helmet).value_or(-1);
    ASSERT_NE(pageRow(helmet), nullptr);
    test::pumpEvents(100);
    test::screenshot(&window, "e2e_products_page_after_stock");
}

// In Norwegian and in German the page shows every text whole: the search row, the found count,
// the hints, and in each row the name, SKU, GTINs, price, stock and the action buttons (the
// warehouse strip scrolls sideways, but shows its first warehouse whole).
TEST_F(ProductsPageEndToEnd, EveryTextOfThePageShowsWholeInNorwegianAndGerman)
{
    // The language is held by a singleton and outlasts this test, so the old code is kept and set
    // again after the loop.
    const QString before = LocalizationScope::instance().appLanguageCode();
    for (const char* code : {"nb", "de"}) {
        SCOPED_TRACE(code);
        // Set before the page is built, so its texts are created in this language.
        LocalizationScope::instance().setAppLanguageCode(QLatin1String(code));
        // A window of its own for each language; it is destroyed at the end of the round together
        // with the page in it.
        QWidget shownWindow;
        shownWindow.resize(1280, 720);
        auto* shownPage = new ProductsPage(repositories, &shownWindow);
        auto* column = new QVBoxLayout(&shownWindow);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(shownPage);
        test::showActive(&shownWindow);
        ASSERT_TRUE(test::pumpUntil(
            [&] {
                const auto& state = shownPage->searchView()->cubit()->state();
                // The row widgets can lag behind the state, so both have to reach three before
                // texts are measured.
                return state.status == PaginatedSearchStatus::success && state.result.allItems.size() >= 3
                    && shownPage->findChildren<GlobalListItem*>().size() >= 3;
            },
            10000));
        test::pumpEvents(200);
        // The helper returns the texts that are cut off, so a failure against the empty list names
        // them.
        EXPECT_EQ(test::clippedTexts(shownPage, test::productRowTextChecks()), QStringList());
        test::screenshot(&shownWindow, QStringLiteral("e2e_products_page_%1").arg(QLatin1String(code)));
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

} // namespace
