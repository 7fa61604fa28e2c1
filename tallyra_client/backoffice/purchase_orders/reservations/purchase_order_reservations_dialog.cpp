#include "backoffice/purchase_orders/reservations/purchase_order_reservations_dialog.h"

namespace tallyra {

QCoro::Task<std::optional<PurchaseOrder>>
PurchaseOrderReservationsDialog::open(QWidget* context, PurchaseOrderReservationsRepositories repositories,
                                      PurchaseOrder purchaseOrder,
                                      QList<PurchaseOrderReservationsActionTypeENUM> initialSelectedActionTypes)
{
    (void)context;
    (void)repositories;
    (void)initialSelectedActionTypes;
    co_return purchaseOrder;
}

} // namespace tallyra
