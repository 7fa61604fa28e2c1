// The discount dialog over an order of 100 lines, all selected: one keystroke of a package price
// (the distribution over the lines computed again), and one keystroke in the value field with the
// table drawn again. The first must stay under 1 ms, the second inside one frame. Runs on the
// offscreen platform unless another is asked for.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench_smoke.h"
#include "core/keyboard/key_router.h"
#include "features/sale/discount/discount_cubit.h"
#include "features/sale/discount/sale_discount_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

constexpr int kDiscountBenchLines = 100;
constexpr double kKeystrokeLimitMs = 1.0;
constexpr double kFrameMs = 16.0;

Order hundredLineOrder()
{
    Order o;
    o.orderUid = QStringLiteral("order-bench");
    o.storeUid = QStringLiteral("store-bench");
    for (int i = 0; i < kDiscountBenchLines; ++i) {
        OrderItem item;
        item.orderItemUid = QStringLiteral("line-%1").arg(i);
        item.name = QStringLiteral("Produkt nummer %1").arg(i);
        item.itemPrice = 1990 + 137 * i;
        item.quantityOrdered = 100 * (1 + i % 3);
        item.totalPrice = item.itemPrice * item.quantityOrdered / 100;
        item.allowedActions = {AllowedActionENUM::discount};
        o.items.append(item);
    }
    return o;
}

DiscountBackend idleDiscountBackend()
{
    DiscountBackend b;
    b.getOrder = [](QString, QString, QString) -> QCoro::Task<Order> { co_return Order{}; };
    return b;
}

std::shared_ptr<DiscountCubit> packagePriceCubit()
{
    auto cubit = DiscountCubit::create(hundredLineOrder(), idleDiscountBackend(), std::nullopt, {}, QString());
    cubit->onDiscountTypeChanged(DiscountType::packagePrice);
    cubit->onItemAllSelectionToggled();
    return cubit;
}

void BM_PackagePriceKeystroke(benchmark::State& state)
{
    auto cubit = packagePriceCubit();
    int i = 0;
    for (auto _ : state) {
        cubit->onDiscountInputChanged(QStringLiteral("%1,50").arg(5000 + (i++ % 50)));
        benchmark::DoNotOptimize(cubit->state().packagePriceItemDiscounts.size());
    }
}
BENCHMARK(BM_PackagePriceKeystroke)->Unit(benchmark::kMicrosecond);

double bestPackagePriceKeystrokeMs()
{
    auto cubit = packagePriceCubit();
    double best = 1e300;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        cubit->onDiscountInputChanged(QStringLiteral("%1,50").arg(5000 + i));
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The dialog on a window of the app's size, every line selected and the value field focused.
struct DiscountTableBench {
    QWidget window;
    QLineEdit* editor = nullptr;
    std::optional<QCoro::Task<void>> dialog;

    DiscountTableBench()
    {
        window.resize(1280, 720);
        (new QVBoxLayout(&window))->addStretch();
        window.show();
        SaleDiscountDialogArgs args;
        args.order = hundredLineOrder();
        args.backend = idleDiscountBackend();
        args.currencyCode = QStringLiteral("NOK");
        dialog.emplace(SaleDiscountDialog::open(&window, std::move(args)));
        QApplication::processEvents();
        QWidget* top = DialogHost::of(&window)->top();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : top, Qt::Key_A,
                        Qt::ControlModifier);
        QApplication::processEvents();
        if (auto* field = top->findChild<GlobalTextFieldWidget*>(QStringLiteral("discountValueField")))
            editor = field->lineEdit();
    }
    ~DiscountTableBench()
    {
        DialogHost::of(&window)->closeAll();
        QApplication::processEvents();
    }

    // A digit or its removal, then the window drawn.
    void keystroke(int i)
    {
        QTest::keyClick(editor, i % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
        window.repaint();
    }
};

void BM_DiscountTableKeystrokeAndRedraw(benchmark::State& state)
{
    DiscountTableBench bench;
    if (!bench.editor) {
        state.SkipWithError("no value field");
        return;
    }
    QTest::keyClick(bench.editor, Qt::Key_1);
    int i = 0;
    for (auto _ : state)
        bench.keystroke(i++);
}
BENCHMARK(BM_DiscountTableKeystrokeAndRedraw)->Unit(benchmark::kMillisecond);

double bestTableRedrawMs()
{
    DiscountTableBench bench;
    if (!bench.editor)
        return 1e300;
    QTest::keyClick(bench.editor, Qt::Key_1);
    double best = 1e300;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        bench.keystroke(i);
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KeyRouter::instance().install();
    tallyra::bench::smokeBenchmarkArgs(smoke, argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double keystroke = bestPackagePriceKeystrokeMs();
    const double redraw = bestTableRedrawMs();
    std::printf("package price keystroke over %d lines: best %.3f ms (limit %.1f ms): %s\n", kDiscountBenchLines,
                keystroke, kKeystrokeLimitMs, keystroke < kKeystrokeLimitMs ? "within" : "OVER");
    std::printf("value keystroke and redraw of %d rows: best %.3f ms (one frame %.1f ms): %s\n", kDiscountBenchLines,
                redraw, kFrameMs, redraw < kFrameMs ? "within" : "OVER");
    return tallyra::bench::benchExit(smoke, keystroke < kKeystrokeLimitMs && redraw < kFrameMs ? 0 : 1);
}
