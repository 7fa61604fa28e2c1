// The workshop overview at 1280 wide with every to-do list, the eight open states and three cards:
// a new counts state (every figure changed) from the controller's publication until the four
// groups are laid out and painted again. One frame is the budget.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_smoke.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/service/service_settings.h"
#include "service/service_overview/service_overview_counts.h"
#include "service/service_overview/service_overview_page.h"

using namespace tallyra;

namespace {

constexpr double kOverviewFrameMs = 16.0;

void deliverOverviewFrame(QWidget* w)
{
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    w->repaint();
}

struct OverviewBench {
    int round = 0;
    std::shared_ptr<ServiceOverviewCountsCubit> cubit;
    std::unique_ptr<ServiceOverviewView> view;

    void make()
    {
        ServiceOverviewCountsBackend b;
        b.listServiceOrderStores = [](QString) -> QCoro::Task<QList<ServiceStore>> {
            QList<ServiceStore> stores;
            for (const char* uid : {"store-1", "store-2", "store-3"}) {
                ServiceStore s;
                s.storeUid = QString::fromLatin1(uid);
                stores.append(s);
            }
            co_return stores;
        };
        b.hasExternalWorkshops = [](QString) -> QCoro::Task<bool> { co_return true; };
        b.listAllServiceSavedLists = [](QString) -> QCoro::Task<QList<ServiceSavedList>> {
            QList<ServiceSavedList> lists;
            for (int i = 0; i < 3; ++i) {
                ServiceSavedList l;
                l.savedListUid = QStringLiteral("list-%1").arg(i);
                l.name = QStringLiteral("Saved list number %1").arg(i + 1);
                l.showAsCard = true;
                lists.append(l);
            }
            co_return lists;
        };
        b.getCountOfServiceOrders = [this](ServiceOrderCountsRequest request,
                                           QString) -> QCoro::Task<ServiceOrderCounts> {
            ServiceOrderCounts counts;
            for (int i = 0; i < request.queries.size(); ++i)
                counts.results.append({request.queries[i].queryKey, qint64(1 + (i * 37 + round * 101) % 4000)});
            co_return counts;
        };
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        TenantUser tenantUser;
        tenantUser.tenantUserUid = QStringLiteral("user-1");
        user.tenantUser = tenantUser;
        cubit = ServiceOverviewCountsCubit::create(b, "store-1", QTimeZone("Europe/Oslo"), user);
        view = std::make_unique<ServiceOverviewView>(cubit);
        view->resize(1280, 1100);
        view->show();
        for (int i = 0; i < 50 && !cubit->state().counts.isComplete(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int i = 0; i < 5; ++i)
            deliverOverviewFrame(view.get());
    }
    bool receive()
    {
        ++round;
        spawn(cubit->onRefreshed());
        for (int i = 0; i < 50 && cubit->state().isReading; ++i)
            QApplication::processEvents();
        deliverOverviewFrame(view.get());
        return !cubit->state().isReading;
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
    OverviewBench b;
    b.make();
    std::vector<double> times;
    bool shown = true;
    for (int i = 0; i < 30; ++i) {
        const auto start = std::chrono::steady_clock::now();
        shown = b.receive() && shown;
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    b.cubit->close();
    std::sort(times.begin(), times.end());
    const double best = times.front();
    const double median = times[times.size() / 2];
    std::printf(
        "new overview counts to the four groups painted: best %.1f ms, median %.1f ms of 30 (one frame %.1f ms): %s\n",
        best, median, kOverviewFrameMs, shown && median < kOverviewFrameMs ? "within" : "OVER");
    // What was shown is checked in a smoke run too.
    return !(shown) ? 1 : tallyra::bench::benchExit(smoke, median < kOverviewFrameMs ? 0 : 1);
}
