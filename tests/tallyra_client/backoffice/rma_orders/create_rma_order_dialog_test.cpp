#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "backoffice/rma_orders/create_rma_order/create_rma_order_dialog.h"
#include "backoffice/rma_orders/rma_order_open/add_product/add_product_form/rma_order_add_product_form_dialog.h"
#include "backoffice/rma_orders/rma_order_open/add_product/rma_order_add_product_button.h"
#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/models/product/store_product.h"
#include "features/products/widgets/list_item_body_product.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/small_views.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

QByteArray createRmaViewBody(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

class CreateRmaOrderDialogView : public ::testing::Test {
public:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        client->script("GET", "/tenants/tenant-1/reasons", 200, fixtureAnswer("rma_order_open", "reasons.json"));
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    CreateRMAOrderDialogRepositories repositories() const
    {
        auto api = coreApiOver(client);
        return {{PurchaseRepository(api), ReceivementRepository(api), RMAOrderRepository(api), ServiceRepository(api),
                 SupplierRepository(api)},
                ReasonsRepository(api),
                StoreRepository(api),
                WarehouseRepository(api)};
    }
    std::shared_ptr<CreateRmaOrderCubit> open(CreateRMAOrderArgs args)
    {
        auto cubit = std::make_shared<CreateRmaOrderCubit>(args.linkToServiceOrder, args.products, args.purchaseOrder,
                                                           repositories().orders, args.serviceCase);
        result = std::make_shared<std::optional<std::optional<RMAOrder>>>();
        spawn([](QWidget* at, CreateRMAOrderDialogRepositories r, std::shared_ptr<CreateRmaOrderCubit> c,
                 std::shared_ptr<std::optional<std::optional<RMAOrder>>> out) -> QCoro::Task<void> {
            auto opening = CreateRMAOrderDialog::open(at, std::move(r), std::move(c));
            *out = co_await std::move(opening);
        }(&window, repositories(), cubit, result));
        pumpUntil([&] {
            return find(QStringLiteral("createRmaOrderConfirm")) || find(QStringLiteral("createRmaOrderPreparing"));
        });
        return cubit;
    }
    void shoot(const QString& name)
    {
        pumpEvents(300);
        screenshot(&window, name);
    }

    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<std::optional<std::optional<RMAOrder>>> result;
};

TEST_F(CreateRmaOrderDialogView, EachSourceShowsItsFields)
{
    const struct {
        const char* name;
        bool purchaseOrder;
        bool serviceCase;
        bool store;
        bool supplier;
        bool warehouse;
        bool serial;
    } cases[] = {
        {"create_rma_new", false, false, true, true, false, false},
        {"create_rma_purchase_order", true, false, false, false, true, false},
        {"create_rma_service_case", false, true, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreateRMAOrderArgs args;
        if (c.purchaseOrder) {
            args.purchaseOrder = PurchaseOrder::fromTallyraCore(
                api::PurchaseOrderResponseSchema::fromJson(loadWireFixture("purchasing", "purchase_order.json")));
            args.products = QList<ProductQuantityDetails>{};
        }
        if (c.serviceCase) {
            CreateRmaOrderServiceCase unit;
            unit.serviceNumber = QStringLiteral("S-1204");
            unit.storeUid = QStringLiteral("store-oslo");
            unit.productName = QStringLiteral("Phone X");
            unit.serialNumber = QStringLiteral("SN-1");
            args.serviceCase = unit;
        }
        open(args);
        ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("createRmaOrderConfirm")) != nullptr; }));
        EXPECT_EQ(find(QStringLiteral("createRmaOrderStore")) != nullptr, c.store);
        EXPECT_EQ(find(QStringLiteral("createRmaOrderSupplier")) != nullptr, c.supplier);
        EXPECT_EQ(find(QStringLiteral("createRmaOrderWarehouse")) != nullptr, c.warehouse);
        EXPECT_EQ(find(QStringLiteral("CreateRmaOrderSerialNumber")) != nullptr, c.serial);
        EXPECT_EQ(find(QStringLiteral("createRmaOrderPurchaseOrderLine")) != nullptr, c.purchaseOrder);
        EXPECT_EQ(find(QStringLiteral("createRmaOrderServiceCaseLine")) != nullptr, c.serviceCase);
        if (c.serviceCase) {
            EXPECT_EQ(find<QLabel>(QStringLiteral("createRmaOrderServiceCaseLine"))->text(),
                      QStringLiteral("Service case: <b>S-1204</b> · Phone X"));
        }
        shoot(QString::fromLatin1(c.name));
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
        client->script("GET", "/tenants/tenant-1/reasons", 200, fixtureAnswer("rma_order_open", "reasons.json"));
    }
}

TEST_F(CreateRmaOrderDialogView, RequiredChoicesStopTheSubmitAndAReasonsReferenceComesAndGoes)
{
    auto cubit = open({});
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("createRmaOrderConfirm")) != nullptr; }));
    client->sent.clear();
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(100);
    for (const auto& s : client->sent)
        EXPECT_NE(s.method, QStringLiteral("POST"));
    EXPECT_FALSE(cubit->state().createRmaOrderState.isInProgress());
    shoot(QStringLiteral("create_rma_required"));
    Reason withReference;
    withReference.code = QStringLiteral("B2");
    withReference.description = QStringLiteral("Wrong item");
    withReference.requiresReference = true;
    cubit->onReasonChanged(withReference);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("createRmaOrderReasonReference")) != nullptr; }));
    cubit->onReasonChanged(std::nullopt);
    EXPECT_TRUE(pumpUntil([&] { return find(QStringLiteral("createRmaOrderReasonReference")) == nullptr; }));
}

TEST_F(CreateRmaOrderDialogView, ACasesOrderLocksTheFormShowsTheNoticeAndAsksBeforeClosing)
{
    auto link = [](QString) -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("The case is busy"); };
    CreateRmaOrderServiceCase unit;
    unit.serviceNumber = QStringLiteral("S-1204");
    unit.storeUid = QStringLiteral("store-oslo");
    unit.productUid = QStringLiteral("prod-battery");
    CreateRMAOrderArgs args;
    args.serviceCase = unit;
    args.linkToServiceOrder = link;
    client->script("GET", "/tenants/tenant-1/products/prod-battery/suppliers", 200,
                   fixtureAnswer("purchasing", "supplier_products.json"));
    auto cubit = open(args);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("createRmaOrderConfirm")) != nullptr; }));
    api::Json order = loadWireFixture("rma_order_open", "order.json");
    order["rmaOrderUid"] = cubit->rmaOrderUid().toStdString();
    order["items"][0]["rmaOrderItemUid"] = cubit->rmaOrderItemUids().at(0).toStdString();
    client->script("POST", "/tenants/tenant-1/rma-orders", 200, createRmaViewBody(order));
    client->script("POST", "/tenants/tenant-1/rma-orders/" + cubit->rmaOrderUid() + "/items", 200,
                   createRmaViewBody(order));
    // The choices the dropdowns would give.
    Reason reason;
    reason.description = QStringLiteral("Defective on arrival");
    cubit->onReasonChanged(reason);
    cubit->onSupplierChanged(QStringLiteral("sup-1"));
    cubit->onWarehouseChanged(QStringLiteral("wh-1"));
    // Escape does nothing while the case submits.
    client->holdNext("POST", "/tenants/tenant-1/rma-orders");
    find(QStringLiteral("createRmaOrderConfirm"))->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().isSubmittingServiceCase; }));
    tap(Qt::Key_Escape);
    pumpEvents(100);
    EXPECT_FALSE(result->has_value());
    client->releaseOldest("POST", "/tenants/tenant-1/rma-orders");
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().hasServiceCaseLinkFailed; }));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("CreateRmaOrderServiceCaseNotLinked")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("CreateRmaOrderServiceCaseNotLinked"))->text(),
              QStringLiteral("RMA-order R-0042 is created but not linked to this case."));
    QWidget* section = find(QStringLiteral("createRmaOrderOrderSection"));
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (QWidget* w : section->findChildren<QWidget*>())
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(find(QStringLiteral("createRmaOrderConfirm"))->hasFocus());
    shoot(QStringLiteral("create_rma_locked_notice"));
    // Closing asks; confirming closes with the order.
    tap(Qt::Key_Escape);
    pumpEvents(200);
    EXPECT_FALSE(result->has_value());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(**result);
    EXPECT_EQ((**result)->rmaNumber, QStringLiteral("R-0042"));
}

// ---- The line form

class RmaOrderAddProductFormView : public CreateRmaOrderDialogView {
public:
    std::shared_ptr<RMAOrderOpenCubit> loadedOrder()
    {
        client->script("GET", "/tenants/tenant-1/rma-orders/rma-1", 200, fixtureAnswer("rma_order_open", "order.json"));
        client->script("GET", "/tenants/tenant-1/stores/store-oslo", 200, fixtureAnswer("tenant", "store.json"));
        client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                       fixtureAnswer("purchase_order_open", "supplier.json"));
        auto api = coreApiOver(client);
        auto order = std::make_shared<RMAOrderOpenCubit>(
            RMAOrderOpenRepositories{RMAOrderRepository(api), StoreRepository(api), SupplierRepository(api),
                                     ReasonsRepository(api)},
            QStringLiteral("rma-1"));
        runTask(order->onInit());
        return order;
    }
    StoreProduct product(const char* uid) const
    {
        StoreProduct p;
        p.productUid = QString::fromLatin1(uid);
        p.name = QStringLiteral("Helmet Pro");
        return p;
    }
    void typeInto(const QString& name, const QString& text)
    {
        auto* field = find(name)->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        pumpEvents(20);
    }
};

TEST_F(RmaOrderAddProductFormView, ANewLineStartsAtTheSuppliersPriceTakesTwoAndAHalfAndRefusesZero)
{
    auto order = loadedOrder();
    ASSERT_TRUE(order->state().isLoaded());
    client->script("GET", "/tenants/tenant-1/products/prod-new/suppliers", 200, createRmaViewBody([] {
                       api::Json page = loadWireFixture("purchasing", "supplier_products.json");
                       page["items"][1]["supplierUid"] = "sup-1";
                       page["items"][1]["purchasePrice"] = 1000;
                       return page;
                   }()));
    auto form = std::make_shared<RMAOrderAddProductFormCubit>(product("prod-new"), std::nullopt,
                                                              order->repositories().suppliers, QStringLiteral("sup-1"));
    const auto api = coreApiOver(client);
    spawn(RMAOrderAddProductFormDialog::open(
        &window, order, {ProductRepository(api), WarehouseRepository(api), StockRepository(api)}, form));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("rmaOrderAddProductCostPrice")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("rmaOrderAddProductCostPrice"))->findChild<QLineEdit*>()->text(),
              QStringLiteral("10"));
    EXPECT_EQ(find(QStringLiteral("rmaOrderAddProductQuantity"))->findChild<QLineEdit*>()->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->state().rmaOrderItemFormData.rmaOrderItemUid.has_value());
    typeInto(QStringLiteral("rmaOrderAddProductQuantity"), QStringLiteral("2,5"));
    EXPECT_EQ(form->state().rmaOrderItemFormData.requestedQuantity, 250);
    EXPECT_EQ(find<QLabel>(QStringLiteral("rmaOrderAddProductTotal"))->text(), QStringLiteral("25,00"));
    shoot(QStringLiteral("rma_add_product_form"));
    typeInto(QStringLiteral("rmaOrderAddProductQuantity"), QStringLiteral("0"));
    client->sent.clear();
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(100);
    for (const auto& s : client->sent)
        EXPECT_NE(s.method, QStringLiteral("POST"));
    EXPECT_FALSE(find(QStringLiteral("rmaOrderAddProductQuantity"))
                     ->findChild<GlobalTextFieldWidget*>()
                     ->validate()
                     .value_or(QString())
                     .isEmpty());
}

TEST(RmaOrderAddProductRulesTest, TheFormWritesHundredthsAndTheChipCountsWholeUnits)
{
    EXPECT_EQ(rmaOrderAddProductFormValueText(100), QStringLiteral("1"));
    EXPECT_EQ(rmaOrderAddProductFormValueText(150), QStringLiteral("1,50"));
    EXPECT_EQ(rmaOrderAddProductFormValueText(123456789), tallyra::test::shownAmounts("1 234 567,89"));
    EXPECT_EQ(rmaOrderAddProductFormValueText(0), QStringLiteral("0"));
    RMAOrder order;
    RMAOrderItem a;
    a.productUid = QStringLiteral("p");
    a.requestedQuantity = 150;
    RMAOrderItem b = a;
    b.requestedQuantity = 100;
    order.items = {a, b};
    EXPECT_EQ(rmaOrderAddProductUnitsOnOrder(order, QStringLiteral("p")), 2);
    EXPECT_EQ(rmaOrderAddProductUnitsOnOrder(order, QStringLiteral("q")), 0);
}

// ---- Adding products from the search

class RmaOrderAddProductSearchView : public RmaOrderAddProductFormView {
public:
    static api::Json storeProduct(const char* uid, const char* name)
    {
        api::Json p = loadWireFixture("catalogue", "store_product.json");
        p["productUid"] = uid;
        p["name"] = name;
        p["sku"] = std::string("SKU-") + uid;
        p["productType"] = "STOCK";
        p["variantProductUids"] = api::Json::array();
        p["variantParentProductUid"] = "";
        p["internalInfo"] = "";
        return p;
    }
    static QByteArray page(const api::Json& items)
    {
        return QByteArray::fromStdString(
            api::Json{{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", items.size()}}}}
                .dump());
    }
    RMAOrderAddProductRepositories addRepositories() const
    {
        const auto api = coreApiOver(client);
        return {ProductRepository(api), WarehouseRepository(api), StockRepository(api)};
    }
    // The rows of the search on top, by the product name they show.
    QWidget* rowShowing(const QString& rowName, const QString& productName) const
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        if (!top)
            return nullptr;
        for (QWidget* row : top->findChildren<QWidget*>(rowName))
            for (ProductRowHeading* heading : row->findChildren<ProductRowHeading*>())
                if (row->isVisible() && heading->name() == productName)
                    return row;
        return nullptr;
    }
    QString topTitle() const
    {
        DialogLayer* top = DialogHost::of(&window)->top();
        if (!top)
            return {};
        for (const QString& t : {QStringLiteral("Add"), QStringLiteral("Edit"), QStringLiteral("Select variant"),
                                 QStringLiteral("Add product")})
            for (QLabel* label : top->findChildren<QLabel*>())
                if (label->isVisible() && label->text() == t)
                    return t;
        return {};
    }
    const QString kSearchPath = QStringLiteral("/tenants/tenant-1/stores/store-oslo/products/search");
};

// From the button by keys: the rows of a live search carry "2x on order" for the helmet the order
// requests 2,50 of and "1x" for the battery, none for what is not on it; a configurable product
// opens "Select variant" (1000 wide, 60 % high) over its variants, and the chosen variant goes to
// the form.
TEST_F(RmaOrderAddProductSearchView, TheSearchMarksWhatIsOnOrderAndAConfigurableProductAsksForItsVariant)
{
    auto order = loadedOrder();
    ASSERT_TRUE(order->state().isLoaded());
    api::Json trail = storeProduct("prod-trail", "Trail bike");
    trail["productType"] = "CONFIGURABLE";
    trail["variantProductUids"] = {"prod-trail-m", "prod-trail-l"};
    const QByteArray products = page(api::Json::array(
        {storeProduct("prod-helmet", "Helmet Pro"), storeProduct("prod-battery", "Battery 500 Wh"), trail}));
    client->script("POST", kSearchPath, 200, products);
    QWidget* button = RMAOrderAddProductButton(&window, order, nullptr, addRepositories());
    button->setParent(&window);
    button->move(20, 20);
    button->show();
    button->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    pumpEvents(200);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return rowShowing(QStringLiteral("rmaOrderAddProductRow"), "Trail bike"); }));
    pumpEvents(200);
    EXPECT_EQ(topTitle(), "Add product");
    const struct {
        const char* product;
        std::optional<QString> chip;
    } rows[] = {{"Helmet Pro", QStringLiteral("<b>2x</b> on order")},
                {"Battery 500 Wh", QStringLiteral("<b>1x</b> on order")},
                {"Trail bike", std::nullopt}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.product);
        QWidget* row = rowShowing(QStringLiteral("rmaOrderAddProductRow"), QString::fromLatin1(r.product));
        ASSERT_TRUE(row);
        QWidget* chip = row->findChild<QWidget*>(QStringLiteral("rmaOrderAddProductOnOrderChip"));
        ASSERT_EQ(chip != nullptr, r.chip.has_value());
        if (r.chip) {
            EXPECT_EQ(chip->findChild<QLabel*>()->text(), *r.chip);
            // A small tinted chip, not a dark block over the row's height.
            EXPECT_LT(chip->height(), row->height() / 2);
            EXPECT_GT(qobject_cast<GlobalChipWidget*>(chip)->fillColor().lightness(), 160);
        }
    }
    shoot(QStringLiteral("rma_add_product_search_on_order"));

    client->sent.clear();
    const QByteArray variants = page(
        api::Json::array({storeProduct("prod-trail-m", "Trail bike M"), storeProduct("prod-trail-l", "Trail bike L")}));
    client->script("POST", kSearchPath, 200, variants);
    client->script("GET", "/tenants/tenant-1/products/prod-trail-m/suppliers", 200,
                   fixtureAnswer("purchasing", "supplier_products.json"));
    qobject_cast<GlobalListItem*>(rowShowing(QStringLiteral("rmaOrderAddProductRow"), "Trail bike"))
        ->rowButton()
        ->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return rowShowing(QStringLiteral("rmaOrderAddProductVariantRow"), "Trail bike M"); }));
    pumpEvents(200);
    EXPECT_EQ(topTitle(), "Select variant");
    auto* variantDialog = qobject_cast<GlobalDialog*>(DialogHost::of(&window)->top()->dialog());
    ASSERT_TRUE(variantDialog);
    EXPECT_EQ(variantDialog->width(), 1000);
    EXPECT_EQ(variantDialog->options().height, int(window.height() * 0.6)) << "the content's height";
    bool askedForVariants = false;
    for (const auto& sent : client->sent)
        if (sent.url.path() == kSearchPath
            && sent.bodyText().value_or(QString()).contains(QStringLiteral("prod-trail-m")))
            askedForVariants = true;
    EXPECT_TRUE(askedForVariants) << "the variant search is limited to the product's variants";
    shoot(QStringLiteral("rma_add_product_select_variant"));
    auto* variantRow =
        qobject_cast<GlobalListItem*>(rowShowing(QStringLiteral("rmaOrderAddProductVariantRow"), "Trail bike M"));
    EXPECT_EQ(variantRow->actionWidgets().size(), 2) << "add and show, as the search's rows";
    variantRow->rowButton()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    pumpEvents(100);
    EXPECT_EQ(topTitle(), "Select variant") << "activating the row itself does nothing else";
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("rmaOrderAddProductCostPrice")) != nullptr; }));
    pumpEvents(100);
    EXPECT_EQ(topTitle(), "Add");
    bool showsVariant = false;
    for (ProductRowHeading* heading : DialogHost::of(&window)->top()->findChildren<ProductRowHeading*>())
        showsVariant = showsVariant || (heading->isVisible() && heading->name() == u"Trail bike M");
    EXPECT_TRUE(showsVariant) << "the form is the variant's";
}

// A product the order holds already asks first: edit opens its line, add and a left question a
// new line.
TEST_F(RmaOrderAddProductSearchView, AProductOnTheOrderAsksToEditItsLineOrAddAgain)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* title;
        const char* quantity;
    } cases[] = {
        {"edit", Qt::Key_Return, Qt::ControlModifier, "Edit", "2,50"},
        {"add again", Qt::Key_N, Qt::NoModifier, "Add", "1"},
        {"question left", Qt::Key_Escape, Qt::NoModifier, "Add", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->script("GET", "/tenants/tenant-1/reasons", 200, fixtureAnswer("rma_order_open", "reasons.json"));
        auto order = loadedOrder();
        ASSERT_TRUE(order->state().isLoaded());
        client->script("GET", "/tenants/tenant-1/products/prod-helmet/suppliers", 200,
                       fixtureAnswer("purchasing", "supplier_products.json"));
        StoreProduct helmet = product("prod-helmet");
        spawn(onRMAOrderAddProduct(&window, order, addRepositories(), helmet));
        QLabel* body = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (body = find<QLabel>(QStringLiteral("confirmDialogBody"))) != nullptr; }));
        EXPECT_EQ(body->text(), "Product is already added. Do you want to edit the existing product or add it again?");
        if (c.key == Qt::Key_Return)
            shoot(QStringLiteral("rma_add_product_edit_or_add"));
        pumpEvents(100);
        tap(c.key, c.modifiers);
        ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("rmaOrderAddProductQuantity")) != nullptr; }));
        pumpEvents(100);
        EXPECT_EQ(topTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(find(QStringLiteral("rmaOrderAddProductQuantity"))->findChild<QLineEdit*>()->text(),
                  QString::fromLatin1(c.quantity));
        DialogHost::of(&window)->closeAll();
        pumpEvents(50);
    }
}

} // namespace
