// The memory of a 200-line purchase order dialog: the resident set and the heap in use before it
// first opens, with it open and after it has closed, ten times over, on the offscreen platform
// against an in-process client, after a short order has been opened and closed once (what the
// program reads on its first purchase order, as the list of orders has before one is opened).
// Targets: at most 10 MB for the open dialog (its first opening over the start), and the tenth
// close within 5 % of where the first opening began; beside them, the close against the program
// before any purchase order.
// PURCHASE_ORDER_MEMORY_SMAPS_DIR names a folder for /proc/self/smaps at each measure;
// PURCHASE_ORDER_MEMORY_END_AT names a measure ("start", "open_1", "closed_1" …) to end the process at
// (under heaptrack, what is still allocated there).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "backoffice/purchase_orders/open/items/purchase_order_active_items_table.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "resident_set.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/test_paths.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

using namespace tallyra;

const char* tallyra::test::fixturesDir() { return TALLYRA_TEST_FIXTURES; }

namespace {

constexpr int kMemoryLines = 200;
constexpr int kMemoryCycles = 10;
constexpr double kOpenLimitMb = 10.0;
constexpr double kCloseLimit = 0.05;

api::Json fixtureOrder()
{
    std::ifstream in(std::string(TALLYRA_TEST_FIXTURES) + "/purchase_order_lines/order.json");
    return api::Json::parse(in);
}

api::Json memoryBenchOrder()
{
    api::Json order = fixtureOrder();
    const api::Json helmet = order["items"][0];
    api::Json items = api::Json::array();
    for (int i = 0; i < kMemoryLines; ++i) {
        api::Json line = helmet;
        line["purchaseOrderItemUid"] = "poi-" + std::to_string(i);
        line["productName"] = "Sykkelhjelm " + std::to_string((i * 37) % kMemoryLines);
        line["productSku"] = "HJ-" + std::to_string((i * 53) % kMemoryLines);
        line["quantityOrdered"] = 100 + (i * 71) % 900;
        line["sortOrder"] = 100 * (i + 1);
        items.push_back(std::move(line));
    }
    order["items"] = std::move(items);
    return order;
}

struct Measure {
    long rss = 0;
    long heap = 0;
};

Measure measure(const QString& name)
{
    const QString dir = qEnvironmentVariable("PURCHASE_ORDER_MEMORY_SMAPS_DIR");
    if (!dir.isEmpty()) {
        QFile in(QStringLiteral("/proc/self/smaps"));
        QFile out(QDir(dir).filePath(name + QStringLiteral(".smaps")));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(in.readAll());
    }
    Measure m{bench::residentKb(), long(mallinfo2().uordblks / 1024)};
    // Ended here without freeing anything, so that a heap profiler lists what is held at this measure.
    if (qEnvironmentVariable("PURCHASE_ORDER_MEMORY_END_AT") == name) {
        std::fflush(stdout);
        std::_Exit(0);
    }
    return m;
}

void fail(const char* what)
{
    std::fprintf(stderr, "bench_purchase_order_memory: %s\n", what);
    std::exit(2);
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

    // Every opening reads the same answers; the requests are not kept.
    auto client = std::make_shared<test::RecordingClient>();
    const QByteArray order = QByteArray::fromStdString(memoryBenchOrder().dump());
    api::Json shortOrder = fixtureOrder();
    shortOrder["purchaseOrderUid"] = "po-short-1";
    const QByteArray warmUp = QByteArray::fromStdString(shortOrder.dump());
    const QByteArray store = test::fixtureAnswer("tenant", "store.json");
    const QByteArray supplier = test::fixtureAnswer("purchase_order_open", "supplier.json");
    client->responder = [&](const test::RecordingClient::Sent& sent) -> std::optional<api::HttpResponse> {
        const QString path = sent.url.path();
        if (path == QStringLiteral("/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1"))
            return test::RecordingClient::respond(200, order);
        if (path == QStringLiteral("/tenants/tenant-1/stores/store-1/purchase-orders/po-short-1"))
            return test::RecordingClient::respond(200, warmUp);
        if (path == QStringLiteral("/tenants/tenant-1/stores/store-1"))
            return test::RecordingClient::respond(200, store);
        if (path == QStringLiteral("/tenants/tenant-1/suppliers/sup-1"))
            return test::RecordingClient::respond(200, supplier);
        if (path == QStringLiteral("/tenants/tenant-1/stores/store-1/receivements"))
            return test::RecordingClient::respond(
                200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
        return std::nullopt;
    };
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

    QWidget window;
    window.resize(1280, 720);
    test::showActive(&window);
    GlobalBanner::init(&window);
    test::pumpEvents(300);

    // One opening of an order and its close, measured after the dialog's objects are gone.
    const auto openAndClose = [&](const QString& uid, int lines, const QString& openName,
                                  const std::function<void()>& beforeOpen) {
        if (beforeOpen)
            beforeOpen();
        auto cubit = std::make_shared<PurchaseOrderOpenCubit>(repositories.open, user);
        const std::weak_ptr<PurchaseOrderOpenCubit> held = cubit;
        spawn(cubit->onInit(uid, QStringLiteral("store-1")));
        spawn(PurchaseOrderDialog::open(&window, repositories, cubit));
        PurchaseOrderActiveItemsTableWidget* table = nullptr;
        if (!test::pumpUntil(
                [&] {
                    table = window.findChild<PurchaseOrderActiveItemsTableWidget*>();
                    return table && table->items().size() == lines;
                },
                20000))
            fail("the dialog did not show its lines");
        test::pumpEvents(300);
        const Measure open = measure(openName);
        // Closed as the user closes it: Escape in the dialog.
        auto* dialog = PurchaseOrderDialog::of(table);
        dialog->close();
        if (!test::pumpUntil([&] { return DialogHost::of(&window)->top() == nullptr; }, 10000))
            fail("the dialog did not close");
        cubit.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::pumpEvents(300);
        if (window.findChild<PurchaseOrderDialog*>())
            fail("the closed dialog's widgets are still there");
        if (!held.expired())
            fail("the closed dialog's order is still held");
        client->sent.clear();
        return open;
    };

    // What the program reads once, on the first purchase order it shows (the dialog's code, the
    // fonts, the date and number formats), as the purchase order list has before a user opens one:
    // a short order opened and closed first.
    const Measure programStart = measure(QStringLiteral("program_start"));
    openAndClose(QStringLiteral("po-short-1"), int(fixtureOrder()["items"].size()), QStringLiteral("short_open"), {});

    const int cycles = smoke ? 3 : kMemoryCycles;
    std::vector<Measure> opened;
    std::vector<Measure> closed;
    Measure start;
    for (int c = 0; c < cycles; ++c) {
        opened.push_back(
            openAndClose(QStringLiteral("po-open-1"), kMemoryLines, QStringLiteral("open_%1").arg(c + 1), [&] {
                if (c == 0)
                    start = measure(QStringLiteral("start"));
            }));
        closed.push_back(measure(QStringLiteral("closed_%1").arg(c + 1)));
    }

    std::printf("resident set (heap in use beside it), kB:\n");
    std::printf("  %-10s %8ld  (heap %8ld)   before the short order's first opening\n", "program", programStart.rss,
                programStart.heap);
    std::printf("  %-10s %8ld  (heap %8ld)\n", "start", start.rss, start.heap);
    for (int c = 0; c < cycles; ++c)
        std::printf("  open %-2d %10ld  (heap %8ld)   closed %-2d %8ld  (heap %8ld)\n", c + 1, opened[size_t(c)].rss,
                    opened[size_t(c)].heap, c + 1, closed[size_t(c)].rss, closed[size_t(c)].heap);
    const double openMb = double(opened.front().rss - start.rss) / 1024.0;
    const double openHeapMb = double(opened.front().heap - start.heap) / 1024.0;
    const double growth = double(closed.back().rss) / double(start.rss) - 1.0;
    const double heapGrowthMb = double(closed.back().heap - start.heap) / 1024.0;
    const double laterGrowth = double(closed.back().rss) / double(closed.front().rss) - 1.0;
    const bool openOk = openMb <= kOpenLimitMb;
    const bool closeOk = std::abs(growth) <= kCloseLimit;
    std::printf("the open dialog of %d lines: %+.1f MB, %.1f kB a line (heap %+.1f MB) (target: at most %.0f MB): %s\n",
                kMemoryLines, openMb, openMb * 1024.0 / kMemoryLines, openHeapMb, kOpenLimitMb,
                openOk ? "within" : "OVER");
    std::printf("after %d openings and closes: %+.1f %% of the start (heap %+.1f MB) (target: within %.0f %%): %s\n",
                cycles, 100 * growth, heapGrowthMb, 100 * kCloseLimit, closeOk ? "within" : "OVER");
    // What the first opening reads once (code, fonts, collation data) stays; the later ones add this.
    std::printf("  from the first close to the last: %+.1f %% (printed, not checked)\n", 100 * laterGrowth);
    std::printf("  against the program before any purchase order: %+.1f %% (printed, not checked)\n",
                100 * (double(closed.back().rss) / double(programStart.rss) - 1.0));
    return tallyra::bench::benchExit(smoke, openOk && closeOk ? 0 : 1);
}
