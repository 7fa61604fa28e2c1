// A paged list with 300 rows loaded (ten pages of 30 list rows): how long the next page of 30
// takes from its answer to being laid out and painted, the same rows on their own, and a scroll
// step's repaint. Runs on the
// offscreen platform with the app's theme; the fetch answers at once.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/diagnostics/named_log.h"
#include "core/theme/app_theme.h"
#include "data/base_list_response.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "widgets/list/list_item.h"
#include "widgets/styled_text.h"

using namespace tallyra;

namespace {

struct BenchRow {
    QString uid;
    QString name;
    bool operator==(const BenchRow&) const = default;
};
using BenchPage = BaseListResponse<BenchRow>;

class BenchFilter final : public BaseFilter {
public:
    QList<const FilterValueBase*> filterValues() const override { return {}; }
};

constexpr int kPage = 30;
constexpr int kTotal = 100000;

class BenchRowsCubit final : public InfinitePaginationSearchCubit<BenchRow, BenchPage, BenchFilter> {
public:
    BenchRowsCubit()
        : InfinitePaginationSearchCubit([](const BenchRow& r) { return r.uid; }, BenchFilter{},
                                        [](const BenchRow& a, const BenchRow& b) { return a == b; })
    {}

protected:
    QCoro::Task<BenchPage> fetchQuery(int page, std::optional<QString>, HttpRequestAbortContext) override
    {
        BenchPage out;
        for (int i = (page - 1) * kPage; i < page * kPage; ++i)
            out.items.append({QStringLiteral("row-%1").arg(i), QStringLiteral("Product number %1 with a name").arg(i)});
        out.paging = AppPaging{kTotal, kPage, page};
        co_return out;
    }
};

using BenchListView = InfinitePaginationListView<BenchRow, BenchPage, BenchFilter, BenchRowsCubit>;

struct BenchList {
    std::unique_ptr<QWidget> window;
    std::shared_ptr<BenchRowsCubit> cubit;
    BenchListView* view = nullptr;
};

void layOut()
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// A list at its top with pages 1 to pages loaded.
BenchList buildList(int pages)
{
    BenchList b;
    b.window = std::make_unique<QWidget>();
    b.window->resize(1280, 720);
    auto* column = new QVBoxLayout(b.window.get());
    b.cubit = std::make_shared<BenchRowsCubit>();
    BenchListView::Options o;
    auto cubit = b.cubit;
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.foundItemsLabel = [](int) { return QStringLiteral("products"); };
    o.itemData.itemBuilder = [](QWidget*, const InfinitePaginationItemBuilderData<BenchRow>& d) -> QWidget* {
        GlobalListItemOptions item;
        item.body = plainLabel(d.item.name);
        item.selectable = true;
        item.selected = d.isSelected;
        item.onTap = [] {};
        return new GlobalListItem(std::move(item));
    };
    b.view = new BenchListView(std::move(o));
    column->addWidget(b.view);
    b.window->show();
    for (int p = 1; p <= pages; ++p)
        spawn(b.cubit->onFetchPage(p));
    layOut();
    QApplication::processEvents();
    return b;
}

// The answer of page 11 arrives: rows appended, laid out and painted.
[[gnu::noinline]] void showPageEleven(BenchList& b)
{
    spawn(b.cubit->onFetchPage(11));
    layOut();
    b.view->scrollArea()->viewport()->repaint();
}

void BM_NextPageOf30After300Rows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BenchList b = buildList(10);
        state.ResumeTiming();
        showPageEleven(b);
        state.PauseTiming();
        if (b.view->rowWidgets().size() != 330)
            state.SkipWithError("page 11 not shown");
        b.window.reset();
        b.cubit->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NextPageOf30After300Rows)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same 30 rows built, laid out and painted on their own: what the rows cost without the list.
void BM_ThirtyListRowsAlone(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget box;
        auto* l = new QVBoxLayout(&box);
        for (int i = 0; i < 30; ++i) {
            GlobalListItemOptions item;
            item.body = plainLabel(QStringLiteral("Product %1").arg(i));
            item.selectable = true;
            item.onTap = [] {};
            l->addWidget(new GlobalListItem(std::move(item)));
        }
        box.resize(1200, 3000);
        box.show();
        layOut();
        box.repaint();
    }
}
BENCHMARK(BM_ThirtyListRowsAlone)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollStepWith300Rows(benchmark::State& state)
{
    BenchList b = buildList(10);
    QScrollBar* bar = b.view->scrollArea()->verticalScrollBar();
    // Back and forth through the upper half, so the end never asks for more.
    const int limit = bar->maximum() / 2;
    for (auto _ : state) {
        const int next = bar->value() + 80 > limit ? 0 : bar->value() + 80;
        bar->setValue(next);
        b.view->scrollArea()->viewport()->repaint();
    }
    b.cubit->close();
}
BENCHMARK(BM_ScrollStepWith300Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // The search's own log lines would drown the figures.
    setNamedLogSink([](const QString&, const QString&) {});
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = tallyra::bench::runWithTargets(
        smoke,
        {{"BM_NextPageOf30After300Rows", "", 16.0, "the next page of 30 painted, a frame"},
         {"BM_ScrollStepWith300Rows", "", 16.0, "a scroll step, a frame"}});
    benchmark::Shutdown();
    return status;
}
