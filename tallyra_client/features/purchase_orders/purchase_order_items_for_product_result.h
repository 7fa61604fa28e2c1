#pragma once

#include <QList>
#include <optional>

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

    // One chosen line.
    static PurchaseOrderItemsForProductResult purchaseOrder(PurchaseOrderItemWithOrderInfo line,
                                                            PurchaseOrderSelectionSource source)
    {
        PurchaseOrderItemsForProductResult r;
        r.source = source;
        r.purchaseOrderItems = {std::move(line)};
        return r;
    }
    // An action without lines.
    static PurchaseOrderItemsForProductResult ofAction(PurchaseOrderItemsForProductAction action)
    {
        PurchaseOrderItemsForProductResult r;
        r.action = action;
        return r;
    }
    // The first chosen line; none for the other actions.
    std::optional<PurchaseOrderItemWithOrderInfo> selectedItem() const
    {
        if (purchaseOrderItems.isEmpty())
            return std::nullopt;
        return purchaseOrderItems.first();
    }

    bool operator==(const PurchaseOrderItemsForProductResult&) const = default;
};

} // namespace tallyra
