/*
 * Drives the add-product dialog and the steps that lead to it in a real window, with key presses
 * and mouse clicks, against scripted HTTP answers. The fixture opens an order, then the form over
 * it, and empties the request log after each, so what a test finds in the log came from its own
 * actions. The form tests compare shown text, the cubit's state and the JSON sent. The step tests
 * replace the dialogs with fakes that record which were shown and answer at once. Language, dialog
 * set and reservation picker are shared beyond one test, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "backoffice/purchase_orders/open/add_product/add_product_form_dialog.h"
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "features/products/search/product_search_views.h"
#include "features/products/widgets/list_item_body_product.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/tab_chain.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/StoreProductResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/fitting_scroll_view.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kAddOrderPath = QStringLiteral("/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1");
// Built from kAddOrderPath, so it has to stay below it: constants in one source file are
// initialised in the order they are written.
const QString kAddLinesPath = kAddOrderPath + QStringLiteral("/purchase-order-items");
const QString kAddSuppliers = QStringLiteral("/tenants/tenant-1/products/prod-helmet/suppliers");
const QString kAddAccess = QStringLiteral("/tenants/tenant-1/stores/store-1/warehouses/access");
const QString kAddStock = QStringLiteral("/tenants/tenant-1/products/stock");
const QString kAddAvailability = QStringLiteral("/tenants/tenant-1/inter-store-purchases");
const QString kAddOtherOrder = QStringLiteral("/tenants/tenant-1/stores/store-rep/purchase-orders/po-rep-1");
const QString kAddSearch = QStringLiteral("/tenants/tenant-1/stores/store-1/products/search");

// A helmet that may be bought, at 150,00. It has no trade unit, so tests that want the packs field
// set one, and its uid matches the line already on the fixture order.
StoreProduct addHelmet()
{
    StoreProduct p;
    p.productUid = QStringLiteral("prod-helmet");
    p.name = QStringLiteral("Helmet");
    p.sku = QStringLiteral("HLM-2");
    p.productType = ProductTypeENUM::stock;
    p.purchasePrice = 15000;
    p.allowPurchase = true;
    return p;
}

// The order as answered after a new helmet line.
QByteArray orderWithNewLine(qint64 unitPrice)
{
    // The fixture is loaded anew on each call, so the changes below touch no other test.
    api::Json o = loadWireFixture("purchase_order_open", "order.json");
    // A copy of the first line, so the new uid and price leave the original in place and the order
    // ends up with both.
    api::Json line = o["items"][0];
    line["purchaseOrderItemUid"] = "poi-new";
    line["unitPrice"] = unitPrice;
    // The new line goes in front. Tests that alter the answer rely on this and reach it as
    // items[0].
    o["items"].insert(o["items"].begin(), line);
    return QByteArray::fromStdString(o.dump());
}

// A request without a body gives an empty object, so a later value lookup fails its comparison and
// does not crash.
QJsonObject addSentJson(const RecordingClient::Sent& s)
{
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

class PurchaseOrderAddProductsTest : public ::testing::Test {
public:
    // Runs before each test. The device info has to be set before anything is opened, as it holds
    // the tenant and the default currency that the second total is shown in.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        // NOK as the device's currency: the fixture order is in EUR, and that difference is what
        // makes the form show a total in the default currency.
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        // The window has to be active, since the tests depend on keyboard focus and on key presses
        // reaching the focused field.
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Takes things down while the window still exists: first the dialog set, then open dialogs,
    // then the banner.
    void TearDown() override
    {
        // A FakeAddDialogs is a local of its test and has been destroyed by now, so the pointer it
        // registered must not stay behind for the next test.
        AppRoot::self().replace<PurchaseOrderAddProductsDialogs>(nullptr);
        DialogHost::of(&window)->closeAll();
        // Gives the event loop time to finish the closing before the banner is reset and the
        // window is destroyed.
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Returns the first widget of that name and type that would be visible in the window. A hidden
    // widget and a missing one both give null, so a null check serves as proof that something is
    // not shown. The result is a plain pointer into the widget tree and must not be kept across a
    // rebuild.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Lets the window settle for a while before the picture is taken.
    void shoot(const QString& name, const test::AllowedCuts& allowed = {})
    {
        pumpEvents(300);
        screenshot(&window, name, allowed);
    }
    // Each call builds a new API object, but over the same client, so requests from any of the
    // repositories end up in one log.
    std::shared_ptr<const api::CoreApi> api() const { return coreApiOver(client); }
    PurchaseOrderAddProductFormRepositories formRepositories() const
    {
        return {SupplierRepository(api()), StockRepository(api()), WarehouseRepository(api()),
                PurchaseRepository(api())};
    }
    // The open order as the purchase order dialog holds it; with a supplier that represents store-rep when asked.
    std::shared_ptr<PurchaseOrderOpenCubit> openOrder(bool representing = false, std::optional<api::Json> order = {})
    {
        // A test can pass its own order, for instance one without a discount; otherwise the
        // fixture order is answered. The four answers are scripted before onInit, which reads
        // them.
        client->script(
            "GET", kAddOrderPath, 200,
            QByteArray::fromStdString(order.value_or(loadWireFixture("purchase_order_open", "order.json")).dump()));
        client->script("GET", "/tenants/tenant-1/stores/store-1", 200, fixtureAnswer("tenant", "store.json"));
        client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                       representing ? fixtureAnswer("purchase_order_add_product", "supplier_representing.json")
                                    : fixtureAnswer("purchase_order_open", "supplier.json"));
        client->script("GET", "/tenants/tenant-1/stores/store-1/receivements", 200,
                       fixturePageAnswer("purchasing", "receivement.json"));
        // The order is opened as a tenant administrator, so the tests do not cover what other
        // roles may do.
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        TenantUser t;
        t.tenantRole = TenantRoleENUM::admin;
        user.tenantUser = t;
        auto cubit = std::make_shared<PurchaseOrderOpenCubit>(
            PurchaseOrderOpenRepositories{SupplierRepository(api()), StoreRepository(api()), PurchaseRepository(api()),
                                          ReceivementRepository(api())},
            user);
        runTask(cubit->onInit(QStringLiteral("po-open-1"), QStringLiteral("store-1")));
        EXPECT_TRUE(cubit->state().purchaseOrder.isComplete());
        // Drops the requests of the opening, so that later checks on the log see the form's
        // traffic alone.
        client->sent.clear();
        return cubit;
    }
    // The three reads that a form needs when the supplier represents another store. To be called
    // before openForm on an order opened with representing set.
    void scriptInterStore()
    {
        client->script("GET", kAddAccess, 200, fixtureAnswer("purchase_order_add_product", "warehouse_access.json"));
        client->script("POST", kAddStock, 200, fixtureAnswer("purchase_order_add_product", "stock.json"));
        client->script("POST", kAddAvailability, 200, fixtureAnswer("purchase_order_add_product", "availability.json"));
    }
    using FormResult = std::shared_ptr<std::optional<std::optional<bool>>>;
    // Opens the form without waiting for its answer, as that comes only when the dialog closes. In
    // the result the outer optional is empty while the form is open; the inner one is the dialog's
    // answer, which may itself be empty. Tests wait for the outer one after a save.
    FormResult openForm(std::shared_ptr<PurchaseOrderOpenCubit> cubit, StoreProduct product,
                        std::optional<PurchaseOrderItem> line = std::nullopt)
    {
        auto result = std::make_shared<std::optional<std::optional<bool>>>();
        AddProductFormDialogArgs args{std::move(cubit), formRepositories(), std::move(product), std::move(line)};
        // The lambda captures nothing and takes what it needs as parameters. Parameters are kept
        // in the coroutine's frame, whereas captures would live in this temporary lambda, which is
        // gone while the dialog is still open.
        spawn([](QWidget* at, AddProductFormDialogArgs a, FormResult out) -> QCoro::Task<void> {
            auto opening = AddProductFormDialog::open(at, std::move(a));
            *out = co_await std::move(opening);
        }(&window, std::move(args), result));
        // Waits until the form itself is visible, which a fixed pause would not guarantee; the
        // short pump after it lets focus and layout settle.
        EXPECT_TRUE(pumpUntil([&] { return find("addProductForm") != nullptr; }));
        pumpEvents(50);
        // The form's own reads are dropped too, so an empty log later means that a save sent
        // nothing.
        client->sent.clear();
        return result;
    }
    // Selects the field's text and types over it.
    void typeInto(const QString& name, const QString& text)
    {
        auto* field = find<GlobalTextFieldWidget>(name);
        // A failed ASSERT in a helper leaves the helper alone and not the test, so the test goes
        // on with the field unchanged.
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->editor()->setFocus();
        pumpEvents(10);
        field->lineEdit()->selectAll();
        // Typing an empty text would press no key and leave the old content selected, so the
        // selection is deleted instead.
        if (text.isEmpty())
            tap(Qt::Key_Backspace);
        else
            typeText(text);
        pumpEvents(10);
    }
    // Null while no form is open; tests call it after openForm to compare the cubit's state with
    // what the fields show.
    AddProductFormView* view() const { return find<AddProductFormView>("addProductFormView"); }

    // Declared before the window, so it is destroyed after it: members go in reverse order, and
    // the widgets never outlive the device context.
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(PurchaseOrderAddProductsTest, PacksFillTheQuantityAndAPackageShowsNoPrice)
{
    auto cubit = openOrder();
    client->script("GET", kAddSuppliers, 200, fixtureAnswer("purchase_order_open", "supplier_products.json"));
    StoreProduct packed = addHelmet();
    // 600 hundredths, six pieces to a pack. A trade unit is what brings up the packs field, which
    // then takes the focus ahead of the quantity.
    packed.tradeUnit = 600;
    openForm(cubit, packed);
    ASSERT_NE(find<GlobalTextFieldWidget>("addProductFormPacks"), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("addProductFormPacks")->hasFocusInside(); }));
    EXPECT_EQ(find<QLabel>("addProductFormPerPack")->text(), QStringLiteral(" 6"));
    // Two packs × 6 pieces fill the quantity with 12, checked both in the field and in the cubit's
    // state.
    typeInto("addProductFormPacks", "2");
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormQuantity")->text(), QStringLiteral("12"));
    EXPECT_EQ(view()->formCubit()->state().formData.quantity, 12.0);
    // 12 × 200,00 less 10 %: 2 400,00 and 2 160,00; the order is in EUR, so its NOK total shows too.
    EXPECT_EQ(find<QLabel>("addProductFormTotal")->text(), tallyra::test::shownAmounts("2 400,00"));
    EXPECT_EQ(find<QLabel>("addProductFormDiscount")->text(), QStringLiteral("-10%"));
    EXPECT_EQ(find<QLabel>("addProductFormTotalAfterDiscount")->text(), tallyra::test::shownAmounts("2 160,00"));
    EXPECT_NE(find<QLabel>("addProductFormTotalDefaultCurrency"), nullptr);
    // A price in the thousands shows whole beside its currency code.
    auto* price = find<GlobalTextFieldWidget>("addProductFormUnitPrice");
    ASSERT_NE(price, nullptr);
    price->lineEdit()->setFocus();
    price->lineEdit()->selectAll();
    typeText(QStringLiteral("1619,64"));
    pumpEvents(20);
    const QLineEdit* line = price->lineEdit();
    // The room the text needs is its width in the field's font plus the margins inside the field.
    // A narrower field would cut the number off, which a check of text() alone would not notice.
    const int needed =
        line->fontMetrics().horizontalAdvance(line->text()) + line->textMargins().left() + line->textMargins().right();
    EXPECT_GE(line->contentsRect().width(), needed) << line->text().toStdString();
    shoot(QStringLiteral("purchase_order_add_product_form_new"));
    // The first form has to go before the second opens, as both use the same widget names and find
    // returns the first match.
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);

    // The package has its own uid and so its own supplier path; with no entries there its price
    // falls back to the product's.
    client->script("GET", "/tenants/tenant-1/products/prod-bundle/suppliers", 200,
                   fixtureAnswer("purchase_order_add_product", "supplier_products_none.json"));
    StoreProduct package = addHelmet();
    package.productUid = QStringLiteral("prod-bundle");
    package.productType = ProductTypeENUM::packageFixed;
    openForm(cubit, package);
    EXPECT_EQ(find("addProductFormUnitPrice"), nullptr);
    EXPECT_EQ(find("addProductFormTotals"), nullptr);
    // The price is hidden for a package but still held: the state carries the product's own
    // 150,00.
    EXPECT_EQ(view()->formCubit()->state().formData.unitPrice, 15000);
    EXPECT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("addProductFormQuantity")->hasFocusInside(); }));
}

// The line's form, of a product sold in packs and of a package: Tab and Shift+Tab from where the
// focus is when it opens reach every field (the required quantity and price first of all) and the save.
TEST_F(PurchaseOrderAddProductsTest, TabAndShiftTabReachEveryFieldOfTheForm)
{
    auto cubit = openOrder();
    // The second product has no trade unit and is a package, so neither the packs nor the price
    // field exists and they are left out of its required names.
    const struct {
        const char* name;
        const char* productUid;
        int tradeUnit;
        ProductTypeENUM type;
        QStringList required;
    } cases[] = {
        {"sold in packs",
         "prod-helmet",
         600,
         ProductTypeENUM::stock,
         {"addProductFormPacks", "addProductFormQuantity", "addProductFormUnitPrice", "addProductFormSave"}},
        {"a package",
         "prod-bundle",
         0,
         ProductTypeENUM::packageFixed,
         {"addProductFormQuantity", "addProductFormSave"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString uid = QString::fromLatin1(c.productUid);
        client->script("GET", QStringLiteral("/tenants/tenant-1/products/%1/suppliers").arg(uid), 200,
                       fixtureAnswer("purchase_order_open", "supplier_products.json"));
        StoreProduct product = addHelmet();
        product.productUid = uid;
        product.tradeUnit = c.tradeUnit;
        product.productType = c.type;
        openForm(cubit, product);
        pumpEvents(100);
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr);
        // The walks begin where the focus is, so it has to be inside the dialog already. If it
        // were elsewhere, they would say nothing about the form.
        ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()));
        const TabWalks walks = walkTabBothWays(layer);
        // Comparing with an empty list, and not just testing for emptiness, makes a failure print
        // the names of the controls that were missed.
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
            << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
            << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
        // The required names are checked by themselves, since a field that is not shown at all
        // would not be among the controls out of reach.
        for (const QString& name : c.required) {
            QWidget* w = find(name);
            ASSERT_NE(w, nullptr) << name.toStdString();
            // A stop counts as reaching a field when it is the field or anything inside it,
            // because the focus sits on the inner editor and not on the named wrapper.
            const auto reached = [w](const QList<QWidget*>& stops) {
                return std::any_of(stops.begin(), stops.end(),
                                   [w](QWidget* s) { return s == w || w->isAncestorOf(s); });
            };
            EXPECT_TRUE(reached(walks.forward)) << name.toStdString() << " by Tab";
            EXPECT_TRUE(reached(walks.backward)) << name.toStdString() << " by Shift+Tab";
        }
        // Closed before the next round, so that find and the top layer belong to the next
        // product's form.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

// The product's stock in five warehouses, in every language at 1280 wide: each warehouse reads
// whole, the chips going on to a second line rather than behind the strip's edge.
TEST_F(PurchaseOrderAddProductsTest, EveryWarehouseOfTheStockReadsWholeInEachLanguage)
{
    StoreProduct product = StoreProduct::fromTallyraCore(
        api::StoreProductResponseSchema::fromJson(loadWireFixture("catalogue", "store_product.json")));
    // The uid is changed to the one whose supplier path is scripted; the rest of the fixture
    // product stays.
    product.productUid = QStringLiteral("prod-helmet");
    // Stock and reserved pieces in hundredths, so 1200 and 200 are 12 and 2. The rows mix
    // warehouses with and without a location or a reservation, which gives chips of different
    // widths.
    const struct {
        const char* uid;
        const char* name;
        qint64 stock;
        qint64 reserved;
        const char* location;
    } warehouses[] = {
        {"wh-1", "Storgata Lager", 1200, 200, "A-01-3"}, {"wh-2", "Storgata Bakrom", 250, 0, ""},
        {"wh-3", "Storgata Utstilling", 100, 100, ""},   {"wh-4", "Storgata Verksted", 300, 0, "V-2"},
        {"wh-5", "Bryggen Lager", 4200, 1150, ""},
    };
    // The fixture's own warehouses are removed first, so that the strip holds exactly the five
    // added below.
    product.storeProductDetails.warehouseStockDetails.clear();
    for (const auto& w : warehouses) {
        StoreProductWarehouseStockDetailsSchema s;
        s.warehouseUid = QLatin1String(w.uid);
        s.warehouseName = QString::fromUtf8(w.name);
        s.quantityStock = w.stock;
        s.quantityReserved = w.reserved;
        s.locationLabel = QString::fromUtf8(w.location);
        product.storeProductDetails.warehouseStockDetails.append(s);
    }
    ASSERT_TRUE(product.hasStockInfo());
    // The window the program opens with.
    window.resize(1280, 960);
    pumpEvents(20);
    auto cubit = openOrder();
    // The language is shared by the whole program, so the one in use is remembered here and set
    // again at the end.
    const QString before = LocalizationScope::instance().appLanguageCode();
    // Cut-off chips are collected over all the languages and judged after the loop, so one run
    // reports each of them.
    QStringList hidden;
    for (const char* language : {"nb", "nn", "sv", "da", "fi", "de", "en"}) {
        // Set before the form is opened, so its texts are made in this language from the start.
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        client->script("GET", kAddSuppliers, 200, fixtureAnswer("purchase_order_open", "supplier_products.json"));
        openForm(cubit, product);
        pumpEvents(100);
        auto* body = find<GlobalListItemBodyProduct>("addProductFormProduct");
        ASSERT_NE(body, nullptr) << language;
        ProductStockStrip* strip = body->warehouseStrip();
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(strip->chipCount(), 5);
        const QRect shown = strip->rect();
        for (int i = 0; i < strip->chipCount(); ++i)
            if (!shown.contains(strip->chipRect(i).translated(-strip->scrollOffset(), 0)))
                hidden << QStringLiteral("%1: \"%2\" at %3,%4 %5 wide in a strip of %6x%7")
                              .arg(QLatin1String(language), strip->chipText(i))
                              .arg(strip->chipRect(i).x())
                              .arg(strip->chipRect(i).y())
                              .arg(strip->chipRect(i).width())
                              .arg(strip->width())
                              .arg(strip->height());
        // The strip's own account of itself, checked beside the measured rectangles, as the two
        // could disagree.
        EXPECT_FALSE(strip->hidesChipsAtEnd()) << language;
        EXPECT_GE(strip->lineCount(), 2) << "five warehouses take more than one line of the form";
        // The strip fits inside the body, the body inside the form.
        EXPECT_LE(strip->mapTo(body, QPoint(0, strip->height())).y(), body->height()) << language;
        // The form asks for the height of its wrapped strip: with the window's room it does not scroll.
        auto* scroll = find<GlobalFittingScrollViewWidget>("addProductFormScroll");
        ASSERT_NE(scroll, nullptr);
        // A scroll bar whose maximum is 0 has nowhere to scroll to, which means that the content
        // fits.
        EXPECT_EQ(scroll->scrollArea()->verticalScrollBar()->maximum(), 0) << language;
        if (QLatin1String(language) == QLatin1String("nb") || QLatin1String(language) == QLatin1String("de"))
            shoot(QStringLiteral("purchase_order_add_product_form_stock_%1").arg(QLatin1String(language)));
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
    LocalizationScope::instance().setAppLanguageCode(before);
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u'\n').toStdString();
}

TEST_F(PurchaseOrderAddProductsTest, PercentagesOfTheStartingPriceAndThePointedPriceSaves)
{
    const AppLocalizations& l = AppLocalizations::current();
    api::Json order = loadWireFixture("purchase_order_open", "order.json");
    // Without a discount the form shows no discount label, and the price and total are free of its
    // effect.
    order["discountRate"] = 0;
    auto cubit = openOrder(false, order);
    client->script("GET", kAddSuppliers, 200,
                   fixtureAnswer("purchase_order_add_product", "supplier_products_none.json"));
    StoreProduct helmet = addHelmet();
    helmet.purchasePrice = 10000;
    auto result = openForm(cubit, helmet);
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->text(), QStringLiteral("100"));
    EXPECT_EQ(find("addProductFormDiscount"), nullptr);

    // Ten percent off the starting 100,00 gives 90,00. The text is worked out when Return is
    // pressed, and the field then shows the result in place of the percentage.
    typeInto("addProductFormUnitPrice", "-10%");
    tap(Qt::Key_Return);
    pumpEvents(20);
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->text(), QStringLiteral("90"));
    EXPECT_EQ(view()->formCubit()->state().formData.unitPrice, 9000);

    // Above 100 % stays as typed and the save refuses it.
    typeInto("addProductFormUnitPrice", "150%");
    // Ctrl+Return is the form's save shortcut, so this asks for a save while the field still holds
    // the text that cannot be used.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->text(), QStringLiteral("150%"));
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->shownError(), l.invalidAmount());
    // The refusal has to come before anything is sent, so the log is still empty.
    EXPECT_TRUE(client->sent.isEmpty());
    shoot(QStringLiteral("purchase_order_add_product_form_refused"));

    // A point marks the fraction: 12.50 is 1 250.
    client->script("POST", kAddLinesPath, 200, orderWithNewLine(1250));
    client->script("GET", kAddSuppliers, 200,
                   fixtureAnswer("purchase_order_add_product", "supplier_products_none.json"));
    typeInto("addProductFormUnitPrice", "12.50");
    typeInto("addProductFormQuantity", "3");
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The outer optional is filled once the dialog has closed, so this waits for the save and its
    // answer to be dealt with.
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    // The first star goes through the shared pointer and the second through the outer optional,
    // leaving the dialog's own answer: true for a saved line.
    EXPECT_EQ(**result, std::optional<bool>(true));
    ASSERT_FALSE(client->sent.isEmpty());
    // openForm emptied the log and the refused save sent nothing, so the first entry is the
    // request that adds the line.
    const QJsonObject body = addSentJson(client->sent.first());
    EXPECT_EQ(client->sent.first().url.path(), kAddLinesPath);
    EXPECT_EQ(body.value("unitPrice").toInteger(), 1250);
    // Three typed pieces are sent as 300 hundredths.
    EXPECT_EQ(body.value("quantityOrdered").toInteger(), 300);
    EXPECT_TRUE(GlobalBanner::current() != nullptr);
}

// The banner after a save names the pieces as every quantity is shown: grouped by three.
TEST_F(PurchaseOrderAddProductsTest, TheAddedBannerGroupsTheQuantity)
{
    api::Json order = loadWireFixture("purchase_order_open", "order.json");
    order["discountRate"] = 0;
    auto cubit = openOrder(false, order);
    client->script("GET", kAddSuppliers, 200,
                   fixtureAnswer("purchase_order_add_product", "supplier_products_none.json"));
    auto result = openForm(cubit, addHelmet());
    // The answer is parsed again so that the new line, which orderWithNewLine puts first, can be
    // given the quantity and name the banner is to show.
    api::Json answered = api::Json::parse(orderWithNewLine(15000).toStdString());
    // 999 999 999 999 pieces in hundredths. That is far beyond 32 bits, so a narrower integer
    // anywhere on the way would spoil the number, yet still small enough for a JSON double to hold
    // exactly.
    answered["items"][0]["quantityOrdered"] = 99'999'999'999'900;
    answered["items"][0]["productName"] = "Helmet";
    client->script("POST", kAddLinesPath, 200, QByteArray::fromStdString(answered.dump()));
    client->script("GET", kAddSuppliers, 200,
                   fixtureAnswer("purchase_order_add_product", "supplier_products_none.json"));
    typeInto("addProductFormQuantity", "999999999999");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_FALSE(client->sent.isEmpty());
    EXPECT_EQ(addSentJson(client->sent.first()).value("quantityOrdered").toInteger(), 99'999'999'999'900);
    ASSERT_NE(GlobalBanner::current(), nullptr);
    // The expected text is built with the same localised message, so the test depends on the
    // grouping of the digits and not on the wording of one language.
    EXPECT_EQ(plainSpaces(GlobalBanner::current()->text()),
              plainSpaces(AppLocalizations::current().purchaseOrderProductAddedBannerText(
                  QStringLiteral("999 999 999 999"), QStringLiteral("Helmet"))));
}

TEST_F(PurchaseOrderAddProductsTest, AReservationCapsTheQuantityAndItsRemovalRestoresTheStartingPrice)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = openOrder(true);
    client->script("GET", kAddSuppliers, 200, fixtureAnswer("purchase_order_open", "supplier_products.json"));
    scriptInterStore();
    PurchaseOrderItemWithOrderInfo picked;
    picked.storeUid = QStringLiteral("store-rep");
    picked.purchaseOrderUid = QStringLiteral("po-rep-1");
    picked.purchaseNumber = QStringLiteral("50002");
    picked.purchaseOrderItemUid = QStringLiteral("poi-rep-1");
    // Five pieces can be reserved, at 175,00 each; the test uses the first as the cap and the
    // second as the price the form takes over.
    picked.quantityAvailable = 500;
    picked.unitPrice = 17500;
    // Shared between the test and the fake picker, so the list the form passed can be examined
    // after the picker has returned.
    auto pickedWith = std::make_shared<QList<InterStorePurchaseAvailability>>();
    // reservationPicker() gives access to one function shared by the views, so the real one is
    // kept aside and set again at the end of the test.
    AddProductFormView::ReservationPicker real = AddProductFormView::reservationPicker();
    // Answers at once with the picked line and opens no dialog. The captured values live in this
    // lambda, which stays in the picker's place for as long as it can be called.
    AddProductFormView::reservationPicker() = [picked, pickedWith](QWidget*, PurchaseRepository, StoreProduct, QString,
                                                                   QList<InterStorePurchaseAvailability> availabilities)
        -> QCoro::Task<std::optional<PurchaseOrderItemsForProductResult>> {
        *pickedWith = availabilities;
        co_return PurchaseOrderItemsForProductResult::purchaseOrder(picked,
                                                                    PurchaseOrderSelectionSource::otherLocations);
    };
    openForm(cubit, addHelmet());
    ASSERT_NE(find("addProductFormInterStore"), nullptr);
    EXPECT_EQ(find<QLabel>("addProductFormInterStoreName")->text(), QStringLiteral("Bryggen"));
    // A price that is neither the starting 200,00 nor the reserved 175,00, so that the check after
    // the removal can tell which of them came back.
    typeInto("addProductFormUnitPrice", "300");
    EXPECT_EQ(view()->formCubit()->state().formData.unitPrice, 30000);
    QTest::mouseClick(find<GlobalButton>("addProductFormReserve"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return find("addProductFormReserved") != nullptr; }));
    // The form hands the picker the availability it has read already, here of one store.
    EXPECT_EQ(pickedWith->size(), 1);
    EXPECT_EQ(find<QLabel>("addProductFormReservedNumber")->text(), QStringLiteral("50002"));
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->text(), QStringLiteral("175"));
    // While a reservation is set, its price holds and the field cannot be edited.
    EXPECT_FALSE(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->isEnabled());
    EXPECT_EQ(view()->formCubit()->state().formData.unitPrice, 17500);

    // Six pieces are 600, above the 500 available, so the save is refused at the quantity field
    // and nothing is sent.
    typeInto("addProductFormQuantity", "6");
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormQuantity")->shownError(), l.invalidNumber());
    EXPECT_TRUE(client->sent.isEmpty());
    shoot(QStringLiteral("purchase_order_add_product_form_reserved"));

    // X: the price the form started with (200,00 of the supplier's entry), not the one typed.
    QTest::mouseClick(find<GlobalButton>("addProductFormReservedClear"), Qt::LeftButton);
    // Waits for the reserve button to return, which shows that the form has gone back to its state
    // without a reservation.
    ASSERT_TRUE(pumpUntil([&] { return find("addProductFormReserve") != nullptr; }));
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->text(), QStringLiteral("200"));
    EXPECT_EQ(view()->formCubit()->state().formData.unitPrice, 20000);
    EXPECT_TRUE(find<GlobalTextFieldWidget>("addProductFormUnitPrice")->isEnabled());
    AddProductFormView::reservationPicker() = real;
}

TEST_F(PurchaseOrderAddProductsTest, AnEditedLineThatReservedCountsItsOwnPiecesAndKeepsItsDate)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = openOrder(true);
    PurchaseOrderItem line = cubit->state().purchaseOrder.data->items.first();
    // The line already holds two pieces of the reservation. They count on top of the 500 still
    // available, so up to 700 can be ordered: 7 pieces pass below and 8 are refused.
    line.quantityOrdered = 200;
    InterStoreSalesOrderItem inter;
    inter.storeUid = QStringLiteral("store-rep");
    SalesReservationPurchaseOrder po;
    po.purchaseOrderUid = QStringLiteral("po-rep-1");
    po.purchaseOrderItemUid = QStringLiteral("poi-rep-1");
    inter.reservationDetails.purchaseOrder = po;
    line.interStoreSalesOrder = inter;
    // The form reads the other store's order to find the reserved line, so this answer is needed
    // besides the stock and availability reads.
    client->script("GET", kAddOtherOrder, 200, fixtureAnswer("purchase_order_add_product", "other_store_order.json"));
    scriptInterStore();
    auto result = openForm(cubit, addHelmet(), line);
    ASSERT_NE(find("addProductFormReserved"), nullptr);
    // Reserved when the form opened: no X.
    EXPECT_EQ(find("addProductFormReservedClear"), nullptr);
    // An edited line is saved with another button text than a new one.
    EXPECT_EQ(find<GlobalButton>("addProductFormSave")->text(), l.update());
    shoot(QStringLiteral("purchase_order_add_product_form_edit"));

    typeInto("addProductFormQuantity", "8");
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_EQ(find<GlobalTextFieldWidget>("addProductFormQuantity")->shownError(), l.invalidNumber());

    api::Json answered = loadWireFixture("purchase_order_open", "order.json");
    answered["items"][0]["quantityOrdered"] = 700;
    // An existing line is changed by a PUT to its own path, poi-a, and not by a POST to the list
    // of lines.
    client->script("PUT", kAddLinesPath + QStringLiteral("/poi-a"), 200, QByteArray::fromStdString(answered.dump()));
    // The shown order does not know the reservation: the line is sourced again.
    client->script("POST", kAddLinesPath + QStringLiteral("/poi-a/inter-store-reservations"), 200,
                   QByteArray::fromStdString(answered.dump()));
    typeInto("addProductFormQuantity", "7");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    const RecordingClient::Sent* put = nullptr;
    // The save sends more than one request, so the PUT is looked up by its method and not by its
    // place. The pointer leads into the log itself and is good only while nothing more is sent.
    for (const auto& s : client->sent)
        if (s.method == "PUT")
            put = &s;
    ASSERT_NE(put, nullptr);
    const QJsonObject body = addSentJson(*put);
    EXPECT_EQ(body.value("quantityOrdered").toInteger(), 700);
    // The line's own date, though the form shows none.
    EXPECT_TRUE(body.value("expectedDeliveryDate").toString().startsWith(QStringLiteral("2025-04-")))
        << body.value("expectedDeliveryDate").toString().toStdString();
}

TEST_F(PurchaseOrderAddProductsTest, ACommissionWithOtherSuppliersCannotBeSaved)
{
    auto cubit = openOrder();
    client->script("GET", kAddSuppliers, 200,
                   fixtureAnswer("purchase_order_add_product", "supplier_products_other.json"));
    StoreProduct helmet = addHelmet();
    // A commission together with entries from other suppliers alone is what the form refuses; the
    // commission without entries would pass.
    helmet.commission = 500;
    openForm(cubit, helmet);
    ASSERT_NE(find("addProductFormErrorBox"), nullptr);
    EXPECT_FALSE(find<GlobalButton>("addProductFormSave")->isEnabled());
    // The disabled button does not by itself prove that the shortcut is blocked, so that is tried
    // as well.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_TRUE(client->sent.isEmpty());
    shoot(QStringLiteral("purchase_order_add_product_form_commission"));
}

// ---- The add steps, with fake dialogs

struct FakeAddDialogs {
    // Registered by address, and its functions point back at this object, so a FakeAddDialogs must
    // stay where it was built, neither copied nor moved, while steps are running.
    PurchaseOrderAddProductsDialogs dialogs;
    // The names of the dialogs in the order they were shown. Comparing the whole list proves both
    // the order and that nothing else came up.
    QList<QString> shown;
    // The three answers a notice can give: true for accepted, false for declined, and empty for
    // closed without an answer.
    std::optional<bool> internalInfoAnswer = true;
    std::optional<bool> editAnswer = true;
    // The arguments of each form that was asked for, so a test can see which product it was for
    // and whether it edits a line.
    QList<AddProductFormDialogArgs> forms;
    // Empty means that the variant dialog was closed without a choice.
    std::optional<StoreProduct> variant;

    // Fills each dialog's place with a coroutine that notes its name and returns without waiting,
    // so the steps run through without a window being shown. The answers are read when a dialog is
    // called and can be set after construction.
    FakeAddDialogs()
    {
        dialogs.internalInfoNotice = [this](QWidget*, StoreProduct) -> QCoro::Task<std::optional<bool>> {
            shown << QStringLiteral("internalInfo");
            co_return internalInfoAnswer;
        };
        dialogs.noVariantsNotice = [this](QWidget*, StoreProduct) -> QCoro::Task<void> {
            shown << QStringLiteral("noVariants");
            co_return;
        };
        dialogs.askEditExisting = [this](QWidget*, QString name) -> QCoro::Task<std::optional<bool>> {
            shown << QStringLiteral("askEdit ") + name;
            co_return editAnswer;
        };
        // Returns no answer, as a form closed without saving would.
        dialogs.addProductForm = [this](QWidget*, AddProductFormDialogArgs args) -> QCoro::Task<std::optional<bool>> {
            shown << QStringLiteral("form");
            forms << args;
            co_return std::nullopt;
        };
        dialogs.selectVariant = [this](QWidget*, const PurchaseOrderAddProductsRepositories&,
                                       std::shared_ptr<PurchaseOrderOpenCubit>, StoreProductSearchFilter,
                                       StoreProduct) -> QCoro::Task<std::optional<StoreProduct>> {
            shown << QStringLiteral("selectVariant");
            co_return variant;
        };
        // The set built last is the one in use. A second fake in the same test takes over from the
        // first, whose list then no longer grows.
        AppRoot::self().replace<PurchaseOrderAddProductsDialogs>(&dialogs);
    }
};

TEST_F(PurchaseOrderAddProductsTest, TheChecksBeforeTheForm)
{
    auto cubit = openOrder();
    const PurchaseOrderAddProducts steps({ProductRepository(api()), formRepositories()}, cubit);
    // Its uid is not on the order, so the question about an existing line does not come up and the
    // lists below show the other checks alone.
    StoreProduct lock = addHelmet();
    lock.productUid = QStringLiteral("prod-new");
    StoreProduct info = lock;
    info.internalInfo = QStringLiteral("Only for the workshop");
    StoreProduct configurable = lock;
    configurable.productType = ProductTypeENUM::configurable;
    StoreProduct withVariants = configurable;
    // The uids of variants are what tells the two configurable products apart: with none the
    // notice is shown, with some the choice.
    withVariants.variantProductUids = {QStringLiteral("prod-new-s"), QStringLiteral("prod-new-m")};
    StoreProduct small = lock;
    small.productUid = QStringLiteral("prod-new-s");

    // formProduct is the uid the form must be opened with, and empty where the steps must stop
    // before the form. A closed notice stops them just as a declined one does.
    const struct {
        const char* name;
        StoreProduct product;
        std::optional<bool> internalInfo;
        std::optional<StoreProduct> variant;
        QList<QString> shown;
        std::optional<QString> formProduct;
    } cases[] = {
        {"plain: the form at once", lock, true, std::nullopt, {"form"}, QStringLiteral("prod-new")},
        {"internal information accepted",
         info,
         true,
         std::nullopt,
         {"internalInfo", "form"},
         QStringLiteral("prod-new")},
        {"internal information declined", info, false, std::nullopt, {"internalInfo"}, std::nullopt},
        {"internal information closed", info, std::nullopt, std::nullopt, {"internalInfo"}, std::nullopt},
        {"configurable without variants", configurable, true, std::nullopt, {"noVariants"}, std::nullopt},
        {"a chosen variant takes the product's place",
         withVariants,
         true,
         small,
         {"selectVariant", "form"},
         QStringLiteral("prod-new-s")},
        {"no variant chosen", withVariants, true, std::nullopt, {"selectVariant"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the list of shown dialogs starts empty; its answers are set
        // before the steps run.
        FakeAddDialogs fake;
        fake.internalInfoAnswer = c.internalInfo;
        fake.variant = c.variant;
        runTask(steps.addFromSearchRow(&window, c.product, StoreProductSearchFilter{}));
        EXPECT_EQ(fake.shown, c.shown);
        if (c.formProduct) {
            // An ASSERT, because first() must not be called on an empty list.
            ASSERT_EQ(fake.forms.size(), 1);
            EXPECT_EQ(fake.forms.first().product.productUid, *c.formProduct);
            // None of these products is on the order, so the form is for a new line.
            EXPECT_FALSE(fake.forms.first().purchaseOrderItem.has_value());
        }
    }
}

TEST_F(PurchaseOrderAddProductsTest, OnlyALineWithoutANoteAsksAndScansNeverAsk)
{
    api::Json noted = loadWireFixture("purchase_order_open", "order.json");
    noted["items"][0]["note"] = "For the rental fleet";
    // Closing the prompt counts as adding: the form still opens, for a new line. The last row's
    // answer would be to edit, yet with a note on the line nobody asks, so a new line is opened
    // there too.
    const struct {
        const char* name;
        bool lineHasNote;
        std::optional<bool> answer;
        QList<QString> shown;
        bool edits;
    } cases[] = {
        {"edit", false, true, {"askEdit Helmet", "form"}, true},
        {"add", false, false, {"askEdit Helmet", "form"}, false},
        {"prompt closed", false, std::nullopt, {"askEdit Helmet", "form"}, false},
        {"a line with a note: no prompt", true, true, {"form"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is opened anew for each row, since the note belongs to the order and is read
        // when it opens.
        auto cubit = c.lineHasNote ? openOrder(false, noted) : openOrder();
        const PurchaseOrderAddProducts steps({ProductRepository(api()), formRepositories()}, cubit);
        FakeAddDialogs fake;
        fake.editAnswer = c.answer;
        runTask(steps.addFromSearchRow(&window, addHelmet(), StoreProductSearchFilter{}));
        EXPECT_EQ(fake.shown, c.shown);
        ASSERT_EQ(fake.forms.size(), 1);
        EXPECT_EQ(fake.forms.first().purchaseOrderItem.has_value(), c.edits);
        if (c.edits) {
            // The form gets the line that is on the order, known by its uid, and not just a line
            // made up from the product.
            EXPECT_EQ(fake.forms.first().purchaseOrderItem->purchaseOrderItemUid, QStringLiteral("poi-a"));
        }
    }

    // A scanned product already on the order opens the form for a new line without asking; it
    // takes the same checks.
    auto cubit = openOrder();
    const PurchaseOrderAddProducts steps({ProductRepository(api()), formRepositories()}, cubit);
    FakeAddDialogs fake;
    runTask(steps.addScanned(&window, addHelmet()));
    EXPECT_EQ(fake.shown, QList<QString>{"form"});
    ASSERT_EQ(fake.forms.size(), 1);
    EXPECT_FALSE(fake.forms.first().purchaseOrderItem.has_value());
    StoreProduct configurable = addHelmet();
    configurable.productType = ProductTypeENUM::configurable;
    // Takes the place of the first fake, so the notice for the configurable product is recorded
    // here. A scan has no prompt about existing lines, but the check for variants still applies.
    FakeAddDialogs refused;
    runTask(steps.addScanned(&window, configurable));
    EXPECT_EQ(refused.shown, QList<QString>{"noVariants"});
}

TEST_F(PurchaseOrderAddProductsTest, TheSearchRowsChipsAndTheSupplierSwitch)
{
    auto cubit = openOrder();
    api::Json helmet = loadWireFixture("products", "store_product.json");
    // The same uid as the line on the order, which is what should give this row its chip.
    helmet["productUid"] = "prod-helmet";
    helmet["name"] = "Helmet";
    // Emptied so that the row is a plain product without internal information.
    helmet["internalInfo"] = "";
    api::Json blocked = helmet;
    // Copied after the helmet was adjusted, so the two rows differ in uid, name and the permission
    // to buy.
    blocked["productUid"] = "prod-blocked";
    blocked["name"] = "Old stock helmet";
    blocked["allowPurchase"] = false;
    const QByteArray page = QByteArray::fromStdString(onePage(api::Json::array({helmet, blocked})).dump());
    // Several answers are laid ready, because changing the supplier filter can make the search run
    // again.
    for (int i = 0; i < 4; ++i)
        client->script("POST", kAddSearch, 200, page);
    const PurchaseOrderAddProducts steps({ProductRepository(api()), formRepositories()}, cubit);
    // The search stays open until it is closed, so it is started and not awaited. The returned
    // value is kept for the rest of the test while the search is in use.
    auto started = test::start(steps.openSearch(&window));
    ASSERT_TRUE(pumpUntil([&] { return find("prod-blocked") != nullptr; }));
    ASSERT_NE(find("purchaseOrderSearchOnOrderChip"), nullptr);
    // Each chip is checked to sit inside its own row; finding it somewhere in the window would not
    // show which product it marks.
    EXPECT_TRUE(find("prod-helmet")->isAncestorOf(find("purchaseOrderSearchOnOrderChip")));
    ASSERT_NE(find("purchaseOrderSearchNotAllowedChip"), nullptr);
    EXPECT_TRUE(find("prod-blocked")->isAncestorOf(find("purchaseOrderSearchNotAllowedChip")));
    auto* blockedRow = qobject_cast<GlobalListItem*>(find("prod-blocked"));
    ASSERT_NE(blockedRow, nullptr);
    // The button is taken with last(), which needs a list that is not empty.
    ASSERT_FALSE(blockedRow->actionWidgets().isEmpty());
    EXPECT_FALSE(blockedRow->actionWidgets().last()->button()->isEnabled());
    auto* helmetRow = qobject_cast<GlobalListItem*>(find("prod-helmet"));
    // The counterpart to the blocked row: a product already on the order can still be added.
    EXPECT_TRUE(helmetRow->actionWidgets().last()->button()->isEnabled());
    shoot(QStringLiteral("purchase_order_add_product_search"));

    auto* toggle = find<GlobalTouchSwitchWidget>("purchaseOrderSearchOnlyFromSupplier");
    ASSERT_NE(toggle, nullptr);
    // The search starts limited to the order's supplier.
    EXPECT_TRUE(toggle->value());
    // Taken from the switch while it exists; the view's cubit then tells the filter in use,
    // whatever the widgets show.
    StoreProductSearchView* search = StoreProductSearchView::of(toggle);
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(toggle->switchButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !search->cubit()->state().filter.supplierUid.value.value.has_value(); }));
    toggle = find<GlobalTouchSwitchWidget>("purchaseOrderSearchOnlyFromSupplier");
    // The switch is looked up again in each round and kept once it shows off, so the click below
    // goes to the widget that is there now and not to one that may have been replaced.
    ASSERT_TRUE(pumpUntil([&] {
        toggle = find<GlobalTouchSwitchWidget>("purchaseOrderSearchOnlyFromSupplier");
        return toggle && !toggle->value();
    }));
    QTest::mouseClick(toggle->switchButton(), Qt::LeftButton);
    // Switching on again has to bring back sup-1, the supplier of the order, and not merely some
    // filter.
    ASSERT_TRUE(pumpUntil(
        [&] { return search->cubit()->state().filter.supplierUid.value.value == std::optional<QString>("sup-1"); }));
}

} // namespace
