// The lines table of the purchase order dialog on a 200-line order: a new answer (one line's
// quantity changed, as after an edit) until the window has painted again, and a change of the
// sorting until the rows stand in the new order and are painted. A frame (16 ms) is the budget of
// each (median). The first build of the dialog's 200 rows until painted is printed beside them.

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "backoffice/purchase_orders/open/items/purchase_order_active_items_table.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/test_paths.h"
#include "widgets/banner.h"

using namespace tallyra;

// Defined outside the unnamed namespace, since the test support declares it and has to find it
// when linking.
const char* tallyra::test::fixturesDir() { return TALLYRA_TEST_FIXTURES; }

namespace {

constexpr int kLinesBenchLines = 200;
constexpr double kLinesBenchFrameMs = 16.0;

// Makes the long order from a small one: the first line of the sample is copied 200 times, and
// only the fields that identify or sort a line are changed.
api::Json linesBenchOrder()
{
    std::ifstream in(std::string(TALLYRA_TEST_FIXTURES) + "/purchase_order_lines/order.json");
    api::Json order = api::Json::parse(in);
    // Held as a copy of its own, because the order's items are replaced further down.
    const api::Json helmet = order["items"][0];
    api::Json items = api::Json::array();
    for (int i = 0; i < kLinesBenchLines; ++i) {
        api::Json line = helmet;
        line["purchaseOrderItemUid"] = "poi-" + std::to_string(i);
        line["productName"] = "Sykkelhjelm " + std::to_string((i * 37) % kLinesBenchLines);
        line["productSku"] = "HJ-" + std::to_string((i * 53) % kLinesBenchLines);
        line["quantityOrdered"] = 100 + (i * 71) % 900;
        line["sortOrder"] = 100 * (i + 1);
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    return order;
}

double linesBenchMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy and needs at least one value. With an even count it takes the upper of the
// two middle ones: of 20 values the eleventh smallest, of 12 the seventh.
double linesBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs events until ten turns in a row take less than 0.2 ms each. One longer turn starts the
// count again, so work left from building the dialog does not fall into the first measured answer.
// There is no time limit.
void linesBenchSettle()
{
    for (int idle = 0; idle < 10;) {
        const auto turn = std::chrono::steady_clock::now();
        QApplication::processEvents();
        idle = linesBenchMs(turn) < 0.2 ? idle + 1 : 0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    setNamedLogSink([](const QString&, const QString&) {});
    KeyRouter::instance().install();
    test::TestDeviceContext device;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
    info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
    test::runTask(device.device().setDeviceInfo(info));

    // The answers are scripted by method and path before the dialog opens, so the times hold no
    // network.
    auto client = std::make_shared<test::RecordingClient>();
    const api::Json order = linesBenchOrder();
    client->script("GET", "/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1", 200,
                   QByteArray::fromStdString(order.dump()));
    client->script("GET", "/tenants/tenant-1/stores/store-1", 200, test::fixtureAnswer("tenant", "store.json"));
    client->script("GET", "/tenants/tenant-1/suppliers/sup-1", 200,
                   test::fixtureAnswer("purchase_order_open", "supplier.json"));
    client->script("GET", "/tenants/tenant-1/stores/store-1/receivements", 200,
                   R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
    auto api = test::coreApiOver(client);
    PurchaseOrderDialogRepositories repositories{
        {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
        {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
        {OrderRepository(api), NotificationRepository(api), TemplateRepository(api)},
        {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
        {ConfigRepository(api), PrinterRepository(api), ProductRepository(api)},
        {}};
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    // Shared with the dialog, so the rounds below can drive the same state that the open table
    // shows.
    auto cubit = std::make_shared<PurchaseOrderOpenCubit>(repositories.open, user);

    QWidget window;
    window.resize(1280, 720);
    test::showActive(&window);
    GlobalBanner::init(&window);
    // The clock starts before the order is loaded, so the first build covers loading, opening and
    // painting together.
    const auto building = std::chrono::steady_clock::now();
    spawn(cubit->onInit(QStringLiteral("po-open-1"), QStringLiteral("store-1")));
    spawn(PurchaseOrderDialog::open(&window, repositories, cubit));
    PurchaseOrderActiveItemsTableWidget* table = nullptr;
    test::pumpUntil(
        [&] {
            // Looked up again on each turn, since the table appears only when the dialog has built
            // it. Its count is checked too, because a table can exist before it has its lines.
            table = window.findChild<PurchaseOrderActiveItemsTableWidget*>();
            return table && table->items().size() == kLinesBenchLines;
        },
        20000);
    // The wait can also end because its limit is reached, so the result is checked again. This
    // return gives 1 in a smoke run as well.
    if (!table || table->items().size() != kLinesBenchLines) {
        std::printf("the dialog did not show its lines\n");
        return 1;
    }
    window.repaint();
    const double built = linesBenchMs(building);
    linesBenchSettle();

    // New answers: one line's quantity changed each time, as the backend answers an edit.
    std::vector<double> answers;
    PurchaseOrder shown = *cubit->state().purchaseOrder.data;
    for (int i = 0; i < 20; ++i) {
        PurchaseOrder next = shown;
        PurchaseOrderItem& line = next.items[(i * 13) % kLinesBenchLines];
        line.quantityOrdered += 100;
        // A quantity of 100 counts as one unit of the price, hence the division: a unit price of
        // 19900 and a quantity of 300 give 59700.
        line.totalLinePrice = line.unitPrice * line.quantityOrdered / 100;
        // Started after the copy and the edit, so only the handling of the answer and the painting
        // are timed.
        const auto start = std::chrono::steady_clock::now();
        test::runTask(cubit->onRefreshPurchaseOrder(next));
        QApplication::processEvents();
        // The events run first, so queued updates reach the widgets, and repaint() then paints
        // before the clock is read.
        window.repaint();
        answers.push_back(linesBenchMs(start));
        // The next round starts from this order, so each answer differs from what is on screen in
        // one line only.
        shown = next;
    }
    // Sorting changes, each moving every row.
    std::vector<double> sorts;
    const PurchaseOrderItemSortingSetting settings[] = {
        PurchaseOrderItemSortingSetting::productName, PurchaseOrderItemSortingSetting::quantityOrdered,
        PurchaseOrderItemSortingSetting::productSku, PurchaseOrderItemSortingSetting::manual};
    for (int i = 0; i < 12; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // Neighbours in the list differ, also from the last back to the first, so no round after
        // the first asks for the sorting already set. Twelve rounds use each of the four three
        // times.
        cubit->onItemSortingSettingChanged(settings[i % 4]);
        QApplication::processEvents();
        window.repaint();
        sorts.push_back(linesBenchMs(start));
    }
    const double answer = linesBenchMedian(answers);
    const double sort = linesBenchMedian(sorts);
    std::printf("first build of 200 lines until painted: %.1f ms (not checked)\n", built);
    std::printf("new answer until painted: median %.2f ms, slowest %.2f ms (budget %.0f ms)\n", answer,
                *std::max_element(answers.begin(), answers.end()), kLinesBenchFrameMs);
    std::printf("new sorting until painted: median %.2f ms, slowest %.2f ms (budget %.0f ms)\n", sort,
                *std::max_element(sorts.begin(), sorts.end()), kLinesBenchFrameMs);
    cubit->close();
    // Both medians have to be below 16 ms; exactly 16 counts as over. The slowest rounds and the
    // first build are printed but do not affect the result.
    return tallyra::bench::benchExit(smoke, answer < kLinesBenchFrameMs && sort < kLinesBenchFrameMs ? 0 : 1);
}
