#pragma once

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/reservations/purchase_order_reservations_action_type.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/repository/notification_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/warehouse_repository.h"

class QWidget;

namespace tallyra {

struct PurchaseOrderReservationsRepositories {
    PurchaseRepository purchases;
    WarehouseRepository warehouses;
    OrderRepository orders;
    NotificationRepository notifications;
};

// The customer order lines reserved on a received purchase order: tick lines, choose actions and
// confirm. Completes with the purchase order as last read, or none when it was never loaded.
class PurchaseOrderReservationsDialog {
public:
    static QCoro::Task<std::optional<PurchaseOrder>>
    open(QWidget* context, PurchaseOrderReservationsRepositories repositories, PurchaseOrder purchaseOrder,
         QList<PurchaseOrderReservationsActionTypeENUM> initialSelectedActionTypes = {});
};

} // namespace tallyra
