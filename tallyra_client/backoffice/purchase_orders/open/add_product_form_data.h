#pragma once

#include <QString>
#include <optional>

#include "core/state/wrapped.h"
#include "data/models/product/store_product.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// The values of the form that adds one product to a purchase order or edits one of its lines.
struct AddProductFormData {
    Wrapped<StoreProduct> storeProduct;
    // Pieces, not hundredths.
    double quantity = 1.0;
    // Minor units of the order's currency.
    qint64 unitPrice = 0;
    std::optional<QString> supplierSku;
    std::optional<QString> note;
    Wrapped<api::DateTime> expectedDeliveryDate;
    // The other store's purchase order line this line reserves against; empty for none.
    Wrapped<PurchaseOrderItemWithOrderInfo> selectedInterStorePurchase;

    bool operator==(const AddProductFormData&) const = default;
};

// One accepted row of pasted spreadsheet lines.
struct ParsedPurchaseOrderItemTableData {
    QString productUid;
    QString supplierSku;
    // Whole pieces.
    qint64 quantity = 0;
    qint64 unitPrice = 0;
    // Local midnight.
    std::optional<api::DateTime> expectedDeliveryDate;

    bool operator==(const ParsedPurchaseOrderItemTableData&) const = default;
};

} // namespace tallyra
