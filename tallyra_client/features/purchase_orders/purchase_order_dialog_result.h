#pragma once

#include <optional>

#include "data/models/purchasing/purchase_order.h"
#include "features/list_search_page/list_search_page_layout.h"

namespace tallyra {

// What the purchase order dialog closes with: the list behind it always refreshes; the order as
// last shown when a status change, archiving or deletion closed it.
struct PurchaseOrderDialogResult : ListSearchPageLayoutModalResult {
    std::optional<PurchaseOrder> purchaseOrder{};

    static PurchaseOrderDialogResult refresh(std::optional<PurchaseOrder> order = std::nullopt)
    {
        PurchaseOrderDialogResult r;
        r.changed = true;
        r.purchaseOrder = std::move(order);
        return r;
    }
};

} // namespace tallyra
