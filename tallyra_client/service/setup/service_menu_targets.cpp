/*
 * Connects the service folder's menu entries, the case dialog and the inbox to the root
 * repositories. Each lambda looks the repositories up when it is called and answers with null, an
 * empty optional or an already finished task when there are none, so callers must expect an empty
 * result. The unread count comes from a function handed in at registration, which the bell and the
 * inbox context both call afresh. Pages are created per call, with the user signed in at that
 * moment.
 */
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
#include "service/setup/workshop_setup.h"

namespace tallyra {

namespace {

// The values are matched by position, so their order has to follow that of the type: service,
// customer, order, product.
ServiceOrderCaseRepositories serviceCaseRepositoriesOf(RepositoryHolder& r)
{
    return {r.serviceRepository(), r.customerRepository(), r.orderRepository(), r.productRepository()};
}

// A coroutine that ends at once with no result. The case dialog's opener is a plain lambda with a
// deduced return type, so its early return has to be a task of the same type as the dialog's.
QCoro::Task<std::optional<ServiceOrderCaseClosed>> serviceCaseNotOpened() { co_return std::nullopt; }

} // namespace

void registerServiceMenuTargets(AppMenuTargets& targets,
                                std::function<std::shared_ptr<ServiceInboxCountCubit>()> inboxCount)
{
    openerSet<ServiceOrderCaseOpeners>().openCaseDialog = [](QWidget* context, bool readOnly, QString serviceOrderUid) {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return serviceCaseNotOpened();
        return ServiceOrderCaseDialog::open(context, serviceCaseRepositoriesOf(*held), readOnly,
                                            std::move(serviceOrderUid));
    };
    // The bell with the unread count beside the service folder.
    targets.serviceFolderTrailing = [inboxCount](QWidget*) -> QWidget* {
        // The count is fetched when the widget is asked for. A null count means no bell, and the
        // caller gets a null widget.
        std::shared_ptr<ServiceInboxCountCubit> count = inboxCount();
        if (!count)
            return nullptr;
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

void registerServiceInboxOpeners(std::function<std::shared_ptr<ServiceInboxCountCubit>()> inboxCount)
{
    ServiceInboxOpeners& openers = openerSet<ServiceInboxOpeners>();
    // The function itself is stored, not a count, so whoever uses the slot gets the cubit that is
    // current at that time.
    openers.count = inboxCount;
    openers.context = [inboxCount]() -> std::optional<ServiceInboxContext> {
        RepositoryHolder* held = rootRepositories();
        // The context carries a user, so it is withheld while nobody is signed in, even if the
        // repositories exist.
        if (!held || !UserManager::instance().hasUser())
            return std::nullopt;
        return ServiceInboxContext{inboxCount(), ServiceInboxBackend::of(held->serviceRepository()),
                                   UserManager::instance().user()};
    };
}

} // namespace tallyra
