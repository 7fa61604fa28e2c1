/*
 * Turns a case's shipments and store fields into what the stores box shows. serviceOrderCaseTrips
 * wraps each shipment with a state derived once from its timestamps, and the later questions
 * (which trip is under way, when it ended, which view opens it) are decided by that state. Lists
 * keep the order in which the caller passed them.
 */
#include "service/service_order_case/rules/service_order_case_stores.h"

#include "data/models/service/service_order.h"
#include "l10n/app_localizations.h"
#include "service/service_orders/service_order_rules.h"

namespace tallyra {

ServiceOrderCaseTrip ServiceOrderCaseTrip::of(const ServiceOrderShipment& shipment)
{
    ServiceOrderCaseTripStateENUM state = ServiceOrderCaseTripStateENUM::inTransit;
    // The order of the tests ranks the timestamps: a shipment without sentAt is notSent even if
    // receivedAt is set, and one with both receivedAt and takenBackAt counts as received.
    if (!shipment.sentAt)
        state = ServiceOrderCaseTripStateENUM::notSent;
    else if (shipment.receivedAt)
        state = ServiceOrderCaseTripStateENUM::received;
    else if (shipment.takenBackAt)
        state = ServiceOrderCaseTripStateENUM::takenBack;
    return {shipment, state};
}

std::optional<api::DateTime> ServiceOrderCaseTrip::endedAt() const
{
    switch (state) {
    case ServiceOrderCaseTripStateENUM::received:
        return shipment.receivedAt;
    case ServiceOrderCaseTripStateENUM::takenBack:
        return shipment.takenBackAt;
    case ServiceOrderCaseTripStateENUM::notSent:
    case ServiceOrderCaseTripStateENUM::inTransit:
        break;
    }
    return std::nullopt;
}

QList<ServiceOrderCaseTrip> serviceOrderCaseTrips(const QList<ServiceOrderShipment>& shipments)
{
    QList<ServiceOrderCaseTrip> trips;
    for (const ServiceOrderShipment& shipment : shipments)
        trips.append(ServiceOrderCaseTrip::of(shipment));
    return trips;
}

std::optional<ServiceOrderCaseTrip> serviceOrderCaseInTransitTrip(const QList<ServiceOrderCaseTrip>& trips)
{
    for (const ServiceOrderCaseTrip& trip : trips)
        if (trip.state == ServiceOrderCaseTripStateENUM::inTransit)
            return trip;
    return std::nullopt;
}

std::optional<ServiceShipmentsViewENUM> serviceOrderCaseTripBoxView(const ServiceOrderCaseTrip& trip,
                                                                    const QString& storeUid, bool readOnly)
{
    // An empty storeUid has to stop here, since it would equal an empty receiver or sender uid
    // below and pick a view by accident.
    if (readOnly || storeUid.isEmpty())
        return std::nullopt;
    // The receiver is tested before the sender, so a shipment whose two ends are both this store
    // opens as incoming, whatever its state.
    if (trip.shipment.receiverStoreUid == storeUid)
        return ServiceShipmentsViewENUM::incoming;
    if (trip.shipment.senderStoreUid == storeUid) {
        if (trip.state == ServiceOrderCaseTripStateENUM::notSent)
            return ServiceShipmentsViewENUM::notSent;
        return trip.shipment.isToExternalWorkshop() ? ServiceShipmentsViewENUM::atExternalWorkshops
                                                    : ServiceShipmentsViewENUM::sent;
    }
    return std::nullopt;
}

bool serviceOrderCaseShowsStores(const ServiceOrder& serviceOrder, bool hasTrips, const QString& storeUid,
                                 bool moveOffered)
{
    if (!serviceOrderIsOneStore(serviceOrder))
        return true;
    // A case that has one store, lies there and is viewed from there shows its stores only when a
    // move is offered. A trip, another viewing store or another location is enough to show them
    // regardless.
    if (serviceOrder.locationStoreUid == serviceOrder.storeUid && serviceOrder.storeUid == storeUid && !hasTrips)
        return moveOffered;
    return true;
}

QList<ServiceOrderCaseStoreLine> serviceOrderCaseStoreLines(const ServiceOrder& serviceOrder)
{
    QList<ServiceOrderCaseStoreLine> lines;
    if (serviceOrderIsOneStore(serviceOrder)) {
        lines.append({ServiceOrderCaseStoreRoleENUM::storeAndWorkshop, serviceOrder.storeUid, QString()});
    } else {
        lines.append({ServiceOrderCaseStoreRoleENUM::store, serviceOrder.storeUid, QString()});
        lines.append({ServiceOrderCaseStoreRoleENUM::workshop, serviceOrder.workshopStoreUid, QString()});
    }
    // An empty uid together with an empty workshop name is what isInTransit() later reads as under
    // way, so both fields are passed on unchanged.
    lines.append({ServiceOrderCaseStoreRoleENUM::location, serviceOrder.locationStoreUid,
                  serviceOrder.locationExternalWorkshopName});
    return lines;
}

QString serviceOrderCaseTripsLabel(int count)
{
    return AppLocalizations::current().serviceOrderCaseTripsTitle() + QStringLiteral(" (") + QString::number(count)
        + QLatin1Char(')');
}

} // namespace tallyra
