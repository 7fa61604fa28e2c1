#pragma once

#include <QString>

namespace tallyra {

// A product line and a quantity to take of it (hundredths); the unit cost rides along for the caller.
struct ProductQuantityDetails {
    QString productUid;
    QString productName;
    QString productSku;
    qint64 quantity = 0;
    // Minor units.
    qint64 unitCost = 0;
    // One unit of a serial-numbered product (quantity one piece); empty for a plain line.
    QString serialNumber{};

    ProductQuantityDetails copyWith(qint64 newQuantity) const
    {
        ProductQuantityDetails copy = *this;
        copy.quantity = newQuantity;
        return copy;
    }
    bool operator==(const ProductQuantityDetails&) const = default;
};

} // namespace tallyra
