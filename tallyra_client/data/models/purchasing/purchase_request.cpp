#include "data/models/purchasing/purchase_request.h"

#include "data/models/enum_list_to_tallyra_core.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "tallyra_api/gen/PurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/PurchaseRequestListResponse.h"
#include "tallyra_api/gen/PurchaseRequestOrdersListResponse.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"

namespace tallyra {

PurchaseRequestSupplier PurchaseRequestSupplier::fromTallyraCore(const api::PurchaseRequestSupplierSchema& wire)
{
    return {wire.supplierUid, wire.name};
}

PurchaseRequestOrderItem PurchaseRequestOrderItem::fromTallyraCore(const api::PurchaseRequestOrderItemSchema& wire)
{
    return {wire.orderItemUid, wire.quantityOrdered, wire.note, wire.sortOrder};
}

PurchaseRequestOrder PurchaseRequestOrder::fromTallyraCore(const api::PurchaseRequestOrderSchema& wire)
{
    PurchaseRequestOrder o;
    o.orderUid = wire.orderUid;
    o.orderNumber = wire.orderNumber;
    o.orderState = toClientEnum(wire.orderState);
    o.settleState = toClientEnum(wire.settleState);
    o.storeUid = wire.storeUid;
    o.storeName = wire.storeName;
    o.items = listFromTallyraCore<PurchaseRequestOrderItem>(wire.items);
    o.createdAt = wire.createdAt;
    o.customerDisplayName = wire.customerDisplayName;
    return o;
}

PurchaseRequestProduct PurchaseRequestProduct::fromTallyraCore(const api::PurchaseRequestProductSchema& wire)
{
    PurchaseRequestProduct p;
    p.productUid = wire.productUid;
    p.sku = wire.sku;
    p.productName = wire.productName;
    p.totalQuantityOrdered = wire.totalQuantityOrdered;
    p.oldestOrderCreatedAt = wire.oldestOrderCreatedAt;
    p.suppliers = listFromTallyraCore<PurchaseRequestSupplier>(wire.suppliers);
    p.orders = listFromTallyraCore<PurchaseRequestOrder>(wire.orders);
    return p;
}

QList<PurchaseRequestOrderItem> PurchaseRequestProduct::orderItemsWithNote() const
{
    QList<PurchaseRequestOrderItem> noted;
    for (const auto& order : orders) {
        for (const auto& item : order.items) {
            if (!item.note.isEmpty())
                noted.append(item);
        }
    }
    return noted;
}

bool PurchaseRequestProduct::hasOrderItemsWithNote() const { return !orderItemsWithNote().isEmpty(); }

qint64 PurchaseRequestProduct::quantityOrderedWithNote() const
{
    qint64 sum = 0;
    for (const auto& item : orderItemsWithNote())
        sum += item.quantityOrdered;
    return sum;
}

QList<PurchaseOrderItemCreate> PurchaseRequestProduct::toPurchaseOrderItemCreate(bool onlyWithNote) const
{
    QList<PurchaseOrderItemCreate> lines;
    qint64 noted = 0;
    for (const auto& item : orderItemsWithNote()) {
        PurchaseOrderItemCreate line;
        line.productUid = productUid;
        line.quantityOrdered = item.quantityOrdered;
        line.note = item.note;
        lines.append(line);
        noted += item.quantityOrdered;
    }
    if (onlyWithNote)
        return lines;
    const qint64 rest = totalQuantityOrdered - noted;
    if (rest > 0) {
        PurchaseOrderItemCreate line;
        line.productUid = productUid;
        line.quantityOrdered = rest;
        lines.append(line);
    }
    return lines;
}

PurchaseRequestOrderItemGroupByOrder
PurchaseRequestOrderItemGroupByOrder::fromTallyraCore(const api::PurchaseRequestOrderItemGroupByOrderSchema& wire)
{
    PurchaseRequestOrderItemGroupByOrder i;
    i.orderItemUid = wire.orderItemUid;
    i.sortOrder = wire.sortOrder;
    i.quantityOrdered = wire.quantityOrdered;
    i.note = wire.note;
    i.sku = wire.sku;
    i.productName = wire.productName;
    i.productUid = wire.productUid;
    i.suppliers = listFromTallyraCore<PurchaseRequestSupplier>(wire.suppliers);
    return i;
}

PurchaseRequestOrderGroup PurchaseRequestOrderGroup::fromTallyraCore(const api::PurchaseRequestOrderGroupSchema& wire)
{
    PurchaseRequestOrderGroup g;
    g.orderUid = wire.orderUid;
    g.orderNumber = wire.orderNumber;
    g.orderState = toClientEnum(wire.orderState);
    g.settleState = toClientEnum(wire.settleState);
    g.customerDisplayName = wire.customerDisplayName;
    g.storeUid = wire.storeUid;
    g.storeName = wire.storeName;
    g.items = listFromTallyraCore<PurchaseRequestOrderItemGroupByOrder>(wire.items);
    g.createdAt = wire.createdAt;
    return g;
}

PurchaseRequestListResponse PurchaseRequestListResponse::fromTallyraCore(const api::PurchaseRequestListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &PurchaseRequestProduct::fromTallyraCore)};
}

PurchaseRequestOrdersListResponse
PurchaseRequestOrdersListResponse::fromTallyraCore(const api::PurchaseRequestOrdersListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &PurchaseRequestOrderGroup::fromTallyraCore)};
}

api::PurchaseRequestRequest ListPurchaseRequestsBody::toTallyraCore() const
{
    api::PurchaseRequestRequest wire;
    wire.organizationUids = organizationUids;
    wire.storeUids = storeUids;
    wire.supplierUids = supplierUids;
    wire.orderStates = enumListToTallyraCore(orderStates);
    return wire;
}

} // namespace tallyra
