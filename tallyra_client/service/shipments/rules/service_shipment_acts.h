#pragma once

#include <QString>

#include "data/models/service/service_shipment.h"

namespace tallyra {

enum class ServiceShipmentSideENUM { sender, receiver, other };

// The act a dialog or a controller performs on boxes.
enum class ServiceShipmentActENUM { send, receive };

// What the signed-in store may do with one box.
struct ServiceShipmentActs {
    bool showsPackingList = false;
    bool maySend = false;
    bool mayDelete = false;
    bool mayChangeReceiver = false;
    bool mayEditFacts = false;
    bool takesCases = false;
    bool mayTakeBack = false;
    bool takesTicks = false;
    bool offersSaleReady = false;

    bool operator==(const ServiceShipmentActs&) const = default;
};

// The sender test comes first: a box from a store to itself counts as sent by it.
ServiceShipmentSideENUM serviceShipmentSide(const ServiceShipment& shipment, const QString& storeUid);
ServiceShipmentActs serviceShipmentActs(const ServiceShipment& shipment, const QString& storeUid);

} // namespace tallyra
