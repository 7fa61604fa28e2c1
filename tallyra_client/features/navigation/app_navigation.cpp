/*
 * Stores the navigation object as a dynamic property of a window, so that a view inside that
 * window can look it up and reach the page controller and its menu.
 */
#include "features/navigation/app_navigation.h"

#include <QVariant>
#include <QWidget>

#include "features/navigation/app_page_cubit.h"

namespace tallyra {

namespace {
const char* const kNavigationProperty = "tallyraAppNavigation";
}

AppNavigation::AppNavigation(std::shared_ptr<AppPageCubit> pages, QObject* parent)
    : QObject(parent), m_pages(std::move(pages))
{}

AppNavigation::~AppNavigation() = default;

AppNavigation* AppNavigation::of(const QWidget* view)
{
    if (!view)
        return nullptr;
    // A window to which nothing was attached has no such property: the empty QVariant gives a null
    // QObject, and the result is null.
    return qobject_cast<AppNavigation*>(view->window()->property(kNavigationProperty).value<QObject*>());
}

void AppNavigation::attachTo(QWidget* window)
{
    window->setProperty(kNavigationProperty, QVariant::fromValue<QObject*>(this));
}

AppMenuItems& AppNavigation::menu() const { return *m_pages->menu(); }
const std::shared_ptr<AppMenuItems>& AppNavigation::menuPtr() const { return m_pages->menu(); }

} // namespace tallyra
