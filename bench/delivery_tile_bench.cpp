// A delivery tile of 100 lines (each with a service line) that takes 50 more lines from another
// tile and moves its own to one warehouse: canSubmit and saveSteps computed again, as the
// change-delivery dialog does on every new state. Both together must stay under 1 ms.

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "features/sale/order_delivery/order_delivery_state.h"

using namespace tallyra;

namespace {

constexpr int kTileBenchLines = 100;
constexpr double kTileLimitMs = 1.0;

// The number goes into both uids, so callers keep their ranges apart: 0 to 99 for the tile's own
// lines, 1000 to 1099 for their service lines and 2000 to 2049 for the lines taken over.
// Overlapping ranges would give two lines the same orderItemUid.
OrderItem tileBenchLine(int n, const QString& deliveryUid, const QString& warehouseUid)
{
    OrderItem l;
    l.orderItemUid = QStringLiteral("line-%1").arg(n);
    l.productUid = QStringLiteral("product-%1").arg(n);
    l.quantityOrdered = 100;
    l.deliveryUid = deliveryUid;
    l.warehouseUid = warehouseUid;
    l.reservationType = SalesReservationTypeENUM::warehouse;
    return l;
}

OrderLinkType tileBenchLink(OrderLinkTypeResponseENUM type, const QString& uid)
{
    OrderLinkType link;
    link.type = type;
    link.orderItemUid = uid;
    return link;
}

OrderDeliveryState tileBenchState()
{
    DeliveryProviderWithMethod pair;
    pair.deliveryProvider.deliveryProviderUid = QStringLiteral("p");
    pair.deliveryProviderMethod.deliveryProviderMethodUid = QStringLiteral("m");
    pair.deliveryProviderMethod.allowMultipleWarehouses = true;
    OrderDeliveryState s;
    for (int w = 0; w < 4; ++w) {
        WarehouseStockDetails d;
        d.warehouseUid = QStringLiteral("w%1").arg(w);
        s.sharedData.warehouses.append(d);
    }
    for (int n = 0; n < kTileBenchLines; ++n) {
        OrderItem main = tileBenchLine(n, QStringLiteral("d1"), QStringLiteral("w%1").arg(n % 4));
        OrderItem service = tileBenchLine(1000 + n, QStringLiteral("d1"), main.warehouseUid.value_or(QString()));
        // The pair is linked both ways, line-7 to line-1007 as hasService and back as service.
        // Both links must be added before the two lines are copied into the order below.
        main.orderLinks.append(tileBenchLink(OrderLinkTypeResponseENUM::hasService, service.orderItemUid));
        service.orderLinks.append(tileBenchLink(OrderLinkTypeResponseENUM::service, main.orderItemUid));
        s.sharedData.order.items << main << service;
        s.formData.selectedServiceProducts.append(ServiceProduct{main.orderItemUid, main.productUid, 100,
                                                                 service.productUid, QStringLiteral("Service"),
                                                                 ServiceTypeENUM::value});
    }
    // These lines belong to delivery d2, lie in w1 already and have no service lines.
    for (int n = 0; n < kTileBenchLines / 2; ++n)
        s.move.itemsToPutOn.append(tileBenchLine(2000 + n, QStringLiteral("d2"), QStringLiteral("w1")));
    s.move.warehouseUid = QStringLiteral("w1");
    OrderDeliveryWithDetails delivery;
    delivery.delivery.deliveryUid = QStringLiteral("d1");
    delivery.delivery.shipping.deliveryProviderUid = QStringLiteral("p");
    delivery.delivery.shipping.deliveryProviderMethodUid = QStringLiteral("m");
    delivery.deliveryProviderWithMethod = pair;
    s.delivery = delivery;
    s.availableDeliveryProvidersWithMethods = {pair};
    s.formData.deliveryProviderUid = QStringLiteral("p");
    s.formData.deliveryProviderMethodUid = QStringLiteral("m");
    s.formData.address = OrderDeliveryAddress{};
    // Copied once the form is complete, so the form equals its initial state and the pending
    // change lies in the move. A form field set after this line would make the two differ.
    s.initialFormData = s.formData;
    s.isSelected = true;
    s.sameWarehouseChosen = true;
    s.warehouseInfo = WarehouseInfo{QStringLiteral("Lager"), QStringLiteral("w2")};
    return s;
}

void BM_DeliveryTileCanSubmitAndSaveSteps(benchmark::State& state)
{
    const OrderDeliveryState s = tileBenchState();
    for (auto _ : state) {
        // DoNotOptimize makes the result count as used; without it the compiler could drop the
        // call.
        benchmark::DoNotOptimize(s.canSubmit());
        benchmark::DoNotOptimize(s.saveSteps());
    }
}
BENCHMARK(BM_DeliveryTileCanSubmitAndSaveSteps)->Unit(benchmark::kMicrosecond);

// Times the two calls together 50 times and keeps the fastest run, since interruptions by the
// system can only make a run slower. The start value of 1e300 lets the first run replace it.
double bestTileMs()
{
    const OrderDeliveryState s = tileBenchState();
    double best = 1e300;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(s.canSubmit());
        benchmark::DoNotOptimize(s.saveSteps());
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    QCoreApplication app(argc, argv);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The verdict rests on this separate measurement, not on the figures the library has printed.
    // The comparison is strict: 0.999 ms is within the limit, exactly 1.0 ms is over it.
    const double best = bestTileMs();
    std::printf("canSubmit and saveSteps of a %d-line tile: best %.3f ms (limit %.1f ms): %s\n", kTileBenchLines, best,
                kTileLimitMs, best < kTileLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, best < kTileLimitMs ? 0 : 1);
}
