#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "app/life_cycle/app_cubit.h"
#include "core/state/completer.h"
#include "core/time/clock.h"

namespace tallyra {

class AutoLogoutCubit;

enum class AppLifecycleEvent { resumed, inactive, hidden, paused, detached };

// The window's life cycle as Qt tells it: the application active is resumed, inactive is
// inactive, the window minimised or hidden is hidden; closing the window is the exit request,
// held until the handler has answered, then the window closes; quitting is the detach.
class AppLifecycleSource : public QObject {
    Q_OBJECT
public:
    explicit AppLifecycleSource(QWidget* window, QObject* parent = nullptr);
    ~AppLifecycleSource() override;

    // Answers whether the exit may go ahead; the window closes once it says yes.
    void setExitRequestHandler(std::function<QCoro::Task<bool>()> handler) { m_exitHandler = std::move(handler); }

Q_SIGNALS:
    void lifecycleChanged(AppLifecycleEvent event);
    void detached();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> askExit();
    QPointer<QWidget> m_window;
    std::function<QCoro::Task<bool>()> m_exitHandler;
    bool m_exitAllowed = false;
    bool m_asking = false;
    bool m_hidden = false;
    // The first activation is the start, not a return.
    bool m_seenActive;
};

// What the life-cycle view needs of the rest of the app.
struct AppLifecycleActions {
    std::function<bool()> isSignedIn;
    // Signs the user out (the window was hidden while the screen is locked).
    std::function<QCoro::Task<void>()> signOut;
    // Whether the screen is locked now.
    std::function<bool()> isScreenLocked;
    // Confirms or parks the open unsettled order of the sale; none while there is no sale engine.
    std::function<QCoro::Task<void>()> saveOpenOrder;
    // The refresh failed: the authentication status is decided anew.
    std::function<void()> onRefreshFailed;
};

// Reacts to the window's life cycle: visibility, the device-context refresh with its busy and
// error views in place of the pages, the auto-logout count stopped and restarted, the sign-out
// when hidden behind a locked screen, and the open order saved before the program exits.
class AppLifecycleManager : public QWidget {
    Q_OBJECT
public:
    enum class Branch { app, refreshDeviceError, refreshDeviceInProgress };
    static QString toString(Branch branch);

    AppLifecycleManager(std::shared_ptr<AppCubit> app, std::shared_ptr<AutoLogoutCubit> autoLogout,
                        AppLifecycleActions actions, QWidget* child, QWidget* parent = nullptr);
    ~AppLifecycleManager() override;

    void onAppLifeCycleStateChanged(AppLifecycleEvent event);
    // Saves the open order, then answers that the exit may go ahead.
    QCoro::Task<bool> onExitRequested();
    QCoro::Task<void> onDetach();

    Branch branch() const { return branchFor(m_app->state()); }
    QWidget* child() const { return m_child; }
    QWidget* overlay() const { return m_overlay; }
    static constexpr int kStuckAfterMs = 15000;

private:
    static Branch branchFor(const AppState& state);
    void onAppState();
    void render();
    void recordBranch(Branch branch, const AsyncState<>& refresh);
    void signOutIfScreenLocked();
    static QCoro::Task<void> runLockCheck(QPointer<AppLifecycleManager> self, std::optional<Completer<bool>> previous,
                                          Completer<bool> mine, bool locked);
    QCoro::Task<void> handleOpenOrder();

    std::shared_ptr<AppCubit> m_app;
    std::shared_ptr<AutoLogoutCubit> m_autoLogout;
    AppLifecycleActions m_actions;
    QWidget* m_child;
    QPointer<QWidget> m_overlay;
    AppState m_previous;
    std::optional<Branch> m_recorded;
    TimerHandle m_stuckWatch;
    // The last screen-lock check started; each new one waits for it.
    std::optional<Completer<bool>> m_lastLockCheck;
};

} // namespace tallyra
