// Visibility and preselection of an intake form of 60 placements whose conditions chain (each
// field of a chain shows only when the one before is answered), as every rebuild of the form
// asks them again.

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_smoke.h"
#include "data/models/service/service_form.h"
#include "service/service_order_intake/rules/service_intake_form_rules.h"

using namespace tallyra;

namespace {

constexpr int kFormBenchPlacements = 60;
constexpr double kFormLimitMs = 1.0;

// Six chains of ten: a select, then fields each shown for "ja" on the one before; every third a
// multi-select with defaults, every fourth a yes/no with a default.
QList<ServiceFormPlacement> formBenchPlacements()
{
    QList<ServiceFormPlacement> out;
    for (int i = 0; i < kFormBenchPlacements; ++i) {
        ServiceFormPlacement p;
        p.serviceFormFieldUid = QStringLiteral("field-%1").arg(i);
        p.position = i;
        p.fieldType = i % 3 == 0 ? ServiceFormFieldTypeENUM::multiSelect
            : i % 4 == 0         ? ServiceFormFieldTypeENUM::boolean
                                 : ServiceFormFieldTypeENUM::select;
        p.defaultAnswers = {QStringLiteral("ja"), QStringLiteral("nei")};
        if (i % 10 != 0)
            p.visibleWhen = ServiceFormPlacementCondition{QStringLiteral("field-%1").arg(i - 1), QStringLiteral("ja")};
        out.append(p);
    }
    // Listed last first, so each condition is decided before its own placement's turn.
    std::reverse(out.begin(), out.end());
    return out;
}

void formBenchRound(const QList<ServiceFormPlacement>& placements)
{
    const ServiceIntakeAnswers answers = serviceIntakePreselectedAnswers(placements);
    benchmark::DoNotOptimize(serviceIntakeVisiblePlacements(placements, answers));
}

void BM_ServiceIntakeVisibilityAndPreselection(benchmark::State& state)
{
    const QList<ServiceFormPlacement> placements = formBenchPlacements();
    for (auto _ : state)
        formBenchRound(placements);
}
BENCHMARK(BM_ServiceIntakeVisibilityAndPreselection)->Unit(benchmark::kMicrosecond);

double bestFormMs()
{
    const QList<ServiceFormPlacement> placements = formBenchPlacements();
    double best = 1e300;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        formBenchRound(placements);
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
    const QList<ServiceFormPlacement> placements = formBenchPlacements();
    const auto shown = serviceIntakeVisiblePlacements(placements, serviceIntakePreselectedAnswers(placements)).size();
    const double best = bestFormMs();
    std::printf("visibility and preselection of a %d-placement form (%lld shown): best %.3f ms (limit %.1f ms): %s\n",
                kFormBenchPlacements, static_cast<long long>(shown), best, kFormLimitMs,
                best < kFormLimitMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, best < kFormLimitMs ? 0 : 1);
}
