// The case log at 1280 x 800 with 300 entries over ten days: a reread (new lists, every entry
// marked edited or not in turn) until the log has rebuilt its rows, days and 50 drawn rows and
// painted them; and "Show more" until the next 50 rows are laid out and the view painted. Each
// must fit in a frame. The log sits in a scroll view, as in the case's work column.
// Runs on the offscreen platform with the app's theme.

#include <QApplication>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_smoke.h"
#include "core/keyboard/key_router.h"
#include "core/theme/app_theme.h"
#include "service/service_order_case/timeline/service_order_case_timeline_widget.h"

using namespace tallyra;

namespace {

// Times two operations of the case log inside a scroll area: replacing its inputs, and drawing
// more rows after a click. The rereads share one window, and each gets inputs in which the edited
// marks have switched. Each click gets a window of its own, because it changes how many rows are
// drawn. A timed span ends with the layout requests delivered and a direct repaint, and start-up
// work is settled before the clock starts. Both medians must be under the frame limit.
constexpr double kLogFrameMs = 16.0;
constexpr int kLogEntries = 300;
constexpr int kLogRounds = 30;

ServiceOrderCaseTimelineWidget::Inputs logBenchInputs(int round)
{
    ServiceOrderCaseTimelineWidget::Inputs inputs;
    // A fixed moment instead of the current time, so each run spreads the entries over the same
    // days. In the Oslo zone set below it is 23:00.
    const QDateTime newest(QDate(2026, 12, 27), QTime(22, 0), Qt::UTC);
    const ServiceEventTypeENUM kinds[] = {ServiceEventTypeENUM::note,      ServiceEventTypeENUM::statusChanged,
                                          ServiceEventTypeENUM::diagnosis, ServiceEventTypeENUM::quoteApproved,
                                          ServiceEventTypeENUM::salePaid,  ServiceEventTypeENUM::storeMessage};
    for (int i = 0; i < kLogEntries; ++i) {
        ServiceEvent e;
        e.serviceEventUid = QStringLiteral("log-bench-%1").arg(i);
        e.serviceOrderUid = QStringLiteral("case-bench");
        // Six kinds in turn give fifty entries of each. Entry 0 is a note, entry 1 a status
        // change, entry 5 a store message, and entry 6 a note again.
        e.eventType = kinds[i % 6];
        e.visibility = i % 3 ? VisibilityENUM::internal : VisibilityENUM::public_;
        e.note = QStringLiteral("Entry %1: checked the gears and\nadjusted the rear brake").arg(i);
        e.tenantUserUid = QStringLiteral("user-1");
        e.tenantUserDisplayName = QStringLiteral("Kari Nordmann");
        // Just the status changes point at a status, and st-1 is the one listed in the inputs
        // below, so its name can be found.
        e.serviceStatusUid = e.eventType == ServiceEventTypeENUM::statusChanged ? QStringLiteral("st-1") : QString();
        e.quoteAmount =
            e.eventType == ServiceEventTypeENUM::quoteApproved ? std::optional<qint64>(149000) : std::nullopt;
        // In round 0 the even entries are edited, in round 1 the odd ones. Each entry therefore
        // differs from the round before, and no row can be kept as it was.
        e.edited = (i + round) % 2 == 0;
        // Steps of 2880 seconds are 48 minutes, so 30 entries fill 24 hours and 300 fill ten days.
        // The list runs from newest to oldest.
        e.createdAt = api::DateTime::fromQDateTime(newest.addSecs(-2880 * i));
        inputs.events.append(e);
        // Entries 5, 11, 17 and so on are store messages, and each gets one text message tied to
        // it by the entry's uid.
        if (e.eventType == ServiceEventTypeENUM::storeMessage) {
            Notification n;
            n.notificationUid = e.serviceEventUid + QStringLiteral("-sms");
            n.serviceEventUid = e.serviceEventUid;
            n.messageType = MessageTypeENUM::sms;
            // Entries 5, 17, 29 and so on have failed, while 11, 23, 35 and so on went through:
            // half of the fifty messages each way, so both outcomes are drawn.
            n.state = i % 12 == 5 ? NotificationStateENUM::failed : NotificationStateENUM::complete;
            n.createdAt = e.createdAt;
            inputs.notifications.append(n);
        }
    }
    ServiceStatus status;
    status.serviceStatusUid = QStringLiteral("st-1");
    status.name = QStringLiteral("On the bench");
    inputs.serviceStatuses = {status};
    inputs.serviceOrder.serviceOrderUid = QStringLiteral("case-bench");
    inputs.zone = QTimeZone(QByteArrayLiteral("Europe/Oslo"));
    return inputs;
}

struct LogBench {
    // Owns the whole widget tree. The timeline pointer below is a plain reference into it and is
    // valid as long as the window is.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ServiceOrderCaseTimelineWidget* timeline = nullptr;

    LogBench()
    {
        // In a scroll view, as in the case's work column.
        auto* column = new QVBoxLayout(window.get());
        auto* scroll = new QScrollArea;
        // Lets the content follow the width of the viewport, so the rows wrap as wide as the
        // window allows.
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        timeline = new ServiceOrderCaseTimelineWidget(logBenchInputs(0), {});
        inner->addWidget(timeline);
        // Takes up spare height, so a short log stays at the top and is not stretched.
        inner->addStretch(1);
        scroll->setWidget(content);
        column->addWidget(scroll);
        window->resize(1280, 800);
        window->show();
        // Gets the first show, layout and paint out of the way, so they do not fall into the first
        // timed round.
        settle();
    }
    static void settle()
    {
        // Handling one event can post others, so a single turn might leave work behind. The number
        // of turns is fixed, so this cannot wait forever.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void paint()
    {
        // The layout has to be done before painting, or the old geometry would be painted. The
        // repaint that follows draws at once, where an update would only be scheduled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->repaint();
    }
};

// Takes a copy, so sorting leaves the caller's list in the order of the rounds. The list must not
// be empty. With 30 values it returns index 15, the upper of the two middle ones.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Applied before any widget is made, so all the rows measured carry the theme.
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    KeyRouter::instance().install();

    std::vector<double> rereads;
    {
        LogBench bench;
        // Starts at 1 because the widget was built with the inputs of round 0. Round 1 is then
        // already a change for each entry.
        for (int round = 1; round <= kLogRounds; ++round) {
            // Made before the clock starts: building 300 entries is the benchmark's own work, not
            // the log's.
            ServiceOrderCaseTimelineWidget::Inputs inputs = logBenchInputs(round);
            const auto start = std::chrono::steady_clock::now();
            bench.timeline->setInputs(std::move(inputs));
            bench.paint();
            rereads.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // Left-over events are handled outside the timed span, so they do not slow the next
            // round.
            LogBench::settle();
        }
    }
    std::vector<double> more;
    for (int round = 0; round < kLogRounds; ++round) {
        // A new window each time, since after one click the log already shows 100 rows and a
        // second click would not measure the same step.
        LogBench bench;
        const auto start = std::chrono::steady_clock::now();
        bench.timeline->showMoreButton()->click();
        bench.paint();
        more.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // 50 rows at first and 50 more make 100. Any other number means that the time is for
        // different work, so the program fails here directly, in a smoke run too.
        if (bench.timeline->rowWidgets().size() != 100) {
            std::printf("show more drew %lld rows, not 100\n",
                        static_cast<long long>(bench.timeline->rowWidgets().size()));
            return 1;
        }
    }
    const double rereadMedian = median(rereads);
    const double moreMedian = median(more);
    std::printf("reread of %d entries, 50 drawn: best %.2f ms, median %.2f ms (target %.0f ms)\n", kLogEntries,
                *std::min_element(rereads.begin(), rereads.end()), rereadMedian, kLogFrameMs);
    std::printf("show more to 100 drawn: best %.2f ms, median %.2f ms (target %.0f ms)\n",
                *std::min_element(more.begin(), more.end()), moreMedian, kLogFrameMs);
    return tallyra::bench::benchExit(smoke, rereadMedian < kLogFrameMs && moreMedian < kLogFrameMs ? 0 : 1);
}
