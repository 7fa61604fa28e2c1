#include "app/main/service_menu_targets.h"

#include <QPointer>

#include "app/main/tallyra_sales_app.h"
#include "app/user/user_manager.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_menu_items.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/hand_out/service_hand_out_openers_registration.h"
#include "service/service_orders/service_orders_page.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "service/service_overview/service_overview_page.h"

namespace tallyra {

namespace {

ServiceOrderCaseRepositories serviceCaseRepositoriesOf(TallyraSalesApp& root)
{
    RepositoryHolder& r = root.repositories();
    return {r.serviceRepository(), r.customerRepository(), r.orderRepository(), r.productRepository()};
}

QCoro::Task<std::optional<ServiceOrderCaseClosed>> serviceCaseNotOpened() { co_return std::nullopt; }

} // namespace

void registerServiceMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    ServiceOrderCaseOpeners::instance().openCaseDialog = [guard](QWidget* context, bool readOnly,
                                                                 QString serviceOrderUid) {
        if (!guard)
            return serviceCaseNotOpened();
        return ServiceOrderCaseDialog::open(context, serviceCaseRepositoriesOf(*guard), readOnly,
                                            std::move(serviceOrderUid));
    };
    // The hand-out of billed cases after a sale or a delivery.
    registerServiceHandOutOpeners([guard] {
        return guard ? guard->repositories().serviceRepository() : ServiceRepository(nullptr);
    });
    targets.pages.insert(AppPageENUM::service, [guard](QWidget*) -> QWidget* {
        if (!guard)
            return nullptr;
        return new ServiceOrdersPage(serviceCaseRepositoriesOf(*guard), UserManager::instance().user());
    });
    targets.pages.insert(AppPageENUM::serviceOverview, [guard](QWidget*) -> QWidget* {
        if (!guard)
            return nullptr;
        RepositoryHolder& r = guard->repositories();
        return new ServiceOverviewPage(r.serviceRepository(), r.productRepository(), UserManager::instance().user());
    });
    // The workspace opened on a list, the week or a case from elsewhere than the menu.
    ServiceOrdersPageOpeners::instance().buildPage = [guard](QWidget*, ServiceOrdersOpenRequestPtr request) -> QWidget* {
        if (!guard)
            return nullptr;
        return new ServiceOrdersPage(serviceCaseRepositoriesOf(*guard), UserManager::instance().user(),
                                     std::move(request));
    };
}

} // namespace tallyra
