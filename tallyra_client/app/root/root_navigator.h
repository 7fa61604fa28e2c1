#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QStackedLayout;

namespace tallyra {

// Reports when the root navigator is left without a route: a push adds one to its count, a pop
// or removal takes one away; at 0 or less it waits for the current turn of the event loop and
// reports the route that went, unless a route came back meanwhile.
class EmptyNavigatorObserver {
public:
    using Report = std::function<void(const QString& message)>;
    explicit EmptyNavigatorObserver(Report report = {});

    void setReport(Report report) { m_report = std::move(report); }
    void didPush();
    void didRemove(QWidget* context, const QString& routeName);
    int count() const { return m_count; }
    void detach() { m_attached = false; }

    // Sends the message to the crash reporter as an error message event.
    static void reportToSentry(const QString& message);

private:
    Report m_report;
    int m_count = 0;
    bool m_attached = true;
};

// The page stack of the window, under the dialog host: the top route's page shows, the ones below
// stay built and hidden. Routes are made by name through the resolver.
class RootNavigator : public QWidget {
    Q_OBJECT
public:
    using Resolver = std::function<QWidget*(const QString& name)>;
    explicit RootNavigator(Resolver resolver, QWidget* parent = nullptr);
    ~RootNavigator() override;

    void pushNamed(const QString& name);
    // Replaces the current route by the named one.
    void pushReplacementNamed(const QString& name);
    // Pushes the named route and removes every other, every dialog layer of the window included.
    void pushNamedAndRemoveAll(const QString& name);
    // Removes the top route.
    void pop();

    QStringList routeNames() const;
    QString currentRouteName() const;
    QWidget* currentPage() const;
    EmptyNavigatorObserver& observer() { return m_observer; }

Q_SIGNALS:
    void routesChanged();

private:
    struct Route {
        QString name;
        QPointer<QWidget> page;
    };
    QWidget* make(const QString& name);
    void removeRoute(int index, bool notify);
    void showTop();

    Resolver m_resolver;
    QStackedLayout* m_stack;
    QList<Route> m_routes;
    EmptyNavigatorObserver m_observer;
};

} // namespace tallyra
