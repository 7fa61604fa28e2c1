// The week view receiving a week of 1 000 cases (20 pages of 50 from an in-process client): from
// the last page's answer until the seven columns' cards are built, laid out and painted (budget
// 100 ms); then an arrow key from one card to the next, focused and painted (budget one frame).

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "service/service_orders/service_orders_cubit.h"
#include "service/service_orders/service_orders_options_cubit.h"
#include "service/service_orders/service_orders_week_cubit.h"
#include "service/service_orders/widgets/service_orders_week_view.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"

using namespace tallyra;

namespace {

// Scripts an in-process client with the options and twenty pages of cases, builds the week view on
// three cubits and measures two things: the last page until painted, and one arrow key step. Each
// round makes a new bench and calls make, receive and arrow in that order, since each needs what
// the one before left behind. Two signal handlers store the times at which the last page came in
// and the columns were shown. The best round is held against the budgets, and a wrong card count
// fails the run whatever the times.
constexpr int kWeekBenchCases = 1000;
constexpr double kWeekLayoutMs = 100.0;
constexpr double kWeekFrameMs = 16.0;
using WeekClock = std::chrono::steady_clock;

api::Json weekFixture(const char* path)
{
    std::ifstream in(std::string(TALLYRA_WEEK_FIXTURES) + "/" + path);
    return api::Json::parse(in);
}

// Page n of the week: 50 cases spread over the seven days of Monday 5 January 2026, numbers and
// customers differing from case to case and from round to round.
QByteArray weekPageText(int page, int round)
{
    const api::Json one = weekFixture("service_models/case.json");
    const char* customers[] = {"Ingrid Haugen", "Jonas Berg", "Maja Lind", "Bryggen Båt og Fritid AS"};
    api::Json items = api::Json::array();
    for (int i = 0; i < 50; ++i) {
        // The index runs on over the pages, so uids are unique in the week: page 3, item 7 is case
        // 157.
        const int k = page * 50 + i;
        api::Json c = one;
        c["serviceOrderUid"] = "so-" + std::to_string(k);
        // The step of 2000 is wider than the 1000 cases, so no number comes back in a later round:
        // case 157 is 10157 in round 0 and 12157 in round 1. Text kept from an earlier round
        // cannot be reused for these cards.
        const std::string n = std::to_string(10000 + k + 2000 * round);
        c["serviceNumber"] = "S-" + n;
        c["customerName"] = std::string(customers[k % 4]) + " " + n;
        c["title"] = std::string(k % 2 ? "Gears skip under load on steep hills " : "Annual service ") + n;
        c["serviceStatusUid"] = k % 2 ? "st-bench" : "st-new";
        // Cases go round the seven days, and the minute moves on once per full turn. Case 999 gets
        // day 5 and minute 142, which is 2026-01-10 at 09:22. Six days hold 143 cases and Sunday
        // 142. All times lie between 07:00 and 09:22 UTC, so they fall on the same date in Oslo.
        const int day = k % 7;
        const int minute = (k / 7) % 600;
        char at[40];
        std::snprintf(at, sizeof at, "2026-01-%02dT%02d:%02d:00.000Z", 5 + day, 7 + minute / 60, minute % 60);
        c["readyAtEstimate"] = at;
        items.push_back(std::move(c));
    }
    // Page numbers start at 1 on the wire, while the loop counts from 0. The total of 1000 at 50 a
    // page is what makes the read twenty pages long.
    const api::Json body = {{"items", std::move(items)},
                            {"paging", {{"pageNumber", page + 1}, {"pageSize", 50}, {"totalCount", kWeekBenchCases}}}};
    return QByteArray::fromStdString(body.dump());
}

// Runs the pending work of one frame without waiting for the event loop: posted events first, then
// polish, then layout, with a second layout pass for requests that arise late. repaint() paints
// before it returns, so a clock read after this call includes the painting.
void deliverWeekFrame(QWidget* w)
{
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->repaint();
}

struct WeekBench {
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    std::shared_ptr<ServiceOrdersOptionsCubit> options;
    std::shared_ptr<ServiceOrdersCubit> list;
    std::shared_ptr<ServiceOrdersWeekCubit> week;
    std::unique_ptr<ServiceOrdersWeekView> view;
    WeekClock::time_point lastPage;
    WeekClock::time_point built;

    // The view goes first because it was built on the cubits, which are then closed in the reverse
    // order of their creation. make() must have run, as the three cubits are used here without a
    // null check.
    ~WeekBench()
    {
        view.reset();
        week->close();
        list->close();
        options->close();
    }
    void make(int round)
    {
        const api::Json o = weekFixture("service_orders/options.json");
        const QString base = QStringLiteral("/tenants/tenant-1/serviceorders/");
        const auto part = [&o](const char* key) { return QByteArray::fromStdString(o.at(key).dump()); };
        // Every read the options make, answered as the app's backend would.
        client->script("GET", base + "statuses", 200, part("statuses"));
        client->script("GET", base + "stores", 200, part("stores"));
        client->script("GET", base + "types", 200, part("types"));
        client->script("GET", base + "jobtypes", 200, part("jobTypes"));
        client->script("GET", base + "settings", 200, part("settings"));
        client->script("GET", QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"), 200,
                       part("storeSettings"));
        client->script("GET", base + "formfields", 200, part("formFields"));
        // The forms path is scripted twice with different bodies, general forms before store
        // forms, and the twenty search pages share one path in page order. Keep the order of these
        // calls, as the path does not tell the answers apart.
        client->script("GET", base + "forms", 200, part("generalForms"));
        client->script("GET", base + "forms", 200, part("storeForms"));
        client->script("GET", base + "externalworkshops", 200, part("externalWorkshops"));
        for (int p = 0; p < 20; ++p)
            client->script("POST", base + "search", 200, weekPageText(p, round));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        options = ServiceOrdersOptionsCubit::create(ProductRepository(api), ServiceRepository(api), user);
        list = ServiceOrdersCubit::create({}, ServiceRepository(api), user);
        week = ServiceOrdersWeekCubit::create({}, ServiceRepository(api), QTimeZone("Europe/Oslo"), user);
        // Heard before the view: the moment the last page is in.
        QObject::connect(week.get(), &CubitBase::changed, [this] {
            if (week->state().serviceOrders.isComplete())
                lastPage = WeekClock::now();
        });
        view = std::make_unique<ServiceOrdersWeekView>(week, list, options, ServiceOrdersWeekViewOptions{});
        QObject::connect(view.get(), &ServiceOrdersWeekView::columnsShown, [this] { built = WeekClock::now(); });
        view->resize(1280, 660);
        view->show();
        // The empty view is shown, laid out and painted here, so the cost of the first show does
        // not end up in the measured time.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        deliverWeekFrame(view.get());
    }
    // The read to the cards painted; the milliseconds since the last page.
    double receive()
    {
        spawn(week->onSearchChanged(ServiceOrdersFilter::initial("store-1"), QString()));
        // The limit on turns keeps a read that never completes from hanging the run; the card
        // count in main then shows what is missing.
        for (int i = 0; i < 2000 && !week->state().serviceOrders.isComplete(); ++i)
            QApplication::processEvents();
        deliverWeekFrame(view.get());
        if (qEnvironmentVariableIsSet("TALLYRA_WEEK_BENCH_SPLIT"))
            std::printf("  cards built %.1f ms, then laid out and painted %.1f ms\n",
                        std::chrono::duration<double, std::milli>(built - lastPage).count(),
                        std::chrono::duration<double, std::milli>(WeekClock::now() - built).count());
        // Counted from the last page, so fetching and decoding the pages before it is left out.
        return std::chrono::duration<double, std::milli>(WeekClock::now() - lastPage).count();
    }
    int shownCards() const
    {
        int n = 0;
        for (int d = 0; d < 7; ++d)
            n += int(view->cardsOf(d).size());
        return n;
    }
    // Down from the middle of Wednesday's cards to the next, painted.
    double arrow()
    {
        // Column 0 is Monday, so 2 is Wednesday. With its 143 cards the key goes from card 71 to
        // card 72.
        const QList<ServiceOrderWeekCardWidget*> cards = view->cardsOf(2);
        QWidget* from = cards.at(cards.size() / 2);
        // Scrolled to, as the keys would have brought it.
        view->columnScrollArea(2)->verticalScrollBar()->setValue(from->y());
        // Scrolling, focusing and painting the starting card are finished before the clock starts.
        from->setFocus();
        deliverWeekFrame(view.get());
        QWidget* to = cards.at(cards.size() / 2 + 1);
        const auto start = WeekClock::now();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(from, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        // The release goes to whichever widget has the focus by now, as the press should have
        // moved it.
        QApplication::sendEvent(QApplication::focusWidget(), &up);
        deliverWeekFrame(view.get());
        const double ms = std::chrono::duration<double, std::milli>(WeekClock::now() - start).count();
        // If the focus is on any other widget than the next card, the step counts as 1e9 ms and
        // cannot pass as a fast one.
        return QApplication::focusWidget() == to ? ms : 1e9;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    KeyRouter::instance().install();
    // Log lines are dropped, so writing them does not add to the times.
    setNamedLogSink([](const QString&, const QString&) {});
    // Tuesday of the week the cases lie in. The measured times come from steady_clock.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 6), QTime(10, 0), Qt::UTC));
    const int rounds = smoke ? 1 : 9;
    std::vector<double> layouts;
    std::vector<double> arrows;
    bool shown = true;
    for (int i = 0; i < rounds; ++i) {
        WeekBench b;
        b.make(i);
        layouts.push_back(b.receive());
        shown = shown && b.shownCards() == kWeekBenchCases;
        // Qt reports a focus widget only in the active window, so arrow() needs this. It comes
        // after receive() to stay out of the layout time.
        b.view->activateWindow();
        QApplication::setActiveWindow(b.view.get());
        arrows.push_back(b.arrow());
    }
    std::sort(layouts.begin(), layouts.end());
    std::sort(arrows.begin(), arrows.end());
    // After sorting, the front is the best round. It alone is held against the budget; the median
    // is only printed.
    const bool layoutWithin = layouts.front() < kWeekLayoutMs;
    const bool arrowWithin = arrows.front() < kWeekFrameMs;
    std::printf("last page to 1000 week cards painted: best %.1f ms, median %.1f ms of %d (budget %.0f ms): %s\n",
                layouts.front(), layouts[layouts.size() / 2], rounds, kWeekLayoutMs, layoutWithin ? "within" : "OVER");
    std::printf(
        "arrow key to the next card focused and painted: best %.2f ms, median %.2f ms (one frame %.0f ms): %s\n",
        arrows.front(), arrows[arrows.size() / 2], kWeekFrameMs, arrowWithin ? "within" : "OVER");
    if (!shown)
        std::printf("week view: not every card was shown\n");
    // Missing cards give 1 directly, in a smoke run too; only the timing result goes through
    // benchExit.
    return !shown ? 1 : tallyra::bench::benchExit(smoke, layoutWithin && arrowWithin ? 0 : 1);
}
