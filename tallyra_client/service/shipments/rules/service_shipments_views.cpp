/*
 * Translates the view chosen on the shipments page into a backend query, and decides which tabs
 * and which received switch go with it.
 */
#include "service/shipments/rules/service_shipments_views.h"

namespace tallyra {

ServiceShipmentListQuery serviceShipmentListQuery(ServiceShipmentsViewENUM view, bool showReceived)
{
    using S = ServiceShipmentStatusENUM;
    // Used by sent and incoming; the other two views have fixed statuses and ignore showReceived.
    const QList<S> travelling = showReceived ? QList<S>{S::inTransit, S::received} : QList<S>{S::inTransit};
    switch (view) {
    case ServiceShipmentsViewENUM::notSent:
        return {ServiceShipmentDirectionENUM::outgoing, {S::notSent}, std::nullopt};
    case ServiceShipmentsViewENUM::sent:
        // Restricted to stores because boxes in transit to external workshops have a view of their
        // own.
        return {ServiceShipmentDirectionENUM::outgoing, travelling, ServiceShipmentReceiverKindENUM::store};
    case ServiceShipmentsViewENUM::incoming:
        return {ServiceShipmentDirectionENUM::incoming, travelling, std::nullopt};
    case ServiceShipmentsViewENUM::atExternalWorkshops:
        // Leaves for the return below the switch, which also gives a value outside the listed
        // views a defined query.
        break;
    }
    return {ServiceShipmentDirectionENUM::outgoing, {S::inTransit}, ServiceShipmentReceiverKindENUM::externalWorkshop};
}

QList<ServiceShipmentsViewENUM> serviceShipmentsOfferedViews(ServiceShipmentsViewENUM current, bool offersExternalCases)
{
    QList<ServiceShipmentsViewENUM> views{ServiceShipmentsViewENUM::notSent, ServiceShipmentsViewENUM::sent,
                                          ServiceShipmentsViewENUM::incoming};
    // The current view keeps its tab even when external cases are no longer offered, so the page
    // does not show a view that has no tab.
    if (offersExternalCases || current == ServiceShipmentsViewENUM::atExternalWorkshops)
        views.append(ServiceShipmentsViewENUM::atExternalWorkshops);
    return views;
}

bool serviceShipmentsViewOffersReceived(ServiceShipmentsViewENUM view)
{
    return view == ServiceShipmentsViewENUM::sent || view == ServiceShipmentsViewENUM::incoming;
}

} // namespace tallyra
