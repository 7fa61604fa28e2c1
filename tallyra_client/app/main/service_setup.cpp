#include "app/main/area_setup.h"

#include "app/root/tallyra_sales_app.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/setup/workshop_setup.h"

namespace tallyra {

void setupService(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    // What the counter's screens open of the workshop: the hand-out after a sale or a delivery, the
    // customer's service orders, the cases linked to an order and the intake for a finished sale.
    setupWorkshop();
    registerShipmentActOpeners();
    registerServiceIntakeSaleLookupOpeners(root);
    // The sale page's open order, for the case's payment.
    openerSet<ServiceOrderCaseSaleHooks>().isOrderOpenInSale = isOpenInSaleOf(root);
    // The service workspace and the case dialog.
    menus << registerServiceMenuTargets << registerServiceIntakeMenuTargets << registerServiceShipmentsMenuTargets;
}

} // namespace tallyra
