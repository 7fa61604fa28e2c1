#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_cubit.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/rma_orders/rma_order_openers.h"

class QWidget;

namespace tallyra {

struct CreateRMAOrderDialogRepositories {
    CreateRmaOrderRepositories orders;
    // The dropdowns' lists.
    ReasonsRepository reasons;
    StoreRepository stores;
    WarehouseRepository warehouses;
};

// The dialog that creates a return to a supplier from nothing, from a purchase order's chosen
// received products or from a repair case's unit. Completes with the created order (the caller
// opens it), none when closed without one.
class CreateRMAOrderDialog {
public:
    static QCoro::Task<std::optional<RMAOrder>> open(QWidget* context, CreateRMAOrderDialogRepositories repositories,
                                                     CreateRMAOrderArgs args);
    // Over a controller made by the caller (tests).
    static QCoro::Task<std::optional<RMAOrder>> open(QWidget* context, CreateRMAOrderDialogRepositories repositories,
                                                     std::shared_ptr<CreateRmaOrderCubit> cubit);
};

} // namespace tallyra
