/*
 * Builds the history of a serial number from the backend's wire structs. The list response passes
 * SerialTimelineEntry's converter to BaseListResponse, and each entry carries small records naming
 * the product, order or stocktaking concerned. Most of these records are converted and hashed by
 * hand, while the product and the entry name their fields in a macro.
 */
#include "data/models/service/serial_timeline.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(SerialTimelineProduct, api::SerialTimelineProductSchema, productUid, name, sku)

SerialTimelineServiceOrder
SerialTimelineServiceOrder::fromTallyraCore(const api::SerialTimelineServiceOrderSchema& wire)
{
    // Positional: both members are QString, so swapping them would compile and mix up uid and
    // number.
    return {wire.serviceOrderUid, wire.serviceNumber};
}

std::size_t SerialTimelineServiceOrder::hash() const
{
    // The type name is passed in with the fields, so a service order and a sales order with equal
    // texts are hashed from different input.
    return model_hash::fields("SerialTimelineServiceOrder", serviceOrderUid, serviceNumber);
}

SerialTimelineSalesOrder SerialTimelineSalesOrder::fromTallyraCore(const api::SerialTimelineSalesOrderSchema& wire)
{
    return {wire.orderUid, wire.orderNumber};
}

std::size_t SerialTimelineSalesOrder::hash() const
{
    return model_hash::fields("SerialTimelineSalesOrder", orderUid, orderNumber);
}

SerialTimelineReceivement SerialTimelineReceivement::fromTallyraCore(const api::SerialTimelineReceivementSchema& wire)
{
    return {wire.receivementUid, wire.packingList};
}

std::size_t SerialTimelineReceivement::hash() const
{
    return model_hash::fields("SerialTimelineReceivement", receivementUid, packingList);
}

SerialTimelineRmaOrder SerialTimelineRmaOrder::fromTallyraCore(const api::SerialTimelineRmaOrderSchema& wire)
{
    return {wire.rmaOrderUid, wire.rmaNumber};
}

std::size_t SerialTimelineRmaOrder::hash() const
{
    return model_hash::fields("SerialTimelineRmaOrder", rmaOrderUid, rmaNumber);
}

SerialTimelineStocktaking SerialTimelineStocktaking::fromTallyraCore(const api::SerialTimelineStocktakingSchema& wire)
{
    return {wire.stocktakingUid};
}

std::size_t SerialTimelineStocktaking::hash() const
{
    return model_hash::fields("SerialTimelineStocktaking", stocktakingUid);
}

// The fields from product onwards are optional records in the model; their types' own
// fromTallyraCore functions are defined above.
TALLYRA_MODEL_FROM_WIRE(SerialTimelineEntry, api::SerialTimelineEntrySchema, occurredAt, kind, title, store, product,
                        serviceOrder, salesOrder, receivement, rmaOrder, stocktaking)

SerialTimelineListResponse SerialTimelineListResponse::fromTallyraCore(const api::SerialTimelineListResponse& wire)
{
    // The outer braces initialise the base class, as the response adds no members of its own.
    return {BaseListResponse::fromTallyraCore(wire, &SerialTimelineEntry::fromTallyraCore)};
}

} // namespace tallyra
