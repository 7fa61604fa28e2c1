#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_shipment.h"

namespace tallyra {

// One box taking part in a send or receive, with the cases that take part.
struct ServiceShipmentActBox {
    ServiceShipment shipment;
    QList<QString> serviceOrderUids;

    // The shipment's items that take part, in box order.
    QList<ServiceShipmentItem> items() const;

    bool operator==(const ServiceShipmentActBox&) const = default;
};

// How the received cases divide: a status by leg, returns from an external workshop, finished cases.
struct ServiceShipmentReceiveArrivals {
    QList<ServiceShipmentLegENUM> legs;
    int returnCaseCount = 0;
    QList<ServiceShipmentItem> finishedCases;

    bool operator==(const ServiceShipmentReceiveArrivals&) const = default;
};

ServiceShipmentReceiveArrivals
serviceShipmentReceiveArrivals(const QList<ServiceShipmentActBox>& boxes,
                               const std::optional<QString>& receivedFromExternalWorkshopStatusUid,
                               const QList<ServiceStatus>& statuses);

} // namespace tallyra
