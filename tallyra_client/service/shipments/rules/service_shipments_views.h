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

// The tabs of the page: not sent, sent, incoming, and at external workshops when offered or shown.
QList<ServiceShipmentsViewENUM> serviceShipmentsOfferedViews(ServiceShipmentsViewENUM current,
                                                             bool offersExternalCases);
// Show received is offered in the sent and incoming views.
bool serviceShipmentsViewOffersReceived(ServiceShipmentsViewENUM view);

} // namespace tallyra
