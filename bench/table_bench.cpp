// A table of 200 lines as the sale and purchase screens show them (text cells, an editable amount
// cell and a delete cell each): how long it takes to build and lay out, to repaint after a scroll
// step, and for a cell to open its editor; and the same table with its rows as data, made as they
// come into sight: built and a scroll step. Runs on the offscreen platform with the app's theme.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/theme/app_theme.h"
#include "widgets/scrolling.h"
#include "widgets/table/editable_cell.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"

using namespace tallyra;

namespace {

constexpr int kRows = 200;

GlobalTableCell benchTextCell(const QString& text, std::optional<int> flex, std::optional<int> width = std::nullopt)
{
    return {flex, width,
            new GlobalTableCellWidget({.padding = QMargins(8, 0, 8, 0)}, new GlobalCellTextWidget(text, 1))};
}

GlobalTableHeaderWidget* benchHeader()
{
    return new GlobalTableHeaderWidget({
        GlobalTableCell::ofWidth(110, GlobalTableHeaderCellWidget::empty()),
        GlobalTableCell::ofFlex(1, GlobalTableHeaderCellWidget::empty()),
        GlobalTableCell::ofWidth(160, GlobalTableHeaderCellWidget::empty()),
        GlobalTableCell::ofWidth(140, GlobalTableHeaderCellWidget::empty(true)),
        GlobalTableCell::ofWidth(48, GlobalTableHeaderCellWidget::empty(true)),
    });
}

GlobalEditableAmountTableCellWidget* benchAmount(int i)
{
    return new GlobalEditableAmountTableCellWidget({.value = 12900 + i, .allowPercentage = true});
}

// Row i of the bench table, with its amount cell.
QWidget* benchRow(int i, GlobalEditableAmountTableCellWidget* amount)
{
    return new GlobalTableRowWidget(
        {.onTap = [] {},
         .cells = {benchTextCell(QStringLiteral("100-%1").arg(i), std::nullopt, 110),
                   benchTextCell(QStringLiteral("Product number %1 with a longer name").arg(i), 1),
                   benchTextCell(QStringLiteral("Storgata"), std::nullopt, 160), GlobalTableCell::ofWidth(140, amount),
                   GlobalTableCell::ofWidth(48, new GlobalDeleteButtonCellWidget(false, 1, [] {}))}});
}

struct BenchTable {
    std::unique_ptr<QWidget> window;
    GlobalTableWidget* table = nullptr;
    QList<GlobalEditableAmountTableCellWidget*> amounts;
};

BenchTable buildTable()
{
    BenchTable b;
    b.window = std::make_unique<QWidget>();
    b.window->resize(1280, 720);
    auto* column = new QVBoxLayout(b.window.get());
    auto* header = benchHeader();
    QList<QWidget*> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto* amount = benchAmount(i);
        b.amounts.append(amount);
        rows.append(benchRow(i, amount));
    }
    // Built in its place, as a screen builds its table: nothing is moved into the window after.
    b.table = new GlobalTableWidget(header, rows, nullptr, b.window.get());
    column->addWidget(b.table);
    return b;
}

// The same table with its rows as data: each row made only when it comes near the view.
BenchTable buildSourceTable()
{
    BenchTable b;
    b.window = std::make_unique<QWidget>();
    b.window->resize(1280, 720);
    auto* column = new QVBoxLayout(b.window.get());
    auto* header = benchHeader();
    b.table = new GlobalTableWidget(header, {}, nullptr, b.window.get());
    b.table->setRowSource(kRows, [](int i) -> QWidget* { return benchRow(i, benchAmount(i)); });
    column->addWidget(b.table);
    return b;
}

void showAndLayOut(QWidget* window)
{
    window->show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
}

QScrollArea* scrollAreaOf(const BenchTable& b)
{
    return static_cast<GlobalSingleChildScrollViewWidget*>(b.table->rowsView())->scrollArea();
}

void BM_BuildTableOf200Rows(benchmark::State& state)
{
    for (auto _ : state) {
        BenchTable b = buildTable();
        showAndLayOut(b.window.get());
        b.window->repaint();
        state.PauseTiming();
        b.window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTableOf200Rows)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BuildTableOf200RowsAsData(benchmark::State& state)
{
    for (auto _ : state) {
        BenchTable b = buildSourceTable();
        showAndLayOut(b.window.get());
        b.window->repaint();
        state.PauseTiming();
        if (b.table->madeSourceRowCount() == 0 || b.table->madeSourceRowCount() > 30) {
            state.SkipWithError("the rows in sight were not made alone");
            break;
        }
        b.window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTableOf200RowsAsData)->Unit(benchmark::kMillisecond)->Iterations(20);

// A scroll step through the table of rows as data, the rows coming into sight made as they come.
// One row's height down per step, back to the top at the end, repainted each time.
void scrollStepsRepainting(benchmark::State& state, const BenchTable& b)
{
    showAndLayOut(b.window.get());
    QScrollBar* bar = scrollAreaOf(b)->verticalScrollBar();
    const int step = qRound(GlobalTableRowWidget::defaultHeight());
    for (auto _ : state) {
        const int next = bar->value() + step > bar->maximum() ? 0 : bar->value() + step;
        bar->setValue(next);
        b.window->repaint();
    }
}

void BM_ScrollStepRepaintAsData(benchmark::State& state) { scrollStepsRepainting(state, buildSourceTable()); }
BENCHMARK(BM_ScrollStepRepaintAsData)->Unit(benchmark::kMillisecond);

void BM_ScrollStepRepaint(benchmark::State& state) { scrollStepsRepainting(state, buildTable()); }
BENCHMARK(BM_ScrollStepRepaint)->Unit(benchmark::kMillisecond);

void BM_CellEntersEditMode(benchmark::State& state)
{
    BenchTable b = buildTable();
    showAndLayOut(b.window.get());
    QApplication::setActiveWindow(b.window.get());
    int index = 0;
    for (auto _ : state) {
        GlobalEditableAmountTableCellWidget* cell = b.amounts[index % kRows];
        scrollAreaOf(b)->ensureWidgetVisible(cell, 0, 0);
        // Each cell opens its editor for the first time: the editor is made then.
        cell->enableEditMode();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        b.window->repaint();
        state.PauseTiming();
        b.table->setFocus();
        QApplication::processEvents();
        ++index;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CellEntersEditMode)->Unit(benchmark::kMillisecond)->Iterations(kRows);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("TALLYRA_BENCH_BARE"))
        ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    // The table of rows as data is held to a frame; the table of made rows beside it is printed.
    const int status = tallyra::bench::runWithTargets(
        smoke,
        {{"BM_BuildTableOf200RowsAsData", "", 16.0, "200 rows as data built, laid out and painted, a frame"},
         {"BM_ScrollStepRepaintAsData", "", 16.0, "a scroll step through rows as data, a frame"}});
    benchmark::Shutdown();
    return status;
}
