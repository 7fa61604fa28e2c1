#include "app/main/startup.h"

#include "app/main/opener_slot_check.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/api_clients.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/devtools/gate/devtools_gate.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/login/view/mossbit_animations.h"
#include "app/main/app_startup_failed_widget.h"
#include "app/main/before_send_sentry.h"
#include "app/main/init_auto_updater.h"
#include "app/main/startup_failure.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/main/view_failure.h"
#include "app/root/tallyra_sales_app.h"
#include "core/diagnostics/exception_text.h"
#include "core/diagnostics/named_log.h"
#include "core/keyboard/key_router.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/theme/fonts.h"
#include "core/theme/text_theme.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_tracker.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/network/network_manager.h"
#include "http/certificate_warm_up.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "tallyra_api/api_config.h"
#include "widgets/banner.h"
#include "widgets/scan_places.h"

#ifndef TALLYRA_CRASH_REPORTER_DSN
#define TALLYRA_CRASH_REPORTER_DSN ""
#endif

namespace tallyra {

namespace {
const QString kStartupLogName = QStringLiteral("main");

std::function<void(const QUrl&)>& folderOpener()
{
    static std::function<void(const QUrl&)> open;
    return open;
}

std::optional<StartupFailureRecord>& failureRecord()
{
    static std::optional<StartupFailureRecord> record;
    return record;
}

// The API configuration reads the process-wide device context afresh at every call.
class ProcessRegistration final : public api::CurrentRegistrationSource {
public:
    bool isRegistrationStoreLoaded() const override { return DeviceManager::instance().isRegistrationStoreLoaded(); }
    QString environmentUrl() const override { return DeviceManager::instance().environmentUrl(); }
    QString environmentVersion() const override { return DeviceManager::instance().environmentVersion(); }
    QString userAgent() const override { return DeviceManager::instance().userAgent(); }
};

// Makes the view the window's whole content.
void showInWindow(QMainWindow* window, QWidget* view)
{
    if (QWidget* old = window->takeCentralWidget())
        old->deleteLater();
    window->setCentralWidget(view);
    view->show();
}

// The page's texts in the user's language, the failure behind its details.
StartupFailureContent startupFailureContent(const AppLocalizations& l, const QString& language)
{
    StartupFailureContent content;
    content.locale = QLocale(language);
    content.title = l.startupFailedTitle();
    content.errorText = failureRecord()->errorText;
    content.stackTrace = failureRecord()->stackTrace;
    content.showDetails = l.startupFailedShowDetails();
    content.hideDetails = l.startupFailedHideDetails();
    return content;
}

// A later step failed: the page tells to start again; the services already started stay as they are.
void showStartupFailure(QMainWindow* window, std::exception_ptr error, const QString& stack)
{
    failureRecord() = StartupFailureRecord{exceptionText(error, QStringLiteral("unknown failure")), stack};
    namedLog(lcApp(), kStartupLogName, QStringLiteral("start-up failed"), error);
    if (!window)
        return;
    // The first text of the process, maybe while the start-up's fonts worker is still at work.
    waitForFontPreparation();
    const QString language = startupFailureLanguageCode();
    const AppLocalizations& l = lookupAppLocalizations({language, {}});
    StartupFailureContent content = startupFailureContent(l, language);
    content.whatToDo = l.startupFailedWhatToDo();
    showInWindow(window, new AppStartupFailedInformationWidget(content));
}

// The page of a start whose device context failed, in the user's language: the cause as the data
// folder shows it, and the ways on: try again, open the folder, and, where something stands in the
// store's place, put it aside and link the PC again.
void showDeviceContextFailure(QMainWindow* window, std::exception_ptr error, const QString& stack,
                              const StartupServices& services)
{
    failureRecord() = StartupFailureRecord{exceptionText(error, QStringLiteral("unknown failure")), stack};
    namedLog(lcApp(), kStartupLogName, QStringLiteral("start-up failed"), error);
    if (!window)
        return;
    waitForFontPreparation();
    const QString language = startupFailureLanguageCode();
    const AppLocalizations& l = lookupAppLocalizations({language, {}});
    const StartupDiagnosis diagnosis = diagnoseStartupFailure(DeviceManager::instance().storage().folder());
    const QString folder = QDir::toNativeSeparators(DeviceManager::instance().storage().folder());

    StartupFailureContent content = startupFailureContent(l, language);
    switch (diagnosis.obstacle) {
    case StartupObstacle::storeIsAFolder:
        content.cause = l.startupFailedCauseStoreIsAFolder(diagnosis.path);
        break;
    case StartupObstacle::folderIsAFile:
        content.cause = l.startupFailedCauseFolderIsAFile(diagnosis.path);
        break;
    case StartupObstacle::folderNotUsable:
        content.cause = l.startupFailedCauseFolderNotUsable(diagnosis.path);
        break;
    case StartupObstacle::unknown:
        content.cause = l.startupFailedCauseUnknown(diagnosis.path);
        break;
    }
    content.whatToDo = l.startupFailedStoreWhatToDo(folder);

    QPointer<QMainWindow> guard(window);
    const auto tryAgain = [guard, services] {
        if (guard)
            spawn(runStartup(guard, services), kStartupLogName);
    };
    content.actions.append({QStringLiteral("startupFailedTryAgain"), l.startupFailedTryAgain(), tryAgain});
    const QString toOpen = diagnosis.folderToOpen;
    content.actions.append({QStringLiteral("startupFailedOpenFolder"), l.startupFailedOpenFolder(), [toOpen] {
                                const QUrl url = QUrl::fromLocalFile(toOpen);
                                if (folderOpener())
                                    folderOpener()(url);
                                else
                                    QDesktopServices::openUrl(url);
                            }});
    // The page exists only once its buttons are made.
    auto shown = std::make_shared<QPointer<AppStartupFailedInformationWidget>>();
    if (diagnosis.obstacle == StartupObstacle::storeIsAFolder || diagnosis.obstacle == StartupObstacle::folderIsAFile) {
        const QString notMoved = l.startupFailedLinkAgainNotMoved(diagnosis.path);
        content.actions.append(
            {QStringLiteral("startupFailedLinkAgain"), l.startupFailedLinkAgain(),
             [diagnosis, shown, notMoved, tryAgain] {
                 const QString aside = putStartupObstacleAside(diagnosis);
                 if (aside.isEmpty()) {
                     if (*shown)
                         (*shown)->showNotice(notMoved);
                     return;
                 }
                 namedLog(lcApp(), kStartupLogName, QStringLiteral("%1 is kept as %2").arg(diagnosis.path, aside));
                 DeviceManager::instance().storage().noteKeptAside(
                     {QDir::fromNativeSeparators(diagnosis.path), QDir::fromNativeSeparators(aside)});
                 tryAgain();
             }});
    }
    auto* page = new AppStartupFailedInformationWidget(content);
    *shown = page;
    showInWindow(window, page);
}

CrashReporterOptions crashReporterOptions()
{
    CrashReporterOptions options;
    options.dsn = QStringLiteral(TALLYRA_CRASH_REPORTER_DSN);
    options.tracesSampleRate = 1.0;
    options.debug = false;
#ifdef TALLYRA_VERSION
    options.release = QStringLiteral(TALLYRA_VERSION);
#endif
    options.beforeSend = beforeSendSentry;
    return options;
}
} // namespace

StartupServices StartupServices::processWide()
{
    StartupServices s;
    s.initDeviceContext = []() -> QCoro::Task<void> {
        auto init = DeviceManager::instance().init();
        co_await std::move(init);
        // The TLS back end loads on a worker while the network check starts, unless the backend
        // is addressed by plain http.
        warmUpTlsInBackground(QUrl(DeviceManager::instance().environmentUrl()));
    };
    s.initNetwork = [] { return NetworkManager::instance().init(); };
    s.initAutoUpdater = [] { return tallyra::initAutoUpdater(); };
    s.initTokenRefreshNotifier = [] { TokenRefreshNotifier::instance().init(); };
    s.initFocusTracker = [] { FocusTracker::instance().init(); };
    s.initScanDetector = [] {
        KeyRouter::instance().install();
        ScanDetector::instance().init();
        useDialogHostsForScans();
        ScanDetector::instance().setRefusedScanHandler(tellScansNotUsed);
    };
    s.setHttpLogBaseUrl = [](const QString& url) { HTTPLogRepository::instance().setBaseUrl(url); };
    s.initHttpLogExcludes = [] { return HTTPLogExcludeRepository::instance().init(); };
    s.initDevtoolsGate = [] { DevtoolsGate::instance().init(); };
    s.buildClients = [](const api::ApiConfig& config) { return ApiClients::build(config); };
    return s;
}

void applyStartupWindowSize(QWidget* window)
{
    QSize size = window->size();
    if (size.width() < kStartupWindowWidth && size.height() < kStartupWindowHeight)
        size = QSize(kStartupWindowWidth, kStartupWindowHeight);
    QSize minimum(kMinimumWindowWidth, kMinimumWindowHeight);
    const QScreen* screen = window->screen();
    if (!screen) {
        window->setMinimumSize(minimum);
        window->resize(size.expandedTo(minimum));
        return;
    }
    // The room in logical pixels, whatever the scale factor: a window never outgrows its screen.
    const QRect area = screen->availableGeometry();
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    minimum = minimum.boundedTo(room);
    window->setMinimumSize(minimum);
    window->resize(size.boundedTo(room).expandedTo(minimum));
    const QRect placed = window->frameGeometry();
    if (!area.contains(placed)) {
        const int x = std::clamp(placed.x(), area.left(), std::max(area.left(), area.right() + 1 - placed.width()));
        const int y = std::clamp(placed.y(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height()));
        window->move(x, y);
    }
}

void setStartupFolderOpener(std::function<void(const QUrl& folder)> open) { folderOpener() = std::move(open); }

void tellScansNotUsed(const QStringList& codes)
{
    // The codes of the banner still up, in the order first scanned, with how often each came.
    static QPointer<BannerView> shown;
    static QList<std::pair<QString, int>> listed;
    QApplication::beep();
    if (!GlobalBanner::isInitialized() || codes.isEmpty())
        return;
    if (!shown || shown != GlobalBanner::current())
        listed.clear();
    for (const QString& code : codes) {
        auto it = std::find_if(listed.begin(), listed.end(), [&code](const auto& e) { return e.first == code; });
        if (it != listed.end())
            ++it->second;
        else
            listed.append({code, 1});
    }
    QStringList parts;
    int scans = 0;
    for (const auto& [code, times] : listed) {
        scans += times;
        parts << (times > 1 ? QStringLiteral("%1 \u00d7%2").arg(code).arg(times) : code);
    }
    GlobalBanner::showWarningBanner(
        AppLocalizations::current().scansNotUsedBanner(scans, parts.join(QStringLiteral(", "))));
    shown = GlobalBanner::current();
}

const StartupFailureRecord* startupFailure() { return failureRecord() ? &*failureRecord() : nullptr; }

QCoro::Task<void> runStartup(QMainWindow* window, StartupServices services)
{
    // Also a start that fails shows its screen to a reader as the program's other screens.
    installAccessibleInterfaces();
    QPointer<QMainWindow> guard(window);
    applyStartupWindowSize(window);

    // The device context first: without it nothing else starts.
    std::exception_ptr failure;
    try {
        auto device = services.initDeviceContext();
        co_await std::move(device);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showDeviceContextFailure(guard, failure, currentStackTrace(), services);
        co_return;
    }

    try {
        auto network = services.initNetwork();
        co_await std::move(network);
        auto updater = services.initAutoUpdater();
        co_await std::move(updater);
        services.initTokenRefreshNotifier();
        services.initFocusTracker();
        services.initScanDetector();
        // The time-zone database is Qt's own and needs no loading.
        auto config = std::make_shared<const api::ApiConfig>(std::make_shared<const ProcessRegistration>());
        services.setHttpLogBaseUrl(config->getBaseUrl());
        auto excludes = services.initHttpLogExcludes();
        co_await std::move(excludes);
        if (services.initDevtoolsGate)
            services.initDevtoolsGate();
        ApiClients clients = services.buildClients(*config);
        setViewFailureBuilder(makeViewFailureText);
        if (!guard)
            co_return;
        auto* root = new TallyraSalesApp(clients.corePublicApi, clients.deviceApi, clients.coreApi, config, guard);
        root->attachTo(guard);
        // Every screen another area opens has its opener by now.
        checkOpenerSlots(*root, openerSlotCheckIsStrict());
        CrashReporter::instance().start(crashReporterOptions(), [root, guard] {
            if (guard)
                showInWindow(guard, new TallyraSalesAppView(*root, guard));
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        showStartupFailure(guard, failure, currentStackTrace());
}

namespace {

// glibc raises its threshold for mapping a block of its own each time such a block is freed, so the
// answers of a growing order (each larger than the last, freed once decoded) soon come from the
// heap, whose freed middle is never given back: a fixed threshold keeps every block of 128 kB or
// more in a mapping of its own, returned when freed.
void keepLargeBlocksOutOfTheHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace

void startApp(QMainWindow& window, const QStringList& arguments)
{
    Q_UNUSED(arguments);
    keepLargeBlocksOutOfTheHeap();
    // While the device store and the network check run, the font configuration loads on a worker,
    // with the default theme's faces.
    prepareApplicationFonts(baseFontFamily(RetailThemeSetting::tallyraDefault));
    // And the login's animations, read long before the login form needs them.
    warmUpMossbitInBackground();
    spawn(runStartup(&window, StartupServices::processWide()), kStartupLogName);
}

} // namespace tallyra
