/*
 * Turns changes of the authentication state into callbacks, and for the whole app into page
 * changes. AuthCubitListener keeps the last state, compares it with the new one and picks a
 * callback by status. GlobalAuthListener supplies callbacks that run the registered reactions and
 * then navigate.
 */
#include "auth/auth_listeners.h"

#include "app/root/app_routes.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "auth/auth_cubit.h"

namespace tallyra {

AuthCubitListener::AuthCubitListener(AuthCubit& cubit, AuthCubitListenerCallbacks callbacks, QObject* parent)
    : QObject(parent), m_cubit(cubit), m_callbacks(std::move(callbacks)), m_previous(cubit.state())
{
    connect(&cubit, &CubitBase::changed, this, &AuthCubitListener::onChanged);
}

void AuthCubitListener::onChanged()
{
    const AuthState next = m_cubit.state();
    // The stored state moves on before the filter is asked, so a rejected change still becomes the
    // next "previous". Both states are copies and stay unchanged if a callback alters the cubit.
    const AuthState previous = std::exchange(m_previous, next);
    if (m_callbacks.listenWhen && !m_callbacks.listenWhen(previous, next))
        return;
    const std::function<void()>* callback = nullptr;
    switch (next.status) {
    case AuthStatus::initiating:
        break;
    case AuthStatus::enviromentRequired:
    case AuthStatus::onboardingRequired:
        callback = &m_callbacks.onOnboardingRequired;
        break;
    case AuthStatus::unauthenticated:
        callback = &m_callbacks.onUnauthenticated;
        break;
    case AuthStatus::savingLoginDetails:
        callback = &m_callbacks.onSavingLoginDetails;
        break;
    case AuthStatus::authenticated:
        callback = &m_callbacks.onAuthenticated;
        break;
    }
    // No callback is chosen for initiating, and a chosen one may be unset, as onSavingLoginDetails
    // is for GlobalAuthListener.
    if (callback && *callback)
        (*callback)();
}

GlobalAuthListener::GlobalAuthListener(TallyraSalesApp& root, RootNavigator* navigator, QObject* parent)
    : AuthCubitListener(root.lookup<AuthCubit>(), callbacksFor(root, navigator), parent)
{}

AuthCubitListenerCallbacks GlobalAuthListener::callbacksFor(TallyraSalesApp& root, QPointer<RootNavigator> navigator)
{
    QPointer<TallyraSalesApp> rootGuard(&root);
    AuthCubitListenerCallbacks c;
    // A change within one status, such as a new error text, does not navigate again.
    c.listenWhen = [](const AuthState& previous, const AuthState& next) { return previous.status != next.status; };
    c.onAuthenticated = [rootGuard, navigator] {
        if (!rootGuard)
            return;
        // Reactions run before the navigation, so their effects are in place when the route is
        // pushed. The navigator is tested only afterwards, in case it has gone by then.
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

} // namespace tallyra
