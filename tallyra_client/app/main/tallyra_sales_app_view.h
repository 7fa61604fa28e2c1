#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tallyra {

// The main window's title: the page, the store and the product's name, leaving out what is empty
// ("Salg – Storgata – Tallyra", "Storgata – Tallyra", "Tallyra").
QString mainWindowTitle(const QString& page, const QString& store);

class AppLifecycleManager;
class GlobalAuthListener;
class RootNavigator;
class TallyraSalesApp;

// The only child of the root context's window: the root navigator with its routes under the
// dialog host, the app's language, the five global intents (Ctrl+Shift+I, L, S, H, M), the
// authentication listener, the loading overlay and the banner. The first route is "/", made from
// the authentication status at that moment.
class TallyraSalesAppView : public QWidget {
    Q_OBJECT
public:
    // window: the main window the view fills.
    TallyraSalesAppView(TallyraSalesApp& root, QWidget* window);
    ~TallyraSalesAppView() override;

    RootNavigator* navigator() const { return m_navigator; }
    TallyraSalesApp& root() const { return m_root; }
    AppLifecycleManager* lifecycle() const { return m_lifecycle; }

private:
    TallyraSalesApp& m_root;
    RootNavigator* m_navigator = nullptr;
    AppLifecycleManager* m_lifecycle = nullptr;
    GlobalAuthListener* m_authListener = nullptr;
    // The window's key bindings of the five intents, which go with the view.
    QPointer<QObject> m_intents;
};

} // namespace tallyra
