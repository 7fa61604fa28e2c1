// A page of 30 shipments as the deliveries page receives it: the answer's text decoded into search
// rows, then 30 rows built (order, state chip, ships from, address, method chip with its pair,
// dates) in a list column of the 1280 x 720 window, laid out and painted. It must fit in a frame.
// Runs on the offscreen platform with the app's theme.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_smoke.h"
#include "core/theme/app_theme.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "features/deliveries/deliveries_page.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "widgets/list/list_item.h"

using namespace tallyra;

namespace {

constexpr int kDeliveriesPerPage = 30;
constexpr double kDeliveriesFrameMs = 16.0;

// The shipments of the test fixture, repeated under uids of their own up to a page.
std::string deliveriesPageText()
{
    std::ifstream in(TALLYRA_DELIVERIES_SAMPLE);
    const api::Json sample = api::Json::parse(in);
    api::Json items = api::Json::array();
    for (int i = 0; i < kDeliveriesPerPage; ++i) {
        api::Json copy = sample["items"][std::size_t(i) % sample["items"].size()];
        copy["deliveryUid"] = "delivery-" + std::to_string(i);
        copy["order"]["orderNumber"] = std::to_string(100001 + i);
        items.push_back(std::move(copy));
    }
    return api::Json{{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 90}}}}.dump();
}

UpdateDeliveriesState deliveriesPairs()
{
    DeliveryProvider posten;
    posten.deliveryProviderUid = QStringLiteral("prov-1");
    posten.name = QStringLiteral("Posten");
    DeliveryProviderMethod home;
    home.deliveryProviderMethodUid = QStringLiteral("meth-1");
    home.name = QStringLiteral("Hjem");
    DeliveryProviderMethod box = home;
    box.deliveryProviderMethodUid = QStringLiteral("meth-2");
    box.name = QStringLiteral("Pakkeboks");
    UpdateDeliveriesState s;
    s.deliveryProvidersWithMethod =
        AsyncData<QList<DeliveryProviderWithMethod>>::complete({{posten, home}, {posten, box}});
    return s;
}

// From the answer's text to 30 rows painted in the window.
void showDeliveriesPage(QWidget& window, const std::string& text, const UpdateDeliveriesState& pairs)
{
    const auto rows =
        OrderDeliverySearchListResponse::fromTallyraCore(api::DeliverySearchListResponse::fromJsonText(text)).items;
    auto* column = new QWidget(&window);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(2);
    for (const OrderDeliverySearchResponse& row : rows) {
        GlobalListItemOptions item;
        item.body = new DeliveryListItemBodyWidget(row, pairs.getDeliveryProviderWithMethodForDelivery(row));
        item.onTap = [] {};
        item.selectable = true;
        item.selected = false;
        item.onSelectionToggled = [] {};
        layout->addWidget(new GlobalListItem(std::move(item), column));
    }
    column->setGeometry(0, 0, 1280, 30 * 80);
    column->show();
    QPixmap frame(1280, 720);
    column->render(&frame);
    delete column;
}

const std::string& deliveriesText()
{
    static const std::string text = deliveriesPageText();
    return text;
}

void BM_DeliveriesPageShown(benchmark::State& state)
{
    QWidget window;
    window.resize(1280, 720);
    const UpdateDeliveriesState pairs = deliveriesPairs();
    for (auto _ : state)
        showDeliveriesPage(window, deliveriesText(), pairs);
}
BENCHMARK(BM_DeliveriesPageShown)->Unit(benchmark::kMillisecond);

void BM_DecodeDeliveriesPage(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OrderDeliverySearchListResponse::fromTallyraCore(
                                     api::DeliverySearchListResponse::fromJsonText(deliveriesText()))
                                     .items.size());
}
BENCHMARK(BM_DecodeDeliveriesPage)->Unit(benchmark::kMicrosecond);

// One timed round, a function of its own so that a profiler can count the rounds after the first.
[[gnu::noinline]] double timedDeliveriesPageMs(QWidget& window, const UpdateDeliveriesState& pairs)
{
    const auto start = std::chrono::steady_clock::now();
    showDeliveriesPage(window, deliveriesText(), pairs);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double bestDeliveriesPageMs()
{
    QWidget window;
    window.resize(1280, 720);
    const UpdateDeliveriesState pairs = deliveriesPairs();
    showDeliveriesPage(window, deliveriesText(), pairs);
    double best = 1e300;
    for (int i = 0; i < 15; ++i)
        best = std::min(best, timedDeliveriesPageMs(window, pairs));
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
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ms = bestDeliveriesPageMs();
    std::printf("30 deliveries from the answer's text to painted: best %.2f ms (one frame %.1f ms): %s\n", ms,
                kDeliveriesFrameMs, ms < kDeliveriesFrameMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, ms < kDeliveriesFrameMs ? 0 : 1);
}
