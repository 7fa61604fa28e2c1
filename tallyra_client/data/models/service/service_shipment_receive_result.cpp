#include "data/models/service/service_shipment_receive_result.h"
#include "data/models/model_fields.h"

#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceShipmentNotReady, api::ServiceShipmentReceiveNotReadySchema, serviceOrderUid,
                        serviceNumber, reason, message)

TALLYRA_MODEL_FROM_WIRE(ServiceShipmentReceiveResult, api::ServiceShipmentReceiveResponseSchema, shipment, notReady)

} // namespace tallyra
