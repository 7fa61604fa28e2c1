/*
 * Turns a request for the service workspace into a main page and makes it active. The page comes
 * from the window's menu, but its builder is replaced by one that carries the request, and that
 * builder runs whenever the page is built. Returning to a case is the same path with a request
 * that holds only the case.
 */
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"

#include <QWidget>
#include <atomic>

#include "core/diagnostics/named_log.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"

namespace tallyra {

namespace {

const QString kServiceOrdersPageEntryLog = QStringLiteral("onOpenServiceOrdersPage");

quint64 nextServiceOrdersPageRequest()
{
    // Counts up from 1, so two openings carry different request numbers.
    static std::atomic<quint64> next{0};
    return ++next;
}

} // namespace

void onOpenServiceOrdersPage(QWidget* context, ServiceOrdersOpenRequestPtr request)
{
    AppNavigation* navigation = AppNavigation::of(context);
    if (!navigation || !navigation->menu().hasPage(AppPageENUM::service)) {
        namedLog(lcService(), kServiceOrdersPageEntryLog, QStringLiteral("no service workspace in this window's menu"));
        return;
    }
    AppPage page = AppPage::fromAppMenuNavigationItem(navigation->menu().getPageNavigationItem(AppPageENUM::service));
    page.request = nextServiceOrdersPageRequest();
    // The page built again (a language or mode change) keeps the list but opens no case again.
    auto pending = std::make_shared<ServiceOrdersOpenRequestPtr>(std::move(request));
    const AppMenuViewBuilder menuBuilder = page.builder;
    page.builder = [pending, menuBuilder](QWidget* area) -> QWidget* {
        // Looked up when the page is built, not when it is requested. Without a registered builder
        // the menu's own one is used and the pending request stays as it was.
        const auto& build = openerSet<ServiceOrdersPageOpeners>().buildPage;
        if (!build)
            return menuBuilder ? menuBuilder(area) : nullptr;
        // This build gets the full request, later ones the reduced one. With an open state and a
        // case, the second build gets the state alone; with a case alone, it gets null. The
        // request is shared and const, so the case is removed from a copy.
        ServiceOrdersOpenRequestPtr now = *pending;
        if (now && now->serviceOrderUid) {
            auto listOnly = std::make_shared<ServiceOrdersOpenRequest>(*now);
            listOnly->serviceOrderUid.reset();
            *pending = listOnly->namesList() ? ServiceOrdersOpenRequestPtr(listOnly) : nullptr;
        }
        return build(area, std::move(now));
    };
    navigation->pages().onActivePageChanged(std::move(page));
}

void onReturnToServiceOrder(QWidget* context, const QString& serviceOrderUid)
{
    auto request = std::make_shared<ServiceOrdersOpenRequest>();
    request->serviceOrderUid = serviceOrderUid;
    onOpenServiceOrdersPage(context, std::move(request));
}

} // namespace tallyra
