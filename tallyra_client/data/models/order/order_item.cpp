#include "data/models/order/order_item.h"

#include "core/enums/order_enums_x.h"
#include "data/models/enum_list_from_tallyra_core.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderItemResponseSchema.h"

namespace tallyra {

namespace {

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
    OrderItem i;
    i.orderItemUid = wire.orderItemUid;
    i.orderReceiptUid = wire.orderReceiptUid;
    i.sortOrder = wire.sortOrder;
    i.productUid = wire.productUid;
    i.sku = wire.sku;
    i.name = wire.name;
    i.serialnumber = wire.serialnumber;
    i.note = wire.note;
    i.quantityOrdered = wire.quantityOrdered;
    i.quantityDelivered = wire.quantityDelivered;
    i.quantityReserved = wire.quantityReserved;
    i.quantityCredited = wire.quantityCredited;
    i.itemPrice = wire.itemPrice;
    i.originalItemPrice = wire.originalItemPrice;
    i.itemPriceOrigin = ItemPriceOriginENUMX::fromValue(wire.itemPriceOrigin);
    i.priceReductionReasonCode = wire.priceReductionReasonCode;
    i.priceReductionReference = wire.priceReductionReference;
    i.itemCost = wire.itemCost;
    i.totalPrice = wire.totalPrice;
    i.totalCost = wire.totalCost;
    i.itemVatAmount = wire.itemVatAmount;
    i.totalVatAmount = wire.totalVatAmount;
    i.warehouseUid = wire.warehouseUid;
    i.warehouseName = wire.warehouseName;
    i.itemGrossProfitAmount = wire.itemGrossProfitAmount;
    i.itemGrossProfitPercentage = wire.itemGrossProfitPercentage;
    i.itemDiscountAmount = wire.itemDiscountAmount;
    i.itemDiscountPercentage = wire.itemDiscountPercentage;
    i.totalDiscountAmount = wire.totalDiscountAmount;
    i.totalGrossProfitAmount = wire.totalGrossProfitAmount;
    i.discountReasonCode = wire.discountReasonCode;
    i.returnReasonCode = wire.returnReasonCode;
    i.returnReference = wire.returnReference.value_or(QString());
    i.allowedActions = enumListFromTallyraCore<AllowedActionENUM>(wire.allowedActions, &toClientEnum);
    i.internalInfo = wire.internalInfo;
    i.productType = toClientEnum(wire.productType);
    i.properties = listFromTallyraCore<OrderProductLinePropertyResponse>(wire.properties);
    i.orderLinks = listFromTallyraCore<OrderLinkType>(wire.orderLinks);
    i.coverImage = ProductCoverImage::fromTallyraCore(wire.coverImage);
    i.deliveryUid = wire.deliveryUid;
    i.actions = listFromTallyraCore<OrderItemAction>(wire.actions);
    i.allowDeliveryFromDate = wire.allowDeliveryFromDate;
    i.allowDelivery = toClientEnum(wire.allowDelivery);
    i.reservationType = toClientEnum(wire.reservationType);
    i.reservationDetails = SalesReservationDetails::fromTallyraCore(wire.reservationDetails);
    i.tenantUserDisplayName = wire.tenantUserDisplayName;
    i.gtins = orderItemGtinsFromTallyraCore(wire.gtins);
    if (wire.stockStatus)
        i.stockStatus = toClientEnum(*wire.stockStatus);
    i.quantityStock = wire.quantityStock;
    i.productGroupUid = wire.productGroupUid;
    i.productGroupScope = toClientEnum(wire.productGroupScope);
    return i;
}

OrderItem OrderItem::copyWith(const Changes& changes) const
{
    OrderItem copy = *this;
    copy.sortOrder = changes.sortOrder.value_or(sortOrder);
    if (changes.warehouseUid)
        copy.warehouseUid = changes.warehouseUid;
    copy.warehouseName = changes.warehouseName.value_or(warehouseName);
    copy.reservationType = changes.reservationType.value_or(reservationType);
    return copy;
}

std::size_t OrderItem::hash() const
{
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
