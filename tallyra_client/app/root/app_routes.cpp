#include "app/root/app_routes.h"

#include "app/auth/auth_state.h"

namespace tallyra {

QString AppRoutes::routeForStatus(AuthStatus status)
{
    switch (status) {
    case AuthStatus::initiating:
        return QString();
    case AuthStatus::enviromentRequired:
    case AuthStatus::onboardingRequired:
        return onboarding();
    case AuthStatus::unauthenticated:
    case AuthStatus::savingLoginDetails:
        return login();
    case AuthStatus::authenticated:
        return authenticated();
    }
    return QString();
}

QWidget* AppRoutes::build(const QString& name, AuthStatus status, TallyraSalesApp& root) const
{
    const QString page = name == home() ? routeForStatus(status) : name;
    auto it = m_pages.constFind(page);
    if (it != m_pages.constEnd() && *it)
        return (*it)(root);
    return m_splash ? m_splash(root) : nullptr;
}

} // namespace tallyra
