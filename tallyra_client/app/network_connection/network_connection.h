#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "data/network/network_state.h"

class QLabel;

namespace tallyra {

class AppCubit;
class DialogLayer;
class NetworkManager;

struct AppNetworkConnectionState {
    NetworkState networkState;
    bool isPaused = false;
    // A request was refused because the connection was down; cleared by the next network state.
    bool httpRequestFailed = false;

    bool operator==(const AppNetworkConnectionState&) const = default;
};

// What the connection controller asks of the network watch.
struct NetworkWatchCalls {
    std::function<void()> pause;
    std::function<void()> resume;
    std::function<QCoro::Task<void>()> refresh;
    static NetworkWatchCalls of(NetworkManager& watch);
};

// Follows the network watch's states and refused requests; paused while the window is away.
class AppNetworkConnectionCubit : public Cubit<AppNetworkConnectionState> {
    Q_OBJECT
public:
    // The watch outlives the controller.
    static std::shared_ptr<AppNetworkConnectionCubit> create(NetworkManager& watch, NetworkWatchCalls calls);

    void onPauseSubscription();
    void onResumeSubscription();

private:
    AppNetworkConnectionCubit(NetworkManager& watch, NetworkWatchCalls calls);
    void onNetworkState(const NetworkState& state);
    void onFailedRequest();
    NetworkWatchCalls m_calls;
    QList<NetworkState> m_held;
};

// The offline dialog: no buttons of its own; it closes itself once the connection is back, also
// from under other layers.
class NoInternetConnectionView : public QWidget {
    Q_OBJECT
public:
    NoInternetConnectionView(std::shared_ptr<AppNetworkConnectionCubit> cubit, std::function<void()> onConnected,
                             QWidget* parent = nullptr);
    QWidget* noNetworkLine() const { return m_noNetwork; }

private:
    void render();
    std::shared_ptr<AppNetworkConnectionCubit> m_cubit;
    std::function<void()> m_onConnected;
    QWidget* m_noNetwork = nullptr;
};

class NoInternetConnectionDialog {
public:
    // Completes when the dialog has closed, however.
    static QCoro::Task<void> open(const QWidget* context, std::shared_ptr<AppNetworkConnectionCubit> cubit);
};

// Opens the offline dialog whenever the state says offline or a request was refused, one at a
// time; pauses the controller while the window is hidden (the app controller's visibility).
class NetworkConnectionListener : public QObject {
    Q_OBJECT
public:
    // context: where the dialog opens now; null when no page is shown.
    NetworkConnectionListener(std::shared_ptr<AppNetworkConnectionCubit> cubit, std::shared_ptr<AppCubit> app,
                              std::function<QWidget*()> context, QObject* parent = nullptr);
    bool isDialogOpen() const { return m_dialogOpen; }

private:
    void onState();
    void onAppState();
    static QCoro::Task<void> openDialog(QPointer<NetworkConnectionListener> self, QPointer<QWidget> context);
    std::shared_ptr<AppNetworkConnectionCubit> m_cubit;
    std::shared_ptr<AppCubit> m_app;
    std::function<QWidget*()> m_context;
    bool m_dialogOpen = false;
    bool m_visible = true;
};

// Shows the first view while connected, else the second, following the controller.
class NetworkConnectionBuilder : public QStackedWidget {
    Q_OBJECT
public:
    NetworkConnectionBuilder(std::shared_ptr<AppNetworkConnectionCubit> cubit, QWidget* connected,
                             QWidget* disconnected, QWidget* parent = nullptr);
    bool showsConnected() const { return currentIndex() == 0; }

private:
    std::shared_ptr<AppNetworkConnectionCubit> m_cubit;
};

} // namespace tallyra
