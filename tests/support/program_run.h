#pragma once
// One run of the program on a PC's data folder, started as the host starts it, for the end-to-end
// tests that drive the whole app against the stand-in.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QNetworkReply>
#include <memory>

#include "app/api_clients.h"
#include "app/auth/auth_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/main/startup.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/main/view_failure.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "core/root/app_root.h"
#include "core/state/requests_in_flight.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/network/network_manager.h"
#include "data/network/reachability_checker.h"
#include "data/user/user_manager.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_scan_detector.h"
#include "support/scoped_theme.h"
#include "support/wait_bound.h"
#include "widgets/banner.h"

namespace tallyra::test {

class ProgramRunReachable final : public ReachabilityChecker {
public:
    QCoro::Task<bool> hasInternetAccess() override { co_return true; }
};

class ProgramRun {
public:
    // requestTimeoutMs: each request's time-out on the program's clients (a short one ends a
    // stalled request soon).
    explicit ProgramRun(const QString& folder,
                        int requestTimeoutMs = HttpClientWithMiddleware::kDefaultRequestTimeoutMs)
        : m_network([] { return std::make_unique<ProgramRunReachable>(); },
                    [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; })
    {
        DeviceStorage::Options o;
        o.folder = folder;
        o.appVersion = QStringLiteral("2.0.0");
        m_storage = std::make_unique<DeviceStorage>(o);
        m_device = std::make_unique<DeviceManager>(m_storage.get(), BuildStageENUM::beta);
        AppRoot::self().replace<DeviceStorage>(m_storage.get());
        AppRoot::self().replace<DeviceManager>(m_device.get());
        AppRoot::self().replace<NetworkManager>(&m_network);
        AppRoot::self().replace<UserManager>(&m_user);
        AppRoot::self().replace<TokenRefreshNotifier>(&m_notifier);
        AppRoot::self().replace<CrashReporter>(&m_reporter);
        m_window.resize(1280, 720);
        StartupServices services = StartupServices::processWide();
        services.buildClients = [requestTimeoutMs](const api::ApiConfig& config) {
            return ApiClients::build(config, true, requestTimeoutMs);
        };
        runTask(runStartup(&m_window, std::move(services)));
        // Shown with one turn of the event loop, not settled: a test looks at the start's first
        // screen (the connecting screen) before the stand-in's answers move it on.
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        m_window.activateWindow();
        QApplication::processEvents();
    }
    ~ProgramRun()
    {
        // The run ends as the program does: nothing it started goes on in the next run, where
        // its late answers would meet that run's device, user and tokens, and its references
        // to this run's contexts would point at freed ones.
        settleRequests();
        delete m_window.takeCentralWidget();
        if (auto* root = TallyraSalesApp::of(&m_window))
            delete root;
        GlobalBanner::reset();
        setViewFailureBuilder({});
        AppRoot::self().replace<CrashReporter>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<NetworkManager>(nullptr);
        AppRoot::self().replace<DeviceManager>(nullptr);
        AppRoot::self().replace<DeviceStorage>(nullptr);
        setLocalTimeZone(QTimeZone());
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    QMainWindow& window() { return m_window; }
    DeviceManager& device() { return *m_device; }
    TallyraSalesApp& root() { return *TallyraSalesApp::of(&m_window); }
    AuthCubit& auth() { return root().lookup<AuthCubit>(); }
    TallyraSalesAppView* view() { return qobject_cast<TallyraSalesAppView*>(m_window.centralWidget()); }
    RootNavigator* navigator() { return view() ? view()->navigator() : nullptr; }
    bool waitForStatus(AuthStatus status, int ms = 10000)
    {
        return pumpUntil([&] { return auth().state().status == status; }, ms);
    }

    // The requests of the run end before its root goes: answered, while the stand-in answers
    // soon, else dropped as a closing program drops them. What their callers do next runs with
    // this run's contexts and objects still there.
    static void settleRequests()
    {
        // Scaled as every wait is: at the sanitizers' pace an answer takes longer to come.
        const int kAnswerWithinMs = waitBound(1000);
        const int kDroppedWithinMs = waitBound(3000);
        QElapsedTimer waited;
        waited.start();
        const auto pending = [] { return RequestsInFlight::instance().count() > 0; };
        while (pending() && waited.elapsed() < kAnswerWithinMs)
            waitForEvents(10);
        while (pending() && waited.elapsed() < kAnswerWithinMs + kDroppedWithinMs) {
            for (QNetworkReply* reply : QCoreApplication::instance()->findChildren<QNetworkReply*>())
                if (reply->isRunning())
                    reply->abort();
            waitForEvents(10);
        }
    }

private:
    // The start puts the scan detector in front of every key event; afterwards later tests type as people do.
    ScopedScanDetector m_scanDetector;
    // The start applies the app's theme; first made, last gone.
    KeptTheme m_theme;
    std::unique_ptr<DeviceStorage> m_storage;
    std::unique_ptr<DeviceManager> m_device;
    NetworkManager m_network;
    UserManager m_user;
    TokenRefreshNotifier m_notifier;
    CrashReporter m_reporter;
    QMainWindow m_window;
};

} // namespace tallyra::test
