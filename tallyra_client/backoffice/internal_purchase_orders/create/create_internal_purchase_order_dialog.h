#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/internal_purchase_orders/create/internal_purchase_order_create_cubit.h"

class QWidget;

namespace tallyra {

// Asks for the sending and the receiving store and creates the transfer, empty.
class CreateInternalPurchaseOrderDialog {
public:
    // The created order, or none when the dialog was closed without creating.
    static QCoro::Task<std::optional<InternalPurchaseOrder>> open(QWidget* context,
                                                                  InternalPurchaseOrderCreateRepositories repositories);
    // Over a controller made by the caller (tests).
    static QCoro::Task<std::optional<InternalPurchaseOrder>>
    open(QWidget* context, std::shared_ptr<InternalPurchaseOrderCreateCubit> cubit);
};

} // namespace tallyra
