// An order list receiving a page of 30 orders: from the answer to the 30 rows laid out and painted
// in the order search view (the answer comes at once from an in-process client, so the figure holds
// the request's making, the decode, the state, the rows, the layout and the paint). The standard
// rows and the customer orders' rows with their availability chips. One frame is the budget.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/orders/customer_orders/customer_orders.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_view.h"
#include "support/device_context_fixture.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"
#include "tallyra_client/features/orders/search/order_search_test_support.h"

using namespace tallyra;

namespace {

constexpr int kListPageOrders = 30;
constexpr double kListFrameMs = 16.0;

// Fewer rounds under valgrind, where the instruction counts are the figure.
int benchRounds() { return RUNNING_ON_VALGRIND ? 5 : 20; }

QByteArray listPageText()
{
    std::ifstream in(TALLYRA_ORDER_SAMPLE);
    const api::Json order = api::Json::parse(in);
    api::Json items = api::Json::array();
    for (int i = 0; i < kListPageOrders; ++i) {
        api::Json copy = order;
        copy["orderUid"] = "order-" + std::to_string(i);
        copy["orderNumber"] = std::to_string(70001 + i);
        items.push_back(std::move(copy));
    }
    const api::Json page = {{"items", std::move(items)},
                            {"paging", {{"pageNumber", 1}, {"pageSize", kListPageOrders}, {"totalCount", 300}}}};
    return QByteArray::fromStdString(page.dump());
}

void deliverFrame(QWidget* w)
{
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->repaint();
}

struct ListBench {
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    OrderRepository orders{api};
    ProductRepository products{api};
    std::unique_ptr<QWidget> window;
    OrderSearchView* view = nullptr;

    void make(bool customerRows)
    {
        client->answer = test::RecordingClient::respond(
            200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        OrderSearchViewOptions o;
        o.filter = OrderSearchFilter::customerOrders({QStringLiteral("store-1")});
        o.sortBy = QStringLiteral("createdAt");
        if (customerRows) {
            o.withProductStockInfo = true;
            o.listHeaderColumns = [] { return CustomerOrdersTableColumnsWidget::buildColumns(); };
            o.itemBodyBuilder = [](QWidget*, const Order& order) -> QWidget* {
                return new ListItemBodyOrderWithProductsWidget(order);
            };
            o.itemActionsBuilder = customerOrderActions;
        }
        view = new OrderSearchView(orders, products, std::move(o), window.get());
        view->resize(window->size());
        window->show();
        for (int i = 0; i < 5; ++i)
            deliverFrame(window.get());
        // The turns of the event loop before the answer comes deliver everything still queued.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        client->answer = test::RecordingClient::respond(200, listPageText());
    }
    // The answer to the rows painted.
    bool receive()
    {
        spawn(view->cubit()->onRefreshResults());
        deliverFrame(window.get());
        return view->loadedOrders().size() == kListPageOrders;
    }
};

void runListBench(benchmark::State& state, bool customerRows)
{
    ListBench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.make(customerRows);
        state.ResumeTiming();
        // Under callgrind (--collect-atstart=no) only the timed part counts.
        CALLGRIND_TOGGLE_COLLECT;
        const bool shown = b.receive();
        CALLGRIND_TOGGLE_COLLECT;
        if (!shown)
            state.SkipWithError("the page is not shown");
    }
}

void BM_OrderListPageOf30(benchmark::State& state) { runListBench(state, false); }
BENCHMARK(BM_OrderListPageOf30)->Unit(benchmark::kMillisecond)->Iterations(benchRounds());

void BM_CustomerOrdersPageOf30(benchmark::State& state) { runListBench(state, true); }
BENCHMARK(BM_CustomerOrdersPageOf30)->Unit(benchmark::kMillisecond)->Iterations(benchRounds());

double bestListPageMs(bool customerRows)
{
    double best = 1e300;
    ListBench b;
    for (int i = 0; i < 15; ++i) {
        b.make(customerRows);
        const auto start = std::chrono::steady_clock::now();
        b.receive();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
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
    ScopedVirtualClock clock;
    // The lists read the device's tenant, store and extensions.
    test::TestDeviceContext device;
    test::useOrderSearchDevice(device, true);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Under valgrind the instruction counts are the figure.
    if (RUNNING_ON_VALGRIND)
        return 0;
    const double plain = bestListPageMs(false);
    const double customer = bestListPageMs(true);
    std::printf(
        "answer to 30 order rows painted: best %.1f ms; customer orders rows: best %.1f ms (one frame %.1f ms): %s\n",
        plain, customer, kListFrameMs, std::max(plain, customer) < kListFrameMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, std::max(plain, customer) < kListFrameMs ? 0 : 1);
}
