/*
 * Lists the workshop layer's slots by hand, one entry for each pair of a set and its member, and
 * hands them over as a single list. The includes bring in the headers of the sets named, so an
 * entry for a set from another header needs its include as well.
 */
#include "core/root/opener_slot_check.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_case/sales/service_order_case_sale_hooks.h"
#include "service/service_order_case/stores/service_order_case_trips_dialog.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/ui_functions/on_open_service_orders_page.h"
#include "service/service_overview/service_overview_page.h"
#include "service/setup/workshop_setup.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"
#include "service/shipments/service_shipments_page.h"

// The slots of the workshop's sets that the start-up check requires filled: a slot added to a set
// of this layer is named here.
namespace tallyra {

// Nothing is collected automatically: a slot without an entry is simply absent from the result.
// The list is built anew on each call.
QList<OpenerSlotState> serviceOpenerSlots()
{
    // A set with several slots takes one line for each, as ServiceInboxOpeners does with three.
    // The overview copes with an unset openIntake by leaving out its button, yet the slot is
    // listed here and so counts as required.
    return {
        TALLYRA_OPENER_SLOT(ServiceInboxOpeners, context),
        TALLYRA_OPENER_SLOT(ServiceInboxOpeners, count),
        TALLYRA_OPENER_SLOT(ServiceInboxOpeners, onOpenServiceShipments),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, isOrderOpenInSale),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, confirm),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, confirmTakeOver),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseSaleHooks, saleLookup),
        TALLYRA_OPENER_SLOT(ServiceShipmentsPageOpeners, openShipment),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, environment),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, lookupBuilder),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, customerCases),
        TALLYRA_OPENER_SLOT(ServiceOrderIntakeOpeners, newCustomerEditor),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseOpeners, openCaseDialog),
        TALLYRA_OPENER_SLOT(ServiceOrderCaseOpeners, serialHistory),
        TALLYRA_OPENER_SLOT(ServiceOrdersPageOpeners, buildPage),
        TALLYRA_OPENER_SLOT(ServiceOverviewOpeners, openIntake),
        TALLYRA_OPENER_SLOT(ServiceShipmentActRepositories, service),
        TALLYRA_OPENER_SLOT(ServiceShipmentActRepositories, templates),
        TALLYRA_OPENER_SLOT(ServiceShipmentsPageRegistration, services),
    };
}

} // namespace tallyra
