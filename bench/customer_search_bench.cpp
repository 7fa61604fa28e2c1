// The customer search: a page of 30 customers from its answer to laid out and painted, and the SMS
// counter following each keystroke of a 1 000 character text. Offscreen, the fetch answers at once.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <QApplication>
#include <QScrollArea>
#include <memory>

#include "bench_smoke.h"
#include "bench_targets.h"
#include "core/diagnostics/named_log.h"
#include "core/theme/app_theme.h"
#include "features/customers/customer_feature_context.h"
#include "features/customers/search/customer_search_view.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"

using namespace tallyra;

namespace {

CustomerSearchBackend benchCustomers()
{
    CustomerSearchBackend b;
    b.searchCustomers = [](bool, QString, QString, CustomerSearchOptions options) -> QCoro::Task<CustomerListResponse> {
        CustomerListResponse r;
        const qint64 page = options.pageNumber.value_or(1);
        for (qint64 i = (page - 1) * 30; i < page * 30; ++i) {
            Customer c;
            c.customerUid = QStringLiteral("cust-%1").arg(i);
            c.displayName = QStringLiteral("Kunde nummer %1 med et langt navn").arg(i);
            c.customerType = i % 3 ? CustomerTypeENUM::person : CustomerTypeENUM::company;
            c.mobile = QStringLiteral("+4791%1").arg(i, 6, 10, QLatin1Char('0'));
            c.email = QStringLiteral("kunde%1@epost.example").arg(i);
            r.items.append(c);
        }
        r.paging = AppPaging{3000, 30, page};
        co_return r;
    };
    return b;
}

// Fewer rounds under valgrind, where the instruction counts are the figure.
int benchRounds() { return RUNNING_ON_VALGRIND ? 5 : 20; }

// What the event loop delivers before the next frame: the new widgets' polish requests and the
// layout requests.
void layOutAndPaint(QWidget* w)
{
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->repaint();
}

// From the answer of the first page to its 30 rows painted.
void BM_CustomerPageOf30(benchmark::State& state)
{
    std::unique_ptr<QWidget> shown;
    for (auto _ : state) {
        state.PauseTiming();
        // The last round's view goes while the clock stands.
        shown = std::make_unique<QWidget>();
        QWidget& window = *shown;
        window.resize(1280, 720);
        CustomerFeatureContext feature;
        feature.search = benchCustomers();
        CustomerSearchView::Options o;
        o.showActions = true;
        auto* view = new CustomerSearchView(feature, o, &window);
        view->resize(window.size());
        window.show();
        layOutAndPaint(&window);
        // The turns of the event loop before the answer comes deliver everything still queued.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* list = static_cast<
            InfinitePaginationListView<Customer, CustomerListResponse, NoFilter, CustomerInfinitePaginationCubit>*>(
            view->list());
        state.ResumeTiming();
        // Under callgrind (--collect-atstart=no) only the timed part counts.
        CALLGRIND_TOGGLE_COLLECT;
        spawn(list->cubit()->onFetchPage(1));
        layOutAndPaint(&window);
        CALLGRIND_TOGGLE_COLLECT;
        state.PauseTiming();
        if (view->list()->rowWidgets().size() != 30)
            state.SkipWithError("the page is not shown");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CustomerPageOf30)->Unit(benchmark::kMillisecond)->Iterations(benchRounds());

// One keystroke at the end of a 1 000 character text: counted and the counter repainted.
void BM_SmsCounterKeystrokeAt1000(benchmark::State& state)
{
    SmsCounterWidget counter;
    counter.show();
    QString text(999, QLatin1Char('a'));
    for (auto _ : state) {
        text.append(QChar(0x20AC));
        counter.setMessage(text);
        counter.repaint();
        text.chop(1);
    }
}
BENCHMARK(BM_SmsCounterKeystrokeAt1000)->Unit(benchmark::kMicrosecond);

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
    const int status =
        tallyra::bench::runWithTargets(smoke,
                                       {{"BM_CustomerPageOf30", "", 16.0, "a page of 30 customers painted, a frame"},
                                        {"BM_SmsCounterKeystrokeAt1000", "", 1.0, "the SMS counter on a keystroke"}});
    benchmark::Shutdown();
    return status;
}
