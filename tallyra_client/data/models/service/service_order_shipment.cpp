#include "data/models/service/service_order_shipment.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceOrderShipmentListResponse.h"

namespace tallyra {

ServiceOrderShipment ServiceOrderShipment::fromTallyraCore(const api::ServiceOrderShipmentResponseSchema& wire)
{
    ServiceOrderShipment s;
    s.serviceShipmentUid = wire.serviceShipmentUid;
    s.shipmentNumber = wire.shipmentNumber;
    s.senderStoreUid = wire.senderStoreUid;
    s.receiverStoreUid = wire.receiverStoreUid;
    s.receiverExternalWorkshopUid = wire.receiverExternalWorkshopUid;
    s.receiverExternalWorkshopName = wire.receiverExternalWorkshopName;
    s.trackingNumber = wire.trackingNumber;
    s.sentAt = wire.sentAt;
    s.leg = toClientEnum(wire.leg);
    s.receivedAt = wire.receivedAt;
    s.takenBackAt = wire.takenBackAt;
    return s;
}

std::size_t ServiceOrderShipment::hash() const
{
    return model_hash::fields("ServiceOrderShipment", serviceShipmentUid, shipmentNumber, senderStoreUid,
                              receiverStoreUid, receiverExternalWorkshopUid, receiverExternalWorkshopName,
                              trackingNumber, sentAt, leg, receivedAt, takenBackAt);
}

ServiceOrderShipmentListResponse
ServiceOrderShipmentListResponse::fromTallyraCore(const api::ServiceOrderShipmentListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceOrderShipment::fromTallyraCore)};
}

} // namespace tallyra
