#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include <qcoro/qcorotask.h>

class QMainWindow;
class QUrl;
class QWidget;

namespace tallyra::api {
class ApiConfig;
}

namespace tallyra {

struct ApiClients;

// The process-wide services start-up brings up, each step in its place; tests replace them.
struct StartupServices {
    std::function<QCoro::Task<void>()> initDeviceContext;
    std::function<QCoro::Task<void>()> initNetwork;
    std::function<QCoro::Task<void>()> initAutoUpdater;
    std::function<void()> initTokenRefreshNotifier;
    std::function<void()> initFocusTracker;
    std::function<void()> initScanDetector;
    std::function<void(const QString& baseUrl)> setHttpLogBaseUrl;
    std::function<QCoro::Task<void>()> initHttpLogExcludes;
    // Reads the developer tools' unlock day.
    std::function<void()> initDevtoolsGate;
    std::function<ApiClients(const api::ApiConfig& config)> buildClients;

    // The process-wide ones.
    static StartupServices processWide();
};

// What a start-up whose device context failed keeps for the rest of the run.
struct StartupFailureRecord {
    QString errorText;
    QString stackTrace;
};

// The window's size at start and its smallest size.
inline constexpr int kStartupWindowWidth = 1280;
inline constexpr int kStartupWindowHeight = 960;
inline constexpr int kMinimumWindowWidth = 1280;
inline constexpr int kMinimumWindowHeight = 720;

// Step 2 of the start-up: a window below 1280 x 960 in both dimensions becomes 1280 x 960; the
// minimum size is 1280 x 720. Neither is ever larger than the room its screen has for it (the
// available geometry less the window's frame), and the window is moved inside that room.
void applyStartupWindowSize(QWidget* window);

// The start-up in its fixed order. A failing device context shows only the fatal start-up screen
// and starts nothing else; otherwise the services, the API clients, the replacement of views that
// fail to build, the crash reporter and, through it, the root context with the app view in the
// window. A failure of a later step shows the fatal screen too, never an empty window.
QCoro::Task<void> runStartup(QMainWindow* window, StartupServices services);

// How the page of a failed start opens a folder (the desktop's file manager, by default); tests
// take the folders it opens. An empty function puts the desktop's back.
void setStartupFolderOpener(std::function<void(const QUrl& folder)> open);

// Tells the cashier, with a beep and a warning banner, which scans were not used. Codes refused
// while that banner is still up join it: one notice lists them all (a code scanned again is
// listed once, with how many times), never one banner replacing the last.
void tellScansNotUsed(const QStringList& codes);

// The failure of this run's start-up, when it failed.
const StartupFailureRecord* startupFailure();

// The one entry of the app: the host calls it with its main window and its arguments once the
// window exists, then runs the message loop. The arguments are not read.
void startApp(QMainWindow& window, const QStringList& arguments);

} // namespace tallyra
