#pragma once

#include <QString>
#include <optional>

#include "data/models/purchasing/rma_order.h"

namespace tallyra {

class Price;

// One line of a return as a form edits it. Quantity in hundredths; money in minor units.
struct RMAOrderItemFormData {
    std::optional<QString> rmaOrderItemUid;
    qint64 requestedQuantity = 100;
    qint64 requestedUnitPrice = 0;
    QString serialNumber;
    QString note;
    QString warehouseUid;

    // The line uid and the serial number stay as they are.
    RMAOrderItemFormData copyWith(std::optional<QString> newNote = {}, std::optional<qint64> newRequestedQuantity = {},
                                  std::optional<qint64> newRequestedUnitPrice = {},
                                  std::optional<QString> newWarehouseUid = {}) const;
    static RMAOrderItemFormData fromRMAOrderItem(const RMAOrderItem& item);
    // The line uid goes as the new line's uid when the form made one.
    RMAOrderItemCreate toRMAOrderItemCreate(const QString& productUid) const;
    RMAOrderItemUpdate toRMAOrderItemUpdate() const;
    // The unit price times the exact quantity, fractions of a unit included, rounded half away
    // from zero to minor units: what the backend makes the line's price.
    Price totalPrice() const;

    bool operator==(const RMAOrderItemFormData&) const = default;
};

} // namespace tallyra
