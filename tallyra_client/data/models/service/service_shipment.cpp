#include "data/models/service/service_shipment.h"
#include "data/models/list_from_tallyra_core.h"

#include "core/enums/service_enums_x.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceShipmentListResponse.h"

namespace tallyra {

ServiceShipmentItem ServiceShipmentItem::fromTallyraCore(const api::ServiceShipmentItemResponseSchema& wire)
{
    ServiceShipmentItem i;
    i.serviceOrderUid = wire.serviceOrderUid;
    i.serviceNumber = wire.serviceNumber;
    i.title = wire.title;
    i.leg = toClientEnum(wire.leg);
    i.receivedAt = wire.receivedAt;
    i.receivedBy = wire.receivedBy;
    i.takenBackAt = wire.takenBackAt;
    i.serviceStatusUid = wire.serviceStatusUid;
    i.awaitingSale = wire.awaitingSale;
    return i;
}

std::size_t ServiceShipmentItem::hash() const
{
    return model_hash::fields("ServiceShipmentItem", serviceOrderUid, serviceNumber, title, leg, receivedAt, receivedBy,
                              takenBackAt, serviceStatusUid, awaitingSale);
}

ServiceShipment ServiceShipment::fromTallyraCore(const api::ServiceShipmentResponseSchema& wire)
{
    ServiceShipment s;
    s.serviceShipmentUid = wire.serviceShipmentUid;
    s.shipmentNumber = wire.shipmentNumber;
    s.status = toClientEnum(wire.status);
    s.senderStoreUid = wire.senderStoreUid;
    s.receiverStoreUid = wire.receiverStoreUid;
    s.receiverExternalWorkshopUid = wire.receiverExternalWorkshopUid;
    s.receiverExternalWorkshopName = wire.receiverExternalWorkshopName;
    s.receiverExternalWorkshopContactName = wire.receiverExternalWorkshopContactName;
    s.receiverExternalWorkshopPhone = wire.receiverExternalWorkshopPhone;
    s.receiverExternalWorkshopEmail = wire.receiverExternalWorkshopEmail;
    s.trackingNumber = wire.trackingNumber;
    s.note = wire.note;
    s.createdAt = wire.createdAt;
    s.createdBy = wire.createdBy;
    s.sentAt = wire.sentAt;
    s.sentBy = wire.sentBy;
    s.receivedAt = wire.receivedAt;
    s.items = listFromTallyraCore<ServiceShipmentItem>(wire.items);
    return s;
}

std::size_t ServiceShipment::hash() const
{
    return model_hash::fields("ServiceShipment", serviceShipmentUid, shipmentNumber, status, senderStoreUid,
                              receiverStoreUid, receiverExternalWorkshopUid, receiverExternalWorkshopName,
                              receiverExternalWorkshopContactName, receiverExternalWorkshopPhone,
                              receiverExternalWorkshopEmail, trackingNumber, note, createdAt, createdBy, sentAt, sentBy,
                              receivedAt, items);
}

ServiceShipmentListResponse ServiceShipmentListResponse::fromTallyraCore(const api::ServiceShipmentListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceShipment::fromTallyraCore)};
}

namespace ServiceShipmentReceiverKindENUMX {
ServiceShipmentReceiverKindENUM of(const ServiceShipment& shipment) { return of(shipment.receiverExternalWorkshopUid); }
} // namespace ServiceShipmentReceiverKindENUMX

} // namespace tallyra
