// A turnover level of 1 000 rows: sorting it by a heading, the table built again and drawn as the
// tab does after every sort, and one of the batches of rows the table builds after that first
// frame. Runs on the offscreen platform with the app's theme.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <memory>

#include "core/theme/app_theme.h"
#include "features/report/turnover/shared/turnover_report.h"
#include "features/report/turnover/shared/turnover_report_tables.h"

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

// What the event loop delivers before the next frame: every new widget's polish request and the
// layout requests. Left queued, they would pile up across iterations as no real turn lets them.
void deliverTurnoverFrameEvents()
{
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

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

// Sort, build the table anew in the window and draw it.
void BM_SortAndRedrawLevelOf1000Rows(benchmark::State& state)
{
    const QList<TurnoverReport> rows = turnoverBenchRows();
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    auto* column = new QVBoxLayout(window.get());
    window->show();
    QWidget* table = nullptr;
    int i = 0;
    for (auto _ : state) {
        const auto direction =
            i++ % 2 ? TurnoverReportSortDirection::ascending : TurnoverReportSortDirection::descending;
        auto sorted = sortTurnoverReports(rows, TurnoverReportSortField::turnover, direction);
        delete table;
        table = new TurnoverReportStoresTableSortable({.nameColumnLabel = QStringLiteral("Product"),
                                                       .rows = std::move(sorted),
                                                       .sortField = TurnoverReportSortField::turnover,
                                                       .sortDirection = direction},
                                                      window.get());
        column->addWidget(table);
        deliverTurnoverFrameEvents();
        window->repaint();
    }
}
BENCHMARK(BM_SortAndRedrawLevelOf1000Rows)->Unit(benchmark::kMillisecond)->Iterations(20);

// One of the later batches the table builds on its own after the first frame, laid out and drawn.
void BM_LaterBatchOfRows(benchmark::State& state)
{
    const QList<TurnoverReport> rows = turnoverBenchRows();
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    auto* column = new QVBoxLayout(window.get());
    window->show();
    TurnoverReportStoresTableSortable* table = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (!table || table->isComplete()) {
            delete table;
            table = new TurnoverReportStoresTableSortable({.nameColumnLabel = QStringLiteral("Product"), .rows = rows},
                                                          window.get());
            column->addWidget(table);
            deliverTurnoverFrameEvents();
            window->repaint();
        }
        state.ResumeTiming();
        QApplication::sendPostedEvents(table, QEvent::MetaCall);
        deliverTurnoverFrameEvents();
        window->repaint();
    }
    delete table;
}
BENCHMARK(BM_LaterBatchOfRows)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
