#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "features/customers/customer_feature_context.h"
#include "features/setup/customer_menu_targets.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/setup/workshop_setup.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"

namespace tallyra {

void setupService(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    // What the counter's screens open of the workshop: the hand-out after a sale or a delivery, the
    // customer's service orders, the cases linked to an order and the intake for a finished sale.
    setupWorkshop();
    registerShipmentActOpeners();
    registerServicePhotoChoiceOpeners();
    QPointer<TallyraSalesApp> guard(&root);
    registerServiceIntakeSaleLookupOpeners([guard]() -> std::optional<CustomerDialogsContext> {
        if (!guard)
            return std::nullopt;
        return customerFeatureContext(*guard).dialogs;
    });
    // The sale page's open order, for the case's payment.
    openerSet<ServiceOrderCaseSaleHooks>().isOrderOpenInSale = isOpenInSaleOf(root);
    // The service workspace and the case dialog.
    auto ticksOf = [guard]() -> std::shared_ptr<ServiceShipmentTicksCubit> {
        if (!guard)
            return nullptr;
        return std::static_pointer_cast<ServiceShipmentTicksCubit>(
            guard->lookup<ServiceShipmentTicksCubit>().shared_from_this());
    };
    menus << registerServiceMenuTargets << registerServiceIntakeMenuTargets <<
        [ticksOf](AppMenuTargets& targets, TallyraSalesApp&) { registerServiceShipmentsMenuTargets(targets, ticksOf); };
}

} // namespace tallyra
