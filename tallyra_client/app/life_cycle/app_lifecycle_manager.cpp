/*
 * Turns Qt's application and window events into life-cycle events, and acts on such events.
 * AppLifecycleSource filters the window's events, remembers in m_hidden whether the window is out
 * of sight, and holds back a close until the exit handler has answered. AppLifecycleManager passes
 * events on to the app and auto-logout cubits. Changes of the app cubit come back through
 * onAppState, which compares them with the previous state to raise a banner, swap the child for an
 * overlay and record the swap. A hide also starts a screen-lock check, and these checks run as a
 * chain.
 */
#include "app/life_cycle/app_lifecycle_manager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "app/auto_logout/auto_logout_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "core/diagnostics/failure_text.h"
#include "core/diagnostics/named_log.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/content_box.h"
#include "widgets/error_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

QString lifecycleStatusName(AsyncStatus status)
{
    switch (status) {
    case AsyncStatus::idle:
        return QStringLiteral("idle");
    case AsyncStatus::inProgress:
        return QStringLiteral("inProgress");
    case AsyncStatus::complete:
        return QStringLiteral("complete");
    case AsyncStatus::error:
        return QStringLiteral("error");
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------

AppLifecycleSource::AppLifecycleSource(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window), m_seenActive(qGuiApp->applicationState() == Qt::ApplicationActive)
{
    if (window)
        window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
        case Qt::ApplicationActive:
            // The first activation is the start, not a return.
            if (!std::exchange(m_seenActive, true))
                break;
            // While the window itself is hidden, its own restore or show event announces the
            // return instead.
            if (!m_hidden)
                Q_EMIT lifecycleChanged(AppLifecycleEvent::resumed);
            break;
        case Qt::ApplicationInactive:
            if (!m_hidden)
                Q_EMIT lifecycleChanged(AppLifecycleEvent::inactive);
            break;
        case Qt::ApplicationHidden:
        case Qt::ApplicationSuspended:
            // m_hidden is left alone because it tracks the window only; the next activation with
            // the window in sight therefore still sends resumed.
            Q_EMIT lifecycleChanged(AppLifecycleEvent::hidden);
            break;
        }
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { Q_EMIT detached(); });
}

AppLifecycleSource::~AppLifecycleSource()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

// Returns true only for a close that is held back; other events are watched and passed on.
bool AppLifecycleSource::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (m_exitAllowed || !m_exitHandler)
            return false;
        event->ignore();
        // A further close while the question is open is swallowed as well, but does not ask a
        // second time.
        if (!m_asking)
            spawn(askExit(), QStringLiteral("AppLifecycleSource.exit"));
        return true;
    case QEvent::WindowStateChange: {
        const bool minimised = m_window->windowState() & Qt::WindowMinimized;
        // Only a flip of m_hidden is announced: minimising sets it and sends hidden once, and a
        // Hide event that follows finds it set and sends nothing.
        if (minimised != m_hidden) {
            m_hidden = minimised;
            Q_EMIT lifecycleChanged(minimised ? AppLifecycleEvent::hidden : AppLifecycleEvent::resumed);
        }
        return false;
    }
    case QEvent::Hide:
        if (!m_hidden) {
            m_hidden = true;
            Q_EMIT lifecycleChanged(AppLifecycleEvent::hidden);
        }
        return false;
    case QEvent::Show:
        // A window shown while still minimised stays hidden here; its restore sends resumed
        // through WindowStateChange.
        if (m_hidden && !(m_window->windowState() & Qt::WindowMinimized)) {
            m_hidden = false;
            Q_EMIT lifecycleChanged(AppLifecycleEvent::resumed);
        }
        return false;
    default:
        return false;
    }
}

QCoro::Task<void> AppLifecycleSource::askExit()
{
    QPointer<AppLifecycleSource> self(this);
    m_asking = true;
    // Starts as true, so that a handler that throws is reported and the window still closes.
    bool allowed = true;
    try {
        auto asking = m_exitHandler();
        allowed = co_await std::move(asking);
    } catch (...) {
        reportUnexpectedError(std::current_exception(), QStringLiteral("AppLifecycleSource.exit"));
    }
    // The source may have been destroyed while the handler was running, so its members are touched
    // only after this test.
    if (!self)
        co_return;
    self->m_asking = false;
    if (allowed && self->m_window) {
        // Set before close(), which sends a new Close event through eventFilter; without the flag
        // that event would be held back and the question asked again.
        self->m_exitAllowed = true;
        self->m_window->close();
    }
}

// ---------------------------------------------------------------------------------------------

QString AppLifecycleManager::toString(Branch branch)
{
    switch (branch) {
    case Branch::app:
        return QStringLiteral("app");
    case Branch::refreshDeviceError:
        return QStringLiteral("refreshDeviceError");
    case Branch::refreshDeviceInProgress:
        return QStringLiteral("refreshDeviceInProgress");
    }
    return {};
}

// m_previous is read through m_app, as the parameter has been moved from by then, so m_app has to
// stay declared before m_previous. The first render is not recorded, which is why the first
// recorded change starts from "init".
AppLifecycleManager::AppLifecycleManager(std::shared_ptr<AppCubit> app, std::shared_ptr<AutoLogoutCubit> autoLogout,
                                         AppLifecycleActions actions, QWidget* child, QWidget* parent)
    : QWidget(parent), m_app(std::move(app)), m_autoLogout(std::move(autoLogout)), m_actions(std::move(actions)),
      m_child(child), m_previous(m_app->state())
{
    setObjectName(QStringLiteral("appLifecycleManager"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_child)
        column->addWidget(m_child);
    connect(m_app.get(), &CubitBase::changed, this, &AppLifecycleManager::onAppState);
    render();
}

// A report still pending would otherwise be sent for a view that no longer exists.
AppLifecycleManager::~AppLifecycleManager() { m_stuckWatch.cancel(); }

// Idle and complete both show the child, so a change between those two redraws nothing.
AppLifecycleManager::Branch AppLifecycleManager::branchFor(const AppState& state)
{
    switch (state.refreshingDeviceStorageState.status) {
    case AsyncStatus::error:
        return Branch::refreshDeviceError;
    case AsyncStatus::inProgress:
        return Branch::refreshDeviceInProgress;
    default:
        return Branch::app;
    }
}

void AppLifecycleManager::onAppLifeCycleStateChanged(AppLifecycleEvent event)
{
    switch (event) {
    case AppLifecycleEvent::resumed: {
        spawn(m_app->onAppResumedFromBackground(), QStringLiteral("AppLifecycleManager.resume"));
        // Read after the refresh was started: if one is under way, the auto-logout cubit is told
        // later, when onAppState sees it complete; if none was needed, it is told at once.
        if (!m_app->state().refreshingDeviceStorageState.isInProgress())
            m_autoLogout->onAppResumed();
        break;
    }
    case AppLifecycleEvent::inactive:
        // A window that has only lost the focus still counts as visible.
        m_app->onAppVisibilityChanged(true);
        break;
    case AppLifecycleEvent::hidden:
        m_app->onAppVisibilityChanged(false);
        m_autoLogout->onAppHidden();
        signOutIfScreenLocked();
        break;
    case AppLifecycleEvent::paused:
    case AppLifecycleEvent::detached:
        break;
    }
}

void AppLifecycleManager::onAppState()
{
    const AppState state = m_app->state();
    // m_previous is replaced before anything below acts, so a change emitted from within
    // onRefreshFailed is compared with this state and not with an older one.
    const AppState previous = std::exchange(m_previous, state);
    const auto& now = state.refreshingDeviceStorageState;
    const auto& before = previous.refreshingDeviceStorageState;
    // Reacts to the step into the error, not to the error standing: a visibility change meanwhile
    // repeats no banner, whereas error, inProgress, error raises a second one.
    if (!before.isError() && now.isError()) {
        GlobalBanner::showErrorBanner(failureText(now.error));
        if (m_actions.onRefreshFailed)
            m_actions.onRefreshFailed();
    }
    if (!before.isComplete() && now.isComplete()) {
        QPointer<AppLifecycleManager> self(this);
        // Runs in a later turn of the event loop, after the redraw below; with this as its
        // context, the call is dropped if the manager is destroyed first.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_autoLogout->onAppResumed();
        });
    }
    if (branchFor(previous) != branchFor(state)) {
        render();
        recordBranch(branchFor(state), now);
    }
}

void AppLifecycleManager::render()
{
    const Branch b = branchFor(m_app->state());
    if (m_overlay)
        delete m_overlay.data();
    // The child is hidden and not destroyed, so the pages keep their state while an overlay stands
    // in for them.
    if (m_child)
        m_child->setVisible(b == Branch::app);
    const AppLocalizations& l = AppLocalizations::current();
    if (b == Branch::refreshDeviceInProgress) {
        m_overlay = new GlobalWorkingWidget(l.appLifecycleManagerRefreshDeviceInfoInProgressText());
    } else if (b == Branch::refreshDeviceError) {
        QPointer<AppLifecycleManager> self(this);
        auto* error = new GlobalErrorWidget(
            l.appLifecycleManagerRefreshDeviceInfoErrorTitle(), m_app->state().refreshingDeviceStorageState.error,
            {GlobalErrorActionItem{l.retry(), [self] {
                                       if (self)
                                           spawn(self->m_app->onAppResumedFromBackground(),
                                                 QStringLiteral("AppLifecycleManager.retry"));
                                   }}});
        auto* box = new GlobalContentBoxWidget(error);
        auto* holder = new QWidget;
        // The box takes the space and the error view centres itself in it: aligned, the box would
        // get only its size hint and the title would wrap early.
        auto* column = new QVBoxLayout(holder);
        column->addWidget(box);
        m_overlay = holder;
        // Asked for the next turn, because the holder joins the layout only further below.
        if (!error->buttons().isEmpty())
            FocusNodeX::requestFocusNextTurn(error->buttons().first());
    }
    // Null for Branch::app, since deleting the old overlay has cleared the QPointer.
    if (m_overlay) {
        m_overlay->setObjectName(b == Branch::refreshDeviceError ? QStringLiteral("lifecycleRefreshError")
                                                                 : QStringLiteral("lifecycleRefreshBusy"));
        layout()->addWidget(m_overlay);
    }
}

// Logs a change of branch, leaves it as a breadcrumb and restarts the stuck watch. A first refresh
// gives "overlay init -> refreshDeviceInProgress refreshingDeviceStorage=inProgress"; if it fails,
// the next line starts from refreshDeviceInProgress. A branch equal to the last recorded one is
// skipped and leaves the running watch untouched.
void AppLifecycleManager::recordBranch(Branch branch, const AsyncState<>& refresh)
{
    if (m_recorded == branch)
        return;
    const QString from = m_recorded ? toString(*m_recorded) : QStringLiteral("init");
    m_recorded = branch;
    const QString status = lifecycleStatusName(refresh.status);
    const QString line = QStringLiteral("overlay ") + from + QStringLiteral(" -> ") + toString(branch)
        + QStringLiteral(" refreshingDeviceStorage=") + status;
    namedLog(lcApp(), QStringLiteral("AppLifecycleManager"), line);
    const bool hides = branch != Branch::app;
    Breadcrumb crumb;
    crumb.message = line;
    crumb.category = QStringLiteral("app_lifecycle.overlay");
    crumb.data = QJsonObject{{QStringLiteral("from"), from},
                             {QStringLiteral("to"), toString(branch)},
                             {QStringLiteral("refreshingDeviceStorageStatus"), status},
                             {QStringLiteral("hidesNavigator"), hides}};
    crumb.level = hides ? BreadcrumbLevel::warning : BreadcrumbLevel::info;
    crumb.timestamp = appClock().nowUtc();
    Breadcrumbs::instance().add(crumb);

    // Each new branch starts the count afresh: a fetch that times out after 12 seconds swaps the
    // busy view for the error view, so the report comes 15 seconds after that, 27 after the start.
    // Back on the app branch no watch is left running.
    m_stuckWatch.cancel();
    if (hides) {
        const QString name = toString(branch);
        m_stuckWatch = appClock().singleShot(kStuckAfterMs, [name] {
            // The 15 in the text is written out separately from kStuckAfterMs and has to change
            // with it.
            CrashReporter::instance().captureMessage(QStringLiteral("AppLifecycleManager stuck on \"") + name
                                                         + QStringLiteral("\" overlay for ") + QString::number(15)
                                                         + QStringLiteral("s — Navigator is hidden"),
                                                     CrashEventLevel::error);
        });
    }
}

void AppLifecycleManager::signOutIfScreenLocked()
{
    // The question is asked at the moment of the hide; the checks run one after the other.
    bool locked = false;
    try {
        locked = m_actions.isScreenLocked && m_actions.isScreenLocked();
    } catch (...) {
        CrashReporter::instance().captureException(std::current_exception());
        return;
    }
    // The new completer becomes the last one before the check is spawned, so the next hide waits
    // for this check. Its copies share one outcome; the first check finds no previous one and
    // waits for nothing.
    Completer<bool> mine;
    auto previous = std::exchange(m_lastLockCheck, mine);
    spawn(runLockCheck(QPointer<AppLifecycleManager>(this), previous, mine, locked),
          QStringLiteral("AppLifecycleManager.screenLock"));
}

// Static and given a QPointer, so that a check still waiting when the manager is destroyed can
// finish without touching it.
QCoro::Task<void> AppLifecycleManager::runLockCheck(QPointer<AppLifecycleManager> self,
                                                    std::optional<Completer<bool>> previous, Completer<bool> mine,
                                                    bool locked)
{
    if (previous)
        co_await *previous;
    try {
        // The lock was read at the hide, but isSignedIn is asked only now: of two quick hides
        // behind a locked screen, the second waits for the first and signs out only if the user is
        // still signed in.
        if (self && locked && self->m_actions.isSignedIn && self->m_actions.isSignedIn() && self->m_actions.signOut) {
            auto signingOut = self->m_actions.signOut();
            co_await std::move(signingOut);
        }
    } catch (...) {
        CrashReporter::instance().captureException(std::current_exception());
    }
    // Reached after a failed sign-out too, and when the manager is gone; otherwise every later
    // check in the chain would wait forever.
    mine.complete(true);
}

// The answer is true once the saving has ended. A saving that throws reaches the caller as that
// exception, not as false.
QCoro::Task<bool> AppLifecycleManager::onExitRequested()
{
    auto handling = handleOpenOrder();
    co_await std::move(handling);
    co_return true;
}

QCoro::Task<void> AppLifecycleManager::onDetach()
{
    auto handling = handleOpenOrder();
    co_await std::move(handling);
}

// Needs a signed-in user and both callbacks; lacking one of them, it ends at once with nothing
// saved. No earlier run is remembered, so an exit request followed by a detach calls saveOpenOrder
// for each.
QCoro::Task<void> AppLifecycleManager::handleOpenOrder()
{
    if (!m_actions.isSignedIn || !m_actions.isSignedIn() || !m_actions.saveOpenOrder)
        co_return;
    auto saving = m_actions.saveOpenOrder();
    co_await std::move(saving);
}

} // namespace tallyra
