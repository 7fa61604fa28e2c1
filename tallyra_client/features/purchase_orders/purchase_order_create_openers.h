#pragma once

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "data/models/purchasing/purchase_order.h"
#include "features/purchase_orders/purchase_order_dialog_result.h"

class QWidget;

namespace tallyra {

// The create and the open purchase order dialogs of the back office, for the counter features
// that make or show a purchase order; registered by the code that builds them. Not registered,
// the caller logs that it is missing and goes on as after a closed dialog.
struct PurchaseOrderCreateOpeners {
    // A new purchase order without lines; none when the dialog closed without one.
    OpenerSlot<QCoro::Task<std::optional<PurchaseOrder>>(QWidget* context)> openCreatePurchaseOrderDialog;
    // An existing purchase order in its dialog; none when it closed without a result.
    OpenerSlot<QCoro::Task<std::optional<PurchaseOrderDialogResult>>(QWidget* context, QString purchaseOrderUid,
                                                                     QString storeUid)>
        openPurchaseOrderEditDialog;
};

// Opens an existing purchase order in the purchase order dialog through the registered opener.
QCoro::Task<std::optional<PurchaseOrderDialogResult>>
onOpenPurchaseOrderEditDialog(QWidget* context, QString purchaseOrderUid, QString storeUid);

} // namespace tallyra
