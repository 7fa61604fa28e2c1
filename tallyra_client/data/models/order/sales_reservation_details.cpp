/*
 * Converts the backend's reservation data for an order line into client models and hashes them.
 * The four part types are built by hand, and the details type gathers them as optional parts,
 * using the receivement type twice. Empty backend dates become none on the way in, so equality and
 * hashes see none rather than a marker date.
 */
#include "data/models/order/sales_reservation_details.h"

#include "core/time/date_utils.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/SalesReservationDetailsSchema.h"

namespace tallyra {

SalesReservationWarehouse SalesReservationWarehouse::fromTallyraCore(const api::SalesReservationWarehouseSchema& wire)
{
    return {wire.warehouseName};
}

std::size_t SalesReservationWarehouse::hash() const
{
    return model_hash::fields("SalesReservationWarehouse", warehouseName);
}

SalesReservationPurchaseOrder
SalesReservationPurchaseOrder::fromTallyraCore(const api::SalesReservationPurchaseOrderSchema& wire)
{
    // Filled by position. The first two uids are both strings, so swapping them would still
    // compile and quietly mix up the order and its item.
    return {wire.purchaseOrderUid,    wire.purchaseOrderItemUid, nullIfApiMinDateTime(wire.expectedDeliveryDate),
            wire.purchaseOrderNumber, wire.quantityOrdered,      wire.externalId};
}

std::size_t SalesReservationPurchaseOrder::hash() const
{
    // Covers the same six members that the defaulted equality compares; hashing a member that
    // isn't compared would let equal values hash differently.
    return model_hash::fields("SalesReservationPurchaseOrder", purchaseOrderUid, purchaseOrderItemUid,
                              expectedDeliveryDate, purchaseOrderNumber, quantityOrdered, externalId);
}

SalesReservationReceivement
SalesReservationReceivement::fromTallyraCore(const api::SalesReservationReceivementSchema& wire)
{
    return {wire.receivementUid,
            wire.receivementItemUid,
            nullIfApiMinDateTime(wire.expectedArrival),
            nullIfApiMinDateTime(wire.expectedDispatch),
            wire.quantity,
            wire.supplierOrderReference,
            nullIfApiMinDateTime(wire.receivedAt)};
}

std::size_t SalesReservationReceivement::hash() const
{
    return model_hash::fields("SalesReservationReceivement", receivementUid, receivementItemUid, expectedArrival,
                              expectedDispatch, quantity, supplierOrderReference, receivedAt);
}

SalesReservationInterStorePurchaseOrder
SalesReservationInterStorePurchaseOrder::fromTallyraCore(const api::SalesReservationInterStorePurchaseOrderSchema& wire)
{
    // Here the order number comes before the item uid, the other way round from
    // SalesReservationPurchaseOrder. All three are optional strings, so a wrong order compiles.
    return {wire.storeUid, wire.storeName, wire.purchaseOrderUid, wire.purchaseOrderNumber, wire.purchaseOrderItemUid};
}

std::size_t SalesReservationInterStorePurchaseOrder::hash() const
{
    return model_hash::fields("SalesReservationInterStorePurchaseOrder", storeUid, storeName, purchaseOrderUid,
                              purchaseOrderNumber, purchaseOrderItemUid);
}

TALLYRA_MODEL_FROM_WIRE(SalesReservationDetails, api::SalesReservationDetailsSchema, warehouse, purchaseOrder,
                        receivement, interStorePurchaseOrder, interStorePurchaseOrderReceivement)

} // namespace tallyra
