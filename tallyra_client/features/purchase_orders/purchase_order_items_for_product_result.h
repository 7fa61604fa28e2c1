#pragma once

#include <QList>

#include "data/models/purchasing/inter_store_purchase.h"

namespace tallyra {

// Where the purchase order lines of the choice were looked for.
enum class PurchaseOrderSelectionSource { myStore, otherLocations };

// What the seller chose in the purchase-order-lines dialog of a product.
enum class PurchaseOrderItemsForProductAction {
    // Use the chosen lines.
    purchaseOrder,
    request,
    createPurchaseOrder,
    addToExistingPurchaseOrder,
};

// The result of the purchase-order-lines dialog: the chosen lines are used only for the action
// purchaseOrder.
struct PurchaseOrderItemsForProductResult {
    PurchaseOrderSelectionSource source = PurchaseOrderSelectionSource::myStore;
    QList<PurchaseOrderItemWithOrderInfo> purchaseOrderItems;
    PurchaseOrderItemsForProductAction action = PurchaseOrderItemsForProductAction::purchaseOrder;

    bool operator==(const PurchaseOrderItemsForProductResult&) const = default;
};

} // namespace tallyra
