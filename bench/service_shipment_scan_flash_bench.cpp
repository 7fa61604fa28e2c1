// A box of 300 cases being packed: a scanned case's addition answered (the box of 301 cases) until
// its row, at the foot of the table, is scrolled into sight and painted flashed. Each must stay
// within one frame (16 ms), from the answer's box published to the box view.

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
const int kFlashRounds = qEnvironmentVariableIsSet("TALLYRA_BOX_BENCH_ROUNDS")
    ? std::max(2, qEnvironmentVariableIntValue("TALLYRA_BOX_BENCH_ROUNDS"))
    : 30;

// Round r adds case so-(1000 + r) by its number; the box answered holds the 300 and that case.
double scanFlash(BoxBench& b, int r)
{
    const int n = 1000 + r;
    const QString uid = QStringLiteral("so-%1").arg(n);
    const QString number = QStringLiteral("SO-%1").arg(10000 + n);
    api::Json order = boxFixture("service/service_order.json");
    order["serviceOrderUid"] = uid.toStdString();
    order["serviceNumber"] = number.toStdString();
    b.client->script("GET", b.storePath + "/serviceorders/numbers/" + number, 200, dumpedJson(order));
    api::Json added = boxBenchBox(false);
    added["items"].push_back(boxBenchItem(n));
    b.client->script("POST", b.storePath + "/serviceshipments/box-1/items", 200, dumpedJson(added));
    // Under Callgrind (--collect-atstart=no) only the measured rounds' scans until painted are counted.
    if (r > 0)
        CALLGRIND_TOGGLE_COLLECT;
    b.cubit->onCaseNumberScanned(number);
    for (int i = 0; i < 5000 && !(b.cubit->state().pendingScans == 0 && b.cases()->flashedUid() == uid); ++i)
        QApplication::processEvents();
    // The row is scrolled to after the frame that flashed it.
    int turns = 0;
    do
        QApplication::processEvents();
    while (!b.rowInSight(uid) && ++turns < 50);
    deliverBoxFrame(&b.window);
    const double ms = msSince(b.published);
    if (r > 0)
        CALLGRIND_TOGGLE_COLLECT;
    const bool flashed = b.cases()->flashedUid() == uid && b.rowInSight(uid)
        && b.cases()->rowOf(uid)->background() == std::optional<QColor>(QColor::fromRgba(0xFFE5E9FC))
        && b.publishedCases == kBoxBenchCases + 1;
    if (!flashed && qEnvironmentVariableIsSet("TALLYRA_BOX_BENCH_WHY"))
        std::printf("round %d: flashed %s, in sight %d, published %lld cases, pending %d, refusals %lld\n", r,
                    qPrintable(b.cases()->flashedUid().value_or(QStringLiteral("none"))), b.rowInSight(uid),
                    qlonglong(b.publishedCases), b.cubit->state().pendingScans,
                    qlonglong(b.cubit->state().scanRefusals.size()));
    // Back to the 300 for the next round (not timed).
    b.cubit->setShipment(boxBenchRecord(boxBenchBox(false)));
    deliverBoxFrame(&b.window);
    return flashed ? ms : 1e9;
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
    // The flash's 1.5 s run on a clock that stands still: no flash ends inside a round.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC));
    BoxBench b(QStringLiteral("store-1"));
    const double built = b.load(boxBenchBox(false));
    // One round unmeasured: the first flash builds what later ones reuse.
    scanFlash(b, 0);
    std::vector<double> times;
    for (int r = 1; r <= kFlashRounds; ++r)
        times.push_back(scanFlash(b, r));
    std::sort(times.begin(), times.end());
    const double median = (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    const bool within = median < kBoxFrameMs && times.back() < 1e8;
    std::printf("box of %d cases being packed, first build until painted: %.1f ms\n", kBoxBenchCases, built);
    std::printf("scanned case added, answer published until its row is in sight and painted flashed, %d scans: best "
                "%.2f ms, median %.2f ms, slowest %.2f ms (one frame %.0f ms): %s\n",
                kFlashRounds, times.front(), median, times.back(), kBoxFrameMs, within ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, within ? 0 : 1);
}
