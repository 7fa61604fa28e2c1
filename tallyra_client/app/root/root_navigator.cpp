#include "app/root/root_navigator.h"

#include <QStackedLayout>
#include <QTimer>

#include "app/crash_reporter/crash_reporter.h"
#include "widgets/dialog_host.h"

namespace tallyra {

EmptyNavigatorObserver::EmptyNavigatorObserver(Report report)
    : m_report(report ? std::move(report) : Report(&EmptyNavigatorObserver::reportToSentry))
{}

void EmptyNavigatorObserver::didPush() { ++m_count; }

void EmptyNavigatorObserver::didRemove(QWidget* context, const QString& routeName)
{
    --m_count;
    if (m_count > 0)
        return;
    // After this turn of the event loop: a route pushed meanwhile brings the count back.
    QPointer<QWidget> alive = context;
    QTimer::singleShot(0, context, [this, alive, routeName] {
        if (!alive || !m_attached || m_count >= 1)
            return;
        m_report(QStringLiteral("Root Navigator became empty after \"%1\" was removed — black screen").arg(routeName));
    });
}

void EmptyNavigatorObserver::reportToSentry(const QString& message)
{
    CrashReporter::instance().captureMessage(message, CrashEventLevel::error);
}

RootNavigator::RootNavigator(Resolver resolver, QWidget* parent)
    : QWidget(parent), m_resolver(std::move(resolver)), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("rootNavigator"));
    m_stack->setContentsMargins(0, 0, 0, 0);
}

RootNavigator::~RootNavigator() { m_observer.detach(); }

QWidget* RootNavigator::make(const QString& name)
{
    QWidget* page = m_resolver ? m_resolver(name) : nullptr;
    if (!page)
        page = new QWidget;
    page->setProperty("tallyraRouteName", name);
    return page;
}

void RootNavigator::pushNamed(const QString& name)
{
    QWidget* page = make(name);
    m_routes.append({name, page});
    m_stack->addWidget(page);
    m_observer.didPush();
    showTop();
    Q_EMIT routesChanged();
}

void RootNavigator::pushReplacementNamed(const QString& name)
{
    QWidget* page = make(name);
    // A replacement is no push for the count: the old route goes without being counted out.
    const int old = int(m_routes.size()) - 1;
    m_routes.append({name, page});
    m_stack->addWidget(page);
    if (old >= 0)
        removeRoute(old, false);
    else
        m_observer.didPush();
    showTop();
    Q_EMIT routesChanged();
}

void RootNavigator::pushNamedAndRemoveAll(const QString& name)
{
    if (auto* host = DialogHost::of(this))
        host->closeAll();
    QWidget* page = make(name);
    m_routes.append({name, page});
    m_stack->addWidget(page);
    m_observer.didPush();
    while (m_routes.size() > 1)
        removeRoute(0, true);
    showTop();
    Q_EMIT routesChanged();
}

void RootNavigator::pop()
{
    if (m_routes.isEmpty())
        return;
    removeRoute(int(m_routes.size()) - 1, true);
    showTop();
    Q_EMIT routesChanged();
}

void RootNavigator::removeRoute(int index, bool notify)
{
    Route route = m_routes.takeAt(index);
    if (route.page) {
        m_stack->removeWidget(route.page);
        route.page->hide();
        route.page->deleteLater();
    }
    if (notify)
        m_observer.didRemove(this, route.name);
}

void RootNavigator::showTop()
{
    if (auto* page = currentPage()) {
        m_stack->setCurrentWidget(page);
        page->show();
    }
}

QStringList RootNavigator::routeNames() const
{
    QStringList names;
    for (const auto& r : m_routes)
        names << r.name;
    return names;
}

QString RootNavigator::currentRouteName() const { return m_routes.isEmpty() ? QString() : m_routes.last().name; }

QWidget* RootNavigator::currentPage() const { return m_routes.isEmpty() ? nullptr : m_routes.last().page.data(); }

} // namespace tallyra
