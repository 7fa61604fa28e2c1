#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "backoffice/report/history_report_openers.h"
#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "backoffice/report/warehouse_history/warehouse_history_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/date_utils.h"
#include "data/models/device_info.h"
#include "data/models/product/product.h"
#include "data/models/stock/adjust_stock_request.h"
#include "data/models/stock/stock.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/device_repository.h"
#include "data/repository/internal_purchase_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/service_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "features/openers/feature_dialog_openers.h"
#include "standin/areas/books.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/table/table.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

bool historyE2eShows(QWidget* in, const QString& text)
{
    if (!in)
        return false;
    for (QLabel* l : in->findChildren<QLabel*>())
        if (l->isVisibleTo(in) && l->text() == text)
            return true;
    for (GlobalCellTextWidget* c : in->findChildren<GlobalCellTextWidget*>())
        if (c->isVisibleTo(in) && c->text() == text)
            return true;
    return false;
}

// Kari at Storgata's Kasse 1, against the stand-in.
class HistoryReportsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        DeviceInfo info = runTask(repositories.deviceRepository().getDeviceInformation());
        runTask(h.device().setDeviceInfo(std::move(info)));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        test::showActive(&window);
        GlobalBanner::init(&window);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        GlobalBanner::reset();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // The stand-in sells the unit: a Storgata order's line carries it and is handed out, as the
    // settlement of a paid order does. Answers the order's uid.
    QString sellSerial(const QString& serial)
    {
        standin::StandinStore& store = h.standin().store();
        standin::Table& orders = store.table(QStringLiteral("orders"));
        for (const auto& [uid, row] : orders.rows()) {
            api::OrderResponseSchema order = api::OrderResponseSchema::fromJson(row);
            if (order.storeUid != u"store-demo-1" || order.items.isEmpty())
                continue;
            api::OrderItemResponseSchema& line = order.items.first();
            line.productUid = QStringLiteral("product-service-serial");
            line.name = QStringLiteral("Bosch PowerPack 500 batteri");
            line.sku = QStringLiteral("SERVICE-PP500");
            line.serialnumber = serial;
            line.warehouseUid = QStringLiteral("warehouse-demo-1");
            line.quantityDelivered = 0;
            line.quantityOrdered = 100;
            standin::books::handOut(store, order, line, 100, QDateTime::currentDateTimeUtc());
            const QString orderUid = uid;
            orders.put(orderUid, order.toJson());
            return orderUid;
        }
        return {};
    }
    QList<api::Json> storedLogs(const QString& warehouseUid)
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("stockLogs")).rows())
            if (QString::fromStdString(row.value("warehouseUid", "")) == warehouseUid)
                out.append(row);
        return out;
    }

    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    TallyraUser kari;
    QWidget window;
    FeatureDialogOpeners openers;
};

TEST_F(HistoryReportsEndToEnd, AUnitReceivedAndSoldListsBothAndEnterOnTheSaleOpensTheOrderReadOnly)
{
    const QString orderUid = sellSerial(QStringLiteral("PP500-1001"));
    ASSERT_FALSE(orderUid.isEmpty());
    std::optional<Order> shownOrder;
    OrderDetailsDialogOptions shownOptions;
    openers.onOpenOrderDetailsDialog = [&](QWidget*, Order order,
                                           OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        shownOrder = order;
        shownOptions = options;
        co_return false;
    };
    SerialHistoryDialogContext dialog{
        SerialHistoryBackend::of(repositories.serviceRepository(), repositories.orderRepository(),
                                 repositories.receivementRepository(), repositories.purchaseRepository()),
        kari};
    auto opening =
        test::start(SerialHistoryDialog::open(&window, std::move(dialog), std::nullopt, QStringLiteral("PP500-1001")));
    SerialHistoryView* view = nullptr;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            view = window.findChild<SerialHistoryView*>();
            return view && view->table() && view->table()->rows().size() >= 2;
        },
        15000));
    test::pumpEvents(50);
    // Newest first: the sale on top, the receipt of the demo's goods further down.
    QWidget* first = view->table()->rows().first();
    EXPECT_TRUE(historyE2eShows(first, QStringLiteral("Solgt")));
    EXPECT_TRUE(historyE2eShows(view->table(), QStringLiteral("Mottatt på lager fra innkjøpsordre 40047")));
    EXPECT_TRUE(historyE2eShows(view->table(), QStringLiteral("PL-2611-47")));
    test::screenshot(window.findChild<GlobalDialog*>("serialHistoryDialog"), "e2e_serial_history_sold");

    ASSERT_TRUE(test::holdsTheKeys(first)) << "the first row has the keys as the history opens";
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return shownOrder.has_value(); }, 10000));
    EXPECT_EQ(shownOrder->orderUid, orderUid);
    EXPECT_TRUE(shownOptions.viewMode);
    EXPECT_TRUE(shownOptions.hideActions);
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return opening.done(); }, 5000));
    EXPECT_EQ(opening.value(), std::optional<bool>(false));
}

TEST_F(HistoryReportsEndToEnd, TheDemoWarehouseShowsTodaysMovementsByTypeByProductAndForOtherDays)
{
    // Two movements today in Storgata Lager: a count and a sale.
    AdjustStockRequest count;
    count.quantity = 1200;
    count.reason = QStringLiteral("Telling");
    runTask(repositories.stockRepository().setStockForProductOnWarehouse(count, "product-demo-1", "store-demo-1",
                                                                         "tenant-demo", "warehouse-demo-1"));
    ASSERT_FALSE(sellSerial(QStringLiteral("PP500-1002")).isEmpty());
    const QList<api::Json> logs = storedLogs(QStringLiteral("warehouse-demo-1"));
    ASSERT_GE(logs.size(), 2);

    const WarehouseHistoryBackend backend =
        WarehouseHistoryBackend::of(repositories.stockRepository(), repositories.orderRepository(),
                                    repositories.internalPurchaseRepository(), repositories.storeRepository());
    auto cubit = WarehouseHistoryCubit::create(backend, "store-demo-1", kari, "warehouse-demo-1");
    auto references = WarehouseHistoryReferenceCubit::create(backend, kari);
    auto* page = new WarehouseStockLogListWidget(
        cubit, references, [] {}, &window);
    page->setGeometry(20, 20, 1240, 660);
    page->show();
    ASSERT_TRUE(test::pumpUntil([&] { return int(page->table()->rows().size()) == logs.size(); }, 15000));
    test::pumpEvents(50);
    // Newest first: the sale of the battery, then the count of the helmet.
    EXPECT_TRUE(historyE2eShows(page->table()->rows().first(), QStringLiteral("Bosch PowerPack 500 batteri")));
    EXPECT_TRUE(historyE2eShows(page->table()->rows().last(), QStringLiteral("Sykkelhjelm Pro")));
    EXPECT_TRUE(historyE2eShows(page->table()->rows().last(), QStringLiteral("12")));
    test::screenshot(page, "e2e_warehouse_history_today");

    // One type: the count alone.
    runTask(cubit->onTransactionTypeChanged(TransactionTypeENUM::setStock));
    ASSERT_TRUE(test::pumpUntil([&] { return page->table()->rows().size() == 1; }, 10000));
    EXPECT_TRUE(historyE2eShows(page->table()->rows().first(), QStringLiteral("Sykkelhjelm Pro")));

    // One product: its movements in the warehouse, the type dropped.
    Product battery;
    battery.productUid = QStringLiteral("product-service-serial");
    battery.name = QStringLiteral("Bosch PowerPack 500 batteri");
    runTask(cubit->onProductChanged(battery));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().page() != nullptr; }, 10000));
    EXPECT_TRUE(cubit->state().filter.transactionTypes.isEmpty());
    ASSERT_EQ(cubit->state().page()->items.size(), 1);
    EXPECT_EQ(cubit->state().page()->items.first().serialnumber, "PP500-1002");
    EXPECT_EQ(cubit->state().page()->items.first().transactionType, TransactionTypeENUM::delivery);

    // Update with a period long past: nothing moved then.
    runTask(cubit->onProductChanged(std::nullopt));
    const QDate today = localNow().date();
    cubit->onFromDateChanged(today.addDays(-30));
    cubit->onToDateChanged(today.addDays(-20));
    runTask(cubit->onRefreshCurrentPage());
    ASSERT_TRUE(cubit->state().page());
    EXPECT_EQ(cubit->state().page()->paging.totalCount, 0);
    delete page;
    cubit->close();
    references->close();
}

} // namespace
