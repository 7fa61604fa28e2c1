#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/dropdown_menu.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace create_purchase_order_e2e {

// Used for both the user and the request list, so the two name the same tenant.
const QString kCreateTenant = QStringLiteral("tenant-demo");

// A missing key or a value that isn't a string, such as null, reads as an empty string. A
// comparison then fails as an ordinary expectation instead of ending in a JSON exception.
std::string createText(const nlohmann::json& j, const char* key)
{
    return j.contains(key) && j.at(key).is_string() ? j.at(key).get<std::string>() : std::string();
}

// Kari, an administrator, on Storgata's Kasse 1, creates purchase orders in the dialog against the
// stand-in.
class CreatePurchaseOrderEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = kCreateTenant;
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        // The tenant user with the admin role is put into kari first, so the manager is given the
        // complete user.
        users.setUser(kari);
        // The inner task runs to its end before the outer one starts, because its result is the
        // outer one's argument.
        runTask(h.device().setDeviceInfo(runTask(repositories.deviceRepository().getDeviceInformation())));
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        // The banner is tied to this window, so TearDown resets it while the window still exists.
        // A banner left behind could also end the wait on GlobalBanner::current() too early in a
        // later test.
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // The requested products of the demo's first waiting order: the bottle and the Garmin.
    QList<PurchaseRequestProduct> requestedProducts()
    {
        ListPurchaseRequestsBody body;
        body.storeUids = QList<QString>{QStringLiteral("store-demo-1")};
        const auto page = runTask(repositories.purchaseRepository().listPurchaseRequests(body, 1, kCreateTenant));
        QList<PurchaseRequestProduct> out;
        // One call is made and nothing further is fetched, so both products have to be among the
        // items it returns.
        for (const PurchaseRequestProduct& p : page.items)
            if (p.productUid == u"product-demo-2" || p.productUid == u"product-gps-1")
                out.append(p);
        return out;
    }

    // Returns without waiting for the dialog to finish; callers pump events until result is
    // filled.
    void open(CreatePurchaseOrderInputs inputs)
    {
        CreatePurchaseOrderDialogRepositories r{{repositories.storeRepository(), repositories.currencyRepository(),
                                                 repositories.supplierRepository(), repositories.purchaseRepository(),
                                                 repositories.orderRepository()},
                                                repositories.warehouseRepository()};
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine's own frame, while captures would live in the lambda object, a temporary
        // that is gone once this statement ends. The shared pointer keeps the result's storage
        // alive for as long as the coroutine may write to it.
        spawn([](QWidget* at, CreatePurchaseOrderDialogRepositories r, CreatePurchaseOrderInputs in,
                 std::shared_ptr<std::optional<std::optional<PurchaseOrder>>> out) -> QCoro::Task<void> {
            auto opening = CreatePurchaseOrderDialog::open(at, std::move(r), std::move(in));
            *out = co_await std::move(opening);
        }(&window, r, std::move(inputs), result));
    }

    // Several widgets may carry this object name, so the first one not hidden within the window is
    // taken. Null is an ordinary answer while the field isn't there, which is why the waits test
    // for it before going on.
    GlobalDropDownButtonBase* supplierField() const
    {
        for (auto* w : window.findChildren<GlobalDropDownButtonBase*>(QStringLiteral("createPurchaseOrderSupplier")))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }

    // Bike Import among the suppliers of the requested products, by keys.
    void chooseBikeImport()
    {
        // Asks for more than one entry, so a list with a single entry doesn't end the wait.
        ASSERT_TRUE(test::pumpUntil([&] { return supplierField() && supplierField()->listCount() > 1; }, 8000));
        int row = -1;
        for (int i = 0; i < supplierField()->listCount(); ++i)
            if (supplierField()->listLabel(i) == u"Bike Import")
                row = i;
        ASSERT_GE(row, 0) << "a supplier of the requested products";
        auto* box = supplierField();
        ASSERT_TRUE(test::openMenuByKeys(box));
        // Presses Down once per index: for row 2, two presses lead from index 0 to index 2. This
        // relies on the menu opening with its first row current.
        for (int i = 0; i < row; ++i)
            test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return supplierField() && supplierField()->hasValue(); }));
        ASSERT_EQ(supplierField()->face()->shownText(), "Bike Import");
    }

    // The stand-in's orders made in this test, by uid.
    QList<nlohmann::json> newOrders()
    {
        QList<nlohmann::json> out;
        for (const auto& [uid, row] : h.standin().store().tables.value(QStringLiteral("purchaseOrders")).rows())
            if (!before.contains(uid))
                out.append(row);
        return out;
    }

    // Every requesting customer order line of the products is reserved on a line of the order, of its
    // product, as much as the line asks for.
    static void expectReserved(const nlohmann::json& order, const QList<PurchaseRequestProduct>& products)
    {
        for (const PurchaseRequestProduct& p : products)
            for (const PurchaseRequestOrder& o : p.orders)
                for (const PurchaseRequestOrderItem& item : o.items) {
                    // Names the customer line in failure messages, which the nested loops would
                    // otherwise leave unclear.
                    SCOPED_TRACE(item.orderItemUid.toStdString());
                    bool found = false;
                    for (const auto& line : order.at("items"))
                        for (const auto& r : line.value("reservations", nlohmann::json::array()))
                            if (createText(r, "orderItemUid") == item.orderItemUid.toStdString()) {
                                // The search goes on after a match, so each reservation for this
                                // customer line is checked. A line asking for 3 must be reserved
                                // as 3 in one piece; a split into 2 and 1 would fail on both
                                // parts.
                                found = true;
                                EXPECT_EQ(createText(line, "productUid"), p.productUid.toStdString());
                                EXPECT_EQ(r.at("quantity").get<qint64>(), item.quantityOrdered);
                                EXPECT_EQ(createText(r, "reservationType"), "PURCHASEORDER");
                            }
                    EXPECT_TRUE(found);
                }
        // Checks the order against itself: reservations of 1 and 2 on a line need a
        // quantityReserved of 3, and a line without reservations needs 0.
        for (const auto& line : order.at("items")) {
            qint64 sum = 0;
            for (const auto& r : line.value("reservations", nlohmann::json::array()))
                sum += r.at("quantity").get<qint64>();
            EXPECT_EQ(line.at("quantityReserved").get<qint64>(), sum);
        }
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    QWidget window;
    QSet<QString> before = [this] {
        QSet<QString> uids;
        for (const auto& [uid, row] : h.standin().store().tables.value(QStringLiteral("purchaseOrders")).rows())
            uids.insert(uid);
        return uids;
    }();
    // The outer optional is empty until the dialog's task has finished. The inner one is the
    // dialog's answer and is empty when it gave no order. Tests therefore check the outer one
    // first and then the inner.
    std::shared_ptr<std::optional<std::optional<PurchaseOrder>>> result =
        std::make_shared<std::optional<std::optional<PurchaseOrder>>>();
};

// Two requested products: the order holds a line per noted customer line and the rest, delivered
// to Storgata's default address; the customer lines are reserved on it and wait for purchasing no
// longer.
TEST_F(CreatePurchaseOrderEndToEnd, AnOrderFromTwoRequestedProductsHoldsTheirLinesWithTheCustomerLinesReserved)
{
    const QList<PurchaseRequestProduct> products = requestedProducts();
    // With an empty list the loops over products in expectReserved would have nothing to check and
    // pass.
    ASSERT_EQ(products.size(), 2);
    CreatePurchaseOrderInputs inputs;
    inputs.purchaseRequestProducts = products;
    open(inputs);
    chooseBikeImport();
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }, 8000));
    ASSERT_TRUE(result->value());

    const QList<nlohmann::json> made = newOrders();
    // Exactly one new order is required before first() is called, which needs a list that isn't
    // empty.
    ASSERT_EQ(made.size(), 1);
    const nlohmann::json& order = made.first();
    EXPECT_EQ(createText(order, "purchaseOrderUid"), result->value()->purchaseOrderUid.toStdString());
    EXPECT_EQ(createText(order, "status"), "NEW");
    EXPECT_EQ(createText(order, "supplierUid"), "supplier-demo-3");
    // Bike Import buys in the device's kroner: no currency is sent, the backend takes its own.
    EXPECT_EQ(order.at("currency").at("code"), "NOK");
    EXPECT_EQ(order.at("currency").at("exchangeRate"), 100);
    EXPECT_EQ(createText(order, "deliveryName"), "Demo Sport Storgata");
    EXPECT_EQ(order.at("invoiceAddress").at("companyName"), "Demo Sport AS");
    // A set folds several lines of one product together, so this checks which products were
    // ordered and not how many lines there are.
    QSet<std::string> lineProducts;
    for (const auto& line : order.at("items"))
        lineProducts.insert(createText(line, "productUid"));
    EXPECT_EQ(lineProducts, (QSet<std::string>{"product-demo-2", "product-gps-1"}));
    expectReserved(order, products);
    // Goes through every waiting row, as the customer line must be gone from all of them. It
    // passes whether the whole row was removed or just that line.
    for (const auto& [uid, row] : h.standin().store().tables.value(QStringLiteral("purchaseRequestOrders")).rows())
        for (const auto& line : row.at("items"))
            EXPECT_NE(createText(line, "orderItemUid"), "order-request-01-line-1") << "no longer waiting";
}

// The create's answer is lost after the stand-in made the order: the dialog stays with the banner,
// Confirm again finds the order by its uid and reserves on it, and the stand-in holds one order.
TEST_F(CreatePurchaseOrderEndToEnd, WithTheAnswerLostConfirmAgainLeavesOneOrder)
{
    const QList<PurchaseRequestProduct> products = requestedProducts();
    CreatePurchaseOrderInputs inputs;
    inputs.purchaseRequestProducts = products;
    open(inputs);
    chooseBikeImport();
    // Set just before confirming, because the create request goes out with the key press that
    // follows.
    h.standin().faultRoute(QStringLiteral("createPurchaseOrder"), {standin::RouteFault::Kind::Lost});
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The banner tells that the failure has reached the dialog, so the checks below don't run
    // while the request is still under way.
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }, 8000));
    EXPECT_FALSE(result->has_value()) << "the dialog stays open";
    // This count has to be taken before the second confirm. Without it, the single order found at
    // the end could just as well have been made by that second attempt.
    ASSERT_EQ(newOrders().size(), 1) << "the stand-in made it";
    test::pumpEvents(300);
    test::screenshot(&window, QStringLiteral("create_purchase_order_answer_lost"));

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }, 8000));
    ASSERT_TRUE(result->value());
    const QList<nlohmann::json> made = newOrders();
    ASSERT_EQ(made.size(), 1) << "no second order";
    EXPECT_EQ(createText(made.first(), "purchaseOrderUid"), result->value()->purchaseOrderUid.toStdString());
    // The order alone isn't enough: after the second confirm the customer lines must be reserved
    // on it just as when the first answer arrives.
    expectReserved(made.first(), products);
}

} // namespace create_purchase_order_e2e
