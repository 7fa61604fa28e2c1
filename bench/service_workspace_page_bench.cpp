// The service workspace page receiving a page of 50 cases: from the answer (decoded from its text,
// an in-process client answering at once) until the 50 rows are built, laid out and painted. One
// frame is the budget of the median of 15.

#include <valgrind/callgrind.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "features/list_search_page/list_search_page_layout.h"
#include "service/service_orders_page/service_orders_page.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"

using namespace tallyra;

namespace {

// Opens the real page against an in-process client, lets it settle on an empty list, then swaps in
// an answer of 50 cases and times a refresh until the rows are painted. make() does all the
// untimed work and must return true before receive() is called. Each round has its own client and
// page, so no rows are left from the round before. The median decides, and a round that does not
// show its 50 rows fails the run.
constexpr int kWorkspaceBenchCases = 50;
constexpr double kWorkspaceFrameMs = 16.0;
const QString kWorkspaceBase = QStringLiteral("/tenants/tenant-1/serviceorders/");

api::Json workspaceFixture(const char* path)
{
    std::ifstream in(std::string(TALLYRA_WORKSPACE_FIXTURES) + "/" + path);
    return api::Json::parse(in);
}

// The case fixture under 50 numbers, titles and customers, some worked elsewhere, some without an
// estimate. Numbers, titles and customers differ from row to row and from round to round, as on a
// real page; statuses, types, stores and dates repeat.
QByteArray workspacePageText(int round)
{
    const api::Json one = workspaceFixture("service_models/case.json");
    const char* customers[] = {"Ingrid Haugen", "Jonas Berg", "Maja Lind", "Bryggen Båt og Fritid AS"};
    api::Json items = api::Json::array();
    for (int i = 0; i < kWorkspaceBenchCases; ++i) {
        api::Json c = one;
        c["serviceOrderUid"] = "so-" + std::to_string(i);
        // Rounds lie 100 apart and a page holds 50, so numbers never meet: round 0 has 5001 to
        // 5050, round 1 has 5101 to 5150.
        const std::string n = std::to_string(5001 + i + 100 * round);
        c["serviceNumber"] = "S-" + n;
        c["title"] = std::string(i % 2 ? "Gears skip under load on steep hills " : "Annual service ") + n;
        c["customerName"] = std::string(customers[i % 4]) + " " + n;
        c["storeUid"] = "store-1";
        // Of the 50 cases, 17 are worked at store-2. Together with the 10 of high priority and the
        // 12 without an estimate below, this makes the rows differ in what they have to show.
        c["workshopStoreUid"] = i % 3 == 0 ? "store-2" : "store-1";
        c["serviceTypeUid"] = "type-bike";
        c["serviceStatusUid"] = i % 2 ? "st-bench" : "st-new";
        c["priority"] = i % 5 == 0 ? "HIGH" : "NONE";
        if (i % 4 == 3)
            c.erase("readyAtEstimate");
        items.push_back(std::move(c));
    }
    // A total of 180 at 50 a page means four pages, so the list has more to page through than the
    // rows it is given.
    const api::Json page = {{"items", std::move(items)},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 180}}}};
    return QByteArray::fromStdString(page.dump());
}

// Delivers posted events, polish and layout requests by hand, then paints at once, so that a frame
// is complete when the call returns and can be timed from outside.
void deliverWorkspaceFrame(QWidget* w)
{
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->repaint();
}

struct WorkspaceBench {
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    std::unique_ptr<ServiceOrdersPage> page;
    QByteArray text;

    void scriptOptions()
    {
        const api::Json o = workspaceFixture("service_orders/options.json");
        const auto script = [&](const QString& path, const char* key) {
            client->script("GET", path, 200, QByteArray::fromStdString(o.at(key).dump()));
        };
        script(kWorkspaceBase + "stores", "stores");
        script(kWorkspaceBase + "statuses", "statuses");
        script(kWorkspaceBase + "types", "types");
        script(kWorkspaceBase + "jobtypes", "jobTypes");
        script(kWorkspaceBase + "formfields", "formFields");
        script(kWorkspaceBase + "forms", "generalForms");
        // Same path as the line above with another body, so the order of the two calls matters.
        script(kWorkspaceBase + "forms", "storeForms");
        script(kWorkspaceBase + "externalworkshops", "externalWorkshops");
        // Both settings paths get forty answers each, which leaves room for the page to read them
        // many times over.
        for (int i = 0; i < 40; ++i) {
            script(kWorkspaceBase + "settings", "settings");
            script(QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"), "storeSettings");
        }
    }

    bool make(int round)
    {
        text = workspacePageText(round);
        scriptOptions();
        // The list search has no scripted answer of its own, so it is served by this one. Starting
        // empty means that the 50 rows are all new when receive() asks again.
        client->answer = test::RecordingClient::respond(
            200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":50,"totalCount":0}})");
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        page = std::make_unique<ServiceOrdersPage>(
            ServiceOrderCaseRepositories{ServiceRepository(api), CustomerRepository(api), OrderRepository(api),
                                         ProductRepository(api)},
            user);
        // Tall enough for 50 rows a page.
        page->resize(1280, int(serviceOrdersRowHeight() * (kWorkspaceBenchCases + 1)) + 400);
        page->show();
        // The table can still be null while the page starts up, so it is tested before the list
        // state. The wait ends after 200 turns at the latest.
        for (int i = 0; i < 200 && !(page->view()->table() && page->listCubit()->state().itemList.isComplete()); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Layout and painting left over from opening the page are worked off here and not in the
        // measured refresh.
        for (int i = 0; i < 5; ++i)
            deliverWorkspaceFrame(page.get());
        // Must come after the empty list has settled; set earlier, the rows could be built before
        // the clock starts.
        client->answer = test::RecordingClient::respond(200, text);
        // The page size follows from the room in the window, which was made 51 rows plus 400
        // pixels high. With a smaller page the refresh would not be the one this bench is about.
        return page->listCubit()->state().pageSize >= kWorkspaceBenchCases;
    }
    // The answer to the rows painted.
    bool receive()
    {
        spawn(page->listCubit()->onRefreshCurrentPage());
        // Stops at the turn in which the table holds all 50 rows, or after 50 turns, in which case
        // the return value is false.
        for (int i = 0; i < 50 && page->view()->table()->rows().size() != kWorkspaceBenchCases; ++i)
            QApplication::processEvents();
        deliverWorkspaceFrame(page.get());
        return page->view()->table()->rows().size() == kWorkspaceBenchCases;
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
    setNamedLogSink([](const QString&, const QString&) {});
    // Everything runs many times slower under Valgrind, so three rounds have to do there.
    const int rounds = RUNNING_ON_VALGRIND ? 3 : 15;
    std::vector<double> times;
    std::vector<double> repaints;
    bool shown = true;
    for (int i = 0; i < rounds; ++i) {
        WorkspaceBench b;
        if (!b.make(i)) {
            std::printf("the page did not ask for 50 rows\n");
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        // With collection off at the start, Callgrind counts only what happens between the two
        // toggles, which is the refresh and not the setup.
        CALLGRIND_TOGGLE_COLLECT;
        // receive() stands first so that it runs in every round; with shown in front, one failed
        // round would skip the rest.
        shown = b.receive() && shown;
        CALLGRIND_TOGGLE_COLLECT;
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // The same rows painted again (a hover, a focus change, the window uncovered).
        const auto again = std::chrono::steady_clock::now();
        // Nothing has changed since the last frame, so this is the cost of painting alone, without
        // building or layout.
        b.page->repaint();
        repaints.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - again).count());
    }
    std::sort(repaints.begin(), repaints.end());
    std::sort(times.begin(), times.end());
    const double best = times.front();
    // Needs the sorted list: index 7 of 15 rounds, or 1 of 3.
    const double median = times[times.size() / 2];
    std::printf("answer to 50 service case rows painted: best %.1f ms, median %.1f ms of %d (one frame %.1f ms): %s\n",
                best, median, rounds, kWorkspaceFrameMs, shown && median < kWorkspaceFrameMs ? "within" : "OVER");
    std::printf("the 50 rows painted again: median %.1f ms (printed, not checked)\n", repaints[repaints.size() / 2]);
    // What was shown is checked in a smoke run too.
    return !(shown) ? 1 : tallyra::bench::benchExit(smoke, median < kWorkspaceFrameMs ? 0 : 1);
}
