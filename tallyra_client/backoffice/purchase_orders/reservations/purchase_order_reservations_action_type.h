#pragma once

#include <QList>
#include <QString>

namespace tallyra {

// What the follow-up of received reservations can do for the ticked lines, in display order.
enum class PurchaseOrderReservationsActionTypeENUM {
    notifyCustomer,
    printPickupLabels,
    readyToBeDeliveredOut,
};

QString label(PurchaseOrderReservationsActionTypeENUM type);
const QList<PurchaseOrderReservationsActionTypeENUM>& allPurchaseOrderReservationsActionTypes();

} // namespace tallyra
