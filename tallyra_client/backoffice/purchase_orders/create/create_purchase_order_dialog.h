#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/create/create_purchase_order_cubit.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/repository/warehouse_repository.h"

class QWidget;

namespace tallyra {

struct CreatePurchaseOrderDialogRepositories {
    CreatePurchaseOrderRepositories orders;
    // The warehouses of the stock proposal.
    WarehouseRepository warehouses;
};

// Creates a purchase order for a supplier: store, currency and rate, delivery and invoice address,
// optionally proposed from min/max stock or made from purchase requests. Completes with the
// created order, or none when closed without one.
class CreatePurchaseOrderDialog {
public:
    static QCoro::Task<std::optional<PurchaseOrder>>
    open(QWidget* context, CreatePurchaseOrderDialogRepositories repositories, CreatePurchaseOrderInputs inputs = {});
};

} // namespace tallyra
