#pragma once

#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/requests/add_to_existing_purchase_order_cubit.h"

class QWidget;

namespace tallyra {

// Adds the requests to the purchase order as soon as it opens: a working indicator meanwhile, the
// error view with a retry on failure; closes by itself with the result once all is added. None
// when it is closed before.
class AddToExistingPurchaseOrderDialog {
public:
    static QCoro::Task<std::optional<AddToExistingPurchaseOrderResult>>
    open(QWidget* context, AddToExistingPurchaseOrderRepositories repositories, PurchaseOrder purchaseOrder,
         std::optional<QList<PurchaseRequestOrderLine>> orderLinesToAdd,
         std::optional<QList<PurchaseRequestProduct>> productsToAdd = std::nullopt);
};

} // namespace tallyra
