// The change-delivery controller over 50 lines and an order with 10 address deliveries: one choice
// of the seller (another delivery, another warehouse) published with every tile told its new line
// move, as the dialog does on each click. Must stay under 2 ms.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench_smoke.h"
#include "data/device/device_manager.h"
#include "features/sale/change_delivery/order_item_change_delivery_cubit.h"
#include "features/sale/order_delivery/order_delivery_cubit.h"
#include "support/device_context_fixture.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/http_client.h"

using namespace tallyra;
using nlohmann::json;

namespace {

constexpr int kCdBenchLines = 50;
constexpr int kCdBenchDeliveries = 10;
constexpr double kCdLimitMs = 2.0;

struct CdBenchRegistration : api::CurrentRegistrationSource {
    bool isRegistrationStoreLoaded() const override { return true; }
    QString environmentUrl() const override { return QStringLiteral("http://localhost:4000/vx"); }
    QString environmentVersion() const override { return QStringLiteral("v2"); }
    QString userAgent() const override { return QStringLiteral("Tallyra-Client/1.0 bench"); }
};

json cdBenchFixture(const char* name)
{
    std::ifstream in(std::string(TALLYRA_CD_FIXTURES) + "/" + name);
    return json::parse(in);
}

// The order sample with 50 stock lines spread over 10 deliveries and 3 warehouses.
json cdBenchOrder()
{
    static const json order = [] {
        json o = cdBenchFixture("orders/order.json");
        const json sample = o["items"][0];
        o["items"] = json::array();
        for (int n = 0; n < kCdBenchLines; ++n) {
            json line = sample;
            line["orderItemUid"] = "line-" + std::to_string(n);
            line["productUid"] = "product-" + std::to_string(n);
            line["name"] = "Vare " + std::to_string(n);
            line["quantityOrdered"] = 100;
            line["reservationType"] = "WAREHOUSE";
            line["warehouseUid"] = "w" + std::to_string(n % 3);
            line["deliveryUid"] = "d" + std::to_string(n % kCdBenchDeliveries);
            line["orderLinks"] = json::array();
            o["items"].push_back(line);
        }
        return o;
    }();
    return order;
}

json cdBenchDeliveries()
{
    json list = json::array();
    const json sample = cdBenchFixture("delivery_models/order_delivery.json");
    for (int d = 0; d < kCdBenchDeliveries; ++d) {
        json delivery = sample;
        delivery["deliveryUid"] = "d" + std::to_string(d);
        delivery["deliveryState"] = "NOT_DELIVERED";
        delivery["items"] = json::array();
        delivery["orderItems"] = json::array();
        delivery["freightOrderItemUid"] = "";
        delivery["shipping"]["deliveryProviderUid"] = "p";
        delivery["shipping"]["deliveryProviderMethodUid"] = "m";
        delivery["shipping"]["freightOrderItemUid"] = "";
        list.push_back(delivery);
    }
    return list;
}

json cdBenchList(json items)
{
    const auto n = items.size();
    return {{"items", std::move(items)}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", n}}}};
}

// Answers every read at once from the path.
class CdBenchClient : public api::HttpClient {
public:
    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        const QString path = url.path();
        json body = cdBenchList(json::array());
        if (path.endsWith(QStringLiteral("/orders/order-1"))) {
            body = cdBenchOrder();
        } else if (path.contains(QStringLiteral("/customers/"))) {
            body = cdBenchFixture("customers/customer_person.json");
            body["addresses"] = json::array();
        } else if (path.endsWith(QStringLiteral("/deliveries"))) {
            body = cdBenchList(cdBenchDeliveries());
        } else if (path.endsWith(QStringLiteral("/delivery-providers"))) {
            body = cdBenchList(json::array({{{"deliveryProviderUid", "p"}, {"name", "Posten"}, {"externalId", ""}}}));
        } else if (path.endsWith(QStringLiteral("/methods"))) {
            body = cdBenchList(json::array({{{"deliveryProviderMethodUid", "m"},
                                             {"name", "Hjem"},
                                             {"externalId", ""},
                                             {"freightProductUid", ""},
                                             {"externalSystemMappings", json::array()},
                                             {"allowMultipleWarehouses", true},
                                             {"dynamicOptions", false},
                                             {"warehouses", json::array()}}}));
        } else if (path.endsWith(QStringLiteral("/warehouses/access"))) {
            json list = json::array();
            for (int w = 0; w < 3; ++w)
                list.push_back({{"role", "SHIP"},
                                {"storeUid", "store-1"},
                                {"storeName", "Storgata"},
                                {"warehouseUid", "w" + std::to_string(w)},
                                {"warehouseName", "Lager " + std::to_string(w)},
                                {"warehouseAccessUid", "a" + std::to_string(w)}});
            body = cdBenchList(list);
        }
        co_return respond(body);
    }
    QCoro::Task<api::HttpResponse> post(QUrl, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        co_return respond(cdBenchList(json::array()));
    }
    QCoro::Task<api::HttpResponse> put(QUrl, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        co_return respond(json::object());
    }
    QCoro::Task<api::HttpResponse> del(QUrl, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return respond(json::object());
    }

private:
    static api::HttpResponse respond(const json& body)
    {
        api::HttpResponse r;
        r.statusCode = 200;
        r.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
        r.bodyBytes = QByteArray::fromStdString(body.dump());
        return r;
    }
};

std::shared_ptr<OrderItemChangeDeliveryCubit> cdBenchCubit()
{
    static auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<CdBenchRegistration>()),
                                                     std::make_shared<CdBenchClient>());
    const Order order = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(cdBenchOrder()));
    ChangeDeliveryDeviceContext device;
    device.storeUid = QStringLiteral("store-1");
    device.defaultWarehouseUid = QStringLiteral("w0");
    auto cubit = OrderItemChangeDeliveryCubit::create(OrderItemChangeDeliveryCubit::Repositories::over(api), {}, {},
                                                      order.items, order, true, device);
    QElapsedTimer t;
    t.start();
    while (!cubit->state().sharedData.isComplete() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!cubit->state().sharedData.isComplete()) {
        std::fprintf(stderr, "the shared data did not load\n");
        std::exit(2);
    }
    cubit->onDeliverOutOptionChanged(DeliverOutOption::deliverToAddress);
    return cubit;
}

// One choice, by turns another delivery (of two) and another warehouse (of three).
void cdBenchChoice(OrderItemChangeDeliveryCubit& cubit, int round)
{
    if (round % 2)
        cubit.onDeliverySelected(round % 4 == 1 ? QStringLiteral("d3") : QStringLiteral("d7"));
    else
        cubit.onWarehouseChanged(QStringLiteral("w%1").arg((round / 2) % 3));
}

void BM_ChangeDeliveryChoice(benchmark::State& state)
{
    auto cubit = cdBenchCubit();
    if (cubit->state().tileStates.size() != kCdBenchDeliveries + 2) {
        state.SkipWithError("tiles not built");
        return;
    }
    int round = 0;
    for (auto _ : state)
        cdBenchChoice(*cubit, ++round);
    cubit->close();
}
BENCHMARK(BM_ChangeDeliveryChoice)->Unit(benchmark::kMicrosecond);

double cdBenchBestMs()
{
    auto cubit = cdBenchCubit();
    double best = 1e300;
    for (int i = 0; i < 60; ++i) {
        const auto start = std::chrono::steady_clock::now();
        cdBenchChoice(*cubit, i);
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    cubit->close();
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    QCoreApplication app(argc, argv);
    // The warehouse order reads the signed-in device's store.
    test::TestDeviceContext context;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
    info.storeInfo.storeUid = QStringLiteral("store-1");
    info.storeInfo.defaultWarehouseUid = QStringLiteral("w0");
    test::runTask(context.device().setDeviceInfo(info));
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double best = cdBenchBestMs();
    std::printf("a choice over %d lines and %d deliveries: best %.3f ms (limit %.1f ms): %s\n", kCdBenchLines,
                kCdBenchDeliveries, best, kCdLimitMs, best < kCdLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, best < kCdLimitMs ? 0 : 1);
}
