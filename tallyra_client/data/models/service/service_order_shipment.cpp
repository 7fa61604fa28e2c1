#include "data/models/service/service_order_shipment.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ServiceOrderShipmentListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceOrderShipment, api::ServiceOrderShipmentResponseSchema, serviceShipmentUid,
                        shipmentNumber, senderStoreUid, receiverStoreUid, receiverExternalWorkshopUid,
                        receiverExternalWorkshopName, trackingNumber, sentAt, leg, receivedAt, takenBackAt)

ServiceOrderShipmentListResponse
ServiceOrderShipmentListResponse::fromTallyraCore(const api::ServiceOrderShipmentListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceOrderShipment::fromTallyraCore)};
}

} // namespace tallyra
