#include "data/models/service/service_shipment.h"

#include "core/enums/service_enums_x.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/ServiceShipmentListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceShipmentItem, api::ServiceShipmentItemResponseSchema, serviceOrderUid, serviceNumber,
                        title, leg, receivedAt, receivedBy, takenBackAt, serviceStatusUid, awaitingSale)

TALLYRA_MODEL_FROM_WIRE(ServiceShipment, api::ServiceShipmentResponseSchema, serviceShipmentUid, shipmentNumber, status,
                        senderStoreUid, receiverStoreUid, receiverExternalWorkshopUid, receiverExternalWorkshopName,
                        receiverExternalWorkshopContactName, receiverExternalWorkshopPhone,
                        receiverExternalWorkshopEmail, trackingNumber, note, createdAt, createdBy, sentAt, sentBy,
                        receivedAt, items)

ServiceShipmentListResponse ServiceShipmentListResponse::fromTallyraCore(const api::ServiceShipmentListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceShipment::fromTallyraCore)};
}

namespace ServiceShipmentReceiverKindENUMX {
ServiceShipmentReceiverKindENUM of(const ServiceShipment& shipment) { return of(shipment.receiverExternalWorkshopUid); }
} // namespace ServiceShipmentReceiverKindENUMX

} // namespace tallyra
