/*
 * Moves orders between two stores across the API border: responses become client models, and
 * client requests become wire structs. A response is converted from the outside in, from list to
 * order to line to product, and each request struct builds its own wire struct in toTallyraCore.
 * The cost totals are worked out from the lines on every call and are not stored.
 */
#include "data/models/purchasing/internal_purchase_order.h"

#include "core/money/price.h"
#include "data/models/enum_list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/InternalPurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemReceiveSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemSendSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderListResponse.h"
#include "tallyra_api/gen/InternalPurchaseOrderUpdateSchema.h"

namespace tallyra {

InternalPurchaseOrderItemProduct
InternalPurchaseOrderItemProduct::fromTallyraCore(const api::InternalPurchaseOrderItemProductResponseSchema& wire)
{
    // These values are matched to the fields by position, so they must follow the order of
    // declaration. The first three are all strings, and swapping two of them would still compile.
    return {wire.productUid, wire.productName, wire.productSku, ProductCoverImage::fromTallyraCore(wire.coverImage),
            toClientEnum(wire.serialNoRequired)};
}

InternalPurchaseOrderItem
InternalPurchaseOrderItem::fromTallyraCore(const api::InternalPurchaseOrderItemResponseSchema& wire)
{
    InternalPurchaseOrderItem model;
    // The macro is given only field names, so it relies on the locals being called model and wire.
    // A field added to the struct but not to this list would keep its default.
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, lastModifiedAt, lastModifiedBy, product, serialnumbers,
                             quantityOrdered, shipFromWarehouseUid, quantitySent, quantityReceived,
                             receiveToWarehouseUid, costPrice, internalPurchaseOrderItemUid);
    return model;
}

Price InternalPurchaseOrderItem::totalCostPrice() const
{
    // Quantities count hundredths of a unit.
    return Price::fromInt(costPrice) * quantityOrdered / 100;
}

InternalPurchaseOrder InternalPurchaseOrder::fromTallyraCore(const api::InternalPurchaseOrderResponseSchema& wire)
{
    InternalPurchaseOrder model;
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, lastModifiedAt, lastModifiedBy, shippedAt, shippedBy, receivedAt,
                             receivedBy, receivingStoreUid, sendingStoreUid, note, status, trackingNumber, items,
                             internalPurchaseOrderUid, internalPurchaseOrderNumber);
    // toClientEnum serves several enums, so the template argument is needed to say which
    // conversion its address means.
    model.allowedStatuses =
        enumListFromTallyraCore<InternalPurchaseOrderStatusENUM>(wire.allowedStatuses, &toClientEnum);
    return model;
}

Price InternalPurchaseOrder::totalCost() const
{
    // Adds the lines' own totals, so any rounding falls on each line before the sum. An order
    // without lines costs 0.
    Price sum = Price::fromInt(0);
    for (const auto& item : items)
        sum = sum + item.totalCostPrice();
    return sum;
}

InternalPurchaseOrderListResponse
InternalPurchaseOrderListResponse::fromTallyraCore(const api::InternalPurchaseOrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &InternalPurchaseOrder::fromTallyraCore)};
}

TALLYRA_MODEL_TO_WIRE(InternalPurchaseOrderCreate, api::InternalPurchaseOrderCreateSchema, receivingStoreUid,
                      sendingStoreUid, creatingStoreUid, internalPurchaseOrderUid)

api::InternalPurchaseOrderItemCreateSchema InternalPurchaseOrderItemCreate::toTallyraCore() const
{
    api::InternalPurchaseOrderItemCreateSchema wire;
    wire.productUid = productUid;
    wire.quantityOrdered = quantityOrdered;
    wire.costPrice = costPrice;
    wire.internalPurchaseOrderItemUid = internalPurchaseOrderItemUid;
    return wire;
}

TALLYRA_MODEL_TO_WIRE(InternalPurchaseOrderUpdate, api::InternalPurchaseOrderUpdateSchema, note, status, trackingNumber)

api::InternalPurchaseOrderItemUpdateSchema InternalPurchaseOrderItemUpdate::toTallyraCore() const
{
    api::InternalPurchaseOrderItemUpdateSchema wire;
    wire.quantityOrdered = quantityOrdered;
    return wire;
}

api::InternalPurchaseOrderItemSendSchema InternalPurchaseOrderItemSend::toTallyraCore() const
{
    api::InternalPurchaseOrderItemSendSchema wire;
    wire.quantitySent = quantitySent;
    // After this step an unset list and a list set to empty look the same on the wire.
    wire.serialnumbers = serialnumbers.value_or(QList<QString>{});
    // The model and the wire name this field differently, so it cannot go in a list that pairs
    // fields by one name.
    wire.shipFromWarehouseUid = warehouseUid;
    return wire;
}

TALLYRA_MODEL_TO_WIRE(InternalPurchaseOrderItemReceive, api::InternalPurchaseOrderItemReceiveSchema, quantityReceived,
                      receiveToWarehouseUid)

} // namespace tallyra
