#include "data/models/purchasing/receivement.h"

#include "core/time/date_utils.h"
#include "data/models/list_from_tallyra_core.h"
#include "tallyra_api/gen/ReceivementCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementUpdateRequestSchema.h"

namespace tallyra {

ReceivementItem ReceivementItem::fromTallyraCore(const api::ReceivementItemResponseSchema& wire)
{
    ReceivementItem i;
    i.createdAt = wire.createdAt;
    i.createdBy = wire.createdBy;
    i.externalId = wire.externalId;
    i.lastModifiedAt = wire.lastModifiedAt;
    i.lastModifiedBy = wire.lastModifiedBy;
    i.purchaseOrderItemUid = wire.purchaseOrderItemUid;
    i.quantity = wire.quantity;
    i.unitCost = wire.unitCost;
    i.receivementItemUid = wire.receivementItemUid;
    i.serialnumber = wire.serialnumber;
    i.status = wire.status;
    i.note = wire.note;
    i.reservations = listFromTallyraCore<OrderItemReservation>(wire.reservations);
    return i;
}

Receivement Receivement::fromTallyraCore(const api::ReceivementResponseSchema& wire)
{
    Receivement r;
    r.createdAt = wire.createdAt;
    r.createdBy = wire.createdBy;
    r.externalId = wire.externalId;
    r.items = listFromTallyraCore<ReceivementItem>(wire.items);
    r.lastModifiedAt = wire.lastModifiedAt;
    r.lastModifiedBy = wire.lastModifiedBy;
    r.packingList = wire.packingList;
    r.receivementUid = wire.receivementUid;
    r.status = toClientEnum(wire.status);
    r.expectedArrival = nullIfApiMinDateTime(wire.expectedArrival);
    r.expectedDispatch = nullIfApiMinDateTime(wire.expectedDispatch);
    r.supplierOrderReference = wire.supplierOrderReference;
    r.purchaseOrder = PurchaseOrderRef::fromTallyraCore(wire.purchaseOrder);
    r.supplier = SupplierRef::fromTallyraCore(wire.supplier);
    r.store = StoreRef::fromTallyraCore(wire.store);
    r.organization = OrganizationRef::fromTallyraCore(wire.organization);
    r.warehouse = WarehouseRef::fromTallyraCore(wire.warehouse);
    r.receivedAt = nullIfApiMinDateTime(wire.receivedAt);
    return r;
}

ReceivementListResponse ReceivementListResponse::fromTallyraCore(const api::ReceivementListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Receivement::fromTallyraCore)};
}

api::ReceivementItemCreateRequestSchema ReceivementItemCreate::toTallyraCore() const
{
    api::ReceivementItemCreateRequestSchema wire;
    wire.purchaseOrderItemUid = purchaseOrderItemUid;
    wire.quantity = quantity;
    wire.serialnumber = serialnumber;
    wire.unitCost = unitCost;
    wire.note = note;
    return wire;
}

api::ReceivementCreateRequestSchema ReceivementCreate::toTallyraCore() const
{
    api::ReceivementCreateRequestSchema wire;
    wire.receivementUid = receivementUid;
    for (const auto& item : items)
        wire.items.append(item.toTallyraCore());
    wire.packingList = packingList;
    wire.purchaseOrderUid = purchaseOrderUid;
    wire.status = toTallyraCoreEnum(status);
    wire.warehouseUid = warehouseUid;
    wire.expectedArrival = expectedArrival;
    wire.expectedDispatch = expectedDispatch;
    wire.supplierOrderReference = supplierOrderReference;
    return wire;
}

api::ReceivementUpdateRequestSchema ReceivementUpdate::toTallyraCore() const
{
    api::ReceivementUpdateRequestSchema wire;
    wire.packingList = packingList;
    wire.status = toTallyraCoreEnum(status);
    wire.expectedArrival = expectedArrival;
    wire.expectedDispatch = expectedDispatch;
    wire.supplierOrderReference = supplierOrderReference;
    wire.warehouseUid = warehouseUid;
    return wire;
}

api::ReceivementItemUpdateRequestSchema ReceivementItemUpdate::toTallyraCore() const
{
    api::ReceivementItemUpdateRequestSchema wire;
    wire.purchaseOrderItemUid = purchaseOrderItemUid;
    wire.quantity = quantity;
    wire.serialnumber = serialnumber;
    wire.unitCost = unitCost;
    wire.note = note;
    return wire;
}

} // namespace tallyra
