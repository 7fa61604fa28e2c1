/*
 * Carries one return line from the backend's model through a form to the requests that create or
 * update it. Both requests take every editable field, so a change of one field has to start from
 * the full line, which is what fromRMAOrderItem followed by copyWith gives.
 */
#include "backoffice/rma_orders/rma_order_open/models/rma_order_item_form_data.h"

#include "core/money/exact_math.h"
#include "core/money/price.h"

namespace tallyra {

RMAOrderItemFormData RMAOrderItemFormData::copyWith(std::optional<QString> newNote,
                                                    std::optional<qint64> newRequestedQuantity,
                                                    std::optional<qint64> newRequestedUnitPrice,
                                                    std::optional<QString> newWarehouseUid) const
{
    RMAOrderItemFormData out = *this;
    // An absent value keeps the field, while an empty string is a value and clears the note.
    if (newNote)
        out.note = std::move(*newNote);
    if (newRequestedQuantity)
        out.requestedQuantity = *newRequestedQuantity;
    if (newRequestedUnitPrice)
        out.requestedUnitPrice = *newRequestedUnitPrice;
    if (newWarehouseUid)
        out.warehouseUid = std::move(*newWarehouseUid);
    return out;
}

RMAOrderItemFormData RMAOrderItemFormData::fromRMAOrderItem(const RMAOrderItem& item)
{
    // Filled by position, so the list must follow the declaration order of the members; swapping
    // the two neighbouring strings would still compile.
    return {item.rmaOrderItemUid, item.requestedQuantity, item.requestedUnitPrice, item.serialNumber, item.note,
            item.warehouseUid};
}

RMAOrderItemCreate RMAOrderItemFormData::toRMAOrderItemCreate(const QString& productUid) const
{
    RMAOrderItemCreate c;
    c.requestedQuantity = requestedQuantity;
    c.requestedUnitPrice = requestedUnitPrice;
    c.productUid = productUid;
    c.serialNumber = serialNumber;
    c.note = note;
    c.warehouseUid = warehouseUid;
    c.rmaOrderItemUid = rmaOrderItemUid;
    return c;
}

RMAOrderItemUpdate RMAOrderItemFormData::toRMAOrderItemUpdate() const
{
    // The update has no field set for the line's uid, so the caller must name the line separately.
    RMAOrderItemUpdate u;
    u.requestedQuantity = requestedQuantity;
    u.requestedUnitPrice = requestedUnitPrice;
    u.serialNumber = serialNumber;
    u.note = note;
    u.warehouseUid = warehouseUid;
    return u;
}

// A unit price of 333 at quantity 150 makes 333 * 150 / 100 = 499.5, which becomes 500; a price of
// -333 gives -500.
Price RMAOrderItemFormData::totalPrice() const
{
    // Quantities count hundredths of a unit.
    return Price::fromHundredths(exact::mulDivRoundHalfAway(requestedUnitPrice, requestedQuantity, 100));
}

} // namespace tallyra
