// The line sections of a 100-line order on three deliveries, with a service under every tenth
// line, shown as the order view shows them (a scrolling column in a window of 720 pixels): building
// and laying them out at the width of the order view, a repaint, and a change of width that lays
// the rows out compact again (the lines are not grouped again). Runs on the
// offscreen platform with the app's theme. Under Callgrind (--collect-atstart=no) only the timed
// parts count.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LINESBENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define LINESBENCH_TOGGLE_COLLECT()
#endif

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/theme/app_theme.h"
#include "data/models/device_info.h"
#include "features/orders/order_items/order_items_sections.h"
#include "support/device_context_fixture.h"
#include "support/run_task.h"

using namespace tallyra;

namespace {

Order benchLinesOrder()
{
    Order order;
    order.orderUid = QStringLiteral("order-bench");
    order.orderNumber = QStringLiteral("70999");
    order.orderType = OrderTypeENUM::order;
    for (int i = 0; i < 100; ++i) {
        OrderItem item;
        item.orderItemUid = QStringLiteral("line-%1").arg(i);
        item.sortOrder = i;
        item.productUid = QStringLiteral("product-%1").arg(i % 17);
        item.name = QStringLiteral("Product number %1 with a fairly long name").arg(i);
        item.sku = QStringLiteral("SKU-%1").arg(i);
        item.productType = ProductTypeENUM::stock;
        item.quantityOrdered = 100 * (1 + i % 3);
        item.quantityReserved = item.quantityOrdered;
        item.itemPrice = 19900 + i * 100;
        item.totalPrice = item.itemPrice * item.quantityOrdered / 100;
        item.warehouseUid = QStringLiteral("warehouse-1");
        item.warehouseName = QStringLiteral("Storgata Lager");
        item.reservationType = SalesReservationTypeENUM::warehouse;
        item.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
        if (i % 4 != 0)
            item.deliveryUid = QStringLiteral("delivery-%1").arg(i % 3);
        if (i % 10 == 9) {
            OrderLinkType link;
            link.type = OrderLinkTypeResponseENUM::service;
            link.orderUid = order.orderUid;
            link.orderItemUid = QStringLiteral("line-%1").arg(i - 1);
            item.orderLinks = {link};
        }
        order.items.append(item);
    }
    return order;
}

GlobalOrderItemsSectionsArgs benchLinesArgs()
{
    GlobalOrderItemsSectionsArgs args;
    args.order = benchLinesOrder();
    args.items = args.order.items;
    QList<OrderDeliveryWithDetails> deliveries;
    for (int d = 0; d < 3; ++d) {
        OrderDeliveryWithDetails delivery;
        delivery.delivery.deliveryUid = QStringLiteral("delivery-%1").arg(d);
        delivery.delivery.shipping.trackingNumber = QStringLiteral("TRK-%1").arg(d);
        deliveries.append(delivery);
    }
    args.deliveries = AsyncData<QList<OrderDeliveryWithDetails>>::complete(deliveries);
    args.stockInfo = AsyncData<QList<ItemStockInfo>>::complete({});
    args.showSellerName = true;
    args.onItemActions = [](QWidget*, const OrderItem&) {};
    return args;
}

void benchLinesLayOut()
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The sections as the order view shows them: the column scrolls in a window of 720 pixels, so a
// paint draws what is in sight; the sections are laid out whole.
struct BenchLinesWindow {
    explicit BenchLinesWindow(const GlobalOrderItemsSectionsArgs& args)
    {
        scroll.setWidgetResizable(true);
        scroll.setFrameShape(QFrame::NoFrame);
        view = new GlobalOrderItemsSectionsWidget(args);
        scroll.setWidget(view);
        scroll.resize(1240, 720);
    }
    void show()
    {
        scroll.show();
        benchLinesLayOut();
    }
    void repaint() { scroll.viewport()->repaint(); }
    QScrollArea scroll;
    GlobalOrderItemsSectionsWidget* view = nullptr;
};

// Built, laid out at 1240 pixels and painted once.
void BM_SectionsOf100LinesBuilt(benchmark::State& state)
{
    const GlobalOrderItemsSectionsArgs args = benchLinesArgs();
    int made = 0;
    for (auto _ : state) {
        LINESBENCH_TOGGLE_COLLECT();
        auto window = std::make_unique<BenchLinesWindow>(args);
        window->show();
        window->repaint();
        LINESBENCH_TOGGLE_COLLECT();
        state.PauseTiming();
        // The rows near the view are made, the others when they come near it.
        made = int(window->view->rows().size());
        if (made == 0)
            state.SkipWithError("no line has its row");
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = made;
}
BENCHMARK(BM_SectionsOf100LinesBuilt)->Unit(benchmark::kMillisecond)->Iterations(20);

// A repaint of what is in sight.
void BM_SectionsOf100LinesRepaint(benchmark::State& state)
{
    BenchLinesWindow window(benchLinesArgs());
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        LINESBENCH_TOGGLE_COLLECT();
        window.view->update();
        window.repaint();
        LINESBENCH_TOGGLE_COLLECT();
    }
}
BENCHMARK(BM_SectionsOf100LinesRepaint)->Unit(benchmark::kMillisecond);

// A paint of all 90 rows at once (the sections as a window of their whole height): what a
// repaint costs per row, for comparison.
void BM_SectionsOf100LinesRepaintAllRows(benchmark::State& state)
{
    GlobalOrderItemsSectionsWidget view(benchLinesArgs());
    view.resize(1240, 720);
    view.show();
    benchLinesLayOut();
    QApplication::processEvents();
    for (auto _ : state) {
        LINESBENCH_TOGGLE_COLLECT();
        view.update();
        view.repaint();
        LINESBENCH_TOGGLE_COLLECT();
    }
    state.counters["height"] = view.height();
}
BENCHMARK(BM_SectionsOf100LinesRepaintAllRows)->Unit(benchmark::kMillisecond);

// From the normal layout to the compact one and back, each laid out and painted.
void BM_SectionsOf100LinesWidthChange(benchmark::State& state)
{
    BenchLinesWindow window(benchLinesArgs());
    window.show();
    bool compact = false;
    for (auto _ : state) {
        compact = !compact;
        LINESBENCH_TOGGLE_COLLECT();
        window.scroll.resize(compact ? 800 : 1240, 720);
        benchLinesLayOut();
        window.repaint();
        // The event loop's next turn: the events posted on the way and the rows let go deleted
        // (left waiting, they would make every later posted event slower to queue and remove).
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LINESBENCH_TOGGLE_COLLECT();
    }
    state.counters["layouts"] = window.view->layoutCount();
}
BENCHMARK(BM_SectionsOf100LinesWidthChange)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // The rows read the store of the signed-in device.
    test::TestDeviceContext context;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    test::runTask(context.device().setDeviceInfo(info));
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    // All rows painted is checked: the frame a window as tall as the sections would take.
    const int status = tallyra::bench::runWithTargets(
        smoke, {{"BM_SectionsOf100LinesRepaintAllRows", "", 16.0, "all 90 rows painted, a frame"}});
    benchmark::Shutdown();
    return status;
}
