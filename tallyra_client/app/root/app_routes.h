#pragma once

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>

namespace tallyra {

class TallyraSalesApp;
enum class AuthStatus;

// The named pages of the root navigator. The code that builds a page registers it here; a name
// without a page shows the splash page.
class AppRoutes {
public:
    using PageBuilder = std::function<QWidget*(TallyraSalesApp& root)>;

    static QString authenticated() { return QStringLiteral("/authenticated"); }
    static QString onboarding() { return QStringLiteral("/onboarding"); }
    static QString login() { return QStringLiteral("/login"); }
    static QString home() { return QStringLiteral("/"); }

    // The route whose page "/" shows for a status.
    static QString routeForStatus(AuthStatus status);

    void setPage(const QString& name, PageBuilder builder) { m_pages.insert(name, std::move(builder)); }
    void setSplash(PageBuilder builder) { m_splash = std::move(builder); }
    bool hasPage(const QString& name) const { return m_pages.contains(name); }

    // The page of the name ("/" by the status), or the splash page.
    QWidget* build(const QString& name, AuthStatus status, TallyraSalesApp& root) const;

private:
    QMap<QString, PageBuilder> m_pages;
    PageBuilder m_splash;
};

// What the five global intents do; each is set by the code that builds its action, and an intent
// without one does nothing.
struct AppIntents {
    std::function<void(QWidget* context)> openDevtools;
    std::function<void(QWidget* context)> logout;
    // Signs the user out towards another registration of this PC (the registration choice).
    std::function<void(QWidget* context, const QString& onboardingUid)> logoutToRegistration;
    std::function<void(QWidget* context)> selectOnboarding;
    std::function<void(QWidget* context)> openHelp;
    std::function<void(QWidget* context)> openMyPage;
};

// What follows a change of the authentication status beyond navigation: the calls into the
// app-wide controllers, each added by the code that builds its controller, run in order before
// the navigation.
struct AuthStatusReactions {
    QList<std::function<void(TallyraSalesApp& root)>> onAuthenticated;
    QList<std::function<void(TallyraSalesApp& root)>> onUnauthenticated;
};

// The language the app view starts in: the settings' language code, "nb" until the settings
// controller gives its own.
struct AppLanguageSource {
    std::function<QString()> languageCode;
};

} // namespace tallyra
