#pragma once

#include <QString>
#include <optional>

#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// The unit of a repair case that goes back to its supplier, as the case describes it.
struct CreateRmaOrderServiceCase {
    // Becomes the order's our reference.
    QString serviceNumber;
    // Becomes the order's store.
    QString storeUid;
    // "" when unknown.
    QString productUid;
    QString productName;
    QString productSku;
    QString serialNumber;
    // When the unit was sold, from the case's linked sale.
    std::optional<api::DateTime> saleDate;
    // The purchase order the unit was bought through, its line and its store; "" when none.
    QString purchaseOrderUid;
    QString purchaseOrderItemUid;
    QString purchaseOrderStoreUid;

    bool cameFromPurchaseOrder() const { return !purchaseOrderUid.isEmpty() && !purchaseOrderStoreUid.isEmpty(); }
    bool operator==(const CreateRmaOrderServiceCase&) const = default;
};

} // namespace tallyra
