// The case dialog at 1280 x 800: a new state of its controller until the view shows it painted
// (the header, the notices strip with the payment chip, the shelf box and twelve intake answers),
// which must fit in a frame; and one arrow key among 150 stops of the work column, from the key
// event until the focus has moved, which must take less than 1 ms.
// Runs on the offscreen platform with the app's theme.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench_smoke.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "data/user/user_manager.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_case/service_order_case_view.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"

using namespace tallyra;

namespace {

// Measures a complete case dialog that receives new states, and a bare case view in which arrow
// keys move the focus among many buttons. Each has a struct that builds its window, shows it and
// settles it before anything is timed. Google Benchmark runs both first, and main then repeats
// them by hand and holds the best times against the limits. The theme and the key router are set
// up before either window is made, since the arrow keys depend on the router.
constexpr double kCaseFrameMs = 16.0;
constexpr double kCaseArrowMs = 1.0;
constexpr int kCaseBenchStops = 150;

// A controller whose state the benchmark sets, as a read landing would.
class CaseBenchCubit : public ServiceOrderCaseCubit {
public:
    using ServiceOrderCaseCubit::ServiceOrderCaseCubit;
    void land(ServiceOrderCaseState s) { emit(std::move(s)); }
};

ServiceOrderCaseState caseBenchState(int round)
{
    ServiceOrder c;
    c.serviceOrderUid = QStringLiteral("case-bench");
    c.storeUid = QStringLiteral("store-1");
    c.workshopStoreUid = QStringLiteral("store-1");
    c.serviceNumber = QStringLiteral("S-9001");
    c.title = QStringLiteral("Battery does not hold its charge");
    c.serviceStatusName = QStringLiteral("Ready for pickup");
    c.serviceState = ServiceStateENUM::readyForPickup;
    c.priority = PriorityENUM::high;
    c.paymentState = ServiceOrderPaymentStateENUM::unpaid;
    // The amount grows with each round and the assignee switches between two names, so two rounds
    // in a row never carry equal states. Round 1 gives 149001 and round 2 gives 149002. With equal
    // states the view might have nothing to redraw.
    c.amountDue = 149000 + round;
    c.assignedUserUid = QStringLiteral("user-2");
    c.assignedUserDisplayName = round % 2 ? QStringLiteral("Ola Hansen") : QStringLiteral("Kari Nordmann");
    ServiceOrderFormValue shelf;
    shelf.serviceFormFieldUid = QStringLiteral("field-shelf");
    shelf.label = QStringLiteral("Shelf");
    // This kind is what sets the shelf apart from the twelve answers after it, which are custom
    // fields in the same list.
    shelf.systemKind = ServiceFormFieldSystemKindENUM::locationLabel;
    shelf.value = QStringLiteral("B-12");
    c.formValues.append(shelf);
    // The uids count from 0 and the texts from 1: field-0 holds Question 1 and Answer 1.
    for (int i = 0; i < 12; ++i) {
        ServiceOrderFormValue a;
        a.serviceFormFieldUid = QStringLiteral("field-%1").arg(i);
        a.label = QStringLiteral("Question %1").arg(i + 1);
        a.fieldType = ServiceFormFieldTypeENUM::text;
        a.systemKind = ServiceFormFieldSystemKindENUM::customField;
        a.value = QStringLiteral("Answer %1").arg(i + 1);
        c.formValues.append(a);
    }
    ServiceOrderCaseState s;
    s.storeUid = QStringLiteral("store-1");
    s.serviceOrder = AsyncData<ServiceOrder>::complete(c);
    // The lists are empty but complete, so the state shows nothing as still being loaded.
    s.serviceStatuses = AsyncData<QList<ServiceStatus>>::complete({});
    s.stores = AsyncData<QList<ServiceStore>>::complete({});
    return s;
}

struct CaseBenchDialog {
    // The repositories speak to an API, as in the app; what the dialog reads beside the state
    // (the papers' printers) is answered empty.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    // Members are initialised in the order they are declared, so the client has to stay above this
    // one, which is built from it.
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::shared_ptr<CaseBenchCubit> cubit;
    ServiceOrderCaseDialog* dialog = nullptr;

    CaseBenchDialog()
    {
        // Set before the cubit and the dialog are made, so a read during their construction
        // already gets this empty page.
        client->answer = test::RecordingClient::respond(
            200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":20,"totalCount":0}})");
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        cubit = std::make_shared<CaseBenchCubit>(ServiceRepository(api), CustomerRepository(api), OrderRepository(api),
                                                 ProductRepository(api), false, QStringLiteral("case-bench"),
                                                 user.storeUid, user);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        dialog = new ServiceOrderCaseDialog(cubit, std::make_shared<const ServiceOrderCaseStackEntry>(), user);
        column->addWidget(dialog);
        window->resize(1280, 800);
        window->show();
        // The dialog is shown first and gets its first state afterwards. Round 0 is used up here,
        // which is why the timed rounds count from 1.
        cubit->land(caseBenchState(0));
        settle();
    }
    // The window, and the dialog in it, goes while the cubit is still open; the cubit is closed
    // when no dialog is left that shows it. Left to the order of the members alone, the cubit here
    // would be released before the window.
    ~CaseBenchDialog()
    {
        window.reset();
        cubit->close();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A new state until the window has painted it.
    void round(int n)
    {
        cubit->land(caseBenchState(n));
        // Delivers the layout requests that the new state caused, so that the repaint draws the
        // final geometry. Both steps run at once, and the caller can stop its clock on return.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->repaint();
    }
};

// Returns the fastest of the rounds, the one least disturbed by other work on the machine. Each
// state is built inside the timed span and so counts too. With no rounds the result would stay at
// the huge start value, which no limit accepts.
double bestStateMs(CaseBenchDialog& bench, int rounds)
{
    double best = 1e300;
    for (int i = 1; i <= rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        bench.round(i);
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// A case view whose work column holds 150 buttons, three to a row.
struct CaseArrowBench {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ServiceOrderCaseView* view = nullptr;
    // Holds the buttons in reading order, so index 75 is the first button of row 25. The widgets
    // belong to the window.
    QList<QPushButton*> stops;

    CaseArrowBench()
    {
        auto* column = new QVBoxLayout(window.get());
        view = new ServiceOrderCaseView;
        column->addWidget(view);
        ServiceOrderCaseViewPieces p;
        // 150 stops make 50 rows. The division drops a remainder, so the number of stops has to be
        // a multiple of three, or fewer buttons would be made than the report says.
        for (int row = 0; row < kCaseBenchStops / 3; ++row) {
            auto* line = new QWidget;
            auto* cells = new QHBoxLayout(line);
            cells->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < 3; ++i) {
                auto* b = new QPushButton(QStringLiteral("Stop %1").arg(row * 3 + i));
                // A push button takes its default focus policy from the style. Setting it here
                // makes each button a stop whatever the platform.
                b->setFocusPolicy(Qt::StrongFocus);
                cells->addWidget(b);
                stops.append(b);
            }
            p.workSections.append(line);
        }
        view->setPieces(std::move(p));
        window->resize(1280, 800);
        window->show();
        // Focus can only be given inside the active window, so the window has to be shown and its
        // events handled before a caller sets it.
        CaseBenchDialog::settle();
    }
    // One arrow key through the key router until the focus has moved.
    static void press(Qt::Key key)
    {
        // Needs a focused widget to send to, so callers set the focus first.
        QWidget* focus = QApplication::focusWidget();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        // Sent, not posted: the handling is over when the call returns, and the caller can read
        // the new focus at once.
        QApplication::sendEvent(focus, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        // The focus is asked for again because the press may have moved it. As with a real
        // keyboard, the release goes to the widget that has it now.
        QApplication::sendEvent(QApplication::focusWidget(), &up);
    }
};

double bestArrowMs(CaseArrowBench& bench, int rounds)
{
    // Stop 75 sits in row 25 of 50, with room both above and below.
    bench.stops.at(kCaseBenchStops / 2)->setFocus();
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QWidget* before = QApplication::focusWidget();
        const auto start = std::chrono::steady_clock::now();
        // Down and Up alternate, so the focus stays near the middle and does not run to an edge,
        // where a press could have nowhere to go.
        CaseArrowBench::press(i % 2 ? Qt::Key_Up : Qt::Key_Down);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // A press that moves nothing is quick but proves nothing, so it is left out. If none of
        // them moved the focus, the start value stays and the check in main fails.
        if (QApplication::focusWidget() != before)
            best = std::min(best, ms);
    }
    return best;
}

void BM_ServiceOrderCaseNewState(benchmark::State& state)
{
    CaseBenchDialog bench;
    // Raised before use, so the first state is that of round 1 and differs from the one the dialog
    // already shows.
    int n = 0;
    for (auto _ : state)
        bench.round(++n);
}
BENCHMARK(BM_ServiceOrderCaseNewState)->Unit(benchmark::kMillisecond);

void BM_ServiceOrderCaseArrow(benchmark::State& state)
{
    CaseArrowBench bench;
    bench.stops.at(kCaseBenchStops / 2)->setFocus();
    int n = 0;
    // The count is 1 at the first press, so this starts with Up and then turns back and forth
    // around the middle row.
    for (auto _ : state)
        CaseArrowBench::press(++n % 2 ? Qt::Key_Up : Qt::Key_Down);
}
BENCHMARK(BM_ServiceOrderCaseArrow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    KeyRouter::instance().install();
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    // What Initialize has not recognised is still in the list, and the run ends before anything is
    // measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Made after the benchmarks have finished and their windows are gone, so the hand-timed rounds
    // start from a new dialog.
    CaseBenchDialog dialog;
    const double stateMs = bestStateMs(dialog, 30);
    CaseArrowBench arrows;
    const double arrowMs = bestArrowMs(arrows, 60);
    std::printf("case view, new state rendered at 1280x800 (best of 30): %.3f ms (target %.0f ms)\n", stateMs,
                kCaseFrameMs);
    std::printf("case view, arrow move among %d stops (best of 60): %.4f ms (target %.0f ms)\n", kCaseBenchStops,
                arrowMs, kCaseArrowMs);
    // Both limits have to hold. The state gets one frame, while the arrow key gets a much tighter
    // millisecond.
    return tallyra::bench::benchExit(smoke, stateMs < kCaseFrameMs && arrowMs < kCaseArrowMs ? 0 : 1);
}
