#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tallyra {

class AppNavigation;
struct AppPageState;

// The page of a signed-in user: the top strip with the page button, a divider and the page area,
// which shows the working indicator while the menu is prepared, the error with a retry when that
// failed, and then the active page, or the menu page when none is active (or the active page
// has no view yet). Made once per sign-in; it starts the till read and the menu preparation.
// A change of the app's language builds the page again in the new language, at once when no
// dialog but the main menu covers it, else as soon as those dialogs have closed.
class AuthenticatedApp : public QWidget {
    Q_OBJECT
public:
    // startControllers runs once, when the page is made (the till and the sale engine).
    // topBar: the bar across the top (taken over); none: a strip with the page button only.
    AuthenticatedApp(AppNavigation& navigation, std::function<void()> startControllers, QWidget* parent = nullptr,
                     QWidget* topBar = nullptr);

    QWidget* pageArea() const { return m_area; }
    // What the page area shows now.
    QWidget* pageView() const { return m_view; }

private:
    void render();
    void renderInNewLanguage();
    bool isCoveredByDialog() const;
    QPointer<AppNavigation> m_navigation;
    QWidget* m_area = nullptr;
    QPointer<QWidget> m_view;
    int m_renderedKey = -1;
    bool m_touchMode = false;
    bool m_languageChanged = false;
    bool m_watchingDialogs = false;
};

} // namespace tallyra
