#pragma once

#include <QList>
#include <optional>

#include "core/enums/service_enums.h"

namespace tallyra {

// What the backend is asked for one view of the shipments page.
struct ServiceShipmentListQuery {
    ServiceShipmentDirectionENUM direction = ServiceShipmentDirectionENUM::outgoing;
    QList<ServiceShipmentStatusENUM> statuses;
    std::optional<ServiceShipmentReceiverKindENUM> receiverKind;

    bool operator==(const ServiceShipmentListQuery&) const = default;
};

// Show received adds received boxes to the sent and incoming views only.
ServiceShipmentListQuery serviceShipmentListQuery(ServiceShipmentsViewENUM view, bool showReceived);

} // namespace tallyra
