#include "app/main/tallyra_sales_app_view.h"

#include <QVBoxLayout>

#include "app/auth/auth_cubit.h"
#include "app/auth/auth_listeners.h"
#include "app/auto_logout/auto_logout_listener.h"
#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/life_cycle/app_lifecycle_manager.h"
#include "app/log_out/log_out_cubit.h"
#include "app/log_out/log_out_user.h"
#include "app/main/view_failure.h"
#include "app/network_connection/network_connection.h"
#include "app/root/app_routes.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "app/settings/app_settings_builder.h"
#include "app/settings/app_settings_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/localization_scope.h"
#include "widgets/banner.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

// On authenticated the route becomes "/authenticated", on onboarding required "/onboarding", on
// unauthenticated "/login" with every other route and dialog removed; the reactions registered
// for a status run first.
AuthCubitListenerCallbacks authStatusRoutes(TallyraSalesApp& root, QPointer<RootNavigator> navigator)
{
    QPointer<TallyraSalesApp> rootGuard(&root);
    AuthCubitListenerCallbacks c;
    c.onAuthenticated = [rootGuard, navigator] {
        if (!rootGuard)
            return;
        for (const auto& react : rootGuard->lookup<AuthStatusReactions>().onAuthenticated)
            react(*rootGuard);
        if (navigator)
            navigator->pushReplacementNamed(AppRoutes::authenticated());
    };
    c.onOnboardingRequired = [navigator] {
        if (navigator)
            navigator->pushReplacementNamed(AppRoutes::onboarding());
    };
    c.onUnauthenticated = [rootGuard, navigator] {
        if (!rootGuard)
            return;
        for (const auto& react : rootGuard->lookup<AuthStatusReactions>().onUnauthenticated)
            react(*rootGuard);
        if (navigator)
            navigator->pushNamedAndRemoveAll(AppRoutes::login());
    };
    return c;
}

// The five global intents, heard from anywhere in the window (dialog layers included) when no
// nearer binding takes the key; silent while the loading overlay is up.
class GlobalIntentShortcuts final : public KeyChainAttachment {
public:
    GlobalIntentShortcuts(QWidget* window, TallyraSalesApp& root, RootNavigator* navigator)
        : KeyChainAttachment(window), m_root(&root), m_navigator(navigator)
    {}

    Stage keyStage() const override { return Stage::binding; }

    KeyResult onChainKey(const QKeyEvent& event) override
    {
        if (event.type() == QEvent::KeyRelease)
            return KeyResult::ignored;
        const Qt::KeyboardModifiers mods =
            event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if (mods != (Qt::ControlModifier | Qt::ShiftModifier))
            return KeyResult::ignored;
        if (!m_root || !m_navigator || BusyFlag::isBusyAt(host()))
            return KeyResult::ignored;
        const AppIntents& intents = m_root->lookup<AppIntents>();
        const std::function<void(QWidget*)>* action = nullptr;
        bool onRepeat = true;
        switch (event.key()) {
        case Qt::Key_I:
            action = &intents.openDevtools;
            break;
        case Qt::Key_L:
            action = &intents.logout;
            break;
        case Qt::Key_S:
            action = &intents.selectOnboarding;
            break;
        case Qt::Key_H:
            action = &intents.openHelp;
            onRepeat = false;
            break;
        case Qt::Key_M:
            action = &intents.openMyPage;
            onRepeat = false;
            break;
        default:
            return KeyResult::ignored;
        }
        if (event.isAutoRepeat() && !onRepeat)
            return KeyResult::handled;
        // Each acts only while the navigator shows a page.
        QWidget* context = m_navigator ? m_navigator->currentPage() : nullptr;
        if (context && *action)
            (*action)(context);
        return KeyResult::handled;
    }

private:
    QPointer<TallyraSalesApp> m_root;
    QPointer<RootNavigator> m_navigator;
};

// Keeps the window's title on the page shown to the signed-in user and the registration's store.
void keepWindowTitle(TallyraSalesApp& root, QWidget* window, QObject* owner)
{
    QPointer<TallyraSalesApp> rootGuard(&root);
    QPointer<QWidget> windowGuard(window);
    const auto update = [rootGuard, windowGuard] {
        if (!rootGuard || !windowGuard)
            return;
        const DeviceManager& device = DeviceManager::instance();
        const QString store = device.isRegistrationStoreLoaded() ? device.currentOnboardingData().storeName : QString();
        QString page;
        if (UserManager::instance().hasUser())
            if (const auto& active = rootGuard->lookup<AppPageCubit>().state().activePage)
                page = active->title;
        windowGuard->setWindowTitle(mainWindowTitle(page, store));
    };
    update();
    QObject::connect(&root.lookup<AppPageCubit>(), &CubitBase::changed, owner, update);
    QObject::connect(&root.lookup<AuthCubit>(), &CubitBase::changed, owner, update);
}

} // namespace

QString mainWindowTitle(const QString& page, const QString& store)
{
    QStringList parts;
    for (const QString& part : {page.trimmed(), store.trimmed()})
        if (!part.isEmpty())
            parts << part;
    parts << QStringLiteral("Tallyra");
    return parts.join(QStringLiteral(" \u2013 "));
}

TallyraSalesAppView::TallyraSalesAppView(TallyraSalesApp& root, QWidget* window) : QWidget(window), m_root(root)
{
    setObjectName(QStringLiteral("tallyraSalesAppView"));
    DeviceManager::instance().setGlobalBuildContext(this);
    window->setWindowTitle(QStringLiteral("Tallyra"));

    const AppLanguageSource& language = root.lookup<AppLanguageSource>();
    const QString languageCode = language.languageCode ? language.languageCode() : QStringLiteral("nb");
    // The authentication controller first: its start sends the device read, which the theme and
    // the pages below are built while it is answered. A start that fails at once takes its text in
    // the app's language.
    LocalizationScope::instance().setAppLanguageCode(languageCode);
    root.lookup<AuthCubit>();

    // The theme and language of the settings, applied app-wide now and on every change; the app's
    // language over the settings' one.
    new AppSettingsBuilder(
        std::static_pointer_cast<AppSettingsCubit>(root.lookup<AppSettingsCubit>().shared_from_this()), this);
    LocalizationScope::instance().setAppLanguageCode(languageCode);

    QPointer<TallyraSalesApp> rootGuard(&root);
    m_navigator = new RootNavigator([rootGuard](const QString& name) -> QWidget* {
        if (!rootGuard)
            return nullptr;
        TallyraSalesApp& r = *rootGuard;
        return buildViewOrFailure(
            [&r, &name] { return r.lookup<AppRoutes>().build(name, r.lookup<AuthCubit>().state().status, r); });
    });
    // The navigator inside the auto logout inside the life cycle.
    root.lookup<AppNavigation>().attachTo(window);
    auto autoLogout = std::static_pointer_cast<AutoLogoutCubit>(root.lookup<AutoLogoutCubit>().shared_from_this());
    auto appCubit = std::static_pointer_cast<AppCubit>(root.lookup<AppCubit>().shared_from_this());
    AutoLogoutListenerActions logoutActions;
    logoutActions.isAppVisible = [appCubit] { return appCubit->state().isAppVisible; };
    logoutActions.onFinished = [rootGuard] {
        if (!rootGuard)
            return;
        rootGuard->lookup<AppPageCubit>().onReset();
        spawn(rootGuard->lookup<LogOutSequence>().onSignOutWithoutAsking(), QStringLiteral("AutoLogout"));
    };
    auto* autoLogoutView = new AutoLogoutListener(autoLogout, logoutActions, m_navigator);

    AppLifecycleActions lifecycleActions;
    lifecycleActions.isSignedIn = [] { return UserManager::instance().hasUser(); };
    lifecycleActions.isScreenLocked = [] { return isScreenLocked(); };
    // Hidden behind a locked screen: the open order is saved, then the user signed out.
    lifecycleActions.signOut = [rootGuard]() -> QCoro::Task<void> {
        if (!rootGuard)
            co_return;
        auto sequence = rootGuard->lookup<LogOutSequence>().shared_from_this();
        auto signingOut = sequence->onSignOutWithoutAsking();
        co_await std::move(signingOut);
    };
    // The open order whose settling has not started is confirmed or parked before the exit.
    lifecycleActions.saveOpenOrder = [rootGuard]() -> QCoro::Task<void> {
        if (!rootGuard)
            co_return;
        auto sale = std::static_pointer_cast<SaleCubit>(rootGuard->lookup<SaleCubit>().shared_from_this());
        auto saving = saveOpenSaleOrder(std::move(sale));
        co_await std::move(saving);
    };
    lifecycleActions.onRefreshFailed = [rootGuard] {
        if (rootGuard)
            spawn(rootGuard->lookup<AuthCubit>().onInit(), QStringLiteral("AppLifecycle.refreshFailed"));
    };
    m_lifecycle = new AppLifecycleManager(appCubit, autoLogout, lifecycleActions, autoLogoutView);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_lifecycle);

    // The park or deletion before a sign-out, and the sign-out when it is done.
    std::weak_ptr<LogOutSequence> sequence = root.lookup<LogOutSequence>().shared_from_this();
    new LogOutListener(
        std::static_pointer_cast<LogOutCubit>(root.lookup<LogOutCubit>().shared_from_this()), window,
        [sequence](const LogOutTarget& target) {
            if (auto s = sequence.lock())
                spawn(s->finish(target), QStringLiteral("LogOutListener"));
        },
        this,
        // An order that cannot be parked never keeps the user from leaving.
        [sequence, window = QPointer<QWidget>(window)](const LogOutTarget& target, const QString& reason) {
            if (auto s = sequence.lock(); s && window)
                spawn(s->offerSignOutAnyway(window, target, reason), QStringLiteral("LogOutListener"));
        });

    auto* source = new AppLifecycleSource(window, this);
    QPointer<AppLifecycleManager> lifecycle(m_lifecycle);
    connect(source, &AppLifecycleSource::lifecycleChanged, m_lifecycle,
            &AppLifecycleManager::onAppLifeCycleStateChanged);
    connect(source, &AppLifecycleSource::detached, m_lifecycle, [lifecycle] {
        if (lifecycle)
            spawn(lifecycle->onDetach(), QStringLiteral("AppLifecycle.detach"));
    });
    source->setExitRequestHandler([lifecycle]() -> QCoro::Task<bool> {
        if (!lifecycle)
            co_return true;
        auto asking = lifecycle->onExitRequested();
        co_return co_await std::move(asking);
    });

    // The offline dialog over everything, paused while the window is away.
    QPointer<RootNavigator> navigatorGuard(m_navigator);
    new NetworkConnectionListener(
        std::static_pointer_cast<AppNetworkConnectionCubit>(
            root.lookup<AppNetworkConnectionCubit>().shared_from_this()),
        appCubit, [navigatorGuard]() -> QWidget* { return navigatorGuard ? navigatorGuard->currentPage() : nullptr; },
        this);

    // The listener makes the authentication controller, whose start may already decide the page.
    m_authListener = new GlobalAuthListener(root.lookup<AuthCubit>(), authStatusRoutes(root, m_navigator), this);
    // A failed token renewal saves the open order before it signs out.
    root.lookup<AuthCubit>().setSignOutWithoutAsking([sequence] {
        if (auto s = sequence.lock())
            spawn(s->onSignOutWithoutAsking(), QStringLiteral("TokenRefreshFailed"));
    });
    m_intents = new GlobalIntentShortcuts(window, root, m_navigator);

    GlobalLoadingOverlayWidget::of(window);
    GlobalBanner::init(window);
    m_navigator->pushNamed(AppRoutes::home());
    keepWindowTitle(root, window, this);
}

TallyraSalesAppView::~TallyraSalesAppView() { delete m_intents.data(); }

} // namespace tallyra
