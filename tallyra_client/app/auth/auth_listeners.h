#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "app/auth/auth_state.h"

namespace tallyra {

class AuthCubit;

struct AuthCubitListenerCallbacks {
    std::function<void()> onAuthenticated;
    // Also for enviromentRequired.
    std::function<void()> onOnboardingRequired{};
    std::function<void()> onUnauthenticated{};
    std::function<void()> onSavingLoginDetails{};
    // Which changes are reported (previous, new); every change when not given.
    std::function<bool(const AuthState& previous, const AuthState& next)> listenWhen{};
};

// Calls back by status for every later state of the controller (the state current when it is
// made is not reported); a callback not given is not called. Lives as long as its parent.
class AuthCubitListener : public QObject {
    Q_OBJECT
public:
    AuthCubitListener(AuthCubit& cubit, AuthCubitListenerCallbacks callbacks, QObject* parent);

private:
    void onChanged();
    AuthCubit& m_cubit;
    AuthCubitListenerCallbacks m_callbacks;
    AuthState m_previous;
};

// The app view's listener: only a change of status is reported, to the callbacks the app view
// hands in (its routes and reactions for each status).
class GlobalAuthListener : public AuthCubitListener {
    Q_OBJECT
public:
    GlobalAuthListener(AuthCubit& cubit, AuthCubitListenerCallbacks onStatus, QObject* parent);
};

} // namespace tallyra
