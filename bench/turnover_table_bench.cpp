// A turnover level of 1 000 rows in the stores tab, as the report dialog shows it: sorting the
// rows, a tap on a heading until the window's next frame is drawn, and one of the batches of rows
// the table builds after its first frame. Runs on the offscreen platform with the app's theme.
//
// The timed parts run the event loop as the app does and end when the window has drawn its frame:
// everything the loop does before that paint counts, what waits behind it does not. Under
// Callgrind (--collect-atstart=no) only the timed parts are counted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench_smoke.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/tallyra_user.h"
#include "features/report/turnover/shared/turnover_report.h"
#include "features/report/turnover/shared/turnover_report_tables.h"
#include "features/report/turnover/shared/turnover_tab_view.h"
#include "features/report/turnover/stores/quick_totals_cubit.h"

using namespace tallyra;

namespace {

constexpr int kTurnoverRows = 1000;

QList<TurnoverReport> turnoverBenchRows()
{
    QList<TurnoverReport> rows;
    for (int i = 0; i < kTurnoverRows; ++i) {
        TurnoverResponseItem item;
        item.id = QString::number(i);
        item.text = QStringLiteral("Product number %1 with a longer name").arg((i * 7919) % kTurnoverRows);
        TurnoverReport r{item, item.text};
        r.turnover = (i * 104729) % 1000000;
        r.revenue = r.turnover / 4;
        r.revenuePercent = 2500 + i % 100;
        r.cost = r.turnover / 2;
        r.quantity = i % 17;
        rows.append(r);
    }
    return rows;
}

StoreTurnoverResponse turnoverBenchStores()
{
    StoreTurnoverResponse answer;
    for (int i = 0; i < kTurnoverRows; ++i) {
        StoreReportTurnover s;
        s.storeUid = QStringLiteral("store-%1").arg(i);
        s.name = QStringLiteral("Store number %1 with a longer name").arg((i * 7919) % kTurnoverRows);
        s.turnoverAmount = (i * 104729) % 1000000;
        s.revenueAmount = s.turnoverAmount / 4;
        s.revenuePercent = 2500 + i % 100;
        s.costAmount = s.turnoverAmount / 2;
        s.count = i % 17;
        answer.stores.append(s);
        answer.total.turnoverAmount += s.turnoverAmount;
    }
    answer.total.orderCount = kTurnoverRows;
    return answer;
}

QCoro::Task<StoreTurnoverResponse> answeredTurnoverStores(StoreTurnoverResponse answer) { co_return answer; }

// The top-level window; it notes the end of every frame it draws.
class TurnoverBenchWindow : public QWidget {
public:
    std::function<void()> onFrameDrawn;

protected:
    bool event(QEvent* event) override
    {
        const bool frame = event->type() == QEvent::UpdateRequest;
        const bool handled = QWidget::event(event);
        if (frame && onFrameDrawn)
            onFrameDrawn();
        return handled;
    }
};

// The stores tab of the report over 1 000 stores, filling a window of 1280 x 720.
class TurnoverBenchTab {
public:
    TurnoverBenchTab()
    {
        TurnoverBackend backend;
        backend.getTurnoverReportForStores = [answer = turnoverBenchStores()](api::DateTime, QString, api::DateTime,
                                                                              TurnoverReportBasisENUM) {
            return answeredTurnoverStores(answer);
        };
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-bench");
        cubit = QuickTotalsCubit::create(std::move(backend), TurnoverReportBasisENUM::settled, user);
        window.resize(1280, 720);
        auto* column = new QVBoxLayout(&window);
        view = new QuickTotalsView(cubit, {}, &window);
        column->addWidget(view);
        window.show();
        runUntilFrame();
    }
    ~TurnoverBenchTab() { cubit->close(); }

    // The table shown (one that went may wait hidden for its deletion).
    TurnoverReportStoresTableSortable* table() const
    {
        for (auto* t : window.findChildren<TurnoverReportStoresTableSortable*>())
            if (t->isVisibleTo(&window))
                return t;
        return nullptr;
    }

    // Runs the event loop, with what starts it queued first, until the window has drawn a frame;
    // the frame's end, in nanoseconds of the timer.
    qint64 runUntilFrame(std::function<void()> start = {})
    {
        QEventLoop loop;
        qint64 drawn = -1;
        window.onFrameDrawn = [&] {
            if (drawn < 0) {
                drawn = clock.nsecsElapsed();
                stopCounting();
                if (countFromFrame)
                    count();
            }
            loop.quit();
        };
        if (start)
            QMetaObject::invokeMethod(&window, start, Qt::QueuedConnection);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        window.onFrameDrawn = nullptr;
        return drawn;
    }

    // Every batch of rows and whatever else waits, done.
    void settle()
    {
        while (table() && !table()->isComplete())
            QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A click on a column heading, as the mouse gives it.
    void tapHeading(TurnoverReportSortField field)
    {
        auto* heading = table()->findChild<QWidget*>(QStringLiteral("turnoverSort%1").arg(int(field)));
        const QPointF at(heading->width() / 2.0, heading->height() / 2.0);
        const QPointF global = heading->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(heading, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(heading, &release);
    }

    // The level loaded again: a new table with its first batch drawn.
    void reload()
    {
        runUntilFrame([this] { spawn(cubit->onGetStoresTurnover(), QStringLiteral("bench")); });
        while (!table() || table()->rowWidgets().isEmpty())
            runUntilFrame();
    }

    // Counts instructions until the next frame is drawn.
    void count()
    {
        if (!counting)
            CALLGRIND_TOGGLE_COLLECT;
        counting = true;
    }
    void stopCounting()
    {
        if (counting)
            CALLGRIND_TOGGLE_COLLECT;
        counting = false;
    }

    QElapsedTimer clock;
    bool counting = false;
    // Counting starts again at every frame's end.
    bool countFromFrame = false;
    std::shared_ptr<QuickTotalsCubit> cubit;
    TurnoverBenchWindow window;
    QuickTotalsView* view = nullptr;
};

void BM_SortLevelOf1000Rows(benchmark::State& state)
{
    const QList<TurnoverReport> rows = turnoverBenchRows();
    int i = 0;
    for (auto _ : state) {
        const auto field = i++ % 2 ? TurnoverReportSortField::name : TurnoverReportSortField::turnover;
        benchmark::DoNotOptimize(sortTurnoverReports(rows, field, TurnoverReportSortDirection::descending));
    }
}
BENCHMARK(BM_SortLevelOf1000Rows)->Unit(benchmark::kMillisecond);

// A tap on the turnover heading of a level whose rows are all built, until the window has drawn
// the rows in their new order (the taps go round: descending, ascending, the backend's order).
void BM_SortAndRedrawLevelOf1000Rows(benchmark::State& state)
{
    TurnoverBenchTab tab;
    tab.clock.start();
    tab.settle();
    for (auto _ : state) {
        qint64 tapped = 0;
        const qint64 drawn = tab.runUntilFrame([&] {
            tab.count();
            tapped = tab.clock.nsecsElapsed();
            tab.tapHeading(TurnoverReportSortField::turnover);
        });
        state.SetIterationTime(double(drawn - tapped) / 1e9);
        state.PauseTiming();
        tab.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortAndRedrawLevelOf1000Rows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// The same tap on a level just shown, with only its first batch of rows built.
void BM_SortAndRedrawNewLevelOf1000Rows(benchmark::State& state)
{
    TurnoverBenchTab tab;
    tab.clock.start();
    for (auto _ : state) {
        state.PauseTiming();
        tab.reload();
        state.ResumeTiming();
        qint64 tapped = 0;
        const qint64 drawn = tab.runUntilFrame([&] {
            tab.count();
            tapped = tab.clock.nsecsElapsed();
            tab.tapHeading(TurnoverReportSortField::turnover);
        });
        state.SetIterationTime(double(drawn - tapped) / 1e9);
    }
}
BENCHMARK(BM_SortAndRedrawNewLevelOf1000Rows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// From one frame to the next while the table builds its later rows: one batch built, laid out
// and drawn (a level goes round 24 later batches).
void BM_LaterBatchOfRows(benchmark::State& state)
{
    TurnoverBenchTab tab;
    tab.clock.start();
    qint64 last = -1;
    for (auto _ : state) {
        if (last < 0 || tab.table()->isComplete()) {
            state.PauseTiming();
            tab.countFromFrame = false;
            tab.stopCounting();
            tab.reload();
            tab.countFromFrame = true;
            last = tab.runUntilFrame();
            state.ResumeTiming();
        }
        const qint64 drawn = tab.runUntilFrame();
        state.SetIterationTime(double(drawn - last) / 1e9);
        last = drawn;
    }
    tab.countFromFrame = false;
    tab.stopCounting();
}
BENCHMARK(BM_LaterBatchOfRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    (void)smoke;
    return 0;
}
