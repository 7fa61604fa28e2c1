/*
 * Gives the follow-up actions their translated labels and a fixed list to iterate over.
 */
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_action_type.h"

#include "l10n/app_localizations.h"

namespace tallyra {

QString label(PurchaseOrderReservationsActionTypeENUM type)
{
    switch (type) {
    case PurchaseOrderReservationsActionTypeENUM::notifyCustomer:
        return AppLocalizations::current().orderHandlingNotifyCustomerButton();
    case PurchaseOrderReservationsActionTypeENUM::printPickupLabels:
        return AppLocalizations::current().printLabels();
    case PurchaseOrderReservationsActionTypeENUM::readyToBeDeliveredOut:
        return AppLocalizations::current().purchaseOrderReservationSetAsReadyToBeDeliveredOutActionLabel();
    }
    // Reached only with a value outside the enum; there is no default case, so compilers can warn
    // when a new action lacks a label.
    return {};
}

const QList<PurchaseOrderReservationsActionTypeENUM>& allPurchaseOrderReservationsActionTypes()
{
    // Built once on the first call, so the returned reference stays valid. A new enum value has to
    // be added here too.
    static const QList<PurchaseOrderReservationsActionTypeENUM> all{
        PurchaseOrderReservationsActionTypeENUM::notifyCustomer,
        PurchaseOrderReservationsActionTypeENUM::printPickupLabels,
        PurchaseOrderReservationsActionTypeENUM::readyToBeDeliveredOut};
    return all;
}

} // namespace tallyra
