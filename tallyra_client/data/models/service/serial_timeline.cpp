#include "data/models/service/serial_timeline.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/SerialTimelineListResponse.h"

namespace tallyra {

SerialTimelineProduct SerialTimelineProduct::fromTallyraCore(const api::SerialTimelineProductSchema& wire)
{
    return {wire.productUid, wire.name, wire.sku};
}

std::size_t SerialTimelineProduct::hash() const
{
    return model_hash::fields("SerialTimelineProduct", productUid, name, sku);
}

SerialTimelineServiceOrder
SerialTimelineServiceOrder::fromTallyraCore(const api::SerialTimelineServiceOrderSchema& wire)
{
    return {wire.serviceOrderUid, wire.serviceNumber};
}

std::size_t SerialTimelineServiceOrder::hash() const
{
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

SerialTimelineEntry SerialTimelineEntry::fromTallyraCore(const api::SerialTimelineEntrySchema& wire)
{
    SerialTimelineEntry e;
    e.occurredAt = wire.occurredAt;
    e.kind = toClientEnum(wire.kind);
    e.title = wire.title;
    e.store = StoreRef::fromTallyraCore(wire.store);
    e.product = optionalFromTallyraCore<SerialTimelineProduct>(wire.product);
    e.serviceOrder = optionalFromTallyraCore<SerialTimelineServiceOrder>(wire.serviceOrder);
    e.salesOrder = optionalFromTallyraCore<SerialTimelineSalesOrder>(wire.salesOrder);
    e.receivement = optionalFromTallyraCore<SerialTimelineReceivement>(wire.receivement);
    e.rmaOrder = optionalFromTallyraCore<SerialTimelineRmaOrder>(wire.rmaOrder);
    e.stocktaking = optionalFromTallyraCore<SerialTimelineStocktaking>(wire.stocktaking);
    return e;
}

std::size_t SerialTimelineEntry::hash() const
{
    return model_hash::fields("SerialTimelineEntry", occurredAt, kind, title, store, product, serviceOrder, salesOrder,
                              receivement, rmaOrder, stocktaking);
}

SerialTimelineListResponse SerialTimelineListResponse::fromTallyraCore(const api::SerialTimelineListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &SerialTimelineEntry::fromTallyraCore)};
}

} // namespace tallyra
