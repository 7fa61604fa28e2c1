/*
 * Converts deliveries booked in against purchase orders, in both directions. Reading builds a
 * Receivement with its lines from the wire record and turns the backend's empty dates into none.
 * Writing has separate requests: a create carries the delivery with its lines, while later changes
 * go through one update for the delivery's own fields and another for a single line.
 */
#include "data/models/purchasing/receivement.h"

#include "core/time/date_utils.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/ReceivementCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementUpdateRequestSchema.h"

namespace tallyra {

ReceivementItem ReceivementItem::fromTallyraCore(const api::ReceivementItemResponseSchema& wire)
{
    ReceivementItem model;
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, externalId, lastModifiedAt, lastModifiedBy, purchaseOrderItemUid,
                             quantity, unitCost, receivementItemUid, serialnumber, status, note, reservations);
    return model;
}

Receivement Receivement::fromTallyraCore(const api::ReceivementResponseSchema& wire)
{
    Receivement model;
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, externalId, items, lastModifiedAt, lastModifiedBy, packingList,
                             receivementUid, status, supplierOrderReference, purchaseOrder, supplier, store,
                             organization, warehouse);
    // These three are kept out of the field list above because they need this extra step. A plain
    // copy would show the backend's empty date as a real one.
    model.expectedArrival = nullIfApiMinDateTime(wire.expectedArrival);
    model.expectedDispatch = nullIfApiMinDateTime(wire.expectedDispatch);
    model.receivedAt = nullIfApiMinDateTime(wire.receivedAt);
    return model;
}

ReceivementListResponse ReceivementListResponse::fromTallyraCore(const api::ReceivementListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Receivement::fromTallyraCore)};
}

// Two serial numbers make two of these lines, each with quantity 100, which is one unit in
// hundredths.
TALLYRA_MODEL_TO_WIRE(ReceivementItemCreate, api::ReceivementItemCreateRequestSchema, purchaseOrderItemUid, quantity,
                      serialnumber, unitCost, note, receivementItemUid)

api::ReceivementCreateRequestSchema ReceivementCreate::toTallyraCore() const
{
    const ReceivementCreate& model = *this;
    api::ReceivementCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(receivementUid, packingList, purchaseOrderUid, status, warehouseUid, expectedArrival,
                           expectedDispatch, supplierOrderReference);
    // Lines are appended in the caller's order, and an empty list simply leaves the wire list
    // empty.
    for (const auto& item : items)
        wire.items.append(item.toTallyraCore());
    return wire;
}

// Status is not optional here and starts as unknown, so a caller changing only the packing list
// must still fill in the current status.
TALLYRA_MODEL_TO_WIRE(ReceivementUpdate, api::ReceivementUpdateRequestSchema, packingList, status, expectedArrival,
                      expectedDispatch, supplierOrderReference, warehouseUid)

TALLYRA_MODEL_TO_WIRE(ReceivementItemUpdate, api::ReceivementItemUpdateRequestSchema, purchaseOrderItemUid, quantity,
                      serialnumber, unitCost, note)

} // namespace tallyra
