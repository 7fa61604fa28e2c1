/*
 * Works out which status a shipment act gives a case, preferring the configured one and falling
 * back to the first usable status of a fitting state. The same status list also tells whether a
 * case is already finished.
 */
#include "service/shipments/rules/service_shipment_act_statuses.h"

namespace tallyra {

namespace {

std::optional<QString> settingOrFirst(const QString& setting, const QList<ServiceStatus>& statuses,
                                      std::optional<ServiceStateENUM> state)
{
    // A configured uid is returned as it is, without being looked up in the list.
    if (!setting.isEmpty())
        return setting;
    if (!state)
        return std::nullopt;
    if (const std::optional<ServiceStatus> first = serviceShipmentFirstStatusOfState(statuses, *state))
        return first->serviceStatusUid;
    return std::nullopt;
}

} // namespace

ServiceShipmentActStatuses ServiceShipmentActStatuses::of(const ServiceSettings& settings,
                                                          const QList<ServiceStatus>& statuses)
{
    // The values are matched by position, so their order must follow the struct. The last one has
    // no fallback state: when it is not configured, it stays empty.
    return {
        settingOrFirst(settings.shipmentSentToWorkshopStatusUid, statuses, ServiceStateENUM::inTransit),
        settingOrFirst(settings.shipmentReceivedAtWorkshopStatusUid, statuses, ServiceStateENUM::notStarted),
        settingOrFirst(settings.shipmentSentToStoreStatusUid, statuses, ServiceStateENUM::inTransit),
        settingOrFirst(settings.shipmentReceivedAtStoreStatusUid, statuses, ServiceStateENUM::readyForPickup),
        settingOrFirst(settings.shipmentSentToExternalWorkshopStatusUid, statuses,
                       ServiceStateENUM::atExternalWorkshop),
        settingOrFirst(settings.shipmentReceivedFromExternalWorkshopStatusUid, statuses, std::nullopt),
    };
}

std::optional<QString> ServiceShipmentActStatuses::statusFor(ServiceShipmentActENUM act,
                                                             ServiceShipmentLegENUM leg) const
{
    const bool send = act == ServiceShipmentActENUM::send;
    switch (leg) {
    case ServiceShipmentLegENUM::toWorkshop:
        return send ? sentToWorkshop : receivedAtWorkshop;
    case ServiceShipmentLegENUM::toStore:
        return send ? sentToStore : receivedAtStore;
    // Without a known direction there is no status to choose, so the result is none.
    case ServiceShipmentLegENUM::none:
    case ServiceShipmentLegENUM::unknown:
        break;
    }
    return std::nullopt;
}

std::optional<ServiceStatus> serviceShipmentFirstStatusOfState(const QList<ServiceStatus>& statuses,
                                                               ServiceStateENUM state)
{
    // List order decides between several statuses of one state, and deprecated ones are passed
    // over.
    for (const ServiceStatus& status : statuses)
        if (!status.deprecated && status.serviceState == state)
            return status;
    return std::nullopt;
}

bool serviceShipmentCaseIsFinished(const ServiceShipmentItem& item, const QList<ServiceStatus>& statuses)
{
    // Deprecated statuses count here, since a case may still carry one. The first matching uid
    // settles the answer, and a status that is not in the list means not finished.
    for (const ServiceStatus& status : statuses)
        if (status.serviceStatusUid == item.serviceStatusUid)
            return status.serviceState == ServiceStateENUM::complete
                || status.serviceState == ServiceStateENUM::cancelled;
    return false;
}

} // namespace tallyra
