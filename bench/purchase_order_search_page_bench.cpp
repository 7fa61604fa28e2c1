// A purchase order search receiving a page of 30 orders: from the answer to the 30 rows laid out
// and painted (the answer comes at once from an in-process client, so the figure holds the
// request's making, the decode into records and models, the state, the rows with their supplier
// and status chips, the layout and the paint). One frame is the budget.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/purchase_repository.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "support/device_context_fixture.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/core_api.h"

using namespace tallyra;

namespace {

// The same number fills the page, is sent as its pageSize and is the count that receive() demands
// of both the state and the row widgets, so those three move together. The printed line and the
// benchmark's name spell out 30 on their own.
constexpr int kPurchasePageOrders = 30;
constexpr double kPurchaseFrameMs = 16.0;

// Emulated code runs many times slower, so fewer rounds do there. The value is read while static
// objects are set up, when the benchmark below is registered, before main starts.
int purchaseBenchRounds() { return RUNNING_ON_VALGRIND ? 5 : 20; }

// The fixture's order under 30 numbers, four suppliers, some in EUR and some with an external id.
QByteArray purchasePageText()
{
    std::ifstream in(TALLYRA_PURCHASE_ORDER_SAMPLE);
    const api::Json order = api::Json::parse(in);
    const char* suppliers[] = {"Alpin Sport", "Bike Import", "Cykelgrossisten", "Nordic Phones AS"};
    api::Json items = api::Json::array();
    // The remainders mix the cases within one page: order 5 gets number 40006, supplier-1 "Bike
    // Import", an empty external id and the sample's own currency code, while order 6 gets 40007,
    // supplier-2 "Cykelgrossisten", "EXT-6" and NOK.
    for (int i = 0; i < kPurchasePageOrders; ++i) {
        api::Json copy = order;
        copy["purchaseOrderUid"] = "po-" + std::to_string(i);
        copy["purchaseNumber"] = std::to_string(40001 + i);
        copy["supplierUid"] = "supplier-" + std::to_string(i % 4);
        copy["supplierName"] = suppliers[i % 4];
        copy["externalId"] = i % 3 == 0 ? "EXT-" + std::to_string(i) : "";
        if (i % 2 == 0)
            copy["currency"]["code"] = "NOK";
        items.push_back(std::move(copy));
    }
    // A totalCount of 45 is above the 30 orders sent, so the answer describes a search with more
    // to fetch after this page.
    const api::Json page = {{"items", std::move(items)},
                            {"paging", {{"pageNumber", 1}, {"pageSize", kPurchasePageOrders}, {"totalCount", 45}}}};
    return QByteArray::fromStdString(page.dump());
}

// Makes one frame by hand without turning the event loop: only polish and layout events are
// delivered, and other posted events stay queued. The second layout pass takes up requests still
// waiting after the first. repaint() paints before it returns, where update() would only schedule
// the paint and let it fall outside the measured time.
void deliverPurchaseFrame(QWidget* w)
{
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->repaint();
}

// make() has to come before each receive(): it builds an untouched view and puts the full page in
// the client, and receive() is the part that is timed. The members are declared in the order they
// depend on each other, so the window with its view is destroyed before the repository and client
// it uses.
struct PurchaseListBench {
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    PurchaseRepository purchases{api};
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child. Replacing the window in make() deletes the former view
    // too, so this pointer is good only once make() has assigned it again.
    PurchaseOrderSearchView* view = nullptr;
    QByteArray text = purchasePageText();

    void make()
    {
        // Whatever the view asks for while it is being set up gets an empty page, so the rows
        // counted later can only come from the request in receive().
        client->answer = test::RecordingClient::respond(
            200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":30,"totalCount":0}})");
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        PurchaseOrderSearchViewOptions o;
        o.filter = PurchaseOrderSearchFilter::rma();
        o.onPurchaseOrderSelected = [](QWidget*, const PurchaseOrder&) {};
        o.isPurchaseOrderSelectable = [](const PurchaseOrder& po) -> std::optional<bool> {
            return po.isAvailableForReservation();
        };
        view = new PurchaseOrderSearchView(purchases, std::move(o), window.get());
        view->resize(window->size());
        window->show();
        // The empty view's own first layouts and paints are used up here, outside the timing.
        // Deferred deletes are then asked for by type, because a plain sendPostedEvents() can
        // leave them queued when no event loop is running.
        for (int i = 0; i < 5; ++i)
            deliverPurchaseFrame(window.get());
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        client->answer = test::RecordingClient::respond(200, text);
    }
    // The answer to the rows painted.
    bool receive()
    {
        // Started without being awaited. No event loop turns before the check, so the answer must
        // arrive within this call for its rows to be in the frame that follows.
        spawn(view->cubit()->onRefreshResults());
        deliverPurchaseFrame(window.get());
        // The state alone would prove only that the page was decoded; the row widgets show that
        // the list was built from it as well.
        return view->cubit()->state().result.allItems.size() == kPurchasePageOrders
            && view->list()->rowWidgets().size() == kPurchasePageOrders;
    }
};

void BM_PurchaseOrderSearchPageOf30(benchmark::State& state)
{
    PurchaseListBench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.make();
        state.ResumeTiming();
        // The macro flips collection on or off, so the two must stay paired around receive():
        // leaving between them would make later rounds count the setup instead. Under callgrind,
        // collection has to be off at the start for the counts to hold receive() alone.
        CALLGRIND_TOGGLE_COLLECT;
        const bool shown = b.receive();
        CALLGRIND_TOGGLE_COLLECT;
        if (!shown)
            state.SkipWithError("the page is not shown");
    }
}
// A fixed iteration count keeps the library from adding rounds to reach its minimum time, since
// each round also builds a whole window outside the timing.
BENCHMARK(BM_PurchaseOrderSearchPageOf30)->Unit(benchmark::kMillisecond)->Iterations(purchaseBenchRounds());

double bestPurchasePageMs(bool* shown)
{
    // Starts above any real time so that the first round replaces it. The smallest of the 15 is
    // the one least disturbed by other work on the machine.
    double best = 1e300;
    PurchaseListBench b;
    *shown = true;
    for (int i = 0; i < 15; ++i) {
        b.make();
        // receive() stands to the left of && below so that it runs in every round. The other way
        // round, one failed round would skip all later ones and their near-zero times would become
        // the best.
        const auto start = std::chrono::steady_clock::now();
        *shown = b.receive() && *shown;
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    // Has to be set before QApplication is constructed, which picks its platform then. A platform
    // already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    setNamedLogSink([](const QString&, const QString&) {});
    ScopedVirtualClock clock;
    // The search reads the device's tenant, store, organisation and currency.
    test::TestDeviceContext device;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    info.storeInfo.organizationUid = QStringLiteral("organization-demo");
    CurrencyDenomination krone;
    krone.currencyCode = QStringLiteral("NOK");
    krone.denomination = 100;
    info.currencyDenominations.append(krone);
    test::runTask(device.device().setDeviceInfo(info));
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Times under emulation say nothing about a 16 ms frame, so the run ends here with only the
    // benchmark done.
    if (RUNNING_ON_VALGRIND)
        return 0;
    bool shown = false;
    const double ms = bestPurchasePageMs(&shown);
    std::printf("answer to 30 purchase order rows painted: best %.1f ms (one frame %.1f ms): %s\n", ms,
                kPurchaseFrameMs, shown && ms < kPurchaseFrameMs ? "within" : "OVER");
    // What was shown is checked in a smoke run too.
    return !(shown) ? 1 : tallyra::bench::benchExit(smoke, ms < kPurchaseFrameMs ? 0 : 1);
}
