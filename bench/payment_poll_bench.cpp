// A status check of a card payment running on the terminal, the client's work only (the backend
// answers at once): from the check's answer (decoded from its text, with a new terminal message
// each round) to the processing step drawn again in the payment dialog, the order panel of a
// 30-line order beside it. Prints the median and the worst; fails when the median takes a frame
// (16 ms) or more.

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_smoke.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/payment/settlement.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_status_messages.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"
#include "tallyra_client/features/payment/processing/processing_test_fakes.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"

using namespace tallyra;
using namespace tallyra::proctest;

namespace {

// The first round is not recorded, so 41 rounds give 40 figures.
constexpr int kPollBenchRounds = 41;
constexpr int kPollBenchLines = 30;
constexpr double kPollFrameMs = 16.0;

// The terminal's settlement in progress, with the messages the terminal shows up to this round.
std::string pollBenchSettlementText(int round)
{
    // The sample is read and parsed again on each call, which happens before the check starts and
    // so stays out of the figures. Its first settlement is the template: fields not set below keep
    // the sample's values, and the sample must hold at least one settlement.
    std::ifstream in(TALLYRA_WHOLE_ORDER_SAMPLE);
    const nlohmann::json order = nlohmann::json::parse(in);
    nlohmann::json s = order["settlements"][0];
    s["settlementUid"] = "uid-1";
    s["settlementCode"] = "NETS_CARD";
    s["settlementName"] = "Kort";
    s["state"] = "IN_PROGRESS";
    s["status"] = "PROCESSING";
    s["amount"] = 52050;
    nlohmann::json messages = nlohmann::json::array();
    // Round 0 gives one message, round 5 gives six and round 6 is back to one, so the list both
    // grows and shrinks. The round number in each text makes even a repeated step differ from the
    // round before.
    for (int m = 0; m <= round % 6; ++m)
        messages.push_back(
            {{"key", "TERMINAL_TEXT"},
             {"message", "Step " + std::to_string(m) + ": insert or tap the card (" + std::to_string(round) + ")"},
             {"timestamp", "2026-01-05T10:00:00.000Z"}});
    s["displayMessages"] = messages;
    return s.dump();
}

// The vector is taken by value, so sorting leaves the caller's figures in order. It must not be
// empty; 40 figures give index 20, the upper middle one.
double pollBenchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KeyRouter::instance().install();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    test::TestDeviceContext device;
    // The step's own 3-second polling never fires: each round's check is the one measured.
    ScopedVirtualClock virtualClock;
    DeviceInfo info;
    info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
    info.storeInfo.storeUid = QStringLiteral("device-store");
    test::runTask(device.device().setDeviceInfo(info));

    ProcessingFakes f;
    f.session.order = payOrder(payTotals(52050));
    f.session.order.orderNumber = QStringLiteral("100042");
    f.session.order.orderState = OrderOrderStateENUM::open;
    f.session.order.orderTotals.grandTotal = 52050;
    for (int i = 0; i < kPollBenchLines; ++i) {
        OrderItem item = payLine(QStringLiteral("line-%1").arg(i));
        item.name = QStringLiteral("Product number %1 with a fairly long name").arg(i);
        item.sku = QStringLiteral("SKU-%1").arg(i);
        item.quantityOrdered = 100;
        item.totalPrice = 1735;
        f.session.order.items.append(item);
    }
    // The settlement created is round 0 of the same uid that the later answers carry, so each
    // check returns a newer state of this one settlement.
    f.created = Settlement::fromTallyraCore(
        api::SettlementResponseSchema::fromJson(nlohmann::json::parse(pollBenchSettlementText(0))));

    int round = 0;
    std::string answer = pollBenchSettlementText(0);
    QElapsedTimer clock;
    clock.start();
    qint64 answeredAt = 0;
    PaymentProcessingBackend processing = f.backend();
    // The answer text, the clock and the answer time are captured by reference. Rewriting the text
    // before a check is what changes the next answer, and all three must outlive the dialog that
    // holds this function.
    processing.getOrderSettlement = [&](std::optional<bool>, QString, QString, QString,
                                        QString) -> QCoro::Task<Settlement> {
        // The time is noted before the decode, so parsing the answer counts towards the round.
        answeredAt = clock.nsecsElapsed();
        co_return Settlement::fromTallyraCore(api::SettlementResponseSchema::fromJson(nlohmann::json::parse(answer)));
    };

    QWidget window;
    window.resize(1280, 720);
    window.show();
    GlobalBanner::init(&window);
    PaymentDialogDeps deps;
    deps.backend = f.sessionBackend();
    auto steps = std::make_shared<PaymentStepDeps>();
    steps->processing = processing;
    deps.steps = steps;
    // The outer optional stays empty until the dialog has finished; the inner one is the dialog's
    // own result.
    std::optional<std::optional<OrderPaymentModalResult>> result;
    // The coroutine takes what it needs as parameters, which are kept in its own frame. Captures
    // would live in the lambda object instead and could be gone when it resumes.
    auto run = [](QWidget* context, PaymentDialogDeps d,
                  std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
        auto dialog =
            PaymentDialog::open(context, {}, QStringLiteral("order-1"), QStringLiteral("store-1"), std::move(d));
        *out = co_await std::move(dialog);
    };
    spawn(run(&window, std::move(deps), &result));
    // The view is searched for anew on each call, as it exists only once the dialog has opened.
    auto view = [&] { return window.findChild<PaymentDialogView*>(); };
    if (!test::pumpUntil([&] { return view() && view()->flow(); })) {
        std::fprintf(stderr, "the payment dialog did not open\n");
        return 1;
    }
    OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::netsCard);
    method.name = QStringLiteral("Kort");
    method.storePaymentMethodUid = QStringLiteral("spm");
    PaymentFlowProcessPaymentState step;
    step.paymentMethod = method;
    step.inputArgs = PaymentInputArgs{{}, std::nullopt, std::nullopt};
    // The processing step is pushed straight onto the flow, without going through the method list
    // or an input step.
    view()->flow()->pushState(step);
    if (!test::pumpUntil([&] { return window.findChild<PaymentProcessingView*>() != nullptr; })) {
        std::fprintf(stderr, "no processing step\n");
        return 1;
    }
    // Work still left from opening the step runs here and not in the first rounds.
    test::pumpEvents(300);
    PaymentProcessingView* processingView = window.findChild<PaymentProcessingView*>();
    const std::shared_ptr<PaymentProcessingCubit> cubit = processingView->cubit();

    std::vector<double> ms;
    int shownMessages = 0;
    for (int r = 0; r < kPollBenchRounds; ++r) {
        answer = pollBenchSettlementText(++round);
        // The check itself; the answer's decode and everything after it are measured.
        test::runTask(cubit->onCheckForSettlementStatus());
        // Queued work is delivered first, then any layout requests still waiting, so that the
        // repaint draws the new messages in their places.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.repaint();
        const double taken = double(clock.nsecsElapsed() - answeredAt) / 1e6;
        // Leaving out the first round keeps the one-time costs of a first redraw from the median
        // and the worst.
        if (r > 0)
            ms.push_back(taken);
        // The count starts over each round, so after the loop it tells of the last round only.
        // That is round 41, whose texts contain "(41)"; lines left from an earlier round do not
        // match. The search runs after the time is taken.
        shownMessages = 0;
        for (const PaymentStatusMessageWidget* line : processingView->findChildren<PaymentStatusMessageWidget*>())
            if (line->isVisibleTo(&window) && line->text().contains(QStringLiteral("(%1)").arg(round)))
                ++shownMessages;
        // Whatever is still pending is handled between rounds, outside the measured time.
        QApplication::processEvents();
    }
    const double median = pollBenchMedian(ms);
    const double worst = *std::max_element(ms.begin(), ms.end());
    std::printf("poll answer to the processing step drawn (30-line order): median %.2f ms, worst %.2f ms over %zu "
                "rounds; frame %.0f ms\n",
                median, worst, ms.size(), kPollFrameMs);
    // This failure returns 1 directly, whether or not it is a smoke run, while the time limit
    // below goes through benchExit with the smoke flag.
    if (shownMessages == 0) {
        std::fprintf(stderr, "the last round's messages are not shown\n");
        return 1;
    }
    // A median of exactly 16 ms fails too. The worst round is printed but does not decide the
    // result.
    if (median >= kPollFrameMs) {
        std::fprintf(stderr, "a poll answer takes a frame or more to show\n");
        return tallyra::bench::benchExit(smoke, 1);
    }
    return 0;
}
