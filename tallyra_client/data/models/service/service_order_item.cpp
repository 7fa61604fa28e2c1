#include "data/models/service/service_order_item.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceOrderItemResponseSchema.h"

namespace tallyra {

ServiceOrderItem ServiceOrderItem::fromTallyraCore(const api::ServiceOrderItemResponseSchema& wire)
{
    ServiceOrderItem i;
    i.serviceOrderItemUid = wire.serviceOrderItemUid;
    i.serviceOrderUid = wire.serviceOrderUid;
    i.warehouseUid = wire.warehouseUid;
    i.warehouseName = wire.warehouseName;
    i.stockStoreUid = wire.stockStoreUid;
    i.fromSupplier = wire.fromSupplier;
    i.tenantUserUid = wire.tenantUserUid;
    i.tenantUserDisplayName = wire.tenantUserDisplayName;
    i.productUid = wire.productUid;
    i.salesOrderUid = wire.salesOrderUid;
    i.quantity = wire.quantity;
    i.name = wire.name;
    i.sku = wire.sku;
    i.coverImage = ProductCoverImage::fromTallyraCore(wire.coverImage);
    i.priceOverride = wire.priceOverride;
    i.price = wire.price;
    i.costPrice = wire.costPrice;
    i.originalPrice = wire.originalPrice;
    i.discountReasonCode = wire.discountReasonCode;
    i.discountReference = wire.discountReference;
    i.totalPrice = wire.totalPrice;
    i.totalCostPrice = wire.totalCostPrice;
    i.serialNumber = wire.serialNumber;
    i.removedSerialNumber = wire.removedSerialNumber;
    i.note = wire.note;
    i.orderItemReferenceValue = wire.orderItemReferenceValue;
    i.createdAt = wire.createdAt;
    i.createdBy = wire.createdBy;
    i.lastModifiedAt = wire.lastModifiedAt;
    i.lastModifiedBy = wire.lastModifiedBy;
    return i;
}

std::size_t ServiceOrderItem::hash() const
{
    return model_hash::fields("ServiceOrderItem", serviceOrderItemUid, serviceOrderUid, warehouseUid, warehouseName,
                              stockStoreUid, fromSupplier, tenantUserUid, tenantUserDisplayName, productUid,
                              salesOrderUid, quantity, name, sku, coverImage, priceOverride, price, costPrice,
                              originalPrice, discountReasonCode, discountReference, totalPrice, totalCostPrice,
                              serialNumber, removedSerialNumber, note, orderItemReferenceValue, createdAt, createdBy,
                              lastModifiedAt, lastModifiedBy);
}

} // namespace tallyra
