#include "data/models/service/service_shipment_receive_result.h"
#include "data/models/list_from_tallyra_core.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"

namespace tallyra {

ServiceShipmentNotReady ServiceShipmentNotReady::fromTallyraCore(const api::ServiceShipmentReceiveNotReadySchema& wire)
{
    return {wire.serviceOrderUid, wire.serviceNumber, toClientEnum(wire.reason), wire.message};
}

std::size_t ServiceShipmentNotReady::hash() const
{
    return model_hash::fields("ServiceShipmentNotReady", serviceOrderUid, serviceNumber, reason, message);
}

ServiceShipmentReceiveResult
ServiceShipmentReceiveResult::fromTallyraCore(const api::ServiceShipmentReceiveResponseSchema& wire)
{
    ServiceShipmentReceiveResult r;
    r.shipment = ServiceShipment::fromTallyraCore(wire.shipment);
    r.notReady = listFromTallyraCore<ServiceShipmentNotReady>(wire.notReady);
    return r;
}

std::size_t ServiceShipmentReceiveResult::hash() const
{
    return model_hash::fields("ServiceShipmentReceiveResult", shipment, notReady);
}

} // namespace tallyra
