/*
 * Works out what a store may do with one box from two facts: the side the store is on and the
 * status of the box. The side is settled first, then each side has its own switch that turns flags
 * on in a set that starts out all false. A combination that sets nothing therefore grants nothing.
 */
#include "service/shipments/rules/service_shipment_acts.h"

namespace tallyra {

ServiceShipmentSideENUM serviceShipmentSide(const ServiceShipment& shipment, const QString& storeUid)
{
    if (shipment.senderStoreUid == storeUid)
        return ServiceShipmentSideENUM::sender;
    if (shipment.receiverStoreUid == storeUid)
        return ServiceShipmentSideENUM::receiver;
    return ServiceShipmentSideENUM::other;
}

ServiceShipmentActs serviceShipmentActs(const ServiceShipment& shipment, const QString& storeUid)
{
    const ServiceShipmentSideENUM side = serviceShipmentSide(shipment, storeUid);
    // With an external receiver, the sender also gets what a receiving store would get: takesTicks
    // while in transit, and offersSaleReady both in transit and once received.
    const bool external = !shipment.receiverExternalWorkshopUid.isEmpty();
    ServiceShipmentActs acts;
    if (side == ServiceShipmentSideENUM::other)
        return acts;
    acts.showsPackingList = true;
    if (side == ServiceShipmentSideENUM::sender) {
        switch (shipment.status) {
        case ServiceShipmentStatusENUM::unknown:
            break;
        case ServiceShipmentStatusENUM::notSent:
            // Sending, deleting, readdressing and filling end once the box leaves this status;
            // only mayEditFacts carries on into the later ones.
            acts.maySend = acts.mayDelete = acts.mayChangeReceiver = acts.mayEditFacts = acts.takesCases = true;
            break;
        case ServiceShipmentStatusENUM::inTransit:
            acts.mayEditFacts = acts.mayTakeBack = true;
            acts.takesTicks = acts.offersSaleReady = external;
            break;
        case ServiceShipmentStatusENUM::received:
            acts.mayEditFacts = true;
            acts.offersSaleReady = external;
            break;
        }
        return acts;
    }
    // Until the box is in transit the receiving store gets the packing list and nothing else.
    switch (shipment.status) {
    case ServiceShipmentStatusENUM::unknown:
    case ServiceShipmentStatusENUM::notSent:
        break;
    case ServiceShipmentStatusENUM::inTransit:
        acts.takesTicks = acts.offersSaleReady = true;
        break;
    case ServiceShipmentStatusENUM::received:
        acts.offersSaleReady = true;
        break;
    }
    return acts;
}

} // namespace tallyra
