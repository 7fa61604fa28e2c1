#include "app/main/area_setup.h"

#include <QPointer>

#include "app/life_cycle/app_cubit.h"
#include "app/root/app_routes.h"
#include "app/root/tallyra_sales_app.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"
#include "service/service_inbox/service_inbox_buttons.h"
#include "service/service_inbox/service_inbox_count_cubit.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "service/service_orders_page/service_orders_page.h"
#include "service/service_overview/service_overview_page.h"

namespace tallyra {

namespace {

ServiceOrderCaseRepositories serviceCaseRepositoriesOf(RepositoryHolder& r)
{
    return {r.serviceRepository(), r.customerRepository(), r.orderRepository(), r.productRepository()};
}

QCoro::Task<std::optional<ServiceOrderCaseClosed>> serviceCaseNotOpened() { co_return std::nullopt; }

} // namespace

void registerServiceMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    openerSet<ServiceOrderCaseOpeners>().openCaseDialog = [](QWidget* context, bool readOnly, QString serviceOrderUid) {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return serviceCaseNotOpened();
        return ServiceOrderCaseDialog::open(context, serviceCaseRepositoriesOf(*held), readOnly,
                                            std::move(serviceOrderUid));
    };
    // The bell with the unread count beside the service folder.
    targets.serviceFolderTrailing = [guard](QWidget*) -> QWidget* {
        if (!guard)
            return nullptr;
        auto count = std::static_pointer_cast<ServiceInboxCountCubit>(
            guard->lookup<ServiceInboxCountCubit>().shared_from_this());
        return new ServiceInboxMenuBellWidget(nullptr, std::move(count));
    };
    targets.pages.insert(AppPageENUM::service, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        return new ServiceOrdersPage(serviceCaseRepositoriesOf(*held), UserManager::instance().user());
    });
    targets.pages.insert(AppPageENUM::serviceOverview, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        RepositoryHolder& r = *held;
        return new ServiceOverviewPage(r.serviceRepository(), r.productRepository(), UserManager::instance().user());
    });
    // The workspace opened on a list, the week or a case from elsewhere than the menu.
    openerSet<ServiceOrdersPageOpeners>().buildPage = [](QWidget*, ServiceOrdersOpenRequestPtr request) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        return new ServiceOrdersPage(serviceCaseRepositoriesOf(*held), UserManager::instance().user(),
                                     std::move(request));
    };
}

void registerServiceInboxObjects(TallyraSalesApp& root)
{
    root.provide<ServiceInboxCountCubit>(
        [](TallyraSalesApp& r) {
            auto app = std::static_pointer_cast<AppCubit>(r.lookup<AppCubit>().shared_from_this());
            std::weak_ptr<AppCubit> weakApp = app;
            ServiceInboxAppVisibility visibility;
            visibility.source = app;
            visibility.isAppVisible = [weakApp] {
                auto held = weakApp.lock();
                return !held || held->state().isAppVisible;
            };
            return ServiceInboxCountCubit::create(ServiceInboxCountBackend::of(r.repositories().serviceRepository()),
                                                  std::move(visibility));
        },
        [](ServiceInboxCountCubit& cubit) { cubit.close(); });
    QPointer<TallyraSalesApp> guard(&root);
    auto countOf = [guard]() -> std::shared_ptr<ServiceInboxCountCubit> {
        if (!guard)
            return nullptr;
        return std::static_pointer_cast<ServiceInboxCountCubit>(
            guard->lookup<ServiceInboxCountCubit>().shared_from_this());
    };
    ServiceInboxOpeners& openers = openerSet<ServiceInboxOpeners>();
    openers.count = countOf;
    openers.context = [guard, countOf]() -> std::optional<ServiceInboxContext> {
        RepositoryHolder* held = rootRepositories();
        if (!guard || !held || !UserManager::instance().hasUser())
            return std::nullopt;
        return ServiceInboxContext{countOf(), ServiceInboxBackend::of(held->serviceRepository()),
                                   UserManager::instance().user()};
    };
    AuthStatusReactions& reactions = root.lookup<AuthStatusReactions>();
    reactions.onAuthenticated.append(
        [](TallyraSalesApp& r) { r.lookup<ServiceInboxCountCubit>().onSignedIn(UserManager::instance().user()); });
    reactions.onUnauthenticated.append([](TallyraSalesApp& r) { r.lookup<ServiceInboxCountCubit>().onSignedOut(); });
}

} // namespace tallyra
