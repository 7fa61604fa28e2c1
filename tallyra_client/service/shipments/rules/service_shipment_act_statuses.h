#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/service_enums.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_settings.h"
#include "service/shipments/rules/service_shipment_acts.h"

namespace tallyra {

// The status a case gets at each step of a shipment; none when nothing is set.
struct ServiceShipmentActStatuses {
    std::optional<QString> sentToWorkshop;
    std::optional<QString> receivedAtWorkshop;
    std::optional<QString> sentToStore;
    std::optional<QString> receivedAtStore;
    std::optional<QString> sentToExternalWorkshop;
    std::optional<QString> receivedFromExternalWorkshop;

    // The tenant's settings, each empty one replaced by the first status of its state.
    static ServiceShipmentActStatuses of(const ServiceSettings& settings, const QList<ServiceStatus>& statuses);

    std::optional<QString> statusFor(ServiceShipmentActENUM act, ServiceShipmentLegENUM leg) const;

    bool operator==(const ServiceShipmentActStatuses&) const = default;
};

// The first status of the state that is not deprecated.
std::optional<ServiceStatus> serviceShipmentFirstStatusOfState(const QList<ServiceStatus>& statuses,
                                                               ServiceStateENUM state);
// The case's status is known and complete or cancelled.
bool serviceShipmentCaseIsFinished(const ServiceShipmentItem& item, const QList<ServiceStatus>& statuses);

} // namespace tallyra
