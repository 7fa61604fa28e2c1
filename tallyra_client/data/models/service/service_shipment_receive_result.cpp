#include "data/models/service/service_shipment_receive_result.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceShipmentNotReady, api::ServiceShipmentReceiveNotReadySchema, serviceOrderUid,
                        serviceNumber, reason, message)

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
