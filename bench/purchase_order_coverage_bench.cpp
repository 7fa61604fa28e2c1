// The coverage of 1 000 purchase orders of 12 lines each against 10 demanded sales lines, as the
// picker of purchase order lines computes it when several lines are to be reserved together: the
// lines flattened with their order and each order's allocation. Each order holds 3 lines of the
// demanded products among 9 of others (the search finds only orders with one of them); checked
// against one frame (16 ms). Beside it, printed only: orders whose 12 lines are all of them.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench_smoke.h"
#include "data/models/purchasing/purchase_order.h"
#include "features/purchase_orders/items_for_product/purchase_order_items_for_product_cubit.h"

using namespace tallyra;

namespace {

constexpr int kCoverageOrders = 1000;
constexpr int kCoverageLinesPerOrder = 12;
constexpr int kCoverageProducts = 10;
constexpr double kCoverageLimitMs = 16.0;

QList<PurchaseOrder> coverageBenchOrders(int demandedPerOrder)
{
    QList<PurchaseOrder> orders;
    for (int o = 0; o < kCoverageOrders; ++o) {
        PurchaseOrder order;
        order.purchaseOrderUid = QStringLiteral("po-%1").arg(o);
        order.purchaseNumber = QString::number(40000 + o);
        order.storeUid = QStringLiteral("store-1");
        // As the backend sends an order without one: the empty date.
        order.reserveAfter = api::DateTime::parse("0001-01-01T00:00:00.000Z");
        for (int l = 0; l < kCoverageLinesPerOrder; ++l) {
            PurchaseOrderItem item;
            item.purchaseOrderItemUid = QStringLiteral("po-%1-%2").arg(o).arg(l);
            // The first lines of demanded products, the rest of a catalogue of 500 others.
            item.productUid = l < demandedPerOrder
                ? QStringLiteral("product-%1").arg((o * 7 + l * 3) % kCoverageProducts)
                : QStringLiteral("other-%1").arg((o * 13 + l * 17) % 500);
            item.productName = QStringLiteral("Product %1").arg(item.productUid);
            item.quantityOrdered = 100 * (1 + (o + l) % 9);
            item.quantityReceived = 100 * ((o * l) % 2);
            order.items.append(item);
        }
        orders.append(order);
    }
    return orders;
}

QList<PurchaseOrderProductEntry> coverageBenchProducts()
{
    QList<PurchaseOrderProductEntry> products;
    for (int p = 0; p < kCoverageProducts; ++p)
        products.append({QStringLiteral("Product %1").arg(p), QStringLiteral("product-%1").arg(p), 100 * (1 + p % 3)});
    return products;
}

void BM_PurchaseOrderCoverage(benchmark::State& state)
{
    const QList<PurchaseOrder> orders = coverageBenchOrders(int(state.range(0)));
    const QList<PurchaseOrderProductEntry> products = coverageBenchProducts();
    for (auto _ : state)
        benchmark::DoNotOptimize(purchaseOrderCoveragesForProducts(orders, products));
}
BENCHMARK(BM_PurchaseOrderCoverage)->Arg(3)->Arg(kCoverageLinesPerOrder)->Unit(benchmark::kMillisecond);

double coverageBenchMedianMs(int demandedPerOrder)
{
    const QList<PurchaseOrder> orders = coverageBenchOrders(demandedPerOrder);
    const QList<PurchaseOrderProductEntry> products = coverageBenchProducts();
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(purchaseOrderCoveragesForProducts(orders, products));
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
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
    const double median = coverageBenchMedianMs(3);
    const double all = coverageBenchMedianMs(kCoverageLinesPerOrder);
    std::printf(
        "coverage of %d orders (3 demanded lines of 12) against %d products: median %.3f ms (limit %.1f ms): %s\n",
        kCoverageOrders, kCoverageProducts, median, kCoverageLimitMs, median < kCoverageLimitMs ? "within" : "OVER");
    std::printf("every line demanded: median %.3f ms (not checked)\n", all);
    return tallyra::bench::benchExit(smoke, median < kCoverageLimitMs ? 0 : 1);
}
