#pragma once

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/purchase_order.h"

class QWidget;

namespace tallyra {

// The create purchase order dialog of the back office, for the counter features that make a new
// purchase order; registered by the code that builds it. Not registered, the caller logs that it
// is missing and goes on as after a closed dialog.
struct PurchaseOrderCreateOpeners {
    static PurchaseOrderCreateOpeners& instance();

    // A new purchase order without lines; none when the dialog closed without one.
    std::function<QCoro::Task<std::optional<PurchaseOrder>>(QWidget* context)> openCreatePurchaseOrderDialog;
};

} // namespace tallyra
