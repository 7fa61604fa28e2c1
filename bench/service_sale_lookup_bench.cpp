// The sale lookup's results receiving an answer of 25 purchases of 4 lines each (100 lines, two of
// a product in each purchase, so that the rows tick): from the state published until the results
// and the use-units bar are laid out and painted (fails at a frame, 16 ms, or more; median of 15).
// Then a line ticked and unticked over the shown answer, until painted again (median of 30,
// printed beside it), and the answer scrolled down a viewport at a time (printed).

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_smoke.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "service/service_order_intake/sale_lookup/service_order_intake_sale_lookup_views.h"
#include "service/service_order_intake/state/service_order_intake_sale_lookup_cubit.h"

using namespace tallyra;

namespace {

constexpr int kSaleLookupBenchSales = 25;
constexpr int kSaleLookupBenchLinesPerSale = 4;
constexpr double kSaleLookupFrameMs = 16.0;

class SaleLookupBenchCubit : public ServiceOrderIntakeSaleLookupCubit {
public:
    using ServiceOrderIntakeSaleLookupCubit::ServiceOrderIntakeSaleLookupCubit;
    void set(ServiceOrderIntakeSaleLookupState next) { publish(std::move(next)); }
};

// An answered text search of one page: 25 purchases, of 40 in all.
ServiceOrderIntakeSaleLookupState saleLookupBenchAnswer(const ServiceOrderIntakeSaleLookupState& base, int round)
{
    ServiceIntakeSaleLookupAnswer answer;
    answer.match = ServiceIntakeSaleLookupMatchENUM::text;
    answer.truncation = ServiceIntakeSaleLookupTruncation{kSaleLookupBenchSales, 40};
    for (int sale = 0; sale < kSaleLookupBenchSales; ++sale)
        for (int line = 0; line < kSaleLookupBenchLinesPerSale; ++line) {
            ServiceIntakeSaleLine l;
            l.orderUid = QStringLiteral("o-%1-%2").arg(round).arg(sale);
            l.orderNumber = QString::number(30000 + sale);
            l.voucherNumber = QString::number(5000 + sale);
            l.storeName = QStringLiteral("Storgata");
            l.customerName = QStringLiteral("Kari Berg");
            l.orderItemUid = QStringLiteral("oi-%1-%2-%3").arg(round).arg(sale).arg(line);
            l.productUid = line < 2 ? QStringLiteral("p-phone") : QStringLiteral("p-case-%1").arg(line);
            l.productName = line < 2 ? QStringLiteral("Phone X 128 GB") : QStringLiteral("Case %1").arg(line);
            l.serialnumber = QStringLiteral("SN-%1-%2").arg(sale).arg(line);
            if (line == 3)
                l.marks = {ServiceIntakeSaleLineMarkENUM::notDelivered};
            answer.lines.append(l);
        }
    ServiceOrderIntakeSaleLookupState s = base;
    s.text = QStringLiteral("Kari Berg");
    s.askedText = s.text;
    s.pages = {ServiceIntakeSaleLookupPage{answer}};
    s.search = AsyncState<>::complete();
    return s;
}

void saleLookupBenchSettle(QWidget* window)
{
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // Nothing is read: the answers are published by hand.
    std::shared_ptr<const api::CoreApi> api;
    ServiceOrderIntakeSaleLookupInputs inputs{TallyraUser{}, OrderRepository(api), ReceiptRepository(api)};
    inputs.location = QTimeZone("Europe/Oslo");
    auto cubit = std::make_shared<SaleLookupBenchCubit>(std::move(inputs));
    const ServiceOrderIntakeSaleLookupState base = cubit->state();

    QWidget window;
    window.resize(960, 600);
    auto* column = new QVBoxLayout(&window);
    FocusNode firstRow, firstNewRow;
    ServiceOrderIntakeSaleLookupResultsInputs r;
    r.cubit = cubit;
    r.firstRowFocus = &firstRow;
    r.firstNewRowFocus = &firstNewRow;
    r.maxUnits = 3;
    r.zone = QTimeZone("Europe/Oslo");
    r.onPicked = [](const ServiceIntakeSaleLine&) {};
    auto* results = new ServiceOrderIntakeSaleLookupResultsWidget(std::move(r), &window);
    auto* useUnits = new ServiceOrderIntakeSaleLookupUseUnitsWidget(
        {}, 3, [](const QList<ServiceIntakeSaleLine>&) {}, &window);
    column->addWidget(results, 1);
    column->addWidget(useUnits);
    QObject::connect(cubit.get(), &CubitBase::changed, &window, [&] {
        results->render();
        useUnits->render(cubit->state());
    });
    window.show();
    saleLookupBenchSettle(&window);

    std::vector<double> times;
    for (int round = 0; round < 15; ++round) {
        cubit->set(base);
        saleLookupBenchSettle(&window);
        // The turns of the event loop before the answer comes deliver everything still queued.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const ServiceOrderIntakeSaleLookupState answered = saleLookupBenchAnswer(base, round);
        const auto start = std::chrono::steady_clock::now();
        cubit->set(answered);
        saleLookupBenchSettle(&window);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const int builtAtFirst = int(results->sales().size());
    // Ticks over the last answer: the rows stay, only their marks change.
    std::vector<double> tickTimes;
    const ServiceOrderIntakeSaleLookupState shown = cubit->state();
    for (int round = 0; round < 30; ++round) {
        ServiceOrderIntakeSaleLookupState next = shown;
        if (round % 2 == 0)
            next.tickedLineUids =
                QList<QString>{shown.pages.first().first().lines.at(4 * (round % kSaleLookupBenchSales)).orderItemUid};
        const auto start = std::chrono::steady_clock::now();
        cubit->set(next);
        saleLookupBenchSettle(&window);
        const auto end = std::chrono::steady_clock::now();
        tickTimes.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Scrolling down the last answer a viewport at a time: the purchases coming into view are built.
    std::vector<double> scrollTimes;
    QScrollBar* bar = results->scrollArea()->verticalScrollBar();
    const int step = results->scrollArea()->viewport()->height();
    for (int v = step; v <= bar->maximum(); v += step) {
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(v);
        saleLookupBenchSettle(&window);
        const auto end = std::chrono::steady_clock::now();
        scrollTimes.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(scrollTimes.begin(), scrollTimes.end());
    if (!scrollTimes.empty())
        std::printf("a scroll of one viewport down the answer to painted: median %.1f ms, slowest %.1f ms (%d steps)\n",
                    scrollTimes[scrollTimes.size() / 2], scrollTimes.back(), int(scrollTimes.size()));
    std::sort(tickTimes.begin(), tickTimes.end());
    std::printf("a tick over the shown answer to painted: median %.1f ms, best %.1f ms\n",
                tickTimes[tickTimes.size() / 2], tickTimes.front());

    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const int rows = results->purchaseCount();
    std::printf(
        "answer of %d purchases (%d lines, %d purchases built near the view) to results painted: median %.1f ms, "
        "best %.1f ms (one frame %.1f ms): %s\n",
        rows, rows * kSaleLookupBenchLinesPerSale, builtAtFirst, median, times.front(), kSaleLookupFrameMs,
        median < kSaleLookupFrameMs ? "within" : "OVER");
    cubit->close();
    return tallyra::bench::benchExit(smoke, median < kSaleLookupFrameMs ? 0 : 1);
}
