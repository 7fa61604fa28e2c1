/*
 * Reads the backend's lists of goods that customer orders wait for, and turns a requested product
 * into purchase order lines. The same demand arrives in two shapes: by product, with orders and
 * their lines nested inside, or by order, with each line naming its product and suppliers. The
 * fromTallyraCore methods build these trees from the wire records. The note methods then work only
 * on the loaded product and change nothing in it.
 */
#include "data/models/purchasing/purchase_request.h"

#include "data/models/model_fields.h"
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
    PurchaseRequestOrderItem model;
    TALLYRA_FIELDS_FROM_WIRE(orderItemUid, quantityOrdered, note, sortOrder);
    return model;
}

PurchaseRequestOrder PurchaseRequestOrder::fromTallyraCore(const api::PurchaseRequestOrderSchema& wire)
{
    PurchaseRequestOrder model;
    TALLYRA_FIELDS_FROM_WIRE(orderUid, orderNumber, orderState, settleState, storeUid, storeName, items, createdAt,
                             customerDisplayName);
    return model;
}

PurchaseRequestProduct PurchaseRequestProduct::fromTallyraCore(const api::PurchaseRequestProductSchema& wire)
{
    PurchaseRequestProduct model;
    TALLYRA_FIELDS_FROM_WIRE(productUid, sku, productName, totalQuantityOrdered, oldestOrderCreatedAt, suppliers,
                             orders);
    return model;
}

// Flattens the two levels of orders and lines into copies, keeping their order. The other note
// methods build on this one, so its test alone decides what counts as noted.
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

// Sums hundredths: noted lines of 150 and 250 give 400, which is 4 units. Without noted lines the
// sum is 0.
qint64 PurchaseRequestProduct::quantityOrderedWithNote() const
{
    qint64 sum = 0;
    for (const auto& item : orderItemsWithNote())
        sum += item.quantityOrdered;
    return sum;
}

// Noted lines stay separate so that each note keeps its own quantity. With a total of 1000 and
// noted lines of 300 and 200, the result is lines of 300, 200 and 500, or just the first two with
// onlyWithNote. Supplier SKU, price, delivery date and line uid are left unset for the caller.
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
    // Without noted lines this returns an empty list, so a caller must be ready for nothing to
    // order.
    if (onlyWithNote)
        return lines;
    // The total comes from the backend and is not summed from the lines here. If the noted lines
    // reach or exceed it, the rest is zero or negative and no further line is added.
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
    PurchaseRequestOrderItemGroupByOrder model;
    TALLYRA_FIELDS_FROM_WIRE(orderItemUid, sortOrder, quantityOrdered, note, sku, productName, productUid, suppliers);
    return model;
}

PurchaseRequestOrderGroup PurchaseRequestOrderGroup::fromTallyraCore(const api::PurchaseRequestOrderGroupSchema& wire)
{
    PurchaseRequestOrderGroup model;
    TALLYRA_FIELDS_FROM_WIRE(orderUid, orderNumber, orderState, settleState, customerDisplayName, storeUid, storeName,
                             items, createdAt);
    return model;
}

PurchaseRequestListResponse PurchaseRequestListResponse::fromTallyraCore(const api::PurchaseRequestListResponse& wire)
{
    // The base converts the list, using the function passed in for the single entries. The braces
    // fill the base part, which is all this struct has.
    return {BaseListResponse::fromTallyraCore(wire, &PurchaseRequestProduct::fromTallyraCore)};
}

PurchaseRequestOrdersListResponse
PurchaseRequestOrdersListResponse::fromTallyraCore(const api::PurchaseRequestOrdersListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &PurchaseRequestOrderGroup::fromTallyraCore)};
}

// The three uid lists may be absent, but orderStates is a plain list, so no states can only be
// expressed as an empty one.
TALLYRA_MODEL_TO_WIRE(ListPurchaseRequestsBody, api::PurchaseRequestRequest, organizationUids, storeUids, supplierUids,
                      orderStates)

} // namespace tallyra
