#pragma once

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "data/models/purchasing/receivement.h"
#include "data/repository/receivement_repository.h"
#include "features/products/label_print/product_label_print_cubit.h"

class QWidget;

namespace tallyra {

struct PurchaseOrderReceivementCreatedOptionsArgs {
    // The purchase order dialog's own controller: neither made nor closed here.
    std::shared_ptr<PurchaseOrderOpenCubit> purchaseOrderCubit;
    PurchaseOrder purchaseOrder;
    Receivement receivement;
    ReceivementRepository receivements;
    ProductLabelPrintCubit::Repositories labels;
    // In place of the product label print and the e-mail dialogs; empty: those dialogs.
    std::function<QCoro::Task<void>(QWidget* context)> onPrintLabels;
    std::function<QCoro::Task<void>(QWidget* context)> onEmailSupplier;
};

// After goods were received: set the purchase order as fully received, print labels or write to
// the supplier. True: leave the purchase order; false: back to it.
class PurchaseOrderReceivementCreatedOptionsDialog {
public:
    static QCoro::Task<bool> open(QWidget* context, PurchaseOrderReceivementCreatedOptionsArgs args);
    // Every line has received at least what was ordered, and the order is not received yet.
    static bool canBeSetAsReceived(const PurchaseOrder& purchaseOrder);
};

} // namespace tallyra
