// The service workspace's filter panel with 300 stores and 100 statuses: from the Ctrl+F action
// until the panel shows, laid out and painted (budget 100 ms), until its sections below the first
// screen are made too, and one status ticked until the new filter is published and the panel
// painted again (budget one frame).

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/theme/app_theme.h"
#include "features/filter/filter_list_items.h"
#include "service/service_orders/filter/service_orders_filter_dialog.h"
#include "service/service_orders/service_orders_page.h"
#include "support/recording_client.h"
#include "tallyra_api/core_api.h"
#include "widgets/choice_controls.h"
#include "widgets/global_dialog.h"

using namespace tallyra;

namespace {

// Builds a new service orders page over a scripted client in each of seven rounds, then times the
// steps of its filter panel. The steps depend on each other: make loads the page and its options,
// open shows the panel, complete waits for the lower sections, and the status list is expanded
// before tick uses it. The panel's content is also built once by itself, before the real opening.
// The best times are held against the budgets, while a step that fails gives exit code 1 whatever
// the times are.
constexpr int kFilterBenchStores = 300;
constexpr int kFilterBenchStatuses = 100;
constexpr double kFilterOpenBudgetMs = 100.0;
constexpr double kFilterFrameMs = 16.0;
const QString kFilterBenchBase = QStringLiteral("/tenants/tenant-1/serviceorders/");

api::Json filterBenchFixture(const char* path)
{
    // The directory comes from a macro given at build time. The file is read again on each call,
    // which happens outside the timed spans.
    std::ifstream in(std::string(TALLYRA_FILTER_FIXTURES) + "/" + path);
    return api::Json::parse(in);
}

QByteArray filterBenchStores()
{
    api::Json items = api::Json::array();
    // The first store gets the uid of the user's own store and the others run from store-1001 to
    // store-1299. The names are shuffled without repeats, since 7919 shares no factor with 1000:
    // Store 0, then Store 919, then Store 838. The panel thus does not get a list already in
    // order. One store in ten is inactive.
    for (int i = 0; i < kFilterBenchStores; ++i)
        items.push_back({{"storeUid", i == 0 ? std::string("store-1") : "store-" + std::to_string(1000 + i)},
                         {"name", "Store " + std::to_string((i * 7919) % 1000)},
                         {"organizationUid", "org-1"},
                         {"isActive", i % 10 != 0}});
    return QByteArray::fromStdString(api::Json{{"items", items}}.dump());
}

QByteArray filterBenchStatuses()
{
    // One status from the fixture serves as the pattern, so fields that are not overwritten below
    // keep the form of the fixture. The list there must have at least three.
    const api::Json one = filterBenchFixture("service_orders/options.json").at("statuses").at("items").at(2);
    const char* states[] = {"NOT_STARTED", "IN_PROGRESS", "WAITING_CUSTOMER", "READY_FOR_PICKUP", "COMPLETE"};
    api::Json items = api::Json::array();
    for (int i = 0; i < kFilterBenchStatuses; ++i) {
        api::Json s = one;
        s["serviceStatusUid"] = "st-" + std::to_string(i);
        s["name"] = "Status " + std::to_string(i);
        // The five states take turns, so statuses 0 to 4 cover each of them once and each state
        // gets twenty of the hundred.
        s["state"] = states[i % 5];
        s["deprecated"] = i % 9 == 0;
        items.push_back(std::move(s));
    }
    // The page size and the total are both 100, so this one answer is the whole list. With more
    // statuses than the page size it would announce a further page.
    return QByteArray::fromStdString(api::Json{
        {"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", kFilterBenchStatuses}}}}
                                         .dump());
}

// Brings a widget up to date without a turn of the event loop: polish first, since styles can
// change sizes, then layout, then a direct repaint. Only events already posted are handled, so
// timers and other outside events do not fall into the measured time.
void deliverFilterFrame(QWidget* w)
{
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->repaint();
}

struct FilterBench {
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    std::shared_ptr<api::CoreApi> api =
        std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    std::unique_ptr<ServiceOrdersPage> page;

    bool make()
    {
        const api::Json o = filterBenchFixture("service_orders/options.json");
        const auto script = [&](const QString& path, const char* key) {
            client->script("GET", path, 200, QByteArray::fromStdString(o.at(key).dump()));
        };
        client->script("GET", kFilterBenchBase + "stores", 200, filterBenchStores());
        client->script("GET", kFilterBenchBase + "statuses", 200, filterBenchStatuses());
        script(kFilterBenchBase + "types", "types");
        script(kFilterBenchBase + "jobtypes", "jobTypes");
        script(kFilterBenchBase + "formfields", "formFields");
        script(kFilterBenchBase + "forms", "generalForms");
        // The same path has two different answers, the general forms and then the store's, so the
        // order of these two lines matters.
        script(kFilterBenchBase + "forms", "storeForms");
        script(kFilterBenchBase + "externalworkshops", "externalWorkshops");
        for (int i = 0; i < 10; ++i) {
            script(kFilterBenchBase + "settings", "settings");
            script(QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"), "storeSettings");
        }
        client->answer = test::RecordingClient::respond(
            200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":10,"totalCount":0}})");
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        page = std::make_unique<ServiceOrdersPage>(
            ServiceOrderCaseRepositories{ServiceRepository(api), CustomerRepository(api), OrderRepository(api),
                                         ProductRepository(api)},
            user);
        page->resize(1280, 720);
        page->show();
        // Waits until the table exists and the list has loaded, for at most 400 turns of about 5
        // ms each. If the table is still missing after that, the return below reports it.
        for (int i = 0; i < 400 && !(page->view()->table() && page->listCubit()->state().itemList.isComplete()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Finishes the page's own layout and painting, so that none of it is left over for the
        // timing of the panel.
        for (int i = 0; i < 5; ++i)
            deliverFilterFrame(page.get());
        // The options are checked for presence before their size is read. Exactly 300 stores are
        // required, since a panel with fewer would be measured too fast.
        return page->view()->table() && page->optionsCubit()->state().stores.data
            && page->optionsCubit()->state().stores.data->size() == kFilterBenchStores;
    }
    // The panel's content alone, made and dropped.
    double buildContentMs()
    {
        const auto start = std::chrono::steady_clock::now();
        // Has no parent and is never shown, so its time covers construction without polish, layout
        // or paint. It is deleted after the time has been taken, and before the real panel is
        // opened.
        auto* content = new ServiceOrdersFilterDialog(page->view()->filterScope());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        delete content;
        return ms;
    }
    // The sections below the first screen made and the panel painted again.
    bool complete()
    {
        // One section, found by its key, is the sign that the lower ones are there. The panel is
        // looked up anew each time, and a missing one counts as not done.
        const auto done = [this] {
            auto* d = frame() ? frame()->findChild<ServiceOrdersFilterDialog*>() : nullptr;
            return d && d->section(QStringLiteral("serviceOrdersFilterOverdue"));
        };
        for (int i = 0; i < 200 && !done(); ++i)
            QApplication::processEvents();
        deliverFilterFrame(page.get());
        // Asked again after the wait, so running out of the 200 turns comes back as false.
        return done();
    }
    // Searched by object name on each call and null until the panel has been opened. statuses and
    // tick use the result unchecked, so they may only be called after open has succeeded.
    GlobalFilterDialog* frame() const { return page->findChild<GlobalFilterDialog*>("serviceOrdersFilterFrame"); }
    // Ctrl+F's action until the panel is painted.
    bool open()
    {
        page->view()->openFilterDialog(page->view()->table());
        // The panel need not exist when the call above returns, so it gets up to 20 turns to
        // appear. That waiting is part of the opening time.
        for (int i = 0; i < 20 && !frame(); ++i)
            QApplication::processEvents();
        if (!frame())
            return false;
        deliverFilterFrame(page.get());
        return frame()->isVisible();
    }
    ExpansionListFilterItemBase* statuses() const
    {
        return frame()->findChild<ExpansionListFilterItemBase*>(QStringLiteral("serviceOrdersFilterStatuses"));
    }
    // A status ticked until the filter is published and the panel painted again.
    bool tick(int index)
    {
        // The number of chosen statuses must grow by exactly one. A toggle that did nothing, or
        // that removed a tick, gives false, and its time does not count as a success.
        const int before = int(page->listCubit()->filter().serviceStatusUids.size());
        statuses()->toggleChoice(index);
        deliverFilterFrame(frame());
        return int(page->listCubit()->filter().serviceStatusUids.size()) == before + 1;
    }
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = tallyra::bench::takeSmokeFlag(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    // Drops the log lines, so writing them does not add to the times.
    setNamedLogSink([](const QString&, const QString&) {});
    const int rounds = 7;
    double bestOpen = 1e300;
    double bestTick = 1e300;
    double bestContent = 1e300;
    double bestComplete = 1e300;
    bool ok = true;
    for (int i = 0; i < rounds; ++i) {
        // A new page each round, so a filter ticked or a panel opened in one round is not carried
        // into the next.
        FilterBench b;
        if (!b.make()) {
            std::printf("the workspace did not load its 300 stores\n");
            return 1;
        }
        // Done before the opening, so work that happens only once, at first use of the content, is
        // not charged to the opening.
        bestContent = std::min(bestContent, b.buildContentMs());
        auto start = std::chrono::steady_clock::now();
        // The step stands before ok in the condition, so it runs in any case, and an earlier
        // failure is still kept.
        ok = b.open() && ok;
        bestOpen = std::min(bestOpen, msSince(start));
        ok = b.complete() && ok;
        // Measured from the same start as the opening, so this time includes it.
        bestComplete = std::min(bestComplete, msSince(start));
        // Has to stop here: without a panel, the status list below would be looked up through a
        // null frame.
        if (!ok)
            break;
        // Expanded and painted before the clock starts again, so the tick is timed alone.
        b.statuses()->setExpanded(true);
        deliverFilterFrame(b.frame());
        // Open statuses only: finished ones cannot be ticked, so the first of each state.
        start = std::chrono::steady_clock::now();
        // The seven rounds tick the choices 0, 1, 2, 3, 0, 1 and 2, each on a page where nothing
        // has been ticked yet.
        ok = b.tick(i % 4) && ok;
        bestTick = std::min(bestTick, msSince(start));
    }
    std::printf("Ctrl+F to the filter panel of %d stores and %d statuses painted: best %.1f ms of %d (budget %.0f ms): "
                "%s\n",
                kFilterBenchStores, kFilterBenchStatuses, bestOpen, rounds, kFilterOpenBudgetMs,
                ok && bestOpen < kFilterOpenBudgetMs ? "within" : "OVER");
    // These two times are for information and have no budget; they show how much of the opening is
    // construction and how long the lower sections take.
    std::printf("the panel's content made (unpolished): best %.1f ms; every section made and painted: best %.1f ms\n",
                bestContent, bestComplete);
    std::printf("a status ticked to the new filter published and painted: best %.1f ms (one frame %.1f ms): %s\n",
                bestTick, kFilterFrameMs, ok && bestTick < kFilterFrameMs ? "within" : "OVER");
    // What was shown is checked in a smoke run too.
    return !(ok)
        ? 1
        : tallyra::bench::benchExit(smoke, bestOpen < kFilterOpenBudgetMs && bestTick < kFilterFrameMs ? 0 : 1);
}
