#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct InterStorePurchaseOrderResponseSchema;
}

namespace tallyra {

// The purchase order of another store that serves an order.
struct InterStorePurchaseOrder {
    QString purchaseOrderUid;
    QString purchaseNumber;
    QString storeUid;
    QString storeName;

    static InterStorePurchaseOrder fromTallyraCore(const api::InterStorePurchaseOrderResponseSchema& wire);

    bool operator==(const InterStorePurchaseOrder&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
