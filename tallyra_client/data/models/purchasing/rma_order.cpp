#include "data/models/purchasing/rma_order.h"

#include "core/money/price.h"
#include "data/models/list_from_tallyra_core.h"
#include "tallyra_api/gen/RMAOrderCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderUpdateRequestSchema.h"

namespace tallyra {

RMAOrderItem RMAOrderItem::fromTallyraCore(const api::RMAOrderItemResponseSchema& wire)
{
    RMAOrderItem i;
    i.requestedQuantity = wire.requestedQuantity;
    i.productUid = wire.productUid;
    i.sku = wire.sku;
    i.name = wire.name;
    i.supplierSku = wire.supplierSku;
    i.serialNumber = wire.serialNumber;
    i.requestedUnitPrice = wire.requestedUnitPrice;
    i.requestedLinePrice = wire.requestedLinePrice;
    i.note = wire.note;
    i.warehouseUid = wire.warehouseUid;
    i.createdAt = wire.createdAt;
    i.lastModifiedAt = wire.lastModifiedAt;
    i.createdBy = wire.createdBy;
    i.lastModifiedBy = wire.lastModifiedBy;
    i.rmaOrderItemUid = wire.rmaOrderItemUid;
    i.serviceOrderUid = wire.serviceOrderUid;
    i.customerUid = wire.customerUid;
    i.customerName = wire.customerName;
    return i;
}

Price RMAOrderItem::totalPrice() const { return Price::fromInt(requestedLinePrice); }

RMAOrder RMAOrder::fromTallyraCore(const api::RMAOrderResponseSchema& wire)
{
    RMAOrder o;
    o.note = wire.note;
    o.storeUid = wire.storeUid;
    o.storeName = wire.storeName;
    o.supplierUid = wire.supplierUid;
    o.supplierName = wire.supplierName;
    o.supplierReference = wire.supplierReference;
    o.ourReference = wire.ourReference;
    o.reason = wire.reason;
    o.reference = wire.reference;
    o.status = toClientEnum(wire.status);
    o.rmaNumber = wire.rmaNumber;
    o.items = listFromTallyraCore<RMAOrderItem>(wire.items);
    o.createdAt = wire.createdAt;
    o.lastModifiedAt = wire.lastModifiedAt;
    o.createdBy = wire.createdBy;
    o.lastModifiedBy = wire.lastModifiedBy;
    o.sentToSupplierAt = wire.sentToSupplierAt.value_or(QString());
    o.rmaOrderUid = wire.rmaOrderUid;
    return o;
}

std::optional<RMAOrderItem> RMAOrder::getItem(const QString& productUid) const
{
    for (const auto& item : items) {
        if (item.productUid == productUid)
            return item;
    }
    return std::nullopt;
}

qint64 RMAOrder::getQuantityRequestedOfItem(const QString& productUid) const
{
    qint64 sum = 0;
    for (const auto& item : items) {
        if (item.productUid == productUid)
            sum += item.requestedQuantity;
    }
    return sum;
}

Price RMAOrder::totalRequestedAmount() const
{
    Price sum = Price::fromInt(0);
    for (const auto& item : items)
        sum = sum + item.totalPrice();
    return sum;
}

QList<QString> RMAOrder::customerNames() const
{
    QList<QString> names;
    for (const auto& item : items) {
        const QString name = item.customerName.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString RMAOrder::customerNamesSummary() const
{
    const QList<QString> names = customerNames();
    if (names.isEmpty())
        return QStringLiteral("\u2013");
    if (names.size() == 1)
        return names.first();
    return names.first() + QStringLiteral(" +") + QString::number(names.size() - 1);
}

RMAOrderListResponse RMAOrderListResponse::fromTallyraCore(const api::RMAOrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &RMAOrder::fromTallyraCore)};
}

api::RMAOrderCreateRequestSchema RMAOrderCreate::toTallyraCore() const
{
    api::RMAOrderCreateRequestSchema wire;
    wire.storeUid = storeUid;
    wire.supplierUid = supplierUid;
    wire.supplierReference = supplierReference;
    wire.ourReference = ourReference;
    wire.reason = reason;
    wire.reference = reference;
    wire.rmaOrderUid = rmaOrderUid;
    return wire;
}

api::RMAOrderItemCreateRequestSchema RMAOrderItemCreate::toTallyraCore() const
{
    api::RMAOrderItemCreateRequestSchema wire;
    wire.requestedQuantity = requestedQuantity;
    wire.requestedUnitPrice = requestedUnitPrice;
    wire.productUid = productUid;
    wire.serialNumber = serialNumber;
    wire.note = note;
    wire.warehouseUid = warehouseUid;
    wire.rmaOrderItemUid = rmaOrderItemUid;
    return wire;
}

api::RMAOrderItemUpdateRequestSchema RMAOrderItemUpdate::toTallyraCore() const
{
    api::RMAOrderItemUpdateRequestSchema wire;
    wire.requestedQuantity = requestedQuantity;
    wire.requestedUnitPrice = requestedUnitPrice;
    wire.serialNumber = serialNumber;
    wire.note = note;
    wire.warehouseUid = warehouseUid;
    return wire;
}

api::RMAOrderUpdateRequestSchema RMAOrderUpdate::toTallyraCore() const
{
    api::RMAOrderUpdateRequestSchema wire;
    wire.note = note;
    wire.supplierReference = supplierReference;
    wire.ourReference = ourReference;
    wire.reason = reason;
    wire.reference = reference;
    if (status)
        wire.status = toTallyraCoreEnum(*status);
    return wire;
}

} // namespace tallyra
