#include "app/auth/auth_listeners.h"

#include "app/auth/auth_cubit.h"

namespace tallyra {

AuthCubitListener::AuthCubitListener(AuthCubit& cubit, AuthCubitListenerCallbacks callbacks, QObject* parent)
    : QObject(parent), m_cubit(cubit), m_callbacks(std::move(callbacks)), m_previous(cubit.state())
{
    connect(&cubit, &CubitBase::changed, this, &AuthCubitListener::onChanged);
}

void AuthCubitListener::onChanged()
{
    const AuthState next = m_cubit.state();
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
    if (callback && *callback)
        (*callback)();
}

namespace {

AuthCubitListenerCallbacks onStatusChangesOnly(AuthCubitListenerCallbacks callbacks)
{
    callbacks.listenWhen = [](const AuthState& previous, const AuthState& next) {
        return previous.status != next.status;
    };
    return callbacks;
}

} // namespace

GlobalAuthListener::GlobalAuthListener(AuthCubit& cubit, AuthCubitListenerCallbacks onStatus, QObject* parent)
    : AuthCubitListener(cubit, onStatusChangesOnly(std::move(onStatus)), parent)
{}

} // namespace tallyra
