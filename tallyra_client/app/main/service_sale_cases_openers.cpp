#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "data/repository/repository_holder.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/service_order_case/sales/service_sale_cases_registration.h"

namespace tallyra {

void registerServiceSaleCasesOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    RepositoryHolder& held = root.repositories();
    registerServiceSaleCasesOpeners(ServiceOrderCaseRepositories{held.serviceRepository(), held.customerRepository(),
                                                                 held.orderRepository(), held.productRepository()});
    openerSet<ServiceOrderCaseSaleHooks>().isOrderOpenInSale = [guard](const QString& orderUid) {
        return guard && guard->isMade<SaleCubit>() && guard->lookup<SaleCubit>().state().getIsThisOrderOpen(orderUid);
    };
}

} // namespace tallyra
