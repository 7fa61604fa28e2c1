// The payment dialog over an in-memory session: the first step painted after the load's last
// answer, a new session snapshot redrawn in the order panel of a 100-line order and in a method
// list of 15 methods, and one keystroke in a method's amount field until the step's state holds it. Runs on the offscreen platform with the app's
// theme; each figure is compared with one frame (16 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PAYBENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#define PAYBENCH_SLOWDOWN (RUNNING_ON_VALGRIND ? 100 : 1)
#else
#define PAYBENCH_TOGGLE_COLLECT()
#define PAYBENCH_SLOWDOWN 1
#endif

#include "bench_smoke.h"
#include "core/root/app_root.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_input_cubit.h"
#include "features/payment/payment_method_input_view.h"
#include "features/payment/payment_methods_view.h"
#include "features/payment/payment_order_view.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_client/features/payment/payment_test_models.h"
#include "widgets/amount_fields.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::paytest;

namespace {

constexpr double kFrameMs = 16.0;

// Under Valgrind the program runs many times slower: the app's timers wait the slowdown's factor
// longer, so that what follows the first paint at full speed (the panel's lines) still follows it.
class SlowedClock final : public Clock {
public:
    explicit SlowedClock(int factor) : m_factor(factor) {}
    QDateTime now() const override { return m_real.now(); }
    TimerHandle start(int ms, std::function<void()> fn, bool repeating) override
    {
        return m_real.start(ms * m_factor, std::move(fn), repeating);
    }

private:
    RealClock m_real;
    int m_factor;
};

struct PayBenchRig {
    PaySessionFakes fakes;
    std::unique_ptr<QWidget> window;
    PaymentDialogView* view = nullptr;

    // gate: when set, the method list's read waits for it and the rig does not wait for the steps.
    PayBenchRig(int lines, int methods, bool withParameter = false, std::optional<Completer<bool>> gate = {})
    {
        fakes.order = payOrder(payTotals(1250000));
        fakes.order.orderNumber = QStringLiteral("100042");
        fakes.order.orderTotals.grandTotal = 1250000;
        for (int i = 0; i < lines; ++i) {
            OrderItem item = payLine(QStringLiteral("line-%1").arg(i));
            item.name = QStringLiteral("Product number %1 with a fairly long name").arg(i);
            item.sku = QStringLiteral("SKU-%1").arg(i);
            item.quantityOrdered = 100;
            item.itemPrice = 12500;
            item.totalPrice = 12500;
            fakes.order.items.append(item);
        }
        for (int i = 0; i < methods; ++i) {
            OrderPaymentMethod m = payMethod(i == 0 ? PaymentMethodCodeENUM::cash : PaymentMethodCodeENUM::netsCard);
            m.name = QStringLiteral("Method %1").arg(i);
            m.description = i % 2 ? QStringLiteral("Paid on the terminal at the counter") : QString();
            m.storePaymentMethodUid = QStringLiteral("spm-%1").arg(i);
            m.position = i;
            m.visibility = i < 3 ? PaymentMethodVisibilityENUM::featured : PaymentMethodVisibilityENUM::listed;
            if (withParameter) {
                PaymentMethodParameter p;
                p.key = QStringLiteral("REFERENCE_TEXT");
                p.name = QStringLiteral("Reference");
                p.keyType = TenantPaymentMethodParameterTypeENUM::text;
                m.parameters = {p};
            }
            fakes.methods.items.append(m);
        }
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        PaymentDialogDeps deps;
        deps.backend = fakes.backend();
        if (gate) {
            auto inner = deps.backend.listPaymentMethods;
            deps.backend.listPaymentMethods =
                [inner,
                 gate = *gate](QString tenant, QString store, QString order,
                               std::optional<QList<QString>> uids) -> QCoro::Task<OrderPaymentMethodListResponse> {
                Completer<bool> open = gate;
                [[maybe_unused]] const bool opened = co_await open;
                auto read = inner(tenant, store, order, uids);
                co_return co_await std::move(read);
            };
        }
        view = new PaymentDialogView({}, QStringLiteral("order-1"), QStringLiteral("store-1"), deps, QSize(1280, 720),
                                     window.get());
        window->show();
        if (gate)
            return;
        test::pumpUntil([&] { return view->flow() && view->findChild<PaymentMethodsView*>(); },
                        5000 * PAYBENCH_SLOWDOWN);
        // The panel makes its lines once it has painted.
        if (lines > 0)
            test::pumpUntil([&] { return view->findChild<QWidget*>(QStringLiteral("paymentOrderLines")) != nullptr; },
                            5000 * PAYBENCH_SLOWDOWN);
        test::pumpEvents(300);
    }
    // A changed order read through the session: every state holder gets the new snapshot.
    void publish(int n)
    {
        fakes.order.note = QStringLiteral("Note %1").arg(n);
        test::runTask(view->session()->getOrder());
    }
};

// Notes, from its start, the first paint of the dialog's frame (the step at the start of its fade)
// and the first paint of the method list itself (the first frame it shows in). Under Callgrind
// (--collect-atstart=no) it collects from its start to the frame's first paint.
class FirstStepPaintWatch : public QObject {
public:
    FirstStepPaintWatch()
    {
        PAYBENCH_TOGGLE_COLLECT();
        clock.start();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || listMs)
            return false;
        for (QObject* o = watched; o; o = o->parent()) {
            if (!frameMs && o->objectName() == QLatin1String("paymentDialogFrame")) {
                frameMs = double(clock.nsecsElapsed()) / 1e6;
                PAYBENCH_TOGGLE_COLLECT();
            }
            if (qobject_cast<PaymentMethodsView*>(o)) {
                listMs = double(clock.nsecsElapsed()) / 1e6;
                break;
            }
        }
        return false;
    }
    QElapsedTimer clock;
    std::optional<double> frameMs;
    std::optional<double> listMs;
};

// From the load's last answer (the method list) to the first paint of the dialog's frame with its
// first step, beside the panel of a 100-line order; "list_ms" to the list's own first paint.
void BM_PaymentFirstStepPaintsAfterLastAnswer(benchmark::State& state)
{
    double worst = 0;
    double list = 0;
    double listWorst = 0;
    // The fonts and the style's caches are loaded once per program, before the first sale opens.
    {
        PayBenchRig warm(100, 15);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : state) {
        Completer<bool> gate;
        auto rig = std::make_unique<PayBenchRig>(100, 15, false, gate);
        test::pumpUntil([&] { return rig->fakes.calls.contains(QStringLiteral("getOrder")); });
        test::pumpEvents(50);
        FirstStepPaintWatch watch;
        qApp->installEventFilter(&watch);
        gate.complete(true);
        while (!watch.listMs && watch.clock.elapsed() < 10000 * PAYBENCH_SLOWDOWN)
            QApplication::processEvents(QEventLoop::AllEvents);
        qApp->removeEventFilter(&watch);
        if (!watch.frameMs || !watch.listMs) {
            state.SkipWithError("the first step never painted");
            return;
        }
        state.SetIterationTime(*watch.frameMs / 1000.0);
        worst = std::max(worst, *watch.frameMs);
        list += *watch.listMs;
        listWorst = std::max(listWorst, *watch.listMs);
        if (qEnvironmentVariableIsSet("PAYBENCH_TRACE"))
            fprintf(stderr, "first step: frame %.1f ms, list %.1f ms\n", *watch.frameMs, *watch.listMs);
        rig.reset();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["worst_ms"] = worst;
    state.counters["list_ms"] = list / double(state.iterations());
    state.counters["list_worst_ms"] = listWorst;
    state.counters["frame_ms"] = kFrameMs;
}
BENCHMARK(BM_PaymentFirstStepPaintsAfterLastAnswer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// From the read's answer to the panel and the list redrawn and painted.
void BM_PaymentSnapshotRedrawsPanelOf100LinesAndListOf15Methods(benchmark::State& state)
{
    PayBenchRig rig(100, 15);
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        rig.publish(++n);
        // The queued publication, the new tiles and rows, then one paint.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        rig.window->repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        if (qEnvironmentVariableIsSet("PAYBENCH_TRACE"))
            fprintf(stderr, "snapshot %d: %.1f ms\n", n, ms);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["frame_ms"] = kFrameMs;
}
BENCHMARK(BM_PaymentSnapshotRedrawsPanelOf100LinesAndListOf15Methods)->Unit(benchmark::kMillisecond)->Iterations(30);

// The method list alone: 15 methods built again from a snapshot and painted.
void BM_PaymentMethodListOf15Redraw(benchmark::State& state)
{
    PayBenchRig rig(3, 15);
    int n = 0;
    for (auto _ : state) {
        rig.publish(++n);
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (auto* list = rig.view->findChild<PaymentMethodsView*>())
            list->repaint();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaymentMethodListOf15Redraw)->Unit(benchmark::kMillisecond)->Iterations(30);

// One digit typed in the input step's amount field until the state holds the new amount.
void BM_PaymentAmountKeystrokeToState(benchmark::State& state)
{
    // A method with a parameter opens the input step.
    PayBenchRig rig(10, 1, true);
    rig.view->flow()->onValidPaymentMethodSelected(rig.fakes.methods.items.first());
    test::pumpUntil([&] { return rig.view->findChild<PaymentMethodInputView*>() != nullptr; });
    test::pumpEvents(300);
    auto* input = rig.view->findChild<PaymentMethodInputView*>();
    if (!input || !input->amountField()) {
        state.SkipWithError("no input step");
        return;
    }
    QWidget* editor = input->amountField()->field()->editor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("1"));
    int digits = 1;
    for (auto _ : state) {
        if (digits >= 6) {
            state.PauseTiming();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("1"));
            digits = 1;
            state.ResumeTiming();
        }
        const qint64 before = input->cubit()->state().amountToSettle;
        QTest::keyClick(editor, Qt::Key_5);
        ++digits;
        if (input->cubit()->state().amountToSettle == before)
            state.SkipWithError("the keystroke did not reach the state at once");
        editor->repaint();
    }
}
BENCHMARK(BM_PaymentAmountKeystrokeToState)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    test::TestDeviceContext context;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    test::runTask(context.device().setDeviceInfo(info));
    SlowedClock slowed(PAYBENCH_SLOWDOWN);
    if (PAYBENCH_SLOWDOWN > 1)
        AppRoot::self().replace<Clock>(&slowed);
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AppRoot::self().replace<Clock>(nullptr);
    (void)smoke;
    return 0;
}
