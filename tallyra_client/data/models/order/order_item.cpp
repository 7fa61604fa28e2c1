/*
 * Turns a wire order line into the client's value, makes changed copies of it and hashes it.
 * Conversion copies most fields through one macro list and sets by hand the four that need their
 * own mapping. A new field therefore has to be added to the struct, to the conversion and to the
 * hash list, because equality is defaulted and picks it up by itself.
 */
#include "data/models/order/order_item.h"

#include "core/enums/order_enums_x.h"
#include "data/models/enum_list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderItemResponseSchema.h"

namespace tallyra {

namespace {

// Converts the barcodes one by one in wire order; an empty wire list gives an empty list, and
// duplicates are kept.
QList<ProductGtin> orderItemGtinsFromTallyraCore(const QList<api::ProductGtinSchema>& wire)
{
    QList<ProductGtin> out;
    out.reserve(wire.size());
    for (const auto& g : wire)
        out.append(ProductGtin::fromTallyraCoreSchema(g));
    return out;
}

} // namespace

OrderItem OrderItem::fromTallyraCore(const api::OrderItemResponseSchema& wire)
{
    OrderItem model;
    TALLYRA_FIELDS_FROM_WIRE(
        orderItemUid, orderReceiptUid, sortOrder, productUid, sku, name, serialnumber, note, quantityOrdered,
        quantityDelivered, quantityReserved, quantityCredited, itemPrice, originalItemPrice, priceReductionReasonCode,
        priceReductionReference, itemCost, totalPrice, totalCost, itemVatAmount, totalVatAmount, warehouseUid,
        warehouseName, itemGrossProfitAmount, itemGrossProfitPercentage, itemDiscountAmount, itemDiscountPercentage,
        totalDiscountAmount, totalGrossProfitAmount, discountReasonCode, returnReasonCode, internalInfo, productType,
        properties, orderLinks, coverImage, deliveryUid, actions, allowDeliveryFromDate, allowDelivery, reservationType,
        reservationDetails, tenantUserDisplayName, stockStatus, quantityStock, productGroupUid, productGroupScope);
    // These four are not in the macro list above: each goes through its own mapping, and a missing
    // return reference becomes an empty string.
    model.itemPriceOrigin = ItemPriceOriginENUMX::fromValue(wire.itemPriceOrigin);
    model.returnReference = wire.returnReference.value_or(QString());
    model.allowedActions = enumListFromTallyraCore<AllowedActionENUM>(wire.allowedActions, &toClientEnum);
    model.gtins = orderItemGtinsFromTallyraCore(wire.gtins);
    return model;
}

OrderItem OrderItem::copyWith(const Changes& changes) const
{
    // Starts from a full copy, so fields that Changes does not name carry over untouched. A
    // present zero or empty string is still a change and is applied.
    OrderItem copy = *this;
    copy.sortOrder = changes.sortOrder.value_or(sortOrder);
    // The target is itself optional, so value_or does not fit here. An absent change keeps the old
    // warehouse, which means copyWith can replace a warehouse uid but not reset it to absent.
    if (changes.warehouseUid)
        copy.warehouseUid = changes.warehouseUid;
    copy.warehouseName = changes.warehouseName.value_or(warehouseName);
    copy.reservationType = changes.reservationType.value_or(reservationType);
    return copy;
}

std::size_t OrderItem::hash() const
{
    // Lists every field that the defaulted equality compares.
    return model_hash::fields(
        "OrderItem", orderItemUid, orderReceiptUid, sortOrder, productUid, sku, name, serialnumber, note,
        quantityOrdered, quantityDelivered, quantityReserved, quantityCredited, itemPrice, originalItemPrice,
        itemPriceOrigin, priceReductionReasonCode, priceReductionReference, itemCost, totalPrice, totalCost,
        itemVatAmount, totalVatAmount, warehouseUid, warehouseName, itemGrossProfitAmount, itemGrossProfitPercentage,
        itemDiscountAmount, itemDiscountPercentage, totalDiscountAmount, totalGrossProfitAmount, discountReasonCode,
        returnReasonCode, returnReference, allowedActions, internalInfo, productType, properties, orderLinks,
        coverImage, deliveryUid, actions, allowDeliveryFromDate, allowDelivery, reservationType, reservationDetails,
        tenantUserDisplayName, gtins, stockStatus, quantityStock, productGroupUid, productGroupScope);
}

} // namespace tallyra
