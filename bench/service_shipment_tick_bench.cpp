// A box of 300 cases being received: one scan ticks a case, from the scanned text until the
// app-wide ticks holder has published the new ticks. Every scan must stay under 1 ms.

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "data/repository/service_repository.h"
#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"

using namespace tallyra;

namespace {

// Fills a box with cases, feeds their numbers to the shipment cubit as scanned text and times each
// scan until the shared ticks holder has signalled its change. Google Benchmark reports the mean
// cost, while a separate pass looks for the slowest scan and decides the exit code. Both clear the
// ticks before going through the cases again, so a scan adds a new tick and does not repeat an old
// one.
constexpr int kTickBenchCases = 300;
constexpr double kTickLimitMs = 1.0;

ServiceShipment tickBenchBox()
{
    ServiceShipment box;
    box.serviceShipmentUid = QStringLiteral("box-1");
    box.status = ServiceShipmentStatusENUM::inTransit;
    box.senderStoreUid = QStringLiteral("store-1");
    box.receiverStoreUid = QStringLiteral("store-2");
    for (int n = 0; n < kTickBenchCases; ++n) {
        ServiceShipmentItem item;
        item.serviceOrderUid = QStringLiteral("so-%1").arg(n);
        item.serviceNumber = QStringLiteral("SO-%1").arg(10000 + n);
        item.title = QStringLiteral("Case %1").arg(n);
        item.leg = ServiceShipmentLegENUM::toStore;
        box.items.append(item);
    }
    return box;
}

// Holds the ticks holder and the cubit that writes to it. The user's store is store-2, the
// receiver of the box, so the cases are ticked from the receiving side.
struct TickBench {
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    std::shared_ptr<ServiceShipmentCubit> cubit;
    QStringList scans;

    TickBench()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-2");
        cubit = ServiceShipmentCubit::create(QStringLiteral("box-1"), user, ServiceRepository(nullptr), ticks);
        const ServiceShipment box = tickBenchBox();
        cubit->setShipment(box);
        // Case 7, numbered SO-10007, is scanned as " so-10007 ": lower case with a space at each
        // end, so the text never equals the stored number as it stands.
        for (const ServiceShipmentItem& item : box.items)
            scans.append(u' ' + item.serviceNumber.toLower() + u' ');
    }
    ~TickBench() { cubit->close(); }
};

void BM_ServiceShipmentTickByScan(benchmark::State& state)
{
    TickBench bench;
    int n = 0;
    for (auto _ : state) {
        // After case 299 the index would run past the list. The ticks are cleared with the timer
        // paused, so the clearing is not counted as a scan.
        if (n == kTickBenchCases) {
            state.PauseTiming();
            bench.cubit->onTicksCleared();
            n = 0;
            state.ResumeTiming();
        }
        bench.cubit->onTickScanned(bench.scans[n++]);
    }
}
BENCHMARK(BM_ServiceShipmentTickByScan)->Unit(benchmark::kMicrosecond);

// The slowest scan of a round over all 300 cases (the later ones hold the most ticks), best of 20 rounds.
double slowestTickMs()
{
    TickBench bench;
    int published = 0;
    QObject::connect(bench.ticks.get(), &CubitBase::changed, [&] { ++published; });
    double best = 1e300;
    for (int round = 0; round < 20; ++round) {
        // Clearing comes before the counter is read, so a change it publishes is not taken for a
        // scan's.
        bench.cubit->onTicksCleared();
        double slowest = 0;
        for (const QString& scan : bench.scans) {
            const int before = published;
            const auto start = std::chrono::steady_clock::now();
            bench.cubit->onTickScanned(scan);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // A scan must publish exactly once, before the call returns. None or two ends the pass
            // with 1e300, which is over any limit.
            if (published != before + 1)
                return 1e300;
            slowest = std::max(slowest, ms);
        }
        // Each round gives its worst scan and the lowest of these is kept: worst scans of 0.4 and
        // 0.3 ms give 0.3. A single interruption by the system therefore does not fail the run.
        best = std::min(best, slowest);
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
    const double slowest = slowestTickMs();
    std::printf("tick by scan in a %d-case box, published: slowest %.3f ms (limit %.1f ms): %s\n", kTickBenchCases,
                slowest, kTickLimitMs, slowest < kTickLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, slowest < kTickLimitMs ? 0 : 1);
}
