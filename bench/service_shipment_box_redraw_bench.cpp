// A box of 300 cases in its box view: the first build (the box's answer published until painted,
// printed), and the frequent changes, each until painted again: a case ticked by scan while the
// box is received (its row flashed, ticked and scrolled into sight), and a new state of the box
// being packed with one case more (as a reread brings). Each change must stay within one frame
// (16 ms, median).

#include <algorithm>
#include <cstdio>
#include <vector>

#include <valgrind/callgrind.h>

#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "service_shipment_box_bench_setup.h"

using namespace tallyra;
using namespace tallyra::bench;

namespace {

// Fewer under a profiler: TALLYRA_BOX_BENCH_ROUNDS.
const int kRedrawRounds = qEnvironmentVariableIsSet("TALLYRA_BOX_BENCH_ROUNDS")
    ? std::max(2, qEnvironmentVariableIntValue("TALLYRA_BOX_BENCH_ROUNDS"))
    : 30;

struct Figures {
    double best = 0;
    double median = 0;
    double slowest = 0;
};

Figures figuresOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return {times.front(), n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2, times.back()};
}

// Case n ticked by its scanned number in the box on its way, until its row is in sight and painted.
double tickByScan(BoxBench& b, int n)
{
    const QString uid = QStringLiteral("so-%1").arg(n);
    // Under Callgrind (--collect-atstart=no) only the ticks until painted are counted.
    CALLGRIND_TOGGLE_COLLECT;
    const auto start = BoxClock::now();
    b.cubit->onTickScanned(QStringLiteral(" so-%1 ").arg(10000 + n));
    int turns = 0;
    do
        QApplication::processEvents();
    while (!b.rowInSight(uid) && ++turns < 50);
    deliverBoxFrame(&b.window);
    const double ms = msSince(start);
    CALLGRIND_TOGGLE_COLLECT;
    const bool shown = b.cubit->ticks().contains(uid) && b.rowInSight(uid) && b.cases()->flashedUid() == uid;
    return shown ? ms : 1e9;
}

// The packing box's new state with case so-(1000 + r) after the 300, until painted.
double newState(BoxBench& b, int r)
{
    api::Json box = boxBenchBox(false);
    box["items"].push_back(boxBenchItem(1000 + r));
    const ServiceShipment next = boxBenchRecord(box);
    const auto start = BoxClock::now();
    b.cubit->setShipment(next);
    deliverBoxFrame(&b.window);
    const double ms = msSince(start);
    const bool shown = b.cases()->rowOf(QStringLiteral("so-%1").arg(1000 + r)) != nullptr
        && b.cases()->rowOf(QStringLiteral("so-%1").arg(1000 + r))->isVisible();
    // Back to the 300 (not timed).
    b.cubit->setShipment(boxBenchRecord(boxBenchBox(false)));
    deliverBoxFrame(&b.window);
    return shown ? ms : 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    KeyRouter::instance().install();
    setNamedLogSink([](const QString&, const QString&) {});
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));

    std::vector<double> builds;
    for (int i = 0; i < 3; ++i) {
        BoxBench b(QStringLiteral("store-2"));
        builds.push_back(b.load(boxBenchBox(true)));
    }
    std::vector<double> ticks;
    {
        BoxBench b(QStringLiteral("store-2"));
        b.load(boxBenchBox(true));
        tickByScan(b, 150);
        for (int r = 1; r <= kRedrawRounds; ++r)
            ticks.push_back(tickByScan(b, (r * 97) % kBoxBenchCases));
    }
    std::vector<double> states;
    {
        BoxBench b(QStringLiteral("store-1"));
        b.load(boxBenchBox(false));
        newState(b, 0);
        for (int r = 1; r <= kRedrawRounds; ++r)
            states.push_back(newState(b, r));
    }
    const Figures built = figuresOf(builds);
    const Figures tick = figuresOf(ticks);
    const Figures state = figuresOf(states);
    const bool tickWithin = tick.median < kBoxFrameMs && tick.slowest < 1e8;
    const bool stateWithin = state.median < kBoxFrameMs && state.slowest < 1e8;
    std::printf("box of %d cases, first build from the answer until painted: best %.1f ms, median %.1f ms of 3 "
                "(not checked)\n",
                kBoxBenchCases, built.best, built.median);
    std::printf("a case ticked by scan until its row is in sight and painted, %d ticks: best %.2f ms, median %.2f ms, "
                "slowest %.2f ms (one frame %.0f ms): %s\n",
                kRedrawRounds, tick.best, tick.median, tick.slowest, kBoxFrameMs, tickWithin ? "within" : "OVER");
    std::printf("a new box state with one case more until painted, %d states: best %.2f ms, median %.2f ms, slowest "
                "%.2f ms (one frame %.0f ms): %s\n",
                kRedrawRounds, state.best, state.median, state.slowest, kBoxFrameMs, stateWithin ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, tickWithin && stateWithin ? 0 : 1);
}
