#include "app/network_connection/network_connection.h"

#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/life_cycle/app_cubit.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "data/network/network_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

NetworkWatchCalls NetworkWatchCalls::of(NetworkManager& watch)
{
    NetworkWatchCalls calls;
    QPointer<NetworkManager> guard(&watch);
    calls.pause = [guard] {
        if (guard)
            guard->pauseNetworkListener();
    };
    calls.resume = [guard] {
        if (guard)
            guard->resumeNetworkListener();
    };
    calls.refresh = [guard]() -> QCoro::Task<void> {
        if (guard) {
            auto refreshing = guard->refreshNetworkState();
            co_await std::move(refreshing);
        }
    };
    return calls;
}

std::shared_ptr<AppNetworkConnectionCubit> AppNetworkConnectionCubit::create(NetworkManager& watch,
                                                                             NetworkWatchCalls calls)
{
    return std::shared_ptr<AppNetworkConnectionCubit>(new AppNetworkConnectionCubit(watch, std::move(calls)));
}

AppNetworkConnectionCubit::AppNetworkConnectionCubit(NetworkManager& watch, NetworkWatchCalls calls)
    : Cubit<AppNetworkConnectionState>({watch.currentNetworkState(), false, false}), m_calls(std::move(calls))
{
    connect(&watch, &NetworkManager::networkStateChanged, this, &AppNetworkConnectionCubit::onNetworkState);
    connect(&watch, &NetworkManager::failedHttpRequest, this, &AppNetworkConnectionCubit::onFailedRequest);
}

void AppNetworkConnectionCubit::onNetworkState(const NetworkState& s)
{
    if (state().isPaused) {
        m_held.append(s);
        return;
    }
    AppNetworkConnectionState next = state();
    next.networkState = s;
    next.httpRequestFailed = false;
    emit(next);
}

void AppNetworkConnectionCubit::onFailedRequest()
{
    // Reset first, so that every refused request gives a new state with the flag set.
    AppNetworkConnectionState next = state();
    next.httpRequestFailed = false;
    emit(next);
    next.httpRequestFailed = true;
    emit(next);
}

void AppNetworkConnectionCubit::onPauseSubscription()
{
    if (state().isPaused)
        return;
    if (m_calls.pause)
        m_calls.pause();
    AppNetworkConnectionState next = state();
    next.isPaused = true;
    emit(next);
}

void AppNetworkConnectionCubit::onResumeSubscription()
{
    if (!state().isPaused)
        return;
    if (m_calls.resume)
        m_calls.resume();
    AppNetworkConnectionState next = state();
    next.isPaused = false;
    next.httpRequestFailed = false;
    emit(next);
    const QList<NetworkState> held = std::exchange(m_held, {});
    for (const NetworkState& s : held)
        onNetworkState(s);
    if (m_calls.refresh)
        spawn(m_calls.refresh(), QStringLiteral("AppNetworkConnection.refresh"));
}

NoInternetConnectionView::NoInternetConnectionView(std::shared_ptr<AppNetworkConnectionCubit> cubit,
                                                   std::function<void()> onConnected, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_onConnected(std::move(onConnected))
{
    setObjectName(QStringLiteral("noInternetConnectionView"));
    const AppLocalizations& l = AppLocalizations::current();
    const ColorTheme& palette = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* upper = new QHBoxLayout;
    upper->setSpacing(16);
    upper->addWidget(new SymbolIconView(ViewGlyph::cloudOff, 48, palette.error), 0, Qt::AlignTop);
    auto* text = new QLabel(l.noInternetConnectionDialogText());
    text->setObjectName(QStringLiteral("noInternetConnectionText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    ControlStyles::textStyle(text, ThemeManager::instance().theme().textTheme.bodyLarge.withColor(palette.error));
    upper->addWidget(text, 1);
    column->addLayout(upper);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, palette.divider);
    divider->setPalette(dp);
    column->addWidget(divider);

    m_noNetwork = new QWidget;
    m_noNetwork->setObjectName(QStringLiteral("noInternetConnectionNoNetwork"));
    auto* warnRow = new QHBoxLayout(m_noNetwork);
    warnRow->setContentsMargins(0, 0, 0, 0);
    warnRow->setSpacing(12);
    warnRow->addWidget(new SymbolIconView(ViewGlyph::warning, 24, statusWarningColor()));
    auto* warn = new QLabel(l.noInternetConnectionDialogNoNetworkConnectedWarningText());
    warn->setTextFormat(Qt::PlainText);
    warn->setWordWrap(true);
    ControlStyles::textStyle(warn, ThemeManager::instance().theme().textTheme.bodyMedium);
    warnRow->addWidget(warn, 1);
    column->addWidget(m_noNetwork);

    auto* busyRow = new QHBoxLayout;
    busyRow->setSpacing(12);
    busyRow->addWidget(new GlobalWorkingIndicatorWidget(24));
    auto* busy = new QLabel(l.noInternetConnectionDialogTryingToReconnectText());
    busy->setTextFormat(Qt::PlainText);
    ControlStyles::textStyle(busy, ThemeManager::instance().theme().textTheme.bodyMedium);
    busyRow->addWidget(busy, 1);
    column->addLayout(busyRow);

    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        render();
        if (m_cubit->state().networkState.hasInternetConnection && m_onConnected)
            m_onConnected();
    });
    render();
}

void NoInternetConnectionView::render()
{
    m_noNetwork->setVisible(m_cubit->state().networkState.connectivityResult == ConnectivityResult::none);
}

QCoro::Task<void> NoInternetConnectionDialog::open(const QWidget* context,
                                                   std::shared_ptr<AppNetworkConnectionCubit> cubit)
{
    auto frame = std::make_shared<QPointer<GlobalDialog>>();
    auto* view = new NoInternetConnectionView(std::move(cubit), [frame] {
        if (*frame)
            (*frame)->pop();
    });
    GlobalDialogOptions options;
    options.dialogTitle = AppLocalizations::current().noInternetConnectionDialogTitle();
    options.width = 520;
    auto* dialog = new GlobalDialog(options, view);
    dialog->setObjectName(QStringLiteral("noInternetConnectionDialog"));
    *frame = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
}

NetworkConnectionListener::NetworkConnectionListener(std::shared_ptr<AppNetworkConnectionCubit> cubit,
                                                     std::shared_ptr<AppCubit> app, std::function<QWidget*()> context,
                                                     QObject* parent)
    : QObject(parent), m_cubit(std::move(cubit)), m_app(std::move(app)), m_context(std::move(context))
{
    connect(m_cubit.get(), &CubitBase::changed, this, &NetworkConnectionListener::onState);
    if (m_app) {
        m_visible = m_app->state().isAppVisible;
        connect(m_app.get(), &CubitBase::changed, this, &NetworkConnectionListener::onAppState);
    }
}

void NetworkConnectionListener::onAppState()
{
    const bool visible = m_app->state().isAppVisible;
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible)
        m_cubit->onResumeSubscription();
    else
        m_cubit->onPauseSubscription();
}

void NetworkConnectionListener::onState()
{
    if (m_dialogOpen)
        return;
    const AppNetworkConnectionState& s = m_cubit->state();
    if (s.networkState.hasInternetConnection && !s.httpRequestFailed)
        return;
    QWidget* context = m_context ? m_context() : nullptr;
    if (!context)
        return;
    m_dialogOpen = true;
    spawn(openDialog(this, context), QStringLiteral("NoInternetConnectionDialog"));
}

QCoro::Task<void> NetworkConnectionListener::openDialog(QPointer<NetworkConnectionListener> self,
                                                        QPointer<QWidget> context)
{
    auto cubit = self->m_cubit;
    struct Clear {
        QPointer<NetworkConnectionListener> listener;
        ~Clear()
        {
            if (listener)
                listener->m_dialogOpen = false;
        }
    } clear{self};
    auto showing = NoInternetConnectionDialog::open(context, cubit);
    co_await std::move(showing);
}

NetworkConnectionBuilder::NetworkConnectionBuilder(std::shared_ptr<AppNetworkConnectionCubit> cubit, QWidget* connected,
                                                   QWidget* disconnected, QWidget* parent)
    : QStackedWidget(parent), m_cubit(std::move(cubit))
{
    addWidget(connected);
    addWidget(disconnected);
    auto render = [this] { setCurrentIndex(m_cubit->state().networkState.hasInternetConnection ? 0 : 1); };
    connect(m_cubit.get(), &CubitBase::changed, this, render);
    render();
}

} // namespace tallyra
