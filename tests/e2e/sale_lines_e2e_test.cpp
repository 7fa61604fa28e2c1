/*
 * Checks what becomes of the lines of one open order when they are scanned, changed and deleted.
 * SetUp signs in, starts a SaleCubit and creates the order, so each test begins with an order
 * ready for lines. A scan goes from the product search through AddProductToOrder into the cubit;
 * later changes go to the cubit directly. The tests then compare the cubit's order with the one
 * backendOrder fetches anew. Quantities are in hundredths, so 100 is one piece.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/product/store_product_search.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

const QString kLinesStore = QStringLiteral("store-demo-1");
const QString kLinesTenant = QStringLiteral("tenant-demo");

class SaleLinesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AppRoot holds pointers to these two members until TearDown replaces them with nullptr.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        // Stored before the cubit is created, so the device information is in place when onInit
        // runs.
        runTask(h.device().setDeviceInfo(std::move(info)));
        sale = SaleCubit::create(SaleBackend::of(
            repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
            repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
            repositories.handlingRepository(), repositories.orderHandlingRepository()));
        runTask(sale->onInit());
        // The order is requested only once the start has settled, as initState may still be in
        // progress when the task of onInit ends.
        EXPECT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
        runTask(sale->onCreateNewOrder(false, false));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can rely on
        // an open order. TearDown runs even then.
        ASSERT_TRUE(sale->state().hasOpenOrder());
    }
    void TearDown() override
    {
        sale->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Reads the state anew at each call, so a condition given to pumpUntil sees lines that arrive
    // later. It needs an open order, because data is dereferenced without a check.
    const Order& order() const { return *sale->state().order.data; }
    Order backendOrder()
    {
        // Takes the uid from the cubit, so an order must still be open there. The result is a
        // separate copy that later changes don't touch.
        return runTask(repositories.orderRepository().getOrder(order().orderUid, kLinesStore, kLinesTenant));
    }
    // Scans a barcode as the sale does: the product found by an exact search goes through the chain.
    void scan(const QString& barcode)
    {
        StoreProductSearch search;
        search.query = barcode;
        search.exactMatch = true;
        const auto found =
            runTask(repositories.productRepository().searchProductsForStore(search, 1, kLinesStore, kLinesTenant));
        // Exactly one hit is required, because the first item is used below. A failure here ends
        // scan, not the test that called it.
        ASSERT_EQ(found.items.size(), 1) << barcode.toStdString();
        // The chain is a local of scan, so it outlives both its task and the wait for the line.
        AddProductToOrder chain(
            sale,
            AddProductChainSteps::standard({repositories.productRepository(), repositories.stockRepository(),
                                            repositories.warehouseRepository()}));
        // Counted before the chain runs, because productAddState can still be complete from an
        // earlier scan and would not prove a new line. Waiting for before + 1 also means that a
        // repeated barcode must add a line of its own: three scans take the order from 0 to 3
        // lines, not to one line of three pieces.
        const qsizetype before = order().items.size();
        runTask(chain.onAddProductToOrder(&view, nullptr, found.items.first(), 1));
        EXPECT_TRUE(test::pumpUntil(
            [&] { return sale->state().productAddState.isComplete() && order().items.size() == before + 1; }));
    }

    // Built downwards and destroyed upwards: the clock precedes the harness, h precedes the
    // repositories that read h.api(), and both view and the cubit go before the repositories.
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<SaleCubit> sale;
    QWidget view;
};

TEST_F(SaleLinesEndToEnd, AScannedBarcodeBecomesALineWithTheBackendsTotals)
{
    const StoreProduct helmet =
        runTask(repositories.productRepository().getProductForStore("product-demo-1", kLinesStore, kLinesTenant));
    ASSERT_FALSE(helmet.gtins.isEmpty());
    // Barcode and price are taken from the product itself, so the test does not depend on fixed
    // figures for them.
    scan(helmet.gtins.first().gtin);
    ASSERT_EQ(order().items.size(), 1);
    const OrderItem& line = order().items.first();
    EXPECT_EQ(line.productUid, QStringLiteral("product-demo-1"));
    EXPECT_EQ(line.quantityOrdered, 100);
    EXPECT_EQ(line.totalPrice, helmet.storeProductDetails.price);
    EXPECT_EQ(order().orderTotals.grandTotal, helmet.storeProductDetails.price);
    EXPECT_GT(order().orderTotals.grossProfitAmount, 0);
    EXPECT_EQ(backendOrder().items.size(), 1);

    // Plus, then minus: the answers arrive in the order started.
    sale->onOrderItemQuantityIncreased(line);
    // The second call does not wait for the first one's answer, so it gets a copy that already
    // carries the 200 the first leads to. From 100, two increases of 100 give 300, and the total
    // is three times the price.
    OrderItem two = line;
    two.quantityOrdered = 200;
    sale->onOrderItemQuantityIncreased(two);
    EXPECT_TRUE(test::pumpUntil([&] { return order().items.first().quantityOrdered == 300; }));
    EXPECT_EQ(order().orderTotals.grandTotal, 3 * helmet.storeProductDetails.price);
}

TEST_F(SaleLinesEndToEnd, APriceBelowTheOriginalWithAReasonBecomesAPriceReductionDiscount)
{
    const DeviceInfo device = h.device().deviceInfo();
    // Guards the first() below against an empty list of reasons.
    ASSERT_FALSE(device.availableReasons.discount.isEmpty());
    const QString reason = device.availableReasons.discount.first().code;
    const StoreProduct helmet =
        runTask(repositories.productRepository().getProductForStore("product-demo-1", kLinesStore, kLinesTenant));
    scan(helmet.gtins.first().gtin);
    // A copy, because the uid and the original price are compared again after the cubit has taken
    // over the changed order.
    const OrderItem line = order().items.first();
    // With an original price of 90000, lower is 80000: the backend must keep 90000 on the line,
    // hold a discount of 10000 for that line alone, and the grand total must be 80000, as the
    // order has one line of one piece.
    const qint64 lower = line.originalItemPrice - 10000;
    runTask(sale->onOrderItemPriceChanged(line, lower, {.discountReasonCode = reason}));
    ASSERT_TRUE(sale->state().orderItemUpdateState.isComplete());
    const Order after = backendOrder();
    ASSERT_EQ(after.discounts.size(), 1);
    EXPECT_EQ(after.discounts.first().origin, DiscountOriginENUM::priceReduction);
    EXPECT_EQ(after.discounts.first().amount, 10000);
    EXPECT_EQ(after.discounts.first().orderItemUids, QList<QString>{line.orderItemUid});
    EXPECT_EQ(after.items.first().itemPrice, line.originalItemPrice) << "the line keeps its price";
    EXPECT_EQ(order().orderTotals.grandTotal, lower);
}

TEST_F(SaleLinesEndToEnd, DeletingTheOnlyLineOfADeliveryLeavesNoDelivery)
{
    const StoreProduct helmet =
        runTask(repositories.productRepository().getProductForStore("product-demo-1", kLinesStore, kLinesTenant));
    scan(helmet.gtins.first().gtin);
    // A delivery of the order with the line on it, seeded in the stand-in.
    const QString orderUid = order().orderUid;
    const QString lineUid = order().items.first().orderItemUid;
    auto& store = h.standin().store();
    // The link takes two writes: the orderDeliveries row names the order, and the order's first
    // item names the delivery. Both bypass the cubit, which learns of them only through
    // onRefreshOrder.
    api::OrderDeliveryResponseSchema delivery;
    delivery.deliveryUid = QStringLiteral("delivery-e2e-1");
    delivery.deliveryState = api::DeliveryStateENUM::new_;
    store.table(QStringLiteral("orderDeliveries"))
        .put(QStringLiteral("delivery-e2e-1"),
             api::Json{{"orderUid", orderUid.toStdString()}, {"delivery", delivery.toJson()}});
    // find gives a pointer to the stored row, so the assignment below changes the order in the
    // table itself.
    auto* row = store.table(QStringLiteral("orders")).find(orderUid);
    ASSERT_NE(row, nullptr);
    (*row)["items"][0]["deliveryUid"] = "delivery-e2e-1";
    runTask(sale->onRefreshOrder());
    ASSERT_EQ(sale->state().deliveries.data.value_or(QList<OrderDeliveryWithDetails>{}).size(), 1);

    runTask(sale->onOrderItemDeleted(order().items.first()));
    EXPECT_TRUE(sale->state().orderItemRemoveState.isComplete());
    EXPECT_TRUE(order().items.isEmpty());
    // The fallback is a list with one delivery, so missing data fails this check instead of
    // passing as an empty list. The check before the deletion falls back to an empty list for the
    // same reason, since it expects one delivery.
    EXPECT_TRUE(
        sale->state().deliveries.data.value_or(QList<OrderDeliveryWithDetails>{OrderDeliveryWithDetails{}}).isEmpty());
    // The delivery must be gone from the backend's table too, not just from the cubit's state.
    EXPECT_FALSE(store.table(QStringLiteral("orderDeliveries")).contains(QStringLiteral("delivery-e2e-1")));
    Q_UNUSED(lineUid);
}

} // namespace

TEST_F(SaleLinesEndToEnd, TheLinesNoteSerialNumberWarehouseAndReservationAreKept)
{
    const StoreProduct helmet =
        runTask(repositories.productRepository().getProductForStore("product-demo-1", kLinesStore, kLinesTenant));
    scan(helmet.gtins.first().gtin);
    runTask(sale->onOrderItemNoteUpdated(QStringLiteral("Gavepapir, takk"), order().items.first()));
    ASSERT_TRUE(sale->state().orderItemUpdateState.isComplete());
    // Gets the line as the state holds it after the note update, and sets reservation type, serial
    // number and warehouse in one call.
    runTask(sale->onOrderItemSerialNumberChanged(order().items.first(), SalesReservationTypeENUM::warehouse,
                                                 QStringLiteral("SN-H-4411"), QStringLiteral("warehouse-demo-2")));
    ASSERT_TRUE(sale->state().orderItemUpdateState.isComplete());

    // Fetched once after both updates, so it also shows that the second did not wipe the note of
    // the first.
    const OrderItem stored = backendOrder().items.first();
    EXPECT_EQ(stored.note, QStringLiteral("Gavepapir, takk"));
    EXPECT_EQ(stored.serialnumber, QStringLiteral("SN-H-4411"));
    EXPECT_EQ(stored.warehouseUid, QStringLiteral("warehouse-demo-2"));
    EXPECT_EQ(stored.reservationType, SalesReservationTypeENUM::warehouse);
    // The sale shows what the backend answered.
    EXPECT_EQ(order().items.first().note, stored.note);
    EXPECT_EQ(order().items.first().serialnumber, stored.serialnumber);

    // Removing the note leaves the rest.
    runTask(sale->onOrderItemNoteDeleted(order().items.first()));
    // Fetched again, as stored is a copy from before the note was removed.
    const OrderItem after = backendOrder().items.first();
    EXPECT_TRUE(after.note.isEmpty());
    EXPECT_EQ(after.serialnumber, QStringLiteral("SN-H-4411"));
}

TEST_F(SaleLinesEndToEnd, OrderingTheRestLaterMarksEveryLineStillToDeliverOnTheBackend)
{
    const StoreProduct helmet =
        runTask(repositories.productRepository().getProductForStore("product-demo-1", kLinesStore, kLinesTenant));
    // The same barcode three times gives three lines, since scan waits for a new line each time.
    scan(helmet.gtins.first().gtin);
    scan(helmet.gtins.first().gtin);
    scan(helmet.gtins.first().gtin);
    ASSERT_EQ(order().items.size(), 3);
    // The counts below rest on this: each line must still have something to deliver before the
    // first one is changed.
    for (const OrderItem& line : order().items)
        ASSERT_NE(line.quantityReserved, 0) << "a line still to deliver";

    // The first line is ordered later, then the rest as the follow-up question offers.
    runTask(sale->onOrderItemReservationChanged(order().items.first()));
    ASSERT_TRUE(sale->state().orderItemUpdateState.isComplete());
    EXPECT_TRUE(sale->state().orderItemUpdateState.result->changedToRequestPurchaseOrder);
    // One of three lines has been changed, so two are left. The batch call is given no lines; it
    // has to find these two by itself.
    EXPECT_EQ(sale->state().deliverableItemsNotRequestedPurchaseOrder().size(), 2);
    runTask(sale->onBatchUpdateReservationTypeOnItemsToRequestPurchase());
    EXPECT_TRUE(sale->state().batchUpdateReservationTypeOnItemsToRequestPurchaseState.isComplete());

    // Checks each line on the backend, so a batch that changed only the cubit's state would fail.
    for (const OrderItem& stored : backendOrder().items)
        EXPECT_EQ(stored.reservationType, SalesReservationTypeENUM::requestPurchaseorder)
            << stored.orderItemUid.toStdString();
    EXPECT_TRUE(sale->state().deliverableItemsNotRequestedPurchaseOrder().isEmpty());
    EXPECT_TRUE(sale->state().hasItemsWithRequestPurchaseOrder());
}

TEST_F(SaleLinesEndToEnd, TheCommissionHelmetNeverStockedOffersTheWarehousesAtZeroWithoutAFailure)
{
    // The dialog is answered by key, so view must be shown and active for the focus to work. The
    // banner is bound to view so that a failure would have a place to appear.
    view.resize(1280, 720);
    test::showActive(&view);
    GlobalBanner::init(&view);
    StoreProductSearch search;
    search.query = QStringLiteral("7090020015019");
    search.exactMatch = true;
    const auto found =
        runTask(repositories.productRepository().searchProductsForStore(search, 1, kLinesStore, kLinesTenant));
    ASSERT_EQ(found.items.size(), 1);
    EXPECT_EQ(found.items.first().productUid, QStringLiteral("product-po-commission"));
    AddProductToOrder chain(
        sale,
        AddProductChainSteps::standard(
            {repositories.productRepository(), repositories.stockRepository(), repositories.warehouseRepository()}));
    bool done = false;
    // The chain waits at the warehouse dialog, so runTask, as used in scan, would wait for an
    // answer that only the code below gives. The lambda has to outlive the coroutine, because the
    // captures live in the lambda object and not in the coroutine's frame.
    auto run = [&]() -> QCoro::Task<void> {
        co_await chain.onAddProductToOrder(&view, nullptr, found.items.first(), 1);
        done = true;
    };
    auto running = test::start(run());
    // Turns each warehouse tile into one string: the title, a colon and the figures joined by
    // commas. It looks up the top dialog at each call and answers an empty list while there is
    // none, so pumpUntil can poll it.
    auto tiles = [&] {
        QStringList out;
        DialogLayer* top = DialogHost::of(&view)->top();
        if (!top)
            return out;
        for (auto* t : top->findChildren<GlobalListTileWidget*>("warehouseTile")) {
            QStringList figures;
            for (auto* f : t->options().trailing->findChildren<RichTextView*>())
                figures << f->text();
            out << t->options().title.value_or(QString()) + QStringLiteral(": ") + figures.join(QStringLiteral(", "));
        }
        return out;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return !tiles().isEmpty(); }, 5000)) << "the warehouses are listed";
    EXPECT_EQ(tiles().first(), QStringLiteral("Storgata Lager: 0 in stock, 0 reserved"));
    // The message can dereference the banner, because GoogleTest evaluates it only when the check
    // fails, and that takes a banner with text.
    EXPECT_TRUE(!GlobalBanner::current() || GlobalBanner::current()->text().isEmpty())
        << "no failure shown: " << GlobalBanner::current()->text().toStdString();
    // The key goes to the widget with the focus, so the first tile needs it before Return can
    // choose that warehouse.
    DialogHost::of(&view)->top()->findChildren<GlobalListTileWidget*>("warehouseTile").first()->setFocus();
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return done; }, 5000));
    // The end of the chain does not yet prove that the line is in the state, so that gets a wait
    // of its own before the backend is asked.
    EXPECT_TRUE(test::pumpUntil([&] { return order().items.size() == 1; }, 5000));
    ASSERT_EQ(backendOrder().items.size(), 1);
    EXPECT_EQ(backendOrder().items.first().productUid, QStringLiteral("product-po-commission"));
    // The banner is global and bound to view, a member of this fixture, so it is reset before view
    // is destroyed.
    DialogHost::of(&view)->closeAll();
    GlobalBanner::reset();
}
